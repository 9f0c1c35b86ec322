// An evening's desk from opening to clearing, through the windows a cashier uses, on the demo
// venue: the windows built one by one must also work together.
#include "DemoData.h"
#include "DeskStatus.h"
#include "Messages.h"
#include "TfrmDeskTab.h"
#include "TfrmOpenDesk.h"
#include "TfrmOrder.h"
#include "UiTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>

using namespace vz;
using namespace vz::test;

class TestUiFrontDesk : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        {
            auto c = m_db->connect();
            CreateDemoDatabase(*c, TestDatabase::password(), true);
        }
        m_dm = adoptLoggedIn(*m_db, u("王建国"), u("系统管理员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    void openOrderAndClear() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmDeskTab tab(nullptr, QStringLiteral("104"));
        QVERIFY(activate(&tab));
        QCOMPARE(tab.btnOpen()->text(), u("F2 开台"));

        whenModal<TfrmOpenDesk>([](TfrmOpenDesk *d) {
            // The dialog fills its row when it becomes active, which may come after it is modal.
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->edClientCount()->setValue(3);
            d->OpenClick();
            if (d->isVisible())
                d->reject();
        });
        tab.OpenOrContinueClick();
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("104")), DeskStatusCode::Occupied);
        QCOMPARE(tab.lbStatus()->text(), u("使用"));

        // Two 白切鸡 at 68 through the quick code, confirmed.
        whenModal<TfrmOrder>([](TfrmOrder *o) {
            QVERIFY(QTest::qWaitForWindowActive(o));
            o->edSearch()->setText(QStringLiteral("BQJ"));
            o->SearchEnter();
            o->UpDownClick(1);
            o->ConfirmClick();
            if (o->isVisible())
                o->reject();
        });
        tab.OrderClick();
        QCOMPARE(tab.lines()->rowCount(), 1);
        QCOMPARE(tab.lbOrdered()->text(), QStringLiteral("1"));
        QCOMPARE(tab.lbBill(TfrmDeskTab::Food)->text(), QStringLiteral("136"));

        // Not settled: the forced clear, which also frees the desk on the map.
        tab.ClearClick();
        QCOMPARE(messages.lastText(), u("清台完毕！"));
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("104")), DeskStatusCode::Free);
        QCOMPARE(tab.lines()->rowCount(), 0);
    }
};

QTEST_MAIN(TestUiFrontDesk)
#include "tst_ui_frontdesk.moc"
