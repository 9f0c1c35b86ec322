#pragma once

#include "BackupTarget.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace arkwell {

// One connection of Arkwell's own, removed again when the session ends; used from whichever
// thread created it.
class SqlSession {
public:
    // A database on the server (the maintenance database "postgres" for server-wide steps);
    // options: more libpq keyword=value pairs, separated by ';' (passfile, ...).
    SqlSession(const PgServer &server, const QString &database, const QString &options = {});
    // An SQLite file; readOnly opens it without ever writing.
    explicit SqlSession(const QString &sqliteFile, bool readOnly = false);
    ~SqlSession();
    SqlSession(const SqlSession &) = delete;
    SqlSession &operator=(const SqlSession &) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    QString error() const { return m_error; }
    QSqlDatabase &db() { return m_db; }

    // Runs a statement with its values bound in order; false and error() when it failed.
    bool exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    QStringList column(const QString &sql, const QVariantList &values = {});
    // Every row, each column as text.
    QList<QStringList> rows(const QString &sql, const QVariantList &values = {});
    // PostgreSQL: the server's major version.
    int serverMajor() {
        return scalar(QStringLiteral("SELECT current_setting('server_version_num')")).toInt() / 10000;
    }

    // Empty when the database holds this system's tables with a schema version; else why not.
    QString checkSchema(const QString &shownName);

private:
    QSqlDatabase m_db;
    QString m_name;
    QString m_error;
};

// A PostgreSQL identifier as quoted text: names cannot be bound as values.
QString quoteIdentifier(const QString &name);

} // namespace arkwell
