/*
 * Shows the state of the settings' server and of an optional standby typed as an address, and runs
 * the replication jobs. Every button's job goes through runAside, which disables all six buttons
 * while RunAside runs the work, then enables them and hides the stage label. tell shows the job's
 * outcome and then calls RefreshClick, so the state text follows each change. The sync, async and
 * promote jobs ask for confirmation first, and setup asks for a folder. The stage label is shown
 * only before the setup and promote jobs.
 */
#include "TfrmStandby.h"

#include "ArkMessages.h"
#include "ArkwellTexts.h"
#include "RunAside.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace arkwell {

namespace {
QString u8(const char *s) {
    return QString::fromUtf8(s);
}

// True only for Yes; closing the box counts as No.
bool confirmed(QWidget *parent, const QString &question) {
    return ArkMessages::show(parent, {question, u8(texts::AskCaption), QMessageBox::Question,
                                      QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}
} // namespace

TfrmStandby::TfrmStandby(const ArkwellSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmStandby"));
    setWindowTitle(u8(texts::StandbyCaption));
    auto *layout = new QVBoxLayout(this);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(u8(texts::PrimaryAddress), this), 0, 0);
    auto *primary = new QLabel(vz::ServerAddress{settings.server.host, settings.server.port}.shown(), this);
    primary->setObjectName(QStringLiteral("lbPrimary"));
    form->addWidget(primary, 0, 1);
    form->addWidget(new QLabel(u8(texts::StandbyAddress), this), 1, 0);
    m_standby = new QLineEdit(this);
    m_standby->setObjectName(QStringLiteral("edStandby"));
    m_standby->setPlaceholderText(QStringLiteral("192.168.1.11:5432"));
    form->addWidget(m_standby, 1, 1);
    form->setColumnStretch(1, 1);
    layout->addLayout(form);

    m_state = new QPlainTextEdit(this);
    m_state->setObjectName(QStringLiteral("mmState"));
    m_state->setReadOnly(true);
    layout->addWidget(m_state, 1);
    m_stage = new QLabel(this);
    m_stage->hide();
    layout->addWidget(m_stage);

    auto *modes = new QHBoxLayout;
    m_refresh = new QPushButton(u8(texts::StandbyRefresh), this);
    m_sync = new QPushButton(u8(texts::SyncChoice), this);
    m_sync->setObjectName(QStringLiteral("btSync"));
    m_async = new QPushButton(u8(texts::AsyncChoice), this);
    m_async->setObjectName(QStringLiteral("btAsync"));
    modes->addWidget(m_refresh);
    modes->addWidget(m_sync);
    modes->addWidget(m_async);
    modes->addStretch(1);
    layout->addLayout(modes);

    auto *buttons = new QHBoxLayout;
    m_setup = new QPushButton(u8(texts::StandbySetupChoice), this);
    m_setup->setObjectName(QStringLiteral("btSetup"));
    m_promote = new QPushButton(u8(texts::PromoteChoice), this);
    m_promote->setObjectName(QStringLiteral("btPromote"));
    m_exit = new QPushButton(u8(texts::Exit), this);
    buttons->addWidget(m_setup);
    buttons->addWidget(m_promote);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);

    connect(m_refresh, &QPushButton::clicked, this, &TfrmStandby::RefreshClick);
    connect(m_sync, &QPushButton::clicked, this, &TfrmStandby::SyncClick);
    connect(m_async, &QPushButton::clicked, this, &TfrmStandby::AsyncClick);
    connect(m_setup, &QPushButton::clicked, this, &TfrmStandby::SetupClick);
    connect(m_promote, &QPushButton::clicked, this, &TfrmStandby::PromoteClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 380);
}

std::optional<PgServer> TfrmStandby::standbyServer() {
    QString why;
    const auto address = ParseAddress(m_standby->text().trimmed(), m_settings.server.port, &why);
    // On a parse failure why holds the reason, which is shown to the user, and the caller gets no
    // server.
    if (!address) {
        ArkMessages::show(this, {why, u8(texts::ErrorCaption), QMessageBox::Critical});
        return std::nullopt;
    }
    return AtAddress(m_settings.server, *address);
}

Outcome TfrmStandby::runAside(const std::function<Outcome()> &work) {
    Outcome result;
    // Exit is disabled too, so the window cannot be closed through it while the work runs.
    for (QPushButton *b : {m_refresh, m_sync, m_async, m_setup, m_promote, m_exit})
        b->setEnabled(false);
    RunAside([&] { result = work(); });
    for (QPushButton *b : {m_refresh, m_sync, m_async, m_setup, m_promote, m_exit})
        b->setEnabled(true);
    // Hidden after every job, whether or not it was shown.
    m_stage->hide();
    return result;
}

void TfrmStandby::tell(const Outcome &o) {
    ArkMessages::show(this, {o.message, u8(o.ok ? texts::HintCaption : texts::ErrorCaption),
                             o.ok ? QMessageBox::Information : QMessageBox::Critical});
    // Refreshes after every message, success or failure.
    RefreshClick();
}

void TfrmStandby::RefreshClick() {
    const PgServer primary = m_settings.server;
    const std::optional<vz::ServerAddress> standby =
        m_standby->text().trimmed().isEmpty()
            ? std::nullopt
            : ParseAddress(m_standby->text().trimmed(), primary.port, nullptr);
    const QString text =
        runAside([&] {
            // Both state reads run inside runAside, off the window's thread. The text comes back
            // in the Outcome's message, which here is always marked ok.
            QStringList out = DescribeState({primary.host, primary.port}, ReadServerState(primary));
            if (standby)
                out << QString() << DescribeState(*standby, ReadServerState(AtAddress(primary, *standby)));
            return Outcome{true, out.join(QLatin1Char('\n')), {}, {}};
        }).message;
    m_state->setPlainText(text);
}

void TfrmStandby::SyncClick() {
    if (!confirmed(this, u8(texts::AskSync)))
        return;
    // The server settings are copied into the job by value, so the worker does not read the
    // window's members.
    const PgServer primary = m_settings.server;
    tell(runAside([primary] { return SetReplicationMode(primary, ReplicationMode::Synchronous); }));
}

void TfrmStandby::AsyncClick() {
    if (!confirmed(this, u8(texts::AskAsync)))
        return;
    const PgServer primary = m_settings.server;
    tell(runAside([primary] { return SetReplicationMode(primary, ReplicationMode::Asynchronous); }));
}

void TfrmStandby::SetupClick() {
    const QString folder = QFileDialog::getExistingDirectory(this, u8(texts::StandbyFolder));
    // An empty result means the folder dialog was cancelled, and nothing runs.
    if (folder.isEmpty())
        return;
    m_stage->setText(u8(texts::StageBaseBackup));
    m_stage->show();
    // The setup is built on the window's thread and copied into the job.
    const StandbySetup setup{folder, m_settings.server, QString::fromLatin1(DefaultSlot)};
    tell(runAside([setup] { return SetupStandby(setup); }));
}

void TfrmStandby::PromoteClick() {
    const std::optional<PgServer> standby = standbyServer();
    // standbyServer has already shown why the address was rejected.
    if (!standby)
        return;
    if (!confirmed(this, u8(texts::AskPromote).arg(vz::ServerAddress{standby->host, standby->port}.shown())))
        return;
    m_stage->setText(u8(texts::StagePromote));
    m_stage->show();
    const PromoteRequest request{*standby, {}, 60};
    tell(runAside([request] { return Promote(request); }));
}

} // namespace arkwell
