// The point-of-sale desk map: cells as drawn, display modes, department keys, the desk bill
// window on double click, the shift and the refresh guard.
#include "AutoTicketRunner.h"
#include "DeskMapTexts.h"
#include "DeskStatus.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "TfrmDeskTab.h"
#include "TfrmOrderDishesPos.h"
#include "TfrmQyPosStat.h"
#include "UiTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace vz;
using namespace vz::test;

// Each test gets a fresh database from init() and drops it in cleanup(), so the desk statuses,
// open desk and shifts the tests change never carry over into the next test.
class TestUiDeskMap : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The logged-in data module is built over m_db and must not outlive it; cleanup() releases the
    // two in that order.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    // A fixture statement that fails stops the whole run through qFatal, so no test ever runs
    // against a half-built fixture.
    void run(const QString &sql) {
        QSqlQuery q(db().db());
        if (!q.exec(sql))
            qFatal("%s", qPrintable(sql));
    }
    // The colour drawn in the cell's lower right corner, away from its text.
    static QColor drawn(TfrmOrderDishesPos &w, int row, int col) {
        // Grabbing the viewport renders what is on screen, including the delegate's paint, not
        // just the model's data.
        const QImage shot = w.dgDesk()->viewport()->grab().toImage();
        const QRect r = w.dgDesk()->visualRect(w.deskModel()->index(row, col));
        // Sampling 4 pixels in from the cell's bottom right keeps the three text lines out of the
        // sample, so only the cell's background colour is read.
        return shot.pixelColor(r.right() - 4, r.bottom() - 4);
    }

private slots:
    // A fixed application font keeps the pixel checks and the text-fit measurements on the same
    // glyph widths in every run.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("李晓燕"), u("收银员"));
        // The computer name is the WSNAME key under which refreshGuardAndShift finds the chosen
        // shift in WORKSHIFT.
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2024-05-01")));
        // Two departments: the map opens on '01', and PageDown and PageUp move between '01' and
        // '02'.
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '一楼大厅')"));
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('02', '二楼包房')"));
        run(u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '大厅4人台', '00', '4')"));
        // Desks 101 to 109 in department 01, all with status '0' except 102, which gets '1'; that
        // gives the counters 8 and 1 in cellsAsDrawn.
        for (int i = 1; i <= 9; ++i)
            run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('10%1', '大厅0%1', '01', "
                  "'01', '%2')")
                    .arg(i)
                    .arg(i == 2 ? QLatin1Char('1') : QLatin1Char('0')));
        // Desk 201 with status '3' is the only desk of department 02 and is drawn black.
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('201', '牡丹厅', '01', '02', "
              "'3')"));
        // Desk 102's open record: 6 guests, guest name 王先生 and time 18:05, which the "开台情况" mode
        // shows.
        run(u("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, CLIENTNAME, BALAFLAG, "
              "isMainDesk, BNNO, "
              "CZDATE) VALUES ('Y20240501002001', '2024-05-01', '102', '00', 6, '王先生', 0, 1, '001', "
              "'2024-05-01 18:05:00')"));
        // Amounts are raw values scaled by 10000: 1000000 is 100, and the second line is 3 × 9.5 =
        // 28.5, so desk 102 shows 128.5 in the amount mode.
        run(u("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, PRICE, ORDERCOUNT, TOTALMONEY, TYPE, Valid) "
              "VALUES "
              "(1, 'Y20240501002001', '1001', '豉汁蒸排骨', 1000000, 10000, 1000000, '点单', 1)"));
        run(u("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, PRICE, ORDERCOUNT, TOTALMONEY, TYPE, Valid) "
              "VALUES "
              "(2, 'Y20240501002001', '5101', '青岛啤酒', 95000, 30000, 285000, '点单', 1)"));
        // Only the shifts '01' and '03' exist, so index 1 of the shift box is '03' (晚市).
        run(u("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', '早市')"));
        run(u("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('03', '晚市')"));
    }

    void cleanup() {
        // The data module goes first, before the test database it was adopted from.
        m_dm.reset();
        m_db.reset();
    }

    // Nine desks: two rows, the second with one desk and seven white spare cells.
    void cellsAsDrawn() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QCOMPARE(w.departNo(), QStringLiteral("01"));
        // Eight columns per row: nine desks fill row 0 with 101–108 and put 109 alone at the start
        // of row 1.
        QCOMPARE(w.deskModel()->rowCount(), 2);
        QCOMPARE(w.deskModel()->columnCount(), 8);
        QCOMPARE(w.dgDesk()->rowHeight(1), 64);
        QCOMPARE(w.cellLines(w.deskModel()->index(1, 0)),
                 (QStringList{QStringLiteral("109"), u("大厅09"), u("大厅4人台")}));
        // The seven cells after desk 109 have no desk: no text lines and a white background.
        for (int col = 1; col < 8; ++col) {
            QVERIFY(w.cellLines(w.deskModel()->index(1, col)).isEmpty());
            QCOMPARE(drawn(w, 1, col), QColor(Qt::white));
        }
        // Desk 102 (status '1') has a red background with white text.
        QCOMPARE(drawn(w, 0, 1), QColor(Qt::red));
        QCOMPARE(w.cellTextColour(w.deskModel()->index(0, 1)), QColor(Qt::white));
        // Counter 0 counts the eight desks with status '0', counter 1 the single desk 102; desk
        // 201 is in the other department and is not counted.
        QCOMPARE(w.counter(0)->text(), QStringLiteral("8"));
        QCOMPARE(w.counter(1)->text(), QStringLiteral("1"));
        QCOMPARE(w.lbOperator()->text(), u("李晓燕"));
        QCOMPARE(w.lbBusiDate()->text(), QStringLiteral("2024-05-01"));
        QCOMPARE(w.dgTypeCount()->rowCount(), 1);

        // Selecting a desk fills the info panel: value 0 is the desk name, value 3 the status
        // caption.
        w.dgDesk()->setCurrentIndex(w.deskModel()->index(0, 1));
        QCOMPARE(w.infoValue(0)->text(), u("大厅02"));
        QCOMPARE(w.infoValue(3)->text(), u("使用"));
        // Selecting a spare cell empties the info panel.
        w.dgDesk()->setCurrentIndex(w.deskModel()->index(1, 3));
        QVERIFY(w.infoValue(0)->text().isEmpty());
    }

    void modeCycle() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        const QModelIndex desk102 = w.deskModel()->index(0, 1);
        w.dgDesk()->setCurrentIndex(desk102);
        // Returns the text of the checked mode action, or an empty string when none is checked.
        const auto checked = [&w] {
            for (QAction *a : w.modeMenu()->actions())
                if (a->isChecked())
                    return a->text();
            return QString();
        };
        QCOMPARE(w.btnMode()->text(), u("房台类别"));
        QCOMPARE(checked(), u("房台类别"));
        QVERIFY(w.gbTotals()->isHidden());

        // Each click moves to the next mode, and the button text and the checked menu action
        // follow it.
        w.btnMode()->click();
        QCOMPARE(w.btnMode()->text(), u("开台情况"));
        QCOMPARE(checked(), u("开台情况"));
        QCOMPARE(w.cellLines(desk102).at(2), QStringLiteral("18:05"));
        QCOMPARE(w.infoCaption(2)->text(), u("客人"));
        QCOMPARE(w.infoValue(2)->text(), u("王先生"));
        QVERIFY(!w.gbTotals()->isHidden());
        // Totals over the fixture's one open desk: 1 desk and 6 guests in totals 1 and 3.
        QCOMPARE(w.total(0)->text(), QStringLiteral("1"));
        QCOMPARE(w.total(1)->text(), QStringLiteral("6"));
        QCOMPARE(w.total(3)->text(), QStringLiteral("6"));
        w.setDepartNo(QStringLiteral("02")); // no open desk there: blank, not zero
        QVERIFY(w.total(2)->text().isEmpty());
        // Total 0 keeps its value of 1 after the switch, so it does not follow the department
        // shown.
        QCOMPARE(w.total(0)->text(), QStringLiteral("1"));
        w.setDepartNo(QStringLiteral("01"));

        w.btnMode()->click();
        QCOMPARE(w.btnMode()->text(), u("消费金额"));
        // The third line now shows the amount: 100 + 28.5 = 128.5.
        QCOMPARE(w.cellLines(desk102).at(2), QStringLiteral("128.5"));
        QCOMPARE(w.infoCaption(3)->text(), u("状态"));
        QVERIFY(w.gbTotals()->isHidden());

        // After the third mode the cycle wraps to the first; a menu action picks a mode directly.
        w.btnMode()->click();
        QCOMPARE(w.btnMode()->text(), u("房台类别"));
        w.modeMenu()->actions().at(2)->trigger();
        QCOMPARE(w.btnMode()->text(), u("消费金额"));
    }

    void pageKeysMoveDepartment() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QCOMPARE(w.cbDepart()->toolTip(), u("按PageUp、PageDown键可以切换部门"));
        // The page keys are taken on the desk grid itself, not only on the department box.
        QTest::keyClick(w.dgDesk(), Qt::Key_PageDown);
        QCOMPARE(w.departNo(), QStringLiteral("02"));
        QCOMPARE(w.deskCount(), 1);
        QCOMPARE(w.deskModel()->rowCount(), 1);
        // The single desk 201 (status '3') fills row 0 and is drawn black.
        QCOMPARE(drawn(w, 0, 0), QColor(Qt::black));
        QTest::keyClick(w.dgDesk(), Qt::Key_PageDown); // the last department stays
        QCOMPARE(w.departNo(), QStringLiteral("02"));
        QTest::keyClick(w.dgDesk(), Qt::Key_PageUp);
        QCOMPARE(w.departNo(), QStringLiteral("01"));
        QCOMPARE(w.deskCount(), 9);
    }

    // The desk bill window opens for the clicked desk; the map shows what it changed.
    void doubleClickOpensDeskBill() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QCOMPARE(w.dgDesk()->toolTip(), u("双击鼠标左键可以选中该房台进行操作"));
        QString opened;
        // whenModal runs the handler once the desk bill window is modal; the handler changes desk
        // 105 behind the map before closing the window.
        whenModal<TfrmDeskTab>([&](TfrmDeskTab *tab) {
            opened = tab->deskNo();
            SetDeskStatus(db(), QStringLiteral("105"), QStringLiteral("3"));
            tab->reject();
        });
        // Cell (0,4) is desk 105: row 0 holds 101 to 108.
        const QRect cell = w.dgDesk()->visualRect(w.deskModel()->index(0, 4));
        // The view takes a double click only on the cell pressed just before, as a hand does.
        QTest::mouseClick(w.dgDesk()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.dgDesk()->viewport(), Qt::LeftButton, {}, cell.center());
        // QTRY_ waits on the event loop, since the window opens and closes inside the double
        // click's handling.
        QTRY_COMPARE(opened, QStringLiteral("105"));
        // The map is rebuilt after the window closes, so 105's new status '3' shows as black.
        QTRY_COMPARE(drawn(w, 0, 4), QColor(Qt::black));

        // A spare cell opens nothing.
        const QRect spare = w.dgDesk()->visualRect(w.deskModel()->index(1, 5));
        QTest::mouseClick(w.dgDesk()->viewport(), Qt::LeftButton, {}, spare.center());
        QTest::mouseDClick(w.dgDesk()->viewport(), Qt::LeftButton, {}, spare.center());
        // No modal window is open after a double click on a spare cell.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // "统计" opens the cashier statistics over the open desk of the fixture.
    void statisticsButtonOpensCashierStatistics() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QStringList total;
        whenModal<TfrmQyPosStat>([&](TfrmQyPosStat *stat) {
            // The statistics fill asynchronously or after showing; the handler waits for three
            // grid rows before reading the last one, the total row.
            QTRY_VERIFY(stat->grid()->rowCount() == 3);
            for (int c = 0; c < stat->grid()->columnCount(); ++c)
                total << stat->grid()->item(2, c)->text();
            stat->reject();
        });
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnStat")), Qt::LeftButton);
        // The fixture's 128.5 shows as 129 in the statistics total row.
        QCOMPARE(total, (QStringList{u("总计"), u("0"), u("0"), u("1"), u("129"), u("1"), u("129")}));
    }

    // "查询" opens the bill query of the main window's "帐单查询", over the map.
    void queryButtonOpensBillQuery() {
        QWidget *owner = nullptr;
        // The factory for the menu item "miQyBill" records the parent it gets and returns a dialog
        // that accepts itself on the next event loop turn, so its exec returns at once.
        MenuScreens::set(QStringLiteral("miQyBill"), [&owner](QWidget *parent) {
            owner = parent;
            auto screen = std::make_unique<QDialog>(parent);
            QTimer::singleShot(0, screen.get(), &QDialog::accept);
            return screen;
        });
        // Unregisters the factory when the test ends, even on failure, so no later test opens this
        // stub.
        const auto forget = qScopeGuard([] { MenuScreens::set(QStringLiteral("miQyBill"), {}); });
        // Records any message box, so the test can show that none appeared.
        MessageRecorder messages;
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnQuery")), Qt::LeftButton);
        // The bill query is opened with the map window as its parent.
        QCOMPARE(owner, &w);
        QVERIFY(messages.messages().isEmpty());
    }

    // Enter on a selected desk opens it, as a double click does; on a spare cell nothing opens.
    void enterOpensDeskBill() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QString opened;
        // Closes the desk bill window as soon as it becomes modal and keeps the desk number it was
        // opened for.
        whenModal<TfrmDeskTab>([&](TfrmDeskTab *tab) {
            opened = tab->deskNo();
            tab->reject();
        });
        w.dgDesk()->setCurrentIndex(w.deskModel()->index(0, 4));
        QTest::keyClick(w.dgDesk(), Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("105"));
        // Return does not move the current cell.
        QCOMPARE(w.dgDesk()->currentIndex(), w.deskModel()->index(0, 4));

        // A window opened by mistake is closed again, by a watcher that ends with this test.
        opened.clear();
        // whenModal cannot prove that no window opened, so a 10 ms watcher closes any desk bill
        // window that does open and records it, and the test cannot hang on it.
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            if (auto *tab = qobject_cast<TfrmDeskTab *>(QApplication::activeModalWidget())) {
                opened = tab->deskNo();
                tab->reject();
            }
        });
        watcher.start(10);
        w.dgDesk()->setCurrentIndex(w.deskModel()->index(1, 5));
        // KeypadModifier makes this the keypad Enter key, the other key that opens a desk.
        QTest::keyClick(w.dgDesk(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(opened.isEmpty());
        // The current cell stays on the spare cell.
        QCOMPARE(w.dgDesk()->currentIndex(), w.deskModel()->index(1, 5));
    }

    // Each line of a cell shows whole: a long desk type name takes a smaller font, or two rows of
    // it, inside the cell; short ones keep the full size.
    void cellTextsFitWhole_data() {
        // Each row gives a cell line, its text, and whether the text keeps the full 12-pixel size.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fullSize");
        QTest::newRow("desk number") << 0 << "101" << true;
        QTest::newRow("desk name") << 1 << u("大厅01") << true;
        QTest::newRow("short type") << 2 << u("雅座") << true;
        QTest::newRow("type with digits") << 2 << u("大厅10人台") << true;
        QTest::newRow("longest type") << 2 << u("豪华商务宴会包房大厅甲") << false;
        QTest::newRow("twelve characters") << 2 << u("豪华商务宴会包房大厅甲乙") << false;
        QTest::newRow("latin letters") << 2 << u("VIP豪华包房KTV") << false;
        QTest::newRow("amount") << 2 << QStringLiteral("99999.99") << true;
    }
    void cellTextsFitWhole() {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(bool, fullSize);
        const QRect box = TfrmBaseOrderDishes::cellLineBox(line);
        // The line box stays inside the cell: left of x = 78 and above the row height.
        QVERIFY(box.right() < 78);
        QVERIFY(box.bottom() < DeskMapModel::RowHeight);
        // FitCellText returns the text split into rows, with the pixel size and row height chosen
        // for the box.
        const CellText fit = FitCellText(text, QApplication::font(), box.size());
        // Joined, the rows give back the whole text, so no character is dropped.
        QCOMPARE(fit.rows.join(QString()), text);
        // Full size is pixel size 12; any smaller size counts as shrunk, and 7 is the smallest
        // allowed.
        QCOMPARE(fit.pixelSize == 12, fullSize);
        QVERIFY(fit.pixelSize >= 7);
        QFont f = QApplication::font();
        f.setPixelSize(fit.pixelSize);
        const QFontMetrics fm(f);
        // Each row, measured in the chosen size, fits the box's width.
        for (const QString &row : fit.rows)
            QVERIFY2(fm.horizontalAdvance(row) <= box.width(), qPrintable(row));
        // All rows together fit the box's height.
        QVERIFY(fit.rowHeight * fit.rows.size() <= box.height());
    }

    // The open-desk totals follow every rebuild: the timer's, and the one the desk bill window
    // asks for right after a clearing, while it is still open.
    void totalsFollowRebuilds() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        w.btnMode()->click();
        QCOMPARE(w.total(0)->text(), QStringLiteral("1"));

        // A second open desk, 105, with 3 guests; its status is set to '1' so that it counts as
        // open.
        run(u("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, BNNO) "
              "VALUES ('Y20240501002002', '2024-05-01', '105', '00', 3, 0, 1, '001')"));
        QVERIFY(SetDeskStatus(db(), QStringLiteral("105"), QStringLiteral("1")));
        // A refresh tick rebuilds the map at once: 2 open desks and 6 + 3 = 9 guests.
        w.RefreshTick();
        QCOMPARE(w.total(0)->text(), QStringLiteral("2"));
        QCOMPARE(w.total(1)->text(), QStringLiteral("9"));

        // Every question box is answered Yes, which lets the clearing go ahead.
        MessageRecorder messages(QMessageBox::Yes);
        QString whileOpen;
        whenModal<TfrmDeskTab>([&](TfrmDeskTab *tab) {
            // The clearing runs while the window is still modal; the map's totals are read right
            // after it, before the window closes.
            tab->ClearClick();
            whileOpen = w.total(0)->text();
            tab->reject();
        });
        // OpenDesk opens the desk bill window for 105 modally; whenModal's handler clears the desk
        // and closes the window.
        w.OpenDesk(QStringLiteral("105"));
        QCOMPARE(messages.lastText(), u("清台完毕！"));
        // The clearing already dropped the count to 1 while the window was open.
        QCOMPARE(whileOpen, QStringLiteral("1"));
        // Only desk 102's 6 guests remain after 105 is cleared.
        QCOMPARE(w.total(1)->text(), QStringLiteral("6"));
    }

    void refreshGuardAndShift() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        int builds = 0;
        // The observer calls the refresh and rebuild again from inside a build.
        w.setBuildObserver([&] {
            ++builds;
            w.RefreshTick();
            w.Rebuild();
        });
        w.RefreshTick();
        // The nested calls from inside the build start no second build, and the build flag is off
        // again once it returns.
        QCOMPARE(builds, 1);
        QVERIFY(!w.building());
        QCOMPARE(w.refreshTimer()->interval(), 60000); // the fallback: changes elsewhere arrive as notices

        QCOMPARE(w.cbShift()->currentText(), u("早市"));
        // The index is set and the choice handler is called directly, so the test does not rely on
        // a signal connection.
        w.cbShift()->setCurrentIndex(1);
        w.ShiftChosen(1);
        // The chosen shift is stored under this computer's name.
        Query q(db(), QStringLiteral("SELECT NMNO FROM WORKSHIFT WHERE WSNAME = 'CASHIER1'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("NMNO")), QStringLiteral("03"));
        QCOMPARE(w.cbShift()->currentText(), u("晚市"));
    }

    // A failed automatic ticket run names the printer on the map until a run prints again.
    void ticketFailureShown() {
        TfrmOrderDishesPos w;
        QVERIFY(activate(&w));
        QVERIFY(w.lbTicketFailure()->isHidden());
        // One failure text naming the output method 热菜厨房 and its printer.
        TicketRunResult failed;
        failed.failures << u("出品方式“热菜厨房”的小票打印机“P-hot”打印失败：网络小票打印机拒绝连接");
        // The finished signal is emitted by hand in place of a real ticket run.
        emit w.ticketRunner()->finished(failed);
        QVERIFY(w.lbTicketFailure()->isVisible());
        QVERIFY(w.lbTicketFailure()->text().contains(u("热菜厨房")));
        // A result with no failures hides the notice again.
        emit w.ticketRunner()->finished(TicketRunResult{});
        QVERIFY(w.lbTicketFailure()->isHidden());
    }
};

// Runs every private slot as a test with a QApplication, since the tests show widgets.
QTEST_MAIN(TestUiDeskMap)
#include "tst_ui_deskmap.moc"
