#pragma once

#include "Connection.h"

namespace vz {

// The kinds of writers that must take turns across workstations. The values are the advisory
// lock keys every copy of the program uses: never change one.
enum class WriterTurn : qint64 {
    SchemaUpgrade = 0x767A5343,       // "vzSC"
    Recipes = 0x767A4D55,             // "vzMU"
    RightHolders = 0x767A72696768,    // "vzrigh"
    SupplierCategories = 0x767A5554,  // "vzUT"
};

// Inside a transaction: waits until no other workstation's writer of this kind is in its
// transaction, and holds the turn until the commit or rollback. Readers are not held up.
// SQLite needs nothing: its immediate transaction already admits one writer at a time.
// Errors throw DbError.
void TakeWriterTurn(Connection &c, WriterTurn kind);

} // namespace vz
