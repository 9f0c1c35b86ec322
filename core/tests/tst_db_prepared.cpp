// Prepared statements kept per connection: a repeated statement is prepared once on the server,
// and what a kept statement carries over (values, results, plans, a lost session) never shows.
#include "Query.h"
#include "Schema.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QTest>

using namespace vz;
using vz::test::backendUnderTest;
using vz::test::TestDatabase;

namespace {

const QString ByName = QStringLiteral("SELECT ANO, ANAME FROM AREA WHERE ANO = :a OR ANAME = :n ORDER BY ANO");

void insertArea(Connection &c, const QString &no, const QString &name) {
    Query(c, QStringLiteral("INSERT INTO AREA (ANO, ANAME) VALUES (:a, :n)"))
        .bind(QStringLiteral(":a"), no)
        .bind(QStringLiteral(":n"), name)
        .exec();
}

// The areas matching the number or the name; an empty name is left unbound.
QStringList areasBy(Connection &c, const QString &no, const QString &name = {}) {
    Query q(c, ByName);
    q.bind(QStringLiteral(":a"), no);
    if (!name.isEmpty())
        q.bind(QStringLiteral(":n"), name);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("ANO"));
    return out;
}

// The session's server-side statements of that text (PostgreSQL).
int preparedOnServer(Connection &c, const QString &fragment) {
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?"));
    q.addBindValue(QStringLiteral("%") + fragment + QStringLiteral("%"));
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool onPostgres() {
    return backendUnderTest() == VerType::Net;
}

} // namespace

class TestDbPrepared : public QObject {
    Q_OBJECT

private slots:
    // The same text five times with other values: one PREPARE, one statement on the server, each
    // answer its own; a value the last use bound and this one did not is NULL, not carried over.
    void repeatedStatementIsPreparedOnce() {
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        for (const char *no : {"A1", "A2", "A3"})
            insertArea(*c, QString::fromLatin1(no), QStringLiteral("区") + QString::fromLatin1(no));
        areasBy(*c, QStringLiteral("A1"));
        const qint64 before = c->statementsPrepared();
        QCOMPARE(areasBy(*c, QStringLiteral("A2")), QStringList{QStringLiteral("A2")});
        QCOMPARE(areasBy(*c, QStringLiteral("A9"), QStringLiteral("区A3")), QStringList{QStringLiteral("A3")});
        QCOMPARE(areasBy(*c, QStringLiteral("A1")), QStringList{QStringLiteral("A1")});
        QCOMPARE(areasBy(*c, QStringLiteral("A9")), QStringList{});
        if (!onPostgres())
            return;
        QCOMPARE(c->statementsPrepared(), before);
        QCOMPARE(preparedOnServer(*c, QStringLiteral("FROM AREA WHERE ANO = $1 OR ANAME = $2")), 1);
    }

    // A statement of the same text while one is lent out (a loop writing while it reads) gets a
    // statement of its own; both read their own rows, and one of the two is kept afterwards.
    void nestedSameTextGetsItsOwn() {
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        for (const char *no : {"B1", "B2"})
            insertArea(*c, QString::fromLatin1(no), QString::fromLatin1(no));
        Query outer(*c, ByName);
        outer.bind(QStringLiteral(":a"), QStringLiteral("B1")).exec();
        QVERIFY(outer.next());
        QCOMPARE(areasBy(*c, QStringLiteral("B2")), QStringList{QStringLiteral("B2")});
        QCOMPARE(outer.text(QStringLiteral("ANO")), QStringLiteral("B1"));
        QVERIFY(!outer.next());
        if (onPostgres())
            QCOMPARE(preparedOnServer(*c, QStringLiteral("FROM AREA WHERE ANO = $1 OR ANAME = $2")), 2);
    }

    // PREPARE is not undone by a rollback: a statement first prepared in a transaction that
    // failed is used again afterwards, and a failed statement is never kept.
    void keptAcrossAFailedTransaction() {
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        insertArea(*c, QStringLiteral("C1"), QStringLiteral("C1"));
        {
            Transaction t(*c);
            QCOMPARE(areasBy(*c, QStringLiteral("C1")), QStringList{QStringLiteral("C1")});
            QVERIFY_THROWS_EXCEPTION(DbError, insertArea(*c, QStringLiteral("C1"), QStringLiteral("again")));
        }
        QCOMPARE(areasBy(*c, QStringLiteral("C1")), QStringList{QStringLiteral("C1")});
        insertArea(*c, QStringLiteral("C2"), QStringLiteral("C2"));
        QCOMPARE(areasBy(*c, QStringLiteral("C2")), QStringList{QStringLiteral("C2")});
    }

    // A session that ended (the server dropped it) takes its statements with it: the next use
    // is prepared on the new session and answers.
    void reopenedSessionPreparesAgain() {
        if (!onPostgres())
            QSKIP("an SQLite file has no session to lose");
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        insertArea(*c, QStringLiteral("D1"), QStringLiteral("D1"));
        QCOMPARE(areasBy(*c, QStringLiteral("D1")), QStringList{QStringLiteral("D1")});
        {
            auto other = tdb.connect();
            QSqlQuery kill(other->db());
            QVERIFY(kill.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                             "datname = current_database() AND pid <> pg_backend_pid()")));
        }
        const int generation = c->generation();
        const qint64 before = c->statementsPrepared();
        QCOMPARE(areasBy(*c, QStringLiteral("D1")), QStringList{QStringLiteral("D1")});
        QVERIFY(c->generation() > generation);
        QCOMPARE(c->statementsPrepared(), before + 1);
        QCOMPARE(preparedOnServer(*c, QStringLiteral("FROM AREA WHERE ANO = $1 OR ANAME = $2")), 1);
    }

    // A table whose columns changed under a kept "SELECT *": outside a transaction the statement
    // is prepared again and answers with the new column; inside one the step fails and the next
    // try works. A schema script drops the kept statements beforehand.
    void schemaChangeUnderAKeptStatement_data() {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("byScript");
        QTest::newRow("outside a transaction") << false << false;
        QTest::newRow("inside a transaction") << true << false;
        QTest::newRow("by a schema script, inside") << true << true;
    }
    void schemaChangeUnderAKeptStatement() {
        QFETCH(bool, inTransaction);
        QFETCH(bool, byScript);
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        insertArea(*c, QStringLiteral("E1"), QStringLiteral("E1"));
        const QString all = QStringLiteral("SELECT * FROM AREA WHERE ANO = :a");
        const auto columns = [&] {
            Query q(*c, all);
            q.bind(QStringLiteral(":a"), QStringLiteral("E1")).exec();
            return q.raw().record().count();
        };
        const int was = columns();
        const QString alter = QStringLiteral("ALTER TABLE AREA ADD COLUMN EXTRA INTEGER");
        if (byScript) {
            Transaction t(*c);
            Schema::runScript(*c, alter + QLatin1Char(';'));
            QCOMPARE(columns(), was + 1);
            t.commit();
            return;
        }
        QVERIFY(QSqlQuery(c->db()).exec(alter));
        if (inTransaction && onPostgres()) {
            {
                Transaction t(*c);
                QVERIFY_THROWS_EXCEPTION(DbError, columns());
            }
            QCOMPARE(columns(), was + 1);
            return;
        }
        QCOMPARE(columns(), was + 1);
    }
};

QTEST_GUILESS_MAIN(TestDbPrepared)
#include "tst_db_prepared.moc"
