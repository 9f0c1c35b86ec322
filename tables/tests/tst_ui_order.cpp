// The ordering window: availability questions, quantity and type fall-backs, the pending total,
// the search, and the confirmation; and the line change dialog's amount.
#include "DeskStatus.h"
#include "Messages.h"
#include "OrderStore.h"
#include "StockStore.h"
#include "TfrmOrder.h"
#include "TfrmUpdateFood.h"
#include "UiTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

namespace {

// Serial of the one open desk that init() creates; every window and every pending() call in these
// tests uses it.
const QString Serial = QStringLiteral("Y20261213001001");
// The business date; it is also the day of dish 1001's opening stock.
const QDate Day(2026, 12, 13);

} // namespace

// Qt Test case for the ordering window and the line change dialog; each slot gets a fresh database
// from init(), which cleanup() drops.
class TestUiOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The logged-in data module owns the connection that db() returns, so it is reset before m_db.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    void run(const QString &sql) {
        QSqlQuery q(db().db());
        if (!q.exec(sql))
            qFatal("%s", qPrintable(sql));
    }
    // Builds a fresh store for this workstation on each call; tests use it to read and write lines
    // without going through the window.
    OrderStore store() { return OrderStore::forWorkstation(*m_dm); }
    // Counts the confirmed lines in DAYCONSUME, as distinct from the pending lines that pending()
    // reads.
    int sharedLines() {
        Query q(db(), QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME"));
        q.exec();
        // The result of next() is not checked, because COUNT(*) always returns exactly one row.
        q.next();
        return int(q.integer(QStringLiteral("N")));
    }
    // The store's pending lines for Serial; tests read row 0 as the first dish added.
    QList<PendingRow> pending() { return store().PendingLines(Serial); }
    // Adds a dish through the search field, as the operator does.
    static void order(TfrmOrder &w, const char *code) {
        // Types the code, then calls SearchEnter directly instead of sending Return.
        type(w.edSearch(), QString::fromLatin1(code));
        w.SearchEnter();
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Fixture: categories under big sorts 1, 2 and 9; three dishes limited as 有限, 不限 and 不供应; two
    // opening portions of dish 1001; desk 001 with status 1 and an unbalanced main-desk opening
    // under Serial.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), Day.toString(Qt::ISODate)));
        run(u("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('101', '1', '粤式小炒', '02')"));
        run(u("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('201', '2', '烧腊卤味', '03')"));
        run(u("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('901', '9', '其他收费', '')"));
        // Every dish has cost 0, unit 份 and FTNO 02; the price is given in whole units through
        // Money::units.
        const auto dish = [this](const char *no, const char *name, const char *ssno, const char *limit,
                                 int price, const char *shortcat) {
            Query(db(),
                  QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, COST, TC, FTNO, "
                                 "\"limit\", SHORTCAT) VALUES (:no, :name, :ssno, :unit, :price, 0, 0, '02', "
                                 ":limit, :sc)"))
                .bind(QStringLiteral(":no"), no)
                .bind(QStringLiteral(":name"), u(name))
                .bind(QStringLiteral(":ssno"), ssno)
                .bind(QStringLiteral(":unit"), u("份"))
                .bind(QStringLiteral(":price"), Money::units(price))
                .bind(QStringLiteral(":limit"), u(limit))
                .bind(QStringLiteral(":sc"), shortcat)
                .exec();
        };
        dish("1001", "白切鸡", "201", "有限", 38, "BQJ");
        dish("1002", "干炒牛河", "101", "不限", 30, "GCNH");
        dish("1003", "清蒸石斑", "101", "不供应", 168, "QZSB");
        // Two portions of stock for 1001 on the business date, so a third portion is the first to
        // exceed it.
        AddDayStock(db(), StockMovement::Opening, QStringLiteral("1"), QStringLiteral("1001"), Day,
                    Money::units(2));
        run(QStringLiteral(
            "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('001', 'A1', '01', '01', '1')"));
        Query(db(), QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG, isMainDesk) "
                                   "VALUES (:x, :d, '001', :f, :t)"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":d"), Day)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
    }

    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // The quantity above the stock is asked about; No puts back the last accepted quantity.
    void limitedStockAsks() {
        MessageRecorder messages(QMessageBox::No);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // The first portion is within the stock of 2, so no question is asked.
        order(w, "1001");
        QVERIFY(messages.messages().isEmpty());
        w.UpDownClick(1);
        QVERIFY(messages.messages().isEmpty());
        // Going from 2 to 3 exceeds the stock; the question names 2, and No puts back 2 in both
        // the field and the store.
        w.UpDownClick(1);
        QCOMPARE(messages.lastText(), u("当前所点酒菜库存数量只有2份，确定要点吗？"));
        QCOMPARE(w.edCount()->text(), QStringLiteral("2"));
        QCOMPARE(pending().value(0).count, Money::units(2));

        messages.clear();
        messages.setAnswer(QMessageBox::Yes);
        // With Yes, a typed 3 is asked about once and saved.
        w.edCount()->setText(QStringLiteral("3"));
        w.CountEdited();
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(pending().value(0).count, Money::units(3));
        // Putting back a refused quantity is not asked about again.
        messages.clear();
        messages.setAnswer(QMessageBox::No);
        // A typed 4 answered No falls back to 3, the last accepted quantity, not to the stock of
        // 2.
        w.edCount()->setText(QStringLiteral("4"));
        w.CountEdited();
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(w.edCount()->text(), QStringLiteral("3"));
        QCOMPARE(pending().value(0).count, Money::units(3));
    }

    void notSupplied_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes adds") << true;
        QTest::newRow("No adds nothing") << false;
    }
    // Dish 1003 is marked 不供应, so ordering it always asks. Only Yes adds a line, and it appears in
    // both the store and the grid.
    void notSupplied() {
        QFETCH(bool, yes);
        MessageRecorder messages(yes ? QMessageBox::Yes : QMessageBox::No);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        order(w, "1003");
        QCOMPARE(messages.lastText(), u("当前所点酒菜目前不能供应，确定要点吗？"));
        QCOMPARE(pending().size(), yes ? 1 : 0);
        QCOMPARE(w.gridPending()->rowCount(), yes ? 1 : 0);
    }

    // Columns: the key pressed, the right to deny (empty means granted), the quantity on the new
    // line, the expected message (empty means none), and the type that results.
    void typeChoice_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("denied");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("type");
        const QString noRight = u("对不起你没有该权限！");
        QTest::newRow("F6 more than ordered")
            << int(Qt::Key_F6) << QString() << 2 << u("已点数量只有1,无法退单!") << u("点单");
        QTest::newRow("F6 within ordered") << int(Qt::Key_F6) << QString() << 1 << QString() << u("退单");
        // A denied right keeps the line as 点单 and shows the no-right message.
        QTest::newRow("F6 without right") << int(Qt::Key_F6) << "miReturnFood" << 1 << noRight << u("点单");
        QTest::newRow("F5") << int(Qt::Key_F5) << QString() << 2 << QString() << u("赠单");
        QTest::newRow("F5 without right") << int(Qt::Key_F5) << "miZD" << 1 << noRight << u("点单");
        // No 1002 was given earlier, so F7 is refused with a message naming 0.
        QTest::newRow("F7 nothing given")
            << int(Qt::Key_F7) << QString() << 1 << u("已点数量只有0,无法退赠!") << u("点单");
    }
    void typeChoice() {
        QFETCH(int, key);
        QFETCH(QString, denied);
        QFETCH(int, count);
        QFETCH(QString, message);
        QFETCH(QString, type);
        // The right is denied by a SYSRIGHTSET row for operator 001 with RSRIGHT 0, under the
        // function name.
        if (!denied.isEmpty())
            Query(db(),
                  QStringLiteral(
                      "INSERT INTO SYSRIGHTSET (LNO, RSFUN, RSNAME, RSRIGHT) VALUES ('001', :f, :f, 0)"))
                .bind(QStringLiteral(":f"), denied)
                .exec();
        // One 干炒牛河 ordered and confirmed earlier.
        QVERIFY(store().AddPendingLine(Serial, QStringLiteral("1002")));
        // Confirming the line makes the ordered quantity 1, which the return limits are checked
        // against.
        QVERIFY(store().ConfirmOrder(Serial).ok);

        MessageRecorder messages;
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // A second 1002 is added as a new pending line; its quantity is set for each row before
        // the key is pressed.
        order(w, "1002");
        w.edCount()->setText(QString::number(count));
        w.CountEdited();
        QTest::keyClick(&w, Qt::Key(key));
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(w.cbType()->currentText(), type);
        // The store holds the same type as the combo, so a refused change is never saved.
        QCOMPARE(pending().value(0).type, type);
        // Only the refusals about ordered quantity (messages starting with 已点) move focus to the
        // type box.
        if (message.startsWith(u("已点")))
            QCOMPARE(QApplication::focusWidget(), w.cbType());

        // A quantity change of a return is tested against what was ordered.
        if (type == u("退单")) {
            // Raising a return from 1 to 2 exceeds the 1 ordered, so the count goes back to 1.
            w.UpDownClick(1);
            QCOMPARE(messages.lastText(), u("已点数量只有1,无法退单!"));
            QCOMPARE(w.edCount()->text(), QStringLiteral("1"));
        }
    }

    void totalIgnoresGifts() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        QCOMPARE(w.lbTotal()->text(), u("合计：0.00"));
        order(w, "1002");
        w.UpDownClick(1);
        // Two portions of 1002 at 30 make 60.00.
        QCOMPARE(w.lbTotal()->text(), u("合计：60.00"));
        order(w, "1001");
        // Adding one 1001 at 38 gives 60 + 38 = 98.00.
        QCOMPARE(w.lbTotal()->text(), u("合计：98.00"));
        // F5 turns the current line, the 1001 just added, into a gift, and its 38 leaves the
        // total.
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(w.lbTotal()->text(), u("合计：60.00"));
        QCOMPARE(w.gridPending()->rowCount(), 2);
        // Column 4 of the pending grid shows each line's type.
        QCOMPARE(w.gridPending()->item(0, 4)->text(), u("赠单"));
    }

    // A desk cleared on another workstation: the refusal is shown, the order stays for a retry.
    void failedConfirmationKeepsLines() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        order(w, "1002");
        order(w, "1001");
        // Status 0 makes the confirmation refuse, and the lines stay pending.
        QVERIFY(SetDeskStatus(db(), QStringLiteral("001"), QStringLiteral("0")));
        w.ConfirmClick();
        QCOMPARE(messages.lastText(), u("只有在使用和续单中才能点菜！"));
        QVERIFY(w.isVisible());
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(w.gridPending()->rowCount(), 2);
        QCOMPARE(pending().size(), 2);
        QCOMPARE(sharedLines(), 0);

        // Status 5 is accepted, so the retry confirms the same two lines: two shared lines and
        // none pending.
        QVERIFY(SetDeskStatus(db(), QStringLiteral("001"), QStringLiteral("5")));
        w.ConfirmClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(sharedLines(), 2);
        QCOMPARE(pending().size(), 0);
    }

    // Columns: the text typed, the number of dishes listed, and the dish that Return adds.
    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("added"); // empty: "该消费项目编码不存在！"
        // The prefix "100" matches all three codes, and Return adds the first one listed, 1001.
        QTest::newRow("code prefix") << "100" << 3 << "1001";
        // "gcn" matches the quick code GCNH regardless of case.
        QTest::newRow("quick code, any case") << "gcn" << 1 << "1002";
        // Quotes, % and _ are matched literally, not as SQL syntax or wildcards. As a wildcard,
        // "10_1" would have matched 1001; here it lists nothing.
        QTest::newRow("quote") << "'" << 0 << QString();
        QTest::newRow("percent") << "%" << 0 << QString();
        QTest::newRow("underscore") << "10_1" << 0 << QString();
        QTest::newRow("injection") << "1' OR '1'='1" << 0 << QString();
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(int, listed);
        QFETCH(QString, added);
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        QCOMPARE(QApplication::focusWidget(), w.edSearch());
        // The category list starts on the first category; big sort 9 is not offered.
        QCOMPARE(w.lbCategories()->count(), 2);
        type(w.edSearch(), typed);
        QCOMPARE(w.gridDishes()->rowCount(), listed);
        QTest::keyClick(w.edSearch(), Qt::Key_Return);
        if (added.isEmpty()) {
            QCOMPARE(messages.lastText(), u("该消费项目编码不存在！"));
            QCOMPARE(QApplication::focusWidget(), w.edSearch());
            QCOMPARE(pending().size(), 0);
        } else {
            QCOMPARE(pending().value(0).foodNo, added);
            QCOMPARE(w.edFoodNo()->text(), added);
            QCOMPARE(QApplication::focusWidget(), w.edCount());
            // After adding, the list shows the dish's category again.
            QCOMPARE(w.gridDishes()->item(w.gridDishes()->currentRow(), 0)->text(), added);
        }
        // Nothing broke: the list of the category comes back when the field is emptied.
        type(w.edSearch(), QString());
        // textEdited is emitted explicitly, so the window's handler sees the emptied field.
        emit w.edSearch()->textEdited(QString());
        QVERIFY(w.gridDishes()->rowCount() > 0);
    }

    // The mouse reaches the steps the keys do: a double click on a dish adds it, a click on a
    // pending line puts that line in the edit panel.
    void mousePicksDishesAndLines() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // Clicks the centre of the row's first cell; with twice set, a double click follows so the
        // view treats it as one gesture.
        const auto press = [](QTableWidget *grid, int row, bool twice) {
            const QPoint at = grid->visualItemRect(grid->item(row, 0)).center();
            // The view takes a double click only on the cell pressed just before, as a hand does.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            if (twice)
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        };
        // The first category (sort 101) lists 1002 first; a double click adds it and loads it into
        // the edit panel.
        QCOMPARE(w.gridDishes()->item(0, 0)->text(), QStringLiteral("1002"));
        press(w.gridDishes(), 0, true);
        QCOMPARE(w.edFoodNo()->text(), QStringLiteral("1002"));
        // Row 1 is sort 201, whose only dish is 1001.
        w.lbCategories()->setCurrentRow(1);
        QCOMPARE(w.gridDishes()->item(0, 0)->text(), QStringLiteral("1001"));
        press(w.gridDishes(), 0, true);
        QCOMPARE(w.edFoodNo()->text(), QStringLiteral("1001"));
        QCOMPARE(pending().size(), 2);

        const QList<QTableWidgetItem *> first = w.gridPending()->findItems(u("干炒牛河"), Qt::MatchExactly);
        QCOMPARE(first.size(), 1);
        // A single click on a pending line loads that line and its id, and adds nothing.
        press(w.gridPending(), first[0]->row(), false);
        QCOMPARE(w.edFoodNo()->text(), QStringLiteral("1002"));
        QCOMPARE(w.currentLineId(), pending().value(first[0]->row()).id);
        QCOMPARE(pending().size(), 2);
    }

    void keys() {
        MessageRecorder messages;
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // F8 moves focus to the category list, and F9 moves it to the dish grid.
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(QApplication::focusWidget(), w.lbCategories());
        w.lbCategories()->setCurrentRow(1);
        QCOMPARE(w.gridDishes()->rowCount(), 1);
        QTest::keyClick(&w, Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), w.gridDishes());
        // Return in the dish grid adds the current dish and moves focus to the count.
        QTest::keyClick(w.gridDishes(), Qt::Key_Return);
        QCOMPARE(pending().value(0).foodNo, QStringLiteral("1001"));
        QCOMPARE(QApplication::focusWidget(), w.edCount());
        w.cbStaff()->setFocus();
        // Return in the staff combo and F1 in the type combo both send focus back to the search
        // field.
        QTest::keyClick(w.cbStaff(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.edSearch());
        w.cbType()->setFocus();
        QTest::keyClick(w.cbType(), Qt::Key_F1);
        QCOMPARE(QApplication::focusWidget(), w.edSearch());
        QVERIFY(messages.messages().isEmpty());
    }

    // The seats offered are the party's guests; F11 steps through them and back to none, and the
    // dishes added next carry the seat shown.
    void seatKey() {
        // Two guests give the seat choices 不分座位, 1 and 2.
        run(QStringLiteral("UPDATE OPENDESK SET CLIENTCOUNT = 2"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        QStringList offered;
        for (int i = 0; i < w.cbSeat()->count(); ++i)
            offered << w.cbSeat()->itemText(i);
        QCOMPARE(offered, (QStringList{u("不分座位"), "1", "2"}));
        // 1001 is added before any seat is chosen, so it gets seat 0.
        order(w, "1001");
        // Two F11 presses step from none to 1 and then to 2; the 1002 added next gets seat 2.
        QTest::keyClick(&w, Qt::Key_F11);
        QTest::keyClick(&w, Qt::Key_F11);
        QCOMPARE(w.cbSeat()->currentText(), QStringLiteral("2"));
        order(w, "1002");
        // From seat 2, F11 wraps back to none, and it also works with focus in the search field.
        QTest::keyClick(w.edSearch(), Qt::Key_F11);
        QCOMPARE(w.cbSeat()->currentText(), u("不分座位"));
        QStringList seats;
        for (const PendingRow &r : pending())
            seats << r.foodNo + QLatin1Char(':') + QString::number(r.seatNo);
        QCOMPARE(seats, (QStringList{QStringLiteral("1001:0"), QStringLiteral("1002:2")}));
        // The pending grid shows each line's seat, empty for none.
        QCOMPARE(w.gridPending()->horizontalHeaderItem(5)->text(), u("座位"));
        QStringList shown;
        for (int row = 0; row < w.gridPending()->rowCount(); ++row)
            shown << w.gridPending()->item(row, 0)->text() + QLatin1Char(':') + w.gridPending()->item(row, 5)->text();
        QCOMPARE(shown, (QStringList{u("白切鸡:"), u("干炒牛河:2")}));
    }

    void confirmsOnce() {
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        {
            // The recorder is scoped so that only the ordering of 1002 is answered by it; the
            // custom handler below then takes over.
            MessageRecorder quiet(QMessageBox::Yes);
            order(w, "1002");
        }
        int asked = 0;
        QStringList told;
        // setHandler returns the previous handler, which is restored after the clicks so later
        // prompts are handled as before.
        const auto previous = Messages::setHandler([&](const MessageRequest &m) {
            // The venue has no stations: after the confirm it is told that no ticket comes out.
            if (m.buttons == QMessageBox::Ok) {
                told << m.text;
                return QMessageBox::Ok;
            }
            ++asked;
            // Pressed again while the question is up.
            w.ConfirmClick();
            return QMessageBox::Yes;
        });
        w.ConfirmClick();
        // A click after the window was accepted adds no question and no line, so exactly one line
        // is confirmed.
        w.ConfirmClick();
        Messages::setHandler(previous);
        QCOMPARE(asked, 1);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(u("以下酒菜没有出品方式处理")), qPrintable(told.first()));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(sharedLines(), 1);
    }

    void discardClears() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        order(w, "1002");
        // With Yes, discarding rejects the window and drops the pending lines; nothing reaches
        // DAYCONSUME.
        w.btnDiscard()->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(pending().size(), 0);
        QCOMPARE(sharedLines(), 0);
    }

    // Typed quantities and prices stop at the line limits, and the message names the limit; a
    // number longer than any amount is refused for its size, not as no number.
    void typedLimits_data() {
        // price selects the price field instead of the count; an empty message means the value is
        // accepted.
        QTest::addColumn<bool>("price");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString count = u("数量不能超过999！");
        const QString price = u("价格不能超过99999.99！");
        QTest::newRow("999 portions") << false << "999" << QString();
        QTest::newRow("1000 portions") << false << "1000" << count;
        QTest::newRow("999999 portions") << false << "999999" << count;
        QTest::newRow("17-digit quantity") << false << "99999999999999999" << count;
        QTest::newRow("negative quantity") << false << "-1" << u("数量必须是不小于0的数字！");
        QTest::newRow("quantity no number") << false << "x" << u("数量必须是不小于0的数字！");
        QTest::newRow("highest price") << true << "99999.99" << QString();
        QTest::newRow("price over the limit") << true << "100000" << price;
        QTest::newRow("17-digit price") << true << "99999999999999999" << price;
        QTest::newRow("negative price") << true << "-5" << u("价格必须是不小于0的数字！");
    }
    void typedLimits() {
        QFETCH(bool, price);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // 1002 is flagged TIMEPRICE = 1 before the window opens, so its price row takes typed
        // input.
        run(u("UPDATE CONTENTS SET TIMEPRICE = 1 WHERE FOODNO = '1002'"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        order(w, "1002");
        messages.clear();
        QLineEdit *field = price ? w.edPrice() : w.edCount();
        type(field, typed);
        price ? w.PriceEdited() : w.CountEdited();
        const PendingRow line = pending().value(0);
        if (message.isEmpty()) {
            QVERIFY(messages.messages().isEmpty());
            // An accepted value is saved exactly as Money::parse reads the typed text, for example
            // 99999.99.
            QCOMPARE(price ? line.price : line.count, *Money::parse(typed));
            return;
        }
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.lastText(), message);
        // Nothing saved; the field shows the line again.
        QCOMPARE(line.count, Money::units(1));
        QCOMPARE(line.price, Money::units(30));
        QCOMPARE(field->text(), price ? QStringLiteral("30") : QStringLiteral("1"));
    }

    // The spinner stops where typing is refused.
    void spinnerStopsAtTheLimit() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        order(w, "1002");
        type(w.edCount(), QStringLiteral("99"));
        w.CountEdited();
        // From 99, the spinner steps to 100 and then 101, past any two-digit limit.
        w.UpDownClick(1);
        QCOMPARE(pending().value(0).count, Money::units(100));
        w.UpDownClick(1);
        QCOMPARE(pending().value(0).count, Money::units(101));
        type(w.edCount(), QStringLiteral("998"));
        w.CountEdited();
        // From 998, the first step reaches 999; the second stays at 999 without a message.
        w.UpDownClick(1);
        w.UpDownClick(1);
        QCOMPARE(pending().value(0).count, Money::units(999));
        QCOMPARE(w.edCount()->text(), QStringLiteral("999"));
        QVERIFY(messages.messages().isEmpty());
    }

    // "&X放弃", Esc and the frame leave the same way: pending lines go only after a Yes; No keeps
    // the window and its lines; with nothing pending nobody is asked.
    void leavingAsks_data() {
        // There are 3 ways of leaving × 3 cases = 9 rows; in the nothing-pending rows the answer
        // is never used, because no question is asked.
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<int>("answer");
        const char *ways[] = {"X放弃", "Esc", "frame"};
        for (int way = 0; way < 3; ++way) {
            QTest::addRow("%s, Yes", ways[way]) << way << true << int(QMessageBox::Yes);
            QTest::addRow("%s, No", ways[way]) << way << true << int(QMessageBox::No);
            QTest::addRow("%s, nothing pending", ways[way]) << way << false << int(QMessageBox::No);
        }
    }
    void leavingAsks() {
        QFETCH(int, way);
        QFETCH(bool, withLines);
        QFETCH(int, answer);
        // Braces avoid the most vexing parse: with parentheses, this line would declare a function
        // instead of a recorder.
        MessageRecorder messages{QMessageBox::StandardButton(answer)};
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        if (withLines)
            order(w, "1002");
        messages.clear();
        if (way == 0)
            w.btnDiscard()->click();
        else if (way == 1)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            w.close();
        if (!withLines) {
            QVERIFY(messages.messages().isEmpty());
            QVERIFY(!w.isVisible());
            return;
        }
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.lastText(), u("确定要放弃未落单的酒菜吗？"));
        const bool yes = answer == QMessageBox::Yes;
        QCOMPARE(w.isVisible(), !yes);
        QCOMPARE(pending().size(), yes ? 0 : 1);
        if (!yes)
            QCOMPARE(w.gridPending()->rowCount(), 1);
        // Whatever the answer, no line is confirmed into DAYCONSUME.
        QCOMPARE(sharedLines(), 0);
    }

    // The dish list shows each dish's price beside its code and name.
    void dishListShowsPrices() {
        TfrmOrder w(nullptr, Serial, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // Sort 101 lists 1002 at 30.00 and then 1003 at 168.00, with prices shown to two decimals.
        w.lbCategories()->setCurrentRow(0);
        QTableWidget *dishes = w.gridDishes();
        QCOMPARE(dishes->columnCount(), 3);
        QCOMPARE(dishes->horizontalHeaderItem(2)->text(), u("单价"));
        QCOMPARE(dishes->item(0, 0)->text(), QStringLiteral("1002"));
        QCOMPARE(dishes->item(0, 2)->text(), QStringLiteral("30.00"));
        QCOMPARE(dishes->item(1, 2)->text(), QStringLiteral("168.00"));
    }

    // The line change refuses quantities and prices beyond the line limits, naming the limit.
    void lineChangeLimits_data() {
        // Each row gives a count, a price and the refusal expected on OK.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        const QString count = u("数量不能超过999！");
        const QString price = u("价格不能超过99999.99！");
        QTest::newRow("1000 portions") << "1000"
                                       << "30" << count;
        QTest::newRow("17-digit quantity") << "99999999999999999"
                                           << "30" << count;
        QTest::newRow("price over the limit") << "1"
                                              << "100000" << price;
        QTest::newRow("17-digit price") << "1"
                                        << "99999999999999999" << price;
        QTest::newRow("no number") << "1"
                                   << "3x" << u("价格必须是数字！");
    }
    void lineChangeLimits() {
        QFETCH(QString, count);
        QFETCH(QString, price);
        QFETCH(QString, message);
        run(u("UPDATE CONTENTS SET TIMEPRICE = 1 WHERE FOODNO = '1002'"));
        QVERIFY(store().AddPendingLine(Serial, QStringLiteral("1002")));
        // Confirming one 1002 leaves exactly one DAYCONSUME row, whose ID opens the dialog.
        QVERIFY(store().ConfirmOrder(Serial).ok);
        Query q(db(), QStringLiteral("SELECT ID FROM DAYCONSUME"));
        q.exec();
        QVERIFY(q.next());
        const qint64 id = q.integer(QStringLiteral("ID"));

        MessageRecorder messages;
        TfrmUpdateFood w(nullptr, id);
        QVERIFY(activate(&w));
        type(w.edCount(), count);
        type(w.edPrice(), price);
        // The refusal keeps the dialog open, and the stored row stays at 1 × 30 = 30.
        w.OkClick();
        QCOMPARE(messages.lastText(), message);
        QVERIFY(w.isVisible());
        Query saved(db(),
                    QStringLiteral("SELECT ORDERCOUNT, PRICE, TOTALMONEY FROM DAYCONSUME WHERE ID = :id"));
        saved.bind(QStringLiteral(":id"), id).exec();
        QVERIFY(saved.next());
        QCOMPARE(saved.money(QStringLiteral("ORDERCOUNT")), Money::units(1));
        QCOMPARE(saved.money(QStringLiteral("PRICE")), Money::units(30));
        QCOMPARE(saved.money(QStringLiteral("TOTALMONEY")), Money::units(30));
    }

    // The amount follows quantity × price; only a market-price dish opens its price.
    void lineChangeDialog() {
        // Only 1002 is flagged as market-price; 1001 keeps its fixed price.
        run(u("UPDATE CONTENTS SET TIMEPRICE = 1 WHERE FOODNO = '1002'"));
        QVERIFY(store().AddPendingLine(Serial, QStringLiteral("1002")));
        QVERIFY(store().AddPendingLine(Serial, QStringLiteral("1001")));
        QVERIFY(store().ConfirmOrder(Serial).ok);
        Query q(db(), QStringLiteral("SELECT ID FROM DAYCONSUME WHERE FOODNO = :f"));
        q.bind(QStringLiteral(":f"), QStringLiteral("1002")).exec();
        QVERIFY(q.next());
        const qint64 id = q.integer(QStringLiteral("ID"));

        MessageRecorder messages;
        TfrmUpdateFood w(nullptr, id);
        QVERIFY(activate(&w));
        QCOMPARE(w.edName()->text(), u("干炒牛河"));
        QCOMPARE(w.edType()->text(), u("点单"));
        QVERIFY(w.edType()->isReadOnly());
        QVERIFY(!w.edPrice()->isReadOnly());
        // The amount starts at 1 × 30 = 30.00 and is recomputed as the fields change: 2 × 32.5 =
        // 65.00.
        QCOMPARE(w.edMoney()->text(), QStringLiteral("30.00"));
        type(w.edCount(), QStringLiteral("2"));
        type(w.edPrice(), QStringLiteral("32.5"));
        QCOMPARE(w.edMoney()->text(), QStringLiteral("65.00"));
        type(w.edCount(), QStringLiteral("x"));
        // A non-numeric count is refused on OK, and the dialog stays open.
        w.OkClick();
        QCOMPARE(messages.lastText(), u("数量必须是数字！"));
        QVERIFY(w.isVisible());
        type(w.edCount(), QStringLiteral("2"));
        w.OkClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        Query saved(db(), QStringLiteral("SELECT TOTALMONEY FROM DAYCONSUME WHERE ID = :id"));
        saved.bind(QStringLiteral(":id"), id).exec();
        QVERIFY(saved.next());
        QCOMPARE(saved.money(QStringLiteral("TOTALMONEY")), Money::units(65));

        // The query is reused with 1001 bound; that dish has no TIMEPRICE flag, so its price field
        // is read-only.
        q.bind(QStringLiteral(":f"), QStringLiteral("1001")).exec();
        QVERIFY(q.next());
        TfrmUpdateFood fixed(nullptr, q.integer(QStringLiteral("ID")));
        QVERIFY(activate(&fixed));
        QVERIFY(fixed.edPrice()->isReadOnly());
    }
};

QTEST_MAIN(TestUiOrder)
#include "tst_ui_order.moc"
