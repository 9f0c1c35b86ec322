// Evenings of the demo venue played through the business steps, with the paths that reach a day
// after it was summed: a checkout after the close and before the begin, a checkout waiting for
// a day run, 续单 on an earlier day's desk. After every close the sums must agree with their
// rows and the sales analysis with plain sums over the raw rows, on the back end of
// VZ_TEST_BACKEND. VZ_EVENING_SEEDS=N plays N more seeds.
#include "BillCalc.h"
#include "CheckoutStore.h"
#include "DayLock.h"
#include "DayStore.h"
#include "DaySummary.h"
#include "DemoData.h"
#include "DeskBillStore.h"
#include "DeskStatusCodes.h"
#include "FigureCheck.h"
#include "OpenDeskStore.h"
#include "OrderStore.h"
#include "Query.h"
#include "Routing.h"
#include "SalesStore.h"
#include "ShiftStore.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QThread>
#include <QtTest>
#include <random>

using namespace vz;
using namespace vz::test;

namespace {

const QString Ws = QStringLiteral("EVENING1");
const QString Op = QStringLiteral("002");

// The business steps of one workstation on the venue, each a whole step as a window runs it.
class Floor {
public:
    // The dishes the ordering window offers.
    Floor(Connection &db, Connection &local, quint32 seed) : m_db(db), m_local(local), m_rng(seed) {
        OrderStore orders(db, local, Ws, LocalOutModeForStockAndList(nullptr));
        for (const CodeName &c : orders.DishCategories())
            for (const DishListItem &d : orders.DishesOfCategory(c.code))
                m_dishes << d.foodNo;
    }

    int pick(int n) { return n <= 0 ? 0 : int(m_rng() % quint32(n)); }

    QStringList desks(const QString &status) {
        Query q(m_db, QStringLiteral("SELECT DESKNO FROM DESK WHERE STATUS = :s ORDER BY DESKNO"));
        q.bind(QStringLiteral(":s"), status).exec();
        QStringList out;
        while (q.next())
            out << q.text(QStringLiteral("DESKNO"));
        return out;
    }
    QString any(const QString &status) {
        const QStringList d = desks(status);
        return d.isEmpty() ? QString() : d.at(pick(int(d.size())));
    }
    QString openRecord(const QString &desk) {
        Query q(m_db, QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f"));
        q.bind(QStringLiteral(":d"), desk).bind(QStringLiteral(":f"), false).exec();
        return q.next() ? q.text(QStringLiteral("XFLSH")) : QString();
    }

    bool open(const QString &desk) {
        OpenDeskStore store(m_db, Op, Ws);
        OpenDeskInput in;
        in.deskNo = desk;
        in.clientCount = 1 + pick(6);
        in.csno = store.DefaultConsumeSort(desk);
        return store.OpenDesk(in).ok;
    }
    bool order(const QString &desk) {
        const QString xflsh = openRecord(desk);
        if (xflsh.isEmpty() || m_dishes.isEmpty())
            return false;
        OrderStore orders(m_db, m_local, Ws, LocalOutModeForStockAndList(nullptr));
        for (int i = 1 + pick(3); i > 0; --i) {
            const std::optional<qint64> id = orders.AddPendingLine(xflsh, m_dishes.at(pick(int(m_dishes.size()))));
            if (!id)
                continue;
            PendingEdit edit;
            edit.count = Money::units(1 + pick(2));
            edit.type = QStringLiteral("点单");
            for (const PendingRow &row : orders.PendingLines(xflsh))
                if (row.id == *id)
                    edit.price = row.price;
            orders.UpdatePendingLine(*id, edit);
        }
        const StepResult r = orders.ConfirmOrder(xflsh);
        if (!r.ok)
            orders.DiscardPending(xflsh);
        return r.ok;
    }
    // The desk's bill paid in cash or part by phone, as the cashier types it.
    ReceiptEntries entries(const QString &desk) {
        BillCalc calc(m_db);
        calc.CalcBill(desk, QStringLiteral("1"));
        const BillFigures f = calc.figures();
        PayGrid grid;
        for (const char *kind : {"01", "03"})
            grid.rows << PayRow{QString::fromLatin1(kind), QString(), {}};
        const Money byPhone = pick(2) ? Money::fromRaw(f.BillTrue.raw() / 300 * 100) : Money();
        if (byPhone > Money())
            grid.rows[1].amount = byPhone.toString(2);
        grid.rows[0].amount = (f.BillTrue - byPhone).toString(2);
        return {grid, f.BillTrue, f.BillTotal, {}, {}};
    }
    bool checkout(const QString &desk) { return CheckoutStore(m_db, Op, Ws).SaveReceipt(desk, true, entries(desk)).ok; }
    bool clear(const QString &desk) { return DeskBillStore(m_db, Op).ClearDesk(desk).ok; }
    bool continueBill(const QString &desk) { return DeskBillStore(m_db, Op).ContinueBill(desk).ok; }
    bool handover() {
        HandoverRequest req;
        req.operatorNo = Op;
        req.workstation = Ws;
        req.shown = LoadShiftReport(m_db, Op);
        return HandOver(m_db, req).status == HandoverResult::Status::Done;
    }
    // A desk through to its cleared receipt.
    bool party(const QString &desk) { return open(desk) && order(desk) && checkout(desk) && clear(desk); }
    // Closing time: every party settles and leaves, every cashier hands over.
    bool settleAll() {
        for (const QString &status : {DeskStatusCode::Occupied, DeskStatusCode::Continued})
            for (const QString &d : desks(status))
                if (!checkout(d) && !DeskBillStore(m_db, Op).ForceClearDesk(d).ok)
                    return false;
        for (const QString &d : desks(DeskStatusCode::Settled))
            if (!clear(d))
                return false;
        Query q(m_db, QStringLiteral("SELECT DISTINCT BNNO FROM RECEMONEY WHERE PAYFLAG = :f ORDER BY BNNO"));
        q.bind(QStringLiteral(":f"), false).exec();
        QStringList ops;
        while (q.next())
            ops << q.text(QStringLiteral("BNNO"));
        for (const QString &op : ops) {
            HandoverRequest req;
            req.operatorNo = op;
            req.workstation = Ws;
            req.shown = LoadShiftReport(m_db, op);
            if (HandOver(m_db, req).status != HandoverResult::Status::Done)
                return false;
        }
        return true;
    }

private:
    Connection &m_db;
    Connection &m_local;
    std::mt19937 m_rng;
    QStringList m_dishes;
};

DayRunRequest run(bool again = true) {
    DayRunRequest r;
    r.operatorName = QStringLiteral("李晓燕");
    r.closeAgain = again;
    return r;
}

} // namespace

class TestDbEvenings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c, m_local;
    QDate m_first; // the first day with bills

    QDate busiDate() { return LoadDayState(*m_c).busiDate; }

    // Settled bills of every day from the raw rows, working and archived alike: a receipt counts
    // once when its main record is cleared. "day bills received kind:count/amount ...".
    QStringList plainSums(const QDate &from, const QDate &to) {
        const QString bills = QStringLiteral(
            "(SELECT SKLSH, BusiDate, TRUEMONEY FROM RECEMONEY UNION ALL "
            "SELECT SKLSH, BusiDate, TRUEMONEY FROM ALLRECEMONEY) R WHERE R.BusiDate >= :f AND R.BusiDate <= :t "
            "AND EXISTS (SELECT 1 FROM (SELECT SKLSH, isMainDesk, BALAFLAG FROM OPENDESK UNION ALL "
            "SELECT SKLSH, isMainDesk, BALAFLAG FROM ALLOPENDESK) M WHERE M.SKLSH = R.SKLSH "
            "AND M.isMainDesk = 1 AND M.BALAFLAG = 1)");
        QMap<QDate, QString> days;
        Query q(*m_c, QStringLiteral("SELECT R.BusiDate, COUNT(*) AS N, SUM(R.TRUEMONEY) AS M FROM ") + bills +
                          QStringLiteral(" GROUP BY R.BusiDate"));
        q.bind(QStringLiteral(":f"), from).bind(QStringLiteral(":t"), to).exec();
        while (q.next())
            days[q.date(QStringLiteral("BusiDate"))] =
                QStringLiteral("%1 %2").arg(q.integer(QStringLiteral("N"))).arg(q.money(QStringLiteral("M")).toString());
        Query p(*m_c, QStringLiteral("SELECT R.BusiDate, P.PSNO, COUNT(*) AS N, SUM(P.SKMONEY) AS M FROM "
                                     "(SELECT SKLSH, PSNO, SKMONEY FROM SKMXB UNION ALL SELECT SKLSH, PSNO, SKMONEY "
                                     "FROM ALLSKMXB) P JOIN (SELECT R.SKLSH, R.BusiDate FROM ") +
                          bills +
                          QStringLiteral(") R ON R.SKLSH = P.SKLSH WHERE P.SKMONEY <> 0 "
                                         "GROUP BY R.BusiDate, P.PSNO ORDER BY R.BusiDate, P.PSNO"));
        p.bind(QStringLiteral(":f"), from).bind(QStringLiteral(":t"), to).exec();
        while (p.next())
            days[p.date(QStringLiteral("BusiDate"))] += QStringLiteral(" %1:%2/%3")
                                                           .arg(p.text(QStringLiteral("PSNO")))
                                                           .arg(p.integer(QStringLiteral("N")))
                                                           .arg(p.money(QStringLiteral("M")).toString());
        QStringList out;
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            out << it.key().toString(Qt::ISODate) + QLatin1Char(' ') + it.value();
        return out;
    }
    // The same read from the sales analysis, one day at a time as an owner would pick them.
    QStringList analysed(const QDate &from, const QDate &to) {
        QStringList out;
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            const SalesAnalysis a = AnalyseSales(*m_c, {d, d, {}, {}});
            if (!a.totals.hasBills || a.totals.bills == 0)
                continue;
            QString line = QStringLiteral("%1 %2 %3")
                               .arg(d.toString(Qt::ISODate))
                               .arg(a.totals.bills)
                               .arg(a.totals.received.toString());
            for (const SalesIncomeRow &r : a.income)
                if (!r.amount.isZero() || r.count != 0)
                    line += QStringLiteral(" %1:%2/%3").arg(r.psNo).arg(r.count).arg(r.amount.toString());
            out << line;
        }
        return out;
    }
    // Every figure of [m_first, the business date] agrees, read now.
    void figuresAgree(const char *when) {
        const QDate last = busiDate();
        const QList<FigureDifference> diffs = CheckFigures(*m_c, m_first, last);
        QVERIFY2(diffs.isEmpty(), qPrintable(QString::fromLatin1(when) + QLatin1Char('\n') + FigureCheckReport(diffs)));
        QCOMPARE(analysed(m_first, last), plainSums(m_first, last));
    }
    bool close() {
        try {
            return DayEnd(*m_c, run()) == DayRunStatus::Done;
        } catch (const DbError &e) {
            qWarning().noquote() << e.message();
            return false;
        }
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_c = m_db->connect();
        m_local = m_db->connectLocal();
        CreateDemoDatabase(*m_c, QStringLiteral("demo"));
        // The demo's day is open with its own parties: they are settled by the steps or stay.
        m_first = busiDate().addDays(-3);
    }
    void cleanup() {
        m_local.reset();
        m_c.reset();
        m_db.reset();
    }

    // A party settled after the manual close and before the begin is the day's too: counted at
    // once, and summed by the second close.
    void checkoutAfterTheClose() {
        Floor floor(*m_c, *m_local, 7);
        QVERIFY(floor.party(floor.any(DeskStatusCode::Free)));
        QVERIFY(floor.settleAll());
        QVERIFY(close());
        const QDate day = busiDate();
        QVERIFY(SummedDays(*m_c, day, day).contains(day));
        figuresAgree("after the close");

        QVERIFY(floor.party(floor.any(DeskStatusCode::Free)));
        QVERIFY(floor.handover());
        // The day went back to its rows: the new bill is in every figure before any close.
        QVERIFY(SummedDays(*m_c, day, day).isEmpty());
        figuresAgree("after the late checkout");
        QVERIFY(close());
        QVERIFY(SummedDays(*m_c, day, day).contains(day));
        figuresAgree("after the second close");
    }

    // A checkout that waits for a day run carries the date the run left, not the day it closed.
    void checkoutWaitingForTheDayRun() {
        Floor floor(*m_c, *m_local, 11);
        const QString desk = floor.any(DeskStatusCode::Free);
        QVERIFY(floor.open(desk));
        QVERIFY(floor.order(desk));
        const QDate day = busiDate();

        const ReceiptEntries typed = floor.entries(desk);
        auto observer = m_db->connect();
        bool settled = false;
        {
            Transaction t(*m_c);
            LockBusinessDay(*m_c);
            std::unique_ptr<QThread> thread(QThread::create([&] {
                auto other = m_db->connect();
                settled = CheckoutStore(*other, Op, Ws).SaveReceipt(desk, true, typed).ok;
            }));
            thread->start();
            waitUntilBlockedOrDone(*observer, thread.get());
            // The run moves the date while the checkout waits.
            QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), day.addDays(1).toString(Qt::ISODate)));
            t.commit();
            thread->wait();
        }
        QVERIFY(settled);
        Query q(*m_c, QStringLiteral("SELECT R.BusiDate FROM RECEMONEY R JOIN OPENDESK O ON O.SKLSH = R.SKLSH "
                                     "WHERE O.DESKNO = :d AND O.BALAFLAG = :f"));
        q.bind(QStringLiteral(":d"), desk).bind(QStringLiteral(":f"), false).exec();
        QVERIFY(q.next());
        QCOMPARE(q.date(QStringLiteral("BusiDate")), day.addDays(1));
    }

    // Seeded evenings: parties, 续单, pre-bills, handovers, closes with late checkouts between
    // the close and the begin, and begins. After every close and begin every figure agrees.
    void randomEvenings_data() {
        QTest::addColumn<quint32>("seed");
        const int extra = qEnvironmentVariableIntValue("VZ_EVENING_SEEDS");
        for (quint32 s = 1; s <= quint32(3 + extra); ++s)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s;
    }
    void randomEvenings() {
        QFETCH(quint32, seed);
        Floor floor(*m_c, *m_local, seed);
        int closes = 0;
        for (int step = 0; step < 240; ++step) {
            const int roll = floor.pick(100);
            if (roll < 20) {
                if (const QString d = floor.any(DeskStatusCode::Free); !d.isEmpty())
                    floor.open(d);
            } else if (roll < 45) {
                if (const QString d = floor.any(DeskStatusCode::Occupied); !d.isEmpty())
                    floor.order(d);
            } else if (roll < 60) {
                if (const QString d = floor.any(DeskStatusCode::Occupied); !d.isEmpty())
                    floor.checkout(d);
                else if (const QString c = floor.any(DeskStatusCode::Continued); !c.isEmpty())
                    floor.checkout(c);
            } else if (roll < 64) {
                if (const QString d = floor.any(DeskStatusCode::Settled); !d.isEmpty())
                    floor.continueBill(d);
            } else if (roll < 80) {
                if (const QString d = floor.any(DeskStatusCode::Settled); !d.isEmpty())
                    floor.clear(d);
            } else if (roll < 88) {
                floor.handover();
            } else if (roll < 93) {
                // Closing time; the steps after it and before the begin reach the closed day.
                QVERIFY(floor.settleAll());
                QVERIFY(close());
                ++closes;
                figuresAgree(qPrintable(QStringLiteral("close at step %1").arg(step)));
                if (QTest::currentTestFailed())
                    return;
            } else if (roll < 96) {
                // The automatic run: parties still at their desks carry over to the next day.
                const QDate day = busiDate();
                try {
                    if (AutoDayRun(*m_c, run(), day.addDays(1)) == DayRunStatus::Done) {
                        ++closes;
                        figuresAgree(qPrintable(QStringLiteral("day run at step %1").arg(step)));
                        if (QTest::currentTestFailed())
                            return;
                    }
                } catch (const DbError &e) {
                    QFAIL(qPrintable(e.message()));
                }
            } else if (LoadDayState(*m_c).dayOver == DayOverCode::Closed) {
                QCOMPARE(DayBegin(*m_c, run()), DayRunStatus::Done);
                figuresAgree(qPrintable(QStringLiteral("begin at step %1").arg(step)));
                if (QTest::currentTestFailed())
                    return;
            }
        }
        figuresAgree("at the end");
        qInfo("seed %u: %d closes", seed, closes);
    }
};

QTEST_GUILESS_MAIN(TestDbEvenings)
#include "tst_db_evenings.moc"
