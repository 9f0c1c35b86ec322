// Kitchen ticket runs against the database of VZ_TEST_BACKEND: routing per workstation, marking,
// failed printers, reprints, the "All" mode and two runs racing for the same lines.
#include "DispatchTickets.h"
#include "Query.h"
#include "ReceiptListener.h"
#include "Settings.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "TicketPrinter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <map>

using namespace vz;
using namespace vz::test;

namespace {

// The PDF file printer's stand-in: keeps every job by printer name; a name in failing fails.
struct PrintedJobs {
    // Keyed by printer name; std::map iterates in name order, so lists built from it are
    // deterministic.
    std::map<QString, QList<TicketJob>> jobs;
    // A printer whose name is here fails every job with the reason "off" and records nothing.
    QSet<QString> failing;
    // Called from inside print, before the job is recorded; lets a test act while a run is
    // mid-print.
    std::function<void(const TicketJob &)> whilePrinting;
    // Counts jobs across all printers; a job with several copies still counts once.
    int count() const {
        int n = 0;
        for (const auto &[name, list] : jobs)
            n += int(list.size());
        return n;
    }
};

class RecordingPrinter : public TicketPrinter {
public:
    RecordingPrinter(PrintedJobs &jobs, QString name) : m_jobs(jobs), m_name(std::move(name)) {}
    // The failing check comes first, so a failing printer neither runs the hook nor records the
    // job; why must not be null.
    bool print(const TicketJob &job, QString *why) override {
        if (m_jobs.failing.contains(m_name)) {
            *why = QStringLiteral("off");
            return false;
        }
        if (m_jobs.whilePrinting)
            m_jobs.whilePrinting(job);
        m_jobs.jobs[m_name] << job;
        return true;
    }

private:
    // Shared by every printer the factory makes, so the PrintedJobs object must outlive all of
    // them.
    PrintedJobs &m_jobs;
    QString m_name;
};

// Network names go to the real receipt printer, every other name to the recorder.
TicketPrinterFactory recorder(PrintedJobs &jobs) {
    // jobs is captured by reference, so it must outlive the factory and every printer it returns.
    return [&jobs](const QString &name) -> std::unique_ptr<TicketPrinter> {
        // failedPrinterLeavesLinesNew writes a ReceiptListener's name as the printer name and
        // expects real bytes on its socket, so that name takes this branch.
        if (name.startsWith(QLatin1String("escpos://")))
            return OpenTicketPrinter(name, nullptr);
        return std::make_unique<RecordingPrinter>(jobs, name);
    };
}

} // namespace

class TestDbTickets : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<WorkstationSettings> m_settings;

    // Any failing setup statement ends the whole test process with the SQL and the database's
    // error.
    void exec(const QString &sql) {
        QSqlQuery q(m_c->db());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    // Hall desk A01 and room B01, opened by 张敏; the hot kitchen 热菜间 (type 02) serves both
    // desks from workstation W1 on printer "P-hot"; the cold kitchen 凉菜间 (type 03) serves A01
    // from W2 on "P-cold".
    void venue(const QString &hotStyle, int hotCopies = 1) {
        // Staff 001's name set here is the one the item tickets print on their staff line.
        exec(u("UPDATE BMAN SET BNNAME = '张敏' WHERE BNNO = '001'"));
        // Tickets print the desk NAME, not DESKNO, so A01 shows as A1 and B01 as 牡丹厅 in the
        // expected lines.
        exec(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
               "('A01', 'A1', '01', '01', '1'), ('B01', '牡丹厅', '01', '02', '1')"));
        // Sitting Y1 at A01 has 4 guests and Y2 at B01 has 2; these counts reach the tickets'
        // guest lines.
        exec(u("INSERT INTO OPENDESK(XFLSH, DESKNO, BNNO, BALAFLAG, CLIENTCOUNT) VALUES "
               "('Y1', 'A01', '001', 0, 4), ('Y2', 'B01', '001', 0, 2)"));
        // Routing goes dish → SSNO → OUTNO: S1 leads to kitchen type 03 (cold), S2 to type 02
        // (hot).
        exec(u("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES('S1', '1', '凉菜', '03'), "
               "('S2', '1', '热菜', '02')"));
        // FTNO is '02' for every dish, yet D03 reaches the cold station, so the tests rely on
        // routing through SSNO rather than FTNO.
        exec(u("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES "
               "('D03', '白切鸡', 'S1', '份', '02'), ('D02', '豉汁蒸排骨', 'S2', '份', '02'), "
               "('D05', '金牌脆皮烧鹅拼叉烧饭', 'S2', '份', '02')"));
        // Only the hot station's style and copy count vary per test; the cold station is always
        // style '2' with one copy.
        Query(*m_c,
              QStringLiteral("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES "
                             "('R1', :HOT, '02', :STYLE, :COPIES, '2'), ('R2', :COLD, '03', '2', 1, '2')"))
            .bind(QStringLiteral(":HOT"), u("热菜间"))
            .bind(QStringLiteral(":STYLE"), hotStyle)
            .bind(QStringLiteral(":COPIES"), hotCopies)
            .bind(QStringLiteral(":COLD"), u("凉菜间"))
            .exec();
        // R1 serves both desks but R2 only A01, so a cold dish ordered at B01 has no station and
        // stays new.
        exec(
            u("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES('R1-A01', 'R1', 'A01'), ('R1-B01', 'R1', 'B01'), "
              "('R2-A01', 'R2', 'A01')"));
        // Each station is bound to one printer name and one workstation; a run only handles the
        // stations of its own workstation.
        exec(u("INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES "
               "('20261213100000', 'R1', 'P-hot', 'W1'), ('20261213100001', 'R2', 'P-cold', 'W2')"));
    }

    // Each line starts valid, unprinted (PrintFlag 0) and displayed, which is what makes it a new
    // line for a run. NAME and UNIT are left empty, and the expected tickets still show the dish
    // name and unit, so those come from CONTENTS.
    void addLine(int id, const QString &xflsh, const QString &dish, const char *remark = "") {
        Query(*m_c, QStringLiteral(
                        "INSERT INTO DAYCONSUME(ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                        "ORDERCOUNT, TOTALMONEY, TYPE, REMARK, REMARK1, Valid, PrintFlag, DisplayFlag) "
                        "VALUES(:ID, :XFLSH, :T, :FOODNO, '', '', :PRICE, :COUNT, :TOTAL, :TYPE, :REMARK, "
                        "'', 1, 0, 1)"))
            .bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":T"), QDateTime(QDate(2026, 12, 13), QTime(18, 5)))
            .bind(QStringLiteral(":FOODNO"), dish)
            .bind(QStringLiteral(":PRICE"), Money::units(38))
            .bind(QStringLiteral(":COUNT"), Money::units(1))
            .bind(QStringLiteral(":TOTAL"), Money::units(38))
            .bind(QStringLiteral(":TYPE"), u("点单"))
            .bind(QStringLiteral(":REMARK"), u(remark))
            .exec();
    }

    // Returns, in ascending ID order, the IDs whose PrintFlag is set, which is the claimed or
    // printed state the next run sees.
    QList<int> printedFlags() {
        Query q(*m_c, QStringLiteral("SELECT ID, PrintFlag FROM DAYCONSUME ORDER BY ID"));
        q.exec();
        QList<int> ids;
        while (q.next()) {
            if (q.flag(QStringLiteral("PrintFlag")))
                ids << int(q.integer(QStringLiteral("ID")));
        }
        return ids;
    }

    // The fixed time of 18:06, one minute after every line's order time, keeps the running-list
    // headers stable; c lets a caller start a second run on another connection.
    TicketRunResult run(const QString &ws, PrintedJobs &jobs, TicketRunMode mode = TicketRunMode::NewLines,
                        qint64 lineId = 0, Connection *c = nullptr) {
        TicketRunRequest r;
        r.mode = mode;
        r.wsname = ws;
        r.settings = m_settings.get();
        r.lineId = lineId;
        r.printers = recorder(jobs);
        r.now = QDateTime(QDate(2026, 12, 13), QTime(18, 6));
        return PrintDispatchTickets(c ? *c : *m_c, r);
    }

    // missingSettingPrintsAsPart leaves this unset on purpose, to test the default.
    void setLocalOutType(const char *value) {
        QVERIFY(m_settings->setSoftValue(QStringLiteral("LocalOutType"), value));
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // Each test gets a fresh schema and connection, so the rows and flags of one test never reach
    // the next.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_settings = std::make_unique<WorkstationSettings>(m_db->writeSettings());
    }
    // Settings and the connection are released before the database that they depend on.
    void cleanup() {
        m_settings.reset();
        m_c.reset();
        m_db.reset();
    }

    // Each workstation prints and marks only its own stations' lines, each once.
    void moveNotices_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<QStringList>("printed");  // dishes of the party whose tickets printed
        QTest::addColumn<QStringList>("notified"); // printers that get a notice
        QTest::newRow("hot and cold printed, hot kitchen's workstation")
            << "W1" << QStringList{"D02", "D03", "D05"} << QStringList{"P-hot"};
        QTest::newRow("hot and cold printed, cold kitchen's workstation")
            << "W2" << QStringList{"D02", "D03"} << QStringList{"P-cold"};
        QTest::newRow("nothing printed yet") << "W1" << QStringList{} << QStringList{};
        // W0's only station, R0, has style '0', so a printed hot line still yields no notice for
        // it.
        QTest::newRow("style 0 prints no ticket, so no notice")
            << "W0" << QStringList{"D02"} << QStringList{};
    }
    // A party moved from A01 to the free room C01: each station of this workstation that printed
    // its lines at A01 gets one notice naming both desks, the guests and the time.
    void moveNotices() {
        QFETCH(QString, workstation);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, notified);
        // C01 is added with STATUS '0', while venue's desks have '1'.
        venue(QStringLiteral("2"));
        exec(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('C01', '芙蓉厅', '01', '02', "
               "'0')"));
        // W0 handles the hot kitchen through a station that prints no tickets.
        exec(u("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES "
               "('R0', '传菜口', '02', '0', 1, '2')"));
        exec(u("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES('R0-A01', 'R0', 'A01')"));
        exec(u("INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES ('20261213100002', 'R0', "
               "'P-pass', 'W0')"));
        // Line IDs 1 to 3 follow the dish order; only the dishes in the printed column get
        // PrintFlag = 1 before the move.
        const QStringList dishes{"D02", "D03", "D05"};
        for (int i = 0; i < dishes.size(); ++i) {
            addLine(i + 1, QStringLiteral("Y1"), dishes[i]);
            if (printed.contains(dishes[i]))
                exec(QStringLiteral("UPDATE DAYCONSUME SET PrintFlag = 1 WHERE ID = %1").arg(i + 1));
        }
        // The sitting already points at C01 when the notices are asked for, and the guest count of
        // 4 in the notice still comes from sitting Y1.
        exec(u("UPDATE OPENDESK SET DESKNO = 'C01' WHERE XFLSH = 'Y1'"));

        PrintedJobs jobs;
        MoveNoticeRequest request;
        request.wsname = workstation;
        request.fromDesk = QStringLiteral("A01");
        request.toDesk = QStringLiteral("C01");
        request.printers = recorder(jobs);
        request.now = QDateTime(QDate(2026, 12, 13), QTime(19, 40));
        const TicketRunResult r = PrintMoveNotices(*m_c, request);
        QVERIFY(r.ok());
        // One entry per job rather than per printer, so a second notice on the same printer would
        // show up as a duplicate and fail the compare.
        QStringList got;
        for (const auto &[printer, list] : jobs.jobs)
            for (int i = 0; i < list.size(); ++i)
                got << printer;
        QCOMPARE(got, notified);
        for (const QString &printer : notified) {
            const TicketJob &notice = jobs.jobs[printer].first();
            QCOMPARE(notice.title, u("换台通知"));
            const QString station = printer == QLatin1String("P-hot") ? u("热菜间") : u("凉菜间");
            // Blank line, title padded by 9 spaces before the station, old and new desk names (not
            // numbers), then the guest count padded by 10 spaces before the request's time.
            QCOMPARE(
                notice.lines,
                (QStringList{QStringLiteral("    "), u("换台通知") + QString(9, QLatin1Char(' ')) + station,
                             u("原房台：A1"), u("新房台：芙蓉厅"),
                             u("人数：4") + QString(10, QLatin1Char(' ')) + u("时间：12-13 19:40")}));
        }
        // Each notice has five lines and each is logged once, so an empty notified list means an
        // empty log.
        QCOMPARE(r.log.size(), notified.size() * 5);
    }

    void routingPerWorkstation() {
        // Two copies for the hot station; the run still hands the printer one job with copies = 2.
        venue(QStringLiteral("2"), 2);
        setLocalOutType("Part");
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"), "少辣");
        addLine(2, QStringLiteral("Y1"), QStringLiteral("D03"));
        addLine(3, QStringLiteral("Y2"), QStringLiteral("D03")); // no station serves cold dishes in the room
        PrintedJobs jobs;
        TicketRunResult r = run(QStringLiteral("W1"), jobs);
        QVERIFY(r.ok());
        // count() counts jobs, not copies, so 1 here despite the 2 copies asserted next.
        QCOMPARE(jobs.count(), 1);
        const TicketJob &hot = jobs.jobs[QStringLiteral("P-hot")].first();
        QCOMPARE(hot.copies, 2);
        QCOMPARE(hot.title, u("吧厨出品小票"));
        QCOMPARE(hot.fontFamily, u("黑体"));
        QCOMPARE(hot.pointSize, 10);
        QCOMPARE(hot.lines.at(1), u("点单             热菜间"));
        QCOMPARE(hot.lines.at(3), u("人数：4"));
        QCOMPARE(hot.lines.at(4), u("名称：豉汁蒸排骨(份)"));
        QCOMPARE(hot.lines.at(5), u("说明 ：少辣"));
        // The order number is the line's ID, and the time is CONSUMETIME (18:05), not the run's
        // 18:06.
        QCOMPARE(hot.lines.at(6), u("单号：1          时间：12-13 18:05"));
        QCOMPARE(hot.lines.at(7), u("员工：张敏       编号：D02"));
        QCOMPARE(r.log, hot.lines + hot.lines); // two copies, logged twice
        QCOMPARE(printedFlags(), QList<int>{1});

        QCOMPARE(run(QStringLiteral("W1"), jobs).printedIds, QList<qint64>{});
        r = run(QStringLiteral("W2"), jobs);
        QCOMPARE(r.printedIds, QList<qint64>{2});
        QCOMPARE(jobs.jobs[QStringLiteral("P-cold")].size(), 1);
        QCOMPARE(printedFlags(), (QList<int>{1, 2})); // line 3 waits for a workstation that serves it
        // jobs accumulates across all three runs: one hot job and one cold job.
        QCOMPARE(jobs.count(), 2);
    }

    void allModeMarksWithoutPrinting() {
        venue(QStringLiteral("2"));
        setLocalOutType("All");
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y2"), QStringLiteral("D03"));
        PrintedJobs jobs;
        const TicketRunResult r = run(QStringLiteral("W1"), jobs);
        // In "All" mode no printer is opened and nothing is logged; every new line is simply
        // marked.
        QVERIFY(r.markedAll);
        QCOMPARE(jobs.count(), 0);
        QVERIFY(r.log.isEmpty());
        QCOMPARE(printedFlags(), (QList<int>{1, 2}));
    }

    void missingSettingPrintsAsPart() {
        venue(QStringLiteral("2"));
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y1"), QStringLiteral("D03"));
        PrintedJobs jobs;
        // With no LocalOutType set, W1 prints only its hot line and leaves the cold line new, just
        // as with "Part".
        QCOMPARE(run(QStringLiteral("W1"), jobs).printedIds, QList<qint64>{1});
        QCOMPARE(printedFlags(), QList<int>{1});
    }

    // A station whose style prints no ticket still takes its lines off the new list.
    void stationWithoutTicketMarksItsLines() {
        venue(QStringLiteral("0"));
        setLocalOutType("Part");
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        PrintedJobs jobs;
        const TicketRunResult r = run(QStringLiteral("W1"), jobs);
        QVERIFY(r.ok());
        QCOMPARE(jobs.count(), 0);
        // Style '0' produces no job, but the line is still reported as marked and flagged.
        QCOMPARE(r.markedIds, QList<qint64>{1});
        QCOMPARE(printedFlags(), QList<int>{1});
    }

    // A station on its kitchen screen alone prints neither pass of its style, and its lines leave
    // the new list all the same; paper or both print as before.
    void screenOnlyStationPrintsNoTicket_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("jobs");
        // Style 6 gives two jobs for one line (item ticket and running list); screen-only mode
        // prints none, and paper or both print both.
        QTest::newRow("paper") << 0 << 2;
        QTest::newRow("screen") << 1 << 0;
        QTest::newRow("both") << 2 << 2;
    }
    void screenOnlyStationPrintsNoTicket() {
        QFETCH(int, mode);
        QFETCH(int, jobs);
        venue(QStringLiteral("6")); // a style with a second pass
        setLocalOutType("Part");
        Query(*m_c, QStringLiteral("UPDATE OUTROOMSET SET SCREENMODE = :MODE WHERE OSNO = 'R1'"))
            .bind(QStringLiteral(":MODE"), mode)
            .exec();
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        PrintedJobs printed;
        const TicketRunResult r = run(QStringLiteral("W1"), printed);
        QVERIFY(r.ok());
        QCOMPARE(printed.count(), jobs);
        // In every mode the line is marked, so screen-only lines still leave the new list.
        QCOMPARE(r.markedIds, QList<qint64>{1});
        QCOMPARE(printedFlags(), QList<int>{1});
    }

    // A routing error ends the run and marks nothing, so the next run tries again.
    void routingErrorMarksNothing() {
        venue(QStringLiteral("2"));
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        // Without OUTDESK the routing query fails, and the run reports one failure before anything
        // prints or is claimed.
        exec(DropTableSql(QStringLiteral("OUTDESK")));
        PrintedJobs jobs;
        const TicketRunResult r = run(QStringLiteral("W1"), jobs);
        QCOMPARE(r.failures.size(), 1);
        QCOMPARE(jobs.count(), 0);
        QVERIFY(printedFlags().isEmpty());
    }

    // The list header comes at the first item per printer and run only.
    void runningListHeader() {
        // The station asks for 3 copies, but the running list is printed once per item (copies 1,
        // asserted below).
        venue(QStringLiteral("4"), 3);
        setLocalOutType("Part");
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y2"), QStringLiteral("D05"), "走葱");
        PrintedJobs jobs;
        run(QStringLiteral("W1"), jobs);
        addLine(3, QStringLiteral("Y1"), QStringLiteral("D02"));
        run(QStringLiteral("W1"), jobs);
        const QList<TicketJob> &list = jobs.jobs[QStringLiteral("P-hot")];
        QCOMPARE(list.size(), 3);
        // The header uses the station name and the run's time (18:06), then the column heading,
        // then the item row: desk name, dish name, quantity.
        QCOMPARE(list[0].lines,
                 (QStringList{u("    "), u("热菜间    12-13 18:06"), u(" 房台      项目              数量"),
                              u("A1        豉汁蒸排骨         1")}));
        QCOMPARE(list[0].copies, 1);
        // A later item has no header; the dish name is cut to 金牌脆皮烧鹅, and the remark follows on
        // its own indented line.
        QCOMPARE(list[1].lines, (QStringList{u("牡丹厅    金牌脆皮烧鹅       1"), u("           走葱")}));
        QCOMPARE(list[2].lines.size(), 4); // a new run starts with the header again
    }

    // Style "6": every item ticket first, then the running list of the same lines.
    void twoPasses() {
        venue(QStringLiteral("6"), 1);
        setLocalOutType("Part");
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y2"), QStringLiteral("D05"));
        PrintedJobs jobs;
        const TicketRunResult r = run(QStringLiteral("W1"), jobs);
        const QList<TicketJob> &list = jobs.jobs[QStringLiteral("P-hot")];
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].lines.at(2), u("房台：A1         数量：1"));
        QCOMPARE(list[1].lines.at(2), u("房台：牡丹厅     数量：1"));
        QCOMPARE(list[2].lines.at(2), u("房台      项目              数量"));
        QCOMPARE(list[3].lines, QStringList{u("牡丹厅    金牌脆皮烧鹅       1")});
        // Item tickets without a remark log 5 lines each; the list's first entry logs 4 (header
        // plus row) and the later one 1.
        QCOMPARE(r.log.size(), 5 + 5 + 4 + 1);
        QCOMPARE(printedFlags(), (QList<int>{1, 2}));
    }

    // A receipt printer that refuses or hangs: the lines stay new, the run names the station,
    // other stations' lines print and are marked, and the next run prints the rest once.
    void failedPrinterLeavesLinesNew_data() {
        QTest::addColumn<bool>("stall");
        QTest::newRow("refused") << false;
        QTest::newRow("stalled") << true;
    }
    void failedPrinterLeavesLinesNew() {
        QFETCH(bool, stall);
        venue(QStringLiteral("2"));
        setLocalOutType("Part");
        QString deadName;
        // In the stalled case the listener stays alive and never answers; in the refused case only
        // its name is kept and the listener is destroyed, so connecting to it fails.
        auto dead = std::make_unique<ReceiptListener>(0);
        if (stall) {
            dead->stall();
            deadName = dead->name();
        } else {
            deadName = dead->name();
            dead.reset();
        }
        // Only the hot station is pointed at the dead printer; the cold station keeps "P-cold".
        Query(*m_c, QStringLiteral("UPDATE LOCALOUTROOMSET SET PrintNo = :P WHERE OSNO = 'R1'"))
            .bind(QStringLiteral(":P"), deadName)
            .exec();
        exec(u("UPDATE LOCALOUTROOMSET SET WSNAME = 'W1'")); // W1 serves both kitchens
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y1"), QStringLiteral("D03"));
        addLine(3, QStringLiteral("Y2"), QStringLiteral("D05"));
        PrintedJobs jobs;
        TicketRunResult r = run(QStringLiteral("W1"), jobs);
        QCOMPARE(r.failures.size(), 1);
        QVERIFY2(r.failures.first().contains(u("热菜间")), qPrintable(r.failures.first()));
        QCOMPARE(r.printedIds, QList<qint64>{2});
        QCOMPARE(printedFlags(), QList<int>{2});
        QCOMPARE(r.log.size(), 7); // the cold ticket, without a remark
        // dead is null in the refused case; a stalled listener is released before the second run.
        if (dead)
            dead->release();

        ReceiptListener live;
        live.acceptOne();
        Query(*m_c, QStringLiteral("UPDATE LOCALOUTROOMSET SET PrintNo = :P WHERE OSNO = 'R1'"))
            .bind(QStringLiteral(":P"), live.name())
            .exec();
        exec(u("DELETE FROM DAYCONSUME WHERE ID = 3")); // one job, so one connection to the listener
        r = run(QStringLiteral("W1"), jobs);
        QVERIFY2(r.ok(), qPrintable(r.failures.join(QLatin1Char('\n'))));
        QCOMPARE(r.printedIds, QList<qint64>{1});
        const QByteArray received = live.received();
        // The format test shows this four-byte sequence ending each copy, so a count of 1 means
        // exactly one single-copy job arrived.
        QCOMPARE(received.count(QByteArray("\x1d\x56\x42\x00", 4)), 1);
        QCOMPARE(printedFlags(), (QList<int>{1, 2}));
        // Both remaining lines are now marked, so a third run prints nothing.
        QCOMPARE(run(QStringLiteral("W1"), jobs).printedIds, QList<qint64>{});
    }

    void recordingPrinterOff() {
        venue(QStringLiteral("2"));
        setLocalOutType("Part");
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y2"), QStringLiteral("D02"));
        PrintedJobs jobs;
        // Both lines are hot, so every job of the run goes to the failing printer.
        jobs.failing.insert(QStringLiteral("P-hot"));
        const TicketRunResult r = run(QStringLiteral("W1"), jobs);
        // The failure names the station and the printer, and ends with the printer's own reason,
        // "off".
        QCOMPARE(r.failures, QStringList{u("出品方式“热菜间”的小票打印机“P-hot”打印失败：off")});
        // A failed printer leaves its lines unmarked, and the log holds only printed tickets, so
        // it stays empty.
        QVERIFY(printedFlags().isEmpty());
        QVERIFY(r.log.isEmpty());
        jobs.failing.clear();
        // Once the printer works, the next run prints both lines.
        QCOMPARE(run(QStringLiteral("W1"), jobs).printedIds, (QList<qint64>{1, 2}));
    }

    void reprints() {
        venue(QStringLiteral("2"));
        setLocalOutType("Part");
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y2"), QStringLiteral("D05"));
        PrintedJobs jobs;
        run(QStringLiteral("W1"), jobs, TicketRunMode::NewLines);
        addLine(3, QStringLiteral("Y1"), QStringLiteral("D02"));

        TicketRunResult r = run(QStringLiteral("W1"), jobs, TicketRunMode::OneLine, 2);
        QCOMPARE(r.printedIds, QList<qint64>{2});
        const TicketJob &again = jobs.jobs[QStringLiteral("P-hot")].last();
        QCOMPARE(again.lines.at(1), u("点单             热菜间"));
        QCOMPARE(again.lines.at(2), u("重打"));
        QCOMPARE(again.lines.at(4), u("人数：2"));
        QCOMPARE(again.lines.at(5), u("名称：金牌脆皮烧鹅(份)"));
        QVERIFY(r.markedIds.isEmpty());

        // A line not printed yet is a first print, and is claimed.
        r = run(QStringLiteral("W1"), jobs, TicketRunMode::OneLine, 3);
        QVERIFY(!jobs.jobs[QStringLiteral("P-hot")].last().lines.contains(u("重打")));
        QCOMPARE(r.markedIds, QList<qint64>{3});

        // The dispatch query's list: exactly the lines it listed, by ID, in ID order.
        TicketRunRequest listed;
        // The listed lines print whether or not they are already marked (1 was printed and 3
        // claimed), and the results come out in ID order whatever the list order.
        listed.mode = TicketRunMode::ListedLines;
        listed.wsname = QStringLiteral("W1");
        listed.settings = m_settings.get();
        listed.lineIds = {3, 1};
        listed.printers = recorder(jobs);
        r = PrintDispatchTickets(*m_c, listed);
        QCOMPARE(r.printedIds, (QList<qint64>{1, 3}));
        QCOMPARE(printedFlags(), (QList<int>{1, 2, 3}));
        listed.lineIds = {2};
        QCOMPARE(PrintDispatchTickets(*m_c, listed).printedIds, QList<qint64>{2});
        listed.lineIds.clear();
        // An empty list prints nothing rather than falling back to every new line.
        QVERIFY(PrintDispatchTickets(*m_c, listed).printedIds.isEmpty());
    }

    // The step claims and composes a run's tickets in three statements however many lines it
    // has, before anything prints; printing follows, and gives back the lines of a failed
    // printer in one more. A run on another connection meanwhile finds every line taken.
    void claimIsTheStepPrintingFollows() {
        venue(QStringLiteral("2"));
        setLocalOutType("Part");
        // After this, W1 runs both stations, so hot and cold lines go through one claim.
        exec(u("UPDATE LOCALOUTROOMSET SET WSNAME = 'W1'")); // W1 serves both kitchens
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y1"), QStringLiteral("D03"));
        addLine(3, QStringLiteral("Y2"), QStringLiteral("D05"));
        addLine(4, QStringLiteral("Y2"), QStringLiteral("D03")); // the cold kitchen does not serve B01
        PrintedJobs jobs;
        TicketRunRequest r;
        r.wsname = QStringLiteral("W1");
        r.settings = m_settings.get();
        r.now = QDateTime(QDate(2026, 12, 13), QTime(18, 6));
        // statementsSent lets the test count the statements that the claim alone sends.
        const qint64 before = m_c->statementsSent();
        TicketBatch batch = ClaimDispatchTickets(*m_c, r);
        // The claim costs three statements whatever the line count, and it marks the lines before
        // any printer is opened.
        QCOMPARE(m_c->statementsSent() - before, 3);
        QCOMPARE(batch.tickets.size(), 3);
        QCOMPARE(jobs.count(), 0);
        QCOMPARE(printedFlags(), (QList<int>{1, 2, 3}));
        QCOMPARE(batch.result.markedIds, (QList<qint64>{1, 2, 3}));

        const std::unique_ptr<Connection> other = m_db->connect();
        // The claim is already visible on a separate connection, so a second claim there gets no
        // tickets.
        QVERIFY(ClaimDispatchTickets(*other, r).tickets.isEmpty());

        jobs.failing.insert(QStringLiteral("P-hot"));
        TicketRunResult done = DeliverTickets(*m_c, std::move(batch), recorder(jobs));
        QCOMPARE(done.failures, QStringList{u("出品方式“热菜间”的小票打印机“P-hot”打印失败：off")});
        QCOMPARE(done.printedIds, QList<qint64>{2});
        QCOMPARE(done.markedIds, QList<qint64>{2});
        QCOMPARE(printedFlags(), QList<int>{2});

        jobs.failing.clear();
        QCOMPARE(run(QStringLiteral("W1"), jobs).printedIds, (QList<qint64>{1, 3}));
        QCOMPARE(printedFlags(), (QList<int>{1, 2, 3}));
        QCOMPARE(jobs.count(), 3);
    }

    // While one run prints, another run (another connection) finds its lines claimed: the
    // first run took them all in its step.
    void claimedLineIsNotPrintedTwice() {
        venue(QStringLiteral("2"));
        setLocalOutType("Part");
        addLine(1, QStringLiteral("Y1"), QStringLiteral("D02"));
        addLine(2, QStringLiteral("Y2"), QStringLiteral("D02"));
        const std::unique_ptr<Connection> other = m_db->connect();
        PrintedJobs jobs;
        TicketRunResult inner;
        bool started = false;
        // The hook fires inside the outer run's first print and starts the inner run on the other
        // connection only once, since started guards against the inner run's own prints.
        jobs.whilePrinting = [&](const TicketJob &) {
            if (started)
                return;
            started = true;
            inner = run(QStringLiteral("W1"), jobs, TicketRunMode::NewLines, 0, other.get());
        };
        const TicketRunResult outer = run(QStringLiteral("W1"), jobs);
        QVERIFY(started);
        QCOMPARE(outer.printedIds, (QList<qint64>{1, 2}));
        // The outer run claimed both lines before printing either, so the inner run finds nothing
        // to print or mark.
        QVERIFY(inner.printedIds.isEmpty());
        QVERIFY(inner.markedIds.isEmpty());
        // Two jobs in all, both from the outer run: no line printed twice.
        QCOMPARE(jobs.count(), 2);
        QCOMPARE(printedFlags(), (QList<int>{1, 2}));
    }
};

QTEST_MAIN(TestDbTickets)
#include "tst_db_tickets.moc"
