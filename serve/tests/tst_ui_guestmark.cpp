// The staff's windows and the guests' phones: an order or a call sent from a phone shows on the
// desk map and the desk bill window as it is committed, and the confirm window handles it.
#include "ChangeNotice.h"
#include "GuestInbox.h"
#include "GuestInboxTexts.h"
#include "GuestStore.h"
#include "Query.h"
#include "SysVariables.h"
#include "TfrmDeskTab.h"
#include "TfrmGuestOrders.h"
#include "TfrmOrderDishesPos.h"
#include "UiTest.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace vz;
using namespace vz::test;

namespace {
const QString Serial = QStringLiteral("Y20261213002001");
// Well under the windows' timers, over a listener's check, its gathering and a reload.
constexpr int HeardWithinMs = 5000;

// Searches the window's desk list by desk number and returns a pointer into that list, which stays
// good only until the window rebuilds it; it returns null when the desk is not on the map.
const TDeskStatus *onMap(const TfrmBaseOrderDishes &w, const QString &desk) {
    for (int i = 0; i < w.deskCount(); ++i)
        if (w.desks()[i].DeskNo == desk)
            return &w.desks()[i];
    return nullptr;
}
// Returns -1 for a desk missing from the map, so that a missing desk can never pass a comparison
// with 0.
int ordersOnMap(const TfrmBaseOrderDishes &w, const QString &desk) {
    const TDeskStatus *d = onMap(w, desk);
    return d ? d->GuestOrders : -1;
}
// Returns false both when the desk is not on the map and when no call is marked.
bool callOnMap(const TfrmBaseOrderDishes &w, const QString &desk) {
    const TDeskStatus *d = onMap(w, desk);
    return d && d->GuestCall;
}
} // namespace

// Each test builds a fresh database, a logged-in data module that the windows read through, and a
// second connection that the phone side writes through, so every change comes from outside the
// windows' own connection.
class TestUiGuestMark : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // The venue's server, on a connection of its own.
    std::unique_ptr<Connection> m_server;
    // Runs on the windows' connection, not the server's.
    void run(const QString &sql) { Query(m_dm->db(), sql).exec(); }

    // Builds a store on the server connection and places one order for A01. A failed QVERIFY2 here
    // returns only from this helper, so the calling test goes on and fails at its next check.
    void phoneOrders(const QString &id) {
        GuestStore store(*m_server);
        GuestOrderRequest r;
        r.clientOrderId = id;
        // Two lines: 2 of dish 101 with the taste 微辣, and 1 of dish 102 with no taste. The confirm
        // window later shows the first as "宫保鸡丁|微辣|2份".
        r.lines = {{QStringLiteral("101"), 2, u("微辣")}, {QStringLiteral("102"), 1, {}}};
        const GuestOrderResult placed = store.PlaceOrder(QStringLiteral("A01"), r);
        QVERIFY2(placed.step.ok, qPrintable(placed.step.message));
    }

private slots:
    // Set once, before any window of any test opens.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("李晓燕"), u("收银员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        m_server = m_db->connect();
        QVERIFY(SetSysVariable(m_dm->db(), QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '一楼大厅')"));
        run(u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '大厅4人台', '00', '4')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A01', '一号台', '01', '01', '1')"));
        // A02 is stored with status '0' and gets no open-desk row, so A01 is the only desk with an
        // open bill.
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A02', '二号台', '01', '01', '0')"));
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('00', '普通消费', '01')"));
        run(u("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('01', '1', '热菜')"));
        run(u("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, FTNO, \"limit\") VALUES "
              "('101', '宫保鸡丁', '01', '份', 380000, '02', '不限'), ('102', '清蒸鲈鱼', '01', '条', 880000, '02', '不限')"));
        // The taste named on the phone's first order line.
        run(u("INSERT INTO DISHSORT (DSNO, DSName) VALUES ('01', '微辣')"));
        // Opens A01 as an unsettled main desk under Serial, which is the bill the confirmed lines
        // must land on.
        Query(m_dm->db(),
              QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
                             "CZDATE) VALUES (:x, 'A01', '00', 4, :f, :t, '2026-12-13 17:50:00')"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
    }

    void cleanup() {
        // Drops the two connections before the database they point at.
        m_server.reset();
        m_dm.reset();
        m_db.reset();
    }

    // The map shows the mark and says "新的手机点单" as the phone's order is committed, and a
    // call as it is raised; the confirm window confirms the order and the marks go.
    void mapMarksGuestOrderAtOnce() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        // Before any phone order, A01 shows no orders and the news label is hidden.
        QCOMPARE(ordersOnMap(w, QStringLiteral("A01")), 0);
        QVERIFY(w.lbGuestNews()->isHidden());

        phoneOrders(QStringLiteral("phone-map-1"));
        // Polls until the window has heard the notice and reloaded the map, within HeardWithinMs.
        QTRY_COMPARE_WITH_TIMEOUT(ordersOnMap(w, QStringLiteral("A01")), 1, HeardWithinMs);
        QVERIFY(w.lbGuestNews()->isVisible());
        QVERIFY2(w.lbGuestNews()->text().contains(tr8(texts::guestinbox::NewOrders)), qPrintable(w.lbGuestNews()->text()));
        QVERIFY(w.lbGuestNews()->text().contains(QStringLiteral("A01")));

        // Raised through the server connection, like the order, so the map learns of it the same
        // way.
        QVERIFY(GuestInbox(*m_server).RaiseCall(QStringLiteral("A01")));
        QTRY_VERIFY_WITH_TIMEOUT(callOnMap(w, QStringLiteral("A01")), HeardWithinMs);
        QVERIFY(w.lbGuestNews()->text().contains(tr8(texts::guestinbox::WaiterCalled)));

        // The waiter's confirm window: the order with its dishes, tastes and quantities.
        TfrmGuestOrders inbox(&w, QStringLiteral("A01"));
        QVERIFY(activate(&inbox));
        QTreeWidget *tree = inbox.tvOrders();
        // One order, carrying two dish lines.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
        const QTreeWidgetItem *first = tree->topLevelItem(0)->child(0);
        QCOMPARE(first->text(0) + QLatin1Char('|') + first->text(1) + QLatin1Char('|') + first->text(2),
                 u("宫保鸡丁|微辣|2份"));
        QVERIFY(inbox.lbCall()->isVisible());
        // Confirming writes the state that is then read back through the windows' connection, and
        // it disables the button so the same order cannot be confirmed twice.
        inbox.btnConfirm()->click();
        QCOMPARE(GuestInbox(m_dm->db()).Orders(QStringLiteral("A01")).at(0).state, GuestOrderState::Confirmed);
        QVERIFY(!inbox.btnConfirm()->isEnabled());
        inbox.btnClearCall()->click();
        QVERIFY(inbox.lbCall()->isHidden());
        QVERIFY(inbox.changedAny());
        inbox.close();

        // Reloads the map at once instead of waiting for a notice.
        w.Rebuild();
        QCOMPARE(ordersOnMap(w, QStringLiteral("A01")), 0);
        QVERIFY(!callOnMap(w, QStringLiteral("A01")));
        QVERIFY(w.lbGuestNews()->isHidden());
        Query lines(m_dm->db(), QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME WHERE XFLSH = :x AND Valid = :v"));
        lines.bind(QStringLiteral(":x"), Serial).bind(QStringLiteral(":v"), true).exec();
        QVERIFY(lines.next());
        // Confirming the order put both of its dish lines on A01's bill as valid consumption under
        // Serial.
        QCOMPARE(lines.integer(QStringLiteral("N")), 2);
    }

    // The desk bill window of the desk says it too, as the order arrives.
    void deskBillSaysNewGuestOrder() {
        TfrmDeskTab w(nullptr, QStringLiteral("A01"));
        QVERIFY(activate(&w));
        QVERIFY(w.lbGuestNews()->isHidden());
        phoneOrders(QStringLiteral("phone-bill-1"));
        QTRY_VERIFY_WITH_TIMEOUT(w.lbGuestNews()->isVisible(), HeardWithinMs);
        QCOMPARE(w.lbGuestNews()->text(), tr8(texts::guestinbox::NewOrders));
        // Refused through the server connection, so the label hides only once the window hears
        // that change.
        QVERIFY(GuestInbox(*m_server).Refuse(QStringLiteral("A01"), QStringLiteral("phone-bill-1")).ok);
        QTRY_VERIFY_WITH_TIMEOUT(w.lbGuestNews()->isHidden(), HeardWithinMs);
    }
};

// Unlike the server test, this one builds real windows, so it needs the full application object.
QTEST_MAIN(TestUiGuestMark)
#include "tst_ui_guestmark.moc"
