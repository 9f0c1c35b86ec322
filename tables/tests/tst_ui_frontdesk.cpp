// An evening's desk from opening to clearing, through the windows a cashier uses, on the demo
// venue: the windows built one by one must also work together.
#include "DemoData.h"
#include "DeskStatus.h"
#include "Messages.h"
#include "TfrmDeskTab.h"
#include "TfrmOpenDesk.h"
#include "TfrmOrder.h"
#include "TfrmOrderDishesPos.h"
#include "TfrmSelDesk.h"
#include "TfrmUpdateFood.h"
#include "UiTest.h"

#include <QComboBox>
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

    // Every window of the front desk fits a 1024×768 screen with its frame: its size as it opens
    // and the least its layout needs.
    void windowsFitTheScreen_data() {
        QTest::addColumn<QString>("window");
        for (const char *w : {"map", "desk bill", "open desk", "order", "line change", "desk prompt"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void windowsFitTheScreen() {
        QFETCH(QString, window);
        // Room for a frame of 12 pixels a side and a caption of 36.
        const QSize client(1000, 720);
        const QString serial = QStringLiteral("Y20240501001001");
        Query(db(),
              QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
                             "BNNO) VALUES (:x, '201', '02', 8, :f, :t, '001')"))
            .bind(QStringLiteral(":x"), serial)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
        QVERIFY(SetDeskStatus(db(), QStringLiteral("201"), DeskStatusCode::Occupied));
        std::unique_ptr<QWidget> w;
        if (window == QLatin1String("map"))
            w = std::make_unique<TfrmOrderDishesPos>();
        else if (window == QLatin1String("desk bill"))
            w = std::make_unique<TfrmDeskTab>(nullptr, QStringLiteral("201"));
        else if (window == QLatin1String("open desk"))
            w = std::make_unique<TfrmOpenDesk>(nullptr, QStringLiteral("104"));
        else if (window == QLatin1String("order"))
            w = std::make_unique<TfrmOrder>(nullptr, serial, QStringLiteral("201"));
        else if (window == QLatin1String("line change"))
            w = std::make_unique<TfrmUpdateFood>(nullptr, 1);
        else
            w = std::make_unique<TfrmSelDesk>();
        MessageRecorder quiet;
        QVERIFY(activate(w.get()));
        QVERIFY2(w->width() <= client.width() && w->height() <= client.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        QVERIFY2(least.width() <= client.width() && least.height() <= client.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
        // Nothing is squeezed below what it needs.
        QVERIFY(least.width() <= w->width() && least.height() <= w->height());
    }

    void openOrderAndClear() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmDeskTab tab(nullptr, QStringLiteral("104"));
        QVERIFY(activate(&tab));
        QCOMPARE(tab.btnOpen()->text(), u("F2 开台"));

        whenModal<TfrmOpenDesk>([](TfrmOpenDesk *d) {
            // The dialog fills its row when it becomes active, which may come after it is modal.
            QVERIFY(QTest::qWaitForWindowActive(d));
            // On a busy machine the activation that fills the row can come a moment later.
            QTRY_VERIFY(d->cbConsumeSort()->count() > 0);
            d->edClientCount()->setValue(3);
            d->OpenClick();
            if (d->isVisible())
                d->reject();
        });
        tab.OpenOrContinueClick();
        QVERIFY2(GetDeskStatus(db(), QStringLiteral("104")) == DeskStatusCode::Occupied, qPrintable(messages.lastText()));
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
