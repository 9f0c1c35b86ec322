/*
 * Keeps the process-wide data module. The constructor registers itself in a file-level pointer
 * that instance() returns, and the destructor clears that pointer only if it still points to this
 * instance. DataModuleConnect picks the venue database from Context.VerType and the workstation
 * settings, opens it through SafeUpgrade, then opens the local SQLite store. Any DbError leaves
 * both connections empty and puts the message in ConnectError. The login and workstation methods
 * forward to routines elsewhere and need Database set by a successful connect or by adopt.
 */
#include "TfrmBaseDataModule.h"

#include "Operators.h"
#include "SafeUpgrade.h"
#include "Schema.h"
#include "Workstation.h"

#include <QDir>
#include <QFileInfo>

namespace vz {

namespace {
TfrmBaseDataModule *g_instance = nullptr;
}

TfrmBaseDataModule::TfrmBaseDataModule(WorkstationSettings *settings) : Settings(settings) { g_instance = this; }

TfrmBaseDataModule::~TfrmBaseDataModule()
{
    // A later instance may have replaced the pointer, and clearing it then would drop the live
    // one.
    if (g_instance == this)
        g_instance = nullptr;
}

TfrmBaseDataModule &TfrmBaseDataModule::instance()
{
    Q_ASSERT(g_instance);
    return *g_instance;
}

bool TfrmBaseDataModule::exists() { return g_instance != nullptr; }

bool TfrmBaseDataModule::DataModuleConnect()
{
    // Clears the previous result first, so a failed reconnect leaves no stale connection, flag or
    // message.
    Database.reset();
    Local_Database.reset();
    ConnectOK = false;
    ConnectError.clear();
    ConnectShown.clear();
    UpgradeNotice.clear();
    try {
        if (!Settings)
            throw DbError(QStringLiteral("没有工作站设置"));
        // Context.VerType must already hold "net" or "single"; anything else stops the connect
        // here.
        const auto ver = parseVerType(Context.VerType);
        if (!ver)
            throw DbError(QStringLiteral("VerType“%1”无效").arg(Context.VerType));
        VenueDatabase where;
        where.kind = *ver;
        if (*ver == VerType::Net) {
            where.server = Settings->postgresParams();
        } else {
            where.sqliteFile = Settings->sqliteFile();
            // A missing SQLite file is refused here instead of being handed to the upgrade.
            if (!QFileInfo::exists(where.sqliteFile))
                throw DbError(QStringLiteral("数据库文件 %1 不存在").arg(where.sqliteFile));
        }
        SafeUpgrade upgrade(where, InstalledBackupBeforeUpgrade());
        upgrade.setProgress(UpgradeProgress);
        Database = upgrade.open();
        UpgradeNotice = upgrade.notice();
        // The scratch store is this workstation's own: a workstation that joined a venue's
        // server may not have its data folder yet.
        QDir().mkpath(QFileInfo(Settings->localFile()).absolutePath());
        Local_Database = Connection::openSqlite(Settings->localFile());
        Schema::openLocal(*Local_Database);
        ConnectOK = true;
    } catch (const UpgradeStopped &e) {
        // A stopped upgrade is also kept in ConnectShown for the user, not only in ConnectError
        // for the log.
        ConnectError = ConnectShown = e.message();
        Database.reset();
        Local_Database.reset();
    } catch (const DbError &e) {
        ConnectError = e.message();
        Database.reset();
        Local_Database.reset();
    }
    return ConnectOK;
}

void TfrmBaseDataModule::adopt(std::unique_ptr<Connection> database, std::unique_ptr<Connection> local)
{
    Database = std::move(database);
    Local_Database = std::move(local);
    ConnectOK = Database != nullptr;
    // Context.VerType is set from the adopted connection, so later dialect choices match it.
    if (Database)
        Context.VerType = verTypeName(Database->verType());
}

bool TfrmBaseDataModule::CheckOperatorLogin(const QString &operatorNo, const QString &password)
{
    return vz::CheckOperatorLogin(*Database, Context, operatorNo, password);
}

bool TfrmBaseDataModule::ChangeOperatorPassword(const QString &operatorNo, const QString &newPassword)
{
    return vz::ChangeOperatorPassword(*Database, operatorNo, newPassword);
}

bool TfrmBaseDataModule::RegisterWorkstation() { return vz::RegisterWorkstation(*Database, Context); }

void TfrmBaseDataModule::ReportWorkstationStatus(const QString &window)
{
    vz::ReportWorkstationStatus(*Database, Context, window);
}

} // namespace vz
