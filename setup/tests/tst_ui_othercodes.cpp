/*
 * Drives the other-codes setup window as a user would and checks both its widgets and the rows
 * they store. Before each test, init builds a fresh schema, logs in and seeds taste note '01'
 * ('少辣'). Each test opens the window, finds a row, types into a page's code and name boxes and
 * clicks Add, OK, Delete, Cancel or Exit. It then checks the page table's state and reads the
 * stored row back through one(). MessageRecorder records the message boxes and, where given a
 * button, answers them with it.
 */
#include "DbGrid.h"
#include "EditableTable.h"
#include "Messages.h"
#include "OtherCodesStore.h"
#include "Query.h"
#include "TestHelpers.h"
#include "Texts.h"
#include "TfrmpageInputqtsz.h"
#include "UiTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// What a user does in a box that shows a value: rub it out and type over it.
void typeOver(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    // Moves the cursor to the end without selecting, so the backspaces erase from the right; four
    // of them clear the two-character values these tests overwrite.
    edit->end(false);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar c : text) {
        // Each character goes as a key event carrying only text (key code 0), so Chinese
        // characters, which have no Qt::Key, still reach the box as typed input.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

QString kindName(Connection &c, const char *psno) {
    return one(c, QStringLiteral("SELECT PSNAME FROM PAYSORT WHERE PSNO = :K"), QLatin1String(psno));
}

} // namespace

class TestUiOtherCodes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // Reaches the connection through the data module, so it is valid only between init and
    // cleanup.
    Connection &db() { return m_dm->db(); }

private slots:
    // A CJK font so the Chinese captions and values render and measure in the widgets.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        // Taste note '01' is the row the page-2 tests rename and delete, and the code the
        // duplicate-code test collides with.
        Query(db(), QStringLiteral("INSERT INTO DISHSORT (DSNO, DSName) VALUES ('01', :N)"))
            .bind(QStringLiteral(":N"), u("少辣"))
            .exec();
    }
    void cleanup() {
        // The module goes before the database because db() reaches the database through the
        // module.
        m_dm.reset();
        m_db.reset();
    }

    void pages_data() {
        // One row per page, 1 to 5: tab title, name-column header, note text (empty when the page
        // has no note label) and whether Add puts focus in the code box.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("nameHeader");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("codeFocusOnAdd");

        QTest::newRow("payment kinds")
            << 1 << u("付款方式") << u("付款方式名称")
            << u("注意：系统固定付款方式10为免单、11为挂帐、12为会员卡，请不要修改或删除!") << true;
        QTest::newRow("taste notes") << 2 << u("口味说明") << u("口味说明") << QString() << true;
        QTest::newRow("shifts") << 3 << u("班次设置") << u("班次名称")
                                << u("请输入按时段划分的班次，如早市、午餐、夜宵等") << false;
        QTest::newRow("other income")
            << 4 << u("其他收入") << u("收入方式")
            << u("其它收入用于输入每日的非营业收入，如门票、存包费、罚款等") << false;
        QTest::newRow("preparation notes") << 5 << u("做法说明") << u("做法说明") << QString() << true;
    }
    void pages() {
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(QString, nameHeader);
        QFETCH(QString, note);
        QFETCH(bool, codeFocusOnAdd);

        TfrmpageInputqtsz w;
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().startsWith(u("其他设置--")));
        // Opening the window records its name in the status row of workstation 001.
        QCOMPARE(one(db(), QStringLiteral("SELECT \"window\" FROM WORKSTATIONSTATUS WHERE BNNO = :K"),
                     QStringLiteral("001")),
                 u("其它设置"));
        QCOMPARE(w.pageCount(), 5);

        w.setCurrentPage(page);
        // Pages count from 1 and tabs from 0, so page 3 reads tab 2, '班次设置'.
        QCOMPARE(w.pcBase()->tabText(page - 1), title);
        EditableTable *t = w.qy(page);
        QVERIFY(t->isOpen());
        QCOMPARE(t->columnCount(), 2);
        QCOMPARE(t->headerData(0, Qt::Horizontal).toString(), u("编号"));
        QCOMPARE(t->headerData(1, Qt::Horizontal).toString(), nameHeader);
        // Code boxes take at most 3 characters and name boxes 12, on every page.
        QCOMPARE(w.codeEdit(page)->maxLength(), 3);
        QCOMPARE(w.nameEdit(page)->maxLength(), 12);
        if (note.isEmpty()) {
            // A page without a note has no note label at all: note() returns null rather than an
            // empty label.
            QVERIFY(!w.note(page));
        } else {
            QVERIFY(w.note(page) && w.note(page)->isVisible());
            QCOMPARE(w.note(page)->text(), note);
        }

        w.btnAdd()->click();
        QCOMPARE(t->state(), EditableTable::State::Insert);
        // Only the shift and other-income pages (3 and 4) leave focus off the code box after Add.
        QCOMPARE(w.codeEdit(page)->hasFocus(), codeFocusOnAdd);
        w.btnCancel()->click();
        QCOMPARE(t->state(), EditableTable::State::Browse);
    }

    void helpPage() {
        TfrmpageInputqtsz w;
        QVERIFY(activate(&w));
        w.findChild<QPushButton *>(QStringLiteral("btnHelp"))->click();
        auto *browser = w.findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
        QVERIFY(browser);
        QCOMPARE(browser->documentTitle(), u("其他设置窗口"));
    }

    void paymentKinds() {
        MessageRecorder messages;
        TfrmpageInputqtsz w;
        QVERIFY(activate(&w));
        EditableTable *t = w.qy(1);

        // An existing kind takes no keys, and an edit started anyway is dropped.
        QVERIFY(t->locate({QStringLiteral("10")}));
        // Kind 10 is fixed: typing into either box changes neither text, the table stays in Browse
        // and OK stays disabled.
        typeOver(w.nameEdit(1), u("免费"));
        typeOver(w.codeEdit(1), QStringLiteral("19"));
        QCOMPARE(w.nameEdit(1)->text(), u("免单"));
        QCOMPARE(w.codeEdit(1)->text(), QStringLiteral("10"));
        QCOMPARE(t->state(), EditableTable::State::Browse);
        QVERIFY(!w.btnOk()->isEnabled());
        // Changing the field directly starts an edit; QTRY_COMPARE polls until the table has
        // dropped it back to Browse, and the old name survives in both the table and the database.
        t->setFieldText(QStringLiteral("PSNAME"), u("免费"));
        QTRY_COMPARE(t->state(), EditableTable::State::Browse);
        QCOMPARE(t->text(QStringLiteral("PSNAME")), u("免单"));
        QCOMPARE(kindName(db(), "10"), u("免单"));

        // A new kind is typed into the boxes and saved.
        w.btnAdd()->click();
        QVERIFY(!w.nameEdit(1)->isReadOnly());
        // The new row's boxes start empty, so plain typing is enough here.
        type(w.codeEdit(1), QStringLiteral("06"));
        type(w.nameEdit(1), u("礼券"));
        w.btnOk()->click();
        // On failure, prints the last message shown, which says why the save was refused.
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(kindName(db(), "06"), u("礼券"));
        QCOMPARE(t->state(), EditableTable::State::Browse);
        QCOMPARE(t->text(QStringLiteral("PSNO")), QStringLiteral("06"));
        // After the save the table is back in Browse and the name box is read-only again.
        QVERIFY(w.nameEdit(1)->isReadOnly());

        // A fixed kind stays; the new one goes.
        QVERIFY(t->locate({QStringLiteral("10")}));
        w.btnDelete()->click();
        // Delete first asks for confirmation; for a fixed kind the last message is the refusal,
        // filled with its code and name.
        QCOMPARE(messages.messages().first().text, u(texts::AskDelete));
        QCOMPARE(messages.lastText(), u(othercodes::FixedKindRefusal).arg(QStringLiteral("10"), u("免单")));
        QCOMPARE(kindName(db(), "10"), u("免单"));
        messages.clear();
        QVERIFY(t->locate({QStringLiteral("06")}));
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u(texts::Deleted));
        // The deleted kind is gone from the database and can no longer be located in the table.
        QCOMPARE(kindName(db(), "06"), QStringLiteral("<none>"));
        QVERIFY(!t->locate({QStringLiteral("06")}));
    }

    void tasteNoteRenamed() {
        MessageRecorder messages;
        TfrmpageInputqtsz w;
        QVERIFY(activate(&w));
        w.setCurrentPage(2);
        EditableTable *t = w.qy(2);
        QVERIFY(t->locate({QStringLiteral("01")}));
        typeOver(w.nameEdit(2), u("微辣"));
        QCOMPARE(t->state(), EditableTable::State::Edit);
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(
            one(db(), QStringLiteral("SELECT DSName FROM DISHSORT WHERE DSNO = :K"), QStringLiteral("01")),
            u("微辣"));
        QCOMPARE(t->text(QStringLiteral("DSName")), u("微辣"));
    }

    // A shift given another code on its page keeps its bills: the code is carried to them.
    void shiftRenumberedOnItsPage() {
        Query(db(), QStringLiteral("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', :N)"))
            .bind(QStringLiteral(":N"), u("午市"))
            .exec();
        // Bill S1 names shift 01, so renumbering the shift must carry the new code into the bill.
        Query(db(), QStringLiteral("INSERT INTO ALLRECEMONEY (SKLSH, NMNO) VALUES ('S1', '01')")).exec();
        MessageRecorder messages;
        TfrmpageInputqtsz w;
        QVERIFY(activate(&w));
        w.setCurrentPage(3);
        EditableTable *t = w.qy(3);
        QVERIFY(t->locate({QStringLiteral("01")}));
        typeOver(w.codeEdit(3), QStringLiteral("05"));
        QCOMPARE(t->state(), EditableTable::State::Edit);
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        // The bill now names 05 and the shift keeps its name under the new code: the renumbered
        // row replaces the old one rather than adding a copy.
        QCOMPARE(one(db(), QStringLiteral("SELECT NMNO FROM ALLRECEMONEY WHERE SKLSH = :K"), QStringLiteral("S1")),
                 QStringLiteral("05"));
        QCOMPARE(one(db(), QStringLiteral("SELECT NMNAME FROM NUMBERSHIFT WHERE NMNO = :K"), QStringLiteral("05")),
                 u("午市"));
        QVERIFY(t->locate({QStringLiteral("05")}));
    }

    // A code already taken is named as such, whether the page saves through the framework or
    // through its routine.
    void aTakenCodeIsNamed_data() {
        QTest::addColumn<int>("page");
        // Page 1 saves through the framework and page 2 through its routine; '01' exists on both,
        // from the seed on page 2.
        QTest::newRow("payment kinds") << 1;
        QTest::newRow("taste notes") << 2;
    }
    void aTakenCodeIsNamed() {
        QFETCH(int, page);
        MessageRecorder messages;
        TfrmpageInputqtsz w;
        QVERIFY(activate(&w));
        w.setCurrentPage(page);
        const int before = w.qy(page)->count();
        w.btnAdd()->click();
        type(w.codeEdit(page), QStringLiteral("01"));
        type(w.nameEdit(page), u("重复"));
        w.btnOk()->click();
        // The refusal names the taken code in Chinese quotes.
        QCOMPARE(messages.lastText(), u("编号“01”已存在！"));
        // The page stays in edit so the user can change the code; Cancel then leaves the row count
        // as it was.
        QVERIFY(w.qy(page)->isEditing());
        w.btnCancel()->click();
        QCOMPARE(w.qy(page)->count(), before);
    }

    // A renamed taste note is not lost by leaving the page or the window: the user is asked.
    void leavingAnEditAsks_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("left");
        // Three ways to leave times three answers, nine rows: Yes stores '微辣' and leaves, No keeps
        // '少辣' and leaves, Cancel keeps '少辣' and stays.
        for (const char *way : {"page", "exit", "escape"}) {
            QTest::addRow("%s, yes", way)
                << QString::fromLatin1(way) << int(QMessageBox::Yes) << u("微辣") << true;
            QTest::addRow("%s, no", way)
                << QString::fromLatin1(way) << int(QMessageBox::No) << u("少辣") << true;
            QTest::addRow("%s, cancel", way)
                << QString::fromLatin1(way) << int(QMessageBox::Cancel) << u("少辣") << false;
        }
    }
    void leavingAnEditAsks() {
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(bool, left);
        TfrmpageInputqtsz w;
        QVERIFY(activate(&w));
        w.setCurrentPage(2);
        QVERIFY(w.qy(2)->locate({QStringLiteral("01")}));
        typeOver(w.nameEdit(2), u("微辣"));
        QCOMPARE(w.qy(2)->state(), EditableTable::State::Edit);

        // Built after the edit has begun, so the only message it records and answers is the save
        // prompt.
        MessageRecorder messages{QMessageBox::StandardButton(answer)};
        if (way == QLatin1String("page"))
            w.setCurrentPage(3);
        else if (way == QLatin1String("exit"))
            w.btnExit()->click();
        else
            QTest::keyClick(w.nameEdit(2), Qt::Key_Escape);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.lastText(), u(texts::AskSaveChanges));
        QCOMPARE(
            one(db(), QStringLiteral("SELECT DSName FROM DISHSORT WHERE DSNO = :K"), QStringLiteral("01")),
            stored);
        // For a page change, leaving means page 3 is current; for Exit and Escape, it means the
        // window is hidden.
        if (way == QLatin1String("page"))
            QCOMPARE(w.currentPage(), left ? 3 : 2);
        else
            QCOMPARE(w.isVisible(), !left);
        // The edit stays open only when the answer was Cancel.
        QCOMPARE(w.qy(2)->isEditing(), !left);
    }

    // The page's delete keeps a taste note that an ordered line names, and says why.
    void tasteNoteInUseKept_data() {
        QTest::addColumn<bool>("ordered");
        QTest::newRow("named by an ordered line") << true;
        QTest::newRow("unused") << false;
    }
    void tasteNoteInUseKept() {
        QFETCH(bool, ordered);
        // The ordered line names the note by its text in REMARK, not by its code.
        if (ordered)
            Query(db(),
                  QStringLiteral(
                      "INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, REMARK) VALUES (1, 'Y1', '1001', :N)"))
                .bind(QStringLiteral(":N"), u("少辣"))
                .exec();
        // Answers Ok to the boxes the delete shows.
        MessageRecorder messages{QMessageBox::Ok};
        TfrmpageInputqtsz w;
        QVERIFY(activate(&w));
        w.setCurrentPage(2);
        QVERIFY(w.qy(2)->locate({QStringLiteral("01")}));
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), ordered ? u(texts::CannotDelete) : u(texts::Deleted));
        // COUNT gives '1' when the note was kept and '0' when it was deleted.
        QCOMPARE(
            one(db(), QStringLiteral("SELECT COUNT(*) FROM DISHSORT WHERE DSNO = :K"), QStringLiteral("01")),
            ordered ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

// QTEST_MAIN creates the application and runs the private slots in order, calling init and cleanup
// around each test; the moc include supplies the meta-object for a Q_OBJECT class declared in a
// .cpp file.
QTEST_MAIN(TestUiOtherCodes)
#include "tst_ui_othercodes.moc"
