#include "Query.h"

#include <QSqlError>
#include <QSqlRecord>

namespace vz {

QString sqlDateTimeText(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString sqlDateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QDateTime parseSqlDateTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(19), Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

Query::Query(Connection &c, const QString &portableSql) : m_conn(c), m_sql(portableSql), m_q(c.db()) { prepare(); }

Query::Query(Connection &c, const SqlPair &pair) : m_conn(c), m_sql(pair.choose(c.verType())), m_q(c.db())
{
    prepare();
}

void Query::prepare()
{
    // PostgreSQL streams a forward-only result row by row, and the next statement on the
    // connection silently ends it: a loop that writes while it reads would stop early. Its
    // results are fetched whole; SQLite keeps several open results side by side.
    m_q.setForwardOnly(!m_conn.isPostgres());
    if (!m_q.prepare(m_sql)) {
        const QString err = m_q.lastError().text();
        m_conn.noteSwallowedFailure(err);
        throw DbError(QStringLiteral("语句准备失败：%1\n%2").arg(err, m_sql.simplified()));
    }
}

Query &Query::bind(const QString &name, const QString &value)
{
    // A null QString would bind SQL NULL; the system writes empty texts as empty texts.
    m_q.bindValue(name, value.isNull() ? QString(QLatin1String("")) : value);
    return *this;
}

Query &Query::bind(const QString &name, bool value)
{
    m_q.bindValue(name, value ? 1 : 0);
    return *this;
}

Query &Query::bind(const QString &name, int value)
{
    m_q.bindValue(name, value);
    return *this;
}

Query &Query::bind(const QString &name, qint64 value)
{
    m_q.bindValue(name, QVariant::fromValue<qlonglong>(value));
    return *this;
}

Query &Query::bind(const QString &name, Money value)
{
    m_q.bindValue(name, value.toSql());
    return *this;
}

Query &Query::bind(const QString &name, const QDate &value)
{
    m_q.bindValue(name, value.isValid() ? QVariant(sqlDateText(value)) : QVariant(QMetaType::fromType<QString>()));
    return *this;
}

Query &Query::bind(const QString &name, const QDateTime &value)
{
    m_q.bindValue(name,
                  value.isValid() ? QVariant(sqlDateTimeText(value)) : QVariant(QMetaType::fromType<QString>()));
    return *this;
}

Query &Query::bindNull(const QString &name)
{
    m_q.bindValue(name, QVariant(QMetaType::fromType<QString>()));
    return *this;
}

Query &Query::exec()
{
    if (!m_q.exec()) {
        const QString err = m_q.lastError().text();
        m_conn.noteSwallowedFailure(err);
        throw DbError(QStringLiteral("数据库操作失败：%1\n%2").arg(err, m_sql.simplified()));
    }
    return *this;
}

QVariant Query::value(const QString &column) const
{
    const int i = m_q.record().indexOf(column);
    if (i < 0)
        throw DbError(QStringLiteral("结果中没有列 %1：%2").arg(column, m_sql.simplified()));
    return m_q.value(i);
}

QDateTime Query::dateTime(const QString &column) const { return parseSqlDateTime(value(column)); }

QString StartsWithPattern(const QString &typed)
{
    QString escaped;
    for (const QChar ch : typed) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(ch);
    }
    return escaped + QLatin1Char('%');
}

} // namespace vz
