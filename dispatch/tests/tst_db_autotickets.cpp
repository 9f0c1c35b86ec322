// The desk map's automatic tickets on a worker thread, on the database of VZ_TEST_BACKEND: the
// AutoBar switch, re-entry, two runners over the same lines, printers that fail, a connection
// the server dropped, and the demo venue's evening on a fresh install.
#include "UiTest.h"

#include "AutoTicketRunner.h"
#include "DemoData.h"
#include "DeskTabStore.h"
#include "DeskTabTexts.h"
#include "OrderStore.h"
#include "OrderTexts.h"
#include "Printers.h"
#include "Routing.h"
#include "TicketPrinter.h"

#include <QDir>
#include <atomic>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

using namespace vz;
using namespace vz::test;

namespace {

constexpr int RunTimeoutMs = 20000;

// Every job of every printer, from whatever thread prints it; the ticket's line ID is read
// from its "单号：" line.
struct SharedJobs {
    QMutex mutex;
    QList<qint64> ids;
    QSemaphore entered; // one per job begun
    QSemaphore *gate = nullptr;
    int delayMs = 0;

    void add(const TicketJob &job) {
        for (const QString &line : job.lines) {
            if (line.startsWith(u("单号："))) {
                const QMutexLocker lock(&mutex);
                ids << line.mid(3).section(QLatin1Char(' '), 0, 0).toLongLong();
            }
        }
    }
    QList<qint64> snapshot() {
        const QMutexLocker lock(&mutex);
        return ids;
    }
};

class SharedPrinter : public TicketPrinter {
public:
    explicit SharedPrinter(SharedJobs &jobs) : m_jobs(jobs) {}
    bool print(const TicketJob &job, QString *) override {
        m_jobs.entered.release();
        if (m_jobs.gate)
            m_jobs.gate->acquire();
        if (m_jobs.delayMs > 0)
            QThread::msleep(m_jobs.delayMs);
        m_jobs.add(job);
        return true;
    }

private:
    SharedJobs &m_jobs;
};

TicketPrinterFactory shared(SharedJobs &jobs) {
    return [&jobs](const QString &) { return std::make_unique<SharedPrinter>(jobs); };
}

// A receipt printer on the loopback: counts the paper cuts of everything it receives.
class CutCounter : public QObject {
public:
    CutCounter() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { m_bytes += s->readAll(); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString name() const { return QStringLiteral("escpos://127.0.0.1:%1").arg(m_server.serverPort()); }
    qsizetype cuts() const { return m_bytes.count(QByteArray("\x1d\x56\x42\x00", 4)); }

private:
    QTcpServer m_server;
    QByteArray m_bytes;
};

// Results of a runner's runs, as they arrive on this thread.
struct Runs {
    QList<TicketRunResult> results;
    explicit Runs(AutoTicketRunner &r) {
        QObject::connect(&r, &AutoTicketRunner::finished, &r,
                         [this](const TicketRunResult &result) { results << result; });
    }
};

} // namespace

class TestDbAutoTickets : public QObject {
    Q_OBJECT

    std::unique_ptr<Venue> m_v;
    QTemporaryDir m_pdf;

    // W1 prints the hot kitchen 热菜间 (type 02, style "2") of desk A01 on printNo.
    void venue(const QString &printNo) {
        m_v->execPlain(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
                         "('A01', 'A1', '01', '01', '1')"));
        m_v->execPlain(
            u("INSERT INTO OPENDESK(XFLSH, DESKNO, BNNO, BALAFLAG) VALUES ('Y1', 'A01', '001', 0)"));
        m_v->execPlain(u("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES('S2', '1', '热菜', '02')"));
        m_v->execPlain(u("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES "
                         "('D02', '豉汁蒸排骨', 'S2', '份', '02')"));
        m_v->execPlain(u("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES "
                         "('R1', '热菜间', '02', '2', 1, '2')"));
        m_v->execPlain(u("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES('R1-A01', 'R1', 'A01')"));
        Query(m_v->db(), QStringLiteral("INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES "
                                        "('20261213100000', 'R1', :P, 'W1')"))
            .bind(QStringLiteral(":P"), printNo)
            .exec();
    }

    void setPrinter(const QString &printNo) {
        Query(m_v->db(), QStringLiteral("UPDATE LOCALOUTROOMSET SET PrintNo = :P WHERE OSNO = 'R1'"))
            .bind(QStringLiteral(":P"), printNo)
            .exec();
    }

    void addLines(int from, int to) {
        Query q(m_v->db(),
                QStringLiteral("INSERT INTO DAYCONSUME(ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, "
                               "TYPE, Valid, PrintFlag, DisplayFlag) VALUES(:ID, 'Y1', :T, "
                               "'D02', '', '', :TYPE, 1, 0, 1)"));
        for (int id = from; id <= to; ++id)
            q.bind(QStringLiteral(":ID"), id)
                .bind(QStringLiteral(":T"), QDateTime(QDate(2026, 12, 13), QTime(18, 5)))
                .bind(QStringLiteral(":TYPE"), u("点单"))
                .exec();
    }

    QList<qint64> printedFlags() {
        Query q(m_v->db(), QStringLiteral("SELECT ID FROM DAYCONSUME WHERE PrintFlag = 1 ORDER BY ID"));
        q.exec();
        QList<qint64> ids;
        while (q.next())
            ids << q.integer(QStringLiteral("ID"));
        return ids;
    }

    static QList<qint64> range(int from, int to) {
        QList<qint64> ids;
        for (int id = from; id <= to; ++id)
            ids << id;
        return ids;
    }

    qsizetype pdfCount() const {
        return QDir(m_pdf.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
    }

    // Ticks and waits for the run's result; fails the test when no run starts or ends.
    TicketRunResult tickAndWait(AutoTicketRunner &runner, Runs &runs) {
        const qsizetype before = runs.results.size();
        runner.tick();
        waitFor(runner);
        return runs.results.size() > before ? runs.results.last() : TicketRunResult{};
    }
    static void waitFor(AutoTicketRunner &runner) {
        [&] {
            QVERIFY(runner.running());
            QTRY_VERIFY_WITH_TIMEOUT(!runner.running(), RunTimeoutMs);
        }();
    }

    // A fresh install's demo venue made on workstation W1, with its settings.
    struct Demo {
        TestDatabase db;
        std::unique_ptr<Connection> c = db.connect();
        std::unique_ptr<Connection> local = db.connectLocal();
        std::unique_ptr<WorkstationSettings> settings;

        QString one(const char *sql, const QString &value = {}) {
            Query q(*c, QString::fromLatin1(sql));
            if (!value.isNull())
                q.bind(QStringLiteral(":V"), value);
            q.exec();
            return q.next() ? q.text(QStringLiteral("V")) : QString();
        }
        // Confirms one dish without a sales limit of the given dispatch type at the desk; the new
        // line's ID, or 0 when the confirmation failed.
        qint64 confirm(const QString &desk, const char *outNo) {
            const QString xflsh = one("SELECT XFLSH AS V FROM OPENDESK WHERE BALAFLAG = 0 AND DESKNO = :V", desk);
            Query q(*c, QStringLiteral("SELECT MIN(C.FOODNO) AS V FROM CONTENTS C, SPECSORT S WHERE C.SSNO = S.SSNO "
                                       "AND S.OUTNO = :O AND C.\"limit\" = :V"));
            q.bind(QStringLiteral(":O"), QLatin1String(outNo)).bind(QStringLiteral(":V"), u(texts::order::NoLimit)).exec();
            const QString dish = q.next() ? q.text(QStringLiteral("V")) : QString();
            if (xflsh.isEmpty() || dish.isEmpty())
                return 0;
            OrderStore order(*c, *local, QStringLiteral("W1"), LocalOutMode::All);
            if (!order.AddPendingLine(xflsh, dish) || !order.ConfirmOrder(xflsh).ok)
                return 0;
            return one("SELECT MAX(ID) AS V FROM DAYCONSUME WHERE XFLSH = :V", xflsh).toLongLong();
        }
    };
    std::unique_ptr<Demo> demo() {
        auto d = std::make_unique<Demo>();
        CreateDemoDatabase(*d->c, TestDatabase::password(), true, {QStringLiteral("W1"), PdfPrinterName()});
        // The settings of a fresh install: no LocalOutType.
        d->settings = std::make_unique<WorkstationSettings>(d->db.writeSettings(QStringLiteral("Fresh.ini")));
        d->settings->setSoftValue(QStringLiteral("TicketPdfFolder"), m_pdf.path());
        return d;
    }

private slots:
    void init() {
        m_v = std::make_unique<Venue>(true);
        m_v->dm->Context.ComputerName = QStringLiteral("W1");
        QVERIFY(WriteLocalOutType(m_v->settings.get(), LocalOutMode::Part));
        QVERIFY(m_v->settings->setSoftValue(QStringLiteral("TicketPdfFolder"), m_pdf.path()));
        QDir(m_pdf.path()).removeRecursively();
    }
    void cleanup() { m_v.reset(); }

    // Only "1" starts a run; it prints each new line once on the PDF file printer and marks it.
    void autoBarSwitch_data() {
        QTest::addColumn<QString>("autoBar");
        QTest::newRow("off") << "0";
        QTest::newRow("not set") << QString();
        QTest::newRow("on") << "1";
    }
    void autoBarSwitch() {
        QFETCH(QString, autoBar);
        venue(PdfPrinterName());
        addLines(1, 3);
        if (!autoBar.isNull())
            QVERIFY(SetSysVariable(m_v->db(), QStringLiteral("AutoBar"), autoBar));
        AutoTicketRunner runner;
        Runs runs(runner);
        if (autoBar != QLatin1String("1")) {
            runner.tick();
            QVERIFY(!runner.running());
            QTest::qWait(50);
            QVERIFY(runs.results.isEmpty());
            QVERIFY(printedFlags().isEmpty());
            QCOMPARE(pdfCount(), 0);
            return;
        }
        const TicketRunResult first = tickAndWait(runner, runs);
        QVERIFY2(first.ok(), qPrintable(first.failures.join(QLatin1Char('\n'))));
        QCOMPARE(first.printedIds, range(1, 3));
        QCOMPARE(printedFlags(), range(1, 3));
        QCOMPARE(pdfCount(), 3);

        addLines(4, 4);
        QCOMPARE(tickAndWait(runner, runs).printedIds, QList<qint64>{4});
        QCOMPARE(tickAndWait(runner, runs).printedIds, QList<qint64>{});
        QCOMPARE(pdfCount(), 4);
        QCOMPARE(runs.results.size(), 3);
    }

    // While a run waits on its printer the window's thread goes on, and ticks start nothing; a
    // line confirmed meanwhile prints on the next run.
    void tickDuringRunStartsNothing() {
        venue(QStringLiteral("P-hot"));
        addLines(1, 2);
        QVERIFY(SetSysVariable(m_v->db(), QStringLiteral("AutoBar"), QStringLiteral("1")));
        SharedJobs jobs;
        QSemaphore gate;
        jobs.gate = &gate;
        AutoTicketRunner runner;
        runner.setTicketPrinters(shared(jobs));
        const auto unblock = qScopeGuard([&] { gate.release(1000); }); // before the runner waits
        Runs runs(runner);
        runner.tick();
        QVERIFY(runner.running());
        QVERIFY(jobs.entered.tryAcquire(1, RunTimeoutMs)); // the first ticket is printing
        for (int i = 0; i < 3; ++i) {
            runner.tick();
            QVERIFY(!runner.start());
        }
        addLines(3, 3);
        gate.release(100);
        QTRY_VERIFY_WITH_TIMEOUT(!runner.running(), RunTimeoutMs);
        QTest::qWait(100);
        QCOMPARE(runs.results.size(), 1);
        QCOMPARE(runs.results.first().printedIds, range(1, 2));
        QCOMPARE(tickAndWait(runner, runs).printedIds, QList<qint64>{3});
        QCOMPARE(jobs.snapshot(), range(1, 3));
    }

    // The map's runner, a second runner and the board's run on the window's own connection
    // take lines from one another, but every line prints exactly once.
    void runnersNeverPrintTwice() {
        venue(QStringLiteral("P-hot"));
        addLines(1, 20);
        QVERIFY(SetSysVariable(m_v->db(), QStringLiteral("AutoBar"), QStringLiteral("1")));
        SharedJobs jobs;
        jobs.delayMs = 3;
        AutoTicketRunner map, other;
        map.setTicketPrinters(shared(jobs));
        other.setTicketPrinters(shared(jobs));
        Runs mapRuns(map), otherRuns(other);
        TicketRunRequest board;
        board.wsname = QStringLiteral("W1");
        board.settings = m_v->settings.get();
        board.printers = shared(jobs);
        for (int round = 0; round < 4; ++round) {
            map.tick();
            other.tick();
            const TicketRunResult r = PrintDispatchTickets(m_v->db(), board);
            QVERIFY2(r.ok(), qPrintable(r.failures.join(QLatin1Char('\n'))));
            addLines(21 + round * 10, 30 + round * 10);
            QTRY_VERIFY_WITH_TIMEOUT(!map.running() && !other.running(), RunTimeoutMs);
        }
        map.tick();
        QTRY_VERIFY_WITH_TIMEOUT(!map.running(), RunTimeoutMs);
        for (const TicketRunResult &r : mapRuns.results + otherRuns.results)
            QVERIFY2(r.ok(), qPrintable(r.failures.join(QLatin1Char('\n'))));
        QList<qint64> printed = jobs.snapshot();
        std::sort(printed.begin(), printed.end());
        QCOMPARE(printed, range(1, 60));
        QCOMPARE(printedFlags(), range(1, 60));
    }

    // A receipt printer that refuses the connection: the run names the station and leaves the
    // lines new; with the printer back, the next run prints each once.
    void refusedReceiptPrinter() {
        QString deadName;
        {
            CutCounter dead;
            deadName = dead.name();
        }
        venue(deadName);
        addLines(1, 2);
        QVERIFY(SetSysVariable(m_v->db(), QStringLiteral("AutoBar"), QStringLiteral("1")));
        AutoTicketRunner runner;
        Runs runs(runner);
        TicketRunResult r = tickAndWait(runner, runs);
        QCOMPARE(r.failures.size(), 1);
        QVERIFY2(r.failures.first().contains(u("热菜间")), qPrintable(r.failures.first()));
        QVERIFY(printedFlags().isEmpty());

        CutCounter live;
        setPrinter(live.name());
        r = tickAndWait(runner, runs);
        QVERIFY2(r.ok(), qPrintable(r.failures.join(QLatin1Char('\n'))));
        QCOMPARE(r.printedIds, range(1, 2));
        QTRY_COMPARE(live.cuts(), 2);
        QCOMPARE(printedFlags(), range(1, 2));
        QCOMPARE(tickAndWait(runner, runs).printedIds, QList<qint64>{});
        QCOMPARE(live.cuts(), 2);
    }

    // A run whose statements fail reports why and prints nothing; the next run, on a fresh
    // connection, prints the lines.
    void failingStatementsReported() {
        venue(QStringLiteral("P-hot"));
        addLines(1, 2);
        QVERIFY(SetSysVariable(m_v->db(), QStringLiteral("AutoBar"), QStringLiteral("1")));
        SharedJobs jobs;
        AutoTicketRunner runner;
        runner.setTicketPrinters(shared(jobs));
        Runs runs(runner);
        m_v->execPlain(QStringLiteral("ALTER TABLE DESK RENAME TO DESK_AWAY"));
        TicketRunResult r = tickAndWait(runner, runs);
        QCOMPARE(r.failures.size(), 1);
        QVERIFY(r.printedIds.isEmpty());
        m_v->execPlain(QStringLiteral("ALTER TABLE DESK_AWAY RENAME TO DESK"));
        QVERIFY(printedFlags().isEmpty());
        r = tickAndWait(runner, runs);
        QVERIFY2(r.ok(), qPrintable(r.failures.join(QLatin1Char('\n'))));
        QCOMPARE(jobs.snapshot(), range(1, 2));
    }

    // The runner prints for the workstation it is given, not for whoever the data module holds.
    void runsForTheGivenWorkstation() {
        venue(QStringLiteral("P-hot"));
        addLines(1, 2);
        QVERIFY(SetSysVariable(m_v->db(), QStringLiteral("AutoBar"), QStringLiteral("1")));
        m_v->dm->Context.ComputerName = QStringLiteral("OTHER");
        SharedJobs jobs;
        AutoTicketRunner logged;
        logged.setTicketPrinters(shared(jobs));
        Runs loggedRuns(logged);
        QVERIFY(tickAndWait(logged, loggedRuns).printedIds.isEmpty()); // OTHER has no station

        AutoTicketRunner runner([this] {
            return TicketWorkstation{&m_v->db(), QStringLiteral("W1"), m_v->settings.get()};
        });
        runner.setTicketPrinters(shared(jobs));
        Runs runs(runner);
        QCOMPARE(tickAndWait(runner, runs).printedIds, range(1, 2));
        QCOMPARE(jobs.snapshot(), range(1, 2));

        AutoTicketRunner nowhere([] { return TicketWorkstation{}; });
        nowhere.tick();
        QVERIFY(!nowhere.start());
        QVERIFY(!nowhere.running());
    }

    // Reprints and the query's list go through the runner too, each printing only its lines.
    void reprintRunsOnTheWorker() {
        venue(QStringLiteral("P-hot"));
        addLines(1, 3);
        SharedJobs jobs;
        AutoTicketRunner runner([this] {
            return TicketWorkstation{&m_v->db(), QStringLiteral("W1"), m_v->settings.get()};
        });
        runner.setTicketPrinters(shared(jobs));
        Runs runs(runner);
        TicketRunOrder one;
        one.mode = TicketRunMode::OneLine;
        one.lineId = 2;
        QVERIFY(runner.start(one));
        waitFor(runner);
        QCOMPARE(runs.results.last().printedIds, QList<qint64>{2});
        TicketRunOrder listed;
        listed.mode = TicketRunMode::ListedLines;
        listed.lineIds = {3, 1};
        QVERIFY(runner.start(listed));
        waitFor(runner);
        QCOMPARE(runs.results.last().printedIds, (QList<qint64>{1, 3}));
        QCOMPARE(jobs.snapshot(), (QList<qint64>{2, 1, 3}));
    }

    // The server drops the worker's connection (as a restart does): the next run opens a new one
    // and prints what is new, once.
    void reopensAfterTheServerDroppedIt() {
        if (backendUnderTest() != VerType::Net)
            QSKIP("a server connection to drop exists on PostgreSQL only");
        venue(QStringLiteral("P-hot"));
        addLines(1, 2);
        QVERIFY(SetSysVariable(m_v->db(), QStringLiteral("AutoBar"), QStringLiteral("1")));
        SharedJobs jobs;
        AutoTicketRunner runner;
        runner.setTicketPrinters(shared(jobs));
        Runs runs(runner);
        QCOMPARE(tickAndWait(runner, runs).printedIds, range(1, 2));

        m_v->execPlain(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        addLines(3, 3);
        TicketRunResult r = tickAndWait(runner, runs);
        if (!r.ok()) // the run that met the dead connection says so; the next one reconnects
            r = tickAndWait(runner, runs);
        QVERIFY2(r.ok(), qPrintable(r.failures.join(QLatin1Char('\n'))));
        QCOMPARE(jobs.snapshot(), range(1, 3));
        QCOMPARE(printedFlags(), range(1, 3));
    }

    // A fresh install's demo venue: the workstation that made it handles every line of the
    // evening, so one automatic run ticks a line just confirmed and the line may then be changed.
    void demoEveningIsHandledByTheKitchen() {
        const auto d = demo();
        QVERIFY(d->settings->softValue(QStringLiteral("LocalOutType")).isEmpty());
        // A cold dish at a private room (the cold kitchen serves the hall) and a hot one in the hall.
        const struct {
            const char *desk, *outNo;
        } orders[] = {{"202", "03"}, {"102", "02"}};
        QList<qint64> confirmed;
        for (const auto &o : orders) {
            const QString desk = QLatin1String(o.desk);
            confirmed << d->confirm(desk, o.outNo);
            QVERIFY(confirmed.last() > 0);
            const StepResult refused =
                DeskTabStore(*d->c).CheckLineChange(desk, confirmed.last(), QStringLiteral("001"));
            QCOMPARE(refused.message, u(texts::desktab::LineNotPrinted));
        }

        AutoTicketRunner runner(
            [&] { return TicketWorkstation{d->c.get(), QStringLiteral("W1"), d->settings.get()}; });
        Runs runs(runner);
        const TicketRunResult r = tickAndWait(runner, runs);
        QVERIFY2(r.ok(), qPrintable(r.failures.join(QLatin1Char('\n'))));
        for (const qint64 id : confirmed)
            QVERIFY(r.printedIds.contains(id));
        QCOMPARE(d->one("SELECT COUNT(*) AS V FROM DAYCONSUME WHERE Valid = 1 AND PrintFlag = 0"),
                 QStringLiteral("0"));
        QVERIFY(pdfCount() > 0);
        for (qsizetype i = 0; i < confirmed.size(); ++i) {
            const StepResult allowed = DeskTabStore(*d->c).CheckLineChange(QLatin1String(orders[i].desk),
                                                                           confirmed[i], QStringLiteral("001"));
            QVERIFY2(allowed.ok, qPrintable(allowed.message));
        }
    }

    // An order confirmed while the kitchen's printer is broken stands: the worker's run names the
    // printer and leaves the line new, and once the printer works the next run prints it, once.
    void confirmWithBrokenPrinterPrintsLater() {
        const auto d = demo();
        const qint64 id = d->confirm(QStringLiteral("102"), "02");
        QVERIFY(id > 0);
        const auto printed = [&] {
            Query q(*d->c, QStringLiteral("SELECT PrintFlag FROM DAYCONSUME WHERE ID = :ID"));
            q.bind(QStringLiteral(":ID"), id).exec();
            return q.next() && q.flag(QStringLiteral("PrintFlag"));
        };
        QVERIFY(!printed());

        std::atomic<bool> broken = true;
        SharedJobs jobs;
        AutoTicketRunner runner(
            [&] { return TicketWorkstation{d->c.get(), QStringLiteral("W1"), d->settings.get()}; });
        runner.setTicketPrinters([&](const QString &) -> std::unique_ptr<TicketPrinter> {
            if (broken)
                return std::make_unique<FailedTicketPrinter>(u("缺纸"));
            return std::make_unique<SharedPrinter>(jobs);
        });
        Runs runs(runner);
        TicketRunResult r = tickAndWait(runner, runs);
        QVERIFY(!r.ok());
        QVERIFY2(r.failures.first().endsWith(u("打印失败：缺纸")), qPrintable(r.failures.first()));
        QVERIFY(!r.printedIds.contains(id));
        QVERIFY(!printed());

        broken = false;
        r = tickAndWait(runner, runs);
        QVERIFY2(r.ok(), qPrintable(r.failures.join(QLatin1Char('\n'))));
        QVERIFY(r.printedIds.contains(id));
        QVERIFY(printed());
        QVERIFY(!tickAndWait(runner, runs).printedIds.contains(id));
    }
};

QTEST_MAIN(TestDbAutoTickets)
#include "tst_db_autotickets.moc"
