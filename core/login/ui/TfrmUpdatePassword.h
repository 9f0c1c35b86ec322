#pragma once

#include "TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace vz {

// The logged-in operator changes his own password.
class TfrmUpdatePassword : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmUpdatePassword(QWidget *parent = nullptr);
    ~TfrmUpdatePassword() override;

    QLineEdit *edOldPassword() const { return m_old; }
    QLineEdit *edNewPassword() const { return m_new; }
    QLineEdit *edRepeatPassword() const { return m_repeat; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnExit() const { return m_exit; }

    // The checks run when the focus leaves an entry; public so that they can be driven directly.
    void edOldPasswordExit();
    void edRepeatPasswordExit();
    void btnOKClick();

private:
    void focusChanged(QWidget *old, QWidget *now);
    bool oldPasswordVerifies() const;
    void refuse(QLineEdit *edit);

    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_repeat = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace vz
