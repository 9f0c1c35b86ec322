#pragma once

#include "DemoData.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTextStream;

namespace vz {

class WorkstationSettings;

// What the arguments of Mezzor ask for. Qt's own options (-platform, -style...) pass through to
// the toolkit; anything else unknown is an error that names it.
struct CommandLine {
    enum class Action { Run, Help, Version, CreateDatabase, RebuildSums, CheckFigures, Error };
    Action action = Action::Run;
    bool demo = false;
    // CheckFigures: the days to check; both invalid for every day.
    QDate from, to;
    QString error; // Action::Error: what was wrong, naming the option
};
CommandLine ParseCommandLine(const QStringList &arguments);

QString UsageText();
QString VersionText();

// Answers --help, --version and a wrong option on the given streams, before any window or
// settings file exists: the exit code (0, or 2 for a wrong option), or nothing when the program
// goes on.
std::optional<int> AnswerCommandLine(const CommandLine &command, QTextStream &out, QTextStream &err);

// "Mezzor --create-database [--demo]": creates the shared database named by the workstation
// settings (SQLite file or PostgreSQL "net"), asking for the first operator's password on the
// terminal (or reading two lines from standard input when it is not a terminal). With demo the
// sample venue is made for the given workstation. Returns the process exit code.
int RunCreateDatabaseCommand(WorkstationSettings &settings, bool demo, const DemoWorkstation &here);

// The database the settings name, opened and upgraded as a start would, for a program without a
// login (the terminal commands, the guests' server): an older database only after the backup the
// program installed (InstallBackupBeforeUpgrade) and a rehearsal, else refused. Errors throw DbError.
std::unique_ptr<Connection> OpenVenueDatabase(const WorkstationSettings &settings);

// "Mezzor --rebuild-sums": opens the database the workstation settings name (upgrading it as a
// start would) and sums every finished day again. Returns the process exit code.
int RunRebuildSumsCommand(WorkstationSettings &settings);

// "Mezzor --check-figures [FROM TO]": compares every kept sum of those days with the rows it sums
// and prints each difference or "0 differences". Exit code 1 when any differs.
int RunCheckFiguresCommand(WorkstationSettings &settings, const QDate &from, const QDate &to);

} // namespace vz
