/*
 * Offers three ways to bring up a workstation that has no settings yet: a new empty venue, joining
 * the venue's database server, or the demo venue. The empty and demo buttons write default
 * settings and go straight to finish; the server button goes there only when the connection editor
 * returns true. finish builds the settings from the written file, asks whether the venue database
 * is ready, and when it is not, runs TfrmCreateDatabase modally. Any failure or cancel along that
 * path deletes the settings file; Exit rejects without touching it.
 */
#include "TfrmFirstStart.h"

#include "ConnectionWindow.h"
#include "FirstDatabase.h"
#include "LoginTexts.h"
#include "Messages.h"
#include "Settings.h"
#include "Texts.h"
#include "TfrmCreateDatabase.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace {
// Builds one choice button whose text is the title and the hint on two lines, left-aligned by the
// style sheet; the object name makes the button findable by name.
QPushButton *choice(QWidget *parent, const char *name, const char *title, const char *hint) {
    auto *b = new QPushButton(tr8(title) + QStringLiteral("\n") + tr8(hint), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(64);
    b->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 16px"));
    return b;
}
} // namespace

TfrmFirstStart::TfrmFirstStart(const QString &settingsFile, const DemoWorkstation &here, QWidget *parent)
    : QDialog(parent), m_file(settingsFile), m_here(here) {
    setObjectName(QStringLiteral("frmFirstStart"));
    setWindowTitle(tr8(texts::FirstStartCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 14);
    column->setSpacing(10);
    column->addWidget(new QLabel(tr8(texts::FirstStartIntro), this));
    m_empty = choice(this, "btnEmpty", texts::FirstStartEmpty, texts::FirstStartEmptyHint);
    m_server = choice(this, "btnServer", texts::FirstStartServer, texts::FirstStartServerHint);
    m_demo = choice(this, "btnDemo", texts::FirstStartDemo, texts::FirstStartDemoHint);
    column->addWidget(m_empty);
    column->addWidget(m_server);
    column->addWidget(m_demo);
    auto *buttons = new QHBoxLayout;
    m_exit = new QPushButton(tr8(texts::ButtonExit), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    column->addLayout(buttons);

    connect(m_empty, &QPushButton::clicked, this, &TfrmFirstStart::btnEmptyClick);
    connect(m_server, &QPushButton::clicked, this, &TfrmFirstStart::btnServerClick);
    connect(m_demo, &QPushButton::clicked, this, &TfrmFirstStart::btnDemoClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(500, 330);
}

// Same as btnDemoClick except for the flag: both write default settings, and only finish decides
// between an empty and a demo venue.
void TfrmFirstStart::btnEmptyClick() {
    WorkstationSettings(m_file).writeDefault();
    finish(false);
}

void TfrmFirstStart::btnDemoClick() {
    WorkstationSettings(m_file).writeDefault();
    finish(true);
}

// When the editor returns false, the dialog stays open on its three choices and nothing is
// removed.
void TfrmFirstStart::btnServerClick() {
    if (EditConnectionSettings(this, m_file, true))
        finish(false);
}

void TfrmFirstStart::finish(bool demo) {
    // Built from the file only after the choice has written it, so the check below uses what was
    // just saved.
    const WorkstationSettings settings(m_file);
    bool ready = false;
    try {
        // The wait cursor must be restored on both paths, hence the separate restore in the catch.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ready = VenueDatabaseReady(settings);
        QGuiApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        // Said as the venue's server being out of reach, and the settings just written go.
        QGuiApplication::restoreOverrideCursor();
        Messages::error(this, tr8(texts::VenueUnreachable) + e.message());
        QFile::remove(m_file);
        return;
    }
    if (!ready) {
        // Only the demo path hands the create dialog this workstation's demo data; otherwise it
        // asks for a venue name and password.
        TfrmCreateDatabase create(settings, this,
                                  demo ? std::optional<DemoWorkstation>(m_here) : std::nullopt);
        // Any result but Accepted drops the settings file, so the workstation counts as unset
        // again.
        if (create.exec() != QDialog::Accepted) {
            QFile::remove(m_file);
            return;
        }
    }
    // Reached only when the database was ready already or the create dialog was accepted.
    accept();
}

} // namespace vz
