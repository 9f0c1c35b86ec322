/*
 * A dialog that makes the first database. It shows an intro, the target location, an optional
 * venue name, and a password with its repeat. OK checks the venue name, an empty password and a
 * mismatch, in that order. It then calls CreateFirstDatabase under a wait cursor and accepts, or
 * shows the DbError and stays open. When a demo workstation is given, the venue-name row is left
 * out and the demo intro is shown.
 */
#include "TfrmCreateDatabase.h"

#include "FirstDatabase.h"
#include "LoginTexts.h"
#include "Messages.h"
#include "PasswordEdit.h"
#include "Settings.h"
#include "Texts.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace {
// Long enough for a shop sign; the captions of every window carry it.
constexpr int VenueNameMax = 30;
} // namespace

TfrmCreateDatabase::TfrmCreateDatabase(const WorkstationSettings &settings, QWidget *parent,
                                       std::optional<DemoWorkstation> demo)
    : QDialog(parent), m_settings(settings), m_demo(std::move(demo)) {
    setObjectName(QStringLiteral("frmCreateDatabase"));
    setWindowTitle(tr8(texts::CreateDatabaseCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 14);
    auto *intro = new QLabel(tr8(m_demo ? texts::CreateDemoIntro : texts::CreateDatabaseIntro), this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    const PostgresParams server = settings.postgresParams();
    // A "net" setup shows host:port / database, for example "srv:5432 / vz". Any other setup shows
    // the database file path.
    auto *file = new QLabel(settings.verType() == QLatin1String("net")
                                ? QStringLiteral("%1:%2 / %3").arg(server.host).arg(server.port).arg(server.database)
                                : settings.sqliteFile(),
                            this);
    file->setStyleSheet(QStringLiteral("color: gray"));
    file->setWordWrap(true);
    column->addWidget(file);

    auto *form = new QFormLayout;
    form->setHorizontalSpacing(16);
    // Without the venue row, m_venueName stays null; later code tests it before use.
    if (!m_demo) {
        m_venueName = new QLineEdit(this);
        m_venueName->setObjectName(QStringLiteral("edVenueName"));
        m_venueName->setMaxLength(VenueNameMax);
        form->addRow(tr8(texts::LabelVenueName), m_venueName);
    }
    m_password = newPasswordEdit(this, QStringLiteral("edPassword"));
    m_repeat = newPasswordEdit(this, QStringLiteral("edRepeat"));
    form->addRow(tr8(texts::LabelPassword), m_password);
    form->addRow(tr8(texts::LabelRepeat), m_repeat);
    column->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(tr8(texts::ButtonOk), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    // OK is the default button, so Enter in any field clicks it.
    m_ok->setDefault(true);
    m_exit = new QPushButton(tr8(texts::ButtonExit), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TfrmCreateDatabase::btnOKClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    if (m_venueName)
        m_venueName->setFocus();
    else
        m_password->setFocus();
    // The dialog is 30 pixels taller when the venue row is present.
    resize(460, m_venueName ? 270 : 240);
}

void TfrmCreateDatabase::btnOKClick() {
    // A name of spaces only counts as empty. The trimmed name is what gets stored.
    if (m_venueName && m_venueName->text().trimmed().isEmpty()) {
        Messages::info(this, tr8(texts::EmptyVenueName));
        m_venueName->setFocus();
        return;
    }
    if (m_password->text().isEmpty()) {
        Messages::info(this, tr8(texts::EmptyPassword));
        m_password->setFocus();
        return;
    }
    // A mismatch clears only the repeat field, so only the repeat has to be typed again.
    if (m_password->text() != m_repeat->text()) {
        Messages::info(this, tr8(texts::PasswordsDiffer));
        m_repeat->clear();
        m_repeat->setFocus();
        return;
    }
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The demo is passed as a pointer into the optional, or null without one. A demo gets an
        // empty venue name.
        CreateFirstDatabase(m_settings, m_password->text(), m_demo ? &*m_demo : nullptr,
                            m_venueName ? m_venueName->text().trimmed() : QString());
        // The override cursor is restored on the success path here and in the catch below, so a
        // DbError does not leave the wait cursor on.
        QGuiApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        // Said as the new database not made; the dialog stays for another try.
        QGuiApplication::restoreOverrideCursor();
        Messages::error(this, tr8(texts::CreateDatabaseFailed) + e.message());
        return;
    }
    accept();
}

} // namespace vz
