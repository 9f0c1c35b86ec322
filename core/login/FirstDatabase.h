#pragma once

#include <QString>

namespace vz {

class WorkstationSettings;

// Creates the demo venue in the SQLite file the settings name. A failed attempt leaves no
// file behind, so that the next start asks again. Throws DbError.
void CreateFirstDatabase(const WorkstationSettings &settings, const QString &password);

} // namespace vz
