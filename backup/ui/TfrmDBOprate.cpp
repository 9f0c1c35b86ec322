/*
 * Builds the window that backs up or restores one database. It has a database picker filled from
 * the settings' list, a backup or restore choice, a path field with a browse button, a hidden
 * stage label and progress bar, and buttons that open the standby and chain windows. RunClick is
 * the main path: it checks the path, asks for confirmation, stops a restore when
 * RestoreNameMismatch reports a message, and then hands the job to runWork. runWork disables the
 * controls through setBusy and runs Backup or Restore through RunAside, while callbacks carry
 * progress and questions back to the window's thread. The path is cleared whenever the operation
 * or the database changes, so a path picked for one job is not carried into another.
 */
#include "TfrmDBOprate.h"

#include "ArkMessages.h"
#include "ArkwellTexts.h"
#include "ChainTexts.h"
#include "BackupJobs.h"
#include "RunAside.h"
#include "TfrmSelPathDlg.h"
#include "TfrmChain.h"
#include "TfrmStandby.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace arkwell {

namespace {
// The text constants are UTF-8 byte strings, and every shown string passes through here.
QString u8(const char *s) {
    return QString::fromUtf8(s);
}
} // namespace

TfrmDBOprate::TfrmDBOprate(const ArkwellSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmDBOprate"));
    setWindowTitle(u8(texts::Caption));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u8(texts::PickDatabase), this));
    m_database = new QComboBox(this);
    m_database->setObjectName(QStringLiteral("cbDatabase"));
    m_database->setMinimumWidth(260);
    top->addWidget(m_database, 1);
    layout->addLayout(top);

    auto *kind = new QGroupBox(u8(texts::PickOperation), this);
    auto *kindLayout = new QHBoxLayout(kind);
    m_backup = new QRadioButton(u8(texts::BackupChoice), kind);
    m_backup->setObjectName(QStringLiteral("rbBackup"));
    m_restore = new QRadioButton(u8(texts::RestoreChoice), kind);
    m_restore->setObjectName(QStringLiteral("rbRestore"));
    // Backup is the starting choice, so the browse button first offers a folder rather than a
    // file.
    m_backup->setChecked(true);
    kindLayout->addWidget(m_backup);
    kindLayout->addWidget(m_restore);
    layout->addWidget(kind);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(u8(texts::FilePath), this));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("edPath"));
    pathRow->addWidget(m_path, 1);
    m_browse = new QPushButton(u8(texts::Browse), this);
    m_browse->setObjectName(QStringLiteral("btBrowse"));
    m_browse->setFixedWidth(32);
    pathRow->addWidget(m_browse);
    layout->addLayout(pathRow);

    m_stage = new QLabel(this);
    m_stage->setObjectName(QStringLiteral("lbStage"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbWork"));
    m_progress->setRange(0, 100);
    layout->addWidget(m_stage);
    layout->addWidget(m_progress);
    // The stage label and the progress bar stay hidden until setBusy(true) shows them for a run.
    m_stage->hide();
    m_progress->hide();

    auto *buttons = new QHBoxLayout;
    // A standby exists only beside a server.
    m_standby = new QPushButton(u8(texts::StandbyButton), this);
    m_standby->setObjectName(QStringLiteral("btStandby"));
    m_standby->setVisible(m_settings.postgres);
    buttons->addWidget(m_standby);
    auto *chain = new QPushButton(u8(texts::ChainButton), this);
    chain->setObjectName(QStringLiteral("btChain"));
    buttons->addWidget(chain);
    buttons->addStretch(1);
    m_run = new QPushButton(u8(texts::Run), this);
    m_run->setObjectName(QStringLiteral("btRun"));
    m_exit = new QPushButton(u8(texts::Exit), this);
    m_exit->setObjectName(QStringLiteral("btExit"));
    buttons->addWidget(m_run);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(m_browse, &QPushButton::clicked, this, &TfrmDBOprate::BrowseClick);
    connect(m_run, &QPushButton::clicked, this, &TfrmDBOprate::RunClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // The standby window lives only for this click; RefreshClick reads the servers' state before
    // exec, so the window opens already filled.
    connect(m_standby, &QPushButton::clicked, this, [this] {
        TfrmStandby standby(m_settings, this);
        standby.RefreshClick();
        standby.exec();
    });
    connect(chain, &QPushButton::clicked, this, [this] {
        // The chain window gets the target picked at the moment of the click and loads its venue
        // code before it is shown.
        TfrmChain window(currentTarget(), this);
        window.Load();
        window.exec();
    });
    // toggled fires both when backup is checked and when it is unchecked, so switching the
    // operation either way clears the path.
    connect(m_backup, &QRadioButton::toggled, m_path, &QLineEdit::clear);
    connect(m_database, &QComboBox::currentIndexChanged, m_path, &QLineEdit::clear);

    QString why;
    // listDatabases fills why when it cannot list; the error box appears only when the list also
    // came back empty.
    m_targets = m_settings.listDatabases(&why);
    for (const Target &t : m_targets)
        m_database->addItem(t.displayName());
    if (!m_targets.isEmpty())
        m_database->setCurrentIndex(0);
    // With exactly one database there is nothing to choose, so the picker is disabled. With zero
    // or with two or more it stays enabled.
    m_database->setEnabled(m_targets.size() != 1);
    if (m_targets.isEmpty() && !why.isEmpty())
        ArkMessages::show(this, {why, u8(texts::ErrorCaption), QMessageBox::Critical});
    resize(520, 240);
}

// Uses the listed target at the current index. An index of -1 (empty list) or one out of range
// falls back to a lookup by the picker's trimmed text.
Target TfrmDBOprate::currentTarget() const {
    const int i = m_database->currentIndex();
    return i >= 0 && i < m_targets.size() ? m_targets[i]
                                          : m_settings.target(m_database->currentText().trimmed());
}

void TfrmDBOprate::BrowseClick() {
    // Cleared first, so a cancelled dialog leaves the field empty. A backup gets a file name from
    // BackupFileName for the chosen folder and today's date; a restore picks an existing file,
    // starting in the settings' backup folder.
    m_path->clear();
    if (m_backup->isChecked()) {
        TfrmSelPathDlg dlg(this);
        if (dlg.exec() == QDialog::Accepted)
            m_path->setText(BackupFileName(currentTarget(), dlg.folder(), QDate::currentDate()));
        return;
    }
    const QString file = QFileDialog::getOpenFileName(this, u8(texts::RestoreChoice), m_settings.backupFolder,
                                                      u8(texts::FileFilter));
    if (!file.isEmpty())
        m_path->setText(file);
}

void TfrmDBOprate::setBusy(bool busy) {
    // Exit is disabled as well, so the window cannot be closed through it while the job runs.
    for (QWidget *w : {static_cast<QWidget *>(m_run), static_cast<QWidget *>(m_exit),
                       static_cast<QWidget *>(m_browse), static_cast<QWidget *>(m_path),
                       static_cast<QWidget *>(m_backup), static_cast<QWidget *>(m_restore)})
        w->setEnabled(!busy);
    // Keeps the constructor's rule that a single database leaves the picker disabled.
    m_database->setEnabled(!busy && m_targets.size() != 1);
    m_stage->setVisible(busy);
    m_progress->setVisible(busy);
    // Starts each run at 0, so a second run does not begin from the previous run's last value.
    if (busy)
        m_progress->setValue(0);
}

Outcome TfrmDBOprate::runWork(const Target &target, bool backup, const QString &path) {
    Outcome result;
    setBusy(true);
    // Called from the worker; the update is queued onto the window's thread, with stage and
    // percent copied because the caller goes on.
    auto progress = [this](const QString &stage, int percent) {
        QMetaObject::invokeMethod(
            this,
            [this, stage, percent] {
                m_stage->setText(stage);
                m_progress->setValue(percent);
            },
            Qt::QueuedConnection);
    };
    // Blocks the worker until the user answers on the window's thread. That is why yes can be
    // captured by reference: invokeMethod returns only after the queued lambda has run.
    auto ask = [this, target](int sessions) {
        bool yes = false;
        QMetaObject::invokeMethod(
            this,
            [this, target, sessions, &yes] {
                yes = ArkMessages::show(this,
                                        {u8(texts::AskEndSessions).arg(sessions).arg(target.displayName()),
                                         u8(texts::AskCaption), QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
            },
            Qt::BlockingQueuedConnection);
        return yes;
    };
    // result is read after RunAside returns, so RunAside must have finished the job by then.
    RunAside([&] { result = backup ? Backup(target, path, progress) : Restore(target, path, ask, progress); });
    setBusy(false);
    return result;
}

// The former data stay until the user says they are no longer needed.
void TfrmDBOprate::offerToRemoveKept(const Target &target, const QString &done, const QString &kept) {
    // Anything but Yes, including closing the box, keeps the former data.
    if (ArkMessages::show(this, {done + QStringLiteral("\n\n") + KeptNotice(target, kept) +
                                     QLatin1Char('\n') + u8(texts::AskRemoveKept),
                                 u8(texts::AskCaption), QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No}) != QMessageBox::Yes)
        return;
    // RemoveKept's outcome decides the reply: a notice naming kept, or its error message.
    const Outcome removed = RemoveKept(target, kept);
    ArkMessages::show(
        this, removed.ok ? ArkMessage{u8(texts::KeptRemoved).arg(kept), u8(texts::HintCaption),
                                      QMessageBox::Information}
                         : ArkMessage{removed.message, u8(texts::ErrorCaption), QMessageBox::Critical});
}

void TfrmDBOprate::RunClick() {
    const bool backup = m_backup->isChecked();
    const QString path = m_path->text().trimmed();
    // A path made only of spaces counts as empty; the hint asks for a folder or a file, depending
    // on the operation.
    if (path.isEmpty()) {
        ArkMessages::show(this, {u8(backup ? texts::NoBackupFolder : texts::NoBackupFile),
                                 u8(texts::HintCaption), QMessageBox::Information});
        m_path->clear();
        return;
    }
    const Target target = currentTarget();
    const QString name = target.displayName();
    const QString action =
        backup ? u8(texts::BackupAction).arg(name, path) : u8(texts::RestoreAction).arg(path, name);
    // action is reused in the final message, so the result names the same database and path that
    // the user confirmed.
    if (ArkMessages::show(this, {u8(texts::AskPrefix) + action + u8(texts::AskSuffix), u8(texts::AskCaption),
                                 QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel}) !=
        QMessageBox::Ok) {
        m_path->clear();
        return;
    }
    // Only a restore is checked; a backup yields an empty string and passes. On a mismatch the
    // path stays, so the user can see it.
    if (const QString mismatch = backup ? QString() : RestoreNameMismatch(target, path);
        !mismatch.isEmpty()) {
        ArkMessages::show(this, {mismatch + QLatin1Char('\n') + u8(texts::RenameFirst),
                                 u8(texts::ErrorCaption), QMessageBox::Critical});
        return;
    }
    const Outcome done = runWork(target, backup, path);
    // Three endings: success with nothing kept, success with kept data (the user is offered their
    // removal), or failure with the message and hints.
    if (done.ok && done.kept.isEmpty())
        ArkMessages::show(this,
                          {action + u8(texts::Succeeded), u8(texts::HintCaption), QMessageBox::Information});
    else if (done.ok)
        offerToRemoveKept(target, action + u8(texts::Succeeded), done.kept);
    else
        ArkMessages::show(this, {action + u8(texts::Failed) + QStringLiteral("\n\n") + done.message +
                                     QStringLiteral("\n\n") + u8(texts::FailureHints),
                                 u8(texts::HintCaption), QMessageBox::Critical});
    m_path->clear();
}

} // namespace arkwell
