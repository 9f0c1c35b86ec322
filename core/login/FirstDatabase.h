#pragma once

#include "DemoData.h"

#include <QString>

namespace vz {

class WorkstationSettings;

// Creates the venue's database where the settings say (SQLite file or PostgreSQL server): an
// empty venue of that name (reference rows and operator 001 only), or the demo venue when demo
// is given, made for that workstation. A failed attempt leaves no file behind, so that the next
// start asks again. Throws DbError.
void CreateFirstDatabase(const WorkstationSettings &settings, const QString &password,
                         const DemoWorkstation *demo = nullptr, const QString &venueName = {});

// Whether the venue's database already holds the system's tables. On a server the database
// itself is created first when it is missing and the role may. Throws DbError with the reason.
bool VenueDatabaseReady(const WorkstationSettings &settings);

} // namespace vz
