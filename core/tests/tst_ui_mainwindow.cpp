/*
 * Qt Test cases for the main menu window TfrmMenu against a test database from Venue: how operator
 * rights enable actions in every place they appear, how failed lookups are reported, how the day
 * state gates the point of sale, when the business date and the automatic day close move, and what
 * the caption, status bar, menu letters, tiles, opening checklist and exit show. MenuScreens::set
 * registers, per action name, the factory that makes that action's screen; tests swap in fake
 * factories and clear them with an empty one afterwards, since the registration outlives the test.
 * activate and reactivate bring the window to the front, and several checks rely on work the
 * window does when that happens.
 */
#include "UiTest.h"
#include "LoginSteps.h"
#include "MenuScreens.h"
#include "OpeningChecklistPanel.h"
#include "Messages.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "Texts.h"
#include "TfrmAgainLogin.h"
#include "TfrmBaseDataModule.h"
#include "MenuIcons.h"
#include "TfrmMenu.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {
// Counts how often an action's screen was asked for; opens nothing.
struct ScreenProbe {
    // Action name whose screen factory this probe replaces.
    QString action;
    // Times the window asked for the screen; the factory returns a null dialog, so nothing opens.
    int opened = 0;
    // The factory captures this, so the probe must outlive every use of the action; tests declare
    // it before the menu so it is destroyed after it.
    explicit ScreenProbe(const QString &a) : action(a) {
        MenuScreens::set(action, [this](QWidget *) {
            ++opened;
            return std::unique_ptr<QDialog>();
        });
    }
    // Clears the registration so later tests do not count into a destroyed probe.
    ~ScreenProbe() { MenuScreens::set(action, {}); }
};

QStringList enabledActions(const TfrmMenu &menu) {
    QStringList out;
    for (QAction *a : menu.actionList())
        if (a->isEnabled())
            out << a->objectName();
    return out;
}

// Every action name in actionList order, enabled or not.
QStringList allActions(const TfrmMenu &menu) {
    QStringList out;
    for (QAction *a : menu.actionList())
        out << a->objectName();
    return out;
}

// Selects the group in lvMenu so that lvMenuList is refilled with its entries, then finds the
// caption there; returns null when either is missing. The selection change stays in effect.
QListWidgetItem *listEntry(TfrmMenu &menu, const QString &group, const QString &caption) {
    const auto groups = menu.lvMenu()->findItems(group, Qt::MatchExactly);
    if (groups.isEmpty())
        return nullptr;
    menu.lvMenu()->setCurrentItem(groups.first());
    const auto entries = menu.lvMenuList()->findItems(caption, Qt::MatchExactly);
    return entries.isEmpty() ? nullptr : entries.first();
}

// Clicks the centre of the entry inside the viewport, as a user's click would arrive.
void clickEntry(TfrmMenu &menu, QListWidgetItem *item) {
    QListWidget *list = menu.lvMenuList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Before activation only miExit and miHelp are enabled; activation under a level with no
    // refused rights enables every action.
    void actionsStartDisabledAndFollowAnUnrestrictedLevel() {
        Venue v{true};
        TfrmMenu menu;
        QCOMPARE(enabledActions(menu), (QStringList{QStringLiteral("miExit"), QStringLiteral("miHelp")}));
        QVERIFY(activate(&menu));
        QCOMPARE(enabledActions(menu), allActions(menu));
    }

    // After miQySell is refused, the menu bar still lists the action but it, its toolbar button
    // and its list entry must all be disabled, and no route may open the screen.
    void aRefusedRightDisablesEveryWayToTheFunction() {
        Venue v{true};
        ScreenProbe sell(QStringLiteral("miQySell"));
        ScreenProbe desk(QStringLiteral("miQyDesk"));
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        QTest::keyClick(&menu, Qt::Key_F6);
        // F6 reaches miQyDesk before anything is refused.
        QCOMPARE(desk.opened, 1);

        v.denyRight(QStringLiteral("001"), QStringLiteral("miQySell"));
        bool reloginShown = false;
        // A zero timer fires once the modal re-login dialog runs, logs in as the same operator,
        // and so makes the window reload that operator's rights.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TfrmAgainLogin *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            reloginShown = true;
            dlg->edNo()->setText(QStringLiteral("001"));
            dlg->edPassword()->setText(TestDatabase::password());
            dlg->btnOK()->click();
        });
        QTest::keyClick(&menu, Qt::Key_F9);
        QVERIFY(reloginShown);
        QVERIFY(reactivate(&menu));

        QAction *a = menu.findAction(QStringLiteral("miQySell"));
        QVERIFY(!a->isEnabled());
        bool inMenuBar = false;
        for (QMenu *m : menu.menuBar()->findChildren<QMenu *>())
            inMenuBar = inMenuBar || m->actions().contains(a);
        QVERIFY(inMenuBar);
        QVERIFY(!menu.toolBar()->widgetForAction(a)->isEnabled());
        QListWidgetItem *entry = listEntry(menu, u("营业分析"), u("销售分析"));
        QVERIFY(entry);
        QVERIFY(!(entry->flags() & Qt::ItemIsEnabled));

        // Tries the list entry, F5, the toolbar button and a direct trigger in turn; the count
        // must stay at zero.
        clickEntry(menu, entry);
        QTest::keyClick(&menu, Qt::Key_F5);
        QTest::mouseClick(menu.toolBar()->widgetForAction(a), Qt::LeftButton);
        a->trigger();
        QCOMPARE(sell.opened, 0);

        // The neighbour entry still works by a click.
        clickEntry(menu, listEntry(menu, u("营业分析"), u("房台分析")));
        QCOMPARE(desk.opened, 2);
    }

    void aFailingRightsLookupDenies() {
        Venue v{true};
        TfrmMenu menu;
        // The rights table is renamed after the menu is built but before activation, so the lookup
        // at activation fails.
        v.execPlain(QStringLiteral("ALTER TABLE SYSRIGHTSET RENAME TO SYSRIGHTSET_GONE"));
        MessageRecorder messages;
        QVERIFY(activate(&menu));
        QCOMPARE(enabledActions(menu), QStringList());
        // The failure is told, not taken for a level without rights.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().icon, QMessageBox::Critical);
    }

    void aFailingStatusReportStillAppliesTheRights() {
        Venue v{true};
        v.denyRight(QStringLiteral("001"), QStringLiteral("miQySell"));
        // The status table is renamed, so only the status report fails while the rights lookup
        // works.
        v.execPlain(QStringLiteral("ALTER TABLE WORKSTATIONSTATUS RENAME TO WORKSTATIONSTATUS_GONE"));
        MessageRecorder messages;
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        QVERIFY(!menu.findAction(QStringLiteral("miQySell"))->isEnabled());
        QVERIFY(menu.findAction(QStringLiteral("miOrderPos"))->isEnabled());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().icon, QMessageBox::Critical);
        // Closing the box activates the window again: the same failure is not shown again.
        for (int i = 0; i < 3; ++i)
            QVERIFY(reactivate(&menu));
        // Three more activations still leave a single box, and the refused right stays disabled.
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(!menu.findAction(QStringLiteral("miQySell"))->isEnabled());
    }

    // Only DayOver "1" keeps the point of sale closed; "0" and an empty value let it open.
    void aClosedDayRefusesThePointOfSale_data() {
        QTest::addColumn<QString>("dayOver");
        QTest::addColumn<bool>("opens");
        QTest::newRow("closed") << QStringLiteral("1") << false;
        QTest::newRow("open") << QStringLiteral("0") << true;
        QTest::newRow("empty") << QString() << true;
    }

    void aClosedDayRefusesThePointOfSale() {
        QFETCH(QString, dayOver);
        QFETCH(bool, opens);
        Venue v{true};
        SetSysVariable(v.db(), QStringLiteral("DayOver"), dayOver);
        ScreenProbe pos(QStringLiteral("miOrderPos"));
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        MessageRecorder messages;
        // F1 asks for the miOrderPos screen.
        QTest::keyClick(&menu, Qt::Key_F1);
        QCOMPARE(pos.opened, opens ? 1 : 0);
        // A refusal shows DayNotBegun as an info box instead of opening the screen.
        QCOMPARE(messages.lastText(), opens ? QString() : u(texts::DayNotBegun));
        if (!opens)
            QCOMPARE(messages.messages().first().caption, u(texts::InfoCaption));
    }

    // FirstTime "0" makes the first activation move BusiDate to today, set FirstTime to "1" and
    // show the date in status panel 2; a second activation must leave a new BusiDate alone.
    void firstTimeMovesTheBusinessDateOnce() {
        Venue v{true};
        SetSysVariable(v.db(), QStringLiteral("BusiDate"), QStringLiteral("2001-01-01"));
        SetSysVariable(v.db(), QStringLiteral("FirstTime"), QStringLiteral("0"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        QCOMPARE(GetSysVariable(v.db(), QStringLiteral("BusiDate")), today);
        QCOMPARE(GetSysVariable(v.db(), QStringLiteral("FirstTime")), QStringLiteral("1"));
        QVERIFY(menu.statusPanelText(2).endsWith(today));

        SetSysVariable(v.db(), QStringLiteral("BusiDate"), QStringLiteral("2002-02-02"));
        QVERIFY(reactivate(&menu));
        QCOMPARE(GetSysVariable(v.db(), QStringLiteral("BusiDate")), QStringLiteral("2002-02-02"));
        QCOMPARE(GetSysVariable(v.db(), QStringLiteral("FirstTime")), QStringLiteral("1"));
    }

    // Due only when AutoDay is "1", BusiDate is before today and DayOver is not "2": yesterday
    // with DayOver "0" and last week with "1" are due, while "2", today, tomorrow or AutoDay "0"
    // are not.
    void theAutomaticDayCloseIsDueOnlyForAnEarlierDate_data() {
        QTest::addColumn<QString>("autoDay");
        QTest::addColumn<int>("busiDateOffset");
        QTest::addColumn<QString>("dayOver");
        QTest::addColumn<bool>("due");
        QTest::newRow("yesterday") << QStringLiteral("1") << -1 << QStringLiteral("0") << true;
        QTest::newRow("last week, day begun") << QStringLiteral("1") << -7 << QStringLiteral("1") << true;
        QTest::newRow("already closed") << QStringLiteral("1") << -1 << QStringLiteral("2") << false;
        QTest::newRow("today") << QStringLiteral("1") << 0 << QStringLiteral("0") << false;
        QTest::newRow("ahead of the calendar") << QStringLiteral("1") << 1 << QStringLiteral("0") << false;
        QTest::newRow("not automatic") << QStringLiteral("0") << -1 << QStringLiteral("0") << false;
    }

    void theAutomaticDayCloseIsDueOnlyForAnEarlierDate() {
        QFETCH(QString, autoDay);
        QFETCH(int, busiDateOffset);
        QFETCH(QString, dayOver);
        QFETCH(bool, due);
        Venue v{true};
        const QDate today = QDate::currentDate();
        SetSysVariable(v.db(), QStringLiteral("FirstTime"), QStringLiteral("1"));
        SetSysVariable(v.db(), QStringLiteral("AutoDay"), autoDay);
        SetSysVariable(v.db(), QStringLiteral("DayOver"), dayOver);
        SetSysVariable(v.db(), QStringLiteral("BusiDate"),
                       today.addDays(busiDateOffset).toString(QStringLiteral("yyyy-MM-dd")));
        // Checks the rule directly before checking it through the window.
        QCOMPARE(NeedsAutoDayClose(v.db(), today), due);

        ScreenProbe dayClose(QLatin1String(MenuScreens::AutoDayOver));
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        QVERIFY(reactivate(&menu));
        // Two activations must still ask for the day-close screen at most once.
        QCOMPARE(dayClose.opened, due ? 1 : 0);
    }

    void theCaptionShowsTheOperatorOnceAfterManyScreens() {
        Venue v{true};
        SetSysVariable(v.db(), QStringLiteral("Unit"), u("测试餐厅"));
        // Each fake screen accepts itself from a zero timer tied to it, so every trigger returns
        // once the screen has run.
        MenuScreens::set(QStringLiteral("miQyBill"), [](QWidget *owner) {
            auto screen = std::make_unique<QDialog>(owner);
            QTimer::singleShot(0, screen.get(), &QDialog::accept);
            return screen;
        });
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        for (int i = 0; i < 10; ++i) {
            menu.findAction(QStringLiteral("miQyBill"))->trigger();
            QVERIFY(reactivate(&menu));
        }
        // Cleared before the checks, so a failing QCOMPARE cannot leave the factory registered for
        // later tests.
        MenuScreens::set(QStringLiteral("miQyBill"), {});
        // After ten screens the caption must name the operator exactly once.
        QCOMPARE(menu.windowTitle(), u("vavazaviV3.2--测试餐厅   操作员：管理员  职务：系统管理员"));
        Query status(v.db(), QStringLiteral("SELECT \"window\" AS W FROM WORKSTATIONSTATUS"));
        status.exec();
        QVERIFY(status.next());
        // The workstation status names the main window again once the screens have closed.
        QCOMPARE(status.text(QStringLiteral("W")), u("主窗口"));
    }

    // The business date a screen moved (日始) shows in the status bar as soon as it closes.
    void theStatusBarFollowsTheDayRun() {
        Venue v{true};
        QVERIFY(SetSysVariable(v.db(), QStringLiteral("FirstTime"), QStringLiteral("1")));
        QVERIFY(SetSysVariable(v.db(), QStringLiteral("BusiDate"), QStringLiteral("2020-01-01")));
        // The fake screen writes the next business date into the database before accepting, as a
        // day run would.
        MenuScreens::set(QStringLiteral("miDayOver"), [&v](QWidget *owner) {
            auto screen = std::make_unique<QDialog>(owner);
            QTimer::singleShot(0, screen.get(), [&v, s = screen.get()] {
                SetSysVariable(v.db(), QStringLiteral("BusiDate"), QStringLiteral("2020-01-02"));
                s->accept();
            });
            return screen;
        });
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        QCOMPARE(menu.statusPanelText(2), u("营业日期： 2020-01-01"));
        menu.findAction(QStringLiteral("miDayOver"))->trigger();
        MenuScreens::set(QStringLiteral("miDayOver"), {});
        // The new date must show as soon as trigger() returns, without reactivating.
        QCOMPARE(menu.statusPanelText(2), u("营业日期： 2020-01-02"));
    }

    // Alt and a letter reach one menu each.
    void everyMenuHasItsOwnLetter() {
        Venue v{true};
        TfrmMenu menu;
        QStringList letters;
        for (QAction *a : menu.menuBar()->actions()) {
            const qsizetype at = a->text().indexOf(QLatin1Char('&'));
            QVERIFY2(at >= 0, qPrintable(a->text()));
            // Takes the character after '&' and upper-cases it, so "&a" and "&A" count as the same
            // letter.
            const QString letter = a->text().mid(at + 1, 1).toUpper();
            QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
            letters << letter;
        }
    }

    // Tiles whose captions begin alike carry different characters.
    void tilesTellTheirCaptionsApart_data() {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("glyphs");
        const auto list = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); };
        QTest::newRow("stock") << list("库存管理 物流管理 销售管理 供应商结算 库存统计 库存查询 库存基础设置")
                               << list("管 物 销 供 统 查 基");
        QTest::newRow("kitchen") << list("吧厨出品 出品查询 吧厨设置") << list("出 品 设");
        QTest::newRow("groups") << list("前台营业 营业分析 营业查询") << list("前 分 查");
        QTest::newRow("same caption twice") << list("帐单 帐单") << list("帐 单");
    }
    void tilesTellTheirCaptionsApart() {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, glyphs);
        QCOMPARE(tileGlyphs(captions), glyphs);
    }

    // "开业准备" shows what the venue still lacks, opens the page that adds it, and goes once
    // nothing is missing.
    void theOpeningChecklistLeadsToTheWindowsUntilDone() {
        Venue v{true};
        int openedPage = -1;
        // The fake screen has five tabs named pcBase and starts on page 0, so openedPage 1 means
        // the window turned it to page 1 before the screen ran.
        MenuScreens::set(QStringLiteral("miDeskSet"), [&](QWidget *owner) {
            auto screen = std::make_unique<QDialog>(owner);
            auto *tabs = new QTabWidget(screen.get());
            tabs->setObjectName(QStringLiteral("pcBase"));
            for (int i = 0; i < 5; ++i)
                tabs->addTab(new QWidget(tabs), QString::number(i));
            QTimer::singleShot(0, screen.get(), [&openedPage, tabs, s = screen.get()] {
                openedPage = tabs->currentIndex();
                s->accept();
            });
            return screen;
        });
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        OpeningChecklistPanel *panel = menu.openingChecklist();
        // A fresh database lacks the opening setup, so the checklist panel shows.
        QVERIFY(panel->isVisibleTo(&menu));
        QVERIFY(panel->button(OpeningStep::Piece::Department));
        panel->button(OpeningStep::Piece::Department)->click();
        MenuScreens::set(QStringLiteral("miDeskSet"), {});
        QCOMPARE(openedPage, 1);

        v.execPlain(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅')"));
        QVERIFY(reactivate(&menu));
        // Once a department exists its button goes and the next missing piece, Desk, is offered.
        QVERIFY(!panel->button(OpeningStep::Piece::Department));
        QVERIFY(panel->button(OpeningStep::Piece::Desk));

        // After these rows are added the panel must be hidden on the next activation.
        for (const char *sql :
             {"INSERT INTO DESKSORT (DSNO, DSName) VALUES ('01', '四人台')",
              "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('101', '大厅01', '01', '01', '0')",
              "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('00', '普通消费', '01')",
              "INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('1', '热菜')",
              "INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('101', '1', '小炒', '02')",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, FTNO) VALUES ('1001', '宫保鸡丁', '101', '例', "
              "380000, '02')",
              "INSERT INTO OUTROOMSET (OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, STNO) VALUES ('01', '热菜厨房', "
              "'02', '3', 1, '0', '1')",
              "INSERT INTO OUTDESK (ID, OSNO, DESKNO) VALUES ('01-101', '01', '101')",
              "INSERT INTO LOCALOUTROOMSET (ID, OSNO, PrintNo, WSNAME) VALUES ('20240101120000', '01', '', 'W1')",
              "INSERT INTO SYSVARIABLE (vrname, vrvalue) VALUES ('PrintPort', 'escpos://127.0.0.1:9100')"})
            v.execPlain(u(sql));
        QVERIFY(reactivate(&menu));
        QVERIFY(!panel->isVisibleTo(&menu));
    }

    // miWL has no registered screen, so triggering it shows NotInThisVersion.
    void anActionWithoutItsScreenSaysSo() {
        Venue v{true};
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        MessageRecorder messages;
        menu.findAction(QStringLiteral("miWL"))->trigger();
        QCOMPARE(messages.lastText(), u(texts::NotInThisVersion));
    }

    void escapeAsksBeforeEndingAndClosingReportsTheExit() {
        Venue v{true};
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        // Escape first asks AskExit; No keeps the window open, Yes closes it.
        MessageRecorder messages(QMessageBox::No);
        QTest::keyClick(&menu, Qt::Key_Escape);
        QCOMPARE(messages.lastText(), u(texts::AskExit));
        QVERIFY(menu.isVisible());

        messages.setAnswer(QMessageBox::Yes);
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY(!menu.isVisible());
        Query status(v.db(), QStringLiteral("SELECT \"window\" AS W FROM WORKSTATIONSTATUS"));
        status.exec();
        QVERIFY(status.next());
        // Closing the window records the exit in the workstation status.
        QCOMPARE(status.text(QStringLiteral("W")), u("退出系统"));
    }

    // Each entry of a group is named by what it opens: no two look alike, and the menu bar and
    // the icon list name an action the same way.
    void noTwoEntriesOfAGroupLookAlike() {
        Venue v{true};
        TfrmMenu menu;
        QHash<QString, QString> listCaption;
        // Maps each entry's action name, held under Qt::UserRole, to its list caption while
        // checking that no group repeats a caption.
        for (int g = 0; g < menu.lvMenu()->count(); ++g) {
            menu.lvMenu()->setCurrentRow(g);
            QStringList entries;
            for (int i = 0; i < menu.lvMenuList()->count(); ++i) {
                const QListWidgetItem *item = menu.lvMenuList()->item(i);
                entries << item->text();
                listCaption.insert(item->data(Qt::UserRole).toString(), item->text());
            }
            QVERIFY2(entries.removeDuplicates() == 0, qPrintable(menu.lvMenu()->item(g)->text()));
        }
        for (QAction *group : menu.menuBar()->actions()) {
            QStringList captions;
            for (QAction *a : group->menu()->actions()) {
                if (a->isSeparator())
                    continue;
                captions << a->text();
                // Actions missing from the list default to their own text, so only actions found
                // in both places have to match.
                QCOMPARE(a->text(), listCaption.value(a->objectName(), a->text()));
            }
            QVERIFY2(captions.removeDuplicates() == 0, qPrintable(group->text()));
        }
        QCOMPARE(menu.findAction(QStringLiteral("miStore"))->text(), u("库存管理"));
        QCOMPARE(menu.findAction(QStringLiteral("miWLUnit"))->text(), u("库存基础设置"));
    }

    // Nine groups with the first selected; the last group holds two entries.
    void aGroupStaysSelectedAndFillsTheEntries() {
        Venue v{true};
        TfrmMenu menu;
        QVERIFY(activate(&menu));
        QCOMPARE(menu.lvMenu()->count(), 9);
        QCOMPARE(menu.lvMenu()->currentRow(), 0);
        menu.lvMenu()->setCurrentRow(8);
        QStringList entries;
        for (int i = 0; i < menu.lvMenuList()->count(); ++i)
            entries << menu.lvMenuList()->item(i)->text();
        QCOMPARE(entries, (QStringList{u("使用说明"), u("快速入门")}));

        // A click beside the groups keeps the last one.
        const QRect last = menu.lvMenu()->visualItemRect(menu.lvMenu()->item(8));
        // Clicks 40 pixels below the last group, where no item is, and expects the selection and
        // its entries to stay.
        QTest::mouseClick(menu.lvMenu()->viewport(), Qt::LeftButton, {},
                          QPoint(last.center().x(), last.bottom() + 40));
        QCOMPARE(menu.lvMenu()->selectedItems().size(), 1);
        QCOMPARE(menu.lvMenu()->currentRow(), 8);
        QCOMPARE(menu.lvMenuList()->count(), 2);
    }
};

// Generates main() to run all the private slots above; the moc include is needed because Q_OBJECT
// is declared in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "tst_ui_mainwindow.moc"
