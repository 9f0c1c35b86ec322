#pragma once

#include "Connection.h"
#include "Settings.h"

#include <QStringList>

namespace vz {

// Creates the schema on an empty database with operator "001" (password as given) and, when
// asked, the demo venue's sample rows (Chinese names): levels, operators (all with the same
// password), rights, staff areas, teams and employees, the venue name and business date.
void CreateDemoDatabase(Connection &c, const QString &password, bool withSampleRows = true);

// Command-line entry "Mezzor --create-database [--demo]": creates the shared database named by
// the workstation settings (SQLite file or PostgreSQL "net"), asking for the first operator's
// password on the terminal (or reading two lines from standard input when it is not a terminal).
// Returns the process exit code.
int RunCreateDatabaseCommand(WorkstationSettings &settings, const QStringList &arguments);

} // namespace vz
