#pragma once

#include "TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace vz {

namespace texts::seldesk {
inline constexpr const char *Caption = "选台";
inline constexpr const char *Prompt = "请输入房台号：";
inline constexpr const char *UnknownDesk = "该台号不存在，无法开台,请重新选择 ！";
} // namespace texts::seldesk

// "选台": asks for a desk number. Accepted only with the number of an existing desk; an unknown
// number is answered in place and the prompt stays open with the text selected.
class TfrmSelDesk : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSelDesk(QWidget *parent = nullptr);

    QString deskNo() const;
    QLineEdit *edDeskNo() const { return m_edDeskNo; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnExit() const { return m_btnExit; }

    void OkClick();

private:
    QLineEdit *m_edDeskNo = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnExit = nullptr;
};

// Runs the prompt modally; the chosen desk number, or empty when the operator left.
QString AskDeskNo(QWidget *parent);

} // namespace vz
