/*
 * Drives the consumption entry screen and the store ledger through their public slots and widgets
 * against a fresh test database, checking both what the screens show and the rows they leave
 * behind. Each test builds its own logged-in data module in init, so rows never carry over between
 * tests. The first test traces one line from code lookup through saving, execution, stock
 * deduction and the printed report. The last test shows that the ledger lists a consumption
 * document only once it is executed, which ties the two screens together through the database.
 */
#include "ConsumptionTexts.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "Query.h"
#include "ReportPreview.h"
#include "StockScreens.h"
#include "StockStore.h"
#include "StockTestHelpers.h"
#include "TestDb.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseReport.h"
#include "TfrmPageSell.h"
#include "TfrmQyStoreBill.h"
#include "UiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace vz;
using vz::test::run;
using vz::test::stock::reportLines;
using vz::test::stock::value;
using namespace vz::test;
namespace ct = vz::texts::consumption;

namespace {} // namespace

// Each slot is a separate QtTest case; init and cleanup wrap every case, so each one sees the same
// seeded items and opening stock.
class TestUiConsumption : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Owns the logged-in data module whose connection every query and screen in the test uses.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }

private slots:
    // Runs once before all cases: sets one application font and registers the stock screens, so
    // that MenuScreens::get can find "miSell" and "miQyStore" as the tests check.
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        RegisterStockScreens();
    }

    // Seeds one staff member, one spec sort and two items: pork is begun (BeginFlag 1) and fish is
    // not. Pork also gets an opening stock of 20 units in store 1 on the business date. Amounts
    // are stored scaled by 10000, so cost 50000 reads as 5.00 and price 120000 as 12.00.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        run(db(), QStringLiteral("INSERT INTO GZRYB (ZYNO, NAME) VALUES ('0001', 'li')"));
        run(db(), QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('01', '1', 'meat')"));
        run(db(),
            QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, UNIT, FTNO, SSNO, SHORTCAT, PRICE, COST, "
                           "BeginFlag) VALUES ('9001', 'pork', 'jin', '01', '01', 'ZR', 120000, 50000, 1), "
                           "('9002', 'fish', 'jin', '01', '01', 'YU', 100000, 80000, 0)"));
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2025-03-03")));
        AddDayStock(db(), StockMovement::Opening, QStringLiteral("1"), QStringLiteral("9001"),
                    QDate(2025, 3, 3), Money::units(20));
    }

    // Releases the data module before the database it was adopted from.
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // Quantity 3 of pork at cost 5 and price 12: amounts 15 and 36, three taken from store 1, printed.
    void aLineFromTheCodeBoxToThePrintedList() {
        // The screen must be reachable through the menu registry filled in initTestCase.
        QVERIFY(MenuScreens::get(QStringLiteral("miSell")) != nullptr);
        // Answers Yes to every question box, so the execute confirmation goes ahead.
        MessageRecorder messages(QMessageBox::Yes);
        TfrmPageSell w;
        QCOMPARE(w.windowTitle(), u(ct::Caption));
        // Only the begun item is offered.
        QCOMPARE(w.items()->rowCount(), 1);

        // A code that matches no item empties the candidate list and is reported on entry.
        type(w.codeBox(), QStringLiteral("zz"));
        QCOMPARE(w.items()->rowCount(), 0);
        w.CodeEntered();
        QCOMPARE(messages.lastText(), u(ct::UnknownCode));

        // The pork short code starts editing a line, and execution stays disabled until the line
        // is saved.
        w.codeBox()->setText(QStringLiteral("ZR"));
        w.CodeEntered();
        QVERIFY(w.isEditing());
        QVERIFY(!w.btnExecute()->isEnabled());
        // Three units at cost 5.00 and price 12.00 give 15.00 and 36.00.
        w.quantity()->setValue(3);
        QCOMPARE(w.costAmount()->text(), QStringLiteral("15.00"));
        QCOMPARE(w.salesAmount()->text(), QStringLiteral("36.00"));
        w.staff()->setCurrentIndex(0);
        // Saving writes the line at once; the document total ZJE is the cost amount, 15.00 times
        // 10000.
        w.OkClick();
        QVERIFY(!w.isEditing());
        QVERIFY(w.btnExecute()->isEnabled());
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->item(0, 12)->text(), w.documentNo());
        QCOMPARE(value(db(), QStringLiteral("SELECT ZJE FROM XSB")), QStringLiteral("150000"));

        // Execution first asks AskExecute, which is the second-to-last message, and then confirms
        // with Executed. Stock on hand drops from 200000 to 170000, that is 20 − 3 units.
        w.ExecuteClick();
        QCOMPARE(messages.messages().at(messages.messages().size() - 2).text, u(ct::AskExecute));
        QCOMPARE(messages.lastText(), u(ct::Executed));
        QCOMPARE(w.lines()->rowCount(), 0);
        QCOMPARE(w.lastExecuted(), w.documentNo());
        QCOMPARE(value(db(), QStringLiteral("SELECT XCSL FROM DAYJZB WHERE FOODNO = '9001'")),
                 QStringLiteral("170000"));

        // The report is selected by the executed document number passed as XSNO. Its first line is
        // a header holding that number, and then come the item line, the subtotal and the sum.
        auto report = CreateReport(u(ct::RepStoreSell), {{QStringLiteral("XSNO"), w.lastExecuted()}});
        const QStringList lines = reportLines(*report);
        QCOMPARE(report->lbRepTitle(), u(ct::PrintTitle));
        QVERIFY(lines.first().contains(w.lastExecuted()) && lines.first().contains(u("主仓库")));
        QCOMPARE(lines.mid(1), QStringList({QStringLiteral("9001|pork|jin|5.00|3.00|15.00|li"),
                                            u(ct::PrintSubtotal) + QStringLiteral("|15.00"),
                                            u(ct::PrintSum) + QStringLiteral("|15.00")}));
    }

    // With no begun items the list is empty, so Add has nothing to take and the screen stays out
    // of editing.
    void addingWithNothingChosenIsRefused() {
        MessageRecorder messages;
        run(db(), QStringLiteral("UPDATE CONTENTS SET BeginFlag = 0"));
        TfrmPageSell w;
        QCOMPARE(w.items()->rowCount(), 0);
        w.AddClick();
        QCOMPARE(messages.lastText(), u(ct::NothingChosen));
        QVERIFY(!w.isEditing());
    }

    // The ledger opens on its documents; a date set on one page is set on all of them, and a
    // pending consumption line is not listed while an executed one is.
    void theLedgerSharesItsDatesAndListsExecutedConsumption() {
        // Changing the end date on the item page is applied to all four pages. The begin dates
        // stay at the business date, 2025-03-03.
        QVERIFY(MenuScreens::get(QStringLiteral("miQyStore")) != nullptr);
        MessageRecorder messages(QMessageBox::Yes);
        TfrmQyStoreBill w;
        QCOMPARE(w.windowTitle(), u(texts::ledger::Caption));
        QCOMPARE(w.btnSwitch()->text(), u(texts::ledger::ToLines));
        w.pages()->setCurrentIndex(TfrmQyStoreBill::ItemPage);
        QVERIFY(w.btnSwitch()->isHidden());
        w.endDate(TfrmQyStoreBill::ItemPage)->setDate(QDate(2025, 3, 31));
        for (int page = 0; page < 4; ++page) {
            QCOMPARE(w.endDate(page)->date(), QDate(2025, 3, 31));
            QCOMPARE(w.beginDate(page)->date(), QDate(2025, 3, 3));
        }

        // A saved but unexecuted line for pork is not in the consumption page's query. After
        // execution, the line's document number shows up in the grid's first column.
        TfrmPageSell sell;
        sell.codeBox()->setText(QStringLiteral("9001"));
        sell.CodeEntered();
        sell.OkClick();
        w.pages()->setCurrentIndex(TfrmQyStoreBill::ConsumptionPage);
        w.QueryClick();
        QCOMPARE(w.grid(TfrmQyStoreBill::ConsumptionPage)->rowCount(), 0);
        sell.ExecuteClick();
        w.QueryClick();
        QCOMPARE(w.grid(TfrmQyStoreBill::ConsumptionPage)->rowCount(), 1);
        QCOMPARE(w.grid(TfrmQyStoreBill::ConsumptionPage)->item(0, 0)->text(), sell.lastExecuted());
    }
};

// Each test file has its own QTEST_MAIN and so builds its own test executable. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestUiConsumption)
#include "tst_ui_consumption.moc"
