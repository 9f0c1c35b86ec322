// The demo venue's finished yesterday, on the back end of VZ_TEST_BACKEND: archived whole, every
// receipt the bill its lines make and paid by its payment lines, the handovers the sums of those,
// the other income and the stock dated, and the day state as after the close and the begin.
#include "BillCalc.h"
#include "DayStore.h"
#include "DemoData.h"
#include "FigureCheck.h"
#include "Query.h"
#include "SplitTexts.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSet>
#include <QSqlRecord>
#include <QtTest>

using namespace vz;
using namespace vz::test;

class TestDbDemoDay : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    QDate m_today, m_yesterday;

    // Runs sql with :y bound to yesterday and :t to today where it names them.
    void run(Query &q) {
        if (q.sql().contains(QLatin1String(":y")))
            q.bind(QStringLiteral(":y"), m_yesterday);
        if (q.sql().contains(QLatin1String(":t")))
            q.bind(QStringLiteral(":t"), m_today);
        q.exec();
    }
    // The first column of the first row, as an integer (money in 1/10000).
    qint64 number(const QString &sql) {
        Query q(*m_c, sql);
        run(q);
        return q.next() ? q.raw().value(0).toLongLong() : -1;
    }
    QStringList rows(const QString &sql) {
        Query q(*m_c, sql);
        run(q);
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.raw().record().count(); ++i)
                cells << q.raw().value(i).toString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }

private slots:
    void initTestCase() {
        qInfo("back end: %s", qPrintable(backendName()));
        m_db = std::make_unique<TestDatabase>();
        m_c = m_db->connect();
        CreateDemoDatabase(*m_c, QStringLiteral("demo"));
        m_today = LoadDayState(*m_c).busiDate;
        m_yesterday = m_today.addDays(-1);
    }
    void cleanupTestCase() {
        m_c.reset();
        m_db.reset();
    }

    // The demo's kept sums are the sums of its rows.
    void figuresAgree() {
        const QList<FigureDifference> diffs = CheckFigures(*m_c, m_today.addYears(-2), m_today);
        QVERIFY2(diffs.isEmpty(), qPrintable(FigureCheckReport(diffs)));
    }

    // Yesterday is in the archives only, each party whole: a record, its lines, its receipt paid
    // in full by its payment lines, none by card or on account. A share of a split bill paid
    // before the last has a record of its own for its receipt, without guests or lines.
    void yesterdayArchivedWhole() {
        const qint64 parties =
            number(QStringLiteral("SELECT COUNT(*) FROM ALLOPENDESK WHERE BusiDate = :y AND CLIENTCOUNT > 0"));
        QVERIFY2(parties >= 12 && parties <= 20, qPrintable(QString::number(parties)));
        const qint64 records = number(QStringLiteral("SELECT COUNT(*) FROM ALLOPENDESK WHERE BusiDate = :y"));
        QCOMPARE(
            number(QStringLiteral("SELECT COUNT(*) FROM ALLRECEMONEY WHERE BusiDate = :y AND PAYFLAG = 1")),
            records);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT DESKNO) FROM ALLOPENDESK WHERE BusiDate = :y")),
                 parties);
        const struct {
            const char *what, *sql;
        } none[] = {
            {"record not cleared or without its receipt",
             "SELECT COUNT(*) FROM ALLOPENDESK O WHERE O.BusiDate = :y AND (O.BALAFLAG <> 1 OR NOT EXISTS "
             "(SELECT 1 FROM ALLRECEMONEY R WHERE R.SKLSH = O.SKLSH AND R.BusiDate = O.BusiDate))"},
            {"party's record without lines",
             "SELECT COUNT(*) FROM ALLOPENDESK O WHERE O.BusiDate = :y AND O.CLIENTCOUNT > 0 AND NOT EXISTS "
             "(SELECT 1 FROM CONSUME C WHERE C.XFLSH = O.XFLSH)"},
            {"share's record with lines or not marked",
             "SELECT COUNT(*) FROM ALLOPENDESK O WHERE O.BusiDate = :y AND O.CLIENTCOUNT = 0 AND (EXISTS "
             "(SELECT 1 FROM CONSUME C WHERE C.XFLSH = O.XFLSH) OR O.REMARK NOT LIKE '分单 %')"},
            {"receipt not its payment lines",
             "SELECT COUNT(*) FROM ALLRECEMONEY R WHERE R.BusiDate = :y AND R.TRUEMONEY <> "
             "(SELECT SUM(S.SKMONEY) FROM ALLSKMXB S WHERE S.SKLSH = R.SKLSH)"},
            {"payment by card, on account or of an unknown kind",
             "SELECT COUNT(*) FROM ALLSKMXB S, ALLRECEMONEY R WHERE S.SKLSH = R.SKLSH AND R.BusiDate = :y "
             "AND (S.PSNO IN ('11', '12') OR NOT EXISTS (SELECT 1 FROM PAYSORT P WHERE P.PSNO = S.PSNO))"},
            {"line off the menu's price or amount",
             "SELECT COUNT(*) FROM CONSUME L, ALLOPENDESK O, CONTENTS C WHERE L.XFLSH = O.XFLSH AND "
             "O.BusiDate = :y AND L.FOODNO = C.FOODNO AND (L.PRICE <> C.PRICE OR L.NAME <> C.NAME OR "
             "L.TOTALMONEY <> CASE WHEN L.TYPE = '赠单' THEN 0 ELSE L.PRICE * L.ORDERCOUNT / 10000 END)"},
            {"line of a dish not on the menu",
             "SELECT COUNT(*) FROM CONSUME L, ALLOPENDESK O WHERE L.XFLSH = O.XFLSH AND O.BusiDate = :y "
             "AND NOT EXISTS (SELECT 1 FROM CONTENTS C WHERE C.FOODNO = L.FOODNO)"},
            {"line ordered outside its party's evening",
             "SELECT COUNT(*) FROM CONSUME L, ALLOPENDESK O, ALLRECEMONEY R WHERE L.XFLSH = O.XFLSH AND "
             "O.SKLSH = R.SKLSH AND O.BusiDate = :y AND (L.CONSUMETIME < O.CZDATE OR L.CONSUMETIME > "
             "R.CZDATE)"},
            {"record at work", "SELECT COUNT(*) FROM OPENDESK WHERE BusiDate <= :y"},
            {"receipt at work", "SELECT COUNT(*) FROM RECEMONEY WHERE BusiDate <= :y"},
            {"line at work",
             "SELECT COUNT(*) FROM DAYCONSUME D WHERE D.XFLSH IN (SELECT XFLSH FROM ALLOPENDESK)"},
            {"payment line at work",
             "SELECT COUNT(*) FROM SKMXB S WHERE S.SKLSH IN (SELECT SKLSH FROM ALLRECEMONEY)"},
        };
        for (const auto &n : none)
            QVERIFY2(number(QString::fromUtf8(n.sql)) == 0, n.what);
        // The party's evening lies within yesterday.
        QCOMPARE(
            number(QStringLiteral("SELECT COUNT(*) FROM ALLRECEMONEY WHERE BusiDate = :y AND CZDATE < :t")),
            records);
        QCOMPARE(
            rows(QStringLiteral("SELECT DISTINCT BNNO FROM ALLRECEMONEY WHERE BusiDate = :y ORDER BY BNNO")),
            (QStringList{"002", "003"}));
    }

    // The colleagues at 103 paid AA: three receipts of one party, each its own serial, payment
    // kind and record marked "分单 k/3", settled a few minutes apart; the party's guests on its
    // own record only, so they count once; the shares equal to the yuan.
    void yesterdaySplitParty() {
        const QString parts = QStringLiteral("FROM ALLOPENDESK O, ALLRECEMONEY R, ALLSKMXB S WHERE "
                                             "O.BusiDate = :y AND O.DESKNO = '103' AND R.SKLSH = O.SKLSH AND "
                                             "S.SKLSH = R.SKLSH");
        const QStringList got =
            rows(QStringLiteral("SELECT O.REMARK, O.CLIENTCOUNT, S.PSNO ") + parts + QStringLiteral(" ORDER BY R.CZDATE"));
        QCOMPARE(got, (QStringList{u8(texts::split::PartMark).arg(1).arg(3) + QStringLiteral(" 0 01"),
                                   u8(texts::split::PartMark).arg(2).arg(3) + QStringLiteral(" 0 03"),
                                   u8("同事聚餐，AA 3 04")}));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT R.SKLSH) ") + parts), qint64(3));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT R.CZDATE) ") + parts), qint64(3));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT O.XFLSH) ") + parts), qint64(3));
        const QStringList collected = rows(QStringLiteral("SELECT R.TRUEMONEY ") + parts + QStringLiteral(" ORDER BY R.TRUEMONEY"));
        QCOMPARE(collected.size(), 3);
        for (const QString &c : collected)
            QCOMPARE(c.toLongLong() % Money::Scale, qint64(0));
        QVERIFY2(collected.last().toLongLong() - collected.first().toLongLong() <= 2 * Money::Scale,
                 qPrintable(collected.join(QLatin1Char(' '))));
    }

    // Each handover is the sum of its lines, and each line the payment lines of its cashier's
    // receipts of that kind; every kind has its line.
    void handoversAreTheirReceipts() {
        QCOMPARE(rows(QStringLiteral("SELECT BNNO FROM PAY WHERE BUSIDATE = :y ORDER BY BNNO")),
                 (QStringList{"002", "003"}));
        const struct {
            const char *what, *sql;
        } none[] = {
            {"handover not the sum of its lines", "SELECT COUNT(*) FROM PAY P WHERE P.BUSIDATE = :y AND "
                                                  "(P.StartMoney <> (SELECT SUM(L.StartMoney) "
                                                  "FROM PAYLIST L WHERE L.JKLSH = P.JKLSH) OR P.RECCOUNT <> "
                                                  "(SELECT SUM(L.RECCOUNT) FROM PAYLIST L "
                                                  "WHERE L.JKLSH = P.JKLSH) OR P.RECMONEY <> (SELECT "
                                                  "SUM(L.RECMONEY) FROM PAYLIST L WHERE L.JKLSH = "
                                                  "P.JKLSH) OR P.TOTALMONEY <> P.StartMoney + P.RECMONEY)"},
            {"handover line not its float and income",
             "SELECT COUNT(*) FROM PAYLIST L, PAY P WHERE L.JKLSH = P.JKLSH AND P.BUSIDATE = :y AND "
             "L.TOTALMONEY <> L.StartMoney + L.RECMONEY"},
            {"handover line not the payment lines of its kind",
             "SELECT COUNT(*) FROM PAYLIST L, PAY P WHERE L.JKLSH = P.JKLSH AND P.BUSIDATE = :y AND "
             "(L.RECCOUNT <> (SELECT COUNT(*) FROM ALLSKMXB S, ALLRECEMONEY R WHERE S.SKLSH = R.SKLSH AND "
             "R.BNNO = P.BNNO AND R.BusiDate = P.BUSIDATE AND S.PSNO = L.PSNO) OR L.RECMONEY <> (SELECT "
             "COALESCE(SUM(S.SKMONEY), 0) FROM ALLSKMXB S, ALLRECEMONEY R WHERE S.SKLSH = R.SKLSH AND "
             "R.BNNO = P.BNNO AND R.BusiDate = P.BUSIDATE AND S.PSNO = L.PSNO))"},
            {"payment kind without its handover line",
             "SELECT COUNT(*) FROM PAY P, PAYSORT K WHERE P.BUSIDATE = :y AND NOT EXISTS "
             "(SELECT 1 FROM PAYLIST L WHERE L.JKLSH = P.JKLSH AND L.PSNO = K.PSNO)"},
            {"drawer counted other than its cash",
             "SELECT COUNT(*) FROM PAY P, PAYLIST L WHERE P.JKLSH = L.JKLSH AND L.PSNO = '01' AND "
             "P.BUSIDATE = :y AND P.COUNTMONEY IS NOT NULL AND P.COUNTMONEY <> L.TOTALMONEY"},
        };
        for (const auto &n : none)
            QVERIFY2(number(QString::fromUtf8(n.sql)) == 0, n.what);
        // Together the handovers took every payment line of the day.
        QCOMPARE(number(QStringLiteral("SELECT SUM(RECMONEY) FROM PAY WHERE BUSIDATE = :y")),
                 number(QStringLiteral("SELECT SUM(S.SKMONEY) FROM ALLSKMXB S, ALLRECEMONEY R "
                                       "WHERE S.SKLSH = R.SKLSH AND R.BusiDate = :y")));
        QVERIFY(number(QStringLiteral("SELECT COUNT(DISTINCT S.PSNO) FROM ALLSKMXB S, ALLRECEMONEY R "
                                      "WHERE S.SKLSH = R.SKLSH AND R.BusiDate = :y")) >= 4);
    }

    // Yesterday's other income kept with its date; today's rows opened at nothing. Yesterday's
    // stock closed at what today's carries, every row balanced, the bar's sales those of the lines.
    void otherIncomeAndStockDated() {
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM OTHERRECE WHERE ORDATE = :y AND isCurrDay = 0")),
                 number(QStringLiteral("SELECT COUNT(*) FROM OTHERRECESORT")));
        QVERIFY(number(QStringLiteral("SELECT SUM(ORMONEY) FROM OTHERRECE WHERE ORDATE = :y")) > 0);
        QCOMPARE(rows(QStringLiteral("SELECT DISTINCT ORMONEY, isCurrDay FROM OTHERRECE WHERE ORDATE = :t")),
                 QStringList{QStringLiteral("0 1")});
        QCOMPARE(
            number(QStringLiteral("SELECT COUNT(*) FROM OTHERRECE WHERE isCurrDay = 1 AND ORDATE <> :t")), 0);
        for (const OtherIncomeRow &r : LoadOtherIncome(*m_c))
            QCOMPARE(r.amount, Money());

        QVERIFY(number(QStringLiteral("SELECT COUNT(*) FROM DAYJZB WHERE BUSIDATE = :y")) > 0);
        const struct {
            const char *what, *sql;
        } none[] = {
            {"today's row without yesterday's",
             "SELECT COUNT(*) FROM DAYJZB T WHERE T.BUSIDATE = :t AND NOT EXISTS (SELECT 1 FROM DAYJZB Y "
             "WHERE Y.BUSIDATE = :y AND Y.STNO = T.STNO AND Y.FOODNO = T.FOODNO AND Y.XCSL = T.JZSL)"},
            {"yesterday's row unbalanced",
             "SELECT COUNT(*) FROM DAYJZB WHERE BUSIDATE = :y AND XCSL <> JZSL + RKSL + DRSL - YYSL - XHSL "
             "- WXSL - DCSL - THSL - BSSL"},
            {"bar sales other than the lines",
             "SELECT COUNT(*) FROM DAYJZB J WHERE J.BUSIDATE = :y AND J.STNO = '1' AND J.YYSL <> (SELECT "
             "COALESCE(SUM(L.ORDERCOUNT), 0) FROM CONSUME L, ALLOPENDESK O WHERE L.XFLSH = O.XFLSH AND "
             "O.BusiDate = J.BUSIDATE AND L.FOODNO = J.FOODNO)"},
        };
        for (const auto &n : none)
            QVERIFY2(number(QString::fromUtf8(n.sql)) == 0, n.what);
        QVERIFY(number(QStringLiteral("SELECT SUM(YYSL) FROM DAYJZB WHERE BUSIDATE = :y")) > 0);
    }

    // As after yesterday's close and today's begin: the day open, run by the manager this
    // morning, nothing due for the automatic run.
    void dayStateAfterTheBegin() {
        const DayState s = LoadDayState(*m_c);
        QCOMPARE(s.dayOver, DayOverCode::Open);
        QCOMPARE(s.dayOper, QStringLiteral("王建国"));
        const QDateTime begun = QDateTime::fromString(s.dayTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(begun.date(), m_today);
        QVERIFY(begun <= QDateTime::currentDateTime());
        DayRunRequest r;
        r.operatorName = QStringLiteral("王建国");
        QCOMPARE(AutoDayRun(*m_c, r, m_today), DayRunStatus::NotDue);
    }

    // Each receipt is what the bill gives for its record and lines at the moment it was paid:
    // the parties are put back at their desks (in a transaction that is rolled back) and billed.
    // A party paid in shares is billed once, at its last share, and its receipts add up to it.
    void receiptsAreTheirBills() {
        Transaction replay(*m_c);
        for (const char *sql :
             {"DELETE FROM DAYCONSUME", "DELETE FROM OPENDESK",
              "INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CSNO, CLIENTCOUNT, Rebate, ISSCOT, "
              "isMainDesk, BALAFLAG, CZDATE) SELECT XFLSH, BusiDate, SKLSH, DESKNO, CSNO, CLIENTCOUNT, "
              "Rebate, "
              "ISSCOT, isMainDesk, 0, CZDATE FROM ALLOPENDESK WHERE BusiDate = :y AND CLIENTCOUNT > 0",
              "INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
              "TOTALMONEY, "
              "COST, SERVICE, REBATEMONEY, TYPE, TC, REWARDMONEY, Valid) SELECT L.ID, L.XFLSH, "
              "L.CONSUMETIME, "
              "L.FOODNO, L.NAME, L.UNIT, L.PRICE, L.ORDERCOUNT, L.TOTALMONEY, L.COST, L.SERVICE, "
              "L.REBATEMONEY, "
              "L.TYPE, L.TC, L.REWARDMONEY, 1 FROM CONSUME L, ALLOPENDESK O WHERE L.XFLSH = O.XFLSH AND "
              "O.BusiDate = :y"}) {
            Query q(*m_c, QString::fromUtf8(sql));
            run(q);
        }
        const QString rounding = GetSysVariable(*m_c, QStringLiteral("BalaMoneyInt"));
        Query q(*m_c,
                QStringLiteral("SELECT O.DESKNO, MAX(R.CZDATE) AS CZDATE, %1 FROM ALLOPENDESK O, ALLRECEMONEY R "
                               "WHERE O.SKLSH = R.SKLSH AND O.BusiDate = :y GROUP BY O.DESKNO ORDER BY O.DESKNO")
                    .arg([] {
                        QStringList sums;
                        for (const char *column : {"TOTALMONEY", "TRUEMONEY", "FOOD", "SPEC", "LOW", "ROOM", "SECIVE",
                                                   "REBATE", "PRESENT", "Cost", "ORDERREWARD"})
                            sums << QStringLiteral("CAST(SUM(R.%1) AS BIGINT) AS %1").arg(QLatin1String(column));
                        return sums.join(QStringLiteral(", "));
                    }()));
        run(q);
        int billed = 0;
        QSet<QString> rules;
        while (q.next()) {
            const QString desk = q.text(QStringLiteral("DESKNO"));
            const QDateTime paid = q.dateTime(QStringLiteral("CZDATE"));
            BillCalc bill(*m_c, [paid] { return paid; });
            QVERIFY2(bill.CalcBill(desk, QStringLiteral("1")).ok(), qPrintable(desk));
            const BillFigures &f = bill.figures();
            const std::pair<const char *, Money> figures[] = {
                {"TOTALMONEY", f.BillTotal},
                {"FOOD", f.BillFood},
                {"SPEC", f.BillSpec},
                {"LOW", f.BillLow},
                {"ROOM", f.BillRoom},
                {"SECIVE", f.BillService},
                {"REBATE", f.BillRebate},
                {"PRESENT", f.BillPresent},
                {"Cost", f.BillCost},
                {"ORDERREWARD", f.BillOrderReward},
                {"TRUEMONEY", AmountToCollect(f.BillTotal, rounding)}};
            for (const auto &[column, expected] : figures)
                QCOMPARE(desk + QLatin1Char(' ') + QLatin1String(column) + QLatin1Char(' ') +
                             q.money(QString::fromLatin1(column)).toString(),
                         desk + QLatin1Char(' ') + QLatin1String(column) + QLatin1Char(' ') +
                             expected.toString());
            // Which charges the evening shows: minimum, room or time charge, service, discount.
            for (const auto &[name, amount] :
                 {std::pair{"low", f.BillLow}, std::pair{"room", f.BillRoom},
                  std::pair{"service", f.BillService}, std::pair{"rebate", f.BillRebate},
                  std::pair{"spec", f.BillSpec}})
                if (amount > Money())
                    rules.insert(QLatin1String(name));
            ++billed;
        }
        QCOMPARE(billed, int(number(QStringLiteral("SELECT COUNT(DISTINCT DESKNO) FROM ALLOPENDESK WHERE BusiDate = :y"))));
        QCOMPARE(rules.size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestDbDemoDay)
#include "tst_db_demo_day.moc"
