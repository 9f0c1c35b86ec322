#include "TestDb.h"

#include "Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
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

void exec(Connection &c, const QString &sql)
{
    QSqlQuery q(c.db());
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
}

// The maintenance database of the server that holds db.
std::unique_ptr<Connection> openAdmin(const PostgresParams &db)
{
    PostgresParams p = db;
    p.database = QStringLiteral("postgres");
    return Connection::openPostgres(p);
}

void buildSchema(Connection &c)
{
    FirstOperator first;
    first.password = TestDatabase::password();
    Schema::create(c, first);
}

// Names what a template holds, so that a changed schema or hash cost never meets an old copy.
QString templateKey(VerType backend)
{
    static const auto scriptsDigest = [](VerType b) {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const SchemaStep &s : Schema::steps())
            h.addData(s.script.choose(b).toUtf8());
        return h.result();
    };
    static const QByteArray single = scriptsDigest(VerType::Single);
    static const QByteArray net = scriptsDigest(VerType::Net);
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(backend == VerType::Net ? net : single);
    const FirstOperator first;
    h.addData(QStringLiteral("%1|%2|%3|%4")
                  .arg(first.number, first.name, TestDatabase::password(), qEnvironmentVariable("VZ_TEST_CHEAP_HASH"))
                  .toUtf8());
    return QString::fromLatin1(h.result().toHex().left(16));
}

// One per process and key: the file is copied before any connection opens it.
QString sqliteTemplate()
{
    static QMutex mutex;
    static QTemporaryDir dir;
    static QHash<QString, QString> built;
    const QString key = templateKey(VerType::Single);
    QMutexLocker lock(&mutex);
    if (!built.contains(key)) {
        const QString p = dir.filePath(QStringLiteral("template-%1.db").arg(key));
        buildSchema(*Connection::openSqlite(p));
        // Closing the last connection has moved the WAL into the file.
        if (QFileInfo::exists(p + QStringLiteral("-wal")))
            throw DbError(QStringLiteral("SQLite template %1 still has a WAL file").arg(p));
        built.insert(key, p);
    }
    return built.value(key);
}

// One per test server: parallel test processes take turns under an advisory lock; the first builds
// it under another name and renames it when done, so that a crash leaves no half-built template.
void ensurePostgresTemplate(Connection &admin, const PostgresParams &server, const QString &name)
{
    const QString building = name + QStringLiteral("_b");
    exec(admin, QStringLiteral("SELECT pg_advisory_lock(hashtext('vz_test_template'))"));
    auto unlock = qScopeGuard([&admin] {
        QSqlQuery(admin.db()).exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('vz_test_template'))"));
    });
    QSqlQuery found(admin.db());
    found.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
    found.bindValue(QStringLiteral(":name"), name);
    if (!found.exec())
        throw DbError(found.lastError().text());
    if (found.next())
        return;
    exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
    exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(building));
    PostgresParams p = server;
    p.database = building;
    buildSchema(*Connection::openPostgres(p));
    exec(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    // No test connects to it by mistake: a copy needs the template without sessions.
    exec(admin, QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true ALLOW_CONNECTIONS false").arg(name));
}

// The empty database target gives way to a copy of the template, unless a session is on it
// already. A test may start a server of its own (the resilience test does), so the template is
// looked for on the server of target, and made there when missing.
bool replaceByTemplateCopy(const PostgresParams &target)
{
    auto admin = openAdmin(target);
    QSqlQuery inUse(admin->db());
    inUse.prepare(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = :name"));
    inUse.bindValue(QStringLiteral(":name"), target.database);
    if (!inUse.exec())
        throw DbError(inUse.lastError().text());
    if (inUse.next())
        return false;
    exec(*admin, QStringLiteral("DROP DATABASE %1").arg(target.database));
    const QString name = QStringLiteral("vz_tpl_") + templateKey(VerType::Net);
    const QString copy = QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(target.database, name);
    if (QSqlQuery(admin->db()).exec(copy))
        return true;
    ensurePostgresTemplate(*admin, target, name);
    exec(*admin, copy);
    return true;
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
    exec(*openAdmin(m_pg), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pg.database));
}

TestDatabase::~TestDatabase()
{
    if (m_backend == VerType::Net) {
        try {
            exec(*openAdmin(m_pg), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pg.database));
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
    if (m_backend == VerType::Single && !QFileInfo::exists(m_sqlitePath)) {
        if (!QFile::copy(sqliteTemplate(), m_sqlitePath))
            throw DbError(QStringLiteral("cannot copy the SQLite template to %1").arg(m_sqlitePath));
        return;
    }
    if (m_backend == VerType::Net && replaceByTemplateCopy(m_pg))
        return;
    buildSchema(*connect());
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
