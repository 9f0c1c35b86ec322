#pragma once

// The test's database as Arkwell names it: the test server's database, or the SQLite file.
#include "BackupTarget.h"
#include "TestDb.h"

namespace vz::test {

inline arkwell::Target ArkwellTarget(const TestDatabase &db) {
    arkwell::Target t;
    if (backendUnderTest() == VerType::Net) {
        const PostgresParams &p = db.postgres();
        t.kind = arkwell::Target::Kind::Postgres;
        t.server.host = p.host;
        t.server.port = p.port;
        t.server.user = p.user;
        t.server.sslmode = QStringLiteral("disable");
        t.database = p.database;
    } else {
        t.kind = arkwell::Target::Kind::Sqlite;
        t.database = db.dir() + QStringLiteral("/Zozorurar.db");
    }
    return t;
}

} // namespace vz::test
