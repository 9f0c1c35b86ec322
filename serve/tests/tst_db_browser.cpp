// The guest's table page in a real browser: headless Chromium on a phone-sized window orders two
// dishes at an open desk of the demo venue, against the running server. Both back ends.
#include "DemoData.h"
#include "GuestServer.h"
#include "GuestStore.h"
#include "Money.h"
#include "Query.h"
#include "TestDb.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace vz;
using namespace vz::test;

class TestDbBrowser : public QObject {
    Q_OBJECT

    // Where the screenshots stay to be looked at: beside the test program, one folder per back end.
    static QString shotDir() {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("browser-shots/") + backendName());
    }

    // Runs a script of the browser folder with the system's Python (where Debian's Selenium is),
    // keeping the event loop turning so the server in this process can answer the browser.
    static QString runScript(const QString &script, const QStringList &arguments) {
        const QString path = QFINDTESTDATA(QStringLiteral("browser/") + script);
        if (path.isEmpty())
            return QStringLiteral("script not found: ") + script;
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), QStringList{path} + arguments);
        if (!p.waitForStarted(10000))
            return QStringLiteral("python3 did not start");
        const bool done = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 120000);
        if (!done) {
            p.kill();
            p.waitForFinished();
            return QStringLiteral("browser script timed out");
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("browser script failed:\n") + err + out;
        return QStringLiteral("ok\n") + out;
    }

private slots:
    void initTestCase() {
        if (!QFile::exists(QStringLiteral("/usr/bin/chromium")) || !QFile::exists(QStringLiteral("/usr/bin/chromedriver")))
            QFAIL("chromium and chromium-driver are missing: scripts/deps.sh --test installs them");
    }

    void guestOrdersTwoDishes() {
        TestDatabase db;
        auto c = db.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"));
        // An open desk of the demo evening that is no split party.
        Query q(*c, QStringLiteral("SELECT MIN(o.DESKNO) AS DESKNO FROM OPENDESK o WHERE o.BALAFLAG = :open "
                                   "AND o.isMainDesk = :main AND NOT EXISTS (SELECT 1 FROM SPLITPART s WHERE s.XFLSH = o.XFLSH)"));
        q.bind(QStringLiteral(":open"), false).bind(QStringLiteral(":main"), true).exec();
        QVERIFY(q.next());
        const QString desk = q.string(QStringLiteral("DESKNO"));
        QVERIFY(!desk.isEmpty());

        GuestStore store(*c);
        GuestServer server(store);
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);
        const QString url = QStringLiteral("http://127.0.0.1:%1/t/%2").arg(port).arg(store.KeyFor(desk));

        const QString result = runScript(QStringLiteral("guest_order.py"), {url, shotDir()});
        QVERIFY2(result.startsWith(QStringLiteral("ok\n")), qPrintable(result));
        const QStringList ordered = result.mid(3).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(ordered.size(), 2);

        // The two dishes wait at the desk as one guest order of one portion each.
        Query lines(*c, QStringLiteral("SELECT l.ORDERCOUNT FROM GUESTORDERLINE l WHERE l.DESKNO = :d"));
        lines.bind(QStringLiteral(":d"), desk).exec();
        int count = 0;
        while (lines.next()) {
            ++count;
            QCOMPARE(lines.money(QStringLiteral("ORDERCOUNT")), Money::units(1));
        }
        QCOMPARE(count, 2);
        for (const QString &shot : {QStringLiteral("guest-menu.png"), QStringLiteral("guest-cart.png"), QStringLiteral("guest-ordered.png")})
            QVERIFY2(QFileInfo(QDir(shotDir()).filePath(shot)).size() > 0, qPrintable(shot));
    }
};

QTEST_MAIN(TestDbBrowser)
#include "tst_db_browser.moc"
