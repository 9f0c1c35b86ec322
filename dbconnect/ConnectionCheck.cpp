/*
 * Tests a database connection and closes it again. CheckConnection first rejects what can be
 * judged without connecting: an empty or unparsable server field, or a missing file or folder.
 * checkOne then registers a throwaway, uniquely named Qt SQL connection, checkOn opens it and asks
 * for the server version, and the registration is removed. A server field that parses to several
 * PostgreSQL servers goes through checkList, which tests each one on its own and passes only when
 * exactly one answers as a read-write primary. Every path returns a ConnectionCheck whose report
 * is shown to the user.
 */
#include "ConnectionCheck.h"

#include "DbConnectTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace vz {

namespace {

// Prefers the driver's own message and falls back to Qt's combined text when the driver gave none.
QString errorText(const QSqlError &e) {
    const QString text = e.databaseText().trimmed();
    return text.isEmpty() ? e.text().trimmed() : text;
}

// The first column of one statement's first row; sets why it failed otherwise.
QString scalar(QSqlDatabase &db, const QString &sql, QString *why) {
    // On failure it returns an empty string and sets why. On success why is left untouched, so
    // callers take an empty result as failure.
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        *why = errorText(q.lastError());
        return {};
    }
    return q.value(0).toString();
}

// For PostgreSQL the single HostCheck has an empty server, which the caller fills in. standby is
// set only when pg_is_in_recovery() returns the text "true", so a failed recovery query counts as
// primary.
ConnectionCheck checkOn(QSqlDatabase &db, const DbEndpoint &e, bool sqliteIsFolder) {
    if (!db.open())
        return {false, errorText(db.lastError()), {}};
    QString why;
    if (e.net) {
        const QString version = scalar(db, QStringLiteral("SHOW server_version"), &why);
        if (version.isEmpty())
            return {false, why, {}};
        const QString recovery = scalar(db, QStringLiteral("SELECT pg_is_in_recovery()"), &why);
        return {true,
                QStringLiteral("PostgreSQL ") + version,
                {HostCheck{
                    {}, true, recovery == QLatin1String("true"), QStringLiteral("PostgreSQL ") + version}}};
    }
    // Opening any existing file can succeed, so a file passes only when both the version query and
    // a catalogue read answer. A folder check opens an in-memory database only to report the
    // SQLite version.
    const QString version = scalar(db, QStringLiteral("SELECT sqlite_version()"), &why);
    // Reading the catalogue is what tells a database file from any other file.
    if (!sqliteIsFolder && (version.isEmpty() ||
                            scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), &why).isEmpty()))
        return {false,
                QString::fromUtf8(texts::DbNotSqlite).arg(QDir::toNativeSeparators(e.sqlitePath), why),
                {}};
    return {true, QStringLiteral("SQLite ") + version, {}};
}

ConnectionCheck checkOne(const DbEndpoint &e, bool sqliteIsFolder) {
    // A fresh name keeps this check from replacing or sharing any other connection registered with
    // QSqlDatabase.
    const QString name = QStringLiteral("vz-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ConnectionCheck result;
    {
        // The handle lives in this block so that it is gone before removeDatabase, which expects
        // no copies left in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(e.net ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        if (e.net) {
            db.setHostName(e.host.trimmed());
            db.setPort(e.port);
            db.setDatabaseName(e.database);
            db.setUserName(e.user);
            db.setPassword(e.password);
            // connect_timeout=5 bounds the wait on an unreachable server to five seconds, per
            // server when a list is tested.
            db.setConnectOptions(QStringLiteral("connect_timeout=5;sslmode=") + e.sslMode);
        } else {
            // Only looking: a test never creates or changes the file.
            db.setDatabaseName(sqliteIsFolder ? QStringLiteral(":memory:") : e.sqlitePath);
            if (!sqliteIsFolder)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        result = checkOn(db, e, sqliteIsFolder);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Each server on its own, without libpq's choice of the primary: the test must see them all.
ConnectionCheck checkList(const DbEndpoint &e, const QList<ServerAddress> &servers) {
    ConnectionCheck result;
    QStringList lines, primaries;
    for (const ServerAddress &s : servers) {
        DbEndpoint one = e;
        one.host = s.host;
        one.port = s.port;
        const ConnectionCheck c = checkOne(one, false);
        // A server counts as standby only if it answered and its own check flagged recovery.
        HostCheck h{s, c.ok, c.ok && !c.hosts.isEmpty() && c.hosts.first().standby, c.report};
        result.hosts << h;
        if (!h.answered)
            lines << QString::fromUtf8(texts::DbHostFailed).arg(s.shown(), h.detail);
        else
            lines << QString::fromUtf8(h.standby ? texts::DbHostStandby : texts::DbHostPrimary)
                         .arg(s.shown(), h.detail);
        if (h.answered && !h.standby)
            primaries << s.shown();
    }
    // For example, primary A, standby B and unreachable C give one primary and pass. Two answering
    // primaries fail and are named together.
    result.ok = primaries.size() == 1;
    if (primaries.isEmpty())
        lines << QString::fromUtf8(texts::DbNoPrimary);
    else if (primaries.size() > 1)
        lines << QString::fromUtf8(texts::DbTwoPrimaries).arg(primaries.join(QStringLiteral("、")));
    result.report = lines.join(QLatin1Char('\n'));
    return result;
}

} // namespace

ConnectionCheck CheckConnection(const DbEndpoint &e, bool sqliteIsFolder) {
    // A blank server field is refused before parsing so its message is the plain one.
    if (e.net && e.host.trimmed().isEmpty())
        return {false, QString::fromUtf8(texts::DbNoServer), {}};
    if (e.net) {
        const ServerList list = ParseServerList(e.host, e.port);
        if (!list.ok())
            return {false, list.error, {}};
        if (list.servers.size() > 1)
            return checkList(e, list.servers);
        DbEndpoint one = e;
        one.host = list.servers.first().host;
        one.port = list.servers.first().port;
        ConnectionCheck c = checkOne(one, false);
        // checkOn leaves the server empty, so the parsed address is written into each host entry.
        for (HostCheck &h : c.hosts)
            h.server = list.servers.first();
        return c;
    }
    const QFileInfo path(e.sqlitePath);
    // Path checks come first so a missing file or folder gets its own message instead of a driver
    // error.
    if (sqliteIsFolder && !path.isDir())
        return {false, QString::fromUtf8(texts::DbNoFolder).arg(QDir::toNativeSeparators(e.sqlitePath)), {}};
    if (!sqliteIsFolder && !path.isFile())
        return {false, QString::fromUtf8(texts::DbNoFile).arg(QDir::toNativeSeparators(e.sqlitePath)), {}};
    return checkOne(e, sqliteIsFolder);
}

} // namespace vz
