/*
 * Drives the operators-and-rights window and the employee input window through their buttons,
 * checking both the widgets and the rows left in a fresh test database. init builds the schema for
 * each test, logs in through a data module and adds a second level '002' with no operators.
 * cleanup tears both down again. A MessageRecorder in a test collects the messages the windows
 * show, so the test compares their text and caption. Database triggers installed in rightsPage
 * make one chosen write fail, so the test can check that a refused save leaves the stored rights
 * as they were.
 */
#include "EditableTable.h"
#include "Messages.h"
#include "Operators.h"
#include "Query.h"
#include "Rights.h"
#include "RightsStore.h"
#include "RightsTexts.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmPageInputEmployee.h"
#include "TfrmPgRight.h"
#include "UiTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Returns the line edit named "ed" plus the column name on the given page, or null when that page
// has none, as findChild does.
QLineEdit *entry(TfrmBasePageInput &w, int page, const char *column)
{
    return w.page(page)->findChild<QLineEdit *>(QStringLiteral("ed") + QLatin1String(column));
}

} // namespace

class TestUiRights : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // Goes through the data module, so it is usable only between init and cleanup.
    Connection &db() { return m_dm->db(); }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        // The tests below rely on this login being operator 001 at level 001, the only operator
        // who manages rights.
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        // A level with no operators, so the operator grid is empty there and the rights page has a
        // level other than the manager's.
        run(db(), QStringLiteral("INSERT INTO MANLEVEL (LNO, LNAME) VALUES ('002', 'cashier')"));
    }

    void cleanup()
    {
        // The data module goes first, since db() hands out its connection and that connection was
        // made on the test database.
        m_dm.reset();
        m_db.reset();
    }

    void operatorsPage()
    {
        MessageRecorder messages;
        TfrmPgRight w;
        QVERIFY(activate(&w));
        // The window opens on page 1 with OK and Cancel disabled until a row is edited.
        QCOMPARE(w.currentPage(), 1);
        QVERIFY(!w.btnOk()->isEnabled() && !w.btnCancel()->isEnabled());

        // The only operator who manages rights stays.
        QCOMPARE(w.qy1()->text(QStringLiteral("BNNO")), QStringLiteral("001"));
        // Deleting the last operator who manages rights is refused with two notices joined into
        // one message, and the grid still holds one row.
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u(texts::KeepRightNotice) + u(texts::RefuseOperatorDelete));
        QCOMPARE(w.qy1()->count(), 1);

        // The operator grid shows only the current level's operators, so moving to '002' empties
        // it.
        QVERIFY(w.qyLevel()->locate({QStringLiteral("002")}));
        QVERIFY(w.qy1()->isEmpty());

        w.btnAdd()->click();
        // A new operator takes LNO from the level that is current above the grid.
        QCOMPARE(entry(w, 1, "LNO")->text(), QStringLiteral("002"));
        type(entry(w, 1, "BNNO"), QStringLiteral("005"));
        type(entry(w, 1, "BNNAME"), u("收银甲"));

        // A new operator is not saved without a password, nor with two that differ.
        const struct {
            const char *first, *again, *message;
        } refusals[] = {{"", "", texts::PasswordRequired}, {"pw-5", "pw-6", texts::PasswordMismatch}};
        // Each refusal leaves the row in Insert state and writes nothing to BMAN. After the second
        // case the fields hold "pw-5" and "pw-6".
        for (const auto &r : refusals) {
            type(w.edPassword(), QLatin1String(r.first));
            type(w.edPasswordAgain(), QLatin1String(r.again));
            w.btnOk()->click();
            QCOMPARE(messages.lastText(), u(r.message));
            QCOMPARE(w.qy1()->state(), EditableTable::State::Insert);
            QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM BMAN WHERE BNNO = :K"), QStringLiteral("005")),
                     QStringLiteral("0"));
        }
        // Making the second field "pw-5" as well lets the save go through.
        type(w.edPasswordAgain(), QStringLiteral("pw-5"));
        w.btnOk()->click();
        QCOMPARE(w.qy1()->state(), EditableTable::State::Browse);
        QCOMPARE(one(db(), QStringLiteral("SELECT LNO FROM BMAN WHERE BNNO = :K"), QStringLiteral("005")),
                 QStringLiteral("002"));
        LoginContext ctx;
        // The stored password is checked through the login routine itself, and the password field
        // is emptied after the save.
        QVERIFY(CheckOperatorLogin(db(), ctx, QStringLiteral("005"), QStringLiteral("pw-5")));
        QVERIFY(w.edPassword()->text().isEmpty());

        // The grid says whether a password is set and never holds the hash.
        const QString hash =
            one(db(), QStringLiteral("SELECT BNPASSWORD FROM BMAN WHERE BNNO = :K"), QStringLiteral("005"));
        QCOMPARE(w.qy1()->count(), 1);
        QStringList cells;
        for (int col = 0; col < w.qy1()->columnCount(); ++col)
            cells << w.qy1()->data(w.qy1()->index(0, col)).toString();
        // Four cells: number, name, the password-set text in place of the password, and an empty
        // fourth column.
        QCOMPARE(cells, QStringList({QStringLiteral("005"), u("收银甲"), u(texts::PasswordSet), QString()}));
        QVERIFY(!w.qy1()->value(QStringLiteral("BNPASSWORD")).isValid());
        QVERIFY(!hash.isEmpty() && !cells.join(QString()).contains(hash));
    }

    void rightsPage_data()
    {
        // Each row names a level, the boxes to untick, an optional right whose insert a trigger
        // refuses, and the expected message and outcome.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("untick");  // a code, or "*" for every box
        QTest::addColumn<QString>("failing"); // a code whose write the database refuses
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");

        QTest::newRow("all written") << "002"
                                     << "miRebate"
                                     << "" << u(texts::RightsSaved) << true;
        // The trigger refuses miChecked, so the message names that right's caption even though
        // miRebate was the box unticked.
        QTest::newRow("one write fails") << "002"
                                         << "miRebate"
                                         << "miChecked" << u(texts::RightsNotSavedFor).arg(u("结帐")) << false;
        // Clearing every box at level 001 would take the manager right from its last holder, so
        // the save is refused before any write.
        QTest::newRow("only manager level unticked")
            << "001"
            << "*"
            << "" << u(texts::KeepRightNotice) + u(texts::RefuseRightsSave) << false;
    }
    void rightsPage()
    {
        QFETCH(QString, level);
        QFETCH(QString, untick);
        QFETCH(QString, failing);
        QFETCH(QString, message);
        QFETCH(bool, saved);
        if (!failing.isEmpty()) {
            // The condition is pasted into trigger SQL. PostgreSQL needs a plpgsql function plus a
            // trigger, while SQLite takes the condition in a WHEN clause and aborts with RAISE.
            const QString cond = QStringLiteral("NEW.RSFUN = '%1'").arg(failing);
            if (db().isPostgres()) {
                run(db(), QStringLiteral("CREATE FUNCTION refuse_one() RETURNS trigger AS $f$ BEGIN IF %1 THEN "
                                         "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $f$ LANGUAGE plpgsql")
                              .arg(cond));
                run(db(), QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON SYSRIGHTSET "
                                         "FOR EACH ROW EXECUTE FUNCTION refuse_one()"));
            } else {
                run(db(), QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON SYSRIGHTSET WHEN %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(cond));
            }
        }

        // Rows the schema itself gives a level (a right refused unless a row allows it) stay when a save is refused.
        const QString rowsBefore = one(db(), QStringLiteral("SELECT COUNT(*) FROM SYSRIGHTSET WHERE LNO = :K"), level);
        MessageRecorder messages;
        TfrmPgRight w;
        QVERIFY(activate(&w));
        QVERIFY(w.qyLevel()->locate({level}));
        w.setCurrentPage(2);
        // On page 2 the four buttons take rights-page captions, and Add and Delete then tick or
        // clear every box.
        QCOMPARE(QStringList({w.btnAdd()->text(), w.btnDelete()->text(), w.btnOk()->text(), w.btnCancel()->text()}),
                 QStringList({u("全选"), u("清除"), u("确定"), u("取消")}));
        QVERIFY(w.btnOk()->isEnabled() && w.btnCancel()->isEnabled());
        // One box per menu entry, all ticked at first. The manager right's box is marked in red.
        QCOMPARE(w.rightBoxes().size(), LoadMenu(db()).size());
        QVERIFY(std::all_of(w.rightBoxes().begin(), w.rightBoxes().end(), [](QCheckBox *b) { return b->isChecked(); }));
        QVERIFY(w.rightBox(RightManagerCode)->styleSheet().contains(QStringLiteral("red")));

        if (untick == QLatin1String("*"))
            w.btnDelete()->click();
        else
            w.rightBox(untick)->setChecked(false);
        w.btnOk()->click();

        QCOMPARE(messages.lastText(), message);
        // The caption is Info on success and for the refused manager save, and Error when a write
        // failed.
        QCOMPARE(messages.messages().last().caption,
                 u(saved || untick == "*" ? texts::InfoCaption : texts::ErrorCaption));
        // A successful save leaves one row per box, ticked or not. For example, with the trigger
        // active the count stays at rowsBefore.
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM SYSRIGHTSET WHERE LNO = :K"), level),
                 saved ? QString::number(w.rightBoxes().size()) : rowsBefore);
        // With "*", the manager right is the one checked, since that is the right the refusal
        // protects.
        QCOMPARE(HasRight(db(), level, untick == "*" ? RightManagerCode : untick), !saved);

        // "取消" reads the boxes back from the database.
        w.btnCancel()->click();
        QCOMPARE(w.rightBox(untick == "*" ? RightManagerCode : untick)->isChecked(), !saved);
        w.setCurrentPage(1);
        // Back on page 1 nothing is being edited, so OK is disabled again.
        QVERIFY(!w.btnOk()->isEnabled());
    }

    void boxesFollowTheLevel()
    {
        // Refuses miPay to '002' only. The window opens on level 001, whose boxes are all ticked,
        // and must reload them when '002' is located.
        QVERIFY(SaveRight(db(), QStringLiteral("002"), QStringLiteral("miPay"), false, u("银台交班")));
        TfrmPgRight w;
        QVERIFY(activate(&w));
        w.setCurrentPage(2);
        QVERIFY(w.rightBox(QStringLiteral("miPay"))->isChecked());
        QVERIFY(w.qyLevel()->locate({QStringLiteral("002")}));
        QVERIFY(!w.rightBox(QStringLiteral("miPay"))->isChecked());
        QVERIFY(w.rightBox(QStringLiteral("miRebate"))->isChecked());
    }

    void levelRenumberCarriesOperatorsAndLogin()
    {
        MessageRecorder messages;
        TfrmPgRight w;
        QVERIFY(activate(&w));
        // Page 3 edits levels. Renumbering 001 to 009 must move operator 001 with it and update
        // the logged-in context, without showing any message.
        w.setCurrentPage(3);
        QVERIFY(w.qy3()->locate({QStringLiteral("001")}));
        type(entry(w, 3, "LNO"), QStringLiteral("009"));
        type(entry(w, 3, "LNAME"), u("店长"));
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(one(db(), QStringLiteral("SELECT LNO FROM BMAN WHERE BNNO = :K"), QStringLiteral("001")),
                 QStringLiteral("009"));
        QCOMPARE(m_dm->Context.LevelNo, QStringLiteral("009"));
        // Captions name the level the operator now holds.
        QCOMPARE(m_dm->Context.LevelName, u("店长"));
        QVERIFY(w.qyLevel()->locate({QStringLiteral("009")}));
    }

    void employeeChain()
    {
        // Two areas with one team each, so area and team lists have a current row to follow.
        for (const char *sql : {"INSERT INTO AREA (ANO, ANAME) VALUES ('01', 'east')",
                                "INSERT INTO AREA (ANO, ANAME) VALUES ('02', 'west')",
                                "INSERT INTO TEAM (GNO, ANO, GNAME) VALUES ('T1', '01', 'one')",
                                "INSERT INTO TEAM (GNO, ANO, GNAME) VALUES ('T2', '02', 'two')"})
            run(db(), QString::fromLatin1(sql));
        MessageRecorder messages;
        TfrmPageInputEmployee w;
        QVERIFY(activate(&w));

        // Page 1: the employee joins the team current in the list above.
        QVERIFY(w.qyArea()->locate({QStringLiteral("02")}));
        // Locating area 02 moves the team list to T2, the team a new employee joins.
        QCOMPARE(w.qyTeam()->text(QStringLiteral("GNO")), QStringLiteral("T2"));
        w.btnAdd()->click();
        type(entry(w, 1, "ZYNO"), QStringLiteral("0007"));
        type(entry(w, 1, "NAME"), u("小王"));
        // A non-money standard is refused with a message quoting it. 1200.5 is then saved and
        // shown as typed in column 2.
        type(entry(w, 1, "StandARD"), QStringLiteral("abc"));
        w.btnOk()->click();
        QCOMPARE(messages.lastText(), u(texts::StandardNotMoney).arg(QStringLiteral("abc")));
        type(entry(w, 1, "StandARD"), QStringLiteral("1200.5"));
        w.btnOk()->click();
        QCOMPARE(one(db(), QStringLiteral("SELECT GNO FROM GZRYB WHERE ZYNO = :K"), QStringLiteral("0007")),
                 QStringLiteral("T2"));
        QCOMPARE(w.qy1()->data(w.qy1()->index(0, 2)).toString(), QStringLiteral("1200.5"));

        // Page 2: the team joins the area current in the list.
        w.setCurrentPage(2);
        QVERIFY(w.qyArea()->locate({QStringLiteral("01")}));
        w.btnAdd()->click();
        type(entry(w, 2, "GNO"), QStringLiteral("T3"));
        type(entry(w, 2, "GNAME"), u("三组"));
        w.btnOk()->click();
        QCOMPARE(one(db(), QStringLiteral("SELECT ANO FROM TEAM WHERE GNO = :K"), QStringLiteral("T3")),
                 QStringLiteral("01"));

        // Rows still holding others are kept.
        const struct {
            int page;
            const char *key;
            const char *table;
        } inUse[] = {{2, "T2", "TEAM WHERE GNO"}, {3, "01", "AREA WHERE ANO"}};
        QVERIFY(w.qyArea()->locate({QStringLiteral("02")}));
        for (const auto &c : inUse) {
            w.setCurrentPage(c.page);
            QVERIFY(w.pageTable(c.page)->locate({QString::fromLatin1(c.key)}));
            w.btnDelete()->click();
            QCOMPARE(messages.lastText(), u(texts::CannotDelete));
            QCOMPARE(messages.messages().last().caption, u(texts::ErrorCaption));
            QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM %1 = :K").arg(QLatin1String(c.table)),
                         QString::fromLatin1(c.key)),
                     QStringLiteral("1"));
        }
    }
};

QTEST_MAIN(TestUiRights)
#include "tst_ui_rights.moc"
