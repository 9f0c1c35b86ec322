/*
 * Qt Test cases that drive the login form, the main window's re-login dialog and the
 * password-change form against a fresh test database built by Venue, then check the recorded
 * message boxes, focus and selection, and what ended up in the database. Each test arranges
 * operators, levels or system variables with SQL first and then clicks, types or triggers actions.
 * A callback given to whenModal is armed before the click or trigger that opens that modal dialog,
 * and flags it sets are only checked after that call returns. MessageRecorder is created just
 * before the step under test, so lastText refers to what that step showed.
 */
#include "UiTest.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "Operators.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "Texts.h"
#include "TfrmAgainLogin.h"
#include "TfrmBaseDataModule.h"
#include "TfrmLogin.h"
#include "TfrmMenu.h"
#include "TfrmUpdatePassword.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace vz;
using namespace vz::test;

namespace {
// Same yyyy-MM-dd form as the stored BusiDate values (for example 2001-01-01), so a moved business
// date can be checked by plain string equality.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Object names of the enabled actions in actionList order, so comparing against a QStringList
// checks both the set and its order.
QStringList enabledActions(const TfrmMenu &menu) {
    QStringList out;
    for (QAction *a : menu.actionList())
        if (a->isEnabled())
            out << a->objectName();
    return out;
}

// Opens the re-login dialog through miRelogin, checks the password field hides its text, and fills
// in number and password; QVERIFY(shown) fails the test if no dialog came up.
void relogin(TfrmMenu &menu, const QString &no, const QString &password) {
    bool shown = false;
    whenModal<TfrmAgainLogin>([&](TfrmAgainLogin *dlg) {
        shown = true;
        QCOMPARE(dlg->edPassword()->echoMode(), QLineEdit::Password);
        dlg->edNo()->setText(no);
        dlg->edPassword()->setText(password);
        dlg->btnOK()->click();
        // A refused login leaves the dialog open, so Exit is clicked to end it and let trigger()
        // return.
        if (dlg->isVisible())
            dlg->btnExit()->click();
    });
    menu.findAction(QStringLiteral("miRelogin"))->trigger();
    QVERIFY(shown);
}
} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    // Applies to every widget the tests below create.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // A wrong password must show WrongLogin in an info box and keep the form open, with the number
    // selected and focused for retyping and the password left as typed.
    void aWrongPasswordChangesNothing() {
        Venue v;
        TfrmLogin login;
        QVERIFY(login.connected());
        QVERIFY(activate(&login));
        QCOMPARE(login.edPassword()->echoMode(), QLineEdit::Password);
        QCOMPARE(login.edNo()->toolTip(), u("输入工号"));
        login.edNo()->setText(QStringLiteral("001"));
        login.edPassword()->setText(QStringLiteral("wrong"));
        login.edPassword()->setFocus();
        MessageRecorder messages;
        QTest::mouseClick(login.btnOK(), Qt::LeftButton);

        QCOMPARE(messages.lastText(), u(texts::WrongLogin));
        QCOMPARE(messages.messages().last().caption, u(texts::InfoCaption));
        QCOMPARE(login.edNo()->text(), QStringLiteral("001"));
        QCOMPARE(login.edNo()->selectedText(), QStringLiteral("001"));
        QVERIFY(login.edNo()->hasFocus());
        QCOMPARE(login.edPassword()->text(), QStringLiteral("wrong"));
        QVERIFY(login.isVisible());
        // An empty context and no firstrun value show that none of the steps after a successful
        // login ran.
        QVERIFY(v.dm->Context.OperatorNo.isEmpty());
        QVERIFY(v.dm->Context.UnitName.isEmpty());
        QVERIFY(v.sys("firstrun").isEmpty());
    }

    // Runs the same login twice on one database: the first pass must report firstrun "first" and
    // move BusiDate to today, the second "nofirst" and leave it at 2001-01-01.
    void theFirstRunMovesTheBusinessDateAndTheNextLeavesIt() {
        Venue v;
        {
            // The inner block ends this connection's lifetime before any login form is built.
            auto c = v.tdb.connect();
            SetSysVariable(*c, QStringLiteral("Unit"), u("测试餐厅"));
            SetSysVariable(*c, QStringLiteral("BusiDate"), QStringLiteral("2001-01-01"));
            // Keeps the main window's own first-time step out of this test.
            SetSysVariable(*c, QStringLiteral("FirstTime"), QStringLiteral("1"));
        }
        for (const QString &expected : {QStringLiteral("first"), QStringLiteral("nofirst")}) {
            // BusiDate is reset before each pass, so the second pass can only keep 2001-01-01 if
            // the login left it alone.
            SetSysVariable(*v.tdb.connect(), QStringLiteral("BusiDate"), QStringLiteral("2001-01-01"));
            TfrmLogin login;
            QVERIFY(activate(&login));
            QCOMPARE(login.windowTitle(), u("系统登录--测试餐厅"));
            login.edNo()->setText(QStringLiteral("001"));
            login.edPassword()->setText(TestDatabase::password());
            QString menuCaption;
            // QTRY_VERIFY waits until the menu is the active window before its caption is read;
            // closing it lets the click at the next step return.
            whenModal<TfrmMenu>([&](TfrmMenu *menu) {
                QTRY_VERIFY(menu->isActiveWindow());
                menuCaption = menu->windowTitle();
                menu->close();
            });
            login.btnOK()->click();
            QVERIFY(!login.isVisible());
            QCOMPARE(login.result(), int(QDialog::Accepted));
            // The caption combines the unit name set above with the operator's name and level.
            QCOMPARE(menuCaption, u("vavazaviV3.2--测试餐厅   操作员：管理员  职务：系统管理员"));
            QCOMPARE(v.dm->Context.UnitName, u("测试餐厅"));
            QCOMPARE(v.sys("firstrun"), expected);
            QCOMPARE(v.sys("BusiDate"),
                     expected == QLatin1String("first") ? today() : QStringLiteral("2001-01-01"));
        }
        // After two logins from the same computer the WORKSTATION table must hold exactly one row,
        // named after Context.ComputerName.
        Query ws(v.db(), QStringLiteral("SELECT WSNAME FROM WORKSTATION"));
        ws.exec();
        QVERIFY(ws.next());
        QCOMPARE(ws.text(QStringLiteral("WSNAME")), v.dm->Context.ComputerName);
        QVERIFY(!ws.next());
    }

    // Here no BusiDate value is set; the first login must still report "first" but must leave no
    // BusiDate row behind.
    void theFirstRunAddsNoBusinessDate() {
        Venue v;
        TfrmLogin login;
        login.edNo()->setText(QStringLiteral("001"));
        login.edPassword()->setText(TestDatabase::password());
        whenModal<TfrmMenu>([](TfrmMenu *menu) { menu->close(); });
        SetSysVariable(v.db(), QStringLiteral("FirstTime"), QStringLiteral("1"));
        login.btnOK()->click();
        QCOMPARE(v.sys("firstrun"), QStringLiteral("first"));
        Query q(v.db(), QStringLiteral("SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :n"));
        q.bind(QStringLiteral(":n"), QStringLiteral("BusiDate")).exec();
        QVERIFY(!q.next());
    }

    // Points a single-mode setup at a database file that does not exist inside an empty temporary
    // directory.
    void anUnreachableDatabaseEndsTheStart() {
        QTemporaryDir dir;
        WorkstationSettings settings(dir.filePath(QStringLiteral("Mezzor.ini")));
        settings.setServerValue(QStringLiteral("VerType"), QStringLiteral("single"));
        settings.setServerValue(QStringLiteral("SqliteFile"), dir.filePath(QStringLiteral("missing.db")));
        TfrmBaseDataModule dm(&settings);
        // Recorder comes before the form, because the DatabaseDown box appears while TfrmLogin is
        // being constructed.
        MessageRecorder messages;
        TfrmLogin login;
        QVERIFY(!login.connected());
        QCOMPARE(messages.lastText(), u(texts::DatabaseDown));
        QCOMPARE(messages.messages().last().caption, u(texts::InfoCaption));
    }

    // Adds operator 002 whose level 002 is refused miRight and miQySell, so a later re-login can
    // be told apart by which actions it enables.
    void logOffLocksUntilAnotherOperatorLogsIn() {
        Venue v;
        v.logIn();
        Query(v.db(), QStringLiteral("INSERT INTO MANLEVEL(LNO, LNAME) VALUES('002', :n)"))
            .bind(QStringLiteral(":n"), u("收银员"))
            .exec();
        AddOperator(v.db(), QStringLiteral("002"), u("小李"), QStringLiteral("pw-two"),
                    QStringLiteral("002"));
        Query(v.db(),
              QStringLiteral("INSERT INTO SYSRIGHTSET(LNO, RSFUN, RSNAME, RSRIGHT) VALUES('002', 'miRight', "
                             "'x', 0), ('002', 'miQySell', 'x', 0)"))
            .exec();

        TfrmMenu menu;
        QVERIFY(activate(&menu));
        // Question boxes are answered No here; setAnswer switches to Yes further down.
        MessageRecorder messages(QMessageBox::No);
        menu.findAction(QStringLiteral("miDestoryOper"))->trigger();
        QCOMPARE(messages.lastText(), u(texts::AskLogOff));
        // After a declined log-off the first operator's rights are still in force.
        QVERIFY(menu.findAction(QStringLiteral("miQySell"))->isEnabled());

        messages.setAnswer(QMessageBox::Yes);
        menu.findAction(QStringLiteral("miDestoryOper"))->trigger();
        // Only these four actions stay enabled while logged off, listed in actionList order.
        const QStringList locked{QStringLiteral("miRelogin"), QStringLiteral("miExit"),
                                 QStringLiteral("miHelp"), QStringLiteral("miRefreshHelp")};
        QCOMPARE(enabledActions(menu), locked);
        // Nobody is named while the workstation is logged off, not even after the window returns.
        const QString operatorName = v.dm->Context.OperatorName;
        QVERIFY(!operatorName.isEmpty());
        QVERIFY(!menu.windowTitle().contains(operatorName));
        QVERIFY(!menu.windowTitle().contains(u(texts::CaptionOperator)));
        QVERIFY(reactivate(&menu));
        QCOMPARE(enabledActions(menu), locked);
        QVERIFY(!menu.windowTitle().contains(operatorName));

        // A failed re-login keeps the window locked.
        relogin(menu, QStringLiteral("002"), QStringLiteral("wrong"));
        // The refused re-login shows WrongLogin and leaves the same four actions enabled.
        QCOMPARE(messages.lastText(), u(texts::WrongLogin));
        QVERIFY(reactivate(&menu));
        QCOMPARE(enabledActions(menu), locked);

        // Logging in as 002 applies level 002's rights: the two refused actions stay disabled
        // while the others come back.
        relogin(menu, QStringLiteral("002"), QStringLiteral("pw-two"));
        QVERIFY(reactivate(&menu));
        QVERIFY(!menu.findAction(QStringLiteral("miRight"))->isEnabled());
        QVERIFY(!menu.findAction(QStringLiteral("miQySell"))->isEnabled());
        QVERIFY(menu.findAction(QStringLiteral("miOrderPos"))->isEnabled());
        QVERIFY(menu.findAction(QStringLiteral("miDestoryOper"))->isEnabled());
        QVERIFY(menu.windowTitle().endsWith(u("操作员：小李  职务：收银员")));
    }

    // One Enter after the password logs in at F9, and the caption names the new operator as soon
    // as the dialog closes.
    void oneEnterAfterThePasswordLogsIn() {
        // Same operator 002 and level as above, without any refused rights.
        Venue v;
        v.logIn();
        Query(v.db(), QStringLiteral("INSERT INTO MANLEVEL(LNO, LNAME) VALUES('002', :n)"))
            .bind(QStringLiteral(":n"), u("收银员"))
            .exec();
        AddOperator(v.db(), QStringLiteral("002"), u("小李"), QStringLiteral("pw-two"), QStringLiteral("002"));
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        QVERIFY(!menu.windowTitle().contains(u("小李")));
        bool closedByEnter = false;
        whenModal<TfrmAgainLogin>([&](TfrmAgainLogin *dlg) {
            dlg->edNo()->setText(QStringLiteral("002"));
            dlg->edPassword()->setFocus();
            // Characters are typed into the focused password field so that the Return below
            // arrives the way a user's would.
            type(dlg->edPassword(), QStringLiteral("pw-two"));
            QTest::keyClick(dlg->edPassword(), Qt::Key_Return);
            // Recorded before the Exit fallback, which only runs if Return left the dialog open.
            closedByEnter = !dlg->isVisible();
            if (dlg->isVisible())
                dlg->btnExit()->click();
        });
        menu.findAction(QStringLiteral("miRelogin"))->trigger();
        QVERIFY(closedByEnter);
        // Checked right after trigger() returns, without reactivating the window.
        QVERIFY(menu.windowTitle().endsWith(u("操作员：小李  职务：收银员")));
    }

    // With the old password left empty, a repeat that differs from the new password is refused
    // when Tab leaves it, and OK stays disabled until both match.
    void aMismatchingRepeatNeverEnablesOk() {
        Venue v;
        v.logIn();
        TfrmUpdatePassword w;
        QVERIFY(activate(&w));
        for (QLineEdit *e : {w.edOldPassword(), w.edNewPassword(), w.edRepeatPassword()})
            QCOMPARE(e->echoMode(), QLineEdit::Password);
        QVERIFY(!w.btnOK()->isEnabled());
        MessageRecorder messages;

        w.edNewPassword()->setText(QStringLiteral("new-1"));
        w.edRepeatPassword()->setFocus();
        w.edRepeatPassword()->setText(QStringLiteral("new-2"));
        QTest::keyClick(w.edRepeatPassword(), Qt::Key_Tab);
        // The mismatch shows WrongPassword and puts focus back on the repeat with its text
        // selected for retyping.
        QCOMPARE(messages.lastText(), u(texts::WrongPassword));
        QVERIFY(w.edRepeatPassword()->hasFocus());
        QCOMPARE(w.edRepeatPassword()->selectedText(), QStringLiteral("new-2"));
        QVERIFY(!w.btnOK()->isEnabled());

        w.edRepeatPassword()->setText(QStringLiteral("new-1"));
        QTest::keyClick(w.edRepeatPassword(), Qt::Key_Tab);
        // Once the repeat matches, OK is enabled and takes the focus.
        QVERIFY(w.btnOK()->isEnabled());
        QVERIFY(w.btnOK()->hasFocus());

        // Changing the new password afterwards withdraws the repeat.
        w.edNewPassword()->setFocus();
        // One more key in the new password makes the two differ again, which disables OK.
        QTest::keyClick(w.edNewPassword(), Qt::Key_X);
        QVERIFY(!w.btnOK()->isEnabled());
    }

    // Only a wrong, non-empty old password is refused on leaving the field; an empty one passes
    // this check.
    void leavingTheOldPasswordChecksIt_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<bool>("refused");
        QTest::newRow("wrong") << QStringLiteral("nope") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("right") << TestDatabase::password() << false;
    }

    void leavingTheOldPasswordChecksIt() {
        QFETCH(QString, oldPassword);
        QFETCH(bool, refused);
        Venue v;
        v.logIn();
        TfrmUpdatePassword w;
        QVERIFY(activate(&w));
        MessageRecorder messages;
        w.edOldPassword()->setText(oldPassword);
        QTest::keyClick(w.edOldPassword(), Qt::Key_Tab);
        // Relies on lastText being empty when no box was shown.
        QCOMPARE(messages.lastText(), refused ? u(texts::WrongPassword) : QString());
        // A refused entry keeps the focus; otherwise Tab moved it on.
        QCOMPARE(w.edOldPassword()->hasFocus(), refused);
        if (refused)
            QCOMPARE(w.edOldPassword()->selectedText(), oldPassword);
    }

    // At OK the old password is checked again; the empty one that passed the leave check is
    // refused here.
    void okVerifiesTheOldPasswordAgain_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<bool>("changes");
        QTest::newRow("wrong") << QStringLiteral("nope") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("right") << TestDatabase::password() << true;
    }

    void okVerifiesTheOldPasswordAgain() {
        QFETCH(QString, oldPassword);
        QFETCH(bool, changes);
        Venue v;
        v.logIn();
        TfrmUpdatePassword w;
        QVERIFY(activate(&w));
        MessageRecorder messages;
        // The old-password field never gets focus, so its leave check never runs and only the OK
        // check can refuse it.
        w.edNewPassword()->setFocus();
        w.edOldPassword()->setText(oldPassword);
        w.edNewPassword()->setText(QStringLiteral("new-pw"));
        w.edRepeatPassword()->setFocus();
        w.edRepeatPassword()->setText(QStringLiteral("new-pw"));
        QTest::keyClick(w.edRepeatPassword(), Qt::Key_Tab);
        QVERIFY(w.btnOK()->isEnabled());
        QVERIFY(w.btnOK()->hasFocus());
        // Matching new and repeat passwords produce no message before OK.
        QCOMPARE(messages.messages().size(), 0);

        w.btnOK()->click();
        QCOMPARE(messages.lastText(), changes ? u(texts::PasswordChanged) : u(texts::WrongPassword));
        // OK ends up disabled whether the change succeeded or not.
        QVERIFY(!w.btnOK()->isEnabled());
        LoginContext probe;
        // The stored password is probed directly: the new one works exactly when the change
        // happened, the old one exactly when it did not.
        QCOMPARE(CheckOperatorLogin(v.db(), probe, QStringLiteral("001"), QStringLiteral("new-pw")), changes);
        QCOMPARE(CheckOperatorLogin(v.db(), probe, QStringLiteral("001"), TestDatabase::password()),
                 !changes);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_ui_login.moc"
