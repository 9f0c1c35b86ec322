#pragma once

// A head office's database for the tests: the venue's copies (CHAIN_*) as the venue's schema
// defines them, which is what Arkwell's subscription creates there, and nothing else of a venue.
#include "TestHelpers.h"

namespace vz::test {

// On a database with the venue's schema (PostgreSQL).
inline void KeepOnlyChainCopies(Connection &c) {
    const QString rest = one(c, QStringLiteral("SELECT string_agg(quote_ident(tablename), ', ') FROM pg_tables "
                                               "WHERE schemaname = current_schema() "
                                               "AND tablename NOT LIKE 'chain\\_%'"));
    run(c, QStringLiteral("DROP TABLE ") + rest + QStringLiteral(" CASCADE"));
}

} // namespace vz::test
