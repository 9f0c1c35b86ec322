#pragma once

#include "TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace vz {

class TfrmBaseMenu;

// Changes the operator without restarting; on success the main window takes the new rights.
class TfrmAgainLogin : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmAgainLogin(TfrmBaseMenu *mainWindow);

    QLineEdit *edNo() const { return m_no; }
    QLineEdit *edPassword() const { return m_password; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnExit() const { return m_exit; }

private:
    void btnOKClick();

    TfrmBaseMenu *m_mainWindow;
    QLineEdit *m_no = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace vz
