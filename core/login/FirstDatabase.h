#pragma once

#include <QString>

namespace vz {

class WorkstationSettings;

// Creates an empty venue (reference rows and operator 001 only) in the SQLite file the settings
// name; the demo venue is made only on request (--create-database --demo). A failed attempt
// leaves no file behind, so that the next start asks again. Throws DbError.
void CreateFirstDatabase(const WorkstationSettings &settings, const QString &password);

} // namespace vz
