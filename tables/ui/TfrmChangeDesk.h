#pragma once

#include "TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace vz {

// "转台" and "并台": one small dialog of the same shape for both. Asks for the other desk's
// number, checks it, asks the question and runs the step. Accepted when done; otherDesk() is then
// the desk the party sits at now.
class TfrmChangeDesk : public TfrmBase {
    Q_OBJECT
public:
    enum class Kind { Move, Combine };
    TfrmChangeDesk(QWidget *parent, const QString &deskNo, Kind kind);

    Kind kind() const { return m_kind; }
    QLineEdit *edDeskNo() const { return m_edDeskNo; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnExit() const { return m_btnExit; }
    const QString &otherDesk() const { return m_otherDesk; }

    void OkClick();

protected:
    void escapePressed() override { reject(); }

private:
    void sendMoveNotices(const QString &newDesk);

    QString m_deskNo;
    Kind m_kind;
    QString m_otherDesk;
    QLineEdit *m_edDeskNo = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnExit = nullptr;
};

} // namespace vz
