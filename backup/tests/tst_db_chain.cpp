// Two venues and their head office on three servers of their own: the venues publish their day
// sums, the head office subscribes, and PostgreSQL's logical replication carries every closed day
// across, also after a server was away and after a day was summed again. The head office's own
// sums, kept by triggers on what replication applies, stay equal to the copies throughout.
// PostgreSQL only.
#include "Chain.h"
#include "ChainStore.h"
#include "ClosedBusiness.h"
#include "DaySummary.h"
#include "DaySumsAgain.h"
#include "DeskDishStore.h"
#include "DemoData.h"
#include "Query.h"
#include "SalesStore.h"
#include "ScriptServer.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

QString u(const char *text) {
    return QString::fromUtf8(text);
}

const QString HeadDatabase = QStringLiteral("vavazavi_hq");

PostgresParams on(int port, const QString &database) {
    PostgresParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port;
    p.user = QStringLiteral("postgres");
    p.database = database;
    p.sslmode = QStringLiteral("disable");
    return p;
}

struct Venue {
    ScriptServer server;
    QString code;
    quint32 seed = 1;
    std::unique_ptr<Connection> c;

    PostgresParams params() const { return on(server.port, QStringLiteral("Zozorurar_venue")); }
    void connect() { c = Connection::openPostgres(params()); }
    QString conninfo() const {
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=Zozorurar_venue user=postgres sslmode=disable")
            .arg(server.port);
    }
    // Closed business on the days first..last written as the close leaves it, and those days
    // summed, in one transaction as the close sums them.
    void close(const QDate &first, const QDate &last) {
        Transaction t(*c);
        ClosedBusinessPlan plan;
        plan.first = first;
        plan.last = last;
        plan.billsPerDay = 4;
        plan.linesPerBill = 4;
        plan.seed = seed++;
        GenerateClosedBusiness(*c, plan);
        QList<QDate> days;
        for (QDate d = first; d <= last; d = d.addDays(1))
            days << d;
        SummariseDays(*c, days);
        t.commit();
    }
};

// Polls until `done` holds, for at most `ms`.
template <typename Check>
bool waitFor(Check done, int ms = 30000) {
    for (QDeadlineTimer until(ms); !until.hasExpired(); QThread::msleep(200)) {
        try {
            if (done())
                return true;
        } catch (const DbError &) {
            // A server coming back refuses for a moment.
        }
    }
    return done();
}

} // namespace

class TestChain : public QObject {
    Q_OBJECT

    Venue m_a;
    Venue m_b;
    ScriptServer m_head;
    QTemporaryDir m_work;
    std::unique_ptr<Connection> m_hq;
    const QDate m_today = QDate::currentDate();
    // A week a month ago and the same days a year before it.
    const QDate m_from = m_today.addDays(-35);
    const QDate m_to = m_today.addDays(-29);

    static bool postgres() { return backendUnderTest() == VerType::Net; }

    ArkwellRun arkwell(int port, const QStringList &args) { return RunArkwell(m_work.path(), port, args); }

    void connectHead() { m_hq = Connection::openPostgres(on(m_head.port, HeadDatabase)); }

    // The head office's kept sums equal its copies summed again, and every analysis reads the same
    // from them as from the copies alone.
    void keptEqualCopies(const ChainFilter &f) {
        arkwell::PgServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = m_head.port;
        server.user = QStringLiteral("postgres");
        server.sslmode = QStringLiteral("disable");
        QString error;
        QCOMPARE(arkwell::CountKeptSumsDiffering(server, HeadDatabase, &error), 0);
        ChainStore kept(*m_hq);
        ChainStore copies(*m_hq);
        copies.ReadCopiesOnly();
        auto takings = [](const QList<VenueTakings> &rows) {
            QStringList out;
            for (const VenueTakings &t : rows)
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(t.venue, t.day.toString(Qt::ISODate))
                           .arg(t.bills)
                           .arg(t.received.raw())
                           .arg(t.cost.raw());
            return out;
        };
        auto keyed = [](const QList<VenueKeyAmount> &rows) {
            QStringList out;
            for (const VenueKeyAmount &k : rows)
                out << QStringLiteral("%1 %2 %3 %4").arg(k.venue, k.code).arg(k.count).arg(k.amount.raw());
            return out;
        };
        auto dishes = [](const QList<DishRank> &rows) {
            QStringList out;
            for (const DishRank &d : rows)
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(d.venue, d.code, d.name)
                           .arg(d.count.raw())
                           .arg(d.sales.raw());
            out.sort();
            return out;
        };
        QCOMPARE(takings(kept.TakingsByDay(f)), takings(copies.TakingsByDay(f)));
        QCOMPARE(keyed(kept.ByPayKind(f)), keyed(copies.ByPayKind(f)));
        QCOMPARE(keyed(kept.ByDepartment(f)), keyed(copies.ByDepartment(f)));
        QCOMPARE(dishes(kept.DishRanking(f, true)), dishes(copies.DishRanking(f, true)));
        QCOMPARE(dishes(kept.DishRanking(f, false)), dishes(copies.DishRanking(f, false)));
    }

    QDate arrived(const QString &code) {
        for (const VenueArrived &a : ChainStore(*m_hq).Arrived())
            if (a.venue == code)
                return a.lastDay;
        return {};
    }

    // Every figure the head office has of the venue over the range equals the venue's own
    // analyses of it, to the last 1/10000.
    void compareFigures(Venue &v, const QDate &from, const QDate &to) {
        const SalesAnalysis own = AnalyseSales(*v.c, {from, to, {}, {}});
        QVERIFY(own.totals.hasBills);
        ChainStore head(*m_hq);
        const ChainFilter f{from, to, {v.code}};

        const QList<VenueTakings> days = head.TakingsByDay(f);
        QCOMPARE(days.size(), own.byDay.size());
        VenueTakings sum;
        for (qsizetype i = 0; i < days.size(); ++i) {
            QCOMPARE(days[i].venue, v.code);
            QCOMPARE(days[i].day.toString(Qt::ISODate), own.byDay[i].name);
            QCOMPARE(days[i].received, own.byDay[i].amount);
            sum.bills += days[i].bills;
            sum.guests += days[i].guests;
            sum.total += days[i].total;
            sum.received += days[i].received;
            sum.cost += days[i].cost;
        }
        QCOMPARE(sum.bills, own.totals.bills);
        QCOMPARE(sum.guests, own.totals.guests);
        QCOMPARE(sum.total, own.totals.total);
        QCOMPARE(sum.received, own.totals.received);
        QCOMPARE(sum.cost, own.totals.cost);
        Money months;
        for (const VenueTakings &m : head.TakingsByMonth(f))
            months += m.received;
        QCOMPARE(months, own.totals.received);

        const QList<VenueKeyAmount> pays = head.ByPayKind(f);
        QCOMPARE(pays.size(), own.income.size());
        for (qsizetype i = 0; i < pays.size(); ++i) {
            QCOMPARE(pays[i].code, own.income[i].psNo);
            QCOMPARE(pays[i].name, own.income[i].psName);
            QCOMPARE(pays[i].count, own.income[i].count);
            QCOMPARE(pays[i].amount, own.income[i].amount);
        }

        const QList<VenueKeyAmount> departments = head.ByDepartment(f);
        QVERIFY(!departments.isEmpty());
        for (const VenueKeyAmount &d : departments) {
            const SalesTotals t = AnalyseSales(*v.c, {from, to, d.code, {}}).totals;
            QCOMPARE(d.count, t.bills);
            QCOMPARE(d.amount, t.received);
        }

        QMap<QString, std::pair<QString, Money>> dishes;
        DishQuery all;
        all.from = from;
        all.to = to;
        for (const DishRow &r : AnalyseDishes(*v.c, all))
            dishes[r.foodNo] = {r.name, dishes.value(r.foodNo).second + r.sales};
        QMap<QString, std::pair<QString, Money>> shipped;
        for (const DishRank &r : head.DishRanking(f, true))
            if (r.sales != Money())
                shipped[r.code] = {r.name, r.sales};
        QCOMPARE(shipped, dishes);
    }

private slots:
    void initTestCase() {
        if (!postgres())
            return;
        QVERIFY(m_work.isValid());
        QVERIFY(m_a.server.startLogical());
        QVERIFY(m_b.server.startLogical());
        QVERIFY(m_head.startLogical());
        m_a.seed = 100;
        m_b.seed = 200;
        for (Venue *v : {&m_a, &m_b}) {
            CreatePostgresDatabaseIfMissing(v->params());
            v->connect();
            CreateDemoDatabase(*v->c, QStringLiteral("demo"));
            v->close(m_from.addYears(-1), m_to.addYears(-1));
            v->close(m_from, m_to);
        }
        m_a.code = VenueCode(*m_a.c);
        QCOMPARE(m_a.code, QStringLiteral("SH01"));
        // Typed small, kept in capitals.
        QVERIFY(SetVenueCode(*m_b.c, QStringLiteral("bj02")).ok);
        m_b.code = VenueCode(*m_b.c);
        QCOMPARE(m_b.code, QStringLiteral("BJ02"));

        for (Venue *v : {&m_a, &m_b}) {
            const ArkwellRun published = arkwell(v->server.port, {QStringLiteral("--chain-publish"),
                                                                  QStringLiteral("--database"),
                                                                  QStringLiteral("Zozorurar_venue")});
            QVERIFY2(published.code == 0, qPrintable(published.err));
            QVERIFY2(published.out.contains(u("已发布门店 %1").arg(v->code)), qPrintable(published.out));
            const ArkwellRun subscribed =
                arkwell(m_head.port, {QStringLiteral("--chain-subscribe"), v->conninfo()});
            QVERIFY2(subscribed.code == 0, qPrintable(subscribed.err));
            QVERIFY2(subscribed.out.contains(u("已订阅门店 %1").arg(v->code)), qPrintable(subscribed.out));
        }
        connectHead();
    }
    void cleanupTestCase() {
        m_hq.reset();
        m_a.c.reset();
        m_b.c.reset();
        if (!postgres())
            return;
        // The subscriptions go first: a head office stopping before its venues is the quiet way.
        m_head.stop();
        m_a.server.stop();
        m_b.server.stop();
    }

    // What each venue had when it published arrives whole, and equals its own analyses.
    void firstCopyEqualsEachVenue() {
        if (!postgres())
            QSKIP("a chain's head office is fed by PostgreSQL's replication");
        const QDate yesterday = m_today.addDays(-1);
        QVERIFY(waitFor([&] { return arrived(m_a.code) == yesterday && arrived(m_b.code) == yesterday; }));
        // Each table's first copy is a worker of its own: the days may be there before the sums.
        QVERIFY(waitFor([&] {
            Query q(*m_hq, QStringLiteral("SELECT count(*) AS N FROM pg_subscription_rel WHERE srsubstate NOT IN "
                                          "('r', 's')"));
            q.exec();
            return q.next() && q.integer(QStringLiteral("N")) == 0;
        }, 120000));
        // The rows of the two venues live side by side under their codes.
        compareFigures(m_a, m_from.addYears(-1), yesterday);
        compareFigures(m_b, m_from.addYears(-1), yesterday);
        keptEqualCopies({m_from.addYears(-1), yesterday, {}});
    }

    // A day closed after the subscription arrives by itself, and the status says so.
    void aClosedDayArrives() {
        if (!postgres())
            QSKIP("a chain's head office is fed by PostgreSQL's replication");
        const QDate day = m_today.addDays(1);
        m_a.close(day, day);
        m_b.close(day, day);
        QVERIFY(waitFor([&] { return arrived(m_a.code) == day && arrived(m_b.code) == day; }));
        const ArkwellRun status = arkwell(m_head.port, {QStringLiteral("--chain-status")});
        QVERIFY2(status.code == 0, qPrintable(status.err));
        for (const Venue *v : {&m_a, &m_b})
            QVERIFY2(status.out.contains(u("门店 %1：已到 %2").arg(v->code, day.toString(Qt::ISODate))),
                     qPrintable(status.out));
    }

    // The venue goes on alone while the head office is down, and the head office goes on while a
    // venue's server is down: either way the days closed meanwhile arrive once both are back.
    void aVenueAwayCatchesUp() {
        if (!postgres())
            QSKIP("a chain's head office is fed by PostgreSQL's replication");
        const QDate day = m_today.addDays(2);
        m_hq.reset();
        m_head.stop();
        m_a.close(day, day);
        QVERIFY(m_head.resume());
        connectHead();
        QVERIFY(waitFor([&] { return arrived(m_a.code) == day; }));

        m_b.c.reset();
        m_b.server.stop();
        const ArkwellRun away = arkwell(m_head.port, {QStringLiteral("--chain-status")});
        QVERIFY2(away.out.contains(u("门店 %1：已到 %2").arg(m_b.code, day.addDays(-1).toString(Qt::ISODate))),
                 qPrintable(away.out));
        QVERIFY(m_b.server.resume());
        m_b.connect();
        m_b.close(day, day);
        QVERIFY(waitFor([&] { return arrived(m_b.code) == day; }));
        compareFigures(m_b, day, day);
        keptEqualCopies({m_from, day, {}});
    }

    // A late bill reopens a summed day: the head office leaves it out until the venue sums it
    // again, then has it as the venue does. A day summed again after a change arrives corrected.
    void aDaySummedAgainArrivesCorrected() {
        if (!postgres())
            QSKIP("a chain's head office is fed by PostgreSQL's replication");
        const QDate day = m_today.addDays(1);
        const ChainFilter f{day, day, {m_a.code}};
        auto takings = [&] {
            const QList<VenueTakings> t = ChainStore(*m_hq).TakingsByDay(f);
            return t.isEmpty() ? Money() : t.first().received;
        };
        const Money before = takings();
        QVERIFY(before != Money());
        {
            Transaction t(*m_a.c);
            QVERIFY(ReopenSummedDay(*m_a.c, day));
            t.commit();
        }
        QVERIFY(waitFor([&] { return ChainStore(*m_hq).TakingsByDay(f).isEmpty(); }));
        keptEqualCopies({day.addDays(-40), day.addDays(1), {}});
        // The latest day closed is still there.
        QCOMPARE(arrived(m_a.code), day.addDays(1));
        {
            Transaction t(*m_a.c);
            QCOMPARE(SummariseDays(*m_a.c, {day}), 1);
            t.commit();
        }
        QVERIFY(waitFor([&] { return takings() == before; }));

        // A payment of the day moved to another kind, and the day summed again.
        {
            Transaction t(*m_a.c);
            Query q(*m_a.c, QStringLiteral("UPDATE ALLSKMXB SET PSNO = :to WHERE SKLSH = (SELECT MIN(P.SKLSH) "
                                           "FROM ALLSKMXB P JOIN ALLRECEMONEY R ON R.SKLSH = P.SKLSH "
                                           "WHERE R.BusiDate = :d AND P.PSNO = :from)"));
            q.bind(QStringLiteral(":to"), QStringLiteral("11"))
                .bind(QStringLiteral(":d"), day)
                .bind(QStringLiteral(":from"), QStringLiteral("01"))
                .exec();
            QVERIFY(q.rowsAffected() >= 1);
            QCOMPARE(SumDaysAgain(*m_a.c, {day}), 1);
            t.commit();
        }
        const QList<SalesIncomeRow> own = AnalyseSales(*m_a.c, {day, day, {}, {}}).income;
        QVERIFY(waitFor([&] {
            const QList<VenueKeyAmount> pays = ChainStore(*m_hq).ByPayKind(f);
            if (pays.size() != own.size())
                return false;
            for (qsizetype i = 0; i < pays.size(); ++i)
                if (pays[i].code != own[i].psNo || pays[i].amount != own[i].amount)
                    return false;
            return true;
        }));
        compareFigures(m_a, day, day);
        keptEqualCopies({day, day, {}});
    }

    // A head office subscribed before it kept sums of its own gets them when a venue is
    // subscribed again, made from the copies it has, and they follow the days closed after.
    void anOlderHeadOfficeGetsItsSums() {
        if (!postgres())
            QSKIP("a chain's head office is fed by PostgreSQL's replication");
        QSqlQuery drop(m_hq->db());
        QVERIFY(drop.exec(QStringLiteral("DROP TABLE hq_takingsday, hq_billday, hq_billmonth, hq_payday, "
                                         "hq_foodmonth, hq_foodday")));
        QVERIFY(drop.exec(QStringLiteral("DROP FUNCTION hq_takingsday_keep, hq_billday_keep, hq_billmonth_keep, "
                                         "hq_payday_keep, hq_foodmonth_keep, hq_foodday_keep CASCADE")));
        const ArkwellRun again = arkwell(m_head.port, {QStringLiteral("--chain-subscribe"), m_b.conninfo()});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        keptEqualCopies({m_from.addYears(-1), m_today.addDays(2), {}});
        const QDate day = m_today.addDays(3);
        m_a.close(day, day);
        m_b.close(day, day);
        QVERIFY(waitFor([&] { return arrived(m_a.code) == day && arrived(m_b.code) == day; }));
        keptEqualCopies({m_from.addYears(-1), day, {}});
        compareFigures(m_a, day, day);
    }

    // After all of it: the whole range, and the comparison with the year before, to the cent.
    void figuresEqualEachVenuesOwn() {
        if (!postgres())
            QSKIP("a chain's head office is fed by PostgreSQL's replication");
        for (Venue *v : {&m_a, &m_b}) {
            compareFigures(*v, m_from.addYears(-1), m_today.addDays(-1));
            compareFigures(*v, m_today.addDays(1), m_today.addDays(2));
        }
        const QList<VenueComparison> compared = ChainStore(*m_hq).CompareVenues({m_from, m_to, {}});
        QCOMPARE(compared.size(), 2);
        Money chain;
        for (const VenueComparison &c : compared)
            chain += c.received;
        for (const VenueComparison &c : compared) {
            Venue &v = c.venue == m_a.code ? m_a : m_b;
            QCOMPARE(c.received, AnalyseSales(*v.c, {m_from, m_to, {}, {}}).totals.received);
            QCOMPARE(c.lastYear,
                     AnalyseSales(*v.c, {m_from.addYears(-1), m_to.addYears(-1), {}, {}}).totals.received);
            QCOMPARE(c.change, PercentChange(c.received, c.lastYear));
            QVERIFY(c.share.has_value());
        }
    }

    // The code is in the keys of every row shipped: a published venue keeps it, whoever writes.
    void thePublishedCodeStays() {
        if (!postgres())
            QSKIP("only a server's venue publishes");
        const StepResult r = SetVenueCode(*m_a.c, QStringLiteral("SH09"));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, u("门店代码已发布到总部，不能再改！"));
        QVERIFY_THROWS_EXCEPTION(DbError, SetSysVariable(*m_a.c, QStringLiteral("venuecode"), QStringLiteral("X")));
        QCOMPARE(VenueCode(*m_a.c), m_a.code);
        // The same code again is no change.
        QVERIFY(SetVenueCode(*m_a.c, QStringLiteral("sh01")).ok);
    }

    // Doing it twice is harmless; a password on the command line is refused, not stored.
    void againAndRefusals() {
        if (!postgres())
            QSKIP("only a server's venue publishes");
        const ArkwellRun again = arkwell(m_a.server.port, {QStringLiteral("--chain-publish"),
                                                           QStringLiteral("--database"),
                                                           QStringLiteral("Zozorurar_venue")});
        QCOMPARE(again.code, 0);
        QVERIFY2(again.out.contains(u("门店 SH01 已发布")), qPrintable(again.out));
        const ArkwellRun twice = arkwell(m_head.port, {QStringLiteral("--chain-subscribe"), m_a.conninfo()});
        QCOMPARE(twice.code, 0);
        QVERIFY2(twice.out.contains(u("门店 SH01 已经订阅")), qPrintable(twice.out));
        const ArkwellRun password = arkwell(
            m_head.port, {QStringLiteral("--chain-subscribe"), m_a.conninfo() + QStringLiteral(" password=secret")});
        QCOMPARE(password.code, 1);
        QVERIFY2(password.err.contains(u("连接串里不能写密码")), qPrintable(password.err));
        QVERIFY(!password.err.contains(QStringLiteral("secret")));
        const ArkwellRun spliced = arkwell(
            m_head.port, {QStringLiteral("--chain-subscribe"), m_a.conninfo() + QStringLiteral(" passfile='a;b'")});
        QCOMPARE(spliced.code, 1);
        QVERIFY2(spliced.err.contains(u("连接串里 passfile 的取值")), qPrintable(spliced.err));
        const ArkwellRun notPublished = arkwell(
            m_head.port, {QStringLiteral("--chain-subscribe"),
                          QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=postgres sslmode=disable")
                              .arg(m_a.server.port)});
        QCOMPARE(notPublished.code, 1);
        QVERIFY2(notPublished.err.contains(u("还没有发布")), qPrintable(notPublished.err));
    }

    // A server not set for logical replication is told exactly what to change.
    void aServerWithoutLogicalWalIsToldWhatToChange() {
        if (!postgres())
            QSKIP("only a server's venue publishes");
        TestDatabase plain; // on the shared test server: wal_level replica
        {
            auto c = plain.connect();
            CreateDemoDatabase(*c, QStringLiteral("demo"));
        }
        const ArkwellRun r = arkwell(plain.postgres().port, {QStringLiteral("--chain-publish"),
                                                             QStringLiteral("--database"), plain.postgres().database});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("ALTER SYSTEM SET wal_level = logical;")), qPrintable(r.err));
        QVERIFY2(r.err.contains(u("重启 PostgreSQL 服务")), qPrintable(r.err));
    }

    // An SQLite venue has no replication: refused with the reason, on either back end.
    void anSqliteVenueIsRefused() {
        const QString settings = m_work.filePath(QStringLiteral("single.ini"));
        {
            QSettings ini(settings, QSettings::IniFormat);
            ini.setValue(QStringLiteral("QorvanSoft/VerType"), QStringLiteral("single"));
            ini.setValue(QStringLiteral("QorvanSoft/SqliteFolder"), m_work.path());
        }
        for (const QStringList &args :
             {QStringList{QStringLiteral("--chain-publish"), QStringLiteral("--database"), QStringLiteral("Zozorurar")},
              QStringList{QStringLiteral("--chain-subscribe"), QStringLiteral("host=127.0.0.1 dbname=x")},
              QStringList{QStringLiteral("--chain-status")}}) {
            QProcess p;
            p.start(QStringLiteral(ARKWELL_BINARY), QStringList{QStringLiteral("--settings"), settings} + args);
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 1);
            QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(u("总部汇总需要网络版数据库")),
                     qPrintable(args.join(QLatin1Char(' '))));
        }
    }
};

QTEST_GUILESS_MAIN(TestChain)
#include "tst_db_chain.moc"
