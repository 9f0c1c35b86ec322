// Day close and day begin: what moves into the archives, what stays, the business date, the
// stock carried over and the other income, on the back end of VZ_TEST_BACKEND.
#include "DayStore.h"
#include "DaySummary.h"
#include "FigureCheck.h"
#include "Query.h"
#include "ShiftStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Every test starts with the business date set to Today in init. Earlier is two days before it, so
// the close has a calendar day between the two to fill in when it sums skipped days.
const QString Today = QStringLiteral("2026-12-13");
const QString Earlier = QStringLiteral("2026-12-11");

} // namespace

// Each slot runs on a new database built in init and dropped in cleanup, so no rows pass from one
// test to the next. The helpers write rows straight into the tables, then report which tables the
// rows ended in after a close or a begin.
class TestDbDay : public QObject {
    Q_OBJECT

private:
    // m_db owns the test database and m_c is the connection every helper uses. cleanup resets m_c
    // before m_db, so the connection is closed before its database goes.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    // Runs a statement and discards any rows it returns; used for setup and for the faults the
    // tests inject.
    void run(const QString &sql) { Query(*m_c, sql).exec(); }
    QString var(const char *name) { return GetSysVariable(*m_c, QString::fromLatin1(name)); }
    void setVar(const char *name, const QString &value) {
        // QVERIFY in a void helper only returns from the helper. Qt Test still records the
        // failure, but the calling test goes on.
        QVERIFY(SetSysVariable(*m_c, QString::fromLatin1(name), value));
    }
    // Returns column N of the first row, or -1 when there is no row, so an absent row never passes
    // as a count of 0. Some callers alias a plain value as N, as in "SELECT ID AS N FROM ORDERID".
    qint64 count(const QString &sql) {
        Query q(*m_c, sql);
        q.exec();
        return q.next() ? q.integer(QStringLiteral("N")) : -1;
    }

    // The desk number also serves as its name. STATUS is a string so tests can set states such as
    // "0", "1", "2", "3" and "5".
    void desk(const QString &deskNo, const QString &status) {
        Query(*m_c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, STATUS) VALUES (:d, :d2, :s)"))
            .bind(QStringLiteral(":d"), deskNo)
            .bind(QStringLiteral(":d2"), deskNo)
            .bind(QStringLiteral(":s"), status)
            .exec();
    }
    // A record on desk `deskNo` with one confirmed and one unconfirmed line (ids from `firstId`).
    void record(const QString &x, const QString &sklsh, const QString &deskNo, bool cleared,
                const QString &date, int firstId, bool mainDesk = true) {
        // BALAFLAG takes `cleared` and isMainDesk takes `mainDesk`. SKLSH goes through
        // bindTextOrNull, so callers without a receipt pass QString().
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, BALAFLAG, isMainDesk) "
                                   "VALUES (:x, :d, :s, :desk, :b, :m)"))
            .bind(QStringLiteral(":m"), mainDesk)
            .bind(QStringLiteral(":x"), x)
            .bind(QStringLiteral(":d"), date)
            .bindTextOrNull(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":desk"), deskNo)
            .bind(QStringLiteral(":b"), cleared)
            .exec();
        // Writes lines firstId and firstId + 1, each with a total of 100000, so one record adds
        // 200000 to the line figures. Callers step firstId by 2 or more so ids never clash across
        // records.
        for (int i = 0; i < 2; ++i)
            Query(*m_c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, PRICE, ORDERCOUNT, "
                                       "TOTALMONEY, TYPE, Valid) VALUES (:id, :x, '1001', 'dish', 100000, "
                                       "10000, 100000, :t, :v)"))
                .bind(QStringLiteral(":id"), firstId + i)
                .bind(QStringLiteral(":x"), x)
                .bind(QStringLiteral(":t"), QStringLiteral("点单"))
                // A cleared record has all its lines confirmed.
                .bind(QStringLiteral(":v"), cleared || i == 0)
                .exec();
    }
    // One RECEMONEY row of 100000 for cashier '001', with PAYFLAG set from handedOver. It comes
    // with one SKMXB row of 100000 under PSNO '01', so a receipt lives in two tables keyed by
    // SKLSH.
    void receipt(const QString &sklsh, bool handedOver, const QString &date) {
        Query(*m_c, QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, PAYFLAG, BNNO) "
                                   "VALUES (:s, :d, 100000, 100000, :p, '001')"))
            .bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":d"), date)
            .bind(QStringLiteral(":p"), handedOver)
            .exec();
        Query(*m_c, QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES (:s, '01', 100000)"))
            .bind(QStringLiteral(":s"), sklsh)
            .exec();
    }

    // "work", "archive", "both" or "none": where the rows of a key are.
    QString place(const QString &work, const QString &archive, const QString &column, const QString &key) {
        // The table and column are spliced in with arg rather than bound, so `table` may also be a
        // parenthesised subquery with an alias, as linesPlace passes.
        auto has = [&](const QString &table) {
            Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2 = :k").arg(table, column));
            q.bind(QStringLiteral(":k"), key).exec();
            return q.next() && q.integer(QStringLiteral("N")) > 0;
        };
        // Two existence checks give four answers. "both" shows up in failedCloseLeavesEverything,
        // where an archive row was inserted beforehand.
        const bool w = has(work), a = has(archive);
        return w && a ? QStringLiteral("both") : w ? QStringLiteral("work") : a ? QStringLiteral("archive")
                                                                                : QStringLiteral("none");
    }
    // Places a record by XFLSH in OPENDESK against ALLOPENDESK.
    QString recordPlace(const QString &x) {
        return place(QStringLiteral("OPENDESK"), QStringLiteral("ALLOPENDESK"), QStringLiteral("XFLSH"), x);
    }
    // Confirmed lines: "work", "archive"; the unconfirmed line of an open record stays at work.
    QString linesPlace(const QString &x) {
        // The working side counts only Valid = 1 lines. An open record whose confirmed line was
        // archived therefore reads "archive" rather than "both", and one whose confirmed line is
        // still at work reads "work".
        return place(QStringLiteral("(SELECT * FROM DAYCONSUME WHERE Valid = 1) W"), QStringLiteral("CONSUME"),
                     QStringLiteral("XFLSH"), x);
    }
    QString receiptPlace(const QString &s) {
        // Checks the receipt head and its payment rows on their own.
        const QString r = place(QStringLiteral("RECEMONEY"), QStringLiteral("ALLRECEMONEY"), QStringLiteral("SKLSH"), s);
        const QString p = place(QStringLiteral("SKMXB"), QStringLiteral("ALLSKMXB"), QStringLiteral("SKLSH"), s);
        // When the two tables agree this returns one word. Otherwise it returns both, e.g.
        // "archive/work", which fails a one-word comparison and shows which table lagged.
        return r == p ? r : r + QLatin1Char('/') + p;
    }

    // bills|received|paid|lines|sold of a day, read from the views or from the day sums.
    QString figures(const QString &day, bool fromSums) {
        const QStringList sql = fromSums ? QStringList{QStringLiteral("SELECT SUM(BILLS) AS N FROM SUMBILL"),
                                                       QStringLiteral("SELECT SUM(RECEIVED) AS N FROM SUMBILL"),
                                                       QStringLiteral("SELECT SUM(AMOUNT) AS N FROM SUMPAY"),
                                                       QStringLiteral("SELECT SUM(AMOUNT) AS N FROM SUMBAND"),
                                                       QStringLiteral("SELECT SUM(SELLMONEY) AS N FROM SUMFOOD")}
                                         : QStringList{QStringLiteral("SELECT SUM(CNT) AS N FROM vwSellStat"),
                                                       QStringLiteral("SELECT SUM(TREMONEY) AS N FROM vwSellStat"),
                                                       QStringLiteral("SELECT SUM(SK) AS N FROM vwSell"),
                                                       QStringLiteral("SELECT SUM(SKMONEY) AS N FROM vwBandSell"),
                                                       QStringLiteral("SELECT SUM(SellMoney) AS N FROM vwSellFood")};
        QStringList out;
        for (const QString &one : sql) {
            Query q(*m_c, one + QStringLiteral(" WHERE BusiDate = :d"));
            q.bind(QStringLiteral(":d"), QDate::fromString(day, Qt::ISODate)).exec();
            // A query with no row adds an empty part, so the joined string still has five parts
            // and the comparison shows which one differs.
            out << (q.next() ? QString::number(q.integer(QStringLiteral("N"))) : QString());
        }
        return out.join(QLatin1Char('|'));
    }
    QStringList summedDays() {
        QStringList out;
        // The range is wide enough to take in every date these tests use.
        for (const QDate &d : SummedDays(*m_c, QDate(2000, 1, 1), QDate(2100, 1, 1)))
            out << d.toString(Qt::ISODate);
        return out;
    }

    // The operator name is what closeMovesFinishedRows later reads back from DayOper.
    DayRunRequest request(bool closeAgain = false) {
        DayRunRequest r;
        r.operatorName = QStringLiteral("王建国");
        r.closeAgain = closeAgain;
        return r;
    }
    // The close is run with closeAgain, so the helper also works when the day was already closed.
    // QCOMPARE and QFAIL here return only from the helper.
    void closeAndBegin() {
        try {
            QCOMPARE(DayEnd(*m_c, request(true)), DayRunStatus::Done);
            QCOMPARE(DayBegin(*m_c, request()), DayRunStatus::Done);
        } catch (const DbError &e) {
            // Turns a DbError into a test failure that carries its message, instead of letting it
            // escape the slot.
            QFAIL(qPrintable(e.message()));
        }
    }

private slots:
    // Logs which back end the run uses, since the same tests run against whichever one
    // VZ_TEST_BACKEND selects.
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        // A fresh schema for each test keeps one test's moved rows and day state from reaching
        // another.
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        setVar("BusiDate", Today);
        // The day starts open on Today, the state DayEnd expects.
        setVar("DayOver", DayOverCode::Open);
        // Two kinds of other income. otherIncomeDatedAndKept expects one row per kind at the
        // begin.
        run(QStringLiteral("INSERT INTO OTHERRECESORT (ORNO, ORNAME) VALUES ('01', 'ticket'), ('02', 'cloakroom')"));
    }
    void cleanup() {
        // Closes the connection before dropping its database.
        m_c.reset();
        m_db.reset();
    }

    // Each party's rows end in the working tables or the archives by their state.
    void closeMovesFinishedRows() {
        // Only desk 101 is inserted. The other records name desks with no DESK row, which the
        // close does not need.
        desk(QStringLiteral("101"), QStringLiteral("0"));
        // finished: cleared, handed over
        record(QStringLiteral("X1"), QStringLiteral("S1"), QStringLiteral("101"), true, Today, 1);
        receipt(QStringLiteral("S1"), true, Today);
        // cleared, receipt of an earlier day still waiting for its handover
        record(QStringLiteral("X2"), QStringLiteral("S2"), QStringLiteral("102"), true, Earlier, 3);
        receipt(QStringLiteral("S2"), false, Earlier);
        // open since an earlier day
        record(QStringLiteral("X3"), QString(), QStringLiteral("103"), false, Earlier, 5);
        // cleared without a receipt (nothing to pay)
        record(QStringLiteral("X4"), QString(), QStringLiteral("104"), true, Today, 7);
        // one handed-over receipt for two combined records, one of them still open
        record(QStringLiteral("X5"), QStringLiteral("S5"), QStringLiteral("105"), true, Earlier, 9);
        // X6 shares receipt S5 with X5 but is not a main record, so S5's bill has one main record.
        // closeRefusesSumsThatDisagree shows that two main records on one bill make the close
        // refuse.
        record(QStringLiteral("X6"), QStringLiteral("S5"), QStringLiteral("106"), false, Earlier, 11, false);
        receipt(QStringLiteral("S5"), true, Earlier);

        // The first close of an open day needs no closeAgain.
        QCOMPARE(DayEnd(*m_c, request()), DayRunStatus::Done);

        // Reading the table: a cleared record goes to the archive unless its receipt is still
        // waiting (X2). A receipt stays at work while any record on it is open, even though X5 is
        // archived. A cleared record with no receipt (X4) is archived.
        const struct {
            const char *record, *receipt, *recordAt, *linesAt, *receiptAt;
        } expected[] = {
            {"X1", "S1", "archive", "archive", "archive"}, {"X2", "S2", "work", "work", "work"},
            {"X3", nullptr, "work", "work", nullptr},      {"X4", nullptr, "archive", "archive", nullptr},
            {"X5", "S5", "archive", "archive", "work"},    {"X6", "S5", "work", "work", "work"},
        };
        for (const auto &e : expected) {
            const QString x = QString::fromLatin1(e.record);
            // Appending x to both sides puts the record name into a failure message.
            QCOMPARE(recordPlace(x) + x, QString::fromLatin1(e.recordAt) + x);
            QCOMPARE(linesPlace(x) + x, QString::fromLatin1(e.linesAt) + x);
            if (e.receipt)
                QCOMPARE(receiptPlace(QString::fromLatin1(e.receipt)) + x, QString::fromLatin1(e.receiptAt) + x);
        }
        // The open record's unconfirmed line stays, and the archived columns are the working ones.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME WHERE XFLSH = 'X3' AND Valid = 0")), 1);
        // The archived line keeps its id, total and type.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM CONSUME WHERE XFLSH = 'X1' AND ID = 1 "
                                      "AND TOTALMONEY = 100000 AND TYPE = '点单'")),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM ALLSKMXB WHERE SKLSH = 'S1' AND SKMONEY = 100000")),
                 1);
        // The closed day is finished and summed as the views read it; the earlier day still has
        // receipts at work.
        QCOMPARE(summedDays(), QStringList{Today});
        // Only X1's bill is counted on Today's figures, giving one bill and two 100000 lines.
        QCOMPARE(figures(Today, true), QStringLiteral("1|100000|100000|200000|200000"));
        // The kept sums for the closed day must equal what the views compute from the rows.
        QCOMPARE(figures(Today, true), figures(Today, false));
        QCOMPARE(var("DayOver"), DayOverCode::Closed);
        QCOMPARE(var("DayOper"), QStringLiteral("王建国"));
        // DayTime must parse in this exact format; the value itself depends on the clock.
        QVERIFY(QDateTime::fromString(var("DayTime"), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());

        // The waiting receipt is handed over and the open record cleared: the second close of the
        // day archives just those.
        run(QStringLiteral("UPDATE RECEMONEY SET PAYFLAG = 1 WHERE SKLSH = 'S2'"));
        run(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1 WHERE XFLSH = 'X6'"));
        run(QStringLiteral("UPDATE DAYCONSUME SET Valid = 1 WHERE XFLSH = 'X6'"));
        // Without closeAgain a closed day refuses a second close; with it the close runs and
        // archives only what has finished since.
        QCOMPARE(DayEnd(*m_c, request()), DayRunStatus::AlreadyClosed);
        QCOMPARE(DayEnd(*m_c, request(true)), DayRunStatus::Done);
        for (const char *x : {"X2", "X6"})
            QCOMPARE(recordPlace(QString::fromLatin1(x)), QStringLiteral("archive"));
        QCOMPARE(receiptPlace(QStringLiteral("S2")), QStringLiteral("archive"));
        QCOMPARE(receiptPlace(QStringLiteral("S5")), QStringLiteral("archive"));
        QCOMPARE(recordPlace(QStringLiteral("X3")), QStringLiteral("work"));
        // X1, X2, X4, X5 and X6, with two lines each, make 10 archived lines. X3 stays at work.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM CONSUME")), 10);
        // Its last receipts gone from work, the earlier day is summed too; today is not summed twice.
        QCOMPARE(summedDays(), (QStringList{Earlier, Today}));
        QCOMPARE(figures(Earlier, true), figures(Earlier, false));
        // Today's figures are unchanged, so the second close did not sum Today again.
        QCOMPARE(figures(Today, true), QStringLiteral("1|100000|100000|200000|200000"));
    }

    // Calendar days the venue skipped since the last summed day are summed with the close, so
    // their month can be summed whole.
    void skippedDaysAreSummed() {
        // Marks a day two before Earlier as the last summed day.
        Query(*m_c, QStringLiteral("INSERT INTO SUMDAY (BusiDate) VALUES (:d)"))
            .bind(QStringLiteral(":d"), QDate(2026, 12, 9))
            .exec();
        QCOMPARE(DayEnd(*m_c, request()), DayRunStatus::Done);
        // The close sums each calendar day from there through Today, including days with no rows
        // at all.
        QCOMPARE(summedDays(), (QStringList{"2026-12-09", "2026-12-10", Earlier, "2026-12-12", Today}));
    }

    void refusals() {
        // A begin while the day is still open is refused.
        QCOMPARE(DayBegin(*m_c, request()), DayRunStatus::DayOpen);

        record(QStringLiteral("X1"), QString(), QStringLiteral("101"), false, Today, 1);
        // CloseBlocker reports the same refusal DayEnd would give, without running anything. Open
        // desks are reported before pending handovers.
        QCOMPARE(CloseBlocker(*m_c), DayRunStatus::UnsettledDesks);
        QCOMPARE(DayEnd(*m_c, request()), DayRunStatus::UnsettledDesks);
        run(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1, SKLSH = 'S1'"));
        receipt(QStringLiteral("S1"), false, Today);
        // With the desk cleared, the receipt not yet handed over is what now blocks.
        QCOMPARE(CloseBlocker(*m_c), DayRunStatus::PendingHandover);
        QCOMPARE(DayEnd(*m_c, request()), DayRunStatus::PendingHandover);
        run(QStringLiteral("UPDATE RECEMONEY SET PAYFLAG = 1"));
        // With every blocker gone, CloseBlocker reports Done, yet the refusals below still stop
        // the close.
        QCOMPARE(CloseBlocker(*m_c), DayRunStatus::Done);

        DayRunRequest stale = request();
        // A request that carries a business date other than the stored one is refused as
        // DateMoved.
        stale.busiDate = QDate(2026, 12, 12);
        QCOMPARE(DayEnd(*m_c, stale), DayRunStatus::DateMoved);
        // While a run is marked Running, both a close and a begin are refused.
        setVar("DayOver", DayOverCode::Running);
        QCOMPARE(DayEnd(*m_c, request()), DayRunStatus::Running);
        QCOMPARE(DayBegin(*m_c, request()), DayRunStatus::Running);
        // Nothing moved by any refusal.
        QCOMPARE(recordPlace(QStringLiteral("X1")), QStringLiteral("work"));
        QCOMPARE(var("BusiDate"), Today);
    }

    // After a close and a begin: next date, desks free except the disabled one and those whose
    // party is still there, line numbers restarted only when no working line is left.
    void beginStartsTheNextDay() {
        // Statuses 2 and 5 come back as 0 after the begin. Status 3 stays, and desk 103 keeps 1
        // while its record X3 is still open.
        desk(QStringLiteral("101"), QStringLiteral("2"));
        desk(QStringLiteral("102"), QStringLiteral("3"));
        desk(QStringLiteral("103"), QStringLiteral("1"));
        desk(QStringLiteral("104"), QStringLiteral("5"));
        // X3 is open since Earlier. Its lines take ids 40 and 41, which ORDERID's counter has
        // reached.
        record(QStringLiteral("X3"), QString(), QStringLiteral("103"), false, Earlier, 40);
        run(QStringLiteral("INSERT INTO ORDERID (K, ID) VALUES (1, 41)"));
        closeAndBegin();
        QCOMPARE(var("BusiDate"), QStringLiteral("2026-12-14"));
        QCOMPARE(var("DayOver"), DayOverCode::Open);
        Query q(*m_c, QStringLiteral("SELECT DESKNO, STATUS FROM DESK ORDER BY DESKNO"));
        q.exec();
        QStringList states;
        while (q.next())
            states << q.text(QStringLiteral("DESKNO")) + QLatin1Char('=') + q.text(QStringLiteral("STATUS"));
        QCOMPARE(states, (QStringList{"101=0", "102=3", "103=1", "104=0"}));
        // After the first cycle the counter stays at 41, because X3's lines are still in
        // DAYCONSUME.
        QCOMPARE(count(QStringLiteral("SELECT ID AS N FROM ORDERID")), 41);

        // Clearing and confirming X3 lets the next close archive it and empty DAYCONSUME.
        run(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1"));
        run(QStringLiteral("UPDATE DAYCONSUME SET Valid = 1"));
        closeAndBegin();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME")), 0);
        // With no working line left, the counter restarts at 1.
        QCOMPARE(count(QStringLiteral("SELECT ID AS N FROM ORDERID")), 1);
        QCOMPARE(var("BusiDate"), QStringLiteral("2026-12-15"));
    }

    // The rows cover a month end, a February in a common year, February 28 and February 29 of a
    // leap year, and a year end.
    void nextDate_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("month end") << "2026-01-31" << "2026-02-01";
        QTest::newRow("february") << "2027-02-28" << "2027-03-01";
        QTest::newRow("before leap day") << "2028-02-28" << "2028-02-29";
        QTest::newRow("leap day") << "2028-02-29" << "2028-03-01";
        QTest::newRow("year end") << "2026-12-31" << "2027-01-01";
    }
    void nextDate() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        setVar("BusiDate", from);
        // Marking the day Closed lets DayBegin run without a DayEnd first.
        setVar("DayOver", DayOverCode::Closed);
        // A stock row on the old date. The begin must write one dated the next day.
        Query(*m_c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, XCSL) VALUES ('1', :d, '9001', 120000)"))
            .bind(QStringLiteral(":d"), QDate::fromString(from, Qt::ISODate))
            .exec();
        QCOMPARE(DayBegin(*m_c, request()), DayRunStatus::Done);
        QCOMPARE(var("BusiDate"), to);
        Query q(*m_c, QStringLiteral("SELECT BUSIDATE FROM DAYJZB WHERE BUSIDATE > :d"));
        q.bind(QStringLiteral(":d"), QDate::fromString(from, Qt::ISODate)).exec();
        QVERIFY(q.next());
        // The new row carries the day after `from`, so the stock date steps exactly as BusiDate
        // does.
        QCOMPARE(q.date(QStringLiteral("BUSIDATE")), QDate::fromString(to, Qt::ISODate));
    }

    // The stock carried into the next day, and a begin run again over the same dates (the
    // business date typed back) does not double it.
    void stockCarriedOnce() {
        // The opening stock 100000, plus 50000 in, minus 30000 used, gives the closing 120000.
        Query(*m_c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, JZSL, RKSL, YYSL, XCSL) "
                                   "VALUES ('1', :d, '9001', 100000, 50000, 30000, 120000)"))
            .bind(QStringLiteral(":d"), QDate(2026, 12, 13))
            .exec();
        closeAndBegin();
        // Typing the business date back makes the second cycle begin the same next day again.
        setVar("BusiDate", Today);
        closeAndBegin();
        Query q(*m_c, QStringLiteral("SELECT BUSIDATE, JZSL, RKSL, YYSL, XCSL FROM DAYJZB ORDER BY BUSIDATE"));
        q.exec();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2/%3/%4/%5")
                        .arg(q.date(QStringLiteral("BUSIDATE")).toString(Qt::ISODate))
                        .arg(q.integer(QStringLiteral("JZSL")))
                        .arg(q.integer(QStringLiteral("RKSL")))
                        .arg(q.integer(QStringLiteral("YYSL")))
                        .arg(q.integer(QStringLiteral("XCSL")));
        // The next day opens with JZSL equal to the previous XCSL (120000), with RKSL and YYSL at
        // 0. The repeated begin leaves one row for that date, not a second or doubled one.
        QCOMPARE(rows, (QStringList{"2026-12-13 100000/50000/30000/120000", "2026-12-14 120000/0/0/120000"}));
    }

    // Amounts typed for the day stay dated with it through the close; the begin opens rows of the
    // new date at 0.
    void otherIncomeDatedAndKept() {
        SaveOtherIncome(*m_c, {{QStringLiteral("01"), yuan("50.5")}, {QStringLiteral("02"), yuan("8")}});
        // Saving kind 01 again replaces 50.5 with 60.25 rather than adding to it. Kind 02 keeps
        // its 8.
        SaveOtherIncome(*m_c, {{QStringLiteral("01"), yuan("60.25")}});
        QCOMPARE(LoadOtherIncome(*m_c).first().amount, yuan("60.25"));
        closeAndBegin();
        Query q(*m_c, QStringLiteral("SELECT ORDATE, ORNO, ORMONEY, isCurrDay FROM OTHERRECE ORDER BY ORDATE, ORNO"));
        q.exec();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.date(QStringLiteral("ORDATE")).toString(Qt::ISODate), q.text(QStringLiteral("ORNO")),
                             q.money(QStringLiteral("ORMONEY")).toString())
                        .arg(q.flag(QStringLiteral("isCurrDay")));
        // The closed day's rows keep their amounts with isCurrDay 0. The begin adds one row per
        // kind on the new date at 0 with isCurrDay 1.
        QCOMPARE(rows, (QStringList{"2026-12-13 01 60.25 0", "2026-12-13 02 8 0", "2026-12-14 01 0 1",
                                    "2026-12-14 02 0 1"}));
        const QList<OtherIncomeRow> now = LoadOtherIncome(*m_c);
        QCOMPARE(now.size(), 2);
        // LoadOtherIncome now returns the new date's rows, both at zero.
        QCOMPARE(now.first().amount, Money());
    }

    // A close that fails half-way (an archive row already there) leaves every table and the day
    // state as they were; the automatic run then begins no day either.
    void failedCloseLeavesEverything() {
        record(QStringLiteral("X1"), QStringLiteral("S1"), QStringLiteral("101"), true, Earlier, 1);
        receipt(QStringLiteral("S1"), true, Earlier);
        // A row already in ALLOPENDESK for X1 makes archiving X1 fail part way through the close.
        run(QStringLiteral("INSERT INTO ALLOPENDESK (XFLSH) VALUES ('X1')"));
        // With AutoDay on, the automatic run attempts the close itself and meets the same failure.
        setVar("AutoDay", QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(DbError, DayEnd(*m_c, request()));
        QVERIFY_THROWS_EXCEPTION(DbError, AutoDayRun(*m_c, request(), QDate(2026, 12, 14)));
        QCOMPARE(receiptPlace(QStringLiteral("S1")), QStringLiteral("work"));
        // "both" here is the pre-inserted archive row next to the untouched working one. The close
        // added nothing.
        QCOMPARE(recordPlace(QStringLiteral("X1")), QStringLiteral("both"));
        QCOMPARE(linesPlace(QStringLiteral("X1")), QStringLiteral("work"));
        QCOMPARE(var("DayOver"), DayOverCode::Open);
        QCOMPARE(var("BusiDate"), Today);
        // DayOver, BusiDate and DayTime are unchanged, so the failure came before the day state
        // was written or was rolled back with it.
        QVERIFY(var("DayTime").isEmpty());
    }

    // Each way the kept figures can part from their rows is named by the check; untouched, the
    // closed day checks clean.
    void figureCheckFindsEachFault_data() {
        // `fault` is SQL run after a good close to break one agreement. `named` is the list of
        // distinct check names expected, in order of first appearance.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("none") << QString() << QStringList{};
        QTest::newRow("late receipt at work")
            << QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY) "
                              "VALUES ('S9', '2026-12-13', 5000, 5000)")
            << QStringList{"已汇总日期的未归档单据"};
        QTest::newRow("payment kind changed in the rows only")
            << QStringLiteral("UPDATE ALLSKMXB SET PSNO = '03'") << QStringList{"付款方式"};
        QTest::newRow("bill amount changed")
            << QStringLiteral("UPDATE ALLRECEMONEY SET TRUEMONEY = 90000") << QStringList{"营业汇总", "结帐单"};
        QTest::newRow("guests changed") << QStringLiteral("UPDATE ALLOPENDESK SET CLIENTCOUNT = 5")
                                        << QStringList{"营业汇总", "结帐单"};
        QTest::newRow("line deleted") << QStringLiteral("DELETE FROM CONSUME WHERE ID = 1")
                                      << QStringList{"消费大类", "菜品"};
        QTest::newRow("dish code changed in the rows only")
            << QStringLiteral("UPDATE CONSUME SET FOODNO = '1002' WHERE ID = 1") << QStringList{"菜品"};
        QTest::newRow("commission changed") << QStringLiteral("UPDATE CONSUME SET ZYNO = '01', REWARDMONEY = 500")
                                            << QStringList{"员工"};
        QTest::newRow("day sum lost") << QStringLiteral("DELETE FROM SUMBILL")
                                      << QStringList{"营业汇总"};
        QTest::newRow("handover kinds do not add up")
            << QStringLiteral("INSERT INTO PAY (JKLSH, BUSIDATE, RECCOUNT, RECMONEY) VALUES ('J1', '2026-12-13', 1, "
                              "100000)")
            << QStringList{"交班"};
    }
    // found keeps each d.what once, in the order CheckFigures first reports it, so each `named`
    // list must follow that order.
    void figureCheckFindsEachFault() {
        QFETCH(QString, fault);
        QFETCH(QStringList, named);
        desk(QStringLiteral("101"), QStringLiteral("0"));
        record(QStringLiteral("X1"), QStringLiteral("S1"), QStringLiteral("101"), true, Today, 1);
        receipt(QStringLiteral("S1"), true, Today);
        // A gift is charged nothing in the dish analysis but is a line of the bill all the same.
        run(QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, PRICE, ORDERCOUNT, TOTALMONEY, TYPE, "
                           "Valid) VALUES (9, 'X1', '1001', 'dish', 100000, 10000, 100000, '赠单', 1)"));
        // The bill here has three lines, the gift among them.
        QCOMPARE(DayEnd(*m_c, request()), DayRunStatus::Done);
        if (!fault.isEmpty())
            run(fault);
        const QDate day = QDate::fromString(Today, Qt::ISODate);
        QStringList found;
        for (const FigureDifference &d : CheckFigures(*m_c, day, day))
            if (!found.contains(d.what))
                found << d.what;
        QCOMPARE(found, named);
        // An empty list of differences is reported as "0 differences".
        QCOMPARE(FigureCheckReport({}), QStringLiteral("0 differences"));
    }

    // A close whose sums would not be the sums of its rows (a bill with two main records, which
    // the summing joins twice) keeps nothing and says why.
    void closeRefusesSumsThatDisagree() {
        record(QStringLiteral("X1"), QStringLiteral("S1"), QStringLiteral("101"), true, Today, 1);
        // Both records are main records (the default) on receipt S1.
        record(QStringLiteral("X2"), QStringLiteral("S1"), QStringLiteral("102"), true, Today, 3);
        receipt(QStringLiteral("S1"), true, Today);
        try {
            DayEnd(*m_c, request());
            QFAIL("the close finished");
        } catch (const DbError &e) {
            // The refusal's message must name the summary that disagrees.
            QVERIFY2(e.message().contains(QStringLiteral("营业汇总")), qPrintable(e.message()));
        }
        // After the refusal no row has moved, no day is summed and the day is still open.
        QCOMPARE(receiptPlace(QStringLiteral("S1")), QStringLiteral("work"));
        QCOMPARE(recordPlace(QStringLiteral("X1")), QStringLiteral("work"));
        QVERIFY(summedDays().isEmpty());
        QCOMPARE(var("DayOver"), DayOverCode::Open);
    }

    // A receipt that lands on a summed day takes the day and its month back to the rows; the next
    // close sums the day again, also when the receipt has left the working tables by then.
    void lateReceiptReopensTheDay() {
        record(QStringLiteral("X1"), QStringLiteral("S1"), QStringLiteral("101"), true, Earlier, 1);
        receipt(QStringLiteral("S1"), true, Earlier);
        // After X1 and S1 are archived, Earlier has nothing left at work, so this close sums it
        // along with Today.
        QCOMPARE(DayEnd(*m_c, request()), DayRunStatus::Done);
        QCOMPARE(summedDays(), (QStringList{Earlier, Today}));
        const QDate earlier = QDate::fromString(Earlier, Qt::ISODate);
        {
            // ReopenSummedDay runs inside the caller's transaction.
            Transaction t(*m_c);
            QVERIFY(ReopenSummedDay(*m_c, earlier));
            // Reopening a day that is no longer summed returns false.
            QVERIFY(!ReopenSummedDay(*m_c, earlier));
            t.commit();
        }
        QCOMPARE(summedDays(), QStringList{Today});
        // Reopening leaves SUMSETTLED empty.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM SUMSETTLED")), 0);
        // The views still compute Earlier's figures from the archived rows.
        QCOMPARE(figures(Earlier, false), QStringLiteral("1|100000|100000|200000|200000"));
        // closeAgain is needed because Today is already closed. This close sums Earlier again from
        // its rows.
        QCOMPARE(DayEnd(*m_c, request(true)), DayRunStatus::Done);
        QCOMPARE(summedDays(), (QStringList{Earlier, Today}));
        QCOMPARE(figures(Earlier, true), QStringLiteral("1|100000|100000|200000|200000"));
        // The check over both days finds no differences.
        QVERIFY(CheckFigures(*m_c, earlier, QDate::fromString(Today, Qt::ISODate)).isEmpty());
    }

    void autoRun() {
        // The date passed is the current business date itself, so there is no day to close yet.
        QCOMPARE(AutoDayRun(*m_c, request(), QDate(2026, 12, 13)), DayRunStatus::NotDue);
        receipt(QStringLiteral("S1"), false, Today);
        record(QStringLiteral("X1"), QStringLiteral("S1"), QStringLiteral("101"), true, Today, 1);
        // The receipt not handed over blocks the automatic run.
        QCOMPARE(AutoDayRun(*m_c, request(), QDate(2026, 12, 15)), DayRunStatus::PendingHandover);
        run(QStringLiteral("UPDATE RECEMONEY SET PAYFLAG = 1"));
        // A party still sitting does not stop it; its record and lines stay.
        desk(QStringLiteral("103"), QStringLiteral("1"));
        record(QStringLiteral("X3"), QString(), QStringLiteral("103"), false, Today, 3);
        // The run closes Today and begins the next day, leaving X3 and its desk status as they
        // were.
        QCOMPARE(AutoDayRun(*m_c, request(), QDate(2026, 12, 15)), DayRunStatus::Done);
        QCOMPARE(var("BusiDate"), QStringLiteral("2026-12-14"));
        QCOMPARE(var("DayOver"), DayOverCode::Open);
        QCOMPARE(recordPlace(QStringLiteral("X1")), QStringLiteral("archive"));
        QCOMPARE(recordPlace(QStringLiteral("X3")), QStringLiteral("work"));
        QCOMPARE(linesPlace(QStringLiteral("X3")), QStringLiteral("work"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM DESK WHERE DESKNO = '103' AND STATUS = '1'")), 1);
        // One more day to go, one day per run.
        QCOMPARE(AutoDayRun(*m_c, request(), QDate(2026, 12, 15)), DayRunStatus::Done);
        QCOMPARE(AutoDayRun(*m_c, request(), QDate(2026, 12, 15)), DayRunStatus::NotDue);
        QCOMPARE(var("BusiDate"), QStringLiteral("2026-12-15"));
    }

    // The run waits for the receipts a handover takes and for no other: a pre-bill of a party
    // still sitting and a settled desk not yet cleared stay at work with their receipts; a
    // cleared one is named with its desk and cashier, and its handover lets the day go.
    void autoRunWaitsForWhatHandoverTakes() {
        receipt(QStringLiteral("S1"), false, Today); // pre-bill
        record(QStringLiteral("X1"), QStringLiteral("S1"), QStringLiteral("101"), false, Today, 1);
        receipt(QStringLiteral("S2"), false, Today); // settled, not cleared
        record(QStringLiteral("X2"), QStringLiteral("S2"), QStringLiteral("102"), false, Today, 3);
        receipt(QStringLiteral("S3"), false, Today); // cleared
        record(QStringLiteral("X3"), QStringLiteral("S3"), QStringLiteral("103"), true, Today, 5);
        // The manual close is blocked by the two records not cleared.
        QCOMPARE(CloseBlocker(*m_c), DayRunStatus::UnsettledDesks);
        QStringList blocking;
        // With desks included, only the records not cleared are listed; X3 on desk 103 is cleared.
        for (const OpenDeskBlocker &d : ReadDayBlockers(*m_c, true).openDesks)
            blocking << d.deskNo;
        QCOMPARE(blocking, (QStringList{"101", "102"}));
        QCOMPARE(AutoDayRun(*m_c, request(), QDate(2026, 12, 15)), DayRunStatus::PendingHandover);
        // Without desks, only S3 is listed, because S1 and S2 belong to records not yet cleared.
        const DayBlockers b = ReadDayBlockers(*m_c, false);
        QVERIFY(b.openDesks.isEmpty());
        QCOMPARE(b.receipts, (QList<PendingReceipt>{{"S3", "103", "001"}}));

        // Hands over cashier '001' with a report loaded for that cashier. The report holds only
        // S3.
        const HandoverResult h =
            HandOver(*m_c, {QStringLiteral("001"), QStringLiteral("WS"), {}, {}, LoadShiftReport(*m_c, QStringLiteral("001"))});
        QCOMPARE(h.status, HandoverResult::Status::Done);
        QCOMPARE(h.report.count(), 1);
        QVERIFY(ReadDayBlockers(*m_c, false).receipts.isEmpty());
        QCOMPARE(AutoDayRun(*m_c, request(), QDate(2026, 12, 15)), DayRunStatus::Done);
        QCOMPARE(var("BusiDate"), QStringLiteral("2026-12-14"));
        QCOMPARE(receiptPlace(QStringLiteral("S3")), QStringLiteral("archive"));
        // The receipts of records still at work stay at work after the day moves on.
        for (const char *open : {"S1", "S2"})
            QCOMPARE(receiptPlace(QLatin1String(open)), QStringLiteral("work"));
    }

    // A refused close names at once every desk still in use or settled and not cleared, with its
    // department, and every cashier who has not handed over; the automatic run only the cashiers.
    void refusalNamesDesksAndCashiers_data() {
        // desksToo selects the manual close's reading, which names desks and cashiers. The
        // automatic run reads cashiers only.
        QTest::addColumn<bool>("desksToo");
        QTest::addColumn<QString>("said");
        // Cashier 002 has S3 and S5 (S2 belongs to the record on desk 201, which is not cleared),
        // and cashier 003 has S4. Each bill is 100000, which shows as 10.
        const QString cashiers = QString::fromUtf8("请先交班，再做日结！\n"
                                                   "  收银员 李晓燕（002）：2张帐单未交班，共20元\n"
                                                   "  收银员 张伟（003）：1张帐单未交班，共10元");
        QTest::newRow("manual close")
            << true
            << QString::fromUtf8("还有未结帐的房台，请先结帐，再做日结！\n"
                                 "  大厅 101 牡丹：使用中，未结帐\n"
                                 "  包房部 201 芙蓉：已结帐，未清台（收银员 李晓燕）\n") +
                   cashiers;
        QTest::newRow("automatic run") << false << cashiers;
    }
    void refusalNamesDesksAndCashiers() {
        QFETCH(bool, desksToo);
        QFETCH(QString, said);
        // Existing BMAN rows with numbers 002 and 003 are deleted first, so the insert of those
        // numbers cannot clash.
        for (const char *sql : {"INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包房部')",
                                "DELETE FROM BMAN WHERE BNNO IN ('002', '003')",
                                "INSERT INTO BMAN (BNNO, BNNAME) VALUES ('002', '李晓燕'), ('003', '张伟')",
                                "INSERT INTO DESK (DESKNO, NAME, DEPARTNO, STATUS) VALUES ('101', '牡丹', '01', '1'), "
                                "('201', '芙蓉', '02', '2'), ('102', '兰花', '01', '0'), ('103', '菊花', '01', '0')"})
            run(QString::fromUtf8(sql));
        // The desk 101 record is in use and not cleared. The desk 201 record is settled with
        // receipt S2 but not cleared.
        record(QStringLiteral("X1"), QString(), QStringLiteral("101"), false, Today, 1);
        receipt(QStringLiteral("S2"), false, Today);
        record(QStringLiteral("X2"), QStringLiteral("S2"), QStringLiteral("201"), false, Today, 3);
        // Records X3, X4 and X5 on desk 102 are cleared, with first ids 30, 40 and 50 so their
        // lines do not clash.
        for (const char *s : {"S3", "S4", "S5"}) {
            receipt(QLatin1String(s), false, Today);
            record(QStringLiteral("X") + QLatin1String(s).mid(1), QLatin1String(s), QStringLiteral("102"), true, Today,
                   10 * QLatin1String(s).mid(1).toInt());
        }
        // Cashier 002 gets S2, S3 and S5, but S2 is not counted as a pending handover while its
        // record is not cleared.
        run(QStringLiteral("UPDATE RECEMONEY SET BNNO = '002' WHERE SKLSH IN ('S2', 'S3', 'S5')"));
        run(QStringLiteral("UPDATE RECEMONEY SET BNNO = '003' WHERE SKLSH = 'S4'"));
        // Handed over already: not named.
        receipt(QStringLiteral("S6"), true, Today);
        record(QStringLiteral("X6"), QStringLiteral("S6"), QStringLiteral("103"), true, Today, 60);

        const DayBlockers b = ReadDayBlockers(*m_c, desksToo);
        // Two bills of 100000 make Money::units(20), so one unit is 10000 in the stored integer.
        QCOMPARE(b.cashiers, (QList<CashierBlocker>{{QStringLiteral("002"), QString::fromUtf8("李晓燕"), 2, Money::units(20)},
                                                    {QStringLiteral("003"), QString::fromUtf8("张伟"), 1, Money::units(10)}}));
        // The text must match to the character, including the line breaks and the order of desks
        // and cashiers.
        QCOMPARE(DescribeDayBlockers(b), said);
        if (desksToo)
            QCOMPARE(CloseBlocker(*m_c), DayRunStatus::UnsettledDesks);
        else
            QCOMPARE(AutoDayRun(*m_c, request(), QDate(2026, 12, 15)), DayRunStatus::PendingHandover);
        // Settled and handed over, nothing is left to name.
        run(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1"));
        run(QStringLiteral("UPDATE RECEMONEY SET PAYFLAG = 1"));
        QCOMPARE(DescribeDayBlockers(ReadDayBlockers(*m_c, desksToo)), QString());
    }

    // Two workstations start the automatic run at the same moment: the day advances once.
    void twoAutoRunsAdvanceOnce() {
        // A second connection updates the BusiDate row inside an open transaction, so both runs
        // block on it.
        auto holder = m_db->connect();
        Transaction hold(*holder);
        Query(*holder, QStringLiteral("UPDATE SYSVARIABLE SET vrvalue = vrvalue WHERE vrname = 'BusiDate'")).exec();
        DayRunStatus results[2] = {DayRunStatus::NotDue, DayRunStatus::NotDue};
        QList<QThread *> threads;
        for (int i = 0; i < 2; ++i) {
            // Each thread has its own connection and a request dated with the current business
            // date, so whichever runs second finds the date moved.
            threads << QThread::create([this, &results, i] {
                auto c = m_db->connect();
                DayRunRequest r;
                r.operatorName = QStringLiteral("ws%1").arg(i);
                r.busiDate = QDate(2026, 12, 13);
                results[i] = AutoDayRun(*c, r, QDate(2026, 12, 20));
            });
            threads.last()->start();
        }
        // Both runs are waited for until they are blocked on the held row or have finished, before
        // the hold is released.
        for (QThread *t : threads)
            waitUntilBlockedOrDone(*m_c, t);
        // Committing lets the blocked runs go on.
        hold.commit();
        for (QThread *t : threads) {
            // results are read only after every thread has been joined.
            t->wait();
            delete t;
        }
        QCOMPARE(var("BusiDate"), QStringLiteral("2026-12-14"));
        QList<DayRunStatus> got{results[0], results[1]};
        std::sort(got.begin(), got.end());
        // The sorted expectation relies on Done ordering before DateMoved in DayRunStatus.
        QCOMPARE(got, (QList<DayRunStatus>{DayRunStatus::Done, DayRunStatus::DateMoved}));
    }

    // A desk cleared at another workstation while the close runs ends in exactly one place with
    // all its lines: archived now or left for the next close, never deleted unarchived.
    void clearedDuringClose() {
        record(QStringLiteral("X1"), QString(), QStringLiteral("101"), true, Today, 1);
        record(QStringLiteral("X2"), QString(), QStringLiteral("102"), false, Earlier, 3);
        auto other = m_db->connect();
        // The other connection clears X2 in a transaction it has not committed while the close
        // starts.
        Transaction clearing(*other);
        Query(*other, QStringLiteral("UPDATE DAYCONSUME SET Valid = 1 WHERE XFLSH = 'X2'")).exec();
        Query(*other, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1 WHERE XFLSH = 'X2'")).exec();
        DayRunStatus result = DayRunStatus::NotDue;
        QThread *t = QThread::create([&] {
            auto c = m_db->connect();
            result = DayEnd(*c, request());
        });
        t->start();
        // The close is waited for until it is blocked or finished, and only then is the clearing
        // committed.
        waitUntilBlockedOrDone(*m_c, t);
        clearing.commit();
        t->wait();
        delete t;
        QCOMPARE(result, DayRunStatus::Done);
        QCOMPARE(recordPlace(QStringLiteral("X1")), QStringLiteral("archive"));
        const QString at = recordPlace(QStringLiteral("X2"));
        // Either outcome is accepted, depending on whether the close saw the clearing.
        QVERIFY2(at == QLatin1String("work") || at == QLatin1String("archive"), qPrintable(at));
        QCOMPARE(linesPlace(QStringLiteral("X2")), at);
        // Working and archived lines together must still number two: none lost, none copied.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME WHERE XFLSH = 'X2'")) +
                     count(QStringLiteral("SELECT COUNT(*) AS N FROM CONSUME WHERE XFLSH = 'X2'")),
                 2);
    }
};

// Runs the tests on a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestDbDay)
#include "tst_db_day.moc"
