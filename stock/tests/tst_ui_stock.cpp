/*
 * Drives the stock settings, opening stock entry and stock statistics screens, plus two stock
 * reports, against a seeded test database. init creates a brand, two spec sorts, two stores and
 * four items. The stores include one whose code holds a quote. The items include a composite made
 * of beer and pork and a set meal with no components. Two local helpers read a grid column by name
 * and find a combo entry by its stored code; the tests compare whole columns as string lists.
 * Quantities and money are stored scaled by 10000, so 205000 is 20.5 units and 180000 is 18.00.
 */
#include "EditableTable.h"
#include "Messages.h"
#include "ReportPreview.h"
#include "StockReports.h"
#include "StockStore.h"
#include "StockTestHelpers.h"
#include "StockTexts.h"
#include "Texts.h"
#include "TfrmPageInputStore.h"
#include "TfrmStoreStat.h"
#include "Tfrmpagekcgl.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace vz;
using vz::test::run;
using vz::test::stock::reportLines;
using vz::test::stock::value;
using namespace vz::test;

namespace {

// The business date set in init; the history page's begin date starts on it.
const QDate Today(2025, 3, 3);

// What the grid shows in one column, row by row.
QStringList column(EditableTable *t, const QString &name) {
    // Walks the header names case-insensitively until one matches, then reads that section's cell
    // from every row as text.
    int section = 0;
    while (section < t->columnCount() && t->gridColumnName(section).compare(name, Qt::CaseInsensitive) != 0)
        ++section;
    QStringList out;
    for (int r = 0; r < t->count(); ++r)
        out << t->data(t->index(r, section)).toString();
    return out;
}

// Matches on each entry's item data, the store code, rather than its visible text, and returns -1
// when no entry has that code.
int indexOf(const QComboBox *box, const QString &code) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toString() == code)
            return i;
    return -1;
}

} // namespace

// Every slot is its own QtTest case, and init and cleanup give each a fresh logged-in database
// with the same seed rows.
class TestUiStock : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }

private slots:
    // Sets one application font, then registers the stock reports so that HasReport and
    // CreateReport can find them by title.
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        RegisterStockReports();
    }

    // Spec 11 sits under brand 1, while spec 91 names brand 9, which has no row. Store code x'1 is
    // written with a doubled quote to hold a literal quote. Beer and pork each have a minimum
    // stock of 10 units. The combo 3001 is made of 2 beers and 0.5 pork (20000 and 5000).
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        Connection &c = db();
        run(c, QStringLiteral("INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('1', 'dishes')"));
        run(c,
            QStringLiteral(
                "INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('11', '1', 'hot'), ('91', '9', 'meat')"));
        run(c, QStringLiteral("INSERT INTO STORE (STNO, STNAME) VALUES ('2', 'bar'), ('x''1', 'quote')"));
        run(c, QStringLiteral(
                   "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, FTNO, SHORTCAT, PRICE, COST, MinStore) "
                   "VALUES ('9001', 'pork', '91', 'kg', '01', 'ZR', 0, 180000, 100000), "
                   "('1001', 'beer', '11', 'btl', '02', 'PJ', 120000, 45000, 100000), "
                   "('3001', 'combo', '11', 'set', '03', 'TC', 380000, 0, 0), "
                   "('4001', 'banquet', '11', 'set', '04', 'YX', 880000, 0, 0)"));
        run(c, QStringLiteral(
                   "INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) VALUES "
                   "('20250301000001', '3001', '1001', 20000), ('20250301000002', '3001', '9001', 5000)"));
        QVERIFY(SetSysVariable(c, QStringLiteral("BusiDate"), QStringLiteral("2025-03-03")));
    }

    // Releases the data module before the database it was adopted from.
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    void stockSettings() {
        MessageRecorder messages;
        Tfrmpagekcgl w;
        // Locating brand 1 and spec 11 lists only items in spec 11, so pork, which is in spec 91,
        // is absent.
        QVERIFY(activate(&w));
        QVERIFY(!w.btnCountTicket()->isVisible());
        QVERIFY(w.qyBrand()->locate({QStringLiteral("1")}));
        QVERIFY(w.qySpec()->locate({QStringLiteral("11")}));
        QCOMPARE(column(w.qyFood(), QStringLiteral("FOODNO")), QStringList({"1001", "3001", "4001"}));

        // A composite lists its own components; composites and set meals take no stock mode.
        QVERIFY(w.qyFood()->locate({QStringLiteral("3001")}));
        // Component counts are shown unscaled: 20000 becomes 2 and 5000 becomes 0.5.
        QCOMPARE(column(w.qyMakeup(), QStringLiteral("FOODNO")), QStringList({"1001", "9001"}));
        QCOMPARE(column(w.qyMakeup(), QStringLiteral("FOODCOUNT")), QStringList({"2", "0.5"}));
        QVERIFY(!w.cbLimit()->isEnabled());
        QVERIFY(w.qyFood()->locate({QStringLiteral("4001")}));
        QVERIFY(w.qyMakeup()->isEmpty());
        QVERIFY(!w.cbLimit()->isEnabled());

        // A plain item has no components and may have its limit set. The new choice is written to
        // the CONTENTS "limit" column and shown in the grid's STOCKLIMIT, and the current row
        // stays on 1001.
        QVERIFY(w.qyFood()->locate({QStringLiteral("1001")}));
        QVERIFY(w.qyMakeup()->isEmpty());
        QVERIFY(w.cbLimit()->isEnabled());
        QCOMPARE(w.cbLimit()->currentText(), u(texts::stock::LimitNone));
        w.cbLimit()->setCurrentIndex(1);
        // Sets the index and then calls LimitChanged directly with the new text, which is the call
        // that writes the change.
        w.LimitChanged(w.cbLimit()->currentText());
        QCOMPARE(value(db(), QStringLiteral("SELECT \"limit\" FROM CONTENTS WHERE FOODNO = '1001'")),
                 u(texts::stock::LimitKept));
        QCOMPARE(w.qyFood()->text(QStringLiteral("FOODNO")), QStringLiteral("1001"));
        QCOMPARE(w.qyFood()->text(QStringLiteral("STOCKLIMIT")), u(texts::stock::LimitKept));
        QVERIFY(messages.messages().isEmpty());
    }

    void openingStock() {
        // The first screen lives in its own scope, so it is destroyed before the database checks
        // that follow.
        MessageRecorder messages;
        {
            TfrmPageInputStore w;
            QVERIFY(activate(&w));
            QVERIFY(!w.btnCancel()->isVisible());
            QCOMPARE(w.btnOk()->text(), u(texts::stock::AdjustButton));
            QVERIFY(!w.btnOk()->isEnabled());
            // Only stockable items are candidates: beer and pork, not the combo or the set meal.
            QCOMPARE(column(w.qyCandidates(), QStringLiteral("FOODNO")), QStringList({"1001", "9001"}));

            // Unknown codes and composites are refused; the code box keeps its text selected.
            for (const char *typed : {"3001", "9' OR 'a"}) {
                type(w.edCode(), QLatin1String(typed));
                w.CodeEntered();
                QCOMPARE(messages.lastText(), u(texts::stock::NotStockItem));
                QVERIFY(w.qy1()->isEmpty());
                QCOMPARE(w.edCode()->selectedText(), QString::fromLatin1(typed));
            }
            // Lookup accepts the lower-case short code pj for PJ, and one item on the list enables
            // the adjust button.
            type(w.edCode(), QStringLiteral("pj"));
            w.CodeEntered();
            QCOMPARE(column(w.qy1(), QStringLiteral("FOODNO")), QStringList({"1001"}));
            QVERIFY(w.btnOk()->isEnabled());

            // Up-down steps from the whole part; a typed quantity may be fractional.
            w.btnUp()->click();
            w.btnUp()->click();
            QCOMPARE(w.qy1()->money(QStringLiteral("ADDCOUNT")), Money::units(2));
            type(w.edAddCount(), QStringLiteral("20.5"));
            w.AddCountExit();
            QCOMPARE(w.upDownPosition(), 20);
            messages.clear();
            // Text that is not a number is reported with the text inserted and left in the box.
            // The stored quantity stays 20.5, shown as 205000.
            type(w.edAddCount(), QStringLiteral("abc"));
            w.AddCountExit();
            QCOMPARE(messages.lastText(), u(texts::stock::QuantityNotNumber).arg(QStringLiteral("abc")));
            QCOMPARE(w.edAddCount()->text(), QStringLiteral("abc"));
            QCOMPARE(value(db(), QStringLiteral("SELECT ADDCOUNT FROM CONTENTS WHERE FOODNO = '1001'")),
                     QStringLiteral("205000"));

            // Adds pork from the candidate list and adjusts both items. The last message is the
            // AskAdjust question, and the screen closes afterwards.
            QVERIFY(w.qyCandidates()->locate({QStringLiteral("9001")}));
            w.btnAdd()->click();
            QCOMPARE(w.qy1()->count(), 2);
            w.btnOk()->click();
            QCOMPARE(messages.messages().last().text, u(texts::stock::AskAdjust));
            QVERIFY(!w.isVisible());
        }
        // Adjusting writes beer's 20.5 units as store 1 stock and gives pork exactly one DAYJZB
        // row. It leaves no item flagged with StoreFlag.
        QCOMPARE(value(db(), QStringLiteral("SELECT XCSL FROM DAYJZB WHERE STNO = '1' AND FOODNO = '1001'")),
                 QStringLiteral("205000"));
        QCOMPARE(value(db(), QStringLiteral("SELECT COUNT(*) FROM DAYJZB WHERE FOODNO = '9001'")),
                 QStringLiteral("1"));
        QCOMPARE(value(db(), QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE StoreFlag = 1")),
                 QStringLiteral("0"));

        // The next time the dish is gone from the left list, the ingredient stays; closing with
        // items on the list and without "&Y调整" writes nothing and empties the list.
        TfrmPageInputStore again;
        QVERIFY(activate(&again));
        QCOMPARE(column(again.qyCandidates(), QStringLiteral("FOODNO")), QStringList({"9001"}));
        again.AddCandidate();
        QCOMPARE(again.qy1()->count(), 1);
        again.btnExit()->click();
        QCOMPARE(value(db(), QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE StoreFlag = 1")),
                 QStringLiteral("0"));
        QCOMPARE(value(db(), QStringLiteral("SELECT COUNT(*) FROM DAYJZB")), QStringLiteral("2"));
    }

    // Beer holds 6 units in each store on the business date. Pork holds 5 in store 1 on that date
    // (2 opening + 3 received) and had 2 received the day before.
    void stockStatistics() {
        run(db(), QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, JZSL, RKSL, XCSL) VALUES "
                                 "('1', '2025-03-03', '1001', 60000, 0, 60000), "
                                 "('2', '2025-03-03', '1001', 60000, 0, 60000), "
                                 "('1', '2025-03-03', '9001', 20000, 30000, 50000), "
                                 "('1', '2025-03-02', '9001', 0, 20000, 20000)"));
        MessageRecorder messages;
        TfrmStoreStat w;
        QVERIFY(activate(&w));
        QVERIFY(!w.btnPreview()->isVisible());
        QVERIFY(w.rbAll()->isChecked());
        QVERIFY(!w.lastQuery(TfrmStoreStat::DayPage));

        // Both stores together hold 12 beers against a limit of 10: no purchase.
        w.QueryClick();
        QCOMPARE(column(w.qyDay(), QStringLiteral("XCSL")), QStringList({"12", "5"}));
        QCOMPARE(column(w.qyDay(), QStringLiteral("JHSL")), QStringList({"", u(texts::stock::PurchaseTick)}));
        w.rbPurchase()->setChecked(true);
        w.QueryClick();
        QCOMPARE(column(w.qyDay(), QStringLiteral("FOODNO")), QStringList({"9001"}));

        // A ticked box without a choice filters nothing; the chosen store counts alone.
        const TfrmStoreStat::Filters &f = w.filters(TfrmStoreStat::DayPage);
        QVERIFY(!f.store->isVisible());
        f.chooseStore->setChecked(true);
        QVERIFY(f.store->isVisible());
        w.QueryClick();
        QCOMPARE(column(w.qyDay(), QStringLiteral("FOODNO")), QStringList({"9001"}));
        f.store->setCurrentIndex(indexOf(f.store, QStringLiteral("2")));
        w.QueryClick();
        QCOMPARE(column(w.qyDay(), QStringLiteral("FOODNO")), QStringList({"1001"}));
        QCOMPARE(w.lastQuery(TfrmStoreStat::DayPage)->storeName, QStringLiteral("bar"));
        // The store whose code holds a quote is queried without error and has no rows.
        f.store->setCurrentIndex(indexOf(f.store, QStringLiteral("x'1")));
        w.QueryClick();
        QVERIFY(w.qyDay()->isEmpty());

        // The tab index is one less than the page constant, and the history page has no query of
        // its own yet.
        w.pcPage()->setCurrentIndex(TfrmStoreStat::HistoryPage - 1);
        QVERIFY(!w.lastQuery(TfrmStoreStat::HistoryPage));
        QCOMPARE(w.dtBegin()->date(), Today);
        // Over 3-02 to 3-03, pork's received 2 + 3 = 5 is summed, the opening column reads 0 for
        // both items, and the closing column matches the last day's 12 and 5.
        w.dtBegin()->setDate(Today.addDays(-1));
        w.QueryClick();
        QCOMPARE(column(w.qyHistory(), QStringLiteral("FOODNO")), QStringList({"1001", "9001"}));
        QCOMPARE(column(w.qyHistory(), QStringLiteral("JZSL")), QStringList({"0", "0"}));
        QCOMPARE(column(w.qyHistory(), QStringLiteral("RKSL")), QStringList({"0", "5"}));
        QCOMPARE(column(w.qyHistory(), QStringLiteral("XCSL")), QStringList({"12", "5"}));
        QVERIFY(messages.messages().isEmpty());
    }

    void reports() {
        // The checked-stock report reads STORECOUNT, which gives pork 2.5 units with limit text
        // and beer 12.
        run(db(), QStringLiteral(
                      "UPDATE CONTENTS SET STORECOUNT = 25000, \"limit\" = '有限' WHERE FOODNO = '9001'"));
        run(db(), QStringLiteral("UPDATE CONTENTS SET STORECOUNT = 120000 WHERE FOODNO = '1001'"));
        run(db(), QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, JZSL, RKSL, XCSL) VALUES "
                                 "('2', '2025-03-03', '1001', 60000, 0, 60000), "
                                 "('1', '2025-03-02', '9001', 0, 20000, 20000), "
                                 "('1', '2025-03-03', '9001', 20000, 30000, 50000)"));
        QVERIFY(HasReport(u(texts::stock::RepChecked)) && HasReport(u(texts::stock::RepStock)));

        // Cost and sales value of the stock, exact, and their totals; no composites.
        auto checked = CreateReport(u(texts::stock::RepChecked));
        const QStringList lines = reportLines(*checked);
        QCOMPARE(checked->lbRepTitle(), u("期初库存"));
        QVERIFY(lines.first().startsWith(u("打印时间：")));
        QCOMPARE(lines.mid(1), QStringList({"hot|1001|beer|btl|12.00|" + u("不限") + "|12.00|54.00|144.00",
                                            "meat|9001|pork|kg|0.00|" + u("有限") + "|2.50|45.00|0.00",
                                            u("合计：2") + "|14.50|99.00|144.00"}));

        // "打印" repeats the page's last query with its filter and names.
        TfrmStoreStat w;
        QVERIFY(activate(&w));
        // Print is called before any query on the page, and the test only needs it to return.
        w.PrintClick();
        const TfrmStoreStat::Filters &f = w.filters(TfrmStoreStat::DayPage);
        // The report is built from the arguments of the last query run. Unticking the store box
        // after querying does not change them, so the report still names bar and shows beer's 6.00
        // units with the purchase tick.
        f.chooseStore->setChecked(true);
        f.store->setCurrentIndex(indexOf(f.store, QStringLiteral("2")));
        w.QueryClick();
        f.chooseStore->setChecked(false);
        auto day =
            CreateReport(u(texts::stock::RepStock), w.lastQuery(TfrmStoreStat::DayPage)->toArguments());
        QCOMPARE(reportLines(*day).mid(1),
                 QStringList({u("bar    所有大类"),
                              "1001|beer|btl|6.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|6.00|" +
                                  u(texts::stock::PurchaseTick),
                              u("合计：1")}));

        // The history report's header names all stores and all categories and carries the queried
        // date range. Pork's line shows 5.00 received and 5.00 at close.
        w.pcPage()->setCurrentIndex(TfrmStoreStat::HistoryPage - 1);
        w.dtBegin()->setDate(Today.addDays(-1));
        w.QueryClick();
        auto history =
            CreateReport(u(texts::stock::RepStock), w.lastQuery(TfrmStoreStat::HistoryPage)->toArguments());
        const QStringList historyLines = reportLines(*history);
        QCOMPARE(historyLines.mid(1, 2),
                 QStringList({u("所有仓库    所有大类"), u("开始日期：2025-03-02    结束日期：2025-03-03")}));
        QCOMPARE(historyLines.at(4),
                 QStringLiteral("9001|pork|kg|0.00|5.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|5.00"));
    }
};

// This file has its own QTEST_MAIN and builds a separate executable. The moc include is needed
// because the Q_OBJECT class is declared here.
QTEST_MAIN(TestUiStock)
#include "tst_ui_stock.moc"
