// Connection, schema, login, workstation, variables and numbering on the back end under test.
#include "DemoData.h"
#include "LoginContext.h"
#include "Operators.h"
#include "Query.h"
#include "Schema.h"
#include "SerialNumbers.h"
#include "StampKeys.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "Workstation.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <sys/stat.h>

using namespace vz;
using vz::test::TestDatabase;

namespace {
// Several workstations at once, each on a connection of its own running `draw(connection,
// workstation)` `draws` times in a transaction of its own; the number of workstations that failed.
int DrawOnWorkstations(const TestDatabase &db, int workers, int draws,
                       const std::function<void(Connection &, int)> &draw) {
    // Atomic because each worker thread adds to it. A worker stops at its first DbError, so the
    // count is of workstations, not of failed draws.
    std::atomic<int> failures{0};
    QList<QThread *> threads;
    for (int w = 0; w < workers; ++w) {
        // w is captured by copy, so each thread keeps its own index while the loop goes on;
        // everything else is captured by reference and must outlive the threads, which the joins
        // below make sure of.
        threads << QThread::create([&, w] {
            try {
                auto c = db.connect();
                for (int i = 0; i < draws; ++i) {
                    // Each draw has a transaction of its own and is committed before the next one
                    // starts, so the threads interleave between draws the way separate
                    // workstations do.
                    Transaction t(*c);
                    draw(*c, w);
                    t.commit();
                }
            } catch (const DbError &e) {
                qWarning("%s", qPrintable(e.message()));
                ++failures;
            }
        });
        threads.last()->start();
    }
    // Every thread is joined before it is deleted, because destroying a QThread that is still
    // running is not allowed, and failures must not be read before all workers are done.
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    return failures.load();
}
} // namespace

class TestDbCore : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    // The first column of the first row as a number, for COUNT and SUM statements. It expects the
    // statement to return a row.
    qint64 count(const QString &sql) {
        Query q(*m_c, sql);
        q.exec();
        q.next();
        return q.raw().value(0).toLongLong();
    }
    // BusiDate supplies the date part of every serial, so the serial slots set it before they
    // draw.
    void setBusiDate(const QString &d) { QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), d)); }

private slots:
    // One database is shared by all the slots, so rows written by one slot stay there for the ones
    // after it. This is why the serial slots use different operators (303, 404, 505) and different
    // dates.
    void initTestCase() {
        qInfo("back end: %s", qPrintable(vz::test::backendName()));
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
    }
    void cleanupTestCase() {
        m_c.reset();
        m_db.reset();
    }

    // The created schema must have the version this program knows, and the reference rows it
    // seeds: each IN list names four codes, and all four must be present.
    void schemaHasReferenceRows() {
        QCOMPARE(Schema::storedVersion(*m_c), Schema::currentVersion());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MENU WHERE MENUNO IN ('miDayOver', 'miRight', "
                                      "'miRebate', 'miPrintTicket') AND Valid = 1")),
                 4);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PAYSORT WHERE PSNO IN ('01', '10', '11', '12')")),
                 4);
        for (const char *t : {"OUTTYPE", "SPECDESK", "PRINTTICKET", "REWARD", "CONSUMETYPE"})
            QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))) > 0, t);
        // The first operator holds a hash, never the password.
        Query q(*m_c, QStringLiteral("SELECT BNPASSWORD FROM BMAN WHERE BNNO = '001'"));
        q.exec();
        QVERIFY(q.next());
        // Only the argon2id prefix is checked, which is enough to show that the stored text is a
        // hash string and not the plain password.
        QVERIFY(q.text(QStringLiteral("BNPASSWORD")).startsWith(QLatin1String("$argon2id$")));
    }

    void chineseTextRoundTrips() {
        Query(*m_c, QStringLiteral("INSERT INTO AREA(ANO, ANAME) VALUES(:a, :n)"))
            .bind(QStringLiteral(":a"), QStringLiteral("A01"))
            .bind(QStringLiteral(":n"), QStringLiteral("二楼包厢区"))
            .exec();
        // The text is read back as a separate statement, so it has to come out of storage
        // unchanged and not just from the bound value.
        Query q(*m_c, QStringLiteral("SELECT ANAME FROM AREA WHERE ANO = 'A01'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("ANAME")), QStringLiteral("二楼包厢区"));
    }

    // Dates and times as the back ends write them; anything else is no time at all.
    void datesAndTimesRead_data()
    {
        // The rows show the rules: fractions of a second are dropped, spaces around the text are
        // ignored, an impossible hour still keeps its day at midnight, and an impossible day,
        // letters or empty text give an invalid QDateTime.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("read");
        const QDate d(2024, 3, 1);
        QTest::newRow("date") << "2024-03-01" << d.startOfDay();
        QTest::newRow("date and time") << "2024-03-01 12:34:56" << QDateTime(d, QTime(12, 34, 56));
        QTest::newRow("ISO T") << "2024-03-01T12:34:56" << QDateTime(d, QTime(12, 34, 56));
        QTest::newRow("fraction") << "2024-03-01 12:34:56.789" << QDateTime(d, QTime(12, 34, 56));
        QTest::newRow("spaces round it") << " 2024-03-01 23:59:59 " << QDateTime(d, QTime(23, 59, 59));
        QTest::newRow("no such day") << "2024-02-30" << QDateTime();
        QTest::newRow("no such hour, the day stands") << "2024-03-01 25:00:00" << d.startOfDay();
        QTest::newRow("letters") << "2024-0a-01" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void datesAndTimesRead()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, read);
        // The parser is checked directly, and then the same text goes through a bound parameter.
        // There only the date is compared, and an invalid read has a null date.
        QCOMPARE(parseSqlDateTime(stored), read);
        Query q(*m_c, QStringLiteral("SELECT :t AS T"));
        q.bind(QStringLiteral(":t"), stored).exec();
        QVERIFY(q.next());
        QCOMPARE(q.date(QStringLiteral("T")), read.date());
    }

    // Columns asked for by texts made on the spot, one after the other at whatever address,
    // each get their own value; case does not matter.
    void columnsByName()
    {
        Query q(*m_c, QStringLiteral("SELECT 1 AS AB, 2 AS CD, 3 AS EF"));
        q.exec();
        QVERIFY(q.next());
        // Three rounds of newly made name strings. The expected value comes from the first letter:
        // A gives 1, C gives 2, anything else gives 3, so "ef" and "EF" both map to 3.
        for (int round = 0; round < 3; ++round)
            for (const char *name : {"AB", "CD", "ef", "EF"})
                QCOMPARE(q.integer(QString::fromLatin1(name)), name[0] == 'A' ? 1 : name[0] == 'C' ? 2 : 3);
        // Asking for a column the result does not have throws; it does not return a default.
        QVERIFY_THROWS_EXCEPTION(DbError, q.integer(QStringLiteral("GH")));
    }

    // A NUL in a text (pasted, or from a scanner) is dropped on both back ends alike: PostgreSQL
    // cannot hold it and the driver would cut the statement there. Comparisons see the same text.
    void nulInTextIsDropped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The third row puts a quote and a comment marker after the NUL. They must be stored as
        // plain text and must not end the statement.
        QTest::newRow("inside") << QStringLiteral("A") + QChar(0) + QStringLiteral("B") << "AB";
        QTest::newRow("at the end") << QStringLiteral("AB") + QChar(0) << "AB";
        QTest::newRow("quote after it") << QChar(0) + QStringLiteral("'; --") << "'; --";
        QTest::newRow("only NUL") << QString(QChar(0)) << "";
    }
    void nulInTextIsDropped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A02 is deleted first, so each data row inserts into an empty slot and the insert cannot
        // fail on a duplicate key.
        Query(*m_c, QStringLiteral("DELETE FROM AREA WHERE ANO = 'A02'")).exec();
        Query(*m_c, QStringLiteral("INSERT INTO AREA(ANO, ANAME) VALUES('A02', :n)"))
            .bind(QStringLiteral(":n"), typed)
            .exec();
        // Comparing with the same typed value, NUL included, must still find the row. This shows
        // that the dropping also happens in WHERE clauses.
        Query q(*m_c, QStringLiteral("SELECT ANAME FROM AREA WHERE ANO = 'A02' AND ANAME = :n"));
        q.bind(QStringLiteral(":n"), typed).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("ANAME")), stored);
        // An optional text of nothing but NUL is no text.
        Query(*m_c, QStringLiteral("UPDATE AREA SET ANAME = :n WHERE ANO = 'A02'"))
            .bindTextOrNull(QStringLiteral(":n"), typed)
            .exec();
        Query n(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM AREA WHERE ANO = 'A02' AND ANAME IS NULL"));
        n.exec();
        QVERIFY(n.next());
        // Only the "only NUL" row stores an empty text, so only that row must have become NULL:
        // the count is 1 there and 0 for the others.
        QCOMPARE(n.integer(QStringLiteral("N")), stored.isEmpty() ? 1 : 0);
    }

    // The limit is counted in characters. Fifty copies of U+6C34 take 150 bytes in UTF-8 and are
    // still accepted, while 51 are refused.
    void lengthLimitsAreEnforced() {
        Query q(*m_c, QStringLiteral("UPDATE BMAN SET Remark = :r WHERE BNNO = '001'"));
        q.bind(QStringLiteral(":r"), QString(51, QChar(0x6C34)));
        QVERIFY_THROWS_EXCEPTION(DbError, q.exec());
        Query ok(*m_c, QStringLiteral("UPDATE BMAN SET Remark = :r WHERE BNNO = '001'"));
        ok.bind(QStringLiteral(":r"), QString(50, QChar(0x6C34))).exec();
        QCOMPARE(ok.rowsAffected(), 1);
    }

    void upgradeAndRefusal() {
        TestDatabase fresh;
        auto c = fresh.connect();
        // A database with no schema is refused; open does not create the schema itself.
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::open(*c));

        QList<SchemaStep> steps = Schema::steps();
        FirstOperator first;
        first.password = QStringLiteral("x");
        // The schema is built from an explicit list of steps, so the later steps can be added to
        // that list in this slot only.
        Schema::create(*c, first, steps);
        const int v1 = Schema::currentVersion(steps);

        // A failing step leaves the old version and no trace of the step before it.
        SchemaStep broken{v1 + 1,
                          {QStringLiteral("CREATE TABLE NEWONE (A INTEGER);\nCREATE TABLE BROKEN (;"),
                           QStringLiteral("CREATE TABLE NEWONE (A INTEGER);\nCREATE TABLE BROKEN (;")},
                          {}};
        // The broken step's first statement is valid and its second one is a syntax error. The
        // stored version staying at v1, and NEWONE being absent, show that a step is applied as a
        // whole or not at all.
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::open(*c, steps + QList<SchemaStep>{broken}));
        QCOMPARE(Schema::storedVersion(*c), v1);
        QVERIFY(!Schema::tableExists(*c, QStringLiteral("NEWONE")));

        SchemaStep good{v1 + 1,
                        {QStringLiteral("CREATE TABLE NEWONE (A INTEGER);"),
                         QStringLiteral("CREATE TABLE NEWONE (A INTEGER);")},
                        {}};
        // open applies the single pending step and returns the new version.
        QCOMPARE(Schema::open(*c, steps + QList<SchemaStep>{good}), v1 + 1);
        QCOMPARE(Schema::storedVersion(*c), v1 + 1);
        QVERIFY(Schema::tableExists(*c, QStringLiteral("NEWONE")));

        // This program knows only v1: a newer database is refused with its version named.
        try {
            // The database is now at v1 + 1, but the steps passed only go up to v1.
            Schema::open(*c, steps);
            QFAIL("a newer database was opened");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains(QString::number(v1 + 1)));
        }
    }

    void login() {
        AddOperator(*m_c, QStringLiteral("201"), QStringLiteral("无级别"), QStringLiteral("pw"),
                    QStringLiteral("999"));
        LoginContext ctx;
        QVERIFY(CheckOperatorLogin(*m_c, ctx, QStringLiteral("001"), TestDatabase::password()));
        QCOMPARE(ctx.OperatorNo, QStringLiteral("001"));
        QCOMPARE(ctx.LevelNo, QStringLiteral("001"));
        QVERIFY(!ctx.LevelName.isEmpty());

        const LoginContext before = ctx;
        // Wrong password, empty password, unknown operator, and "00", which is a prefix of 001.
        // Each must fail and leave the context as the last successful login set it.
        for (const auto &[no, pw] :
             {std::pair{"001", "wrong"}, {"001", ""}, {"999", "test-pw-1"}, {"00", "test-pw-1"}}) {
            QVERIFY(!CheckOperatorLogin(*m_c, ctx, QString::fromUtf8(no), QString::fromUtf8(pw)));
            QCOMPARE(ctx.OperatorNo, before.OperatorNo);
            QCOMPARE(ctx.OperatorName, before.OperatorName);
            QCOMPARE(ctx.LevelName, before.LevelName);
        }

        // A level with no name of its own still lets the operator log in, with an empty LevelName.
        QVERIFY(CheckOperatorLogin(*m_c, ctx, QStringLiteral("201"), QStringLiteral("pw")));
        QCOMPARE(ctx.LevelNo, QStringLiteral("999"));
        QVERIFY(ctx.LevelName.isEmpty());

        QVERIFY(ChangeOperatorPassword(*m_c, QStringLiteral("201"), QStringLiteral("new")));
        QVERIFY(!CheckOperatorLogin(*m_c, ctx, QStringLiteral("201"), QStringLiteral("pw")));
        QVERIFY(CheckOperatorLogin(*m_c, ctx, QStringLiteral("201"), QStringLiteral("new")));
        // Changing the password of an unknown operator reports false and does not throw, while
        // adding an operator with a four-character number throws.
        QVERIFY(!ChangeOperatorPassword(*m_c, QStringLiteral("777"), QStringLiteral("new")));
        QVERIFY_THROWS_EXCEPTION(DbError, AddOperator(*m_c, QStringLiteral("2020"), QStringLiteral("x"),
                                                      QStringLiteral("p"), QStringLiteral("001")));
    }

    void workstation() {
        LoginContext ctx;
        ctx.OperatorNo = QStringLiteral("001");
        const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM WORKSTATION"));
        // The same workstation registered twice still makes one row.
        QVERIFY(RegisterWorkstation(*m_c, ctx));
        QVERIFY(RegisterWorkstation(*m_c, ctx));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM WORKSTATION")), before + 1);
        // The computer name is kept to at most 30 characters and contains no dots.
        QVERIFY(!ctx.ComputerName.isEmpty() && ctx.ComputerName.size() <= 30 &&
                !ctx.ComputerName.contains('.'));

        ReportWorkstationStatus(*m_c, ctx, QStringLiteral("主窗口"));
        Query first(*m_c, QStringLiteral("SELECT LoginTime FROM WORKSTATIONSTATUS"));
        first.exec();
        QVERIFY(first.next());
        const QDateTime t1 = first.dateTime(QStringLiteral("LoginTime"));
        QVERIFY(t1.isValid());
        // Over one second of waiting, so that the second LoginTime, kept to the second, is later
        // than the first.
        QTest::qWait(1100);
        ReportWorkstationStatus(*m_c, ctx, QStringLiteral("员工权限"));
        // window is quoted, so the column name is passed as written and not read as a keyword.
        Query q(*m_c,
                QStringLiteral("SELECT WSNAME, \"window\", LoginTime, ManAction FROM WORKSTATIONSTATUS"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("window")), QStringLiteral("员工权限"));
        QVERIFY(q.dateTime(QStringLiteral("LoginTime")) > t1);
        QCOMPARE(q.text(QStringLiteral("ManAction")), QString());
        // The second report updates the one status row; it does not add a new row.
        QVERIFY(!q.next());
    }

    void variables() {
        // A variable that was never written reads as empty text, not as an error.
        QCOMPARE(GetSysVariable(*m_c, QStringLiteral("NeverWritten")), QString());
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("PrintSet"), QStringLiteral("0")));
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("printset"), QStringLiteral("2")));
        QCOMPARE(GetSysVariable(*m_c, QStringLiteral("PRINTSET")), QStringLiteral("2"));
        // Names are matched without regard to case. The second write updated the row stored under
        // its first spelling, so exactly one row named 'PrintSet' exists.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYSVARIABLE WHERE vrname = 'PrintSet'")), 1);
        setBusiDate(QStringLiteral("2026-03-05"));
        QCOMPARE(GetSysVariable(*m_c, QStringLiteral("Busidate")), QStringLiteral("2026-03-05"));
    }

    void swallowedFailureRollsBackTheCaller() {
        SetSysVariable(*m_c, QStringLiteral("Marker"), QStringLiteral("before"));
        {
            Transaction t(*m_c);
            QVERIFY(SetSysVariable(*m_c, QStringLiteral("Marker"), QStringLiteral("inside")));
            // A failure caught and swallowed inside the transaction: the caller must not commit.
            QVERIFY(GetSysVariable(*m_c, QStringLiteral("Marker")) == QStringLiteral("inside"));
            // The rename happens inside the open transaction, so every later read of SYSVARIABLE
            // in it fails.
            Schema::runScript(*m_c, QStringLiteral("ALTER TABLE SYSVARIABLE RENAME TO SYSVARIABLE_GONE"));
            QVERIFY_THROWS_EXCEPTION(DbError, GetSysVariable(*m_c, QStringLiteral("Marker")));
            QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
        }
        // The value set inside the transaction and the rename were both undone: the table is
        // readable again and the marker has its value from before.
        QCOMPARE(GetSysVariable(*m_c, QStringLiteral("Marker")), QStringLiteral("before"));
    }

    void serials() {
        setBusiDate(QStringLiteral("2006-03-05"));
        // A serial is made of the kind letter, the business date as yyyyMMdd, the operator number
        // and a three-digit counter: Y + 20060305 + 101 + 001. There is one counter for each
        // operator and each letter.
        QCOMPARE(NextSerial(*m_c, QStringLiteral("101"), 'Y'), QStringLiteral("Y20060305101001"));
        QCOMPARE(NextSerial(*m_c, QStringLiteral("101"), 'Y'), QStringLiteral("Y20060305101002"));
        QCOMPARE(NextSerial(*m_c, QStringLiteral("101"), 'S'), QStringLiteral("S20060305101001"));
        QCOMPARE(NextSerial(*m_c, QStringLiteral("102"), 'Y'), QStringLiteral("Y20060305102001"));
        // Lower-case kind is its own counter.
        QCOMPARE(NextSerial(*m_c, QStringLiteral("101"), 'x'), QStringLiteral("x20060305101001"));
        QCOMPARE(NextSerial(*m_c, QStringLiteral("101"), 'X'), QStringLiteral("X20060305101001"));
        // Handover and type-J material documents share one counter.
        QCOMPARE(NextSerial(*m_c, QStringLiteral("101"), 'J'), QStringLiteral("J20060305101001"));
        QCOMPARE(NextSerial(*m_c, QStringLiteral("101"), 'J'), QStringLiteral("J20060305101002"));
        // A day begin: new business date, counters restart, line identifiers restart at 2.
        setBusiDate(QStringLiteral("2006-03-06"));
        QCOMPARE(NextSerial(*m_c, QStringLiteral("101"), 'Y'), QStringLiteral("Y20060306101001"));
        // The first call creates the ORDERID row if there is none. Forcing it to 1 then shows that
        // the next identifier is 2.
        NextOrderID(*m_c);
        Query(*m_c, QStringLiteral("UPDATE ORDERID SET ID = 1")).exec();
        QCOMPARE(NextOrderID(*m_c), 2);

        setBusiDate(QString());
        // Without a business date no serial can be formed, and NextSerial throws.
        QVERIFY_THROWS_EXCEPTION(DbError, NextSerial(*m_c, QStringLiteral("101"), 'Y'));
    }

    // Every kind passes over numbers already kept where its documents are, in the working tables
    // and the archives alike; the last number of the day taken leaves none.
    void serialsPassOverTakenNumbers_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("insert");
        // One data row per table that keeps numbers of a kind. A column list with a comma (XSB)
        // also gets ID bound, so that table's insert fills both columns.
        const auto row = [](const char *letter, const char *table, const char *columns) {
            QTest::addRow("%s %s", letter, table)
                << QString::fromLatin1(letter)
                << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(QLatin1String(table), QLatin1String(columns),
                            QString::fromLatin1(columns).contains(QLatin1Char(',')) ? QStringLiteral(":n, :id")
                                                                                   : QStringLiteral(":n"));
        };
        row("Y", "OPENDESK", "XFLSH");
        row("Y", "ALLOPENDESK", "XFLSH");
        row("S", "RECEMONEY", "SKLSH");
        row("S", "ALLRECEMONEY", "SKLSH");
        row("J", "PAY", "JKLSH");
        row("J", "FOODWLB", "WLNO");
        row("T", "FOODWLB", "WLNO");
        row("C", "FOODWLB", "WLNO");
        row("R", "FOODWLB", "WLNO");
        row("B", "FOODWLB", "WLNO");
        row("x", "XSB", "XSNO, ID");
        row("F", "SUPPLYPAY", "SPNO");
        row("W", "GYSJSWLB", "JSNO");
    }
    void serialsPassOverTakenNumbers() {
        QFETCH(QString, letter);
        QFETCH(QString, insert);
        setBusiDate(QStringLiteral("2026-12-13"));
        // Operator 505's counter is removed for each data row, so every letter starts again from
        // the numbers already present in its table.
        Query(*m_c, QStringLiteral("DELETE FROM SERIAL WHERE BNNO = '505'")).exec();
        const QString prefix = letter + QStringLiteral("20261213505");
        // Puts a document number with the given three-digit counter straight into the document
        // table, without going through NextSerial.
        const auto take = [&](const char *counter) {
            Query q(*m_c, insert);
            q.bind(QStringLiteral(":n"), prefix + QLatin1String(counter));
            if (insert.contains(QLatin1String(":id")))
                q.bind(QStringLiteral(":id"), QLatin1String(counter));
            q.exec();
        };
        take("001");
        take("002");
        // 001 and 002 are already used in the table, so the first number issued is 003, even
        // though the counter row started again.
        QCOMPARE(NextSerial(*m_c, QStringLiteral("505"), letter.at(0)), prefix + QStringLiteral("003"));
        take("999");
        Query(*m_c, QStringLiteral("UPDATE SERIAL SET SSERIAL = :s WHERE BNNO = '505'"))
            .bind(QStringLiteral(":s"), prefix + QStringLiteral("998"))
            .exec();
        // With the counter at 998 and 999 already in the table, no number is left for the day, so
        // NextSerial throws SerialsUsedUp.
        QVERIFY_THROWS_EXCEPTION(SerialsUsedUp, NextSerial(*m_c, QStringLiteral("505"), letter.at(0)));
    }

    void thousandthSerialIsRefused() {
        setBusiDate(QStringLiteral("2026-12-13"));
        QCOMPARE(NextSerial(*m_c, QStringLiteral("303"), 'S'), QStringLiteral("S20261213303001"));
        Query(*m_c, QStringLiteral("UPDATE SERIAL SET SSERIAL = 'S20261213303998' WHERE BNNO = '303'"))
            .exec();
        // 999 is the last counter a day allows.
        QCOMPARE(NextSerial(*m_c, QStringLiteral("303"), 'S'), QStringLiteral("S20261213303999"));
        try {
            NextSerial(*m_c, QStringLiteral("303"), 'S');
            QFAIL("the 1000th serial was issued");
        } catch (const SerialsUsedUp &e) {
            // The message names the operator and the limit of 999, so the cashier knows to log in
            // as someone else.
            QCOMPARE(e.message(), QString::fromUtf8("操作员303今天的结帐单号已用完（每人每天最多999个），"
                                                    "请换一位操作员登录后再继续！"));
        }
        Query q(*m_c, QStringLiteral("SELECT SSERIAL FROM SERIAL WHERE BNNO = '303'"));
        q.exec();
        QVERIFY(q.next());
        // A refused draw does not move the counter past 999.
        QCOMPARE(q.text(QStringLiteral("SSERIAL")), QStringLiteral("S20261213303999"));
    }

    void concurrentDrawsNeverRepeat() {
        setBusiDate(QStringLiteral("2026-12-14"));
        constexpr int workers = 4;
        constexpr int draws = 40;
        // One list per worker. Each thread appends only to its own slot, so the lists need no
        // lock.
        QList<QStringList> serials(workers);
        QList<QList<qint64>> ids(workers);
        // The same operator logged in at several workstations draws one counter.
        QCOMPARE(DrawOnWorkstations(*m_db, workers, draws,
                                    [&](Connection &c, int w) {
                                        serials[w] << NextSerial(c, QStringLiteral("404"), 'Y');
                                        ids[w] << NextOrderID(c);
                                    }),
                 0);
        QSet<QString> s;
        QSet<qint64> i;
        for (int w = 0; w < workers; ++w) {
            for (const auto &x : serials[w])
                s.insert(x);
            for (qint64 x : ids[w])
                i.insert(x);
        }
        // 4 workers × 40 draws = 160, and every serial and every order ID must be distinct.
        QCOMPARE(s.size(), workers * draws);
        QCOMPARE(i.size(), workers * draws);
        // The 160th number, padded to three digits, is Y20261214404160; it must have been drawn by
        // one of the workers.
        QVERIFY(s.contains(QStringLiteral("Y20261214404%1").arg(workers * draws, 3, 10, QLatin1Char('0'))));
    }

    // A loop that writes while it reads a result must see every row on both back ends.
    void readingWhileWriting() {
        // Its own connection, so the result that is open while writing belongs to the same
        // connection as the writes.
        auto c = m_db->connect();
        for (int i = 0; i < 30; ++i)
            SetSysVariable(*c, QStringLiteral("Loop%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i));
        Query rows(
            *c, QStringLiteral("SELECT VRNAME FROM SYSVARIABLE WHERE VRNAME LIKE 'Loop%' ORDER BY VRNAME"));
        rows.exec();
        int seen = 0;
        while (rows.next()) {
            SetSysVariable(*c, rows.text(QStringLiteral("VRNAME")), QStringLiteral("done"));
            ++seen;
        }
        // Each write during the open result must neither end it early nor repeat rows: all 30 rows
        // are seen exactly once.
        QCOMPARE(seen, 30);
        QCOMPARE(GetSysVariable(*c, QStringLiteral("Loop29")), QStringLiteral("done"));
    }

    void moneyIsExactInSql() {
        // 0.1 has no binary form: ten thousand of them must still sum to exactly 1000.
        Schema::runScript(*m_c,
                          QStringLiteral("CREATE TEMPORARY TABLE MT (A BIGINT NOT NULL, B BIGINT NOT NULL)"));
        {
            Transaction t(*m_c);
            Query ins(*m_c, QStringLiteral("INSERT INTO MT(A, B) VALUES(:a, :b)"));
            for (int k = 0; k < 10000; ++k) {
                // The Money values are bound as integers into BIGINT columns, so the sum is an
                // exact integer and not a floating point value.
                ins.bind(QStringLiteral(":a"), *Money::parse(QStringLiteral("0.1")))
                    .bind(QStringLiteral(":b"), *Money::parse(QStringLiteral("0.1")))
                    .exec();
            }
            t.commit();
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MT WHERE A <> B")), 0);
        // SUM works on the raw integers; converting it back must give exactly 1000 units.
        QCOMPARE(Money::fromRaw(count(QStringLiteral("SELECT SUM(A) FROM MT"))), Money::units(1000));

        // Price times quantity, rounded half away from zero, the same on both back ends as in code.
        struct Case {
            const char *price, *qty;
        };
        // Each pair goes through fixedMul in SQL and through Money::times in code, and the two
        // results must be equal. The pairs include a negative quantity, a negative price and the
        // largest price listed.
        for (const Case &k : {Case{"12.3456", "0.3333"}, Case{"10", "-2"}, Case{"0.0001", "0.5"},
                              Case{"-0.0001", "0.5"}, Case{"99999.9999", "3.5"}}) {
            const Money p = *Money::parse(QString::fromLatin1(k.price));
            const Money n = *Money::parse(QString::fromLatin1(k.qty));
            Query q(*m_c, QStringLiteral("SELECT %1 AS R")
                              .arg(fixedMul(QStringLiteral("CAST(:p AS BIGINT)"),
                                            QStringLiteral("CAST(:n AS BIGINT)"))));
            q.bind(QStringLiteral(":p"), p).bind(QStringLiteral(":n"), n).exec();
            QVERIFY(q.next());
            QCOMPARE(q.money(QStringLiteral("R")), p.times(n));
        }
        // MT is dropped, so later slots on the shared connection do not see it.
        Schema::runScript(*m_c, QStringLiteral("DROP TABLE MT"));
    }

    void stampKeysMoveForwardWithinASecond() {
        // Keys are the moment as yyyyMMddHHmmss, and each new key is the next number after the
        // largest key at or above that moment. So three inserts at 20:15:59 give …59, …60 and …61,
        // even though …60 is not a valid time.
        const QDateTime now(QDate(2026, 12, 13), QTime(20, 15, 59));
        const auto add = [&] {
            const QString id = NextStampKey(*m_c, QStringLiteral("FOODMAKEUP"), QStringLiteral("ID"), now);
            Query(*m_c,
                  QStringLiteral(
                      "INSERT INTO FOODMAKEUP(ID, MAINFOODNO, FOODNO, FOODCOUNT) VALUES(:id, 'M', 'F', 1)"))
                .bind(QStringLiteral(":id"), id)
                .exec();
            return id;
        };
        QCOMPARE(add(), QStringLiteral("20261213201559"));
        QCOMPARE(add(), QStringLiteral("20261213201560"));
        QCOMPARE(add(), QStringLiteral("20261213201561"));
        // An older key does not hold a later moment back.
        QCOMPARE(NextStampKey(*m_c, QStringLiteral("FOODMAKEUP"), QStringLiteral("ID"), now.addSecs(3600)),
                 QStringLiteral("20261213211559"));
        // A table name that is not a plain name is refused with a DbError.
        QVERIFY_THROWS_EXCEPTION(
            DbError, NextStampKey(*m_c, QStringLiteral("FOODMAKEUP; DROP"), QStringLiteral("ID")));
    }

    // Two workstations draw keys of one table in the same second: every key is drawn once, also
    // while the first one's insert is not yet committed.
    void stampKeysNeverRepeatAcrossWorkstations() {
        // A day that no earlier slot used, so the first key of the day is the moment itself,
        // 20261215120000.
        const QDateTime now(QDate(2026, 12, 15), QTime(12, 0, 0));
        const auto add = [&](Connection &c) {
            const QString id = NextStampKey(c, QStringLiteral("FOODMAKEUP"), QStringLiteral("ID"), now);
            Query(c,
                  QStringLiteral(
                      "INSERT INTO FOODMAKEUP(ID, MAINFOODNO, FOODNO, FOODCOUNT) VALUES(:id, 'M', 'F', 1)"))
                .bind(QStringLiteral(":id"), id)
                .exec();
            return id;
        };
        auto first = m_db->connect();
        QStringList keys;
        std::atomic<int> failures{0};
        {
            // The first workstation's insert stays uncommitted while the second one draws, so the
            // second one has to wait or look past a row it cannot see yet.
            Transaction held(*first);
            keys << add(*first);
            // Written by the thread and read only after other->wait(), so no lock is needed.
            QString second;
            QThread *other = QThread::create([&] {
                try {
                    auto c = m_db->connect();
                    Transaction t(*c);
                    second = add(*c);
                    t.commit();
                } catch (const DbError &e) {
                    qWarning("%s", qPrintable(e.message()));
                    ++failures;
                }
            });
            other->start();
            // On PostgreSQL this returns once the thread waits for a lock. On SQLite it returns at
            // once, and the thread's write then waits for the commit below.
            vz::test::waitUntilBlockedOrDone(*first, other);
            held.commit();
            other->wait();
            delete other;
            keys << second;
        }
        QCOMPARE(failures.load(), 0);
        // Then several workstations in a loop.
        constexpr int workers = 3;
        constexpr int draws = 20;
        QList<QStringList> drawn(workers);
        QCOMPARE(DrawOnWorkstations(*m_db, workers, draws, [&](Connection &c, int w) { drawn[w] << add(c); }),
                 0);
        for (const QStringList &d : drawn)
            keys << d;
        // The one held key, the thread's key, and 3 × 20 looped keys make 62 keys, and all of them
        // must be distinct.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 2 + workers * draws);
        QCOMPARE(keys.first(), QStringLiteral("20261215120000"));
    }

    void joinedUpdateTouchesOnlyItsRows() {
        // A statement that joins another table updates through a correlated subquery; the
        // re-listed-table form would rewrite every row of the target.
        Schema::runScript(
            *m_c, QStringLiteral("INSERT INTO CONTENTS(FOODNO, NAME, COST) VALUES('F1', '白切鸡', 125000);\n"
                                 "INSERT INTO DAYCONSUME(ID, XFLSH, FOODNO, ORDERCOUNT, COST, SERVICE, "
                                 "Valid) VALUES(901, 'Y1', 'F1', 20000, 0, 70000, 0);\n"
                                 "INSERT INTO DAYCONSUME(ID, XFLSH, FOODNO, ORDERCOUNT, COST, SERVICE, "
                                 "Valid) VALUES(902, 'Y2', 'F1', 20000, 0, 70000, 0);\n"
                                 "INSERT INTO DAYCONSUME(ID, XFLSH, FOODNO, ORDERCOUNT, COST, SERVICE, "
                                 "Valid) VALUES(903, 'Y1', 'F1', 20000, 0, 70000, 1);"));
        // Only row 901 has XFLSH Y1 and Valid 0. Its COST becomes fixedMul of 125000 and 20000,
        // which is 250000, and its SERVICE becomes 0.
        Query(*m_c, QStringLiteral("UPDATE DAYCONSUME SET COST = (SELECT %1 FROM CONTENTS C WHERE C.FOODNO = "
                                   "DAYCONSUME.FOODNO), "
                                   "SERVICE = 0 WHERE XFLSH = :XFLSH AND Valid = :valid "
                                   "AND EXISTS (SELECT 1 FROM CONTENTS C WHERE C.FOODNO = DAYCONSUME.FOODNO)")
                        .arg(fixedMul(QStringLiteral("C.COST"), QStringLiteral("DAYCONSUME.ORDERCOUNT"))))
            .bind(QStringLiteral(":XFLSH"), QStringLiteral("Y1"))
            .bind(QStringLiteral(":valid"), false)
            .exec();
        Query q(*m_c,
                QStringLiteral(
                    "SELECT ID, COST, SERVICE FROM DAYCONSUME WHERE ID IN (901, 902, 903) ORDER BY ID"));
        q.exec();
        // Rows 902 (another bill) and 903 (Valid 1) must keep their inserted COST of 0 and SERVICE
        // of 70000.
        const QList<std::pair<qint64, qint64>> expected{{250000, 0}, {0, 70000}, {0, 70000}};
        for (const auto &[cost, service] : expected) {
            QVERIFY(q.next());
            QCOMPARE(q.integer(QStringLiteral("COST")), cost);
            QCOMPARE(q.integer(QStringLiteral("SERVICE")), service);
        }
    }

    void demoDatabase() {
        TestDatabase fresh;
        auto c = fresh.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"));
        LoginContext ctx;
        // The demo's operator 002 logs in with the password passed in, and has the level named
        // 收银员.
        QVERIFY(CheckOperatorLogin(*c, ctx, QStringLiteral("002"), QStringLiteral("demo")));
        QCOMPARE(ctx.LevelName, QStringLiteral("收银员"));
        QCOMPARE(GetSysVariable(*c, QStringLiteral("Unit")), QStringLiteral("粤香楼酒家"));
        QCOMPARE(GetSysVariable(*c, QStringLiteral("BusiDate")),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // A database that already holds a demo refuses a second one.
        QVERIFY_THROWS_EXCEPTION(DbError, CreateDemoDatabase(*c, QStringLiteral("demo")));
    }

    // A step another subsystem registers runs last in the demo's transaction, with its date; the
    // same name replaces it; a step that fails leaves no venue behind.
    void demoStepsRunInTheDemoTransaction() {
        // Registered under the name "test". Registering the same name again below replaces this
        // step instead of adding one more.
        RegisterDemoStep(QStringLiteral("test"), [](Connection &c, const QDate &today) {
            // Written after the venue's own rows.
            if (!GetSysVariable(c, QStringLiteral("Unit")).isEmpty())
                SetSysVariable(c, QStringLiteral("DemoStepDay"),
                               today.toString(QStringLiteral("yyyy-MM-dd")));
        });
        {
            TestDatabase fresh;
            auto c = fresh.connect();
            CreateDemoDatabase(*c, QStringLiteral("demo"));
            QCOMPARE(GetSysVariable(*c, QStringLiteral("DemoStepDay")),
                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            // An empty database is no demo: the steps stay out of it.
            TestDatabase empty;
            auto e = empty.connect();
            CreateEmptyDatabase(*e, QStringLiteral("pw"));
            QCOMPARE(GetSysVariable(*e, QStringLiteral("DemoStepDay")), QString());
        }
        RegisterDemoStep(QStringLiteral("test"),
                         [](Connection &, const QDate &) { throw DbError(QStringLiteral("step failed")); });
        TestDatabase fresh;
        auto c = fresh.connect();
        // The step throws after the venue's rows were written, and the whole demo must be undone
        // with it.
        QVERIFY_THROWS_EXCEPTION(DbError, CreateDemoDatabase(*c, QStringLiteral("demo")));
        // A no-op under the same name, so that the failing step does not break demos made later in
        // this run.
        RegisterDemoStep(QStringLiteral("test"), [](Connection &, const QDate &) {});
        // Nothing of the failed venue is left: the database takes a demo again.
        CreateDemoDatabase(*c, QStringLiteral("demo"));
        QCOMPARE(GetSysVariable(*c, QStringLiteral("DemoStepDay")), QString());
    }

    // The demo's year of closed business: the days before the business date, every bill whole
    // (lines, receipt and payments agree), each counted once, on the demo's own desks and dishes.
    void demoYearOfBusiness() {
        TestDatabase fresh;
        auto c = fresh.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"), true, {}, 4);
        const auto number = [&](const QString &sql) {
            Query q(*c, sql);
            q.exec();
            return q.next() ? q.integer(QStringLiteral("N")) : -1;
        };
        const QDate today = QDate::currentDate();
        // Yesterday's parties are written by hand with their own bill rules; the year is the generator's.
        for (const char *sql :
             {"DELETE FROM CONSUME WHERE XFLSH IN (SELECT XFLSH FROM ALLOPENDESK WHERE BusiDate = :d)",
              "DELETE FROM ALLSKMXB WHERE SKLSH IN (SELECT SKLSH FROM ALLRECEMONEY WHERE BusiDate = :d)",
              "DELETE FROM ALLRECEMONEY WHERE BusiDate = :d", "DELETE FROM ALLOPENDESK WHERE BusiDate = :d",
              "DELETE FROM SUMSETTLED WHERE BusiDate = :d"})
            Query(*c, QString::fromLatin1(sql)).bind(QStringLiteral(":d"), today.addDays(-1)).exec();
        // If today were 2026-03-10, L would be 2026-03-08 and F would be 2025-03-09, which is one
        // year of days ending the day before yesterday.
        Query span(*c, QStringLiteral(
                           "SELECT MIN(BusiDate) AS F, MAX(BusiDate) AS L, COUNT(*) AS N FROM ALLRECEMONEY"));
        span.exec();
        QVERIFY(span.next());
        // The generated year ends the day before the demo's own finished yesterday.
        QCOMPARE(span.date(QStringLiteral("F")), today.addDays(-2).addYears(-1).addDays(1));
        QCOMPARE(span.date(QStringLiteral("L")), today.addDays(-2));
        const qint64 bills = span.integer(QStringLiteral("N"));
        // More than three bills per day across the year, on average.
        QVERIFY2(bills > 365 * 3, qPrintable(QString::number(bills)));

        // Each a count of what must not be there.
        const QList<std::pair<const char *, QString>> faults = {
            {"receipt not made of its lines",
             QStringLiteral(
                 "SELECT COUNT(*) AS N FROM ALLRECEMONEY R WHERE R.FOOD <> (SELECT "
                 "COALESCE(SUM(L.TOTALMONEY), 0) "
                 "FROM ALLOPENDESK O JOIN CONSUME L ON L.XFLSH = O.XFLSH WHERE O.SKLSH = R.SKLSH "
                 "AND L.TYPE IN ('点单', '退单')) OR R.PRESENT <> (SELECT COALESCE(SUM(L.TOTALMONEY), 0) "
                 "FROM ALLOPENDESK O JOIN CONSUME L ON L.XFLSH = O.XFLSH WHERE O.SKLSH = R.SKLSH "
                 "AND L.TYPE = '赠单')")},
            {"received and rounding not the total",
             QStringLiteral("SELECT COUNT(*) AS N FROM ALLRECEMONEY WHERE TRUEMONEY + SCOT <> TOTALMONEY "
                            "OR TOTALMONEY <> FOOD OR PAYFLAG <> 1")},
            {"payments not the amount received",
             QStringLiteral("SELECT COUNT(*) AS N FROM ALLRECEMONEY R WHERE R.TRUEMONEY <> "
                            "(SELECT COALESCE(SUM(P.SKMONEY), 0) FROM ALLSKMXB P WHERE P.SKLSH = R.SKLSH)")},
            {"bill without exactly one cleared main record",
             QStringLiteral(
                 "SELECT COUNT(*) AS N FROM ALLRECEMONEY R WHERE (SELECT COUNT(*) FROM ALLOPENDESK O "
                 "WHERE O.SKLSH = R.SKLSH AND O.isMainDesk = 1 AND O.BALAFLAG = 1) <> 1")},
            {"record on a desk or line of a dish the demo lacks",
             QStringLiteral(
                 "SELECT (SELECT COUNT(*) FROM ALLOPENDESK O WHERE NOT EXISTS (SELECT 1 FROM DESK D "
                 "WHERE D.DESKNO = O.DESKNO)) + (SELECT COUNT(*) FROM CONSUME L WHERE NOT EXISTS "
                 "(SELECT 1 FROM CONTENTS F WHERE F.FOODNO = L.FOODNO)) AS N")},
            {"settled by someone not a demo cashier",
             QStringLiteral("SELECT COUNT(*) AS N FROM ALLRECEMONEY WHERE BNNO NOT IN ('002', '003')")},
            {"working tables touched",
             QStringLiteral("SELECT COUNT(*) AS N FROM RECEMONEY WHERE BusiDate < CURRENT_DATE")},
        };
        // Each query counts the rows that break one rule. The label is printed when the count is
        // not zero.
        for (const auto &[what, sql] : faults)
            QVERIFY2(number(sql) == 0, what);

        // One bill counts once, combined or not; and there are combined bills, returns and gifts.
        QCOMPARE(
            number(QStringLiteral("SELECT COUNT(*) AS N FROM vwSettledBill WHERE BusiDate < CURRENT_DATE")),
            bills);
        // At least one record that is not the main desk, which is what a combined bill has.
        QVERIFY(number(QStringLiteral("SELECT COUNT(*) AS N FROM ALLOPENDESK WHERE isMainDesk = 0")) > 0);
        QVERIFY(number(QStringLiteral(
                    "SELECT COUNT(*) AS N FROM CONSUME WHERE TYPE = '退单' AND ORDERCOUNT < 0")) > 0);
        QVERIFY(number(QStringLiteral("SELECT COUNT(*) AS N FROM CONSUME WHERE TYPE = '赠单'")) > 0);
        // Weekends busier: Saturdays hold more bills than Mondays.
        Query week(*c, QStringLiteral("SELECT BusiDate FROM ALLRECEMONEY"));
        week.exec();
        int monday = 0, saturday = 0;
        while (week.next()) {
            const int day = week.date(QStringLiteral("BusiDate")).dayOfWeek();
            monday += day == Qt::Monday;
            saturday += day == Qt::Saturday;
        }
        QVERIFY2(saturday > monday, qPrintable(QStringLiteral("%1 %2").arg(saturday).arg(monday)));
    }

    // A new SQLite database and its journal files are read by their owner only, whatever the umask.
    void newSqliteFileIsItsOwnersOnly()
    {
        if (vz::test::backendUnderTest() == VerType::Net)
            QSKIP("file permissions belong to the SQLite files");
        QTemporaryDir dir;
        // The umask is set to 022, which would leave files readable by group and others; the guard
        // puts the old mask back even when a QVERIFY returns early.
        const mode_t oldMask = ::umask(022);
        const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
        auto c = Connection::openSqlite(dir.filePath(QStringLiteral("new.db")));
        // A write, so that SQLite creates its WAL file. The check below requires that file to
        // exist, so that it is also covered.
        Query(*c, QStringLiteral("CREATE TABLE T (A INTEGER)")).exec();
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QVERIFY2(files.contains(QStringLiteral("new.db-wal")), qPrintable(files.join(QLatin1Char(' '))));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        // Every file in the folder is checked, the database and its journal files alike, and none
        // of them may be readable or writable by group or others.
        for (const QString &f : files)
            QVERIFY2(!(QFileInfo(dir.filePath(f)).permissions() & others), qPrintable(f));
    }
};

QTEST_GUILESS_MAIN(TestDbCore)
#include "tst_db_core.moc"
