// The phone pages in a real browser: headless Chromium on a phone-sized window orders two dishes
// at an open desk of the demo venue, and the owner logs in, against the running server. Both back
// ends. The screenshots stay beside the test program, one folder per back end, to be looked at.
#include "DemoData.h"
#include "GuestServer.h"
#include "GuestStore.h"
#include "Money.h"
#include "OwnerServer.h"
#include "OwnerStore.h"
#include "Query.h"
#include "TestDb.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace vz;
using namespace vz::test;

class TestDbBrowser : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<GuestStore> m_store;
    std::unique_ptr<GuestServer> m_server;
    std::unique_ptr<OwnerServer> m_owner;
    quint16 m_port = 0;

    static QString shotDir() {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("browser-shots/") + backendName());
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

    // Runs a script of the browser folder with the system's Python (where Debian's Selenium is),
    // keeping the event loop turning so the server in this process can answer the browser.
    // "ok\n" and what the script printed, or why it failed.
    static QString runScript(const QString &script, const QStringList &arguments) {
        const QString path = QFINDTESTDATA(QStringLiteral("browser/") + script);
        if (path.isEmpty())
            return QStringLiteral("script not found: ") + script;
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), QStringList{path} + arguments);
        if (!p.waitForStarted(10000))
            return QStringLiteral("python3 did not start");
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 120000)) {
            p.kill();
            p.waitForFinished();
            return QStringLiteral("browser script did not finish");
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("browser script failed:\n") + QString::fromUtf8(p.readAllStandardError()) + out;
        return QStringLiteral("ok\n") + out;
    }

private slots:
    void initTestCase() {
        if (!QFile::exists(QStringLiteral("/usr/bin/chromium")) || !QFile::exists(QStringLiteral("/usr/bin/chromedriver")))
            QFAIL("chromium and chromium-driver are missing: scripts/deps.sh --test installs them");
    }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_c = m_db->connect();
        CreateDemoDatabase(*m_c, QStringLiteral("demo"));
        m_store = std::make_unique<GuestStore>(*m_c);
        m_server = std::make_unique<GuestServer>(*m_store);
        m_owner = std::make_unique<OwnerServer>(*m_server, *m_c);
        m_port = m_server->listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
    }

    void cleanup() {
        m_owner.reset();
        m_server.reset();
        m_store.reset();
        m_c.reset();
        m_db.reset();
    }

    void guestOrdersTwoDishes() {
        // An open desk of the demo evening that is no split party and has no phone order yet.
        Query q(*m_c, QStringLiteral("SELECT MIN(o.DESKNO) AS DESKNO FROM OPENDESK o WHERE o.BALAFLAG = :open "
                                     "AND o.isMainDesk = :main "
                                     "AND NOT EXISTS (SELECT 1 FROM SPLITPART s WHERE s.XFLSH = o.XFLSH) "
                                     "AND NOT EXISTS (SELECT 1 FROM GUESTORDER g WHERE g.DESKNO = o.DESKNO)"));
        q.bind(QStringLiteral(":open"), false).bind(QStringLiteral(":main"), true).exec();
        QVERIFY(q.next());
        const QString desk = q.text(QStringLiteral("DESKNO"));
        QVERIFY(!desk.isEmpty());

        const QString result = runScript(QStringLiteral("guest_order.py"),
                                         {url(QStringLiteral("/t/") + m_store->KeyFor(desk)), shotDir()});
        QVERIFY2(result.startsWith(QStringLiteral("ok\n")), qPrintable(result));
        QCOMPARE(result.mid(3).trimmed().split(QLatin1Char('\n')).size(), 2);

        // The two dishes wait at the desk as guest lines of one portion each.
        Query lines(*m_c, QStringLiteral("SELECT l.ORDERCOUNT FROM GUESTORDERLINE l WHERE l.DESKNO = :d"));
        lines.bind(QStringLiteral(":d"), desk).exec();
        int count = 0;
        for (; lines.next(); ++count)
            QCOMPARE(lines.money(QStringLiteral("ORDERCOUNT")), Money::units(1));
        QCOMPARE(count, 2);
        for (const char *shot : {"guest-menu.png", "guest-cart.png", "guest-ordered.png"})
            QVERIFY2(QFileInfo(QDir(shotDir()).filePath(QLatin1String(shot))).size() > 0, shot);
    }

    // 001 has the right to see the day on a phone; the page shows the analysis' own bill count.
    void ownerLogsIn() {
        const QString result = runScript(QStringLiteral("owner_login.py"),
                                         {url(QStringLiteral("/owner")), QStringLiteral("001"), QStringLiteral("demo"), shotDir()});
        QVERIFY2(result.startsWith(QStringLiteral("ok\n")), qPrintable(result));
        const OwnerDay day = ReadOwnerDay(*m_c, CurrentBusinessDay(*m_c));
        QCOMPARE(result.mid(3).trimmed(), QString::number(day.sales.totals.bills));
        for (const char *shot : {"owner-wrong.png", "owner-day.png", "owner-day-full.png"})
            QVERIFY2(QFileInfo(QDir(shotDir()).filePath(QLatin1String(shot))).size() > 0, shot);
    }
};

QTEST_MAIN(TestDbBrowser)
#include "tst_db_browser.moc"
