/*
 * Drives the supplier setup screen against a fresh test database for each test, checking the two
 * linked category trees, supplier code changes, opening payables, moves, deletes, categories and
 * stores. Each test builds the window and activates it, then acts as a user would: it chooses tree
 * nodes, locates rows in the editable tables, types into named line edits and clicks the entry
 * buttons. A MessageRecorder catches the message boxes the screen raises, so their text and
 * caption can be compared. Results are read back both from the widgets and straight from the
 * database through value().
 */
#include "EditableTable.h"
#include "Messages.h"
#include "Query.h"
#include "StockTestHelpers.h"
#include "SupplyTexts.h"
#include "TestDb.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmPageInputSupplySet.h"
#include "UiTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace vz;
using vz::test::run;
using vz::test::stock::value;
using namespace vz::test;
namespace st = vz::texts::supply;

namespace {

// Finds a line edit by its object name among all of the window's descendants, or null when no
// child carries that name.
QLineEdit *edit(TfrmPageInputSupplySet &w, const char *name) {
    return w.findChild<QLineEdit *>(QLatin1String(name));
}

// The codes in a list, in its order.
QStringList codes(const EditableTable *t, const QString &column) {
    QStringList out;
    // Reads each row through rowValue, so the result follows the table's row order rather than its
    // current row; an empty table gives an empty list.
    for (int r = 0; r < t->count(); ++r)
        out << t->rowValue(r, column).toString();
    return out;
}

// Walks the whole tree from top to bottom and returns the first item whose column-0 user data
// equals the category number; null when none does, which the tests use to show that a node is
// gone.
QTreeWidgetItem *node(QTreeWidget *tree, int no) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == no)
            return *it;
    return nullptr;
}

// Chooses a category as a click on its node does.
void choose(QTreeWidget *tree, int no) {
    QTreeWidgetItem *item = node(tree, no);
    QVERIFY(item);
    // No click is simulated; the only thing that changes is the tree's current item.
    tree->setCurrentItem(item);
}

} // namespace

// Each slot gets its own database and logged-in data module, made in init and dropped in cleanup,
// so no test sees another's edits.
class TestUiSupply : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Built on m_db through adoptLoggedIn, so it must be released before m_db.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // The data module's connection, used both for seeding rows and for reading results back.
    Connection &db() { return m_dm->db(); }

private slots:
    // Set once for the whole run, before any window exists, so every window lays out with the same
    // font family and size.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        // A new schema for every test, so each test starts from exactly the rows inserted here.
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        // Of the seeded suppliers, only 001 carries a payable (2000000 in 1/10000 units, shown as
        // 200) and has rows in SUPPLYPAY, GYSJSWLB and FOODWLB; the later tests rely on that.
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        // Root 1 is delivered: 2 and 3 under it, 4 under 3.
        for (const char *sql :
             {"INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (2, 1, 'veg')",
              "INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (3, 1, 'sea')",
              "INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (4, 3, 'live')",
              "INSERT INTO UNITINFO (UINO, UINAME, UTNO, NOPAY) VALUES ('001', 'fish', 3, 2000000)",
              "INSERT INTO UNITINFO (UINO, UINAME, UTNO) VALUES ('002', 'crab', 3)",
              "INSERT INTO UNITINFO (UINO, UINAME, UTNO) VALUES ('003', 'lobster', 4)",
              "INSERT INTO UNITINFO (UINO, UINAME, UTNO) VALUES ('004', 'greens', 2)",
              "INSERT INTO SUPPLYPAY (SPNO, UINO) VALUES ('P1', '001')",
              "INSERT INTO GYSJSWLB (JSNO, UINO) VALUES ('W1', '001')",
              "INSERT INTO FOODWLB (WLNO, UINO) VALUES ('J1', '001')"})
            run(db(), QString::fromLatin1(sql));
    }

    void cleanup() {
        // The data module goes first because it was built on the test database.
        m_dm.reset();
        m_db.reset();
    }

    // Checks the four tab captions and the tree shape. It then checks that choosing a node in
    // either tree filters the suppliers to that category alone and moves the other tree to the
    // same node.
    void treesFilterTheSuppliers() {
        TfrmPageInputSupplySet w;
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().startsWith(u(st::Caption)));
        QStringList tabs;
        for (int i = 0; i < w.pcBase()->count(); ++i)
            tabs << w.pcBase()->tabText(i);
        QCOMPARE(tabs, QStringList({u("供应商设置"), u("分类设置"), u("仓库设置"), u("结算方式")}));

        // The tree hangs every category under its parent, fully expanded and read-only.
        QTreeWidget *tree = w.tvType1();
        // Only the delivered root sits at top level; 2 and 3 hang beneath it, and 4 beneath 3.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), u("供应商"));
        QCOMPARE(node(tree, 4)->parent(), node(tree, 3));
        QVERIFY(node(tree, 3)->isExpanded() && tree->topLevelItem(0)->isExpanded());
        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);

        // Only the suppliers filed directly under the chosen category; the other tree follows.
        choose(tree, 3);
        // Category 3 holds 001 and 002 directly; 003 sits under its child 4 and is left out.
        QCOMPARE(codes(w.qy1(), QStringLiteral("UINO")),
                 QStringList({QStringLiteral("001"), QStringLiteral("002")}));
        QCOMPARE(w.tvType2()->currentItem(), node(w.tvType2(), 3));
        // The stored 2000000 is shown divided by 10000: 2000000 / 10000 = 200.
        QCOMPARE(edit(w, "edNOPAY")->text(), QStringLiteral("200"));
        choose(tree, 4);
        QCOMPARE(codes(w.qy1(), QStringLiteral("UINO")), QStringList({QStringLiteral("003")}));
        choose(tree, 1);
        // The root holds no supplier directly, so its list is empty even though every supplier
        // sits somewhere beneath it.
        QVERIFY(w.qy1()->isEmpty());

        // Page 2 carries the second tree and its own supplier list, qyTypeSuppliers.
        w.setCurrentPage(2);
        choose(w.tvType2(), 2);
        QCOMPARE(codes(w.qyTypeSuppliers(), QStringLiteral("UINO")), QStringList({QStringLiteral("004")}));
        // qy2 follows the chosen category and holds the name seeded for node 2.
        QCOMPARE(w.qy2()->text(QStringLiteral("UTNAME")), QStringLiteral("veg"));
        QCOMPARE(w.tvType1()->currentItem(), node(w.tvType1(), 2));
    }

    // Runs codeChange twice: once with every table the code is carried into, and once with
    // GYSJSWLB dropped so that one carrying update fails.
    void codeChange_data() {
        QTest::addColumn<bool>("ledgerGone");
        QTest::newRow("carried") << false;
        QTest::newRow("one carrying update fails") << true;
    }
    void codeChange() {
        QFETCH(bool, ledgerGone);
        // Without GYSJSWLB its UINO update cannot run, while the updates of SUPPLYPAY and FOODWLB
        // still could.
        if (ledgerGone)
            run(db(), DropTableSql(QStringLiteral("GYSJSWLB")));
        MessageRecorder messages;
        TfrmPageInputSupplySet w;
        QVERIFY(activate(&w));
        choose(w.tvType1(), 3);
        QVERIFY(w.qy1()->locate({QStringLiteral("001")}));
        type(edit(w, "edUINO"), QStringLiteral("011"));
        QVERIFY(w.btnOk()->isEnabled());
        w.btnOk()->click();

        // On failure nothing may stay changed: the code remains 001 in SUPPLYPAY, FOODWLB and
        // UNITINFO, even though those updates alone could succeed. On success all of them carry
        // 011.
        const QString now = ledgerGone ? QStringLiteral("001") : QStringLiteral("011");
        QCOMPARE(value(db(), QStringLiteral("SELECT UINO FROM SUPPLYPAY")), now);
        QCOMPARE(value(db(), QStringLiteral("SELECT UINO FROM FOODWLB")), now);
        QCOMPARE(value(db(), QStringLiteral("SELECT COUNT(*) FROM UNITINFO WHERE UINO = '%1'").arg(now)),
                 QStringLiteral("1"));
        if (ledgerGone) {
            QCOMPARE(messages.lastText(), u(st::SaveFailed));
            QCOMPARE(messages.messages().last().caption, u(texts::InfoCaption));
            // After the failed save the row stays in editing with the typed code still in the box.
            QCOMPARE(w.qy1()->state(), EditableTable::State::Edit);
            QCOMPARE(edit(w, "edUINO")->text(), QStringLiteral("011"));
        } else {
            QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
            QCOMPARE(value(db(), QStringLiteral("SELECT UINO FROM GYSJSWLB")), now);
            QCOMPARE(w.qy1()->text(QStringLiteral("UINO")), now);
            // Once the edit is saved nothing is pending, and OK is disabled again.
            QVERIFY(!w.btnOk()->isEnabled());
        }
    }

    // A typed number replaces both payables. Text that is not a number leaves the opening at 0 and
    // the payable as it was. For example, 1500 shows as 1500 1500 and is stored as 1500 × 10000 =
    // 15000000 each, while abc gives 0 and the old 200, stored as 0 and 2000000.
    void openingPayable_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("payables"); // BEGINNOPAY and NOPAY as shown afterwards
        QTest::addColumn<QString>("stored");   // and as stored, in 1/10000
        QTest::newRow("1500 over 200") << "1500"
                                       << "1500 1500"
                                       << "15000000 15000000";
        QTest::newRow("abc") << "abc"
                             << "0 200"
                             << "0 2000000";
    }
    void openingPayable() {
        QFETCH(QString, typed);
        QFETCH(QString, payables);
        QFETCH(QString, stored);
        MessageRecorder messages;
        TfrmPageInputSupplySet w;
        QVERIFY(activate(&w));
        choose(w.tvType1(), 3);
        QVERIFY(w.qy1()->locate({QStringLiteral("001")}));
        QCOMPARE(w.cbSetOpening()->toolTip(), u(st::SetOpeningHint));
        QVERIFY(w.edOpening()->isHidden());

        // Ticking puts the supplier into editing with the amount box; unticking drops the edit.
        w.cbSetOpening()->setChecked(true);
        QVERIFY(!w.edOpening()->isHidden());
        QCOMPARE(w.qy1()->state(), EditableTable::State::Edit);
        w.cbSetOpening()->setChecked(false);
        QVERIFY(w.edOpening()->isHidden());
        QCOMPARE(w.qy1()->state(), EditableTable::State::Browse);

        // Ticked again, so the name change and the opening amount are saved by a single OK.
        w.cbSetOpening()->setChecked(true);
        type(edit(w, "edUINAME"), u("鲜鱼行"));
        type(w.edOpening(), typed);
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(value(db(), QStringLiteral("SELECT UINAME FROM UNITINFO WHERE UINO = '001'")), u("鲜鱼行"));
        // Shown values are in whole units and stored ones in 1/10000, so the two data columns
        // differ by that factor.
        QCOMPARE(w.edBeginNoPay()->text() + QLatin1Char(' ') + w.edNoPay()->text(), payables);
        QCOMPARE(
            value(db(), QStringLiteral("SELECT BEGINNOPAY || ' ' || NOPAY FROM UNITINFO WHERE UINO = '001'")),
            stored);
        QVERIFY(!w.cbSetOpening()->isChecked() && w.edOpening()->isHidden());
    }

    // A supplier edited while another category is chosen is saved into that category, and a new
    // supplier joins whichever category is current when it is added.
    void supplierMovesToTheChosenCategory() {
        MessageRecorder messages;
        TfrmPageInputSupplySet w;
        QVERIFY(activate(&w));
        choose(w.tvType1(), 3);
        QVERIFY(w.qy1()->locate({QStringLiteral("002")}));
        type(edit(w, "edUINAME"), u("蟹行"));
        // While the supplier is edited the list keeps it; the node chosen is where it goes.
        choose(w.tvType1(), 2);
        QCOMPARE(w.qy1()->state(), EditableTable::State::Edit);
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(value(db(), QStringLiteral("SELECT UTNO FROM UNITINFO WHERE UINO = '002'")),
                 QStringLiteral("2"));
        // After the save the list shows category 2, with the moved 002 and the seeded 004, and 002
        // stays current.
        QCOMPARE(codes(w.qy1(), QStringLiteral("UINO")),
                 QStringList({QStringLiteral("002"), QStringLiteral("004")}));
        QCOMPARE(w.qy1()->text(QStringLiteral("UINO")), QStringLiteral("002"));

        // A new supplier likewise joins the category chosen.
        w.btnAdd()->click();
        QCOMPARE(QApplication::focusWidget(), edit(w, "edUINO"));
        type(edit(w, "edUINO"), QStringLiteral("009"));
        type(edit(w, "edUINAME"), u("菜行"));
        w.btnOk()->click();
        QCOMPARE(value(db(), QStringLiteral("SELECT UTNO FROM UNITINFO WHERE UINO = '009'")),
                 QStringLiteral("2"));
    }

    // 001 is referenced by seeded payment and ledger rows, so deleting it is refused with an info
    // message and no question. 002 has no such rows, so it is asked about and deleted, which
    // leaves 001 alone in category 3.
    void supplierDelete() {
        MessageRecorder messages;
        TfrmPageInputSupplySet w;
        QVERIFY(activate(&w));
        choose(w.tvType1(), 3);
        QVERIFY(w.qy1()->locate({QStringLiteral("001")}));
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u(st::SupplierInUse));
        QCOMPARE(messages.messages().last().caption, u(texts::InfoCaption));
        QVERIFY(w.qy1()->locate({QStringLiteral("002")}));
        messages.clear();
        w.btnDelete()->click();
        QCOMPARE(messages.messages().first().text, u(texts::AskDelete));
        QCOMPARE(messages.lastText(), u(texts::Deleted));
        QCOMPARE(codes(w.qy1(), QStringLiteral("UINO")), QStringList({QStringLiteral("001")}));
    }

    // Works on the categories page: it adds under a node, is refused when deleting the root and
    // deletes an empty leaf.
    void categories() {
        MessageRecorder messages;
        TfrmPageInputSupplySet w;
        QVERIFY(activate(&w));
        w.setCurrentPage(2);
        choose(w.tvType2(), 3);

        // A new category hangs under the current one and takes the next free number.
        w.btnAdd()->click();
        // Both trees are locked while the new category is being entered, so the current node, its
        // parent-to-be, cannot change.
        QVERIFY(!w.tvType1()->isEnabled() && !w.tvType2()->isEnabled());
        QLineEdit *name = edit(w, "edUTNAME");
        QCOMPARE(QApplication::focusWidget(), name);
        type(name, u("蟹类"));
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        // Numbers 1 to 4 are taken, so the new category gets 5, placed under 3, the node that was
        // current when Add was clicked.
        QCOMPARE(value(db(), QStringLiteral("SELECT PARENTUTNO FROM UNITTYPE WHERE UTNO = 5")),
                 QStringLiteral("3"));
        QVERIFY(w.tvType1()->isEnabled() && w.tvType2()->isEnabled());
        QCOMPARE(node(w.tvType2(), 5)->parent(), node(w.tvType2(), 3));
        // The new node becomes current in the tree, and its name stays in the edit box.
        QCOMPARE(w.tvType2()->currentItem(), node(w.tvType2(), 5));
        QCOMPARE(name->text(), u("蟹类"));

        // The root always stays; an empty leaf goes after the question, back to its parent.
        choose(w.tvType2(), 1);
        // The root has children, so its deletion is refused with that message.
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u(st::CategoryHasChildren));
        choose(w.tvType2(), 5);
        messages.clear();
        w.btnDelete()->click();
        QCOMPARE(messages.messages().first().text, u(texts::AskDelete));
        QCOMPARE(messages.lastText(), u(texts::Deleted));
        QVERIFY(!node(w.tvType1(), 5) && !node(w.tvType2(), 5));
        // After the delete, category 3, the parent, is current again and its suppliers 001 and 002
        // are listed.
        QCOMPARE(w.currentCategory().toInt(), 3);
        QCOMPARE(codes(w.qyTypeSuppliers(), QStringLiteral("UINO")),
                 QStringList({QStringLiteral("001"), QStringLiteral("002")}));
    }

    // The store list starts with main store 1 only, which cannot be deleted; a new store 2 is then
    // added, listed after it and left current.
    void stores() {
        MessageRecorder messages;
        TfrmPageInputSupplySet w;
        QVERIFY(activate(&w));
        w.setCurrentPage(3);
        QCOMPARE(codes(w.qy3(), QStringLiteral("STNO")), QStringList({QStringLiteral("1")}));
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u(st::MainStoreKept));

        w.btnAdd()->click();
        QCOMPARE(QApplication::focusWidget(), edit(w, "edSTNO"));
        type(edit(w, "edSTNO"), QStringLiteral("2"));
        type(edit(w, "edSTNAME"), u("酒水仓"));
        w.btnOk()->click();
        QCOMPARE(codes(w.qy3(), QStringLiteral("STNO")),
                 QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(w.qy3()->text(QStringLiteral("STNAME")), u("酒水仓"));
    }
};

QTEST_MAIN(TestUiSupply)
#include "tst_ui_supply.moc"
