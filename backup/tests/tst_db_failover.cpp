// The venue's server dies mid-evening: its standby is promoted, and the workstation that was
// settling bills goes on with the same connection. PostgreSQL only: replication is the server's.
#include "BillCalc.h"
#include "CheckoutStore.h"
#include "ConnectionCheck.h"
#include "DemoData.h"
#include "DeskStatusCodes.h"
#include "OpenDeskStore.h"
#include "OrderStore.h"
#include "Query.h"
#include "Routing.h"
#include "Schema.h"
#include "ScriptServer.h"
#include "ServerRoles.h"
#include "Standby.h"
#include "TestDb.h"
#include "UpgradeBackup.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QString Op = QStringLiteral("001");
const QString Ws = QStringLiteral("CASHIER1");

QString u(const char *text) {
    return QString::fromUtf8(text);
}

} // namespace

class TestFailover : public QObject {
    Q_OBJECT

    ScriptServer m_primary;
    ScriptServer m_standby;
    QTemporaryDir m_work;
    std::unique_ptr<TestDatabase> m_db;
    QList<std::pair<const char *, QByteArray>> m_savedEnv;

    // The workstation's settings: the primary, then its standby.
    PostgresParams serverList() const {
        PostgresParams p = m_db->postgres();
        p.host = m_primary.address() + QLatin1Char(',') + m_standby.address();
        return p;
    }
    static int serverPort(Connection &c) {
        Query q(c, QStringLiteral("SELECT inet_server_port() AS P"));
        q.exec();
        return q.next() ? int(q.integer(QStringLiteral("P"))) : 0;
    }
    static std::unique_ptr<Connection> admin(int port) {
        PostgresParams p;
        p.host = QStringLiteral("127.0.0.1");
        p.port = port;
        p.user = QStringLiteral("postgres");
        p.database = QStringLiteral("postgres");
        return Connection::openPostgres(p);
    }
    static bool inRecovery(int port) {
        auto c = admin(port);
        Query q(*c, QStringLiteral("SELECT pg_is_in_recovery() AS R"));
        q.exec();
        return q.next() && q.value(QStringLiteral("R")).toBool();
    }
    // A synchronous commit is on the standby's disk, not yet replayed there: the new database is
    // seen on the standby once its replay reached the primary's position.
    bool standbyReplayedAll() {
        auto primary = admin(m_primary.port);
        Query at(*primary, QStringLiteral("SELECT pg_current_wal_lsn()::text AS L"));
        at.exec();
        if (!at.next())
            return false;
        auto standby = admin(m_standby.port);
        for (QDeadlineTimer until(30000); !until.hasExpired(); QThread::msleep(100)) {
            Query q(*standby,
                    QStringLiteral(
                        "SELECT pg_wal_lsn_diff(pg_last_wal_replay_lsn(), CAST(:l AS pg_lsn)) >= 0 AS D"));
            q.bind(QStringLiteral(":l"), at.text(QStringLiteral("L"))).exec();
            if (q.next() && q.value(QStringLiteral("D")).toBool())
                return true;
        }
        return false;
    }
    // "P,S,D": the primary, the standby and a server that does not answer, in that order.
    QString serversIn(const QString &order) const {
        QStringList hosts;
        for (const QString &k : order.split(QLatin1Char(',')))
            hosts << (k == QLatin1String("P")   ? m_primary.address()
                      : k == QLatin1String("S") ? m_standby.address()
                                                : QStringLiteral("127.0.0.1:1"));
        return hosts.join(QLatin1Char(','));
    }
    ArkwellRun arkwell(const QStringList &args) { return RunArkwell(m_work.path(), m_primary.port, args); }

    // A party from the free desk to its settled receipt, as the cashier's workstation runs it.
    QString settleParty(Connection &c, Connection &local) {
        Query free(c, QStringLiteral("SELECT DESKNO FROM DESK WHERE STATUS = :s ORDER BY DESKNO"));
        free.bind(QStringLiteral(":s"), DeskStatusCode::Free).exec();
        if (!free.next())
            return {};
        const QString desk = free.text(QStringLiteral("DESKNO"));
        OpenDeskStore open(c, Op, Ws);
        OpenDeskInput in;
        in.deskNo = desk;
        in.clientCount = 4;
        in.csno = open.DefaultConsumeSort(desk);
        const OpenDeskResult opened = open.OpenDesk(in);
        if (!opened.ok) {
            qWarning() << "open" << desk << opened.message;
            return {};
        }
        OrderStore orders(c, local, Ws, LocalOutModeForStockAndList(nullptr));
        QString dish;
        for (const CodeName &kind : orders.DishCategories())
            for (const auto &d : orders.DishesOfCategory(kind.code))
                if (dish.isEmpty())
                    dish = d.foodNo;
        const std::optional<qint64> line = orders.AddPendingLine(opened.xflsh, dish);
        if (!line)
            return {};
        PendingEdit edit;
        edit.count = Money::units(2);
        edit.type = QStringLiteral("点单");
        for (const PendingRow &row : orders.PendingLines(opened.xflsh))
            if (row.id == *line)
                edit.price = row.price;
        if (!orders.UpdatePendingLine(*line, edit).ok || !orders.ConfirmOrder(opened.xflsh).ok)
            return {};
        BillCalc calc(c);
        calc.CalcBill(desk, QStringLiteral("1"));
        const BillFigures f = calc.figures();
        PayGrid grid;
        grid.rows << PayRow{QStringLiteral("01"), u("现金"), f.BillTrue.toString(2)};
        const ReceiptResult r =
            CheckoutStore(c, Op, Ws).SaveReceipt(desk, true, {grid, f.BillTrue, f.BillTotal, {}, {}});
        if (!r.ok)
            qWarning() << "settle" << desk << r.message;
        return r.ok ? r.sklsh : QString();
    }

private slots:
    void initTestCase() {
        if (backendUnderTest() != VerType::Net)
            QSKIP("replication is a PostgreSQL server's own; an SQLite file has no standby");
        QVERIFY(m_primary.start());
        QVERIFY(m_standby.standbyOf(m_primary));
        // The test's database is made on the primary and reaches the standby by replication.
        for (const char *name : {"VZ_TEST_PG_HOST", "VZ_TEST_PG_PORT", "VZ_TEST_PG_USER"})
            m_savedEnv.append({name, qgetenv(name)});
        qputenv("VZ_TEST_PG_HOST", "127.0.0.1");
        qputenv("VZ_TEST_PG_PORT", QByteArray::number(m_primary.port));
        qputenv("VZ_TEST_PG_USER", "postgres");
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(standbyReplayedAll());
    }
    void cleanupTestCase() {
        m_db.reset();
        m_standby.stop();
        m_primary.stop();
        for (const auto &[name, value] : m_savedEnv)
            qputenv(name, value);
    }

    // libpq tries the listed servers in turn and takes the read-write one, whatever the order and
    // whichever of them does not answer.
    void aListFindsThePrimary_data() {
        QTest::addColumn<QString>("order");
        QTest::newRow("primary first") << QStringLiteral("P,S");
        QTest::newRow("standby first") << QStringLiteral("S,P");
        QTest::newRow("a dead server first") << QStringLiteral("D,S,P");
    }
    void aListFindsThePrimary() {
        QFETCH(QString, order);
        PostgresParams p = m_db->postgres();
        p.host = serversIn(order);
        auto c = Connection::openPostgres(p);
        QCOMPARE(serverPort(*c), m_primary.port);
    }

    // "测试连接" of a list: each server with its role; passes only with exactly one primary.
    void testingAListNamesEachServersRole_data() {
        QTest::addColumn<QString>("hosts");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("said");
        const QString primary = QStringLiteral("127.0.0.1:%1").arg(m_primary.port);
        const QString standby = QStringLiteral("127.0.0.1:%1").arg(m_standby.port);
        QTest::newRow("primary and standby") << primary + QStringLiteral(", ") + standby << true
                                             << QStringList{u("%1：主服务器（可读写）").arg(primary),
                                                            u("%1：备用服务器（只读）").arg(standby)};
        QTest::newRow("standby alone in a list")
            << standby + QStringLiteral(",127.0.0.1:1") << false
            << QStringList{u("%1：备用服务器（只读）").arg(standby), u("127.0.0.1:1：无法连接"),
                           u("没有一台服务器可读写")};
        // One server under two names answers twice as a primary: as two primaries would.
        QTest::newRow("two primaries") << primary + QStringLiteral(",localhost:%1").arg(m_primary.port)
                                       << false << QStringList{u("都是可读写的主服务器")};
        QTest::newRow("bad port") << primary + QStringLiteral(",127.0.0.1:99999") << false
                                  << QStringList{u("的端口无效")};
    }
    void testingAListNamesEachServersRole() {
        QFETCH(QString, hosts);
        QFETCH(bool, ok);
        QFETCH(QStringList, said);
        DbEndpoint e;
        e.net = true;
        e.host = hosts;
        e.port = m_primary.port;
        e.user = QStringLiteral("postgres");
        e.database = QStringLiteral("postgres");
        e.sslMode = QStringLiteral("disable");
        const ConnectionCheck check = CheckConnection(e);
        QCOMPARE(check.ok, ok);
        for (const QString &s : said)
            QVERIFY2(check.report.contains(s), qPrintable(check.report));
    }

    // The status the venue watches: the primary sees its synchronous standby streaming, the
    // standby receives from the primary.
    void statusShowsBothSides() {
        const ArkwellRun primary = arkwell({QStringLiteral("--standby-status")});
        QCOMPARE(primary.code, 0);
        QVERIFY2(primary.out.contains(u("主服务器（可读写）")), qPrintable(primary.out));
        QVERIFY2(primary.out.contains(u("streaming，sync")), qPrintable(primary.out));
        QVERIFY2(primary.out.contains(QRegularExpression(QStringLiteral("PostgreSQL \\d+"))),
                 qPrintable(primary.out));
        const ArkwellRun standby = arkwell({QStringLiteral("--standby-status"), m_standby.address()});
        QCOMPARE(standby.code, 0);
        QVERIFY2(standby.out.contains(u("备用服务器（只读）")), qPrintable(standby.out));
        QVERIFY2(standby.out.contains(u("正在从主服务器 127.0.0.1:%1 接收数据").arg(m_primary.port)),
                 qPrintable(standby.out));
    }

    // The mode is the primary's synchronous_standby_names; a standby has none to set.
    void replicationModeSwitches() {
        const ArkwellRun async = arkwell({QStringLiteral("--replication"), QStringLiteral("async")});
        QVERIFY2(async.code == 0, qPrintable(async.err));
        QVERIFY(arkwell({QStringLiteral("--standby-status")}).out.contains(u("复制方式：异步")));
        const ArkwellRun sync = arkwell({QStringLiteral("--replication"), QStringLiteral("sync")});
        QVERIFY2(sync.code == 0, qPrintable(sync.err));
        const QString status = arkwell({QStringLiteral("--standby-status")}).out;
        QVERIFY2(status.contains(u("复制方式：同步（synchronous_standby_names = *）")), qPrintable(status));
        QVERIFY2(status.contains(u("streaming，sync")), qPrintable(status));

        const ArkwellRun onStandby = arkwell({QStringLiteral("--replication"), QStringLiteral("sync"),
                                              QStringLiteral("--primary"), m_standby.address()});
        QCOMPARE(onStandby.code, 1);
        QVERIFY2(onStandby.err.contains(u("不是主服务器")), qPrintable(onStandby.err));
    }

    // Two primaries would split the venue's money: no promotion while the old one answers.
    void promoteRefusedWhileThePrimaryAnswers() {
        const ArkwellRun r = arkwell({QStringLiteral("--promote"), m_standby.address()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u("原主服务器 %1 仍在运行").arg(m_primary.address())), qPrintable(r.err));
        QVERIFY(inRecovery(m_standby.port));
    }

    // The backup before an upgrade is taken from the server that takes writes, whatever the
    // order of the workstation's list; a list without one is refused before anything is written.
    void upgradeBackupDumpsThePrimary_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("made");
        QTest::newRow("standby first") << QStringLiteral("S,P") << true;
        QTest::newRow("a dead server, the standby, the primary") << QStringLiteral("D,S,P") << true;
        QTest::newRow("no primary in the list") << QStringLiteral("S,D") << false;
    }
    void upgradeBackupDumpsThePrimary() {
        QFETCH(QString, order);
        QFETCH(bool, made);
        TestDatabase db;
        Schema::create(*db.connect(), {.password = TestDatabase::password()});
        VenueDatabase where;
        where.kind = VerType::Net;
        where.server = db.postgres();
        where.server.host = serversIn(order);
        QTemporaryDir folder;
        const QString ini = m_work.filePath(QStringLiteral("upgrade-backup.ini"));
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("QorvanSoft/BackupFolder"), folder.path());
        }

        QString why;
        const arkwell::Target target = UpgradeBackupTarget(where, ini, &why);
        const UpgradeBackup backup = ArkwellBackupBeforeUpgrade(ini)(where, Schema::currentVersion());
        if (!made) {
            QVERIFY2(why.contains(u("没有一台可读写的主服务器")), qPrintable(why));
            QCOMPARE(backup.error, why);
            QVERIFY(!QFile::exists(backup.file));
            return;
        }
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(target.server.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(target.server.port, m_primary.port);
        QVERIFY2(backup.error.isEmpty(), qPrintable(backup.error));
        QVERIFY(QFile::exists(backup.file));
    }

    // Mid-evening the primary stops dead; the standby is promoted; the same workstation's next
    // party is settled on it, and every receipt settled before the stop is there.
    void failoverKeepsEveryReceipt() {
        auto c = Connection::openPostgres(serverList());
        auto local = m_db->connectLocal();
        CreateDemoDatabase(*c, QStringLiteral("demo"));
        QCOMPARE(serverPort(*c), m_primary.port);
        // The workstation monitor: the primary and its synchronous standby, caught up.
        const ServerRoles roles = LoadServerRoles(*c);
        QCOMPARE(roles.primary, m_primary.address());
        QCOMPARE(roles.standbys.size(), 1);
        QCOMPARE(roles.standbys.first().state, QStringLiteral("streaming"));
        QCOMPARE(roles.standbys.first().syncState, QStringLiteral("sync"));
        QVERIFY(!roles.standbys.first().lagBytes.isEmpty());
        QStringList receipts;
        for (int i = 0; i < 3; ++i) {
            const QString sklsh = settleParty(*c, *local);
            QVERIFY(!sklsh.isEmpty());
            receipts << sklsh;
        }

        // The standby carries a synchronous primary's setting (as a copy made after sync was set
        // does): promoted as it is, every commit would wait for a standby it does not have.
        {
            auto standby = admin(m_standby.port);
            QSqlQuery q(standby->db());
            QVERIFY(q.exec(QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '*'")));
            QVERIFY(q.exec(QStringLiteral("SELECT pg_reload_conf()")));
        }
        QVERIFY(m_primary.crash());
        const ArkwellRun promoted = arkwell({QStringLiteral("--promote"), m_standby.address()});
        QVERIFY2(promoted.code == 0, qPrintable(promoted.err));
        QVERIFY2(promoted.out.contains(u("%1 已成为主服务器").arg(m_standby.address())),
                 qPrintable(promoted.out));
        QVERIFY2(promoted.out.contains(u("Arkwell --standby-setup")), qPrintable(promoted.out));
        QVERIFY(!inRecovery(m_standby.port));
        QVERIFY2(promoted.out.contains(u("已改为异步复制")), qPrintable(promoted.out));

        const QString after = settleParty(*c, *local);
        QVERIFY(!after.isEmpty());
        QCOMPARE(serverPort(*c), m_standby.port);
        receipts << after;
        Query q(*c, QStringLiteral("SELECT SKLSH FROM RECEMONEY ORDER BY SKLSH"));
        q.exec();
        QStringList found;
        while (q.next())
            found << q.text(QStringLiteral("SKLSH"));
        for (const QString &r : receipts)
            QVERIFY2(found.contains(r), qPrintable(r));

        // The new primary has no standby yet: synchronous replication would stop every commit.
        const ArkwellRun sync = arkwell({QStringLiteral("--replication"), QStringLiteral("sync"),
                                         QStringLiteral("--primary"), m_standby.address()});
        QCOMPARE(sync.code, 1);
        QVERIFY2(sync.err.contains(u("没有备用服务器在复制")), qPrintable(sync.err));
    }
};

QTEST_MAIN(TestFailover)
#include "tst_db_failover.moc"
