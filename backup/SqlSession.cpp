/*
 * Wraps one Qt SQL connection, to a PostgreSQL database (QPSQL) or to an SQLite file (QSQLITE),
 * under a connection name unique in the process; the destructor closes and unregisters it. exec
 * runs statements, and rows reads results with every value as text; column and scalar are built on
 * rows. Nothing throws: a failed open or statement leaves its message in m_error. m_error is never
 * cleared, so error() gives the latest failure, not whether the last call failed. checkSchema uses
 * the table list and scalar to decide whether a database belongs to the system.
 */
#include "SqlSession.h"

#include "ArkwellTexts.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlRecord>

namespace arkwell {

namespace {
// Qt keys connections by name, and adding a name that is already registered replaces that
// connection. The atomic counter gives each session its own name ("arkwell_0", "arkwell_1", …),
// even when sessions are created on different threads.
QString uniqueName() {
    static QAtomicInt counter;
    return QStringLiteral("arkwell_%1").arg(counter.fetchAndAddRelaxed(1));
}

// Tables every database of the system has; a backup without them is not one of ours.
const char *const KeyTables[] = {"SCHEMAINFO", "SYSVARIABLE", "BMAN", "DESK", "OPENDESK", "CONTENTS"};
} // namespace

SqlSession::SqlSession(const PgServer &server, const QString &database, const QString &options)
    : m_name(uniqueName()) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    m_db.setHostName(server.host);
    m_db.setPort(server.port);
    m_db.setDatabaseName(database);
    m_db.setUserName(server.user);
    m_db.setPassword(server.password);
    // The caller's pairs go after the fixed ones, separated by ';'. For example, sslmode "require"
    // and options "passfile=p" give "sslmode=require;connect_timeout=10;passfile=p".
    m_db.setConnectOptions(QStringLiteral("sslmode=%1;connect_timeout=10").arg(server.sslmode) +
                           (options.isEmpty() ? QString() : QLatin1Char(';') + options));
    // A failed open is not fatal here: isOpen() stays false and error() tells why, so every caller
    // must check isOpen() before querying.
    if (!m_db.open())
        m_error = m_db.lastError().text();
}

SqlSession::SqlSession(const QString &sqliteFile, bool readOnly) : m_name(uniqueName()) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(sqliteFile);
    // The busy timeout makes a statement wait up to 5000 ms for another process's lock instead of
    // failing at once.
    m_db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                    : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open())
        m_error = m_db.lastError().text();
}

// The handle is reset before removeDatabase, because Qt warns and leaves the connection in use
// while any QSqlDatabase still refers to it.
SqlSession::~SqlSession() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool SqlSession::exec(const QString &sql, const QVariantList &values) {
    QSqlQuery q(m_db);
    // The server prepares no database-level statements (CREATE, ALTER, DROP DATABASE).
    if (values.isEmpty()) {
        if (!q.exec(sql)) {
            m_error = q.lastError().text();
            return false;
        }
        return true;
    }
    // Values are bound by position, so their order must match the '?' placeholders in sql.
    if (!q.prepare(sql)) {
        m_error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

QVariant SqlSession::scalar(const QString &sql, const QVariantList &values) {
    // Because this goes through rows, the value is always text: COUNT(*) comes back as "3", not as
    // a number. An empty result and a failed query both give an invalid value.
    const QStringList c = column(sql, values);
    return c.isEmpty() ? QVariant() : QVariant(c.first());
}

QStringList SqlSession::column(const QString &sql, const QVariantList &values) {
    QStringList out;
    for (const QStringList &row : rows(sql, values))
        out << row.value(0);
    return out;
}

QList<QStringList> SqlSession::rows(const QString &sql, const QVariantList &values) {
    QList<QStringList> out;
    QSqlQuery q(m_db);
    // Unlike exec, this always prepares, even with no values, so statements the server will not
    // prepare cannot be read through here.
    if (!q.prepare(sql)) {
        m_error = q.lastError().text();
        return out;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return out;
    }
    // Every value becomes text, and SQL NULL becomes an empty string. Callers that must tell NULL
    // apart use COALESCE in their SQL.
    const int columns = q.record().count();
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << q.value(i).toString();
        out << row;
    }
    return out;
}

QString SqlSession::checkSchema(const QString &shownName) {
    QStringList tables;
    // Names are compared in capitals, so tables named in lower case (as PostgreSQL stores unquoted
    // names) still match the key list.
    for (const QString &t : m_db.tables())
        tables << t.toUpper();
    for (const char *key : KeyTables)
        if (!tables.contains(QLatin1String(key)))
            return QString::fromUtf8(texts::NoSchema).arg(shownName, QLatin1String(key));
    // The version must read as an integer of at least 1. A missing row gives an invalid value, and
    // a non-number reads as 0; both report SCHEMAINFO as lacking.
    const QVariant version = scalar(QStringLiteral("SELECT VERSION FROM SCHEMAINFO WHERE K = 1"));
    if (!version.isValid() || version.toInt() < 1)
        return QString::fromUtf8(texts::NoSchema).arg(shownName, QStringLiteral("SCHEMAINFO"));
    return {};
}

// Embedded double quotes are doubled inside the quotes, so a"b becomes "a""b".
QString quoteIdentifier(const QString &name) {
    QString inner = name;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace arkwell
