/*
 * Qt Test suite that drives the form framework against a fresh test database and checks what each
 * window does with its data. Each test builds a window, either an AREA input screen, a paged
 * area/team screen or a bare base window, then clicks, types or presses keys. It then checks
 * button and table states, the messages that were raised, the AREA, TEAM and GZRYB rows, and the
 * RZ operation log. init creates the schema, logs in and seeds two areas and one team before each
 * test, and cleanup drops the data module before the database. MessageRecorder captures message
 * boxes and answers questions with a chosen button, so no dialog waits for a user. Data-driven
 * tests pair a _data function listing rows with a body that fetches them by column name.
 */
#include "DbGrid.h"
#include "DbTexts.h"
#include "DbNavigator.h"
#include "EditableTable.h"
#include "Messages.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseDesk.h"
#include "TfrmBaseInput.h"
#include "TfrmBasePage.h"
#include "TfrmBasePageInput.h"
#include "TfrmBaseQueryOther.h"
#include "UiTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Builds the editable AREA table keyed on ANO, with a code of at most 3 characters and a name of
// at most 10. The caller passes the window as parent.
EditableTable *areaTable(QObject *parent) {
    auto *t = new EditableTable(parent);
    t->setTable(QStringLiteral("AREA"), {QStringLiteral("ANO")});
    t->setSelect(QStringLiteral("SELECT * FROM AREA ORDER BY ANO"));
    t->setColumns({{.name = QStringLiteral("ANO"), .caption = u("编号"), .maxLength = 3},
                   {.name = QStringLiteral("ANAME"), .caption = u("名称"), .maxLength = 10}});
    // The in-use query is what the delete tests rely on: area 01, which init gives the team T01,
    // is refused, while area 02 can be deleted.
    t->addInUseQuery(QStringLiteral("SELECT 1 FROM TEAM WHERE ANO = :ANO"));
    return t;
}

// Single-table input screen over AREA with one entry per column. Tests reach the entries by the
// object names edANO and edANAME through edit().
class AreaScreen : public TfrmBaseInput {
public:
    AreaScreen() : TfrmBaseInput(nullptr, u("员工分区")) {
        setInputTable(areaTable(this));
        addEntry(QStringLiteral("ANO"));
        addEntry(QStringLiteral("ANAME"));
    }
};

// Areas on page 1; page 2 lists the teams of the area chosen in a master list.
class AreaTeamScreen : public TfrmBasePageInput {
public:
    // Tests address the area page as page 1 and the team page as page 2, so the order of addPage
    // calls fixes those numbers.
    AreaTeamScreen() : TfrmBasePageInput(nullptr, u("员工业绩管理")) {
        const int areaPage = addPage(u("员工分区"), areaTable(this));
        addEntry(areaPage, QStringLiteral("ANO"));
        addEntry(areaPage, QStringLiteral("ANAME"));

        // A second, read-only list over AREA with no table set, used only to choose the area for
        // page 2. It reads separately from the page-1 table, so choosing a row here does not move
        // page 1.
        areas = new EditableTable(this);
        areas->setSelect(QStringLiteral("SELECT * FROM AREA ORDER BY ANO"));
        areas->setColumns({{.name = QStringLiteral("ANO"), .caption = u("编号")}});
        teams = new EditableTable(this);
        teams->setTable(QStringLiteral("TEAM"), {QStringLiteral("GNO")});
        teams->setSelect(QStringLiteral("SELECT * FROM TEAM WHERE ANO = :ANO ORDER BY GNO"));
        // The team query takes :ANO from the current row of the master list when it is read, and
        // followMaster re-reads it when that row moves. Tests see the count drop from 1 to 0 after
        // choosing area row 1.
        teams->setParameters([this] { return SqlParams{{QStringLiteral(":ANO"), areas->value("ANO")}}; });
        teams->followMaster(areas);
        teams->setColumns({{.name = QStringLiteral("GNO"), .caption = u("组号"), .maxLength = 3},
                           {.name = QStringLiteral("GNAME"), .caption = u("组名"), .maxLength = 10},
                           {.name = QStringLiteral("ANO"), .maxLength = 3, .inGrid = false}});
        // Copies the chosen area's ANO into the team row just before it is posted. The ANO column
        // is hidden from the grid, so this hook is the only source of its value; a team added
        // while 02 is chosen is stored under 02.
        teams->setBeforePost([this] { teams->setFieldValue(QStringLiteral("ANO"), areas->value("ANO")); });
        const int teamPage = addPage(u("员工分组"), teams);
        // The master list goes at index 0 of the team page's layout, above the grid and entries of
        // that page.
        pageLayout(teamPage)->insertWidget(0, addMasterList(areas, page(teamPage)));
        addEntry(teamPage, QStringLiteral("GNO"));
        addEntry(teamPage, QStringLiteral("GNAME"));
        // A page with no table. Its add and delete buttons are relabelled, and add only counts
        // clicks in selectAllClicks. alwaysEnabled keeps OK and Cancel enabled there as well, as
        // pagesActOnTheCurrentPage checks.
        notePage = addPage(u("说明"));
        setPageButtons(notePage, {.add = u("全选"),
                                  .del = u("清除"),
                                  .onAdd = [this] { ++selectAllClicks; },
                                  .alwaysEnabled = true});
    }
    // Public so that tests can move the master row and inspect the team list directly.
    EditableTable *areas = nullptr;
    EditableTable *teams = nullptr;
    int notePage = 0;
    int selectAllClicks = 0;
};

// Query window whose query button runs a supplied step instead of a query of its own, so a test
// can make the button do anything, including fail.
class StepQuery : public TfrmBaseQueryOther {
public:
    explicit StepQuery(std::function<void()> step)
        : TfrmBaseQueryOther(nullptr, u("查询")), m_step(std::move(step)) {}

protected:
    void QueryClick() override { m_step(); }

private:
    std::function<void()> m_step;
};

// A window of each base kind whose button runs step; the button is returned.
using StepWindow = std::pair<std::unique_ptr<TfrmBase>, QPushButton *>;
// Builds the window named by kind: "page", "page input", or a StepQuery for any other string. The
// step is wired to the button that is returned. The unique_ptr owns the window, and the button
// pointer is used only while that window is held.
StepWindow windowWithStep(const QString &kind, const std::function<void()> &step) {
    if (kind == QLatin1String("page")) {
        auto w = std::make_unique<TfrmBasePage>(nullptr, u("页面"));
        // On the plain page window the step goes on slot 1 of the new page, and the same index 1
        // is passed to bit for the button that gets returned.
        w->setPageButton(w->addPage(u("一")), 1, u("刷新"), step);
        QPushButton *b = w->bit(1);
        return {std::move(w), b};
    }
    if (kind == QLatin1String("page input")) {
        auto w = std::make_unique<TfrmBasePageInput>(nullptr, u("录入"));
        const int n = w->addPage(u("一"));
        // On the page-input window the step runs from the add button. alwaysEnabled is set because
        // this page has no table whose state would enable it.
        w->setPageButtons(n, {.add = u("全选"), .onAdd = step, .alwaysEnabled = true});
        QPushButton *b = w->btnAdd();
        return {std::move(w), b};
    }
    auto w = std::make_unique<StepQuery>(step);
    QPushButton *b = w->btnQuery();
    return {std::move(w), b};
}

// Snapshot of the enabled flags of the four editing buttons, taken at one moment so that states
// before and after an action can be compared.
struct ButtonStates {
    bool add, del, ok, cancel;
};

ButtonStates statesOf(QPushButton *add, QPushButton *del, QPushButton *ok, QPushButton *cancel) {
    return {add->isEnabled(), del->isEnabled(), ok->isEnabled(), cancel->isEnabled()};
}

// Looks up the entry named "ed" followed by the column, e.g. edANAME. findChild yields nullptr
// when no such entry exists, so callers rely on the screen having added it.
QLineEdit *edit(QWidget &w, const char *column) {
    return w.findChild<QLineEdit *>(QStringLiteral("ed") + QLatin1String(column));
}

} // namespace

class TestFramework : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Declared after m_db and so destroyed before it; cleanup also resets the two explicitly in
    // that order.
    std::unique_ptr<TfrmBaseDataModule> m_dm;

    // The data module's connection. failNextStatementForTest is armed on it, and the helper
    // queries below read through it.
    Connection &db() { return m_dm->db(); }

    QStringList areaNames() {
        // Every AREA row as "ANO=ANAME" in key order, e.g. {"01=东区", "02=西区"} after init. Tests
        // compare whole lists to prove that a write did or did not happen.
        Query q(db(), QStringLiteral("SELECT ANO, ANAME FROM AREA ORDER BY ANO"));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text("ANO") + QLatin1Char('=') + q.text("ANAME");
        return out;
    }

    // Operation log lines as "operator action table key".
    QStringList logLines() {
        // RZ rows in ID order, each joined with spaces. Saving area 09 as operator 001 yields "001
        // 增加 AREA 09"; an empty list means nothing was logged.
        Query q(db(), QStringLiteral("SELECT GH, CZDZ, CS1, CS2 FROM RZ ORDER BY ID"));
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringList{q.text("GH"), q.text("CZDZ"), q.text("CS1"), q.text("CS2")}.join(QLatin1Char(' '));
        return out;
    }

private slots:
    // Applied once for the whole run, before any window is built.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Runs before each test function and each data row, so every case starts on a new database
    // holding areas 01 and 02 and team T01 in area 01.
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        // The logged-in name, post and shop given here are the ones expected in the caption by
        // captionSuffixAppearsOnce.
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("经理"), u("测试酒楼"));
        for (const auto &[ano, name] : {std::pair{"01", "东区"}, std::pair{"02", "西区"}})
            Query(db(), QStringLiteral("INSERT INTO AREA (ANO, ANAME) VALUES (:ANO, :ANAME)"))
                .bind(QStringLiteral(":ANO"), ano)
                .bind(QStringLiteral(":ANAME"), u(name))
                .exec();
        Query(db(), QStringLiteral("INSERT INTO TEAM (GNO, ANO, GNAME) VALUES ('T01', '01', :N)"))
            .bind(QStringLiteral(":N"), u("一组"))
            .exec();
    }

    // The data module is released before the database it was opened on.
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // Area -> team -> employee: reading the areas again brings the whole chain back.
    void followerChainReopensWithItsMaster() {
        // One staff row in team T01 gives the third level of the chain a single row under area 01.
        Query(db(), QStringLiteral("INSERT INTO GZRYB (ZYNO, GNO, NAME) VALUES ('0001', 'T01', :N)"))
            .bind(QStringLiteral(":N"), u("李明"))
            .exec();
        // Three free-standing tables with no window. Each follower's parameter lambda reads its
        // master's current row: teams reads :ANO from areas, and staff reads :GNO from teams.
        EditableTable areas, teams, staff;
        areas.setSelect(QStringLiteral("SELECT * FROM AREA ORDER BY ANO"));
        teams.setSelect(QStringLiteral("SELECT * FROM TEAM WHERE ANO = :ANO ORDER BY GNO"));
        teams.setParameters([&] { return SqlParams{{QStringLiteral(":ANO"), areas.value("ANO")}}; });
        teams.followMaster(&areas);
        staff.setSelect(QStringLiteral("SELECT * FROM GZRYB WHERE GNO = :GNO ORDER BY ZYNO"));
        staff.setParameters([&] { return SqlParams{{QStringLiteral(":GNO"), teams.value("GNO")}}; });
        staff.followMaster(&teams);
        // Opened master first, so each follower's parameter reads from a master that is already
        // open.
        areas.open();
        teams.open();
        staff.open();
        QCOMPARE(staff.count(), 1);
        // Only the areas are reopened, yet both followers must be open again and staff must again
        // show the one staff row of T01.
        areas.reopen();
        QVERIFY(teams.isOpen() && staff.isOpen());
        QCOMPARE(staff.text(QStringLiteral("NAME")), u("李明"));
        // Area 02 has no team, so teams reads 0 rows and staff, following an empty team list,
        // reads 0 as well.
        areas.next(); // 西区 has no teams
        QCOMPARE(teams.count(), 0);
        QCOMPARE(staff.count(), 0);
        // A list the screen closed itself stays closed.
        staff.close();
        areas.reopen();
        QVERIFY(teams.isOpen() && !staff.isOpen());
    }

    // A follower that cannot be read again is named by its window, not left empty in silence.
    void aFollowerThatFailsToOpenIsNamed() {
        // Starts on page 2 with T01 listed. A timeout is armed for the next statement on TEAM, so
        // the re-read triggered by choosing area row 1 fails. The failure must raise exactly one
        // message whose first line is the timeout text, and the team list must be left closed
        // rather than open and empty.
        MessageRecorder rec;
        AreaTeamScreen w;
        QVERIFY(activate(&w));
        w.setCurrentPage(2);
        QCOMPARE(w.teams->count(), 1);
        db().failNextStatementForTest(DbError::Kind::Timeout, QStringLiteral("TEAM"));
        w.areas->setCurrentRow(1);
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.lastText().section(QLatin1Char('\n'), 0, 0), u(dbtexts::TimedOut));
        QVERIFY(!w.teams->isOpen());
    }

    void buttonsFollowTheDataState() {
        AreaScreen w;
        QVERIFY(activate(&w));
        auto states = [&] { return statesOf(w.btnAdd(), w.btnDelete(), w.btnOk(), w.btnCancel()); };
        // In browse state, add and delete are enabled while OK and Cancel are not; the grid and
        // navigator are enabled, and the entry shows the first row's name.
        auto browse = states();
        QVERIFY(browse.add && browse.del && !browse.ok && !browse.cancel);
        QVERIFY(w.GBaseTable()->isEnabled() && w.navigator()->isEnabled());
        QCOMPARE(edit(w, "ANAME")->text(), u("东区"));

        // Typing one character puts the table into Edit. Add and delete switch off and OK and
        // Cancel switch on; the navigator is disabled while the grid stays enabled.
        type(edit(w, "ANAME"), QStringLiteral("X"));
        QCOMPARE(w.qy()->state(), EditableTable::State::Edit);
        auto editing = states();
        QVERIFY(!editing.add && !editing.del && editing.ok && editing.cancel);
        QVERIFY(w.GBaseTable()->isEnabled() && !w.navigator()->isEnabled());

        // Cancel returns to Browse, restores the entry to the stored name and writes nothing, as
        // the unchanged AREA list shows.
        w.btnCancel()->click();
        QCOMPARE(w.qy()->state(), EditableTable::State::Browse);
        QCOMPARE(edit(w, "ANAME")->text(), u("东区"));
        QCOMPARE(areaNames(), QStringList({u("01=东区"), u("02=西区")}));

        // Insert also disables the grid and shows an empty key entry for the new row.
        w.btnAdd()->click();
        QCOMPARE(w.qy()->state(), EditableTable::State::Insert);
        auto inserting = states();
        QVERIFY(!inserting.add && !inserting.del && inserting.ok && inserting.cancel);
        QVERIFY(!w.GBaseTable()->isEnabled());
        QCOMPARE(edit(w, "ANO")->text(), QString());
    }

    void confirmWritesOrRefuses_data() {
        // An empty refusal means the row is expected to be saved; otherwise it is the exact error
        // text expected.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("new key") << QStringLiteral("09") << QString();
        QTest::newRow("duplicate key") << QStringLiteral("01") << u("编号“01”已存在！");
        QTest::newRow("empty key") << QString() << u("编号不能为空！");
    }

    // Adds a row with the given key and the name 北区, then presses OK. The outcome is checked
    // either as a save (no message, row written, Browse, one log line) or as a refusal (one
    // critical message, still in Insert, nothing written or logged).
    void confirmWritesOrRefuses() {
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        const bool saved = refusal.isEmpty();
        MessageRecorder rec;
        AreaScreen w;
        QVERIFY(activate(&w));
        w.btnAdd()->click();
        type(edit(w, "ANO"), key);
        type(edit(w, "ANAME"), u("北区"));
        w.btnOk()->click();
        if (saved) {
            QVERIFY(rec.messages().isEmpty());
            // "09" sorts after "01" and "02", so the new row is the last in key order.
            QCOMPARE(areaNames().last(), key + u("=北区"));
            QCOMPARE(w.qy()->state(), EditableTable::State::Browse);
            QCOMPARE(w.qy()->text("ANO"), key); // moved to the saved row after reopening
            QCOMPARE(logLines(), QStringList{u("001 增加 AREA ") + key});
            QVERIFY(w.btnAdd()->isEnabled() && !w.btnOk()->isEnabled());
        } else {
            // A refusal raises exactly one message, captioned 错误 with the critical icon, and keeps
            // the table in Insert so the user can correct the key.
            QCOMPARE(rec.messages().size(), 1);
            QCOMPARE(rec.lastText(), refusal);
            QCOMPARE(rec.messages().last().caption, u("错误"));
            QCOMPARE(rec.messages().last().icon, QMessageBox::Critical);
            QCOMPARE(w.qy()->state(), EditableTable::State::Insert);
            QVERIFY(w.btnOk()->isEnabled() && !w.GBaseTable()->isEnabled());
            QCOMPARE(areaNames(), QStringList({u("01=东区"), u("02=西区")}));
            QVERIFY(logLines().isEmpty());
        }
    }

    void deleteAsksAndHonoursUse_data() {
        // "cancelled" answers Cancel on row 1 (02) and keeps both rows; "confirmed" answers Ok on
        // row 1 and deletes 02; "in use" answers Ok on row 0 and is refused because T01 refers to
        // 01.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("remaining");
        const QString east = u("01=东区"), west = u("02=西区");
        QTest::newRow("cancelled") << 1 << int(QMessageBox::Cancel) << QString() << QStringList{east, west};
        QTest::newRow("confirmed") << 1 << int(QMessageBox::Ok) << u("删除记录成功！") << QStringList{east};
        QTest::newRow("in use") << 0 << int(QMessageBox::Ok) << u("不能删除记录，数据已被使用")
                                << QStringList{east, west};
    }

    void deleteAsksAndHonoursUse() {
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QString, reply);
        QFETCH(QStringList, remaining);
        // The recorder answers every question with the row's button.
        MessageRecorder rec{QMessageBox::StandardButton(answer)};
        AreaScreen w;
        QVERIFY(activate(&w));
        w.GBaseTable()->selectRow(row);
        QCOMPARE(w.qy()->currentRow(), row);
        w.btnDelete()->click();

        // The first message must be the confirmation question with Ok and Cancel. A second message
        // appears only when an Ok led to a deletion or a refusal.
        const MessageRequest &ask = rec.messages().first();
        QCOMPARE(ask.text, u("你确定要删除该记录吗？"));
        QCOMPARE(ask.caption, u("问题"));
        QCOMPARE(ask.icon, QMessageBox::Question);
        QCOMPARE(ask.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(rec.messages().size(), reply.isEmpty() ? 1 : 2);
        if (!reply.isEmpty()) {
            QCOMPARE(rec.lastText(), reply);
            // Two remaining rows means the delete was refused, captioned as an error; one
            // remaining row means it succeeded, captioned as a notice.
            QCOMPARE(rec.messages().last().caption, remaining.size() == 2 ? u("错误") : u("提示"));
        }
        QCOMPARE(areaNames(), remaining);
        QCOMPARE(w.qy()->count(), remaining.size());
        // Only a delete that went through is logged, as "001 删除 AREA 02".
        QCOMPARE(logLines(), remaining.size() == 1 ? QStringList{u("001 删除 AREA 02")} : QStringList{});
    }

    // Another workstation changes or deletes the row between reading and saving (or deleting):
    // nothing of the other's change is overwritten, the screen says so and shows the rows anew.
    void anotherWorkstationsChangeIsKept_data() {
        // elsewhere is a statement run on a second connection after the screen has read the rows
        // and before it saves or deletes; an empty statement means no interference. In "save,
        // re-keyed", row 01 becomes 05, so the stale save must not touch it, and 05 keeps 东区 and
        // sorts after 02.
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("remaining");
        const QString west = u("02=西区");
        QTest::newRow("save, untouched") << QString() << false << false << QStringList{u("01=新名"), west};
        QTest::newRow("save, renamed") << u("UPDATE AREA SET ANAME = '南区' WHERE ANO = '01'") << false
                                       << true << QStringList{u("01=南区"), west};
        QTest::newRow("save, deleted")
            << u("DELETE FROM AREA WHERE ANO = '01'") << false << true << QStringList{west};
        QTest::newRow("save, re-keyed") << u("UPDATE AREA SET ANO = '05' WHERE ANO = '01'") << false << true
                                        << QStringList{west, u("05=东区")};
        QTest::newRow("delete, deleted")
            << u("DELETE FROM AREA WHERE ANO = '02'") << true << true << QStringList{u("01=东区")};
        QTest::newRow("delete, re-keyed") << u("UPDATE AREA SET ANO = '06' WHERE ANO = '02'") << true << true
                                          << QStringList{u("01=东区"), u("06=西区")};
    }

    void anotherWorkstationsChangeIsKept() {
        QFETCH(QString, elsewhere);
        QFETCH(bool, deleting);
        QFETCH(bool, refused);
        QFETCH(QStringList, remaining);
        MessageRecorder rec{QMessageBox::Ok};
        AreaScreen w;
        QVERIFY(activate(&w));
        // A save edits row 0 (area 01), while a delete targets row 1 (area 02).
        w.GBaseTable()->selectRow(deleting ? 1 : 0);
        if (!deleting)
            type(edit(w, "ANAME"), u("新名"));
        if (!elsewhere.isEmpty()) {
            // A connection separate from the screen's stands for the other workstation; its change
            // is committed before the click.
            auto other = m_db->connect();
            Query(*other, elsewhere).exec();
        }
        (deleting ? w.btnDelete() : w.btnOk())->click();

        QCOMPARE(areaNames(), remaining);
        // A refused action must show the RowChangedElsewhere text and log nothing. In every row
        // the table then ends in Browse and has been read again, so its count matches the
        // database.
        if (refused) {
            QCOMPARE(rec.lastText(), u(texts::RowChangedElsewhere));
            QVERIFY(logLines().isEmpty());
        }
        QCOMPARE(w.qy()->state(), EditableTable::State::Browse);
        QCOMPARE(w.qy()->count(), remaining.size()); // read again
        QVERIFY(w.btnAdd()->isEnabled());
    }

    void moneyTextIsCheckedAndStoredExactly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<qint64>("stored");
        // Money is stored as an integer scaled by 10000: "95.5" is stored as 955000. Empty text is
        // stored as 0, while a fifth decimal ("1.00001") and non-numeric text are refused.
        QTest::newRow("fraction") << QStringLiteral("95.5") << true << qint64(955000);
        QTest::newRow("empty is zero") << QString() << true << qint64(0);
        QTest::newRow("not a number") << QStringLiteral("9x") << false << qint64(0);
        QTest::newRow("fifth decimal") << QStringLiteral("1.00001") << false << qint64(0);
    }

    void moneyTextIsCheckedAndStoredExactly() {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(qint64, stored);
        EditableTable t;
        // GZRYB table with a money column whose mixed-case name is used as it stands in every
        // query.
        t.setTable(QStringLiteral("GZRYB"), {QStringLiteral("ZYNO")});
        t.setSelect(QStringLiteral("SELECT * FROM GZRYB"));
        t.setColumns({{.name = QStringLiteral("ZYNO"), .caption = u("编号"), .maxLength = 4},
                      {.name = QStringLiteral("StandARD"), .caption = u("业绩"), .kind = ColumnKind::Money}});
        t.open();
        t.append();
        t.setFieldText(QStringLiteral("ZYNO"), QStringLiteral("0001"));
        t.setFieldText(QStringLiteral("StandARD"), typed);
        if (!saved) {
            // An invalid text makes post throw DbError, and the table stays in Insert with the
            // typed values.
            QVERIFY_THROWS_EXCEPTION(DbError, t.post());
            QCOMPARE(t.state(), EditableTable::State::Insert);
            return;
        }
        t.post();
        Query q(db(), QStringLiteral("SELECT StandARD FROM GZRYB WHERE ZYNO = '0001'"));
        QVERIFY(q.exec().next());
        // The raw integer is read straight from the column, bypassing any formatting.
        QCOMPARE(q.integer("StandARD"), stored);
        t.reopen();
        // After a reopen, the field shows the stored integer formatted back by Money::fromRaw, so
        // the value round-trips without rounding.
        QCOMPARE(t.fieldText(QStringLiteral("StandARD")), Money::fromRaw(stored).toString());
    }

    // A refused save names its cause, whether it is found before writing or named by the
    // database; nothing is written and the row stays in edit.
    void aRefusedSaveNamesItsCause_data() {
        QTest::addColumn<QString>("table");
        // For example, "ANO= ,ANAME=北区" types a key of one space, which must be refused as empty,
        // and "edit:ANO=01" renames the last row (02) onto the taken key 01.
        QTest::addColumn<QString>("step"); // column=value,... typed into a new row, or "edit:" a row
        QTest::addColumn<QString>("cause");
        QTest::newRow("key taken") << "AREA"
                                   << "ANO=01,ANAME=北区" << u("编号“01”已存在！");
        QTest::newRow("key empty") << "AREA"
                                   << "ANO= ,ANAME=北区" << u("编号不能为空！");
        QTest::newRow("key renamed onto a taken one") << "AREA"
                                                      << "edit:ANO=01" << u("编号“01”已存在！");
        // No StandARD is typed, so the money column's required check names 业绩.
        QTest::newRow("required field") << "GZRYB"
                                        << "ZYNO=0009" << u("业绩不能为空！");
        QTest::newRow("not a value") << "GZRYB"
                                     << "ZYNO=0009,StandARD=9x" << u("业绩的值“9x”无效！");
    }

    void aRefusedSaveNamesItsCause() {
        QFETCH(QString, table);
        QFETCH(QString, step);
        QFETCH(QString, cause);
        EditableTable t;
        if (table == QLatin1String("AREA")) {
            t.setTable(table, {QStringLiteral("ANO")});
            t.setSelect(QStringLiteral("SELECT * FROM AREA ORDER BY ANO"));
            t.setColumns({{.name = QStringLiteral("ANO"), .caption = u("编号"), .maxLength = 3},
                          {.name = QStringLiteral("ANAME"), .caption = u("名称"), .maxLength = 10}});
        } else {
            t.setTable(table, {QStringLiteral("ZYNO")});
            t.setSelect(QStringLiteral("SELECT * FROM GZRYB ORDER BY ZYNO"));
            t.setColumns(
                {{.name = QStringLiteral("ZYNO"), .caption = u("编号"), .maxLength = 4},
                 {.name = QStringLiteral("StandARD"), .caption = u("业绩"), .kind = ColumnKind::Money}});
        }
        t.open();
        // Captured before any typing, so the check after the refusal shows that AREA did not
        // change.
        const QStringList before = areaNames();
        QString values = step;
        if (values.startsWith(QLatin1String("edit:"))) {
            values.remove(0, 5);
            // Strips the 5-character "edit:" prefix and edits the last existing row instead of
            // appending a new one.
            t.last();
        } else {
            t.append();
        }
        for (const QString &pair : values.split(QLatin1Char(','))) {
            // Splits each pair at its first '=', so a value may be empty or a single space.
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            t.setFieldText(pair.left(eq), pair.mid(eq + 1));
        }
        // post must throw SaveRefused. Reaching QFAIL means the row was saved, and any other
        // exception type fails the test.
        try {
            t.post();
            QFAIL("saved");
        } catch (const SaveRefused &e) {
            QCOMPARE(e.message(), cause);
        }
        // The row stays in edit. Both tables are untouched, since init seeds no staff, and nothing
        // is logged.
        QVERIFY(t.isEditing());
        QCOMPARE(areaNames(), before);
        Query staff(db(), QStringLiteral("SELECT COUNT(*) AS N FROM GZRYB"));
        QVERIFY(staff.exec().next());
        QCOMPARE(staff.integer("N"), 0);
        QVERIFY(logLines().isEmpty());
    }

    // The database's own refusal of a duplicate key or a missing value, as each back end words it.
    void theDatabasesRefusalIsNamed_data() {
        // failureCause has to turn a DbError into a message: a duplicate ZYNO becomes the key
        // caption's "already exists" text, a NULL StandARD becomes the required text, and any
        // other error becomes an empty string.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("cause");
        QTest::newRow("duplicate key")
            << "INSERT INTO GZRYB (ZYNO, StandARD) VALUES ('0001', 0)" << u("编号“0001”已存在！");
        QTest::newRow("null value") << "INSERT INTO GZRYB (ZYNO, StandARD) VALUES ('0002', NULL)"
                                    << u("业绩不能为空！");
        QTest::newRow("anything else") << "INSERT INTO NO_SUCH_TABLE (X) VALUES (1)" << QString();
    }

    void theDatabasesRefusalIsNamed() {
        QFETCH(QString, statement);
        QFETCH(QString, cause);
        // Seeding 0001 makes the "duplicate key" statement collide on the primary key.
        Query(db(), QStringLiteral("INSERT INTO GZRYB (ZYNO, StandARD) VALUES ('0001', 0)")).exec();
        EditableTable t;
        t.setTable(QStringLiteral("GZRYB"), {QStringLiteral("ZYNO")});
        t.setSelect(QStringLiteral("SELECT * FROM GZRYB ORDER BY ZYNO"));
        t.setColumns({{.name = QStringLiteral("ZYNO"), .caption = u("编号"), .maxLength = 4},
                      {.name = QStringLiteral("StandARD"), .caption = u("业绩"), .kind = ColumnKind::Money}});
        t.open();
        t.append();
        t.setFieldText(QStringLiteral("ZYNO"), QStringLiteral("0001"));
        // The statement runs directly on db(), not through t. t only contributes its column
        // captions, which appear in the expected causes.
        try {
            Query(db(), statement).exec();
            QFAIL("the statement went through");
        } catch (const DbError &e) {
            QCOMPARE(t.failureCause(e), cause);
        }
    }

    // BNPASSWORD is read but marked not stored, and its display function turns the value into set
    // or not set. The grid must not show the raw value, the cell must not be editable, and a post
    // must leave the column as it was.
    void shownOnlyColumnsAreNeitherWrittenNorRevealed() {
        EditableTable t;
        t.setTable(QStringLiteral("BMAN"), {QStringLiteral("BNNO")});
        t.setSelect(QStringLiteral("SELECT * FROM BMAN WHERE LNO = :LNO"));
        // A fixed :LNO of 001; the test expects exactly one BMAN row with it in the fresh schema.
        t.setParameters([] { return SqlParams{{QStringLiteral(":LNO"), QStringLiteral("001")}}; });
        t.setColumns({{.name = QStringLiteral("BNNO"), .caption = u("编号"), .maxLength = 3},
                      {.name = QStringLiteral("BNNAME"), .caption = u("姓名"), .maxLength = 12},
                      {.name = QStringLiteral("BNPASSWORD"),
                       .caption = u("密码"),
                       .stored = false,
                       .display = [](const QVariant &v) {
                           return v.toString().isEmpty() ? u("未设置") : u("已设置");
                       }}});
        t.open();
        QCOMPARE(t.count(), 1);
        QCOMPARE(t.data(t.index(0, 2)).toString(), u("已设置"));
        QVERIFY(!(t.flags(t.index(0, 2)) & Qt::ItemIsEditable));
        // Keeps the raw value as read, so it can be compared with what the database holds after
        // the save.
        const QString hash = t.text(QStringLiteral("BNPASSWORD"));
        t.setFieldText(QStringLiteral("BNNAME"), u("新名字"));
        t.post();
        Query q(db(), QStringLiteral("SELECT BNNAME, BNPASSWORD FROM BMAN WHERE BNNO = '001'"));
        QVERIFY(q.exec().next());
        QCOMPARE(q.text("BNNAME"), u("新名字"));
        QCOMPARE(q.text("BNPASSWORD"), hash);
    }

    // Activating another dialog while the row is in Edit closes the table and drops the typed X
    // without any question. Coming back reopens it on the stored name, with nothing written and
    // the buttons back in browse state.
    void deactivationDiscardsPendingEdit() {
        AreaScreen w;
        QVERIFY(activate(&w));
        type(edit(w, "ANAME"), QStringLiteral("X"));
        QCOMPARE(w.qy()->state(), EditableTable::State::Edit);

        QDialog other;
        QVERIFY(activate(&other));
        QVERIFY(!w.qy()->isOpen());
        other.close();
        QVERIFY(activate(&w));
        QVERIFY(w.qy()->isOpen());
        QCOMPARE(edit(w, "ANAME")->text(), u("东区"));
        QCOMPARE(areaNames().first(), u("01=东区"));
        QVERIFY(w.btnAdd()->isEnabled() && !w.btnOk()->isEnabled());
    }

    // Leaving a row in edit by another page, the exit button, the frame or Esc asks first: Yes
    // saves and leaves, No drops the edit and leaves, Cancel stays with the edit as it was. A
    // save that is refused keeps the user there to correct it.
    void leavingAnEditAsks_data() {
        // Rows come from every window and way, except "page" on the single-table input screen,
        // which has no second page. Each combination gets yes, no and cancel with key 01, plus a
        // refused yes, giving 7 × 4 = 28 rows.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("key"); // typed into the row's key: a taken one refuses the save
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("stored");
        // Yes saves the new name and leaves; No leaves with the old name; Cancel stays with the
        // old name still stored.
        const struct {
            const char *name;
            QMessageBox::StandardButton button;
            bool left;
            const char *stored;
        } answers[] = {{"yes", QMessageBox::Yes, true, "01=新名"},
                       {"no", QMessageBox::No, true, "01=东区"},
                       {"cancel", QMessageBox::Cancel, false, "01=东区"}};
        for (const char *window : {"input", "pages"})
            for (const char *way : {"page", "exit", "frame", "escape"}) {
                if (QLatin1String(window) == QLatin1String("input") &&
                    QLatin1String(way) == QLatin1String("page"))
                    continue;
                for (const auto &a : answers)
                    QTest::addRow("%s, %s, %s", window, way, a.name)
                        << QString::fromLatin1(window) << QString::fromLatin1(way) << QStringLiteral("01")
                        << int(a.button) << a.left << u(a.stored);
                // Typing 02 into row 01's key makes the Yes save fail as a duplicate, so the
                // window or page stays and 01 keeps 东区.
                QTest::addRow("%s, %s, yes but refused", window, way)
                    << QString::fromLatin1(window) << QString::fromLatin1(way) << QStringLiteral("02")
                    << int(QMessageBox::Yes) << false << u("01=东区");
            }
    }

    void leavingAnEditAsks() {
        QFETCH(QString, window);
        QFETCH(QString, way);
        QFETCH(QString, key);
        QFETCH(int, answer);
        QFETCH(bool, left);
        QFETCH(QString, stored);
        std::unique_ptr<TfrmBase> w;
        EditableTable *table = nullptr;
        QPushButton *exit = nullptr;
        // The table watched is the one being edited: the input screen's own table, or the first
        // page's table on the paged screen.
        if (window == QLatin1String("input")) {
            auto *input = new AreaScreen;
            table = input->qy();
            exit = input->btnExit();
            w.reset(input);
        } else {
            auto *pages = new AreaTeamScreen;
            table = pages->pageTable(1);
            exit = pages->btnExit();
            w.reset(pages);
        }
        QVERIFY(activate(w.get()));
        // Typing into the first row's key and name puts it in edit; both windows name these
        // entries the same way.
        type(edit(*w, "ANO"), key);
        type(edit(*w, "ANAME"), u("新名"));
        QVERIFY(table->isEditing());

        MessageRecorder rec{QMessageBox::StandardButton(answer)};
        if (way == QLatin1String("page"))
            static_cast<AreaTeamScreen *>(w.get())->setCurrentPage(2);
        else if (way == QLatin1String("exit"))
            exit->click();
        else if (way == QLatin1String("frame"))
            w->close();
        else
            QTest::keyClick(edit(*w, "ANAME"), Qt::Key_Escape);

        QVERIFY(!rec.messages().isEmpty());
        const MessageRequest &ask = rec.messages().first();
        QCOMPARE(ask.text, u("当前记录已修改，是否保存？"));
        QCOMPARE(ask.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // In the refused case, the last message is the duplicate-key error for 02. Otherwise the
        // question must be the only message.
        if (key != QLatin1String("01"))
            QCOMPARE(rec.lastText(), u("编号“02”已存在！"));
        else
            QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(areaNames().first(), stored);
        // For the page way, having left means page 2 is current; for the other ways, it means the
        // window is hidden.
        if (way == QLatin1String("page"))
            QCOMPARE(static_cast<AreaTeamScreen *>(w.get())->currentPage(), left ? 2 : 1);
        else
            QCOMPARE(w->isVisible(), !left);
        // Staying must keep the row in edit with the typed text intact, for both Cancel and a
        // refused Yes.
        if (!left) {
            // Still there, as typed.
            QVERIFY(table->isEditing());
            QCOMPARE(edit(*w, "ANAME")->text(), u("新名"));
        }
    }

    // Without an edit, every way out leaves at once.
    void leavingWithoutAnEditAsksNothing_data() {
        QTest::addColumn<QString>("way");
        for (const char *way : {"page", "exit", "frame", "escape"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    // With nothing edited, each way out must leave without raising any message.
    void leavingWithoutAnEditAsksNothing() {
        QFETCH(QString, way);
        MessageRecorder rec;
        AreaTeamScreen w;
        QVERIFY(activate(&w));
        if (way == QLatin1String("page"))
            w.setCurrentPage(2);
        else if (way == QLatin1String("exit"))
            w.btnExit()->click();
        else if (way == QLatin1String("frame"))
            w.close();
        else
            QTest::keyClick(edit(w, "ANAME"), Qt::Key_Escape);
        QVERIFY(rec.messages().isEmpty());
        if (way == QLatin1String("page"))
            QCOMPARE(w.currentPage(), 2);
        else
            QVERIFY(!w.isVisible());
    }

    // Esc leaves every kind of window the way its frame does.
    void escapeClosesEveryKindOfWindow_data() {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"base", "page", "page input", "query", "input", "desk"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void escapeClosesEveryKindOfWindow() {
        QFETCH(QString, kind);
        std::unique_ptr<TfrmBase> w;
        if (kind == QLatin1String("base"))
            w = std::make_unique<TfrmBase>(nullptr, u("对话框"));
        else if (kind == QLatin1String("input"))
            w = std::make_unique<AreaScreen>();
        else if (kind == QLatin1String("desk"))
            w = std::make_unique<TfrmBaseDesk>(nullptr, u("房台"));
        else
            w = windowWithStep(kind, [] {}).first;
        QVERIFY(activate(w.get()));
        // Esc has to go through rejection: the window hides and rejected fires exactly once.
        QSignalSpy rejected(w.get(), &QDialog::rejected);
        // The key goes to the focused widget when there is one, else to the window itself, so an
        // entry that holds focus is part of the path.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(rejected.size(), 1);
    }

    // A button whose step fails says why in one message; the window stays.
    void aFailingButtonStepIsShown_data() {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"page", "page input", "query"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aFailingButtonStepIsShown() {
        QFETCH(QString, kind);
        // The step queries a table that does not exist, so clicking raises a database error inside
        // the button's handler.
        auto [w, button] =
            windowWithStep(kind, [this] { Query(db(), QStringLiteral("SELECT * FROM NO_SUCH_TABLE")).exec(); });
        QVERIFY(activate(w.get()));
        MessageRecorder rec;
        button->click();
        // That error must become exactly one message naming the table, in any letter case, while
        // the window stays open.
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("NO_SUCH_TABLE"), Qt::CaseInsensitive));
        QVERIFY(w->isVisible());
    }

    void statusBarShowsBusinessDateAndClock() {
        // The business date is stored before the window is built. Panel 2 shows it, and panel 1
        // shows the system clock, which must change within 3 seconds.
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2001-02-03")));
        AreaScreen w;
        QCOMPARE(w.statusPanelText(2), u("营业日期： 2001-02-03"));
        const QString clock = w.statusPanelText(1);
        QVERIFY(clock.startsWith(u("系统日期： ")));
        QTRY_VERIFY_WITH_TIMEOUT(w.statusPanelText(1) != clock, 3000);
    }

    // A window nearly as large as its opener covers it below its menu bar and down to its bottom,
    // so that one status bar shows, not two stacked; a smaller one stays centred on it, and a
    // small dialog carries no status bar of its own. Every one stays on the screen.
    void placedOverItsOpener_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("covers");
        QTest::addColumn<bool>("statusBar");
        // 1000×600 nearly fills the opener and 900×2000 exceeds the screen, so both cover it with
        // a status bar. 620×300 is centred and keeps a status bar; 420×200 is centred without one.
        QTest::newRow("module window") << QSize(1000, 600) << true << true;
        QTest::newRow("taller than the screen") << QSize(900, 2000) << true << true;
        QTest::newRow("medium window") << QSize(620, 300) << false << true;
        QTest::newRow("small dialog") << QSize(420, 200) << false << false;
    }
    void placedOverItsOpener() {
        QFETCH(QSize, size);
        QFETCH(bool, covers);
        QFETCH(bool, statusBar);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        TfrmBase opener(nullptr, u("主窗口"));
        auto *menu = new QMenuBar(&opener);
        menu->addMenu(u("&S系统管理"));
        opener.layout()->setMenuBar(menu);
        // The opener fills the available screen inset by 8, 30, 8 and 8 pixels, and its menu bar
        // sets the top limit for a covering window.
        opener.setGeometry(screen.adjusted(8, 30, -8, -8));
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));
        TfrmBase w(&opener, u("帐单查询"));
        w.resize(size);
        w.show();
        // Every size, including the one taller than the screen, must end up inside the available
        // area.
        QVERIFY(screen.contains(w.geometry()));
        QCOMPARE(w.sbHintInfo()->isVisibleTo(&w), statusBar);
        if (covers) {
            // A covering window shares the opener's bottom edge and starts at or below its menu
            // bar.
            QCOMPARE(w.geometry().bottom(), opener.geometry().bottom());
            QVERIFY(w.geometry().top() >= opener.geometry().top() + menu->height());
        } else {
            // A smaller window must sit within 2 pixels (Manhattan distance) of the opener's
            // centre, allowing for halving odd sizes.
            QVERIFY((w.geometry().center() - opener.geometry().center()).manhattanLength() <= 2);
        }
    }

    // Leaving and reactivating the window must not append the suffix a second time; the title
    // combines the caption with the shop, operator and post from init.
    void captionSuffixAppearsOnce() {
        AreaScreen w;
        QDialog other;
        QVERIFY(activate(&w));
        QVERIFY(activate(&other));
        QVERIFY(activate(&w));
        QCOMPARE(w.windowTitle(), u("员工分区--测试酒楼   操作员：管理员  职务：经理"));
    }

    // Return moves focus from ANO to ANAME, and from the last entry on to the add button.
    void enterInLastEntryMovesToFirstButton() {
        AreaScreen w;
        QVERIFY(activate(&w));
        edit(w, "ANO")->setFocus();
        QTest::keyClick(edit(w, "ANO"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(w, "ANAME"));
        QTest::keyClick(edit(w, "ANAME"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.btnAdd());
    }

    void checkRightDeniesOnlyRefusedCodes() {
        // Stores a single refused right, miRebate, for login 001.
        Query(db(), QStringLiteral(
                        "INSERT INTO SYSRIGHTSET (LNO, RSFUN, RSNAME, RSRIGHT) VALUES ('001', 'miRebate', "
                        "'x', :R)"))
            .bind(QStringLiteral(":R"), false)
            .exec();
        MessageRecorder rec;
        AreaScreen w;
        // miDayOver has no row, and the check passes without any message.
        QVERIFY(w.CheckRight(QStringLiteral("miDayOver")));
        QVERIFY(rec.messages().isEmpty());
        // The stored refusal fails the check and shows one information message.
        QVERIFY(!w.CheckRight(QStringLiteral("miRebate")));
        QCOMPARE(rec.lastText(), u("对不起你没有该权限！"));
        QCOMPARE(rec.messages().last().caption, u("信息提示"));
    }

    void pagesActOnTheCurrentPage() {
        MessageRecorder rec;
        AreaTeamScreen w;
        QVERIFY(activate(&w));
        // The first page uses the framework's own labels, and OK and Cancel are off while nothing
        // is edited.
        QCOMPARE(w.btnAdd()->text(), u("&A增加"));
        QVERIFY(!w.btnOk()->isEnabled() && !w.btnCancel()->isEnabled());

        // Deleting an area with teams is refused on page 1.
        w.btnDelete()->click();
        QCOMPARE(rec.lastText(), u("不能删除记录，数据已被使用"));
        QCOMPARE(areaNames().size(), 2);

        // Page 2 follows the master list and saves the team under the chosen area.
        w.setCurrentPage(2);
        QVERIFY(w.teams->isOpen());
        QCOMPARE(w.teams->count(), 1);
        // Choosing area 02 empties the team list. Add then disables the page-2 grid, and OK stores
        // T02, whose ANO comes from the before-post hook.
        w.areas->setCurrentRow(1);
        QCOMPARE(w.teams->count(), 0);
        w.btnAdd()->click();
        QVERIFY(!w.pageGrid(2)->isEnabled() && w.btnOk()->isEnabled());
        type(edit(w, "GNO"), QStringLiteral("T02"));
        type(edit(w, "GNAME"), u("二组"));
        w.btnOk()->click();
        QCOMPARE(w.teams->count(), 1);
        Query q(db(), QStringLiteral("SELECT ANO FROM TEAM WHERE GNO = 'T02'"));
        QVERIFY(q.exec().next());
        QCOMPARE(q.text("ANO"), QStringLiteral("02"));

        // A page with its own buttons and no data set.
        w.setCurrentPage(w.notePage);
        QCOMPARE(w.btnAdd()->text(), u("全选"));
        QCOMPARE(w.btnDelete()->text(), u("清除"));
        // The note page's labels replace the defaults, and alwaysEnabled keeps OK and Cancel on.
        // Going back to page 1 restores the default labels and disabled OK.
        QVERIFY(w.btnOk()->isEnabled() && w.btnCancel()->isEnabled());
        w.btnAdd()->click();
        QCOMPARE(w.selectAllClicks, 1);
        w.setCurrentPage(1);
        QCOMPARE(w.btnAdd()->text(), u("&A增加"));
        QVERIFY(!w.btnOk()->isEnabled());
    }

    void pageDeactivationClosesCurrentPage() {
        AreaTeamScreen w;
        QVERIFY(activate(&w));
        // The same deactivation rule holds on a paged window: the page-1 table in edit is closed
        // and its typed change dropped.
        type(edit(w, "ANAME"), QStringLiteral("X"));
        QVERIFY(w.pageTable(1)->isEditing());
        QDialog other;
        QVERIFY(activate(&other));
        QVERIFY(!w.pageTable(1)->isOpen());
        QVERIFY(activate(&w));
        QCOMPARE(edit(w, "ANAME")->text(), u("东区"));
        QCOMPARE(areaNames().first(), u("01=东区"));

        // Lists are read again on return but stay on the row that was chosen.
        w.setCurrentPage(2);
        // With area 02 chosen, deactivation closes the team list. On return the master stays on 02
        // and teams is re-read for it, giving 0 rows.
        w.areas->setCurrentRow(1);
        QVERIFY(activate(&other));
        QVERIFY(!w.teams->isOpen());
        QVERIFY(activate(&w));
        QCOMPARE(w.areas->text("ANO"), QStringLiteral("02"));
        QVERIFY(w.teams->isOpen());
        QCOMPARE(w.teams->count(), 0);
    }
};

// QTEST_MAIN builds the QApplication and runs the private slots in order. The moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestFramework)
#include "tst_ui_framework.moc"
