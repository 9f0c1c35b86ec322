#pragma once

#include "Connection.h"
#include "LoginContext.h"
#include "Settings.h"

#include <functional>
#include <memory>

namespace vz {

// Holds the two connections and who is logged in. Created first at start-up and kept for the
// whole run; the routines it offers live in the files of their subjects.
class TfrmBaseDataModule {
public:
    explicit TfrmBaseDataModule(WorkstationSettings *settings = nullptr);
    ~TfrmBaseDataModule();

    static TfrmBaseDataModule &instance();
    static bool exists();

    // Opens Database (by VerType) and Local_Database, upgrading an older schema. Never throws.
    bool DataModuleConnect();
    // For tests and tools that opened the connections themselves.
    void adopt(std::unique_ptr<Connection> database, std::unique_ptr<Connection> local);

    bool CheckOperatorLogin(const QString &operatorNo, const QString &password);
    bool ChangeOperatorPassword(const QString &operatorNo, const QString &newPassword);
    bool RegisterWorkstation();
    void ReportWorkstationStatus(const QString &window);

    Connection &db() { return *Database; }
    Connection &local() { return *Local_Database; }

    std::unique_ptr<Connection> Database;
    std::unique_ptr<Connection> Local_Database;
    bool ConnectOK = false;
    QString ConnectError; // why the last DataModuleConnect failed, for the log
    // What the user must read about the last DataModuleConnect: why an upgrade stopped or a newer
    // database is refused (ConnectShown), or the upgrade done and its backup (UpgradeNotice).
    QString ConnectShown;
    QString UpgradeNotice;
    // Told each stage of an upgrade DataModuleConnect runs (backup, rehearsal, upgrade).
    std::function<void(const QString &)> UpgradeProgress;
    LoginContext Context;
    WorkstationSettings *Settings = nullptr;
};

inline LoginContext &loginContext() { return TfrmBaseDataModule::instance().Context; }

} // namespace vz
