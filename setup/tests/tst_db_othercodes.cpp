/*
 * Runs the payment-kind and other-code store functions against a new test database for each test
 * function, and checks both the table they touch and the RZ log rows they write. init builds the
 * schema and opens a connection before each test. cleanup closes that connection before it drops
 * the database. The helpers count rows by a bound :K key, so every check reads the database itself
 * and does not rely only on the StepResult. The data-driven tests cover the fixed payment kinds,
 * codes that other tables still name, field limits on add, a duplicate code that throws DbError,
 * and the SELECT each OtherCodeTable carries.
 */
#include "OtherCodesStore.h"
#include "Query.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QTest>

using namespace vz;
using namespace vz::test;

namespace {

// Runs sql with :K bound to key and returns the first column of the first row as an int. It
// returns -1 when no row comes back, so a -1 means the query produced nothing, not that zero rows
// matched.
int count(Connection &c, const QString &sql, const QString &key) {
    Query q(c, sql);
    q.bind(QStringLiteral(":K"), key).exec();
    return q.next() ? int(q.raw().value(0).toLongLong()) : -1;
}

// Number of PAYSORT rows with this code; the tests below expect it to be 0 or 1.
int kinds(Connection &c, const QString &psno) {
    return count(c, QStringLiteral("SELECT COUNT(*) FROM PAYSORT WHERE PSNO = :K"), psno);
}

// Log rows written for one payment kind: RZ rows whose CS1 is the table name 'PAYSORT' and whose
// CS2 is the code.
int logLines(Connection &c, const QString &psno) {
    return count(c, QStringLiteral("SELECT COUNT(*) FROM RZ WHERE CS1 = 'PAYSORT' AND CS2 = :K"), psno);
}

} // namespace

class TestDbOtherCodes : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Declared after m_db because the connection belongs to that database; cleanup releases it
    // first.
    std::unique_ptr<Connection> m_c;

private slots:
    // Each test function gets a new database. The schema already holds the fixed kinds, and
    // duplicateKindFailsWhole relies on code 10 existing with its name.
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void deletePaymentKind_data() {
        QTest::addColumn<QString>("psno");
        QTest::addColumn<QString>("refusal"); // empty: deleted

        // The refusal text takes the code as %1 and the kind's name as %2. Rows 01, 10, 11 and 12
        // expect it. 03 and "1" expect an empty refusal, which means the kind gets deleted; "1"
        // must not be taken for "01".
        const QString fixed = u(othercodes::FixedKindRefusal);
        QTest::newRow("cash") << "01" << fixed.arg(QStringLiteral("01"), u("现金"));
        QTest::newRow("free of charge") << "10" << fixed.arg(QStringLiteral("10"), u("免单"));
        QTest::newRow("credit account") << "11" << fixed.arg(QStringLiteral("11"), u("挂帐"));
        QTest::newRow("member card") << "12" << fixed.arg(QStringLiteral("12"), u("会员卡"));
        QTest::newRow("a venue's own kind") << "03" << QString();
        QTest::newRow("looks fixed, is not") << "1" << QString();
    }
    void deletePaymentKind() {
        QFETCH(QString, psno);
        QFETCH(QString, refusal);
        // Adds the kind only when the schema does not already hold it, so fixed kinds keep their
        // seeded names. logged is read afterwards, so the add's own log line is not counted
        // against the delete.
        if (kinds(*m_c, psno) == 0)
            QVERIFY(AddPaymentKind(*m_c, psno, u("微信支付"), QStringLiteral("001")).ok);
        // Ties the refusal to IsFixedPaymentKind: a refusal is expected exactly for the codes it
        // reports as fixed.
        QCOMPARE(IsFixedPaymentKind(psno), !refusal.isEmpty());
        const int logged = logLines(*m_c, psno);

        const StepResult r = DeletePaymentKind(*m_c, psno, QStringLiteral("001"));
        QCOMPARE(r.ok, refusal.isEmpty());
        QCOMPARE(r.message, refusal);
        // A refused delete leaves the row and writes nothing. A successful one removes the row and
        // writes exactly one log line.
        QCOMPARE(kinds(*m_c, psno), r.ok ? 0 : 1);
        QCOMPARE(logLines(*m_c, psno), logged + (r.ok ? 1 : 0));

        // Deleted by another workstation meanwhile: said so, nothing logged.
        if (r.ok) {
            // A second delete of the same code must fail and name the code in its message.
            const StepResult again = DeletePaymentKind(*m_c, psno, QStringLiteral("001"));
            QVERIFY(!again.ok);
            QVERIFY(again.message.contains(psno));
            QCOMPARE(logLines(*m_c, psno), logged + 1);
        }
    }

    // Every table of the screen: a code that other rows name is kept, an unused one goes.
    void codeInUseRefused_data() {
        QTest::addColumn<int>("page");    // index in OtherCodeTables()
        QTest::addColumn<QString>("use"); // a row naming code X1 (name N1), or none
        // unused holds one empty string, so every page gets an "unused" row before its referencing
        // rows. uses must list the pages in the order of OtherCodeTables(). The DAYCONSUME rows
        // name N1, the code's name, in REMARK or REMARK1, not the code X1.
        const QStringList unused{QString()};
        const QList<QStringList> uses{
            {"INSERT INTO SKMXB (SKLSH, PSNO) VALUES ('S1', 'X1')",
             "INSERT INTO ALLSKMXB (SKLSH, PSNO) VALUES ('S1', 'X1')",
             "INSERT INTO INITMONEY (BNNO, PSNO) VALUES ('001', 'X1')",
             "INSERT INTO PAYLIST (JKLSH, PSNO) VALUES ('J1', 'X1')"},
            {"INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, REMARK) VALUES (1, 'Y1', '1001', 'N1')"},
            {"INSERT INTO WORKSHIFT (WSNAME, NMNO) VALUES ('POS1', 'X1')",
             "INSERT INTO OPENDESK (XFLSH, DESKNO, NMNO, BALAFLAG) VALUES ('Y1', '101', 'X1', 0)",
             "INSERT INTO ALLOPENDESK (XFLSH, DESKNO, NMNO, BALAFLAG) VALUES ('Y0', '101', 'X1', 1)",
             "INSERT INTO RECEMONEY (SKLSH, NMNO) VALUES ('S1', 'X1')",
             "INSERT INTO ALLRECEMONEY (SKLSH, NMNO) VALUES ('S1', 'X1')",
             "INSERT INTO PAY (JKLSH, NMNO) VALUES ('J1', 'X1')"},
            {"INSERT INTO OTHERRECE (ORDATE, ORNO) VALUES ('2026-12-13', 'X1')"},
            {"INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, REMARK1) VALUES (1, 'Y1', '1001', 'N1')"},
        };
        // Row names join the table name with the third word of the insert. For example, "INSERT
        // INTO SKMXB ..." gives the section "SKMXB", so that row is named after the table plus
        // "SKMXB".
        for (int page = 0; page < OtherCodeTables().size(); ++page) {
            const QString table = QString::fromLatin1(OtherCodeTables().at(page).table);
            for (const QString &use : unused + uses.at(page))
                QTest::addRow("%s %s", qPrintable(table),
                              use.isEmpty() ? "unused" : qPrintable(use.section(' ', 2, 2)))
                    << page << use;
        }
    }
    void codeInUseRefused() {
        QFETCH(int, page);
        QFETCH(QString, use);
        const OtherCodeTable &t = OtherCodeTables().at(page);
        const QString table = QString::fromLatin1(t.table), code = QString::fromLatin1(t.codeColumn);
        // Every page's table gets the same row: code X1 with name N1, written through that table's
        // code and name columns.
        Query(*m_c, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('X1', 'N1')")
                        .arg(table, code, QLatin1String(t.nameColumn)))
            .exec();
        if (!use.isEmpty())
            Query(*m_c, use).exec();
        // Page 0 goes through DeletePaymentKind. Every other page goes through DeleteOtherCode
        // with its table descriptor.
        const StepResult r = page == 0
                                 ? DeletePaymentKind(*m_c, QStringLiteral("X1"), QStringLiteral("001"))
                                 : DeleteOtherCode(*m_c, t, QStringLiteral("X1"), QStringLiteral("001"));
        // The message is empty when the code is deleted, and CannotDelete when any one referencing
        // row exists.
        QCOMPARE(r.message, use.isEmpty() ? QString() : u(texts::CannotDelete));
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :K").arg(table, code),
                       QStringLiteral("X1")),
                 use.isEmpty() ? 0 : 1);
        // The log row is found by CS1 equal to the table name: one after a delete, none after a
        // refusal.
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) FROM RZ WHERE CS1 = :K"), table),
                 use.isEmpty() ? 1 : 0);
    }

    void addPaymentKind_data() {
        QTest::addColumn<QString>("psno");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");

        // The limits shown here: a name of 12 characters is saved and one of 13 is refused. Code
        // "05" is saved, while the 4-character "0005" and the blank " " are refused.
        QTest::newRow("new kind") << "05" << u("代金券") << true;
        QTest::newRow("name of twelve") << "06" << u("一二三四五六七八九十一二") << true;
        QTest::newRow("no code") << " " << u("代金券") << false;
        QTest::newRow("no name") << "05"
                                 << "" << false;
        QTest::newRow("code too long") << "0005" << u("代金券") << false;
        QTest::newRow("name too long") << "05" << u("一二三四五六七八九十一二三") << false;
    }
    void addPaymentKind() {
        QFETCH(QString, psno);
        QFETCH(QString, name);
        QFETCH(bool, saved);
        const StepResult r = AddPaymentKind(*m_c, psno, name, QStringLiteral("001"));
        QCOMPARE(r.ok, saved);
        // The message is empty exactly when the kind was saved.
        QCOMPARE(r.message.isEmpty(), saved);
        Query q(*m_c, QStringLiteral("SELECT PSNAME FROM PAYSORT WHERE PSNO = :K"));
        q.bind(QStringLiteral(":K"), psno).exec();
        // PSNAME read back must equal the given name, or there must be no row at all when the add
        // was refused.
        QCOMPARE(q.next() ? q.text(QStringLiteral("PSNAME")) : QString(), saved ? name : QString());
        QCOMPARE(logLines(*m_c, psno), saved ? 1 : 0);
    }

    void duplicateKindFailsWhole() {
        // Code 10 already exists, so the insert throws DbError instead of returning a failed
        // StepResult. The checks after it show nothing partial was left: the old name stays and no
        // log line was written.
        QVERIFY_THROWS_EXCEPTION(
            DbError, AddPaymentKind(*m_c, QStringLiteral("10"), u("免费"), QStringLiteral("001")));
        Query q(*m_c, QStringLiteral("SELECT PSNAME FROM PAYSORT WHERE PSNO = '10'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("PSNAME")), u("免单"));
        QCOMPARE(logLines(*m_c, QStringLiteral("10")), 0);
        // The connection is usable again after the refused insert.
        QVERIFY(AddPaymentKind(*m_c, QStringLiteral("02"), u("银行卡"), QStringLiteral("001")).ok);
    }

    // The screen's own statements, as written, on this back end.
    void listStatements() {
        // For each table, inserts code '99' with a bound CJK name, runs t.select unchanged, and
        // scans every row for that code and name. QVERIFY2 names the table that failed.
        for (const OtherCodeTable &t : OtherCodeTables()) {
            const QString table = QString::fromLatin1(t.table);
            Query ins(*m_c,
                      QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('99', :N)")
                          .arg(table, QString::fromLatin1(t.codeColumn), QString::fromLatin1(t.nameColumn)));
            ins.bind(QStringLiteral(":N"), u("测试")).exec();
            Query q(*m_c, QString::fromUtf8(t.select));
            q.exec();
            bool found = false;
            while (q.next())
                found = found || (q.text(QString::fromLatin1(t.codeColumn)) == QLatin1String("99") &&
                                  q.text(QString::fromLatin1(t.nameColumn)) == u("测试"));
            QVERIFY2(found, t.table);
        }
    }
};

// Runs the tests without a GUI application; only the database is used.
QTEST_GUILESS_MAIN(TestDbOtherCodes)
#include "tst_db_othercodes.moc"
