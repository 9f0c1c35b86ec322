// The cashier settings and statistics screens, offscreen: what they show, "确认" saving the page
// on view, refusals shown in the system's words, and the main window's action.
#include "CashScreens.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "PosSettingsStore.h"
#include "TfrmPosSet.h"
#include "TfrmQyPosStat.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

// Each slot gets a fresh database, logged in as administrator, with four seeded variables the
// settings page is expected to show.
class TestUiPosSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    // Runs SQL with no binding and no result check.
    void run(const QString &sql) { Query(db(), sql).exec(); }
    // Reads a stored system variable, so saves are checked in the table rather than on the page.
    QString variable(const char *name) { return GetSysVariable(db(), QLatin1String(name)); }

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        RegisterCashScreens();
    }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        // The starting values: BusiDate 2024-05-01, Scot 6, BillStyle 58mm and PrintSet 2.
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2024-05-01")));
        QVERIFY(SetSysVariable(db(), QStringLiteral("Scot"), QStringLiteral("6")));
        QVERIFY(SetSysVariable(db(), QStringLiteral("BillStyle"), QStringLiteral("58mm")));
        QVERIFY(SetSysVariable(db(), QStringLiteral("PrintSet"), QStringLiteral("2")));
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // Opens the settings page through the menu registry, checks what it shows, saves one of every
    // control and confirms each stored value. It also checks that a refused rate writes nothing
    // and that a later save keeps values changed at another workstation.
    void settingsPageShowsAndSaves() {
        // The factory registered under "miPosSet" builds the screen. The cast checks that it
        // really is a TfrmPosSet, while screen keeps ownership.
        auto screen = MenuScreens::get(QStringLiteral("miPosSet"))(nullptr);
        auto *w = qobject_cast<TfrmPosSet *>(screen.get());
        QVERIFY(w);
        QVERIFY(activate(w));
        QVERIFY(w->windowTitle().startsWith(u("收银设置")));
        QCOMPARE(w->helpTopic(), u("htm\\收银设置.htm"));
        QStringList tabs;
        for (int i = 0; i < w->pcPage()->count(); ++i)
            tabs << w->pcPage()->tabText(i);
        QCOMPARE(tabs, (QStringList{u("收银设置"), u("帐单打印"), u("帐单内容")}));
        QCOMPARE(w->bit(1)->text(), u("确认"));
        QVERIFY(w->bit(1)->isVisible());

        QCOMPARE(w->edBusiDate()->text(), QStringLiteral("2024-05-01"));
        QCOMPARE(w->cbBillStyle()->currentData().toString(), QStringLiteral("58mm"));
        QVERIFY(w->rbPrintSet(2)->isChecked());
        // CashDrawer and BalaMoneyInt were not seeded, yet the box starts ticked and the rounding
        // list shows 保留小数.
        QVERIFY(w->chkCashDrawer()->isChecked());
        QCOMPARE(w->cbBalaMoneyInt()->currentText(), u("保留小数"));
        // The label follows the tax type: index 0 is a rate and index 1 is a per-person amount.
        QCOMPARE(w->lbScot()->text(), u("收税比率："));
        w->cbScotType()->setCurrentIndex(1);
        QCOMPARE(w->lbScot()->text(), u("每人收税："));
        QVERIFY(w->cbPrintPort()->findText(u("PDF文件打印机")) >= 0);

        MessageRecorder messages;
        type(w->edScot(), QStringLiteral("3.5"));
        // The rounding choice is stored as its list index, so index 3 is saved as "3".
        w->cbBalaMoneyInt()->setCurrentIndex(3);
        w->cbBillStyle()->setCurrentIndex(w->cbBillStyle()->findData(QStringLiteral("80mm")));
        w->chkCashDrawer()->setChecked(false);
        w->rbPrintSet(0)->setChecked(true);
        w->cbPrintPort()->setEditText(QStringLiteral("escpos://192.168.1.60:9100"));
        QTest::mouseClick(w->bit(1), Qt::LeftButton);
        // The saved message has trailing spaces, and the comparison is exact.
        QCOMPARE(messages.lastText(), u("设置已保存！             "));
        QCOMPARE(variable("ScotType"), QStringLiteral("1"));
        QCOMPARE(variable("Scot"), QStringLiteral("3.5"));
        QCOMPARE(variable("BalaMoneyInt"), QStringLiteral("3"));
        QCOMPARE(variable("BillStyle"), QStringLiteral("80mm"));
        QCOMPARE(variable("CashDrawer"), QStringLiteral("0"));
        QCOMPARE(variable("PrintSet"), QStringLiteral("0"));
        QCOMPARE(variable("PrintPort"), QStringLiteral("escpos://192.168.1.60:9100"));

        // A rate with decimals is refused in the system's words and changes nothing.
        w->cbScotType()->setCurrentIndex(0);
        QTest::mouseClick(w->bit(1), Qt::LeftButton);
        QCOMPARE(messages.lastText(), u("收税比率“3.5”不是有效的整数，请重新输入！"));
        QCOMPARE(variable("ScotType"), QStringLiteral("1"));

        // The date only shows: another workstation's day run moves it while the page is open, and
        // a save of the rate leaves the new date and the other settings as they are.
        QVERIFY(w->edBusiDate()->isReadOnly());
        // Changes made as if by another workstation. The page still shows 2024-05-01 and PrintSet
        // 0.
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2024-05-02")));
        QVERIFY(SetSysVariable(db(), QStringLiteral("PrintSet"), QStringLiteral("1")));
        type(w->edScot(), QStringLiteral("5"));
        // The save writes the new rate but neither the date nor the radio still showing 0. The
        // page then reloads the new date and the PrintSet of 1.
        QTest::mouseClick(w->bit(1), Qt::LeftButton);
        QCOMPARE(messages.lastText(), u("设置已保存！             "));
        QCOMPARE(variable("ScotType"), QStringLiteral("0"));
        QCOMPARE(variable("Scot"), QStringLiteral("5"));
        QCOMPARE(variable("BusiDate"), QStringLiteral("2024-05-02"));
        QCOMPARE(variable("PrintSet"), QStringLiteral("1"));
        QCOMPARE(w->edBusiDate()->text(), QStringLiteral("2024-05-02"));
        QVERIFY(w->rbPrintSet(1)->isChecked());
    }

    // On the print page, ticks and custom text are saved with the page, and PrintSet is left at 2.
    // On the contents page, a duplicate choice is refused and a valid order is stored.
    void printAndContentsPagesSave() {
        TfrmPosSet w;
        QVERIFY(activate(&w));
        MessageRecorder messages;

        w.setCurrentPage(TfrmPosSet::PrintPage);
        QCOMPARE(w.printBox(0)->text(), u("打印营业日期和班次"));
        QVERIFY(w.printBox(0)->isChecked());
        QVERIFY(!w.printBox(20)->isChecked());
        w.printBox(0)->setChecked(false);
        w.printBox(20)->setChecked(true);
        type(w.edCustom(1), u("谢谢惠顾，欢迎再次光临！"));
        // Custom text lines accept at most 24 characters.
        QCOMPARE(w.edCustom(2)->maxLength(), 24);
        QTest::mouseClick(w.bit(1), Qt::LeftButton);
        QCOMPARE(messages.lastText(), u("设置已保存！             "));
        const BillPrintChoices saved = LoadBillPrint(db());
        QVERIFY(!saved.ticked[0]);
        QVERIFY(saved.ticked[20]);
        QCOMPARE(saved.custom1, u("谢谢惠顾，欢迎再次光临！"));
        // Saving the print page leaves the settings page alone.
        QCOMPARE(variable("PrintSet"), QStringLiteral("2"));

        w.setCurrentPage(TfrmPosSet::ContentsPage);
        // Content box n holds position n - 1 of the stored order. Each item's data is its stored
        // key, and its text is the caption.
        QCOMPARE(w.contentBox(1)->currentData().toString(), QStringLiteral("PrnDate"));
        QCOMPARE(w.contentBox(18)->currentData().toString(), QStringLiteral("ServiceMoney"));
        QCOMPARE(w.contentBox(1)->currentText(), u("打印营业日期"));
        // Putting PrnDate in box 4 too is refused, naming both positions, and nothing is stored:
        // position 3 keeps ClientCount.
        w.contentBox(4)->setCurrentIndex(w.contentBox(4)->findData(QStringLiteral("PrnDate")));
        QTest::mouseClick(w.bit(1), Qt::LeftButton);
        QCOMPARE(messages.lastText(), u("“打印营业日期”在第1项和第4项中重复选择，请重新选择！"));
        QCOMPARE(LoadContentOrder(db()).at(3), QStringLiteral("ClientCount"));

        // Moving ClientCount into box 1 swaps the two, so the first four become ClientCount, NMNO,
        // ClientName, PrnDate.
        w.contentBox(1)->setCurrentIndex(w.contentBox(1)->findData(QStringLiteral("ClientCount")));
        QTest::mouseClick(w.bit(1), Qt::LeftButton);
        QCOMPARE(messages.lastText(), u("设置已保存！             "));
        QCOMPARE(LoadContentOrder(db()).mid(0, 4),
                 (QStringList{QStringLiteral("ClientCount"), QStringLiteral("NMNO"),
                              QStringLiteral("ClientName"), QStringLiteral("PrnDate")}));
    }

    // Two departments with one desk each. Desk 101 is cleared on receipt S1 for raw 3885000
    // (388.50), and desk 201 is still open with one dish at raw 1000000 (100.00).
    void statisticsShowsDepartmentsAndTotal() {
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '一楼大厅'), ('02', '二楼包房')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, DEPARTNO) VALUES ('101', '大厅01', '01'), ('201', '牡丹厅', "
              "'02')"));
        run(u("INSERT INTO OPENDESK (XFLSH, SKLSH, DESKNO, BALAFLAG, isMainDesk) VALUES "
              "('Y1', 'S1', '101', 1, 1), ('Y2', NULL, '201', 0, 1)"));
        Query(db(),
              QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TRUEMONEY) VALUES ('S1', :d, 3885000)"))
            .bind(QStringLiteral(":d"), QDate(2024, 5, 1))
            .exec();
        run(u("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TOTALMONEY, TYPE) VALUES "
              "(1, 'Y2', '1001', '豉汁蒸排骨', 1000000, '点单')"));

        TfrmQyPosStat w;
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().startsWith(u("收银统计")));
        QCOMPARE(w.helpTopic(), u("htm\\收银统计.htm"));
        QStringList heads;
        for (int c = 0; c < w.grid()->columnCount(); ++c)
            heads << w.grid()->horizontalHeaderItem(c)->text();
        QCOMPARE(heads, (QStringList{u("部门"), u("已结数"), u("已结金额"), u("待结数"), u("待结金额"),
                                     u("合计数"), u("合计金额")}));
        // Each grid row is joined with spaces, so a whole row is compared at once.
        auto rows = [&w] {
            QStringList out;
            for (int r = 0; r < w.grid()->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < w.grid()->columnCount(); ++c)
                    cells << w.grid()->item(r, c)->text();
                out << cells.join(QLatin1Char(' '));
            }
            return out;
        };
        // 388.50 shows as 389. The total row adds the columns: 1 + 0 cleared, 389 + 0, 0 + 1
        // pending, 0 + 100, and 2 desks for 489.
        QCOMPARE(rows(), (QStringList{u("一楼大厅 1 389 0 0 1 389"), u("二楼包房 0 0 1 100 1 100"),
                                      u("总计 1 389 1 100 2 489")}));

        // Both desks now point at receipt S1. After the refresh nothing is pending and S1's 389 is
        // counted once.
        run(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1, SKLSH = 'S1' WHERE XFLSH = 'Y2'"));
        QTest::mouseClick(w.btnRefresh(), Qt::LeftButton);
        QCOMPARE(rows().last(), u("总计 1 389 0 0 1 389"));
    }
};

// QTEST_MAIN supplies main() and runs each slot between init and cleanup.
QTEST_MAIN(TestUiPosSettings)
#include "tst_ui_possettings.moc"
