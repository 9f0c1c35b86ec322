#pragma once

#include <QString>
#include <optional>

namespace vz {

class StartUp;

// Mezzor at a chain's head office ([ServerQV] Mode=headoffice): opens the head office's database
// on the PostgreSQL server and shows its analyses window. No venue schema check or upgrade and no
// operator login: the database role's own login is the gate. Returns the exit code, or nothing
// when the settings were changed back to a venue's (the venue's start follows).
std::optional<int> RunHeadOffice(StartUp &look, const QString &settingsFile);

} // namespace vz
