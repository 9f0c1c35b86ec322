// "转台" and "并台" from the desk bill window, the reception map with its reservation overlay and
// "禁用", and the reservation entry window.
#include "CheckoutTexts.h"
#include "DbGrid.h"
#include "DeskMoveStore.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "Query.h"
#include "ReserveTexts.h"
#include "TablesScreens.h"
#include "TfrmChangeDesk.h"
#include "TfrmDeskTab.h"
#include "TfrmPgDeskOrder.h"
#include "TfrmQyDeskList.h"
#include "TfrmReserveDishes.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

// Qt Test fixture for the reservation and desk-move screens; each test function, and each data row
// of a data-driven one, gets a fresh schema and login from init() and loses both in cleanup().
class TestUiReserve : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Logged-in data module built over *m_db, so cleanup() resets it before the database it was
    // adopted from.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    // Runs a statement with no bound values, used for the fixture rows seeded in init() and tests.
    void run(const QString &sql) { Query(db(), sql).exec(); }
    // Opens a desk as a main desk with an unsettled bill and marks it occupied, as a cashier
    // would. The serial takes the desk's last digit: desk "101" gives "Y20261213001001" and "103"
    // gives "Y20261213001003", so two opened desks stay distinct only while their last digits
    // differ.
    void open(const QString &desk, int guests) {
        Query(db(),
              QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
                             "BNNO, CZDATE) VALUES (:x, :d, '00', :n, :f, :t, '001', '2026-12-13 18:00:00')"))
            .bind(QStringLiteral(":x"), QStringLiteral("Y2026121300100") + desk.right(1))
            .bind(QStringLiteral(":d"), desk)
            .bind(QStringLiteral(":n"), guests)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
        // QVERIFY in a void helper returns only from the helper on failure; the calling test still
        // records the failure.
        QVERIFY(SetDeskStatus(db(), desk, DeskStatusCode::Occupied));
    }
    // Books a desk for eight guests at 18:30 on the given day. The ID joins desk and date, e.g.
    // "102" on 2026-12-20 gives "10220261220", so each desk can hold one booking per day.
    void reserve(const QString &desk, const char *guest, const QDate &day) {
        Query(db(), QStringLiteral(
                        "INSERT INTO ORDERDISHES (ID, deskNO, CLIENTNAME, MANCOUNT, ORDERDATE, ORDERTIME, "
                        "czDATE) VALUES (:id, :d, :g, 8, :day, '18:30:00', '2026-12-01 10:00:00')"))
            .bind(QStringLiteral(":id"), desk + day.toString(QStringLiteral("yyyyMMdd")))
            .bind(QStringLiteral(":d"), desk)
            .bind(QStringLiteral(":g"), u(guest))
            .bind(QStringLiteral(":day"), day)
            .exec();
    }
    // The colour drawn in the cell's lower right corner, away from its text.
    static QColor drawn(TfrmBaseOrderDishes &w, int cell) {
        // The grabbed image is in viewport coordinates, the same ones visualRect returns, so no
        // offset is needed between them.
        const QImage shot = w.dgDesk()->viewport()->grab().toImage();
        // Treats the map as eight cells to a row: cell 3 is row 0, column 3, and cell 9 would be
        // row 1, column 1.
        const QRect r = w.dgDesk()->visualRect(w.deskModel()->index(cell / 8, cell % 8));
        // Sampling four pixels in from the lower-right corner reads the fill colour rather than
        // the desk's text.
        return shot.pixelColor(r.right() - 4, r.bottom() - 4);
    }
    // Colour names of the first four cells, which hold the four seeded desks 101 to 104 in that
    // order.
    static QStringList colours(TfrmBaseOrderDishes &w) {
        QStringList out;
        for (int cell = 0; cell < 4; ++cell)
            out << drawn(w, cell).name();
        return out;
    }

private slots:
    // One application font is set before any window is built, and the table screens are registered
    // so MenuScreens::open can find the reception map.
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        RegisterTablesScreens();
    }

    // Seeds one department, one four-seat desk type, one consume sort and four free desks, 101 to
    // 104.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        // Every test runs as a logged-in cashier on a named computer.
        m_dm = adoptLoggedIn(*m_db, u("李晓燕"), u("收银员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '一楼大厅')"));
        run(u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '大厅4人台', '00', '4')"));
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('00', '普通消费', '01')"));
        const char *names[] = {"大厅01", "大厅02", "牡丹厅", "芙蓉厅"};
        // '10%1' with i + 1 yields desk numbers 101, 102, 103 and 104, paired with the names in
        // order.
        for (int i = 0; i < 4; ++i)
            run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('10%1', '%2', '01', '01', "
                  "'0')")
                    .arg(i + 1)
                    .arg(u(names[i])));
    }

    // Called after each test function; the data module goes first because it uses the database.
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // F4 and F5 through their dialog: what the cashier is asked and told, and which desk the
    // window shows afterwards.
    void changeFromDeskBill_data() {
        // Each row gives the key pressed on the bill, the desk typed into the dialog, whether desk
        // 103 is opened first, the message texts expected in order, and the desk the bill shows at
        // the end.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("otherStatus");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("shownDesk");
        QTest::newRow("move") << int(Qt::Key_F4) << "103"
                              << "0" << QStringList{u("确定要转入103台吗？"), u(texts::deskmove::Moved)}
                              << "103";
        // A move onto a desk already opened is refused with one message, and the bill stays on
        // 101.
        QTest::newRow("move to a desk in use") << int(Qt::Key_F4) << "103"
                                               << "1" << QStringList{u("103该台号不是空闲状态！")} << "101";
        // Typing the current desk shows no message at all and leaves the bill where it was.
        QTest::newRow("move to own desk") << int(Qt::Key_F4) << "101"
                                          << "0" << QStringList() << "101";
        QTest::newRow("combine") << int(Qt::Key_F5) << "103"
                                 << "1" << QStringList{u("确定要并入103台吗？"), u(texts::deskmove::Combined)}
                                 << "103";
        // Combining needs the target in use; a free 103 is refused and nothing moves.
        QTest::newRow("combine into a free desk") << int(Qt::Key_F5) << "103"
                                                  << "0" << QStringList{u("103台不在使用状态！")} << "101";
    }
    void changeFromDeskBill() {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, otherStatus);
        QFETCH(QStringList, said);
        QFETCH(QString, shownDesk);
        open(QStringLiteral("101"), 3);
        // Desk 103 is opened only for rows whose otherStatus equals the occupied code; otherwise
        // it stays as seeded.
        if (otherStatus == DeskStatusCode::Occupied)
            open(QStringLiteral("103"), 2);
        // Every message box is answered Yes and its text recorded, so confirmations go ahead.
        MessageRecorder messages(QMessageBox::Yes);
        TfrmDeskTab w(nullptr, QStringLiteral("101"));
        QVERIFY(activate(&w));
        int changed = 0;
        // Counts desk-changed notifications; a row expects one only when the bill ended on another
        // desk.
        w.setDeskChanged([&] { ++changed; });
        QString caption;
        // The handler must be armed before the key press, because the dialog runs modally and
        // blocks until it closes.
        whenModal<TfrmChangeDesk>([&](TfrmChangeDesk *d) {
            caption = d->windowTitle();
            d->edDeskNo()->setText(typed);
            // Return in the desk field submits, as the OK button would.
            QTest::keyClick(d->edDeskNo(), Qt::Key_Return);
        });
        QTest::keyClick(w.dgBase(), Qt::Key(key));
        // F4 opens the dialog as a move, F5 as a combine, and the caption says which.
        QVERIFY(caption.startsWith(u(key == Qt::Key_F4 ? "转台" : "并台")));
        QStringList got;
        for (const MessageRequest &m : messages.messages())
            got << m.text;
        QCOMPARE(got, said);
        QCOMPARE(w.deskNo(), shownDesk);
        QCOMPARE(w.lbDeskNo()->text().trimmed().contains(shownDesk), true);
        // A refused or empty change must not notify; a completed one notifies exactly once.
        QCOMPARE(changed, shownDesk == QLatin1String("101") ? 0 : 1);
    }

    // A number that is no desk is answered in place; the dialog stays open for another.
    void unknownDeskKeepsDialogOpen() {
        open(QStringLiteral("101"), 3);
        MessageRecorder messages(QMessageBox::Yes);
        // The dialog is built directly as a move from desk 101, without going through the bill
        // window.
        TfrmChangeDesk d(nullptr, QStringLiteral("101"), TfrmChangeDesk::Kind::Move);
        QVERIFY(activate(&d));
        d.edDeskNo()->setText(QStringLiteral("999"));
        d.btnOk()->click();
        // The unknown number is put in front of the shared no-such-desk text.
        QCOMPARE(messages.lastText(), QStringLiteral("999") + u(texts::combine::NoSuchDesk));
        QVERIFY(d.isVisible());
        // The typed number is left selected, so the next keystroke replaces it.
        QCOMPARE(d.edDeskNo()->selectedText(), QStringLiteral("999"));
        // Nothing was moved, so desk 101 is still occupied.
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("101")), DeskStatusCode::Occupied);
    }

    // The overlay by pixels: "全部" colours every free desk with a pending reservation lime,
    // "当日" only those of the picked day; a desk in use keeps its red.
    void overlayColours() {
        // Today's date is used so the bookings count as pending whatever day the test runs.
        const QDate day = QDate::currentDate();
        reserve(QStringLiteral("102"), "陈美玲", day);
        reserve(QStringLiteral("103"), "黄志强", day.addDays(2));
        // Desk 101 is both booked for today and then opened, which shows that use outranks a
        // booking.
        reserve(QStringLiteral("101"), "何先生", day);
        open(QStringLiteral("101"), 3);
        TfrmReserveDishes w;
        QVERIFY(activate(&w));
        const QString red = QColor(Qt::red).name(), lime = QColor(Qt::green).name(),
                      white = QColor(Qt::white).name();
        // Desk 101 red for in use, 102 and 103 lime for their bookings, 104 white with none; the
        // day picker is idle while all bookings show.
        QCOMPARE(colours(w), (QStringList{red, lime, lime, white}));
        QVERIFY(!w.dtDay()->isEnabled());

        // Switching the mode changes the button's caption, and the booked desk's cell gains the
        // guest's name on its third line.
        w.applyMode(QStringLiteral("2"));
        QCOMPARE(w.btnMode()->text(), u(texts::reserve::ModeReservations));
        QCOMPARE(w.cellLines(w.deskModel()->index(0, 1)).value(2), u("陈美玲"));
        w.rbDay()->click();
        QVERIFY(w.dtDay()->isEnabled());
        // Only today's bookings: 102 stays lime and 103, booked two days ahead, turns white.
        QCOMPARE(colours(w), (QStringList{red, lime, white, white}));
        w.dtDay()->setDate(day.addDays(2));
        // Two days ahead it is 103's turn; 102 turns white.
        QCOMPARE(colours(w), (QStringList{red, white, lime, white}));
        w.dtDay()->setDate(day.addDays(5));
        // No booking falls five days ahead, so only the occupied red is left, and the counter at
        // index 4 reads zero.
        QCOMPARE(colours(w), (QStringList{red, white, white, white}));
        QCOMPARE(w.counter(4)->text(), QStringLiteral("0"));

        // A new mode starts again from every reservation.
        w.ModeClick();
        QCOMPARE(w.mode(), QStringLiteral("0"));
        QVERIFY(w.rbAll()->isChecked());
        QVERIFY(!w.dtDay()->isEnabled());
        QCOMPARE(colours(w), (QStringList{red, lime, lime, white}));
    }

    // "禁用" by the shown status: a free or reserved desk goes out of service and back, a desk in
    // use is refused.
    void disableByShownStatus() {
        reserve(QStringLiteral("102"), "陈美玲", QDate::currentDate());
        open(QStringLiteral("101"), 3);
        MessageRecorder messages(QMessageBox::Yes);
        TfrmReserveDishes w;
        QVERIFY(activate(&w));
        // Selects a cell in the first row of the map, where the four desks sit.
        const auto pick = [&](int cell) { w.dgDesk()->setCurrentIndex(w.deskModel()->index(0, cell)); };

        // Desk 101 is in use, so disabling is refused with a message and its status stays
        // occupied.
        pick(0);
        w.btnDisable()->click();
        QCOMPARE(messages.lastText(), u(texts::reserve::InUse));
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("101")), DeskStatusCode::Occupied);

        // Booked but free desk 102 is disabled after a confirmation naming it, and its cell turns
        // black.
        pick(1);
        w.btnDisable()->click();
        QCOMPARE(messages.lastText(), u("确定要将大厅02设为禁用吗？"));
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("102")), DeskStatusCode::Disabled);
        QCOMPARE(drawn(w, 1).name(), QColor(Qt::black).name());

        // The same button on a disabled desk offers to free it and, once confirmed, sets it free.
        pick(1);
        w.btnDisable()->click();
        QCOMPARE(messages.lastText(), u("确定要将大厅02设为空闲吗？"));
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("102")), DeskStatusCode::Free);
        QCOMPARE(drawn(w, 1).name(), QColor(Qt::green).name()); // its reservation shows again

        // With the answer switched to No, free desk 103 stays free.
        messages.setAnswer(QMessageBox::No);
        pick(2);
        w.btnDisable()->click();
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("103")), DeskStatusCode::Free);
    }

    // "预订" on a desk opens the entry window for it; a saved entry colours the desk at once.
    void reserveFromMap() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmReserveDishes w;
        QVERIFY(activate(&w));
        // Cell 5 holds no desk, so booking is refused with the no-desk message.
        w.dgDesk()->setCurrentIndex(w.deskModel()->index(0, 5)); // a spare cell
        w.btnReserve()->click();
        QCOMPARE(messages.lastText(), u(texts::reserve::NoDeskChosen));

        w.dgDesk()->setCurrentIndex(w.deskModel()->index(0, 3));
        QString desk, name;
        QDateTime proposed, before, after;
        // The entry window's handler reads what it was opened with, saves a booking for 19:30,
        // then closes.
        whenModal<TfrmPgDeskOrder>([&](TfrmPgDeskOrder *e) {
            desk = e->edDeskNo()->text();
            name = e->lbDeskName()->text();
            proposed = QDateTime(e->dtDate()->date(), e->dtTime()->time());
            e->edClient()->setText(u("梁家豪"));
            e->dtTime()->setTime(QTime(19, 30));
            e->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
            e->reject();
        });
        // The proposed time is taken before and after the click, so a clock tick during the click
        // still matches one of them.
        before = ReservationStore::ProposedBooking(QDateTime::currentDateTime());
        w.btnReserve()->click();
        after = ReservationStore::ProposedBooking(QDateTime::currentDateTime());
        QCOMPARE(desk, QStringLiteral("104"));
        QCOMPARE(name, u("芙蓉厅"));
        QVERIFY2(proposed == before || proposed == after, qPrintable(proposed.toString()));

        // The map repaints the saved desk lime as soon as the entry window closes.
        QCOMPARE(drawn(w, 3).name(), QColor(Qt::green).name());
        // The saved row keeps the edited time and is flagged valid.
        Query q(db(), QStringLiteral("SELECT ORDERTIME, Valid FROM ORDERDISHES WHERE deskNO = '104'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("ORDERTIME")), QStringLiteral("19:30:00"));
        QVERIFY(q.flag(QStringLiteral("Valid")));
    }

    // The entry window: an unknown desk keeps the focus; the list row shows in the fields; the
    // query tab's date shows only while "指定日期" is ticked.
    void entryWindow() {
        // One booking exists for desk 102 on 2026-12-20, so the list starts with one row.
        reserve(QStringLiteral("102"), "陈美玲", QDate(2026, 12, 20));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmPgDeskOrder e(nullptr, QStringLiteral("101"));
        QVERIFY(activate(&e));
        QCOMPARE(e.lbDeskName()->text(), u("大厅01"));
        QCOMPARE(e.dgList()->rowCount(), 1);
        // An unknown desk number is rejected on leaving the field, and a save attempt gives the
        // same message and adds no row.
        type(e.edDeskNo(), QStringLiteral("999"));
        QVERIFY(!e.DeskNoExit());
        QCOMPARE(messages.lastText(), u(texts::reserve::UnknownDesk));
        e.findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        QCOMPARE(messages.lastText(), u(texts::reserve::UnknownDesk));
        QCOMPARE(e.dgList()->rowCount(), 1);

        // Choosing the list row fills the fields from it; the list shows date and time joined in
        // column 2.
        e.dgList()->setCurrentCell(0, 0);
        QCOMPARE(e.edClient()->text(), u("陈美玲"));
        QCOMPARE(e.dtTime()->time(), QTime(18, 30));
        QCOMPARE(e.dgList()->item(0, 2)->text(), QStringLiteral("2026-12-20 18:30:00"));

        // Tab 1 holds the query; its date stays hidden until the date box is ticked.
        e.pcOrder()->setCurrentIndex(1);
        QVERIFY(e.dtQueryDate()->isHidden());
        e.chkDate()->setChecked(true);
        QVERIFY(!e.dtQueryDate()->isHidden());
        e.dtQueryDate()->setDate(QDate(2026, 12, 20));
        e.QueryClick();
        QCOMPARE(e.dgQuery()->rowCount(), 1);
        // Filters combine: the date still matches, but the client name does not, so no rows
        // remain.
        e.queryField(QStringLiteral("CLIENTNAME"))->setText(u("何先生"));
        e.QueryClick();
        QCOMPARE(e.dgQuery()->rowCount(), 0);
    }

    // Each filter of the query tab matches its own column, whatever its caption says; the
    // captions stay as the system shows them.
    void queryFiltersMatchTheirColumns() {
        reserve(QStringLiteral("102"), "陈美玲", QDate(2026, 12, 20));
        // Only one booking exists, so this fills its phone and staff number.
        run(QStringLiteral("UPDATE ORDERDISHES SET TEL = '13800000000', BNNO = '007'"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmPgDeskOrder e(nullptr, QStringLiteral("101"));
        QVERIFY(activate(&e));
        // The query tab must show these four captions, whatever column each filter is tied to.
        e.pcOrder()->setCurrentIndex(1);
        QStringList captions;
        for (const QLabel *l : e.pcOrder()->widget(1)->findChildren<QLabel *>())
            captions << l->text();
        for (const char *caption : {"房台号", "客人姓名", "电话", "员工号"})
            QVERIFY2(captions.contains(u(caption)), caption);

        // Each "other" value belongs to another column of the same row, so a filter tied to the
        // wrong column would still find the row.
        const struct {
            const char *field, *own, *other; // the row's value, and another column's
        } cases[] = {{"DESKNO", "102", "007"},
                     {"CLIENTNAME", "陈美玲", "102"},
                     {"TEL", "13800000000", "007"},
                     {"BNNO", "007", "13800000000"}};
        for (const auto &c : cases) {
            QLineEdit *f = e.queryField(QLatin1String(c.field));
            QVERIFY2(f, c.field);
            f->setText(u(c.own));
            e.QueryClick();
            QVERIFY2(e.dgQuery()->rowCount() == 1, c.field);
            f->setText(u(c.other));
            e.QueryClick();
            QVERIFY2(e.dgQuery()->rowCount() == 0, c.field);
            // Clearing the field leaves the next case filtering on its own column alone.
            f->clear();
        }
    }

    // With a long list a saved entry is still seen: it stays in the fields, its row is chosen and
    // scrolled into view, and the window says what was stored.
    void aSaveStaysInView() {
        // Forty bookings for 102 on consecutive days from 2026-12-01 make the list longer than its
        // view; each has its own ID.
        for (int i = 0; i < 40; ++i)
            reserve(QStringLiteral("102"), "陈美玲", QDate(2026, 12, 1).addDays(i));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmPgDeskOrder e(nullptr, QStringLiteral("103"));
        // A fixed window size gives the list a known viewport for the scroll check below.
        e.resize(1024, 768);
        QVERIFY(activate(&e));
        QVERIFY(e.lbSaved()->text().isEmpty());
        e.edClient()->setText(u("黄志强"));
        e.dtDate()->setDate(QDate(2026, 12, 24));
        e.dtTime()->setTime(QTime(18, 0));
        e.findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        // A successful save raises no message box; it writes a note into the window instead.
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(e.lbSaved()->text(), u("预订已保存：牡丹厅 黄志强 2026-12-24 18:00:00"));
        // The saved booking is the current row, its fields stay filled, and its first cell lies
        // within the visible viewport.
        const int row = e.dgList()->currentRow();
        QCOMPARE(e.rows().value(row).clientName, u("黄志强"));
        QCOMPARE(e.edClient()->text(), u("黄志强"));
        QVERIFY(
            e.dgList()->viewport()->rect().contains(e.dgList()->visualItemRect(e.dgList()->item(row, 0))));

        // "新增" starts the next one and clears the note.
        e.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        QVERIFY(e.lbSaved()->text().isEmpty());
        QVERIFY(e.edClient()->text().isEmpty());
    }

    // The dispatch board's "F5 房态": the reception map to look at only.
    void lookOnlyFromScreenTable() {
        // noEntry starts true and turns false only if a double-click leaves an entry window as the
        // active modal widget.
        bool disabled = false, noEntry = true;
        whenModal<TfrmReserveDishes>([&](TfrmReserveDishes *w) {
            disabled =
                !w->btnReserve()->isEnabled() && !w->btnDisable()->isEnabled() && !w->btnList()->isEnabled();
            // A double-click on the first desk is the gesture that could open the entry window; in
            // look-only mode none appears.
            QTest::mouseDClick(w->dgDesk()->viewport(), Qt::LeftButton, {},
                               w->dgDesk()->visualRect(w->deskModel()->index(0, 0)).center());
            noEntry = !qobject_cast<TfrmPgDeskOrder *>(QApplication::activeModalWidget());
            w->reject();
        });
        // Opening by the look-only name runs the map modally, so the handler above runs before
        // this call returns.
        MenuScreens::open(QString::fromLatin1(MenuScreens::ReceptionLookOnly), nullptr);
        QVERIFY(disabled);
        QVERIFY(noEntry);
    }

    // The desk list for department "01" shows all four desks; row 1 is desk 102, opened here for
    // six guests, and row 0's column 4 matches the '4' seeded as the desk type's ManCount.
    void deskList() {
        open(QStringLiteral("102"), 6);
        TfrmQyDeskList l(nullptr, QStringLiteral("01"));
        QVERIFY(activate(&l));
        QCOMPARE(l.dgDesks()->rowCount(), 4);
        QCOMPARE(l.dgDesks()->item(1, 7)->text(), u("使用"));
        QCOMPARE(l.dgDesks()->item(1, 6)->text(), QStringLiteral("6"));
        QCOMPARE(l.dgDesks()->item(0, 4)->text(), QStringLiteral("4"));
    }
};

// Creates the application and runs every private slot; the .moc include is needed because Q_OBJECT
// is declared in this .cpp file.
QTEST_MAIN(TestUiReserve)
#include "tst_ui_reserve.moc"
