#pragma once

#include <QStringList>
#include <QTextStream>
#include <optional>

namespace arkwell {

// Answers the command-line uses of Arkwell, for scheduled backups and scripts:
//   --backup [--to FOLDER] [--keep N]   --restore FILE [--end-sessions] [--force]   --verify FILE
// each with [--database NAME] [--settings FILE]. A restore without --database needs the only
// listed database; one whose file is named for another database needs --force. The standby's,
// connecting as the settings' user with the settings' password:
//   --standby-setup FOLDER --primary HOST:PORT [--slot NAME]   --standby-status [HOST:PORT]
//   --replication sync|async [--primary HOST:PORT]   --promote HOST:PORT [--old-primary HOST:PORT]
// A chain's venue and head office (PostgreSQL only):
//   --chain-publish [--database NAME]   --chain-subscribe CONNINFO [--database HEAD]   --chain-status [--database HEAD]
// Returns the exit code (0 success), or nothing when the arguments ask for the window.
std::optional<int> RunCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace arkwell
