#pragma once

#include "TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace vz {

// The first window of the program. Creating it connects to the database; a successful login
// hides it and runs the main window modally on top of it.
class TfrmLogin : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    // The result of the login display when new connection settings were saved: the program
    // connects again with them.
    static constexpr int Reconnect = 2;

    // False when the database could not be opened; the program then ends.
    bool connected() const { return m_connected; }

    QLineEdit *edNo() const { return m_no; }
    QLineEdit *edPassword() const { return m_password; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnExit() const { return m_exit; }
    QPushButton *btnSettings() const { return m_settings; }

    void btnOKClick();
    void btnSettingsClick();

protected:
    void FormActivate() override;
    bool decoratesCaption() const override { return false; }

private:
    QLineEdit *m_no = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_exit = nullptr;
    QPushButton *m_settings = nullptr;
    bool m_connected = false;
};

} // namespace vz
