#pragma once

#include "Connection.h"

namespace vz {

// Reads of several statements that must see one state of the database, as a close that commits
// between two of them would otherwise split: PostgreSQL runs them in a REPEATABLE READ READ ONLY
// transaction, SQLite in one read transaction (its snapshot is taken at the first read and kept
// to the end). Takes no write lock. Inside a transaction or a snapshot already open it adds
// nothing: that one sees its own state. Ends with a rollback, there being nothing to keep; nothing
// is written inside one.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection &c);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    Connection &m_conn;
    bool m_open = false;
};

} // namespace vz
