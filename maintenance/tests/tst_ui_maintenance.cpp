// The clean-up and monitor screens offscreen: the question and messages of the clean-up, the
// warning about working stations, and the monitor's rows and buttons.
#include "CleanupStore.h"
#include "MaintenanceScreens.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "TfrmNetManager.h"
#include "TfrmSysMaintain.h"
#include "UiTest.h"
#include "Workstation.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

class TestUiMaintenance : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }

    template <class W> std::unique_ptr<W> open(const QString &action) {
        auto screen = MenuScreens::get(action)(nullptr);
        auto *w = qobject_cast<W *>(screen.get());
        if (w)
            screen.release();
        return std::unique_ptr<W>(w);
    }
    static QStringList clickSaying(QPushButton *b, QMessageBox::StandardButton answer = QMessageBox::Yes) {
        QStringList said;
        const auto previous = Messages::setHandler([&](const MessageRequest &r) {
            said << r.text;
            return answer;
        });
        b->click();
        Messages::setHandler(previous);
        return said;
    }
    qint64 count(Connection &c, const char *table) {
        Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(table)));
        q.exec();
        return q.next() ? q.integer(QStringLiteral("N")) : -1;
    }
    void station(const char *ws, int minutesAgo, const char *bnno) {
        Query(db(),
              QStringLiteral("INSERT INTO WORKSTATIONSTATUS (WSNAME, LoginTime, BNNO, \"window\", ManAction, "
                             "Desk) VALUES (:w, :t, :b, :win, '', '')"))
            .bind(QStringLiteral(":w"), QLatin1String(ws))
            .bind(QStringLiteral(":t"), QDateTime::currentDateTime().addSecs(-60 * minutesAgo))
            .bind(QStringLiteral(":b"), QLatin1String(bnno))
            .bind(QStringLiteral(":win"), u("房台结帐"))
            .exec();
    }

private slots:
    void initTestCase() { RegisterMaintenanceScreens(); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("张三"), u("店长"));
        m_dm->Context.ComputerName = QStringLiteral("HERE");
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        Query(m_dm->local(), QStringLiteral("INSERT INTO DayCONSUME (ID, XFLSH) VALUES (1, 'X')")).exec();
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // Nothing ticked still asks, empties the scratch store and reports completion; No stops.
    void cleanupWithNothingTicked() {
        auto w = open<TfrmSysMaintain>(QStringLiteral("miSysMantain"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle().left(4), u("系统维护"));
        QCOMPARE(w->fromEdit()->date(), QDate::currentDate());
        QCOMPARE(clickSaying(w->bit(1), QMessageBox::No), QStringList{u("确定要清空数据吗？")});
        QCOMPARE(count(m_dm->local(), "DayCONSUME"), 1);
        QCOMPARE(clickSaying(w->bit(1)),
                 (QStringList{u("确定要清空数据吗？"), u("数据清理已完成！       ")}));
        QCOMPARE(count(m_dm->local(), "DayCONSUME"), 0);
    }

    // Another workstation working a moment ago is named in the question; a reversed range is
    // refused before anything is asked.
    void cleanupWarnsAndChecksTheRange() {
        station("CASHIER-2", 3, "001");
        station("OLD", 60, "001");
        auto w = open<TfrmSysMaintain>(QStringLiteral("miSysMantain"));
        const QStringList said = clickSaying(w->bit(1), QMessageBox::No);
        QCOMPARE(said.size(), 1);
        QVERIFY(said[0].contains(QStringLiteral("CASHIER-2")));
        QVERIFY(!said[0].contains(QStringLiteral("OLD")));
        QVERIFY(said[0].endsWith(u("确定要清空数据吗？")));

        w->rangeBox()->setChecked(true);
        w->fromEdit()->setDate(QDate(2026, 12, 13));
        w->toEdit()->setDate(QDate(2026, 12, 1));
        QCOMPARE(clickSaying(w->bit(1)), QStringList{u("开始日期不能晚于结束日期！")});
        QCOMPARE(count(m_dm->local(), "DayCONSUME"), 1);
    }

    // The check page lists what the sums of its days lack, and says so when nothing does.
    void checkPageReportsTheDifferences() {
        auto w = open<TfrmSysMaintain>(QStringLiteral("miSysMantain"));
        w->setCurrentPage(2);
        QCOMPARE(w->bit(1)->text(), u("核对"));
        w->checkFromEdit()->setDate(QDate(2026, 12, 1));
        w->checkToEdit()->setDate(QDate(2026, 12, 13));
        QVERIFY(clickSaying(w->bit(1)).isEmpty());
        QCOMPARE(w->checkReport()->toPlainText(), QStringLiteral("0 differences"));

        // A day summed with a bill the rows do not have.
        Query(db(), QStringLiteral("INSERT INTO SUMDAY (BusiDate, PENDING) VALUES ('2026-12-10', 0)")).exec();
        Query(db(), QStringLiteral("INSERT INTO SUMBILL (BusiDate, BILLS, TOTAL, RECEIVED) "
                                   "VALUES ('2026-12-10', 1, 880000, 880000)"))
            .exec();
        QVERIFY(clickSaying(w->bit(1)).isEmpty());
        const QString report = w->checkReport()->toPlainText();
        QVERIFY2(report.startsWith(u("2026-12-10 营业汇总")), qPrintable(report));
        QVERIFY2(report.contains(u("实收 88")), qPrintable(report));
        QVERIFY(report.endsWith(QStringLiteral("1 differences")));

        w->checkFromEdit()->setDate(QDate(2026, 12, 14));
        QCOMPARE(clickSaying(w->bit(1)), QStringList{u("开始日期不能晚于结束日期！")});
    }

    // The monitor shows the operator's name, refreshes, and deletes the current row at once.
    void monitor() {
        station("B-STATION", 1, "001");
        station("A-STATION", 1, "777");
        auto w = open<TfrmNetManager>(QStringLiteral("miNetManager"));
        QVERIFY(w);
        QVERIFY(activate(w.get()));
        // This workstation reported the monitor itself on activation.
        QCOMPARE(w->grid()->rowCount(), 3);
        QCOMPARE(w->grid()->item(0, 0)->text(), QStringLiteral("A-STATION"));
        QCOMPARE(w->grid()->item(2, 0)->text(), QStringLiteral("HERE"));
        QCOMPARE(w->grid()->item(2, 3)->text(), u("网络管理"));
        QCOMPARE(w->grid()->item(0, 2)->text(), QStringLiteral("777"));
        QCOMPARE(w->grid()->item(1, 2)->text(), u("管理员"));
        // A server says which one the workstations write to; the test server has no standby.
        // An SQLite file has neither.
        QCOMPARE(w->serversLabel()->isVisibleTo(w.get()), db().isPostgres());
        if (db().isPostgres()) {
            const QString servers = w->serversLabel()->text();
            QVERIFY2(servers.startsWith(
                         u("主服务器：%1:%2").arg(m_db->postgres().host).arg(m_db->postgres().port)),
                     qPrintable(servers));
            QVERIFY2(servers.contains(u("没有备用服务器在复制")), qPrintable(servers));
        }
        QCOMPARE(w->bit(1)->text(), u("删除"));
        QCOMPARE(clickSaying(w->bit(1)), QStringList{});
        QCOMPARE(w->grid()->rowCount(), 2);
        station("C-STATION", 1, "001");
        w->bit(2)->click();
        QCOMPARE(w->grid()->rowCount(), 3);
        for (int i = 0; i < 3; ++i)
            w->bit(1)->click();
        QCOMPARE(w->grid()->rowCount(), 0);
        // On an empty list it does nothing.
        QCOMPARE(clickSaying(w->bit(1)), QStringList{});
    }

    // Another workstation reports the screen it opened: the monitor shows it without a click,
    // well before any timer would.
    void monitorFollowsOtherWorkstations() {
        auto w = open<TfrmNetManager>(QStringLiteral("miNetManager"));
        QVERIFY(w);
        QVERIFY(activate(w.get()));
        QCOMPARE(w->grid()->rowCount(), 1);
        auto other = m_db->connect();
        LoginContext bar;
        bar.ComputerName = QStringLiteral("BAR1");
        bar.OperatorNo = QStringLiteral("001");
        ReportWorkstationStatus(*other, bar, u("房台结帐"));
        QTRY_COMPARE_WITH_TIMEOUT(w->grid()->rowCount(), 2, 5000);
        QCOMPARE(w->grid()->item(0, 0)->text(), QStringLiteral("BAR1"));
        QCOMPARE(w->grid()->item(0, 3)->text(), u("房台结帐"));
        // Removed at another workstation: gone here too.
        DeleteWorkstationRow(*other, QStringLiteral("BAR1"));
        QTRY_COMPARE_WITH_TIMEOUT(w->grid()->rowCount(), 1, 5000);
    }
};

QTEST_MAIN(TestUiMaintenance)
#include "tst_ui_maintenance.moc"
