#pragma once

#include "ArkwellSettings.h"
#include "Standby.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace arkwell {

// "备用服务器": the state of the venue's server (Arkwell's own) and of its standby, the choice of
// synchronous or asynchronous replication, setting up a standby and "切换到备用服务器".
class TfrmStandby : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStandby(const ArkwellSettings &settings, QWidget *parent = nullptr);

    QLineEdit *standbyEdit() const { return m_standby; }
    QPlainTextEdit *stateView() const { return m_state; }
    QPushButton *promoteButton() const { return m_promote; }
    QPushButton *syncButton() const { return m_sync; }
    QPushButton *asyncButton() const { return m_async; }

    void RefreshClick();
    void SyncClick();
    void AsyncClick();
    void SetupClick();
    void PromoteClick();

private:
    // Runs work on a thread of its own while the window stays responsive.
    Outcome runAside(const std::function<Outcome()> &work);
    void tell(const Outcome &o);
    std::optional<PgServer> standbyServer();

    ArkwellSettings m_settings;
    QLineEdit *m_standby = nullptr;
    QPlainTextEdit *m_state = nullptr;
    QLabel *m_stage = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_sync = nullptr;
    QPushButton *m_async = nullptr;
    QPushButton *m_setup = nullptr;
    QPushButton *m_promote = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace arkwell
