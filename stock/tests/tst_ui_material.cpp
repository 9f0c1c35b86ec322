/*
 * Exercises the purchase entry screen with its line dialog and the supplier settlement screen
 * against a fresh test database seeded with one supplier, one item and one payment method. The
 * purchase test drives a header, then its lines through a modal dialog handled by whenModal, then
 * execution. It checks received stock and the supplier's unpaid amount. The settlement test moves
 * a supplier's executed documents into a selection, pays part of the due amount and records the
 * payment method. Amounts in the database are scaled by 10000, so every displayed value such as
 * 420.00 corresponds to a stored 4200000.
 */
#include "MaterialTexts.h"
#include "Messages.h"
#include "Query.h"
#include "SettlementTexts.h"
#include "StockTestHelpers.h"
#include "TestDb.h"
#include "TfrmBaseDataModule.h"
#include "TfrmInputWLGL.h"
#include "TfrmQueryhpmx.h"
#include "TfrmSupplyBalance.h"
#include "UiTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace vz;
using vz::test::run;
using vz::test::stock::value;
using namespace vz::test;
namespace mt = vz::texts::material;
namespace stt = vz::texts::settlement;

namespace {} // namespace

// Every slot is a separate QtTest case, and init and cleanup give each one a fresh logged-in
// database.
class TestUiMaterial : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }

private slots:
    // Runs once before all cases and sets one application font for every screen the tests open.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Seeds a second store named bar, supplier 001 owing nothing (NOPAY 0), one staff member, pork
    // at price 30.00 and cost 20.00, and the cash balance type. The business date is 2025-03-03,
    // which appears in the generated document numbers.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        run(db(), QStringLiteral("INSERT INTO STORE (STNO, STNAME) VALUES ('2', 'bar')"));
        run(db(), QStringLiteral("INSERT INTO UNITINFO (UINO, UINAME, UISHORTNAME, UTNO, NOPAY) VALUES "
                                 "('001', 'fish co', 'fish', 1, 0)"));
        run(db(), QStringLiteral("INSERT INTO GZRYB (ZYNO, NAME) VALUES ('0001', 'li')"));
        run(db(), QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, UNIT, FTNO, SHORTCAT, PRICE, COST) "
                                 "VALUES ('9001', 'pork', 'jin', '01', 'ZR', 300000, 200000)"));
        run(db(), QStringLiteral("INSERT INTO BALATYPE (BTNO, BTNAME) VALUES ('01', 'cash')"));
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2025-03-03")));
    }

    // Releases the data module before the database it was adopted from.
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // A purchase made on the screen from its header to its execution, then printed.
    void aPurchaseFromHeaderToExecution() {
        // Answers Ok to every message box, including the execute question.
        MessageRecorder messages(QMessageBox::Ok);
        TfrmInputWLGL w;
        QCOMPARE(w.tabs()->count(), 4);
        QCOMPARE(w.tabs()->tabText(2), u(mt::PageTransfer));
        QVERIFY(w.cbAdjustCost()->text() == u(mt::AdjustCost) && !w.cbAdjustCost()->isChecked());
        // Holds a reference to the first tab's widgets, which is the page that stays current for
        // the whole test.
        const auto &p = w.currentPage();

        // Adding a header puts the screen into editing and disables execution until the header is
        // saved.
        w.AddClick();
        QVERIFY(w.isEditing());
        QVERIFY(!w.btnExecute()->isEnabled());
        p.supplier->setCurrentIndex(0);
        p.staff->setCurrentIndex(0);
        p.jhno->setText(QStringLiteral("P-17"));

        // "..." on a header being typed saves it and goes on to its lines; the line starts at the
        // item's cost, and its quantity is one box that takes fractions.
        QString proposedPrice;
        // Registers the handler that runs when LinesClick opens the line dialog. The dialog
        // proposes the item's cost, 20.00, as the price, and 2.5 units give 50.00. An unknown code
        // afterwards is refused with ItemNotUsable, and closing the dialog returns control to the
        // test.
        whenModal<TfrmQueryhpmx>([&proposedPrice](TfrmQueryhpmx *d) {
            type(d->edCode(), QStringLiteral("ZR"));
            d->CodeEntered();
            proposedPrice = d->edPrice()->text();
            d->edQuantity()->selectAll();
            QTest::keyClicks(d->edQuantity(), QStringLiteral("2.5"));
            QCOMPARE(d->edAmount()->text(), "50.00");
            QCOMPARE(d->findChildren<QAbstractSpinBox *>().size(), 1);
            d->OkClick();
            // A free single dish or an unknown code is refused with the dialog's sentence.
            type(d->edCode(), QStringLiteral("nothing"));
            d->CodeEntered();
            d->close();
        });
        // Opening lines from an unsaved header saves it first. That yields a number made of J and
        // the business date digits, and one document row whose column 6 holds the 50.00 total.
        w.LinesClick();
        QVERIFY(!w.isEditing());
        const QString wlno = w.currentWlno();
        QVERIFY(wlno.startsWith(QStringLiteral("J20250303001")));
        QCOMPARE(p.docs->rowCount(), 1);
        QCOMPARE(proposedPrice, "20.00");
        QCOMPARE(messages.lastText(), u(mt::ItemNotUsable));
        QCOMPARE(p.lines->rowCount(), 1);
        QCOMPARE(p.docs->item(0, 6)->text(), "50.00");

        // Clears earlier messages, so the count that follows covers only the question and the
        // confirmation from execution.
        messages.clear();
        w.ExecuteClick();
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages().at(0).text, u(mt::AskExecute));
        QCOMPARE(messages.lastText(), u(mt::Executed));
        QCOMPARE(p.docs->rowCount(), 0);
        QCOMPARE(w.lastExecuted(), wlno);
        // Executing receives 2.5 units, stored as 25000, into store 1 and raises the supplier's
        // unpaid amount from 0 to 50.00.
        QCOMPARE(value(db(), QStringLiteral("SELECT RKSL FROM DAYJZB WHERE FOODNO = '9001' AND STNO = '1'")),
                 "25000");
        QCOMPARE(value(db(), QStringLiteral("SELECT NOPAY FROM UNITINFO")), "500000");
    }

    // The fourth tab's saved header gets a number starting with B. With no lines, execution is
    // refused with NoLines naming that number; the document stays listed and FOODWLB stays empty.
    void executingWithoutLinesIsRefused() {
        MessageRecorder messages(QMessageBox::Ok);
        TfrmInputWLGL w;
        w.tabs()->setCurrentIndex(3);
        w.AddClick();
        w.OkClick();
        const QString wlno = w.currentWlno();
        QVERIFY(wlno.startsWith(QLatin1Char('B')));
        w.ExecuteClick();
        QCOMPARE(messages.lastText(), u(mt::NoLines).arg(wlno));
        QCOMPARE(w.currentPage().docs->rowCount(), 1);
        QCOMPARE(value(db(), QStringLiteral("SELECT COUNT(*) FROM FOODWLB")), "0");
    }

    // The supplier has two executed documents, 500.00 and −80.00, and owes 420.00. With unsettled
    // items and nothing selected, only move button 1 is enabled, and it moves both items across.
    void settlingASupplier() {
        MessageRecorder messages(QMessageBox::Ok);
        run(db(), QStringLiteral("INSERT INTO FOODWLB (WLNO, UINO, DOCTYPENO, TOTALMONEY, VALIDFLAG) VALUES "
                                 "('J1', '001', 'J', 5000000, 1), ('T1', '001', 'T', -800000, 1)"));
        run(db(), QStringLiteral("UPDATE UNITINFO SET NOPAY = 4200000"));
        TfrmSupplyBalance w;
        w.cbSupplier()->setCurrentIndex(0);
        QCOMPARE(w.lbUnsettled()->count(), 2);
        QVERIFY(!w.moveButton(0)->isEnabled());
        QVERIFY(w.moveButton(1)->isEnabled());
        QVERIFY(!w.moveButton(3)->isEnabled());
        w.Move(1);
        QCOMPARE(w.lbSelected()->count(), 2);
        // The due amount is 500.00 − 80.00 = 420.00, and the paid amount starts equal to it.
        // Paying 400 leaves 20.00 remaining.
        QCOMPARE(w.edDue()->text(), "420.00");
        QCOMPARE(w.edPaid()->text(), "420.00");
        type(w.edPaid(), QStringLiteral("400"));
        QCOMPARE(w.edRemaining()->text(), "20.00");

        // Non-numeric paid text is refused with BadPaid, and no payment row is written.
        type(w.edPaid(), QStringLiteral("abc"));
        w.SaveClick();
        QCOMPARE(messages.lastText(), u(stt::BadPaid));
        QCOMPARE(value(db(), QStringLiteral("SELECT COUNT(*) FROM SUPPLYPAY")), "0");

        // A valid payment clears the selection and lowers NOPAY from 420.00 to 20.00, stored as
        // 200000. Reloading the supplier then lists no unsettled documents.
        type(w.edPaid(), QStringLiteral("400"));
        w.SaveClick();
        QCOMPARE(messages.lastText(), u(stt::Saved));
        QCOMPARE(w.lbSelected()->count(), 0);
        QCOMPARE(value(db(), QStringLiteral("SELECT NOPAY FROM UNITINFO")), "200000");
        w.SupplierChosen();
        QCOMPARE(w.lbUnsettled()->count(), 0);

        // A document number is not a payment number, so the method cannot be saved until the saved
        // payment's number is entered.
        type(w.edPaymentNo(), QStringLiteral("J1"));
        w.PaymentNoEntered();
        QCOMPARE(messages.lastText(), u(stt::PaymentUnknown));
        QVERIFY(!w.btnSaveMethod()->isEnabled());
        type(w.edPaymentNo(), w.lastPayment());
        w.PaymentNoEntered();
        QVERIFY(w.btnSaveMethod()->isEnabled());
        // The chosen method's name and the voucher number are stored on the payment row, which
        // reads back as cash/V9.
        w.cbMethod()->setCurrentIndex(0);
        type(w.edVoucher(), QStringLiteral("V9"));
        w.SaveMethodClick();
        QCOMPARE(messages.lastText(), u(stt::MethodSaved));
        QCOMPARE(value(db(), QStringLiteral("SELECT ZY || '/' || PZHM FROM GYSJSWLB WHERE DJNO = '%1'")
                                 .arg(w.lastPayment())),
                 "cash/V9");
    }
};

// This file has its own QTEST_MAIN and builds a separate executable. The moc include is needed
// because the Q_OBJECT class is declared here.
QTEST_MAIN(TestUiMaterial)
#include "tst_ui_material.moc"
