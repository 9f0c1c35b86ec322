#pragma once

#include "TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace vz {

// "并帐": merges the bill of the desk it is opened for into the bill of the desk typed.
// Accepted when combined; combinedInto() is then the desk that carries the bill.
class TfrmCombineAccount : public TfrmBase {
    Q_OBJECT
public:
    TfrmCombineAccount(QWidget *parent, const QString &deskNo);

    QLineEdit *edDeskNo() const { return m_edDeskNo; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnExit() const { return m_btnExit; }
    const QString &combinedInto() const { return m_combinedInto; }

    void OkClick();

protected:
    void escapePressed() override { reject(); }

private:
    QString m_deskNo;
    QString m_combinedInto;
    QLineEdit *m_edDeskNo = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnExit = nullptr;
};

} // namespace vz
