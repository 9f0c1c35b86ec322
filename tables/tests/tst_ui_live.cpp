// Windows following what another workstation commits: the desk map and the desk bill window
// show it as the notice arrives, long before their one-minute timers.
#include "ChangeNotice.h"
#include "DeskStatusCodes.h"
#include "DeskStatusLook.h"
#include "DeskTabTexts.h"
#include "Query.h"
#include "ReservationStore.h"
#include "StockStore.h"
#include "SysVariables.h"
#include "TfrmDeskTab.h"
#include "TfrmOrder.h"
#include "TfrmOrderDishesPos.h"
#include "TfrmReserveDishes.h"
#include "UiTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QThread>
#include <functional>

using namespace vz;
using namespace vz::test;

namespace {
const QString Serial = QStringLiteral("Y20261213002001");
// Well under the windows' timers, over a listener's check, its gathering and a reload.
constexpr int HeardWithinMs = 5000;

void addLine(Connection &c, int id) {
    Query(c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                            "ORDERCOUNT, TOTALMONEY, TYPE, Valid, PrintFlag) VALUES (:id, :x, "
                            "'2026-12-13 18:05:00', '1001', :n, :u, 380000, 10000, 380000, :type, :v, :p)"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":x"), Serial)
        .bind(QStringLiteral(":n"), u("豉汁蒸排骨"))
        .bind(QStringLiteral(":u"), u("例"))
        .bind(QStringLiteral(":type"), u("点单"))
        .bind(QStringLiteral(":v"), true)
        .bind(QStringLiteral(":p"), false)
        .exec();
}

const TDeskStatus *onMap(const TfrmBaseOrderDishes &w, const QString &desk) {
    for (int i = 0; i < w.deskCount(); ++i)
        if (w.desks()[i].DeskNo == desk)
            return &w.desks()[i];
    return nullptr;
}

QString statusOnMap(const TfrmBaseOrderDishes &w, const QString &desk) {
    const TDeskStatus *d = onMap(w, desk);
    return d ? d->Status : QString();
}

QString nameOnMap(const TfrmBaseOrderDishes &w, const QString &desk) {
    const TDeskStatus *d = onMap(w, desk);
    return d ? d->DeskName : QStringLiteral("(not on the map)");
}

bool postgres() {
    return backendUnderTest() == VerType::Net;
}

// How another workstation finishes the record the desk bill window shows.
enum class Finish { Settled, Cleared, ForcedClear, MovedAway };
} // namespace
Q_DECLARE_METATYPE(Finish)

class TestUiLive : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // The other workstation.
    std::unique_ptr<Connection> m_other;
    void run(const QString &sql) { Query(m_dm->db(), sql).exec(); }
    // A business step of the other workstation: it holds the desk, changes, commits.
    void elsewhere(const QString &desk, const std::function<void(Connection &)> &change) {
        Transaction t(*m_other);
        LockDeskStatus(*m_other, desk);
        change(*m_other);
        t.commit();
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("李晓燕"), u("收银员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        m_other = m_db->connect();
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '一楼大厅')"));
        run(u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '大厅4人台', '00', '4')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A01', '一号台', '01', '01', '1')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A02', '二号台', '01', '01', '0')"));
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('00', '普通消费', '01')"));
        run(u("INSERT INTO BMAN (BNNO, BNNAME, LNO) VALUES ('002', '李收银', '001')"));
        Query(m_dm->db(),
              QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, BNNO, "
                             "CZDATE) VALUES (:x, 'A01', '00', 4, :f, :t, '002', '2026-12-13 17:50:00')"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
        addLine(m_dm->db(), 1);
    }

    void cleanup() {
        m_other.reset();
        m_dm.reset();
        m_db.reset();
    }

    // A waiter opens a desk: the cashier's map shows it in use.
    void mapShowsDeskOpenedElsewhere() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QCOMPARE(statusOnMap(w, QStringLiteral("A02")), DeskStatusCode::Free);
        Transaction t(*m_other);
        QVERIFY(ChangeDeskStatus(*m_other, QStringLiteral("A02"), {DeskStatusCode::Free}, DeskStatusCode::Occupied));
        t.commit();
        QTRY_COMPARE_WITH_TIMEOUT(statusOnMap(w, QStringLiteral("A02")), DeskStatusCode::Occupied, HeardWithinMs);
        QCOMPARE(w.counter(1)->text(), QStringLiteral("2"));
    }

    // Lines confirmed elsewhere appear; a record cleared elsewhere leaves the window with the
    // desk free and no lines.
    void deskBillFollowsItsDesk() {
        TfrmDeskTab w(nullptr, QStringLiteral("A01"));
        QVERIFY(activate(&w));
        QCOMPARE(w.lines()->rowCount(), 1);

        elsewhere(QStringLiteral("A02"), [](Connection &c) {
            QVERIFY(ChangeDeskStatus(c, QStringLiteral("A02"), {DeskStatusCode::Free}, DeskStatusCode::Occupied));
        });
        elsewhere(QStringLiteral("A01"), [](Connection &c) { addLine(c, 2); });
        QTRY_COMPARE_WITH_TIMEOUT(w.lines()->rowCount(), 2, HeardWithinMs);
        QCOMPARE(w.lbStatus()->text(), FindDeskStatusLook(DeskStatusCode::Occupied)->caption);

        elsewhere(QStringLiteral("A01"), [](Connection &c) {
            Query(c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :t WHERE XFLSH = :x"))
                .bind(QStringLiteral(":t"), true)
                .bind(QStringLiteral(":x"), Serial)
                .exec();
            QVERIFY(ChangeDeskStatus(c, QStringLiteral("A01"), {DeskStatusCode::Occupied}, DeskStatusCode::Free));
        });
        QTRY_COMPARE_WITH_TIMEOUT(w.lbStatus()->text(), FindDeskStatusLook(DeskStatusCode::Free)->caption,
                                  HeardWithinMs);
        QCOMPARE(w.lines()->rowCount(), 0);
    }

    // A record another workstation settled, cleared or moved away: the window says so once, in
    // the system's words, and the keys that would change it are off until another desk is shown.
    void deskBillSaysFinishedElsewhere_data() {
        QTest::addColumn<Finish>("finish");
        QTest::addColumn<QString>("status");
        QTest::newRow("settled") << Finish::Settled << DeskStatusCode::Settled;
        QTest::newRow("cleared after settling") << Finish::Cleared << DeskStatusCode::Free;
        QTest::newRow("forced clear") << Finish::ForcedClear << DeskStatusCode::Free;
        QTest::newRow("moved to another desk") << Finish::MovedAway << DeskStatusCode::Free;
    }
    void deskBillSaysFinishedElsewhere() {
        QFETCH(Finish, finish);
        QFETCH(QString, status);
        TfrmDeskTab w(nullptr, QStringLiteral("A01"));
        QVERIFY(activate(&w));
        QVERIFY(w.btnOrder()->isEnabled());
        QVERIFY(!w.closedElsewhere());

        elsewhere(QStringLiteral("A01"), [&](Connection &c) {
            const auto record = [&](const QString &sql) {
                Query(c, sql).bind(QStringLiteral(":x"), Serial).exec();
            };
            switch (finish) {
            case Finish::Settled:
                QVERIFY(ChangeDeskStatus(c, QStringLiteral("A01"), {DeskStatusCode::Occupied},
                                         DeskStatusCode::Settled));
                break;
            case Finish::Cleared:
                QVERIFY(ChangeDeskStatus(c, QStringLiteral("A01"), {DeskStatusCode::Occupied},
                                         DeskStatusCode::Free));
                Query(c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :t WHERE XFLSH = :x"))
                    .bind(QStringLiteral(":t"), true)
                    .bind(QStringLiteral(":x"), Serial)
                    .exec();
                break;
            case Finish::ForcedClear:
                QVERIFY(ChangeDeskStatus(c, QStringLiteral("A01"), {DeskStatusCode::Occupied},
                                         DeskStatusCode::Free));
                record(QStringLiteral("DELETE FROM DAYCONSUME WHERE XFLSH = :x"));
                record(QStringLiteral("DELETE FROM OPENDESK WHERE XFLSH = :x"));
                break;
            case Finish::MovedAway:
                LockDeskStatus(c, QStringLiteral("A02"));
                record(QStringLiteral("UPDATE OPENDESK SET DESKNO = 'A02' WHERE XFLSH = :x"));
                QVERIFY(ChangeDeskStatus(c, QStringLiteral("A01"), {DeskStatusCode::Occupied},
                                         DeskStatusCode::Free));
                QVERIFY(ChangeDeskStatus(c, QStringLiteral("A02"), {DeskStatusCode::Free},
                                         DeskStatusCode::Occupied));
                break;
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(w.closedElsewhere(), HeardWithinMs);
        QCOMPARE(w.lbStatus()->text(), FindDeskStatusLook(status)->caption);
        QCOMPARE(w.lbBillMessage()->text(), tr8(texts::desktab::ClosedElsewhere));
        QVERIFY(w.lbBillMessage()->isVisibleTo(&w));
        for (QPushButton *b : {w.btnOrder(), w.btnMove(), w.btnCombine(), w.btnSettle(), w.btnClear()})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(w.btnSelect()->isEnabled());
        QVERIFY(w.field(u("备注"))->isReadOnly());

        // The one-minute refresh keeps the message; showing the desk again is a fresh start.
        w.timerRefresh();
        QCOMPARE(w.lbBillMessage()->text(), tr8(texts::desktab::ClosedElsewhere));
        w.Show();
        QVERIFY(!w.closedElsewhere());
        QVERIFY(w.btnOrder()->isEnabled());
        QVERIFY(!w.lbBillMessage()->isVisibleTo(&w));
    }

    // A change to the lines of the record shown (another workstation's line change holds the
    // desk) reaches the window; one to another desk's record does not reload it.
    void deskBillIgnoresOtherRecords() {
        TfrmDeskTab w(nullptr, QStringLiteral("A01"));
        QVERIFY(activate(&w));
        // Written by the window's own connection: no notice, only a reload shows it.
        addLine(m_dm->db(), 3);
        w.changesHeard({QStringLiteral("record:Y20261213009009"), QStringLiteral("desk:A02")});
        QCOMPARE(w.lines()->rowCount(), 1);
        w.changesHeard({QStringLiteral("record:") + Serial});
        QCOMPARE(w.lines()->rowCount(), 2);
        QVERIFY(!w.closedElsewhere());
    }

    // Notices naming desks read those desks' tiles only; a desk that left or joined the
    // department, or anything, rebuilds the map. Written on the map's own connection, which
    // tells nobody: what the map shows after is what the notice made it read.
    void mapReadsNamedTiles_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("a01Name");
        QTest::addColumn<QString>("a02Status");
        QTest::addColumn<QString>("occupiedCount");
        QTest::addColumn<bool>("a02Moves");
        const QString one = u("一号台"), renamed = u("靠窗一号台");
        QTest::newRow("one desk named") << QStringList{QStringLiteral("desk:A02")} << one
                                        << DeskStatusCode::Occupied << QStringLiteral("2") << false;
        QTest::newRow("another desk named") << QStringList{QStringLiteral("desk:B09")} << one
                                            << DeskStatusCode::Free << QStringLiteral("1") << false;
        QTest::newRow("anything") << QStringList{AllChanged} << renamed << DeskStatusCode::Occupied
                                  << QStringLiteral("2") << false;
        QTest::newRow("desks changed in setup") << QStringList{QStringLiteral("master:desk")} << renamed
                                                << DeskStatusCode::Occupied << QStringLiteral("2") << false;
        QTest::newRow("named desk left the department")
            << QStringList{QStringLiteral("desk:A02")} << renamed << QString() << QStringLiteral("1") << true;
    }
    void mapReadsNamedTiles() {
        QFETCH(QStringList, keys);
        QFETCH(QString, a01Name);
        QFETCH(QString, a02Status);
        QFETCH(QString, occupiedCount);
        QFETCH(bool, a02Moves);
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QCOMPARE(w.counter(1)->text(), QStringLiteral("1"));
        run(u("UPDATE DESK SET NAME = '靠窗一号台' WHERE DESKNO = 'A01'"));
        run(QStringLiteral("UPDATE DESK SET STATUS = '1' WHERE DESKNO = 'A02'"));
        if (a02Moves) {
            run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('02', '二楼包房')"));
            run(QStringLiteral("UPDATE DESK SET DEPARTNO = '02' WHERE DESKNO = 'A02'"));
        }
        w.changesHeard(keys);
        QCOMPARE(nameOnMap(w, QStringLiteral("A01")), a01Name);
        QCOMPARE(statusOnMap(w, QStringLiteral("A02")), a02Status);
        QCOMPARE(w.deskCount(), a02Moves ? 1 : 2);
        QCOMPARE(w.counter(1)->text(), occupiedCount);
    }

    // A tile read alone shows what the whole map would: the open record, its amount, the type.
    void tileMatchesTheMap() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        const TDeskStatus before = *onMap(w, QStringLiteral("A01"));
        w.changesHeard({QStringLiteral("desk:A01")});
        const TDeskStatus after = *onMap(w, QStringLiteral("A01"));
        QCOMPARE(after.Status, before.Status);
        QCOMPARE(after.OpenTime, before.OpenTime);
        QCOMPARE(after.ClientCount, before.ClientCount);
        QCOMPARE(after.Amount, before.Amount);
        QCOMPARE(after.TypeName, before.TypeName);
        QCOMPARE(after.Capacity, before.Capacity);
        QVERIFY(!after.Amount.isEmpty());
    }

    // A dish repriced, or the last portions of a limited dish sold, at another workstation:
    // an open ordering window shows it in its dish list.
    void orderWindowFollowsDishes_data() {
        QTest::addColumn<bool>("sellOut");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("tip");
        QTest::newRow("repriced in setup") << false << QStringLiteral("42.00") << u("余量：2");
        QTest::newRow("sold out at another desk") << true << QStringLiteral("38.00") << u("余量：0");
    }
    void orderWindowFollowsDishes() {
        QFETCH(bool, sellOut);
        QFETCH(QString, price);
        QFETCH(QString, tip);
        const QDate day(2026, 12, 13);
        QVERIFY(SetSysVariable(m_dm->db(), QStringLiteral("BusiDate"), day.toString(Qt::ISODate)));
        run(u("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('101', '1', '粤式小炒', '02')"));
        run(u("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, COST, TC, FTNO, \"limit\") "
              "VALUES ('1001', '豉汁蒸排骨', '101', '例', 380000, 0, 0, '02', '有限')"));
        AddDayStock(m_dm->db(), StockMovement::Opening, QStringLiteral("1"), QStringLiteral("1001"), day,
                    Money::units(2));
        TfrmOrder w(nullptr, Serial, QStringLiteral("A01"));
        QVERIFY(activate(&w));
        QCOMPARE(w.gridDishes()->rowCount(), 1);
        QCOMPARE(w.gridDishes()->item(0, 2)->text(), QStringLiteral("38.00"));
        QCOMPARE(w.gridDishes()->item(0, 1)->toolTip(), u("余量：2"));
        const QBrush available = w.gridDishes()->item(0, 1)->foreground();

        Transaction t(*m_other);
        if (sellOut) {
            AddDayStock(*m_other, StockMovement::TableSale, QStringLiteral("1"), QStringLiteral("1001"), day,
                        Money::units(2));
        } else {
            Query(*m_other, QStringLiteral("UPDATE CONTENTS SET PRICE = 420000 WHERE FOODNO = '1001'"))
                .exec();
            NotifyChange(*m_other, ChangeKind::Master, MasterKey::Food);
        }
        t.commit();
        QTRY_COMPARE_WITH_TIMEOUT(w.gridDishes()->item(0, 1)->toolTip(), tip, HeardWithinMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.gridDishes()->item(0, 2)->text(), price, HeardWithinMs);
        QCOMPARE(w.gridDishes()->item(0, 1)->foreground() != available, sellOut);
    }

    // A reservation booked and then cancelled at another workstation: the reception map shows the
    // desk reserved, then free again, without its timer.
    void receptionMapFollowsReservations() {
        TfrmReserveDishes w;
        QVERIFY(activate(&w));
        QCOMPARE(statusOnMap(w, QStringLiteral("A02")), DeskStatusCode::Free);
        ReservationStore elsewhere(*m_other);
        Reservation r;
        r.deskNo = QStringLiteral("A02");
        r.clientName = u("陈美玲");
        r.manCount = 6;
        r.orderDate = QDate::currentDate();
        r.orderTime = QStringLiteral("19:00:00");
        Reservation saved;
        QVERIFY(elsewhere.Save(r, &saved));
        QTRY_COMPARE_WITH_TIMEOUT(statusOnMap(w, QStringLiteral("A02")), DeskStatusCode::Reserved,
                                  HeardWithinMs);
        QCOMPARE(onMap(w, QStringLiteral("A02"))->ReserveName, u("陈美玲"));
        QVERIFY(elsewhere.Delete(saved.id));
        QTRY_COMPARE_WITH_TIMEOUT(statusOnMap(w, QStringLiteral("A02")), DeskStatusCode::Free, HeardWithinMs);
    }

    // The server ends the map's session; a desk opened while it was down shows once the
    // listener is back, without the map's timer.
    void mapCatchesUpAfterReconnect() {
        if (!postgres())
            QSKIP("an SQLite file has no session to lose");
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        Query pid(m_dm->db(), QStringLiteral("SELECT pg_backend_pid() AS P"));
        QVERIFY(pid.exec().next());
        const qint64 listener = pid.integer(QStringLiteral("P"));
        pid.raw().finish();
        Query end(*m_other, QStringLiteral("SELECT pg_terminate_backend(:p)"));
        end.bind(QStringLiteral(":p"), listener).exec();
        end.raw().finish();
        // The session is surely gone before the change: its notice reaches nobody, and only the
        // listener's catching up after it reconnects can show the desk.
        Query alive(*m_other, QStringLiteral("SELECT COUNT(*) AS N FROM pg_stat_activity WHERE pid = :p"));
        alive.bind(QStringLiteral(":p"), listener);
        for (int i = 0; i < 200 && alive.exec().next() && alive.integer(QStringLiteral("N")) > 0; ++i)
            QThread::msleep(10);
        alive.raw().finish();
        Transaction t(*m_other);
        QVERIFY(ChangeDeskStatus(*m_other, QStringLiteral("A02"), {DeskStatusCode::Free},
                                 DeskStatusCode::Occupied));
        t.commit();
        QTRY_COMPARE_WITH_TIMEOUT(statusOnMap(w, QStringLiteral("A02")), DeskStatusCode::Occupied,
                                  HeardWithinMs);
        QCOMPARE(w.counter(1)->text(), QStringLiteral("2"));
    }
};

QTEST_MAIN(TestUiLive)
#include "tst_ui_live.moc"
