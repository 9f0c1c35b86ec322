#pragma once

// Small helpers that many tests use, kept once.
#include "Connection.h"
#include "Money.h"
#include "Query.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace vz::test {

// The tests type the system's Chinese words as UTF-8 literals.
inline QString u8(const char *s) {
    return QString::fromUtf8(s);
}
inline QString u(const char *s) {
    return u8(s);
}

// An amount as a cashier types it ("12.5"); a test's own literal, so always valid.
inline Money yuan(const QString &text) {
    return Money::parse(text).value();
}
inline Money yuan(const char *text) {
    return yuan(QString::fromLatin1(text));
}

inline QDateTime dt(const QString &text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A statement of the test's own set-up; a failure fails the test and names the statement.
inline void run(Connection &c, const QString &sql) {
    QSqlQuery q(c.db());
    if (!q.exec(sql))
        QFAIL(qPrintable(q.lastError().text() + QStringLiteral("\n") + sql));
}

// The first value a statement returns, as text, with key bound to :K if it has one; "<none>"
// without a row.
inline QString one(Connection &c, const QString &sql, const QString &key = {}) {
    Query q(c, sql);
    if (sql.contains(QLatin1String(":K")))
        q.bind(QStringLiteral(":K"), key);
    q.exec();
    return q.next() ? q.raw().value(0).toString() : QStringLiteral("<none>");
}

} // namespace vz::test
