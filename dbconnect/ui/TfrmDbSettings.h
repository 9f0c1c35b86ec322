#pragma once

#include "ConnectionCheck.h"
#include "ConnectionKeys.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace vz {

// "数据库连接设置": where this program's database is, tested before it is written. The file is
// written only when the test passed, or when the user answers yes to saving anyway.
class TfrmDbSettings : public QDialog {
    Q_OBJECT
public:
    // Asks a yes/no question; true on yes. Each program passes its own message seam.
    using Ask = std::function<bool(QWidget *parent, const QString &text)>;

    TfrmDbSettings(const QString &file, const ConnectionKeys &keys, Ask ask, QWidget *parent = nullptr);

    DbEndpoint endpoint() const;
    void setEndpoint(const DbEndpoint &e);

    QRadioButton *rbSingle() const { return m_single; }
    QRadioButton *rbNet() const { return m_net; }
    QLineEdit *edPath() const { return m_path; }
    QLineEdit *edServer() const { return m_server; }
    QSpinBox *edPort() const { return m_port; }
    QLineEdit *edDatabase() const { return m_database; }
    QLineEdit *edUser() const { return m_user; }
    QLineEdit *edPassword() const { return m_password; }
    QComboBox *cbSslMode() const { return m_sslMode; }
    // "总部模式" and the head office's database; absent (nullptr) for a program whose database
    // is not named in its file.
    QCheckBox *cbHeadOffice() const { return m_headOffice; }
    QLineEdit *edHeadOffice() const { return m_headOfficeName; }
    QLabel *lbResult() const { return m_result; }
    QPushButton *btnTest() const { return m_test; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    void btnTestClick();
    void btnOKClick();

private:
    QGridLayout *endpointForm(const ConnectionKeys &keys);
    void browse();
    void showMode();
    ConnectionCheck runTest();
    // The head-office choice as the file holds it, and its writing: Mode=headoffice and
    // HeadOfficeDatabase in the group, both removed when off. Empty: fine, else the refusal.
    void readHeadOffice();
    QString headOfficeProblem() const;
    bool writeHeadOffice();
    // What a test opens: the head office's database in head-office mode.
    DbEndpoint testedEndpoint() const;

    QString m_file;
    ConnectionKeys m_keys;
    Ask m_ask;
    QRadioButton *m_single = nullptr;
    QRadioButton *m_net = nullptr;
    QLineEdit *m_path = nullptr;
    QToolButton *m_browse = nullptr;
    QLineEdit *m_server = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_sslMode = nullptr;
    QCheckBox *m_headOffice = nullptr;
    QLineEdit *m_headOfficeName = nullptr;
    QLabel *m_result = nullptr;
    QPushButton *m_test = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<QWidget *> m_singleRows;
    QList<QWidget *> m_netRows;
    // The values of the last passed test: saving them needs no second test.
    std::optional<DbEndpoint> m_passed;
};

} // namespace vz
