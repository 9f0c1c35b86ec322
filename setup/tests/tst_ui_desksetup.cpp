/*
 * Drives the desk setup screen TfrmPageInputftsz through its widgets, using a test database logged
 * in as an administrator and filled with the venue rows, then reads the database to check what
 * each click stored. Each test builds its own screen after init has created the schema, the data
 * module and the rows. MessageRecorder captures every message box and supplies the answer to
 * questions. Modal dialogs and previews are handled by callbacks, whenModal or a polling timer,
 * which run while the click that opened them is still blocked. The tests cover desks per
 * department, deletes guarded by open records, renames blocked by a table, consumption modes with
 * time-segment prices, guest keys, the link base and printed table cards.
 */
#include "DbGrid.h"
#include "DeskSetupTexts.h"
#include "EditableTable.h"
#include "GuestKeyTexts.h"
#include "GuestKeys.h"
#include "HelpWindow.h"
#include "Messages.h"
#include "Query.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmInputfssz.h"
#include "TfrmPageInputftsz.h"
#include "TfrmPreview.h"
#include "TfrmRepTableCards.h"
#include "UiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Finds the page's line edit named "ed" plus the column; page 1 with "DESKNO" gives edDESKNO.
QLineEdit *entry(TfrmBasePageInput &w, int page, const char *column) {
    return w.page(page)->findChild<QLineEdit *>(QStringLiteral("ed") + QLatin1String(column));
}

// First column of every row as text, sorted and comma-joined, so checks do not depend on row
// order; for example "101,201". No rows gives an empty string.
QString values(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.raw().value(0).toString();
    out.sort();
    return out.join(QLatin1Char(','));
}

// As a user picks an entry: the box shows it and reports the choice.
void choose(QComboBox *box, const QString &text) {
    // A failed QVERIFY2 here returns only from this helper. The test is marked failed, but its
    // caller keeps running.
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt emits only on a user's choice. The
    // screen's handlers on activated are reached by emitting it here.
    emit box->activated(i);
}

// Display text of a model cell, as the grid shows it.
QString cell(EditableTable *t, int row, int column) {
    return t->data(t->index(row, column)).toString();
}

// Two departments; mode 00 and time mode K1 with rates 10 and 3; a desk type for each mode; desks
// 101 and 102 in department 01; and one K1 price segment from 12:00 to 18:00. Desk 101 has an open
// OPENDESK record and an OUTDESK row.
const char *const venue[] = {
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅')",
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('02', '包房')",
    "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, SEVICERATE) VALUES ('00', '普通消费', '01', 0)",
    "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY, SEVICERATE, MANARATE) "
    "VALUES ('K1', 'KTV分时', '06', 0, 10, 3)",
    "INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '大厅4人台', '00', '4')",
    "INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('02', 'KTV包房', 'K1', '12')",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('101', '大厅01', '01', '01', "
    "'1', 1)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('102', '大厅02', '01', '01', "
    "'0', 2)",
    "INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG) VALUES ('Y1', '101', '00', 0)",
    "INSERT INTO OUTDESK (ID, OSNO, DESKNO) VALUES ('1-101', '1', '101')",
    "INSERT INTO TIMEPRICECONSUME (ID, CONSUMENO, BegTime, EndTime, Price) "
    "VALUES ('20240101120000', 'K1', '1899-12-30 12:00:00', '1899-12-30 18:00:00', 380000)",
};

} // namespace

class TestUiDeskSetup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // Reaches the connection through the data module, so it is only valid between init and
    // cleanup.
    Connection &db() { return m_dm->db(); }

private slots:
    // Sets a CJK font once for the whole run so the Chinese texts render.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        // The venue rows are inserted after login, through the data module's own connection.
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        for (const char *sql : venue)
            run(db(), u(sql));
    }

    void cleanup() {
        // The screens are locals and are already gone; the data module goes before its database.
        m_dm.reset();
        m_db.reset();
    }

    void desksByDepartment() {
        MessageRecorder messages;
        TfrmPageInputftsz w;
        QVERIFY(activate(&w));
        QStringList tabs;
        for (int i = 0; i < w.pcBase()->count(); ++i)
            tabs << w.pcBase()->tabText(i);
        QCOMPARE(tabs,
                 (QStringList{u("房台设置"), u("部门设置"), u("房台类别"), u("房台消费"), u("消费方式")}));
        // Opening the screen records its first tab's title as the workstation's window.
        QCOMPARE(values(db(), QStringLiteral("SELECT \"window\" FROM WORKSTATIONSTATUS")), u("房台设置"));
        QVERIFY(!HelpWindow::topicFile(w.helpTopic()).isEmpty());
        QCOMPARE(cell(w.qy1(), 0, 2), u("大厅4人台")); // the type by its name

        // A new desk joins the department selected on the left, free, and is typed from its code box.
        QVERIFY(w.qyDepart()->locate({QStringLiteral("02")}));
        QVERIFY(w.qy1()->isEmpty());
        w.btnAdd()->click();
        QCOMPARE(QApplication::focusWidget(), entry(w, 1, "DESKNO"));
        type(entry(w, 1, "DESKNO"), QStringLiteral("201"));
        type(entry(w, 1, "NAME"), u("牡丹厅"));
        choose(w.cbDeskType(), u("KTV包房"));
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        // "02/0/02" shows the department taken from the left list, status 0 for a free desk, and
        // type 02 picked by its name in the box.
        QCOMPARE(values(db(), QStringLiteral("SELECT DEPARTNO || '/' || STATUS || '/' || TYPE FROM DESK "
                                             "WHERE DESKNO = '201'")),
                 QStringLiteral("02/0/02"));
        QCOMPARE(cell(w.qy1(), 0, 2), u("KTV包房"));

        // A desk with an open record stays; one without goes.
        QVERIFY(w.qyDepart()->locate({QStringLiteral("01")}));
        // 101 has an open record and is refused; 102 is deleted. Each delete asks first, so four
        // messages come in all.
        for (const char *no : {"101", "102"}) {
            QVERIFY(w.qy1()->locate({QString::fromLatin1(no)}));
            w.btnDelete()->click();
        }
        QCOMPARE(messages.messages().size(), 4); // question, refusal, question, done
        QCOMPARE(messages.messages().at(1).text, u(texts::CannotDelete));
        QCOMPARE(messages.messages().at(1).caption, u(texts::ErrorCaption));
        QCOMPARE(messages.lastText(), u(texts::Deleted));
        QCOMPARE(values(db(), QStringLiteral("SELECT DESKNO FROM DESK")), QStringLiteral("101,201"));
    }

    void renameThatCannotBeCarriedKeepsTheEdit() {
        // Without OUTDESK, renaming 101 cannot be carried into it. The message names the old code,
        // the new code and the table, nothing is renamed anywhere, and the form stays in Edit with
        // the typed code so it can be corrected.
        run(db(), DropTableSql(QStringLiteral("OUTDESK")));
        MessageRecorder messages;
        TfrmPageInputftsz w;
        QVERIFY(activate(&w));
        QVERIFY(w.qy1()->locate({QStringLiteral("101")}));
        type(entry(w, 1, "DESKNO"), QStringLiteral("111"));
        w.btnOk()->click();
        QCOMPARE(messages.lastText(),
                 u(texts::CodeNotCarried)
                     .arg(QStringLiteral("101"), QStringLiteral("111"), QStringLiteral("OUTDESK")));
        QCOMPARE(w.qy1()->state(), EditableTable::State::Edit);
        QCOMPARE(entry(w, 1, "DESKNO")->text(), QStringLiteral("111"));
        QCOMPARE(values(db(), QStringLiteral("SELECT DESKNO FROM DESK")), QStringLiteral("101,102"));
        QCOMPARE(values(db(), QStringLiteral("SELECT DESKNO FROM OPENDESK")), QStringLiteral("101"));
    }

    void deskTypeModeIsChosenNotAdded() {
        MessageRecorder messages;
        TfrmPageInputftsz w;
        QVERIFY(activate(&w));
        // The mode page only assigns a mode to the selected desk type, so add and delete stay
        // disabled there.
        w.setCurrentPage(4);
        QVERIFY(!w.btnAdd()->isEnabled() && !w.btnDelete()->isEnabled());
        QVERIFY(w.qyDeskType()->locate({QStringLiteral("01")}));
        QCOMPARE(cell(w.qy4(), 0, 0), u("普通消费"));
        QCOMPARE(w.modeDetail(QStringLiteral("CSNAME"))->text(), u("普通消费"));

        // The detail labels follow the chosen mode K1: the name of its consumption type and the
        // rates 10 and 3 seeded in its row.
        choose(w.cbMode(), u("KTV分时"));
        QCOMPARE(w.modeDetail(QStringLiteral("CONSUMENAME"))->text(), u("分时消费"));
        QCOMPARE(w.modeDetail(QStringLiteral("SEVICERATE"))->text(), QStringLiteral("10"));
        QCOMPARE(w.modeDetail(QStringLiteral("MANARATE"))->text(), QStringLiteral("3"));
        QVERIFY(w.btnOk()->isEnabled() && !w.btnAdd()->isEnabled() && !w.btnDelete()->isEnabled());
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        // OK writes the mode code into DESKSORT.CSNO of desk type 01, and add and delete stay off
        // afterwards.
        QCOMPARE(values(db(), QStringLiteral("SELECT CSNO FROM DESKSORT WHERE DSNO = '01'")),
                 QStringLiteral("K1"));
        QCOMPARE(cell(w.qy4(), 0, 0), u("KTV分时"));
        QVERIFY(!w.btnAdd()->isEnabled() && !w.btnDelete()->isEnabled());
    }

    void amountFollowsConsumptionType_data() {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("priceSet");
        // Each consumption type with the caption its amount field should get. Several types share
        // a caption, and only the time-segment type shows the price-set button.
        const struct {
            const char *type, *caption;
            bool priceSet;
        } rows[] = {{"普通消费", "消费金额", false}, {"小时消费", "小 时 费", false},
                    {"房间消费", "房 间 费", false}, {"最低消费", "最低消费", false},
                    {"每人消费", "最低消费", false}, {"计时消费", "小 时 费", false},
                    {"茶位消费", "茶 位 费", false}, {"客房消费", "每日房费", false},
                    {"住宿消费", "每日房费", false}, {"分时消费", "消费金额", true}};
        for (const auto &r : rows)
            QTest::newRow(r.type) << u(r.type) << u(r.caption) << r.priceSet;
    }
    void amountFollowsConsumptionType() {
        QFETCH(QString, typeName);
        QFETCH(QString, caption);
        QFETCH(bool, priceSet);
        TfrmPageInputftsz w;
        QVERIFY(activate(&w));
        w.setCurrentPage(5);
        // Mode 00 starts with the price-set button hidden, so the check after the choice shows the
        // change the choice made.
        QVERIFY(w.qy5()->locate({QStringLiteral("00")}));
        QVERIFY(w.btnPriceSet()->isHidden());
        choose(w.cbConsumeType(), typeName);
        QCOMPARE(w.lbAmount()->text(), caption);
        QCOMPARE(!w.btnPriceSet()->isHidden(), priceSet);
    }

    void segmentPricesOfTheMode() {
        MessageRecorder messages;
        TfrmPageInputftsz w;
        QVERIFY(activate(&w));
        w.setCurrentPage(5);

        // A mode still being added has no segments to price.
        w.btnAdd()->click();
        // A mode not yet saved cannot be priced: SaveModeFirst is shown, and cancel drops the
        // unsaved mode.
        choose(w.cbConsumeType(), u("分时消费"));
        w.btnPriceSet()->click();
        QCOMPARE(messages.lastText(), u(texts::SaveModeFirst));
        w.btnCancel()->click();

        QVERIFY(w.qy5()->locate({QStringLiteral("K1")}));
        QStringList seen;
        QString afterOverlap;
        // Runs when TfrmInputfssz opens modally from the price-set click. Results go into seen and
        // are compared after the click returns, because a failing QCOMPARE inside would only leave
        // the lambda.
        whenModal<TfrmInputfssz>([&](TfrmInputfssz *dlg) {
            if (!activate(dlg)) {
                dlg->close();
                return;
            }
            EditableTable *t = dlg->qy();
            // Records the title up to "--", the mode code, its type, and the first segment, which
            // is the seeded 12:00:00-18:00:00.
            seen << dlg->windowTitle().section(QStringLiteral("--"), 0, 0) << dlg->lbModeNo()->text()
                 << dlg->lbModeType()->text() << cell(t, 0, 0) + QLatin1Char('-') + cell(t, 0, 1);
            messages.clear();
            dlg->btnAdd()->click();
            // "18:00" is stored as 18:00:00, so the new row reads "18:00:00-23:59:59=58". The
            // expected counts are 0 messages and 2 rows.
            type(dlg->edBegTime(), QStringLiteral("18:00"));
            type(dlg->edEndTime(), QStringLiteral("23:59:59"));
            type(dlg->edPrice(), QStringLiteral("58"));
            dlg->btnOk()->click();
            // Saved by the segment's own step alone: the generic save never runs beside it.
            seen << QString::number(messages.messages().size()) << QString::number(t->count())
                 << cell(t, t->currentRow(), 0) + QLatin1Char('-') + cell(t, t->currentRow(), 1) +
                        QLatin1Char('=') + cell(t, t->currentRow(), 2);
            // 17:00 to 19:00 overlaps the seeded 12:00 to 18:00. The refusal names that segment,
            // and the table stays in Insert.
            dlg->btnAdd()->click();
            type(dlg->edBegTime(), QStringLiteral("17:00:00"));
            type(dlg->edEndTime(), QStringLiteral("19:00:00"));
            dlg->btnOk()->click();
            afterOverlap = messages.lastText();
            seen << QString::number(int(t->state()));
            // Leaving the refused segment asks first; it is dropped.
            messages.setAnswer(QMessageBox::No);
            dlg->close();
            seen << messages.lastText();
        });
        w.btnPriceSet()->click();
        QCOMPARE(seen, (QStringList{u("分时消费价格设置"), QStringLiteral("K1"), u("分时消费"),
                                    QStringLiteral("12:00:00-18:00:00"), QStringLiteral("0"),
                                    QStringLiteral("2"), QStringLiteral("18:00:00-23:59:59=58"),
                                    QString::number(int(EditableTable::State::Insert)),
                                    u(vz::texts::AskSaveChanges)}));
        QCOMPARE(afterOverlap,
                 u(texts::SegmentOverlaps).arg(QStringLiteral("12:00:00"), QStringLiteral("18:00:00")));
        // Only the seeded segment and the 18:00 one are stored for K1.
        QCOMPARE(values(db(), QStringLiteral("SELECT CONSUMENO FROM TIMEPRICECONSUME")),
                 QStringLiteral("K1,K1"));
        QCOMPARE(w.qy5()->text(QStringLiteral("CSNO")), QStringLiteral("K1")); // back on the mode priced
    }

    void keysForTheChosenDesks() {
        MessageRecorder messages;
        TfrmPageInputftsz w;
        QVERIFY(activate(&w));
        // Reads a desk's current key through a new GuestKeys each call; an empty string means no
        // key yet.
        auto keyOf = [this](const char *desk) { return GuestKeys(db()).KeyOf(QLatin1String(desk)); };
        // Before any key is made, column 4 shows KeyNone.
        QCOMPARE(cell(w.qy1(), 0, 4), u(texts::KeyNone));

        // Both desks of the hall chosen: each gets its key.
        w.deskGrid()->selectAll();
        QCOMPARE(w.chosenDesks(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
        w.btnMakeKeys()->click();
        // KeysMade takes the count, then the desk codes joined by the list separator.
        QCOMPARE(messages.lastText(), u(texts::KeysMade).arg(2).arg(u("101、102")));
        const QString key101 = keyOf("101"), key102 = keyOf("102");
        QVERIFY(!key101.isEmpty() && !key102.isEmpty());
        // Row 1, desk 102, shows the day its key was made, today in ISO form.
        QCOMPARE(cell(w.qy1(), 1, 4), u(texts::KeyMadeOn).arg(QDate::currentDate().toString(Qt::ISODate)));
        // Asked again, the desks keep their cards.
        w.deskGrid()->selectAll();
        w.btnMakeKeys()->click();
        // A second run finds both keys present and makes none; 101 keeps its key.
        QCOMPARE(messages.lastText(), u(texts::KeysAllThere));
        QCOMPARE(keyOf("101"), key101);

        // Renewing the current desk: after the question, and only on yes.
        QVERIFY(w.qy1()->locate({QStringLiteral("101")}));
        // After locate, only the current desk is chosen.
        QCOMPARE(w.chosenDesks(), QStringList{QStringLiteral("101")});
        // Answering No still shows RenewConfirm, but the key stays the same.
        messages.setAnswer(QMessageBox::No);
        w.btnRenewKeys()->click();
        QCOMPARE(messages.lastText(), u(texts::RenewConfirm).arg(QStringLiteral("101")));
        QCOMPARE(keyOf("101"), key101);
        messages.setAnswer(QMessageBox::Yes);
        w.btnRenewKeys()->click();
        QCOMPARE(messages.lastText(), u(texts::KeysRenewed).arg(1));
        // Yes replaces 101's key, the old key no longer finds a desk, and 102 is untouched.
        QVERIFY(keyOf("101") != key101);
        QVERIFY(!GuestKeys(db()).DeskOfKey(key101));
        QCOMPARE(keyOf("102"), key102);

        // A desk being edited is saved or dropped first.
        w.btnAdd()->click();
        messages.clear();
        for (QPushButton *b : {w.btnMakeKeys(), w.btnRenewKeys(), w.btnPrintCards()}) {
            b->click();
            QCOMPARE(messages.lastText(), u(texts::SaveDeskFirst));
        }
        QCOMPARE(values(db(), QStringLiteral("SELECT COUNT(*) FROM GUESTKEY")), QStringLiteral("2"));
    }

    void linkBaseSavedFromTheDeskPage() {
        MessageRecorder messages;
        TfrmPageInputftsz w;
        QVERIFY(activate(&w));
        QCOMPARE(w.edLinkBase()->text(), QString());
        const QString withPath = QStringLiteral("http://192.168.1.20:8080/menu");
        // A base that includes a path is refused with a message holding the entry and the example.
        // Nothing is stored, and the entry keeps the text to be corrected.
        type(w.edLinkBase(), withPath);
        w.btnSaveLinkBase()->click();
        const QString example = QString::fromLatin1(texts::guestkey::LinkBaseExample);
        QCOMPARE(messages.lastText(), u(texts::guestkey::LinkBaseExtra).arg(withPath, example));
        QCOMPARE(ReadGuestLinkBase(db()), QString());
        QCOMPARE(w.edLinkBase()->text(), withPath); // kept to be corrected

        // A leading space, an upper-case scheme and a trailing slash are all normalised: stored
        // and shown trimmed, lower-cased and without the slash.
        type(w.edLinkBase(), QStringLiteral(" HTTP://192.168.1.20:8080/"));
        w.btnSaveLinkBase()->click();
        QCOMPARE(ReadGuestLinkBase(db()), QStringLiteral("http://192.168.1.20:8080"));
        QCOMPARE(w.edLinkBase()->text(), QStringLiteral("http://192.168.1.20:8080"));
        QCOMPARE(messages.lastText(), u(texts::LinkBaseSaved).arg(ReadGuestLinkBase(db())));
    }

    void cardsPrintedForTheChosenDesks() {
        RegisterTableCards();
        MessageRecorder messages;
        TfrmPageInputftsz w;
        QVERIFY(activate(&w));
        // Every preview that opens: the links of its cards, then it is closed.
        QList<QStringList> previews;
        // The print click blocks while the preview is modal, so a timer polls every 10 ms for a
        // visible TfrmPreview. It waits up to 20000 ms for the pages, records the link of 101 and
        // 102 ("?" if the report is not TfrmRepTableCards), then closes the preview. inPreview
        // stops timeouts that fire during qWaitFor from handling the same preview twice.
        QTimer catcher;
        bool inPreview = false;
        QObject::connect(&catcher, &QTimer::timeout, [&] {
            auto *p = qobject_cast<TfrmPreview *>(QApplication::activeModalWidget());
            if (inPreview || !p || !p->isVisible())
                return;
            inPreview = true;
            QStringList links;
            if (!QTest::qWaitFor([p] { return p->report() && !p->isGenerating(); }, 20000))
                links << QStringLiteral("(still making pages)");
            const auto *cards = qobject_cast<TfrmRepTableCards *>(p->report());
            for (const char *desk : {"101", "102"})
                links << (cards ? cards->linkOf(QLatin1String(desk)) : QStringLiteral("?"));
            previews << links;
            p->close();
            inPreview = false;
        });
        catcher.start(10);

        // Without a link base nothing is printed: LinkBaseMissing is shown and focus moves to the
        // link base entry.
        w.deskGrid()->selectAll();
        w.btnPrintCards()->click();
        QCOMPARE(messages.lastText(), u(texts::guestkey::LinkBaseMissing));
        QCOMPARE(QApplication::focusWidget(), w.edLinkBase());

        // With a base saved and only 101 keyed, the question names 102. No prints nothing and
        // makes no key.
        QVERIFY(SaveGuestLinkBase(db(), QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("001")).ok);
        const QString key101 = GuestKeys(db()).EnsureKey(QStringLiteral("101"));
        messages.setAnswer(QMessageBox::No);
        w.deskGrid()->selectAll();
        w.btnPrintCards()->click();
        QCOMPARE(messages.lastText(), u(texts::CardsNeedKeys).arg(QStringLiteral("102")));
        QCOMPARE(GuestKeys(db()).KeyOf(QStringLiteral("102")), QString());
        QVERIFY(previews.isEmpty());

        // Yes: 102 gets its key, 101 keeps its own, and both cards carry their links.
        messages.setAnswer(QMessageBox::Yes);
        w.deskGrid()->selectAll();
        w.btnPrintCards()->click();
        const QString key102 = GuestKeys(db()).KeyOf(QStringLiteral("102"));
        QVERIFY(!key102.isEmpty());
        QCOMPARE(GuestKeys(db()).KeyOf(QStringLiteral("101")), key101);
        // Exactly one preview opens, and each card's link is the base, "/t/" and the desk's key.
        QCOMPARE(previews, (QList<QStringList>{{QStringLiteral("http://127.0.0.1:8080/t/") + key101,
                                                QStringLiteral("http://127.0.0.1:8080/t/") + key102}}));
    }
};

// Widgets need a full QApplication.
QTEST_MAIN(TestUiDeskSetup)
#include "tst_ui_desksetup.moc"
