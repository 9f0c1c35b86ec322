/*
 * Drives the shared form widgets one at a time and checks what a user would see. The balloon
 * hint's geometry is checked as pure arithmetic on an 800 by 600 screen, while tool tips, the busy
 * window, help, page buttons and desk keys are checked on live widgets fed events or key clicks.
 * Cases share the application font set once at start and the one hint window the hint class hands
 * out. The help case points the widgets at a temporary folder through an environment variable and
 * clears it again at its end.
 */
#include "UiTest.h"
#include "HelpWindow.h"
#include "THyHintWindow.h"
#include "TInfo_form.h"
#include "TfrmBase.h"
#include "TfrmBaseDesk.h"
#include "TfrmBasePage.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {
// Makes the parent folders first, so a nested path such as a topic under htm/ can be written.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Searches only visible top-level windows for the child named HelpBrowser and returns null when
// none is shown, so a help window that never opened fails the check.
QTextBrowser *helpBrowser() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto *b = w->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser")))
                return b;
    return nullptr;
}
} // namespace

class TestFrameworkWidgets : public QObject {
    Q_OBJECT

private slots:
    // Sets one application font for every case, so widget sizes rest on a known font.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Pointer positions near the edges of an 800 by 600 screen: at x 795 the body must move left,
    // at y 5 it must drop below, and at 798,2 both happen.
    void balloonStaysOnScreenAndPointsAtThePointer_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("below");
        QTest::newRow("middle") << QPoint(400, 300) << false << false;
        QTest::newRow("right edge") << QPoint(795, 300) << true << false;
        QTest::newRow("top edge") << QPoint(400, 5) << false << true;
        QTest::newRow("top right corner") << QPoint(798, 2) << true << true;
    }

    void balloonStaysOnScreenAndPointsAtThePointer() {
        QFETCH(QPoint, pointer);
        QFETCH(bool, left);
        QFETCH(bool, below);
        const QRect screen(0, 0, 800, 600);
        const HintGeometry g =
            THyHintWindow::layout(u("结帐：计算本台消费并收款"), THyHintWindow::hintFont(), pointer, screen);
        QVERIFY(screen.contains(g.window));
        QVERIFY(g.body.contains(g.text));
        QVERIFY(g.corner >= 6);
        // The tail's first point is in window coordinates, so adding the window's top-left gives
        // the tip on screen, which must lie within 4 pixels (Manhattan distance) of the pointer.
        const QPoint tip = g.tail.first() + g.window.topLeft();
        QVERIFY2((tip - pointer).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("tip %1,%2").arg(tip.x()).arg(tip.y())));
        // The body lies on the side away from the screen's edge.
        const QPoint bodyCentre = g.body.center() + g.window.topLeft();
        QCOMPARE(bodyCentre.x() < pointer.x(), left);
        QCOMPARE(bodyCentre.y() > pointer.y(), below);
    }

    // Sends a ToolTip help event straight to the button and expects the shared hint window to show
    // the tip text unchanged, ampersand included; a click on the button then hides it.
    void toolTipsShowAsBalloons() {
        TfrmBase w(nullptr, u("测试"));
        auto *b = new QPushButton(u("F7 结帐"), w.pnBaseHint());
        b->setToolTip(u("结帐 & 打印"));
        w.show();
        const QPoint at = b->mapToGlobal(b->rect().center());
        QHelpEvent tip(QEvent::ToolTip, b->rect().center(), at);
        QApplication::sendEvent(b, &tip);
        THyHintWindow *hint = THyHintWindow::instance();
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), u("结帐 & 打印"));
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!hint->isVisible());
    }

    void busyWindowShowsMessageUntilClosed() {
        QPointer<TInfo_form> busy = new TInfo_form;
        busy->makesplash(u("正在进行日结处理，请稍候……"));
        QVERIFY(busy->isVisible());
        QVERIFY(busy->animating());
        QCOMPARE(busy->message(), u("正在进行日结处理，请稍候……"));
        busy->close();
        // QPointer turns null only once the form is destroyed, and QTRY_VERIFY keeps processing
        // events while it waits, so closing the form must lead to its deletion.
        QTRY_VERIFY(busy.isNull());
    }

    void helpShowsTopicPageOrSaysItIsMissing() {
        QTemporaryDir dir;
        writeFile(dir.filePath(u("htm/主窗口.htm")),
                  u("<html><body><h1>主窗口说明</h1></body></html>").toUtf8());
        writeFile(dir.filePath(QStringLiteral("index.htm")), u("<html><body>目录页</body></html>").toUtf8());
        // Points help at the temporary folder; it is unset at the end so later cases see the run's
        // own setting.
        qputenv("VAVAZAVI_HELP_DIR", dir.path().toUtf8());
        TfrmBase w(nullptr, u("测试"));
        w.show();

        // The topic is given with a backslash yet is found under htm/; an empty topic then shows
        // the index page, and a missing one shows a message naming the path asked for.
        w.OpenHelpTopic(QStringLiteral("main"), u("htm\\主窗口.htm"));
        QTextBrowser *browser = helpBrowser();
        QVERIFY(browser);
        QCOMPARE(browser->window()->windowTitle(), u("vavazavi 帮助"));
        QVERIFY(browser->toPlainText().contains(u("主窗口说明")));

        w.OpenHelpTopic(QStringLiteral("main"), QString());
        QVERIFY(helpBrowser()->toPlainText().contains(u("目录页")));

        w.OpenHelpTopic(QStringLiteral("main"), u("htm\\没有这页.htm"));
        QVERIFY(helpBrowser()->toPlainText().contains(u("找不到帮助页面：htm\\没有这页.htm")));
        qunsetenv("VAVAZAVI_HELP_DIR");
    }

    // Button 1 is set on the first page and button 2 on the second, so changing the current page
    // swaps which one shows.
    void pageButtonsFollowTheCurrentPage() {
        TfrmBasePage w(nullptr, u("日始日结"));
        int refreshed = 0;
        const int first = w.addPage(u("日结"));
        const int second = w.addPage(u("日始"));
        w.setPageButton(first, 1, u("刷新"), [&] { ++refreshed; });
        w.setPageButton(second, 2, u("日始"), [] {});
        w.show();
        QVERIFY(w.bit(1)->isVisible() && !w.bit(2)->isVisible());
        QCOMPARE(w.bit(1)->text(), u("刷新"));
        w.bit(1)->click();
        QCOMPARE(refreshed, 1);
        w.setCurrentPage(second);
        QVERIFY(!w.bit(1)->isVisible() && w.bit(2)->isVisible());
        QCOMPARE(w.bit(2)->text(), u("日始"));
        QCOMPARE(w.btnExit()->text(), u("退出"));
    }

    // F2 runs the function button's callback once, and Esc closes the desk window.
    void deskKeysPressTheirButtons() {
        TfrmBaseDesk w(nullptr, u("房台帐单"));
        int opened = 0;
        w.addFunctionButton(u("F2 开台"), Qt::Key_F2, [&] { ++opened; });
        w.show();
        QCOMPARE(w.btnExit()->text(), u("Esc 退出"));
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(opened, 1);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestFrameworkWidgets)
#include "tst_framework_widgets.moc"
