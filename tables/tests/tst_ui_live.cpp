// Windows following what another workstation commits: the desk map and the desk bill window
// show it as the notice arrives, long before their one-minute timers.
#include "DeskStatusCodes.h"
#include "DeskStatusLook.h"
#include "Query.h"
#include "TfrmDeskTab.h"
#include "TfrmOrderDishesPos.h"
#include "UiTest.h"

#include <QLabel>
#include <QStandardItemModel>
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

QString statusOnMap(const TfrmBaseOrderDishes &w, const QString &desk) {
    for (int i = 0; i < w.deskCount(); ++i)
        if (w.desks()[i].DeskNo == desk)
            return w.desks()[i].Status;
    return {};
}
} // namespace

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
};

QTEST_MAIN(TestUiLive)
#include "tst_ui_live.moc"
