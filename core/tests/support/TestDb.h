#pragma once

#include "Connection.h"
#include "Settings.h"

#include <QTemporaryDir>

class QThread;
#include <memory>

namespace vz::test {

// The back end a test run exercises: VZ_TEST_BACKEND "single" (SQLite, the default) or "net"
// (the PostgreSQL server that the test script started; VZ_TEST_PG_HOST/PORT/USER).
VerType backendUnderTest();
QString backendName();

// Drops a table to make a step fail; on PostgreSQL the views that read it go too.
inline QString DropTableSql(const QString &table) {
    return QStringLiteral("DROP TABLE ") + table +
           (backendUnderTest() == VerType::Net ? QStringLiteral(" CASCADE") : QString());
}

// A fresh, empty database for one test, dropped again at the end.
// Returns once thread has finished or, on PostgreSQL, a session of observer's database waits for
// a lock (the thread is held up by a transaction the test keeps open). SQLite shows no waiting
// writer, so there it returns at once: the writer then waits for the test's transaction itself.
void waitUntilBlockedOrDone(Connection &observer, QThread *thread);

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    std::unique_ptr<Connection> connect() const;
    std::unique_ptr<Connection> connectLocal() const;
    // Creates the schema with operator "001" whose password is password().
    void createSchema() const;
    static QString password() { return QStringLiteral("test-pw-1"); }
    // A settings file that points at this database.
    QString writeSettings(const QString &fileName = QStringLiteral("Mezzor.ini")) const;
    QString dir() const { return m_dir.path(); }
    const PostgresParams &postgres() const { return m_pg; }

private:
    QTemporaryDir m_dir;
    VerType m_backend;
    QString m_sqlitePath;
    PostgresParams m_pg;
};

} // namespace vz::test
