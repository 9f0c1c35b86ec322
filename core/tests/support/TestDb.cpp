#include "TestDb.h"

#include "Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace vz::test {

namespace {
PostgresParams adminParams()
{
    PostgresParams p;
    p.host = qEnvironmentVariable("VZ_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    p.port = qEnvironmentVariable("VZ_TEST_PG_PORT", QStringLiteral("5432")).toInt();
    p.user = qEnvironmentVariable("VZ_TEST_PG_USER", QStringLiteral("postgres"));
    p.database = QStringLiteral("postgres");
    p.sslmode = QStringLiteral("disable");
    return p;
}

void adminExec(const QString &sql)
{
    auto admin = Connection::openPostgres(adminParams());
    QSqlQuery q(admin->db());
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
}
} // namespace

VerType backendUnderTest()
{
    return qEnvironmentVariable("VZ_TEST_BACKEND") == QLatin1String("net") ? VerType::Net : VerType::Single;
}

void waitUntilBlockedOrDone(Connection &observer, QThread *thread) {
    if (!observer.isPostgres())
        return;
    QSqlQuery q(observer.db());
    while (!thread->wait(QDeadlineTimer(10))) {
        // Inside a transaction the activity view keeps its first snapshot: drop it every round,
        // or a wait that began after the first look is never seen.
        if (!q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()")))
            throw DbError(q.lastError().text());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND wait_event_type = 'Lock'")))
            throw DbError(q.lastError().text());
        if (q.next() && q.value(0).toInt() > 0)
            return;
    }
}

QString backendName() { return backendUnderTest() == VerType::Net ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }

TestDatabase::TestDatabase() : m_backend(backendUnderTest())
{
    if (m_backend == VerType::Single) {
        m_sqlitePath = m_dir.filePath(QStringLiteral("Zozorurar.db"));
        return;
    }
    static QAtomicInt counter;
    m_pg = adminParams();
    m_pg.database = QStringLiteral("vz_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pg.database));
}

TestDatabase::~TestDatabase()
{
    if (m_backend == VerType::Net) {
        try {
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pg.database));
        } catch (const DbError &) {
        }
    }
}

std::unique_ptr<Connection> TestDatabase::connect() const
{
    return m_backend == VerType::Net ? Connection::openPostgres(m_pg) : Connection::openSqlite(m_sqlitePath);
}

std::unique_ptr<Connection> TestDatabase::connectLocal() const
{
    auto local = Connection::openSqlite(m_dir.filePath(QStringLiteral("Mezzor-local.db")));
    Schema::openLocal(*local);
    return local;
}

void TestDatabase::createSchema() const
{
    auto c = connect();
    FirstOperator first;
    first.password = password();
    Schema::create(*c, first);
}

QString TestDatabase::writeSettings(const QString &fileName) const
{
    const QString path = m_dir.filePath(fileName);
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ServerQV"));
    ini.setValue(QStringLiteral("VerType"), verTypeName(m_backend));
    ini.setValue(QStringLiteral("SqliteFile"), m_sqlitePath);
    ini.setValue(QStringLiteral("LocalFile"), m_dir.filePath(QStringLiteral("Mezzor-local.db")));
    ini.setValue(QStringLiteral("QorvanServer"), m_pg.host);
    ini.setValue(QStringLiteral("Port"), m_pg.port);
    ini.setValue(QStringLiteral("Database"), m_pg.database);
    ini.setValue(QStringLiteral("User"), m_pg.user);
    ini.setValue(QStringLiteral("SslMode"), QStringLiteral("disable"));
    ini.endGroup();
    ini.sync();
    return path;
}

} // namespace vz::test
