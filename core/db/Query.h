#pragma once

#include "Connection.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <vector>

namespace vz {

// A statement with named parameters (":BNNO") bound as typed values, never spliced. Values are
// normalised so that both back ends store them alike: yes/no as 0/1, money as 1/10000 units,
// dates as "yyyy-MM-dd HH:mm:ss".
class Query {
public:
    Query(Connection &c, const QString &portableSql);
    Query(Connection &c, const SqlPair &pair);
    // Gives its prepared statement back to the connection, finished.
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Query &bind(const QString &name, const QString &value);
    Query &bind(const QString &name, const char *value) { return bind(name, QString::fromUtf8(value)); }
    Query &bind(const QString &name, bool value);
    Query &bind(const QString &name, int value);
    Query &bind(const QString &name, qint64 value);
    Query &bind(const QString &name, Money value);
    Query &bind(const QString &name, const QDate &value);
    Query &bind(const QString &name, const QDateTime &value);
    Query &bindNull(const QString &name);
    // An optional text column: empty text (typed nothing, or read back from NULL) is stored as
    // NULL, so "not given" has one form in the database whichever way it arrived.
    Query &bindTextOrNull(const QString &name, const QString &value)
    {
        const QString stored = QString(value).remove(QChar(0)); // as bind() stores it
        return stored.isEmpty() ? bindNull(name) : bind(name, stored);
    }

    // Throws DbError naming the statement and the database's message.
    Query &exec();
    bool next() { return m_q.next(); }
    int rowsAffected() const { return m_q.numRowsAffected(); }

    QVariant value(const QString &column) const;
    // A column's position in the result, for loops over many rows; throws when there is none.
    int column(const QString &name) const;
    QVariant value(int column) const { return m_q.value(column); }
    QString text(const QString &column) const { return value(column).toString(); }
    Money money(const QString &column) const { return Money::fromSql(value(column)); }
    bool flag(const QString &column) const { return value(column).toInt() != 0; }
    qint64 integer(const QString &column) const { return value(column).toLongLong(); }
    QDateTime dateTime(const QString &column) const;
    QDate date(const QString &column) const;

    QSqlQuery &raw() { return m_q; }
    const QString &sql() const { return m_sql; }
    // A statement that only reads, and so may be sent again on a reopened connection.
    bool isRead() const;

private:
    void prepare();
    bool tryPrepare();
    void setValue(const QString &name, const QVariant &value);
    Connection &m_conn;
    QString m_sql;
    QSqlQuery m_q;
    // Kept to bind them again when a broken connection is opened again.
    QList<std::pair<QString, QVariant>> m_values;
    int m_generation = 0;
    // Prepared on the server (or borrowed so) in m_generation.
    bool m_prepared = false;
    // The columns of the result, read once per execution: asking the driver for them on every
    // value costs more than the value itself.
    mutable QSqlRecord m_record;
    mutable bool m_haveRecord = false;
    // Column positions by the name asked for: the record's own lookup compares every name
    // without regard to case, which a long result pays on each value of each row. Names are
    // mostly literals, so the same text is found by its address before its letters.
    mutable std::vector<std::pair<QString, int>> m_columns;
};

// A LIKE pattern for "starts with the typed text", the text's own % _ \ taken literally;
// use it bound, with ESCAPE '\\' after the LIKE.
QString StartsWithPattern(const QString &typed);

QString sqlDateTimeText(const QDateTime &dt);
QString sqlDateText(const QDate &d);
QDateTime parseSqlDateTime(const QVariant &v);
// A date column's value as a date, whatever the driver made of it.
QDate SqlDate(const QVariant &v);

// glibc reads /etc/localtime again on every local-time conversion while TZ is unset: a file
// lookup for each date and time of a long result. Naming that same file in TZ (which Qt also
// takes for the system's own zone) makes it read once. Called first in main().
void ReadTimeZoneOnce();

} // namespace vz
