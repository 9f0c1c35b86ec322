// The desk bill window: the F2 caption, status refusals of the keys, clearing, the grid and the bill.
#include "DbGrid.h"
#include "DeskBillStore.h"
#include "DeskStatusLook.h"
#include "DeskStatusTexts.h"
#include "DeskTabTexts.h"
#include "Messages.h"
#include "OpenDeskStore.h"
#include "OrderTexts.h"
#include "Texts.h"
#include "TfrmCheckAccount.h"
#include "TfrmDeskTab.h"
#include "UiTest.h"
#include <QSqlQuery>

#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace vz;
using namespace vz::test;

namespace {

// Desk A01 and the open-desk serial that links OPENDESK to its DAYCONSUME lines in every test.
const QString Desk = QStringLiteral("A01");
const QString Serial = QStringLiteral("Y20261213002001");

} // namespace

// Each test starts from desk A01 open for 4 guests under serial Serial, with a printed line of 96
// and an unprinted one of 38.
class TestUiDeskTab : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    // Unlike the desk map test, a failed statement here is not checked; the test's own checks
    // catch the result.
    void run(const QString &sql) { Query(db(), sql).exec(); }
    // Adds one portion (ORDERCOUNT 10000 = 1) of dish 1001 under Serial; price and total are both
    // the given raw amount, and printed sets PrintFlag.
    void addLine(int id, bool printed, qint64 total) {
        Query(db(),
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                             "ORDERCOUNT, TOTALMONEY, TYPE, Valid, PrintFlag) VALUES (:id, :x, "
                             "'2026-12-13 18:05:00', '1001', :n, :u, :t, 10000, :t2, :type, :v, :p)"))
            .bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":n"), u("豉汁蒸排骨"))
            .bind(QStringLiteral(":u"), u("例"))
            .bind(QStringLiteral(":t"), Money::fromRaw(total))
            .bind(QStringLiteral(":t2"), Money::fromRaw(total))
            .bind(QStringLiteral(":type"), u("点单"))
            .bind(QStringLiteral(":v"), true)
            .bind(QStringLiteral(":p"), printed)
            .exec();
    }
    // Writes the desk status through SetDeskStatus and fails the test if that fails.
    void setStatus(const QString &s) { QVERIFY(SetDeskStatus(db(), Desk, s)); }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        // Operator '002' is the open desk's BNNO, and its name 李收银 appears in the grid's operator
        // column.
        run(u("INSERT INTO BMAN (BNNO, BNNAME, LNO) VALUES ('002', '李收银', '001')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A01', '一号台', '01', '01', "
              "'1')"));
        // The consumption kind '00' of the open desk; billFollowsEverySave turns it into a seat
        // charge.
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('00', '普通消费', '01')"));
        run(u("INSERT INTO SPECSORT (SSNO, SSName) VALUES ('101', '热菜')"));
        run(u("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, FTNO, \"limit\") VALUES ('1001', '豉汁蒸排骨', "
              "'101', '02', "
              "'不限')"));
        // BALAFLAG false and isMainDesk true; clearSettledDesk checks that clearing sets BALAFLAG.
        Query(db(), QStringLiteral(
                        "INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, BNNO, "
                        "CZDATE) VALUES (:x, 'A01', '00', 4, :f, :t, '002', '2026-12-13 17:50:00')"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
        // 960000 + 380000 raw is 96 + 38 = 134, the food amount billPanel expects.
        addLine(1, true, 960000);
        addLine(2, false, 380000);
    }

    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    void f2Caption_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("caption");
        // Only status "2" turns the F2 button into the continue caption; every other status shows
        // the open caption.
        for (const char *s : {"0", "1", "3", "4", "5"})
            QTest::newRow(s) << QString::fromLatin1(s) << u(texts::desktab::ButtonOpen);
        QTest::newRow("2") << QStringLiteral("2") << u(texts::desktab::ButtonContinue);
    }

    void f2Caption() {
        QFETCH(QString, status);
        QFETCH(QString, caption);
        // The window is built while the status is "2"; the real status is set only afterwards,
        // before Show().
        setStatus(QStringLiteral("2"));
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        setStatus(status);
        // Show() reads the status again, so the caption and status label follow the status written
        // after construction.
        w.Show();
        QCOMPARE(w.btnOpen()->text(), caption);
        QCOMPARE(w.lbStatus()->text(), FindDeskStatusLook(status)->caption);
    }

    // Each key reads the status when pressed; a refused key changes nothing. Moving and combining
    // pass their checks to a screen that is not in this version.
    void keyRefusals_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shownStatus");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        // shownStatus is the status when the window opens, status the one written before the key
        // is pressed; the message follows the latter.
        QTest::newRow("F2 open, occupied") << int(Qt::Key_F2) << "1"
                                           << "1" << u(texts::deskstatus::OnlyFreeDeskOpens);
        QTest::newRow("F2 open, settled meanwhile") << int(Qt::Key_F2) << "1"
                                                    << "2" << u(texts::deskstatus::OnlyFreeDeskOpens);
        QTest::newRow("F2 continue, continued meanwhile")
            << int(Qt::Key_F2) << "2"
            << "5" << u(texts::deskstatus::OnlySettledContinues);
        QTest::newRow("F3 settled") << int(Qt::Key_F3) << "2"
                                    << "2" << u(texts::deskstatus::OnlyOpenDeskOrders);
        QTest::newRow("F3 free") << int(Qt::Key_F3) << "0"
                                 << "0" << u(texts::deskstatus::OnlyOpenDeskOrders);
        QTest::newRow("F4 settled") << int(Qt::Key_F4) << "2"
                                    << "2" << u(texts::deskstatus::OnlyInUseMoves);
        QTest::newRow("F4 free") << int(Qt::Key_F4) << "0"
                                 << "0" << u(texts::deskstatus::OnlyInUseMoves);
        QTest::newRow("F4 continued, settled meanwhile") << int(Qt::Key_F4) << "5"
                                                         << "2" << u(texts::deskstatus::OnlyInUseMoves);
        QTest::newRow("F5 continued") << int(Qt::Key_F5) << "5"
                                      << "5" << u(texts::deskstatus::OnlyOccupiedCombines);
        QTest::newRow("F5 settled") << int(Qt::Key_F5) << "2"
                                    << "2" << u(texts::deskstatus::OnlyOccupiedCombines);
        QTest::newRow("F7 settled") << int(Qt::Key_F7) << "2"
                                    << "2" << u(texts::deskstatus::OnlyInUseSettles);
        QTest::newRow("F7 free") << int(Qt::Key_F7) << "0"
                                 << "0" << u(texts::deskstatus::OnlyInUseSettles);
    }

    void keyRefusals() {
        QFETCH(int, key);
        QFETCH(QString, shownStatus);
        QFETCH(QString, status);
        QFETCH(QString, message);
        setStatus(shownStatus);
        MessageRecorder messages(QMessageBox::Yes);
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        // Changed after opening, so the key must read the database at press time, not the status
        // shown.
        setStatus(status);
        QTest::keyClick(w.dgBase(), Qt::Key(key));
        // Exactly one refusal message, the status stays as written, and the window stays open.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(GetDeskStatus(db(), Desk), status);
        QVERIFY(w.isVisible());
    }

    // F7 on a desk in use opens the checkout for it; leaving it unsettled leaves the desk as it was.
    void settleOpensCheckout() {
        setStatus(QStringLiteral("1"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        QString caption, desk;
        // Reads the checkout's title and desk header, then leaves it without settling.
        whenModal<TfrmCheckAccount>([&](TfrmCheckAccount *c) {
            caption = c->windowTitle();
            desk = c->headerText(TfrmCheckAccount::HeaderLine::DeskNo);
            c->reject();
        });
        QTest::keyClick(w.dgBase(), Qt::Key_F7);
        QVERIFY(caption.startsWith(u("结帐")));
        QCOMPARE(desk, Desk);
        // The rejected checkout leaves the desk in use ('1').
        QCOMPARE(GetDeskStatus(db(), Desk), QStringLiteral("1"));
        QVERIFY(w.isVisible());
    }

    void clearSettledDesk() {
        // Clearing is done on a desk with status "2".
        setStatus(QStringLiteral("2"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        QCOMPARE(w.lines()->rowCount(), 2);
        QTest::keyClick(w.dgBase(), Qt::Key_F8);
        // Two messages: the question, answered Yes by the recorder, and then the confirmation.
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages().first().text, u(texts::deskbill::AskClear));
        QCOMPARE(messages.lastText(), u(texts::deskbill::Cleared));
        QCOMPARE(GetDeskStatus(db(), Desk), QStringLiteral("0"));
        // The open-desk record is kept and marked with BALAFLAG.
        Query q(db(), QStringLiteral("SELECT BALAFLAG FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        QVERIFY(q.flag(QStringLiteral("BALAFLAG")));
        // The window shows the free desk.
        QCOMPARE(w.lbStatus()->text(), u("空闲"));
        QCOMPARE(w.btnOpen()->text(), u(texts::desktab::ButtonOpen));
        QCOMPARE(w.lines()->rowCount(), 0);
        QCOMPARE(w.lbBill(TfrmDeskTab::Total)->text(), QStringLiteral("0"));
    }

    // The "处理" cell of a printed line carries a tick; the other one stays empty.
    void tickColumn() {
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        QStandardItemModel *m = w.lines();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), u("处理"));
        QCOMPARE(m->headerData(11, Qt::Horizontal).toString(), u("操作员工"));
        QCOMPARE(w.dgBase()->toolTip(), u(texts::desktab::GridHint));
        // Column 1 of row 0 holds "1", and column 11 holds the operator's name from BMAN.
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("1"));
        QCOMPARE(m->index(0, 11).data().toString(), u("李收银"));
        // Clears the selection so that no highlight colours the tick cell in the grab.
        w.dgBase()->clearSelection();
        const QImage shot = w.dgBase()->viewport()->grab().toImage();
        auto greenPixels = [&](int row) {
            const QRect r = w.dgBase()->visualRect(m->index(row, 0));
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    // Maps widget coordinates to image coordinates, since the grabbed image can be
                    // larger than the viewport on a scaled display.
                    const QColor c = shot.pixelColor(x * shot.width() / w.dgBase()->viewport()->width(),
                                                     y * shot.height() / w.dgBase()->viewport()->height());
                    // Counts clearly green pixels: green above 90 with red and blue below 80.
                    n += c.green() > 90 && c.red() < 80 && c.blue() < 80;
                }
            return n;
        };
        // Row 0 (printed) has a green tick; row 1 (unprinted) has not one green pixel.
        QVERIFY(greenPixels(0) > 5);
        QCOMPARE(greenPixels(1), 0);
    }

    // Enter on a row runs the line change; an unprinted line is refused.
    void enterChangesLine() {
        MessageRecorder messages;
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        // Row 1 is the unprinted line of 38.
        w.dgBase()->setCurrentIndex(w.lines()->index(1, 2));
        QTest::keyClick(w.dgBase(), Qt::Key_Return);
        QCOMPARE(messages.lastText(), u(texts::desktab::LineNotPrinted));
    }

    void billPanel() {
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        QCOMPARE(w.lbBill(TfrmDeskTab::Food)->text(), QStringLiteral("134"));
        QCOMPARE(w.lbBill(TfrmDeskTab::Total)->text(), QStringLiteral("134"));
        QCOMPARE(w.lbBill(TfrmDeskTab::Received)->text(), QStringLiteral("134"));
        // The ordered count is the number of lines, 2.
        QCOMPARE(w.lbOrdered()->text(), QStringLiteral("2"));
        QCOMPARE(w.lbDeskName()->text(), u("一号台"));

        // A discount that is no number is said once in the panel; no figure of an earlier
        // calculation (or of the desk shown before) stays under the desk's number.
        MessageRecorder messages;
        // A non-numeric rebate; a new line of 5 is added at the same time, to show that the grid
        // still refreshes.
        run(QStringLiteral("UPDATE OPENDESK SET Rebate = 'x'"));
        addLine(3, true, 50000);
        w.RefreshAmounts();
        // The problem is shown in the panel, not as a message box.
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(w.lbBillMessage()->isVisibleTo(&w));
        QVERIFY(w.lbBillMessage()->text().contains(QStringLiteral("x")));
        // Every bill amount is blank, with no leftover figure from the last good calculation.
        for (int a = 0; a < TfrmDeskTab::BillAmountCount; ++a)
            QCOMPARE(w.lbBill(TfrmDeskTab::BillAmount(a))->text(), QString());
        QCOMPARE(w.lines()->rowCount(), 3);
        QCOMPARE(w.lbOrdered()->text(), QStringLiteral("3"));
        // Once the rebate is cleared, the amounts come back with the new line: 134 + 5 = 139.
        run(QStringLiteral("UPDATE OPENDESK SET Rebate = NULL"));
        w.RefreshAmounts();
        QVERIFY(!w.lbBillMessage()->isVisibleTo(&w));
        QCOMPARE(w.lbBill(TfrmDeskTab::Food)->text(), QStringLiteral("139"));
    }

    // The tax setting cannot be read: the bill is not computed without its tax, the amounts
    // blank and the reason shown. The 20-second refresh says its own failures the same way.
    void billReadFailuresAreShown() {
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        QCOMPARE(w.lbBill(TfrmDeskTab::Total)->text(), QStringLiteral("134"));
        MessageRecorder messages;
        // Setting ISSCOT makes the bill depend on the tax setting, which is read from SYSVARIABLE.
        run(QStringLiteral("UPDATE OPENDESK SET ISSCOT = 1"));
        QSqlQuery drop(db().db());
        // Renaming the table makes that read fail while leaving the data in place for the restore.
        QVERIFY(drop.exec(QStringLiteral("ALTER TABLE SYSVARIABLE RENAME TO SYSVARIABLE_GONE")));
        w.RefreshAmounts();
        QVERIFY(w.lbBillMessage()->isVisibleTo(&w));
        // The panel message names the setting that could not be read, ScotType.
        QVERIFY2(w.lbBillMessage()->text().contains(QStringLiteral("ScotType")),
                 qPrintable(w.lbBillMessage()->text()));
        QCOMPARE(w.lbBill(TfrmDeskTab::Total)->text(), QString());
        // With the table back, the next refresh computes 134 again.
        QVERIFY(drop.exec(QStringLiteral("ALTER TABLE SYSVARIABLE_GONE RENAME TO SYSVARIABLE")));
        w.RefreshAmounts();
        QCOMPARE(w.lbBill(TfrmDeskTab::Total)->text(), QStringLiteral("134"));

        // Without DAYCONSUME, the timer's refresh fails at reading the lines.
        QVERIFY(drop.exec(QStringLiteral("ALTER TABLE DAYCONSUME RENAME TO DAYCONSUME_GONE")));
        w.timerRefresh();
        // The timer's failure is shown in the panel too, with no message box.
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(w.lbBillMessage()->isVisibleTo(&w));
        QVERIFY(!w.lbBillMessage()->text().isEmpty());
        QCOMPARE(w.lbBill(TfrmDeskTab::Total)->text(), QString());
        QVERIFY(drop.exec(QStringLiteral("ALTER TABLE DAYCONSUME_GONE RENAME TO DAYCONSUME")));
    }

    // Guest counts stop at the open-desk dialog's limit, and the message names it; nothing beyond
    // is written, however many digits were typed.
    void guestCountLimit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("message"); // empty: saved
        // The out-of-range message takes the typed text and the limit 9999.
        const QString beyond = u(texts::deskstatus::GuestsOutOfRange);
        // Eleven nines are beyond the int range; the stored 4 stays and the box shows it again.
        QTest::newRow("eleven 9s") << "99999999999" << 4
                                   << beyond.arg(QStringLiteral("99999999999")).arg(9999);
        QTest::newRow("one over") << "10000" << 4 << beyond.arg(QStringLiteral("10000")).arg(9999);
        // 9999 is the largest count saved; 0 is saved too.
        QTest::newRow("the limit") << "9999" << 9999 << QString();
        QTest::newRow("nobody") << "0" << 0 << QString();
        // Text that is no number gets its own message, and the stored count stays.
        QTest::newRow("no number") << "4a" << 4 << u(texts::desktab::BadClientCount).arg(u("4a"));
    }
    void guestCountLimit() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, message);
        MessageRecorder messages;
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        // Page 1 of the tab holds the guest count field.
        w.pcDesk()->setCurrentIndex(1);
        QLineEdit *count = w.field(u("人数"));
        type(count, typed);
        // The box takes every typed character, so the check happens only when editing ends.
        QCOMPARE(count->text(), typed);
        // Called directly, as leaving the field would.
        w.edClientCountExit();
        QCOMPARE(messages.lastText(), message);
        Query q(db(), QStringLiteral("SELECT CLIENTCOUNT FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("CLIENTCOUNT")), stored);
        // The box always shows the stored count, whether it was saved or refused.
        QCOMPARE(count->text(), QString::number(stored));
    }

    // Every saved field shows in the bill at once, without waiting for the 20-second refresh:
    // the guests of a per-guest seat charge, and whatever another workstation ordered meanwhile.
    void billFollowsEverySave_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("guests") << u("人数") << 1 << "6" << int(TfrmDeskTab::Room) << "60";
        QTest::newRow("guest name") << u("客人") << 1 << u("王先生") << int(TfrmDeskTab::Food) << "139";
        QTest::newRow("written bill number")
            << u("手工单号") << 0 << "A15" << int(TfrmDeskTab::Food) << "139";
        QTest::newRow("remark") << u("备注") << 0 << u("靠窗") << int(TfrmDeskTab::Food) << "139";
    }
    void billFollowsEverySave() {
        QFETCH(QString, caption);
        QFETCH(int, tab);
        QFETCH(QString, typed);
        QFETCH(int, amount);
        QFETCH(QString, shown);
        // A seat charge (茶位消费) of 10 per guest.
        run(QStringLiteral(
            "UPDATE CONSUMESORT SET CONSUMENO = '08', CONSUMEMONEY = 100000 WHERE CSNO = '00'"));
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        // 4 guests × 10 = 40 of seat charge before the edit.
        QCOMPARE(w.lbBill(TfrmDeskTab::Room)->text(), QStringLiteral("40"));
        QCOMPARE(w.lbBill(TfrmDeskTab::Food)->text(), QStringLiteral("134"));
        // A line added after the window opened, as if from another workstation.
        addLine(3, true, 50000);
        w.pcDesk()->setCurrentIndex(tab);
        QLineEdit *edit = w.field(caption);
        type(edit, typed);
        // editingFinished saves the field, and the save recomputes the bill at once.
        emit edit->editingFinished();
        // Guests 6 give 6 × 10 = 60; every other field brings in the new line, 134 + 5 = 139.
        QCOMPARE(w.lbBill(TfrmDeskTab::BillAmount(amount))->text(), shown);
        QCOMPARE(w.lines()->rowCount(), 3);
    }

    // A guest count that is no whole number is refused and the box shows the stored one again.
    void badGuestCount() {
        MessageRecorder messages;
        TfrmDeskTab w(nullptr, Desk);
        QVERIFY(activate(&w));
        w.pcDesk()->setCurrentIndex(1);
        QLineEdit *count = w.field(u("人数"));
        QCOMPARE(count->text(), QStringLiteral("4"));
        type(count, QStringLiteral("-3"));
        w.edClientCountExit();
        // A negative count gets the out-of-range message with the limit 9999.
        QCOMPARE(messages.lastText(),
                 u(texts::deskstatus::GuestsOutOfRange).arg(QStringLiteral("-3")).arg(9999));
        // The box shows the stored 4 again.
        QCOMPARE(count->text(), QStringLiteral("4"));
        // A valid count after a refusal is saved.
        type(count, QStringLiteral("6"));
        w.edClientCountExit();
        Query q(db(), QStringLiteral("SELECT CLIENTCOUNT FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("CLIENTCOUNT")), 6);
    }
};

// Runs every private slot as a test with a QApplication, since the tests show widgets.
QTEST_MAIN(TestUiDeskTab)
#include "tst_ui_desktab.moc"
