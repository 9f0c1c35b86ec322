/*
 * Drives the dish setup screen TfrmpageInputFood and its recipe dialog TfrmInputMakeup on a Venue
 * test database, then checks with one() what each click stored. The seed has one big category,
 * three categories, five dishes of different types, set meal 7001 made of 1001 and 1002, and unit
 * rows under two spellings of the key. Each test opens its own screen; MessageRecorder records
 * every message box and answers questions with the answer set on it. The tests cover adding,
 * renaming and deleting dishes, discount schemes and their lines, a simulated timeout, the
 * composition page and the recipe dialog.
 */
#include "UiTest.h"

#include "DbGrid.h"
#include "DbTexts.h"
#include "EditableTable.h"
#include "FoodTexts.h"
#include "Messages.h"
#include "Texts.h"
#include "TfrmInputMakeup.h"
#include "TfrmpageInputFood.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace vz;
using namespace vz::test;
namespace ft = vz::texts::food;

namespace {

// Finds the page's line edit named "ed" plus the column; page 3 with "RBNO" gives edRBNO.
QLineEdit *entry(TfrmBasePageInput &w, int page, const char *column) {
    return w.page(page)->findChild<QLineEdit *>(QStringLiteral("ed") + QLatin1String(column));
}

// Types into an entry and leaves it, as the user does.
void typeAndLeave(QLineEdit *edit, const QString &text) {
    type(edit, text);
    // type alone does not finish editing. Handlers on editingFinished, such as the short-code and
    // cost fill-ins, only run after this emit.
    emit edit->editingFinished();
}

void choose(QComboBox *box, const QString &text) {
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    // setCurrentIndex does not emit activated, so the screen's handlers on it are reached by
    // emitting it by hand. A failed QVERIFY2 above returns only from this helper.
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace

class TestUiFood : public QObject {
    Q_OBJECT

    std::unique_ptr<Venue> m_venue;
    // Reaches the connection through the venue, so it is only valid between init and cleanup.
    Connection &db() { return m_venue->db(); }

    // Runs inside the modal recipe dialog for 7001; the caller closes it whatever happens.
    void useRecipeDialog(TfrmInputMakeup *d, MessageRecorder &messages) {
        // Waits until the modal dialog is active before checking it.
        QTRY_VERIFY(d->isActiveWindow());
        QCOMPARE(d->lbHeading()->text(), u("二人套餐由以下项目组成："));
        QCOMPARE(d->gbCandidates()->title(), u("单品及合成"));
        QCOMPARE(d->qy()->count(), 2);
        // A set meal offers single dishes and composites, no ingredients and no set meals.
        QStringList offered;
        // Candidates are 1001, 1002 and 1003. The set meal 7001 and the ingredient 9001 are left
        // out.
        for (int r = 0; r < d->qyCandidates()->count(); ++r)
            offered << d->qyCandidates()->rowValue(r, QStringLiteral("FOODNO")).toString();
        QCOMPARE(offered, QStringList({"1001", "1002", "1003"}));

        // Typed text is upper-cased and filters candidates by short code. Leaving the entry with
        // "S", which matches two dishes, gives CodeNotFound and adds nothing.
        type(d->edCode(), QStringLiteral("s"));
        QCOMPARE(d->edCode()->text(), QStringLiteral("S"));
        QCOMPARE(d->qyCandidates()->count(), 2); // SE, SWSP
        emit d->edCode()->editingFinished();
        QCOMPARE(messages.lastText(), u(ft::CodeNotFound));
        QCOMPARE(d->qy()->count(), 2);

        // The exact code SE adds 1002 as a pending insert with count 1, empties the entry, and
        // lifts the filter back to 3 candidates.
        type(d->edCode(), QStringLiteral("SE"));
        emit d->edCode()->editingFinished();
        QCOMPARE(d->qy()->state(), EditableTable::State::Insert);
        QCOMPARE(d->qy()->text(QStringLiteral("FOODNO")), QStringLiteral("1002"));
        QCOMPARE(d->qy()->fieldText(QStringLiteral("FOODCOUNT")), QStringLiteral("1"));
        QVERIFY(d->edCode()->text().isEmpty());
        QCOMPARE(d->qyCandidates()->count(), 3);
        // Two clicks raise the count from 1 to 3.
        d->udCountUp()->click();
        d->udCountUp()->click();
        QCOMPARE(d->qy()->fieldText(QStringLiteral("FOODCOUNT")), QStringLiteral("3"));

        // Picking another saves the pending one; one that holds the set meal is refused.
        QVERIFY(d->qyCandidates()->locate({QStringLiteral("1003")}));
        QVERIFY(!d->btnAdd()->isEnabled());
        // Double-clicking 1003 first saves the pending 1002, leaving the table in Browse with 3
        // rows. 1003 holds 7001, so MakeupCycle names both and 1003 is not added.
        emit d->gridCandidates()->doubleClicked(d->qyCandidates()->index(d->qyCandidates()->currentRow(), 0));
        QCOMPARE(messages.lastText(), u(ft::MakeupCycle).arg(u("烧味双拼"), u("二人套餐")));
        QCOMPARE(d->qy()->state(), EditableTable::State::Browse);
        QCOMPARE(d->qy()->count(), 3);
    }

private slots:
    // Sets a CJK font once for the whole run so the Chinese texts render.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_venue = std::make_unique<Venue>(true);
        // Amounts are stored times 10000: PRICE 680000 shows as 68, and FOODCOUNT 10000 is one
        // unit. Category 101 has COST 40 with isPERCENT 1, which drives the cost fill-in below.
        // Category 901 sits under big category 9.
        for (const char *sql :
             {"INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('1', '热菜')",
              "INSERT INTO SPECSORT (SSNO, BSNO, SSName, COST, OUTNO, isPERCENT) VALUES ('101', '1', '小炒', "
              "40, '02', 1)",
              "INSERT INTO SPECSORT (SSNO, BSNO, SSName, COST, OUTNO) VALUES ('102', '1', '汤', 30, '01')",
              "INSERT INTO SPECSORT (SSNO, BSNO, SSName, COST, OUTNO) VALUES ('901', '9', '原料', 100, '02')",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, SHORTCAT, FTNO, TIMEPRICE) "
              "VALUES ('1001', '白切鸡', '101', '例', 680000, 'BQJ', '02', 1)",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, SHORTCAT, FTNO) "
              "VALUES ('1002', '烧鹅', '101', '例', 780000, 'SE', '02')",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, SHORTCAT, FTNO) "
              "VALUES ('1003', '烧味双拼', '101', '例', 0, 'SWSP', '03')",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, SHORTCAT, FTNO) "
              "VALUES ('7001', '二人套餐', '101', '套', 1680000, 'ERTC', '04')",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, SHORTCAT, FTNO) "
              "VALUES ('9001', '光鸡', '901', '只', 350000, 'GJ', '01')",
              "INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) VALUES ('20260501000001', '7001', "
              "'1001', 10000)",
              "INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) VALUES ('20260501000002', '7001', "
              "'1002', 20000)",
              "INSERT INTO SYSCODELIST (LSTNO, LSTITEM, LSTNAME) VALUES ('unit', '01', '例')",
              "INSERT INTO SYSCODELIST (LSTNO, LSTITEM, LSTNAME) VALUES ('UNIT', '02', '份')"})
            m_venue->execPlain(QString::fromUtf8(sql));
    }
    // Screens are locals and are gone already; only the venue is left to release.
    void cleanup() { m_venue.reset(); }

    void screenAndPages() {
        TfrmpageInputFood w;
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().startsWith(u("酒菜设置--")));
        // Opening the screen records its title as the workstation's window.
        QCOMPARE(one(db(), QStringLiteral("SELECT \"window\" FROM WORKSTATIONSTATUS")), u("酒菜设置"));
        QStringList titles;
        for (int i = 0; i < w.pcBase()->count(); ++i)
            titles << w.pcBase()->tabText(i);
        QCOMPARE(titles, QStringList({u("酒菜项目"), u("酒菜类别"), u("酒菜折扣"), u("酒菜大类"),
                                      u("酒菜出品"), u("酒菜组成"), u("单位设置")}));
        // The unit list holds the rows of either spelling of its key.
        QCOMPARE(w.cbUnit()->count(), 2);

        // Dishes of the first category, the market price ticked; categories show their
        // dispatch type by name.
        QCOMPARE(w.qy1()->count(), 4);
        QCOMPARE(w.qy1()->data(w.qy1()->index(0, 4)).toString(), u(ft::Tick));
        QCOMPARE(w.qy1()->data(w.qy1()->index(1, 4)).toString(), QString());
        w.setCurrentPage(TfrmpageInputFood::CategoriesPage);
        // Column 6 shows the category's OUTNO by name: 02 for the first row, 01 for the second.
        QCOMPARE(w.qy2()->data(w.qy2()->index(0, 6)).toString(), u("热菜厨房"));
        QCOMPARE(w.qy2()->data(w.qy2()->index(1, 6)).toString(), u("吧台"));

        // The composition page relabels the first two buttons, the others keep them.
        for (int page = 1; page <= w.pageCount(); ++page) {
            w.setCurrentPage(page);
            const bool makeup = page == TfrmpageInputFood::MakeupPage;
            QCOMPARE(w.btnAdd()->text(), makeup ? u("&A价格") : u("&A增加"));
            QCOMPARE(w.btnDelete()->text(), makeup ? u("&D成本") : u("&D删除"));
        }

        // Moving through the lists keeps every level filled, back on the page's row.
        w.setCurrentPage(TfrmpageInputFood::DishesPage);
        QVERIFY(w.qy1()->locate({QStringLiteral("1002")}));
        // Picking big category 9 moves the dish list to 9001. Going back to 1 refills the 4
        // dishes. Switching pages and reactivating both keep 1002 current.
        QVERIFY(w.qyBrand()->locate({QStringLiteral("9")}));
        QCOMPARE(w.qy1()->text(QStringLiteral("FOODNO")), QStringLiteral("9001"));
        QVERIFY(w.qyBrand()->locate({QStringLiteral("1")}));
        QCOMPARE(w.qy1()->count(), 4);
        QVERIFY(w.qy1()->locate({QStringLiteral("1002")}));
        w.setCurrentPage(TfrmpageInputFood::UnitsPage);
        w.setCurrentPage(TfrmpageInputFood::DishesPage);
        QCOMPARE(w.qy1()->text(QStringLiteral("FOODNO")), QStringLiteral("1002"));
        QVERIFY(reactivate(&w));
        QCOMPARE(w.qy1()->text(QStringLiteral("FOODNO")), QStringLiteral("1002"));
    }

    void addDish() {
        MessageRecorder messages;
        TfrmpageInputFood w;
        QVERIFY(activate(&w));
        w.btnAdd()->click();
        // A new dish takes type 02 and the current category 101, and focus goes to its code entry.
        QCOMPARE(w.qy1()->text(QStringLiteral("FTNO")), QStringLiteral("02"));
        QCOMPARE(w.qy1()->text(QStringLiteral("SSNO")), QStringLiteral("101"));
        QCOMPARE(QApplication::focusWidget(), entry(w, 1, "FOODNO"));
        type(entry(w, 1, "FOODNO"), QStringLiteral("1010"));
        typeAndLeave(entry(w, 1, "NAME"), u("宫保鸡丁"));
        // Leaving the name fills SHORTCAT with "GBJD". A price of 30 fills cost 12, which is 40
        // percent of 30 from category 101.
        QCOMPARE(entry(w, 1, "SHORTCAT")->text(), QStringLiteral("GBJD"));
        typeAndLeave(entry(w, 1, "PRICE"), QStringLiteral("30"));
        QCOMPARE(entry(w, 1, "COST")->text(), QStringLiteral("12"));
        choose(w.cbUnit(), u("份"));
        type(entry(w, 1, "TC"), QStringLiteral("x"));
        w.btnOk()->click();
        // A non-numeric TC is refused with NotANumber naming the field and the value, and the form
        // stays in editing.
        QCOMPARE(messages.lastText(), u(ft::NotANumber).arg(u("提成"), QStringLiteral("x")));
        QVERIFY(w.qy1()->isEditing());
        type(entry(w, 1, "TC"), QStringLiteral("3"));
        w.btnOk()->click();
        QVERIFY(!w.qy1()->isEditing());
        // Stored as 300000 and 120000, times 10000, with TC 3, the default limit text and type 02.
        QCOMPARE(one(db(),
                     QStringLiteral(
                         "SELECT NAME || '|' || SHORTCAT || '|' || UNIT || '|' || PRICE || '|' || COST || "
                         "'|' || TC || '|' || \"limit\" || '|' || FTNO FROM CONTENTS WHERE FOODNO = :K"),
                     QStringLiteral("1010")),
                 u("宫保鸡丁|GBJD|份|300000|120000|3|不限|02"));
        QCOMPARE(w.qy1()->text(QStringLiteral("FOODNO")), QStringLiteral("1010"));

        // A new dish under big category 9 is an ingredient.
        QVERIFY(w.qyBrand()->locate({QStringLiteral("9")}));
        // The new dish takes type 01 and category 901 from big category 9.
        w.btnAdd()->click();
        QCOMPARE(w.qy1()->text(QStringLiteral("FTNO")), QStringLiteral("01"));
        QCOMPARE(w.qy1()->text(QStringLiteral("SSNO")), QStringLiteral("901"));
    }

    void renumberAndDeleteDish() {
        // The order row for 1002 makes the rename from 1002 to 1102 reach DAYCONSUME, and 7001's
        // component row in FOODMAKEUP follows too.
        m_venue->execPlain(
            QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO) VALUES (1, 'Y1', '1002')"));
        MessageRecorder messages;
        TfrmpageInputFood w;
        QVERIFY(activate(&w));
        QVERIFY(w.qy1()->locate({QStringLiteral("1002")}));
        type(entry(w, 1, "FOODNO"), QStringLiteral("1102"));
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(one(db(), QStringLiteral("SELECT FOODNO FROM DAYCONSUME")), QStringLiteral("1102"));
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM FOODMAKEUP WHERE FOODNO = '1102'")),
                 QStringLiteral("1"));
        QCOMPARE(w.qy1()->text(QStringLiteral("FOODNO")), QStringLiteral("1102"));

        // Ordered dishes stay; a dish used nowhere goes after the question.
        w.btnDelete()->click();
        QCOMPARE(messages.messages().first().text, u(texts::AskDelete));
        QCOMPARE(messages.lastText(), u(ft::DishInUse));
        QCOMPARE(messages.messages().last().caption, u(texts::InfoCaption));
        QVERIFY(w.qy1()->locate({QStringLiteral("1003")}));
        messages.setAnswer(QMessageBox::Cancel);
        w.btnDelete()->click();
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE FOODNO = '1003'")),
                 QStringLiteral("1"));
        messages.setAnswer(QMessageBox::Ok);
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u(texts::Deleted));
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE FOODNO = '1003'")),
                 QStringLiteral("0"));
    }

    void schemes_data() {
        QTest::addColumn<QString>("rbno");
        QTest::addColumn<QString>("message");
        // "100" is refused as too small while "101" passes, and "A01" is refused as not a number.
        QTest::newRow("100") << "100" << u(ft::SchemeTooSmall);
        QTest::newRow("A01") << "A01" << u(ft::SchemeNotNumber);
        QTest::newRow("101") << "101"
                             << "";
    }
    void schemes() {
        QFETCH(QString, rbno);
        QFETCH(QString, message);
        MessageRecorder messages;
        TfrmpageInputFood w;
        QVERIFY(activate(&w));
        w.setCurrentPage(TfrmpageInputFood::SchemesPage);
        w.btnAdd()->click();
        type(entry(w, 3, "RBNO"), rbno);
        type(entry(w, 3, "RBNAME"), u("会员九折"));
        w.btnOk()->click();
        QCOMPARE(messages.lastText(), message);
        // A refused scheme stays in Insert, to be corrected.
        QCOMPARE(w.qy3()->state(),
                 message.isEmpty() ? EditableTable::State::Browse : EditableTable::State::Insert);
        if (!message.isEmpty())
            return;

        // Lines: a category chosen by name, a rate; the same category twice is refused.
        for (int i = 0; i < 2; ++i) {
            w.btnLineAdd()->click();
            QCOMPARE(w.qyRebateDetail()->state(), EditableTable::State::Insert);
            w.qyRebateDetail()->setFieldText(QStringLiteral("SSNAME"), u("小炒"));
            w.qyRebateDetail()->setFieldText(QStringLiteral("REBATE"), QStringLiteral("10"));
            w.PostSchemeLine();
        }
        QCOMPARE(messages.lastText(), u(ft::DuplicateLine));
        QCOMPARE(w.qyRebateDetail()->count(), 1);
        QCOMPARE(w.qyRebateDetail()->text(QStringLiteral("SSNO")), QStringLiteral("101"));
        // A line without a rate is dropped without a word.
        messages.clear();
        w.btnLineAdd()->click();
        w.qyRebateDetail()->setFieldText(QStringLiteral("SSNAME"), u("汤"));
        w.PostSchemeLine();
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(w.qyRebateDetail()->count(), 1);
        w.btnLineDelete()->click();
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM REBATEDETAIL")), QStringLiteral("0"));
    }

    // A line that cannot be saved for want of an answer from the database is told so, not as a
    // value the database refused; the line stays to be saved again.
    void aSchemeLineCaughtInAnOutageIsNamed() {
        // Scheme 101 is written directly, so the page opens on an existing scheme.
        Query(db(), QStringLiteral("INSERT INTO REBATE (RBNO, RBNAME) VALUES ('101', :n)"))
            .bind(QStringLiteral(":n"), u("会员九折"))
            .exec();
        MessageRecorder messages;
        TfrmpageInputFood w;
        QVERIFY(activate(&w));
        w.setCurrentPage(TfrmpageInputFood::SchemesPage);
        w.btnLineAdd()->click();
        QCOMPARE(w.qyRebateDetail()->state(), EditableTable::State::Insert);
        w.qyRebateDetail()->setFieldText(QStringLiteral("SSNAME"), u("小炒"));
        w.qyRebateDetail()->setFieldText(QStringLiteral("REBATE"), QStringLiteral("10"));
        // The next statement on REBATEDETAIL fails with a timeout. The add click posts the pending
        // line first, gives exactly one message whose first line is TimedOut, and leaves the line
        // in Insert with nothing stored.
        db().failNextStatementForTest(DbError::Kind::Timeout, QStringLiteral("REBATEDETAIL"));
        w.btnLineAdd()->click();
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.lastText().section(QLatin1Char('\n'), 0, 0), u(dbtexts::TimedOut));
        QCOMPARE(w.qyRebateDetail()->state(), EditableTable::State::Insert);
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM REBATEDETAIL")), QStringLiteral("0"));
    }

    // The dishes page leads to the selected dish's components on their page.
    void dishLeadsToItsComponents() {
        // The recorder answers Yes to every question. Making 1001 current on the composition page
        // first shows that the jump moves to 7001.
        MessageRecorder messages(QMessageBox::Yes);
        TfrmpageInputFood w;
        QVERIFY(activate(&w));
        w.setCurrentPage(TfrmpageInputFood::MakeupPage);
        QVERIFY(w.qy6()->locate({QStringLiteral("1001")}));
        w.setCurrentPage(TfrmpageInputFood::DishesPage);
        QVERIFY(w.qy1()->locate({QStringLiteral("7001")}));
        w.btnDishMakeup()->click();
        // The jump switches to the composition tab, whose index is MakeupPage - 1, with 7001 and
        // its 2 components and no message.
        QCOMPARE(w.pcBase()->currentIndex(), TfrmpageInputFood::MakeupPage - 1);
        QCOMPARE(w.qy6()->text(QStringLiteral("FOODNO")), QStringLiteral("7001"));
        QCOMPARE(w.qyMakeup()->count(), 2);
        QVERIFY(messages.messages().isEmpty());
    }

    void makeupPage() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmpageInputFood w;
        QVERIFY(activate(&w));
        w.setCurrentPage(TfrmpageInputFood::MakeupPage);
        EditableTable *dishes = w.qy6();

        // Only composites and set meals have components, and the button to set them.
        QVERIFY(dishes->locate({QStringLiteral("1001")}));
        QVERIFY(w.btnMakeup()->isHidden());
        w.btnAdd()->click();
        QCOMPARE(messages.lastText(), u(ft::PriceNeedsMakeup));
        QVERIFY(dishes->locate({QStringLiteral("7001")}));
        QVERIFY(!w.btnMakeup()->isHidden());
        QCOMPARE(w.qyMakeup()->count(), 2);
        // Components total 68 × 1 + 78 × 2 = 224. Yes stores 2240000, and 7001 stays current.
        w.btnAdd()->click();
        QCOMPARE(messages.lastText(), u("酒菜组成项目总价为224，确定要设置为酒菜价格吗？"));
        QCOMPARE(one(db(), QStringLiteral("SELECT PRICE FROM CONTENTS WHERE FOODNO = '7001'")),
                 QStringLiteral("2240000"));
        QCOMPARE(dishes->text(QStringLiteral("FOODNO")), QStringLiteral("7001"));
        // 1003 has no components, so its cost total is 0.
        QVERIFY(dishes->locate({QStringLiteral("1003")}));
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u("酒菜组成项目总成本为0，确定要设置为酒菜成本吗？"));

        // Changing a type clears the composition once confirmed; "01" is for big category 9 only.
        QVERIFY(dishes->locate({QStringLiteral("7001")}));
        // 7001 is already type 04, so picking that type changes nothing and asks nothing. Picking
        // the composite type asks AskTypeChange: No keeps 04 and both components, while Yes clears
        // them and OK stores 03.
        choose(w.cbFoodType(), u("配料"));
        QCOMPARE(dishes->text(QStringLiteral("FTNO")), QStringLiteral("04"));
        messages.setAnswer(QMessageBox::No);
        choose(w.cbFoodType(), u("合成"));
        QCOMPARE(messages.lastText(), u(ft::AskTypeChange));
        QCOMPARE(dishes->text(QStringLiteral("FTNO")), QStringLiteral("04"));
        QCOMPARE(w.qyMakeup()->count(), 2);
        messages.setAnswer(QMessageBox::Yes);
        choose(w.cbFoodType(), u("合成"));
        QCOMPARE(w.qyMakeup()->count(), 0);
        w.btnOk()->click();
        QCOMPARE(one(db(), QStringLiteral("SELECT FTNO FROM CONTENTS WHERE FOODNO = '7001'")),
                 QStringLiteral("03"));
        // Under big category 9, the same choice sets type 01.
        QVERIFY(w.qyBrand()->locate({QStringLiteral("9")}));
        choose(w.cbFoodType(), u("合成"));
        QCOMPARE(dishes->text(QStringLiteral("FTNO")), QStringLiteral("01"));
    }

    void recipeDialog() {
        // 1003 holds 7001 already, so 7001 may not hold 1003.
        m_venue->execPlain(QStringLiteral("INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) VALUES "
                                          "('20260501000003', '1003', '7001', 10000)"));
        MessageRecorder messages;
        TfrmpageInputFood screen;
        QVERIFY(activate(&screen));
        screen.setCurrentPage(TfrmpageInputFood::MakeupPage);
        QVERIFY(screen.qy6()->locate({QStringLiteral("7001")}));
        bool checked = false;
        // Runs when the recipe dialog opens modally; checked shows it opened. The dialog is closed
        // even after a failed check, so the click can return.
        whenModal<TfrmInputMakeup>([&](TfrmInputMakeup *d) {
            checked = true;
            useRecipeDialog(d, messages);
            d->close();
        });
        screen.btnMakeup()->click();
        QVERIFY(checked);
        // 7001 now has 3 rows. The new 1002 row with count 3 is stored as 30000.
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM FOODMAKEUP WHERE MAINFOODNO = '7001'")),
                 QStringLiteral("3"));
        QCOMPARE(one(db(), QStringLiteral("SELECT MAX(FOODCOUNT) FROM FOODMAKEUP WHERE MAINFOODNO = '7001'")),
                 QStringLiteral("30000"));
        // Back on the screen, the set meal is current again with its new component.
        QVERIFY(activate(&screen));
        QCOMPARE(screen.qy6()->text(QStringLiteral("FOODNO")), QStringLiteral("7001"));
        QCOMPARE(screen.qyMakeup()->count(), 3);
    }
};

QTEST_MAIN(TestUiFood)
#include "tst_ui_food.moc"
