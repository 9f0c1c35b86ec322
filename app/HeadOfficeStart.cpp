/*
 * Runs the program in head-office mode and keeps a second copy from starting. It then reads and
 * validates the workstation settings, insists on the networked ("net") server type, opens the head
 * office's PostgreSQL database and shows the chain analysis window modally. openHeadOffice returns
 * either a live connection or an empty pointer with the reason filled in. RunHeadOffice loops so
 * that any settings edited through EditConnectionSettings are read afresh on the next pass. It
 * returns nullopt only when the settings no longer name a head office, leaving the normal start to
 * the caller.
 */
#include "HeadOfficeStart.h"

#include "ConnectionWindow.h"
#include "HeadOfficeTexts.h"
#include "LoginTexts.h"
#include "Messages.h"
#include "Schema.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "TfrmChainAnalysis.h"

namespace vz {

namespace t = texts::chain;

namespace {

// The head office's connection, or the message why there is none.
std::unique_ptr<Connection> openHeadOffice(const WorkstationSettings &settings, QString &why) {
    // The parameters are read once, so the database named in the "not a head office" message is
    // the one that was actually opened.
    const PostgresParams params = settings.headOfficeParams();
    try {
        auto head = Connection::openPostgres(params);
        // A reachable database without CHAIN_SUMDAY is not treated as a head office; returning
        // nullptr drops the open connection with its unique_ptr.
        if (!Schema::tableExists(*head, QStringLiteral("CHAIN_SUMDAY"))) {
            why = tr8(t::NotHeadOffice).arg(params.database);
            return nullptr;
        }
        return head;
    } catch (const DbError &e) {
        // Only DbError is turned into a message here; any other exception passes on to the caller
        // of RunHeadOffice.
        why = tr8(t::CannotOpen).arg(e.message());
    }
    return nullptr;
}

} // namespace

std::optional<int> RunHeadOffice(StartUp &look, const QString &settingsFile) {
    SingleInstance instance;
    const bool first = instance.tryAcquire();
    // The look is applied before either branch, so even the "already running" message box is shown
    // with it.
    look.applyLook();
    if (!first) {
        Messages::info(nullptr, tr8(texts::AlreadyRunning));
        return 0;
    }
    // Each pass builds a new WorkstationSettings from the file, so a change saved in the settings
    // dialog takes effect on the next pass.
    for (;;) {
        WorkstationSettings settings(settingsFile);
        if (const QString problem = settings.validate(); !problem.isEmpty()) {
            Messages::info(nullptr, problem);
            return 1;
        }
        // The edited settings may have been switched back to a venue, so the head-office path is
        // left with no exit code.
        if (!settings.headOffice())
            return std::nullopt;
        // Any server type other than "net" is refused; if the user saves new settings the loop
        // retries, and a cancelled dialog exits with 1.
        if (settings.verType() != QLatin1String("net")) {
            Messages::info(nullptr, tr8(t::NeedsPostgres).arg(settings.path()));
            if (EditConnectionSettings(nullptr, settings.path(), true))
                continue;
            return 1;
        }
        QString why;
        std::unique_ptr<Connection> head = openHeadOffice(settings, why);
        if (!head) {
            Messages::error(nullptr, why);
            // The connection may simply be set wrong: offer the settings before giving up.
            if (Messages::askYesNo(nullptr, tr8(texts::AskDbSettings)) &&
                EditConnectionSettings(nullptr, settings.path(), true))
                continue;
            return 1;
        }
        // The window holds a reference to the connection; it is declared after head, so it is
        // destroyed first and the reference stays valid while exec blocks.
        TfrmChainAnalysis window(*head);
        window.exec();
        return 0;
    }
}

} // namespace vz
