#include "Query.h"

#include "DbHealth.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <ctime>

namespace vz {

QString sqlDateTimeText(const QDateTime &dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QString sqlDateText(const QDate &d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QDateTime parseSqlDateTime(const QVariant &v) {
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    // "yyyy-MM-dd[ HH:mm:ss]", as both back ends write it, read by hand: the format parser costs
    // more than the rest of a long result's row.
    const auto digits = [&s](qsizetype at, qsizetype n) {
        int out = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            const char16_t ch = s.at(i).unicode();
            if (ch < u'0' || ch > u'9')
                return -1;
            out = out * 10 + (ch - u'0');
        }
        return out;
    };
    if (s.size() >= 10 && s.at(4) == u'-' && s.at(7) == u'-') {
        const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
        if (d.isValid() && s.size() == 10)
            return d.startOfDay();
        if (d.isValid() && s.size() >= 19 && (s.at(10) == u' ' || s.at(10) == u'T') && s.at(13) == u':' &&
            s.at(16) == u':' && (s.size() == 19 || s.at(19) == u'.')) {
            const QTime t(digits(11, 2), digits(14, 2), digits(17, 2));
            if (t.isValid())
                return QDateTime(d, t);
        }
    }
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

void ReadTimeZoneOnce() {
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}

Query::Query(Connection &c, const QString &portableSql) : m_conn(c), m_sql(portableSql), m_q(c.db()) {
    prepare();
}

Query::Query(Connection &c, const SqlPair &pair) : m_conn(c), m_sql(pair.choose(c.verType())), m_q(c.db()) {
    prepare();
}

Query::~Query() {
    if (m_prepared)
        m_conn.keepPrepared(m_sql, std::move(m_q), m_generation);
}

bool Query::tryPrepare() {
    m_prepared = false;
    m_generation = m_conn.generation();
    if (std::optional<QSqlQuery> kept = m_conn.borrowPrepared(m_sql)) {
        m_q = std::move(*kept);
        // The last use's values are not this one's: what this one leaves unbound is NULL, as on
        // a statement prepared anew.
        const qsizetype n = m_q.boundValues().size();
        for (qsizetype i = 0; i < n; ++i)
            m_q.bindValue(int(i), QVariant());
        for (const auto &[name, value] : m_values)
            m_q.bindValue(name, value);
        m_prepared = true;
        return true;
    }
    // PostgreSQL streams a forward-only result row by row, and the next statement on the
    // connection silently ends it: a loop that writes while it reads would stop early. Its
    // results are fetched whole; SQLite keeps several open results side by side.
    m_q.setForwardOnly(!m_conn.isPostgres());
    // PostgreSQL's driver prepares on the server.
    if (!m_conn.watched([this] { return m_q.prepare(m_sql); }))
        return false;
    m_prepared = true;
    m_conn.notePrepared();
    for (const auto &[name, value] : m_values)
        m_q.bindValue(name, value);
    return true;
}

void Query::prepare() {
    if (m_conn.isBroken()) {
        m_conn.ensureOpen();
        m_q = QSqlQuery(m_conn.db());
    }
    if (tryPrepare())
        return;
    // Nothing was sent yet: outside a transaction a broken connection is opened again first.
    if (m_conn.mayResend(m_q.lastError()) && m_conn.reopen()) {
        m_q = QSqlQuery(m_conn.db());
        if (tryPrepare())
            return;
    }
    throw m_conn.failure(m_q.lastError(), m_sql);
}

void Query::setValue(const QString &name, const QVariant &value) {
    m_q.bindValue(name, value);
    for (auto &v : m_values)
        if (v.first == name) {
            v.second = value;
            return;
        }
    m_values.append({name, value});
}

Query &Query::bind(const QString &name, const QString &value) {
    // A null QString would bind SQL NULL; the system writes empty texts as empty texts.
    if (value.isNull()) {
        setValue(name, QString(QLatin1String("")));
        return *this;
    }
    // PostgreSQL cannot hold a NUL in a text and the driver cuts the statement at one; nobody sees
    // it in a field, so both back ends drop it alike.
    if (value.contains(QChar(0))) {
        setValue(name, QString(value).remove(QChar(0)));
        return *this;
    }
    setValue(name, value);
    return *this;
}

Query &Query::bind(const QString &name, bool value) {
    setValue(name, value ? 1 : 0);
    return *this;
}

Query &Query::bind(const QString &name, int value) {
    setValue(name, value);
    return *this;
}

Query &Query::bind(const QString &name, qint64 value) {
    setValue(name, QVariant::fromValue<qlonglong>(value));
    return *this;
}

Query &Query::bind(const QString &name, Money value) {
    setValue(name, value.toSql());
    return *this;
}

Query &Query::bind(const QString &name, const QDate &value) {
    setValue(name, value.isValid() ? QVariant(sqlDateText(value)) : QVariant(QMetaType::fromType<QString>()));
    return *this;
}

Query &Query::bind(const QString &name, const QDateTime &value) {
    setValue(name,
             value.isValid() ? QVariant(sqlDateTimeText(value)) : QVariant(QMetaType::fromType<QString>()));
    return *this;
}

Query &Query::bindNull(const QString &name) {
    setValue(name, QVariant(QMetaType::fromType<QString>()));
    return *this;
}

bool Query::isRead() const {
    const QString head = m_sql.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    return head == QLatin1String("SELECT") || head == QLatin1String("WITH");
}

Query &Query::exec() {
    m_haveRecord = false;
    // Prepared before the connection was opened again: the server no longer knows it.
    if (m_generation != m_conn.generation()) {
        m_q = QSqlQuery(m_conn.db());
        if (!tryPrepare())
            throw m_conn.failure(m_q.lastError(), m_sql);
    }
    m_conn.throwTestFault(m_sql);
    m_conn.noteStatementSent();
    const auto send = [this] { return m_q.exec(); };
    if (m_conn.watched(send)) {
        DbHealth::noteAnswered();
        return *this;
    }
    // A kept statement whose tables a schema change altered refuses to run ("cached plan must
    // not change result type"): the kept ones go, and outside a transaction it is prepared
    // again and sent once more (nothing ran); inside, the transaction has failed already.
    if (m_conn.isPostgres() && m_q.lastError().nativeErrorCode() == QLatin1String("0A000")) {
        m_conn.dropPrepared();
        if (!m_conn.inTransaction()) {
            m_q = QSqlQuery(m_conn.db());
            if (tryPrepare() && m_conn.watched(send)) {
                DbHealth::noteAnswered();
                return *this;
            }
        }
    }
    // A read outside a transaction is sent again once on the reopened connection; a write is
    // not, since its answer may have been lost after it was done.
    if (isRead() && m_conn.mayResend(m_q.lastError()) && m_conn.reopen()) {
        m_q = QSqlQuery(m_conn.db());
        if (tryPrepare() && m_conn.watched(send)) {
            DbHealth::noteAnswered();
            return *this;
        }
    }
    // Inside a transaction a lost connection took the whole transaction with it: nothing of it
    // was done. Outside one, a write may have been done before its answer was lost.
    throw m_conn.failure(m_q.lastError(), m_sql, !isRead() && !m_conn.inTransaction());
}

int Query::column(const QString &name) const {
    if (!m_haveRecord) {
        m_record = m_q.record();
        m_haveRecord = true;
        m_columns.clear();
    }
    for (const auto &[known, at] : m_columns)
        if (known.constData() == name.constData() && known.size() == name.size())
            return at;
    const auto known = std::find_if(m_columns.cbegin(), m_columns.cend(),
                                     [&name](const auto &c) { return c.first == name; });
    if (known != m_columns.cend())
        return known->second;
    const int i = m_record.indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("结果中没有列 %1：%2").arg(name, m_sql.simplified()));
    m_columns.emplace_back(name, i);
    return i;
}

QVariant Query::value(const QString &column) const {
    return m_q.value(this->column(column));
}

QDate SqlDate(const QVariant &v) {
    // A date is read as one: no local time of day to work out.
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

QDate Query::date(const QString &column) const {
    return SqlDate(value(column));
}

QDateTime Query::dateTime(const QString &column) const {
    return parseSqlDateTime(value(column));
}

QString StartsWithPattern(const QString &typed) {
    QString escaped;
    for (const QChar ch : typed) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(ch);
    }
    return escaped + QLatin1Char('%');
}

} // namespace vz
