// The start-up, login and main windows.

#include "ShotRegistry.h"
#include "TfrmAgainLogin.h"
#include "TfrmBaseDataModule.h"
#include "TfrmCreateDatabase.h"
#include "TfrmLogin.h"
#include "TfrmMenu.h"
#include "TfrmSplash.h"
#include "TfrmUpdatePassword.h"

#include <QLineEdit>
#include <QTemporaryDir>

using namespace vz;

namespace {

// The login window connects by itself: point it at the database the tool already opened.
QWidget *loginWindow() {
    // Both are static because dm.Settings keeps the address of settings; the folder and file last
    // for the whole run, and each call writes the same three values again.
    static QTemporaryDir dir;
    static WorkstationSettings settings(dir.filePath(QStringLiteral("Mezzor.ini")));
    auto &dm = TfrmBaseDataModule::instance();
    settings.setServerValue(QStringLiteral("VerType"), QStringLiteral("single"));
    // The login reads from the file of the database that is already open, with its local file in
    // the same temporary folder.
    settings.setServerValue(QStringLiteral("SqliteFile"), dm.db().location());
    settings.setServerValue(QStringLiteral("LocalFile"), dir.filePath(QStringLiteral("Mezzor-local.db")));
    // Must be set before TfrmLogin is built, since the login window connects by itself through
    // these settings.
    dm.Settings = &settings;
    auto *w = new TfrmLogin;
    // Employee number and password are filled in, so the shot shows a filled-in login.
    w->edNo()->setText(QStringLiteral("001"));
    w->edPassword()->setText(QStringLiteral("demo"));
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("splash"), [] { return new TfrmSplash(nullptr, 60000); });
    render::ShotRegistry::add(QStringLiteral("login"), loginWindow);
    render::ShotRegistry::add(QStringLiteral("mainwindow"), [] { return new TfrmMenu; });
    render::ShotRegistry::add(QStringLiteral("password"), [] {
        auto *w = new TfrmUpdatePassword;
        w->edOldPassword()->setText(QStringLiteral("demo"));
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("createdatabase"), [] {
        // A folder of its own, separate from the login's, so the dialog starts from settings no
        // other shot has written.
        static QTemporaryDir dir;
        static const WorkstationSettings settings(dir.filePath(QStringLiteral("Mezzor.ini")));
        auto *w = new TfrmCreateDatabase(settings);
        // The venue name is the only field filled in.
        w->edVenueName()->setText(QString::fromUtf8("新开酒家"));
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("relogin"), [] { return new TfrmAgainLogin(nullptr); });
    return true;
}();

} // namespace
