// Prepared statements kept per connection: a repeated statement is prepared once (on the server
// on PostgreSQL, compiled once on SQLite), and what a kept statement carries over (values,
// results, plans, a lost session, SQLite's read snapshot) never shows.
#include "Query.h"
#include "Schema.h"
#include "TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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
        QCOMPARE(c->statementsPrepared(), before);
        if (onPostgres())
            QCOMPARE(preparedOnServer(*c, QStringLiteral("FROM AREA WHERE ANO = $1 OR ANAME = $2")), 1);
    }

    // A name used twice in the text answers its own values on every use (Qt's SQLite driver
    // folds such values, and a statement kept after that refused them).
    void nameUsedTwiceAnswersEachTime() {
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        for (const char *no : {"G1", "G2"})
            insertArea(*c, QString::fromLatin1(no), QString::fromLatin1(no));
        const QString twice = QStringLiteral("SELECT ANO FROM AREA WHERE ANO = :a OR ANAME = :a");
        for (const char *no : {"G1", "G2", "G1"}) {
            Query q(*c, twice);
            q.bind(QStringLiteral(":a"), QString::fromLatin1(no)).exec();
            QVERIFY(q.next());
            QCOMPARE(q.text(QStringLiteral("ANO")), QString::fromLatin1(no));
        }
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
        // The twin given back while the outer one is still out is used again.
        const qint64 before = c->statementsPrepared();
        QCOMPARE(areasBy(*c, QStringLiteral("B1")), QStringList{QStringLiteral("B1")});
        QCOMPARE(c->statementsPrepared(), before);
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

    // A table whose columns changed under a kept "SELECT *", by this connection, another one or
    // a schema script: outside a transaction the statement is prepared again and answers with the
    // new column. Inside one, PostgreSQL's kept plan fails the step (the transaction has failed
    // already) and the next try works; SQLite compiles the statement again by itself.
    void schemaChangeUnderAKeptStatement_data() {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<QString>("by");
        QTest::newRow("outside a transaction") << false << "self";
        QTest::newRow("inside a transaction") << true << "self";
        QTest::newRow("another connection, outside") << false << "other";
        QTest::newRow("another connection, inside") << true << "other";
        QTest::newRow("by a schema script, inside") << true << "script";
    }
    void schemaChangeUnderAKeptStatement() {
        QFETCH(bool, inTransaction);
        QFETCH(QString, by);
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        insertArea(*c, QStringLiteral("E1"), QStringLiteral("E1"));
        const QString all = QStringLiteral("SELECT * FROM AREA WHERE ANO = :a");
        // Executed and never read to its end: on SQLite the statement is still stepping when
        // it is given back.
        const auto columns = [&] {
            Query q(*c, all);
            q.bind(QStringLiteral(":a"), QStringLiteral("E1")).exec();
            return q.raw().record().count();
        };
        const int was = columns();
        const QString alter = QStringLiteral("ALTER TABLE AREA ADD COLUMN EXTRA INTEGER");
        if (by == QLatin1String("script")) {
            Transaction t(*c);
            Schema::runScript(*c, alter + QLatin1Char(';'));
            QCOMPARE(columns(), was + 1);
            t.commit();
            return;
        }
        if (by == QLatin1String("other")) {
            auto other = tdb.connect();
            QVERIFY(QSqlQuery(other->db()).exec(alter));
        } else {
            QVERIFY(QSqlQuery(c->db()).exec(alter));
        }
        if (inTransaction) {
            Transaction t(*c);
            if (onPostgres()) {
                QVERIFY_THROWS_EXCEPTION(DbError, columns());
            } else {
                QCOMPARE(columns(), was + 1);
                t.commit();
            }
        }
        QCOMPARE(columns(), was + 1);
    }

    // A table dropped and made again with other columns and rows (SQLite's way of changing a
    // column) under a kept statement read part way: the drop is not held up by it ("database
    // table is locked" on SQLite), and the kept statement reads the new table.
    void tableRebuiltUnderAKeptStatement_data() {
        QTest::addColumn<bool>("byOther");
        QTest::newRow("this connection") << false;
        QTest::newRow("another connection") << true;
    }
    void tableRebuiltUnderAKeptStatement() {
        QFETCH(bool, byOther);
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        Schema::runScript(*c, QStringLiteral("CREATE TABLE KEPTT (K INTEGER, V VARCHAR(10));\n"
                                             "INSERT INTO KEPTT (K, V) VALUES (1, 'a');\n"
                                             "INSERT INTO KEPTT (K, V) VALUES (2, 'b');"));
        const QString read = QStringLiteral("SELECT * FROM KEPTT WHERE K >= :k ORDER BY K");
        const auto first = [&] {
            Query q(*c, read);
            q.bind(QStringLiteral(":k"), 0).exec();
            if (!q.next())
                return std::pair(-1, 0);
            return std::pair(int(q.integer(QStringLiteral("K"))), q.raw().record().count());
        };
        QCOMPARE(first(), std::pair(1, 2));
        const qint64 before = c->statementsPrepared();
        QCOMPARE(first(), std::pair(1, 2));
        QCOMPARE(c->statementsPrepared(), before);
        auto other = tdb.connect();
        QSqlQuery rebuild((byOther ? other : c)->db());
        for (const char *sql : {"DROP TABLE KEPTT", "CREATE TABLE KEPTT (K INTEGER, V VARCHAR(10), W INTEGER)",
                                "INSERT INTO KEPTT (K, V, W) VALUES (7, 'x', 70)"})
            QVERIFY2(rebuild.exec(QString::fromLatin1(sql)), qPrintable(rebuild.lastError().text()));
        QCOMPARE(first(), std::pair(7, 3));
    }

    // A kept statement holds nothing of its last use: given back part way through its rows, it
    // reads what another workstation committed since, and on SQLite it neither keeps the WAL from
    // being checkpointed to its end nor a write with RETURNING from letting its COMMIT through
    // ("cannot commit transaction - SQL statements in progress").
    void keptStatementHoldsNoSnapshot() {
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        auto other = tdb.connect();
        for (const char *no : {"F1", "F2", "F3"})
            insertArea(*c, QString::fromLatin1(no), QString::fromLatin1(no));
        const QString all = QStringLiteral("SELECT ANO FROM AREA WHERE ANO >= :a ORDER BY ANO");
        // The first of several rows, the rest left unread.
        const auto first = [&] {
            Query q(*c, all);
            q.bind(QStringLiteral(":a"), QStringLiteral("F")).exec();
            return q.next() ? q.text(QStringLiteral("ANO")) : QString();
        };
        QCOMPARE(first(), QStringLiteral("F1"));
        insertArea(*other, QStringLiteral("F0"), QStringLiteral("F0"));
        if (!onPostgres()) {
            other->setBusyTimeout(200);
            QSqlQuery checkpoint(other->db());
            QVERIFY(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && checkpoint.next());
            QCOMPARE(checkpoint.value(0).toInt(), 0); // not busy: no reader on an older snapshot
        }
        QCOMPARE(first(), QStringLiteral("F0"));

        const QString rename = QStringLiteral("UPDATE AREA SET ANAME = :n WHERE ANO >= :a RETURNING ANO");
        for (const char *name : {"甲", "乙"}) {
            Transaction t(*c);
            {
                Query q(*c, rename);
                q.bind(QStringLiteral(":n"), QString::fromUtf8(name)).bind(QStringLiteral(":a"), QStringLiteral("F"));
                q.exec();
                QVERIFY(q.next());
            }
            t.commit();
            QCOMPARE(areasBy(*other, QStringLiteral("-"), QString::fromUtf8(name)).size(), 4);
        }
    }
};

QTEST_GUILESS_MAIN(TestDbPrepared)
#include "tst_db_prepared.moc"
