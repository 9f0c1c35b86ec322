// The clean-up, the workstation monitor with a few workstations, and Arkwell's window and
// folder dialog.

#include "ShotRegistry.h"
#include "ChainTexts.h"
#include "TfrmChain.h"
#include "TfrmDBOprate.h"
#include "TfrmNetManager.h"
#include "TfrmSelPathDlg.h"
#include "TfrmStandby.h"
#include "TfrmSysMaintain.h"

#include "Query.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace vz;

namespace {

// Adds one workstation row whose login time is minutesAgo minutes back; 90 gives addSecs(-5400).
// ON CONFLICT leaves an existing row as it is, so a second call for the same name keeps the first
// login time.
void station(const char *name, int minutesAgo, const char *window) {
    Query(
        TfrmBaseDataModule::instance().db(),
        QStringLiteral("INSERT INTO WORKSTATIONSTATUS (WSNAME, LoginTime, BNNO, \"window\", ManAction, Desk) "
                       "VALUES (:w, :t, '001', :win, '', '') ON CONFLICT (WSNAME) DO NOTHING"))
        .bind(QStringLiteral(":w"), QLatin1String(name))
        .bind(QStringLiteral(":t"), QDateTime::currentDateTime().addSecs(-60 * minutesAgo))
        .bind(QStringLiteral(":win"), QString::fromUtf8(window))
        .exec();
}

// Arkwell lists the SQLite files named after the system's database in its folder.
QString arkwellFolder() {
    // The folder lives for the whole run; opening the file for writing creates it empty, or
    // empties it if it is there.
    static QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("Zozorurar.db"))).open(QIODevice::WriteOnly);
    return dir.path();
}

const bool registered = [] {
    // Both boxes are ticked, so the shot shows the window with the current-day and range clean-ups
    // chosen.
    render::ShotRegistry::add(QStringLiteral("sysmaintain"), [] {
        auto *w = new TfrmSysMaintain;
        w->currentDayBox()->setChecked(true);
        w->rangeBox()->setChecked(true);
        return w;
    });
    // The check page after a check of the demo's month: the report in its box.
    render::ShotRegistry::add(QStringLiteral("sysmaintain-check"), [] {
        auto *w = new TfrmSysMaintain;
        // Turns to the page with index 2 and runs the check, so the report is in its box when the
        // shot is taken.
        w->setCurrentPage(2);
        w->CheckClick();
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("netmanager"), [] {
        // The rows are written before the monitor is built, so its first read lists three
        // workstations, last seen 2, 5 and 90 minutes ago.
        station("CASHIER-1", 2, "房台结帐");
        station("BAR", 5, "吧厨出品");
        station("OFFICE", 90, "退出系统");
        return new TfrmNetManager;
    });
    render::ShotRegistry::add(QStringLiteral("arkwell-standby"), [] {
        // Both server states are filled in by hand and described with DescribeState; no server is
        // queried.
        arkwell::ArkwellSettings s;
        s.postgres = true;
        s.server.host = QStringLiteral("192.168.1.10");
        auto *w = new arkwell::TfrmStandby(s);
        w->standbyEdit()->setText(QStringLiteral("192.168.1.11:5432"));
        arkwell::ServerState primary;
        primary.answered = true;
        primary.version = QStringLiteral("15.10");
        primary.syncNames = QStringLiteral("*");
        primary.standbys.append({QStringLiteral("vavazavi_standby"), QStringLiteral("192.168.1.11"),
                                 QStringLiteral("streaming"), QStringLiteral("sync"), QStringLiteral("0"),
                                 QStringLiteral("0.0")});
        arkwell::ServerState standby;
        standby.answered = true;
        standby.standby = true;
        standby.version = QStringLiteral("15.10");
        standby.receiving = QStringLiteral("streaming");
        standby.upstream = QStringLiteral("192.168.1.10:5432");
        standby.unreplayedBytes = QStringLiteral("0");
        standby.sinceLastReplay = QStringLiteral("3");
        // DescribeState returns lines; the empty QString puts a blank line between the primary's
        // and the standby's descriptions once the lines are joined with newlines.
        w->stateView()->setPlainText(
            (arkwell::DescribeState({QStringLiteral("192.168.1.10"), 5432}, primary)
             << QString() << arkwell::DescribeState({QStringLiteral("192.168.1.11"), 5432}, standby))
                .join(QLatin1Char('\n')));
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("arkwell"), [] {
        arkwell::ArkwellSettings s;
        // The folder holds the empty Zozorurar.db, so the window has a file to list.
        s.sqliteFolder = arkwellFolder();
        s.backupFolder = QStringLiteral("/home/cashier/备份");
        auto *w = new arkwell::TfrmDBOprate(s);
        w->pathEdit()->setText(QStringLiteral("/home/cashier/备份/Zozorurar2026-12-13.dat"));
        return w;
    });
    // A venue's server not yet set for logical replication: what to change.
    render::ShotRegistry::add(QStringLiteral("arkwell-chain"), [] {
        arkwell::Target venue;
        venue.kind = arkwell::Target::Kind::Postgres;
        venue.database = QStringLiteral("Zozorurar");
        auto *w = new arkwell::TfrmChain(venue);
        w->codeEdit()->setText(QStringLiteral("SH01"));
        // The two arg values fill the text's first and second placeholders with the server address
        // and the statement to run.
        w->answerView()->setPlainText(QString::fromUtf8(arkwell::texts::ChainSettingsNeeded)
                                          .arg(QStringLiteral("192.168.1.10:5432"),
                                               QStringLiteral("ALTER SYSTEM SET wal_level = logical;")));
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("arkwell-folder"), [] {
        auto *w = new arkwell::TfrmSelPathDlg;
        // The dialog opens on the system's temporary folder.
        w->setFolder(QDir::tempPath());
        return w;
    });
    return true;
}();

} // namespace
