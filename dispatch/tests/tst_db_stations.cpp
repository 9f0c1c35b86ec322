// Dispatch stations, their desk lists, ticket routing and the workstation's LocalOutType, on
// the back end of VZ_TEST_BACKEND.
#include "DemoData.h"
#include "DispatchTexts.h"
#include "KitchenStore.h"
#include "Printers.h"
#include "Query.h"
#include "Routing.h"
#include "Settings.h"
#include "StationStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// STNO is always "1"; by default the station uses style "2", prints one copy and has no
// department.
StationRow makeStation(const QString &no, const QString &name, const QString &outNo, const QString &sdno,
                       const QString &departNo = {}, const QString &ptno = QStringLiteral("2"),
                       int copies = 1) {
    StationRow r;
    r.OSNO = no;
    r.OSNAME = name;
    r.OUTNO = outNo;
    r.PTNO = ptno;
    r.TicketCount = copies;
    r.SDNO = sdno;
    r.DEPARTNO = departNo;
    r.STNO = QStringLiteral("1");
    return r;
}

} // namespace

// Each test gets a new database from init; tests that need desks and dishes call venue themselves.
class TestDbStations : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    // Runs raw SQL for setup; any failure stops the whole run through qFatal with the statement
    // and the driver's error.
    void exec(const QString &sql) {
        QSqlQuery q(m_c->db());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    // Turns every result row into its column values as text joined by '|', in the order of the
    // select, for example "11-A01|11|A01", so whole tables can be compared as string lists.
    QStringList rows(const QString &sql) {
        Query q(*m_c, sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.raw().record().count(); ++i)
                cells << q.raw().value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // An empty original saves a new station; a code passed as original changes that station.
    // QVERIFY2 returns only from this helper, so a failed save is reported but the calling test
    // goes on.
    void save(const StationRow &row, const QString &original = {}) {
        const StepResult r = SaveStation(*m_c, original, row, QStringLiteral("001"));
        QVERIFY2(r.ok, qPrintable(r.message));
    }

    // An empty ID adds a new workstation row that takes on station osno with the given printer.
    void assign(const QString &ws, const QString &osno, const QString &printer = QStringLiteral("P1")) {
        const StepResult r = SaveLocalStation(*m_c, ws, {}, {osno, printer}, QStringLiteral("001"));
        QVERIFY2(r.ok, qPrintable(r.message));
    }

    // Hall desks A01, A02 in department 01, room B01 in 02; a cold dish D03 (type 03) and a hot
    // dish D02 (type 02).
    void venue() {
        exec(u("INSERT INTO DEPARTSORT(DEPARTNO, DSName) VALUES('01', '大厅'), ('02', '包厢')"));
        exec(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES "
               "('A01', '大厅1', '01', '01', '0', 1), ('A02', '大厅2', '01', '01', '0', 2), "
               "('B01', '牡丹厅', '01', '02', '0', 3)"));
        exec(u("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES('S1', '1', '凉菜', '03'), "
               "('S2', '1', '热菜', '02')"));
        exec(u(
            "INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES('D03', '白切鸡', 'S1', '份', '02'), "
            "('D02', '豉汁蒸排骨', 'S2', '份', '02')"));
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void routing_data() {
        QTest::addColumn<QString>("dish");
        QTest::addColumn<QString>("desk");
        QTest::addColumn<QString>("ws");
        QTest::addColumn<QString>("station"); // expected OSNAME, empty: not routed

        // Station 11 is cold with scope 1 for department 01, so it serves the hall desk A01 but
        // not the room B01.
        QTest::newRow("own cold station serves the hall desk") << "D03"
                                                               << "A01"
                                                               << "W1" << u("凉菜间");
        QTest::newRow("own cold station does not serve the room") << "D03"
                                                                  << "B01"
                                                                  << "W1"
                                                                  << "";
        // W2 takes on station 12, the cold station of department 02, which covers B01.
        QTest::newRow("another workstation's station serves the room") << "D03"
                                                                       << "B01"
                                                                       << "W2" << u("包厢凉菜");
        // Station 13 has scope 0, so it serves every desk, the room included.
        QTest::newRow("own hot station for a hot dish") << "D02"
                                                        << "B01"
                                                        << "W1" << u("热菜厨房");
        // W3 takes on only the hot station 13, so a cold dish finds no station there.
        QTest::newRow("only a station of another type") << "D03"
                                                        << "A01"
                                                        << "W3"
                                                        << "";
        QTest::newRow("workstation without stations") << "D03"
                                                      << "A01"
                                                      << "W9"
                                                      << "";
    }
    void routing() {
        QFETCH(QString, dish);
        QFETCH(QString, desk);
        QFETCH(QString, ws);
        QFETCH(QString, station);
        venue();
        // Station 11 uses style 3 and two copies, checked in the last branch below.
        save(makeStation("11", u("凉菜间"), "03", "1", "01", "3", 2));
        save(makeStation("12", u("包厢凉菜"), "03", "1", "02"));
        save(makeStation("13", u("热菜厨房"), "02", "0"));
        assign("W1", "11", u("PDF文件打印机"));
        assign("W1", "13");
        assign("W2", "12", "escpos://192.168.1.50:9100");
        assign("W3", "13");

        const TicketRoute route = GetTicketRoute(*m_c, ws, dish, desk);
        QCOMPARE(route.found, !station.isEmpty());
        QCOMPARE(route.OSNAME, station);
        // HandlesItem must agree with the route on every row.
        QCOMPARE(HandlesItem(*m_c, ws, dish, desk), route.found);
        if (!route.found) {
            // A missing route carries no printer, no style and zero copies.
            QVERIFY(route.PrintNo.isEmpty() && route.PTNO.isEmpty());
            QCOMPARE(route.TicketCount, 0);
        } else if (station == u("凉菜间")) {
            QCOMPARE(route.PrintNo, u("PDF文件打印机"));
            QCOMPARE(route.PTNO, QStringLiteral("3"));
            QCOMPARE(route.TicketCount, 2);
        }
    }

    void stationCount() {
        // A new schema has no stations.
        QCOMPARE(GetStationCount(*m_c), 0);
        save(makeStation("01", u("吧台出品"), "01", "0"));
        save(makeStation("02", u("热菜厨房"), "02", "0"));
        QCOMPARE(GetStationCount(*m_c), 2);
    }

    void deskListFollowsScope_data() {
        QTest::addColumn<QString>("sdno");
        QTest::addColumn<QString>("departNo");
        QTest::addColumn<QStringList>("list");

        // Scope 0 lists every desk and drops the stale Z99 row.
        QTest::newRow("0: every desk")
            << "0"
            << "" << QStringList{"11-A01|11|A01", "11-A02|11|A02", "11-B01|11|B01"};
        // Scope 1 lists the desks of the station's department.
        QTest::newRow("1: the hall") << "1"
                                     << "01" << QStringList{"11-A01|11|A01", "11-A02|11|A02"};
        QTest::newRow("1: the rooms") << "1"
                                      << "02" << QStringList{"11-B01|11|B01"};
        // Scope 2 keeps the hand-made list as it stands, stale row included.
        QTest::newRow("2: kept by hand") << "2"
                                         << "" << QStringList{"11-Z99|11|Z99"};
        // A scope of "01" is not read as 0 or 1: the list is kept as with scope 2, even with a
        // SPECDESK row of that code.
        QTest::newRow("01: the whole code decides, kept") << "01"
                                                          << "" << QStringList{"11-Z99|11|Z99"};
    }
    void deskListFollowsScope() {
        QFETCH(QString, sdno);
        QFETCH(QString, departNo);
        QFETCH(QStringList, list);
        venue();
        // A stale hand-made row of this station and a row of another station.
        exec(QStringLiteral(
            "INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES('11-Z99', '11', 'Z99'), ('99-A01', '99', 'A01')"));
        if (sdno == "01")
            exec(u("INSERT INTO SPECDESK(SDNO, SDNAME) VALUES('01', '所有房台')"));

        save(makeStation("11", u("凉菜间"), "03", sdno, departNo));
        const QString select =
            QStringLiteral("SELECT ID, OSNO, DESKNO FROM OUTDESK WHERE OSNO = '%1' ORDER BY ID");
        // Each desk row's ID is the station code and the desk number joined by a dash.
        QCOMPARE(rows(select.arg("11")), list);
        QCOMPARE(rows(select.arg("99")), QStringList{"99-A01|99|A01"});

        // A desk added later joins on the next save only.
        exec(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES('A03', '大厅3', '01', "
               "'01', '0', 4)"));
        // Inserting a desk does not touch the stored lists by itself.
        QCOMPARE(rows(select.arg("11")), list);
        save(makeStation("11", u("凉菜间"), "03", sdno, departNo), "11");
        // After the next save A03 joins only when the scope covers it: every desk, or the hall
        // department 01.
        QCOMPARE(rows(select.arg("11")).contains("11-A03|11|A03"), sdno == "0" || departNo == "01");
    }

    void saveAndRebuildAreOneStep_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new station") << false;
        QTest::newRow("changed station") << true;
    }
    // The failure must undo the station row, its desk list and its log rows together, for a new
    // station and for a changed one alike.
    void saveAndRebuildAreOneStep() {
        QFETCH(bool, existing);
        venue();
        if (existing)
            save(makeStation("11", u("凉菜间"), "03", "1", "01"));
        // Snapshots taken before the failing save, compared after it.
        const QStringList stations = rows(QStringLiteral("SELECT * FROM OUTROOMSET ORDER BY OSNO"));
        const QStringList desks = rows(QStringLiteral("SELECT * FROM OUTDESK ORDER BY ID"));
        const QStringList log = rows(QStringLiteral("SELECT CZDZ, CS1, CS2 FROM RZ ORDER BY CS2"));

        // The last insert of the rebuild fails.
        if (m_c->isPostgres()) {
            exec(QStringLiteral(
                "CREATE FUNCTION refuse_desk() RETURNS trigger AS $f$ BEGIN IF NEW.DESKNO = 'B01' "
                "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $f$ LANGUAGE plpgsql"));
            exec(QStringLiteral("CREATE TRIGGER refuse_desk BEFORE INSERT ON OUTDESK FOR EACH ROW "
                                "EXECUTE FUNCTION refuse_desk()"));
        } else {
            exec(QStringLiteral("CREATE TRIGGER refuse_desk BEFORE INSERT ON OUTDESK WHEN NEW.DESKNO = 'B01' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        bool failed = false;
        try {
            // Scope 0 makes the rebuild insert every desk, so it reaches B01 and fails there.
            SaveStation(*m_c, existing ? QStringLiteral("11") : QString(),
                        makeStation("11", u("冷菜间"), "03", "0"), QStringLiteral("001"));
        } catch (const DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        // No transaction may be left open after the failure.
        QVERIFY(!m_c->inTransaction());
        QCOMPARE(rows(QStringLiteral("SELECT * FROM OUTROOMSET ORDER BY OSNO")), stations);
        QCOMPARE(rows(QStringLiteral("SELECT * FROM OUTDESK ORDER BY ID")), desks);
        QCOMPARE(rows(QStringLiteral("SELECT CZDZ, CS1, CS2 FROM RZ ORDER BY CS2")), log);
    }

    void refusedStationWritesNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");

        // Each row breaks one field of an otherwise valid station and names the message expected
        // back.
        QTest::newRow("no code") << "OSNO"
                                 << "" << u(texts::KeyRequired).arg(u(texts::ColStationNo));
        QTest::newRow("no dispatch type") << "OUTNO"
                                          << "" << u(texts::KeyRequired).arg(u(texts::ColOutType));
        QTest::newRow("unknown style") << "PTNO"
                                       << "1" << u(texts::RowMissing).arg(u(texts::ColTicketStyle), "1");
        QTest::newRow("department scope without department")
            << "DEPARTNO"
            << "" << u(texts::KeyRequired).arg(u(texts::ColDepartment));
        // Zero copies are refused.
        QTest::newRow("no copies") << "TicketCount"
                                   << "0" << u(texts::CopiesOutOfRange);
        // An amber threshold of 20 minutes is refused with the thresholds message.
        QTest::newRow("amber as late as red") << "WARNMINUTES"
                                              << "20" << u(texts::ScreenThresholdsBad);
    }
    void refusedStationWritesNothing() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        venue();
        StationRow row = makeStation("11", u("凉菜间"), "03", "1", "01");
        if (field == "OSNO")
            row.OSNO = value;
        else if (field == "OUTNO")
            row.OUTNO = value;
        else if (field == "PTNO")
            row.PTNO = value;
        else if (field == "DEPARTNO")
            row.DEPARTNO = value;
        else if (field == "WARNMINUTES")
            row.WARNMINUTES = value.toInt();
        else
            row.TicketCount = value.toInt();
        const StepResult r = SaveStation(*m_c, {}, row, QStringLiteral("001"));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        // A refused station writes neither the station nor any desk row.
        QVERIFY(rows(QStringLiteral("SELECT OSNO FROM OUTROOMSET")).isEmpty());
        QVERIFY(rows(QStringLiteral("SELECT ID FROM OUTDESK")).isEmpty());
    }

    // The kitchen screen's settings are saved with the station, and its screen reads them.
    void screenSettingsSavedWithTheStation() {
        venue();
        StationRow row = makeStation("11", u("凉菜间"), "03", "0");
        // In Screen mode the station prints no paper tickets.
        row.SCREENMODE = int(ScreenMode::Screen);
        row.WARNMINUTES = 8;
        row.LATEMINUTES = 15;
        row.SCREENSOUND = false;
        save(row);
        const ScreenSettings s = LoadScreenSettings(*m_c, QStringLiteral("11"));
        QCOMPARE(s.mode, ScreenMode::Screen);
        QCOMPARE(s.warnMinutes, 8);
        QCOMPARE(s.lateMinutes, 15);
        QVERIFY(!s.sound);
        QVERIFY(!s.paperTickets());
        // Set back to Paper, the station prints again and drops off the list of screen stations.
        row.SCREENMODE = int(ScreenMode::Paper);
        save(row, QStringLiteral("11"));
        QVERIFY(LoadScreenSettings(*m_c, QStringLiteral("11")).paperTickets());
        QVERIFY(LoadScreenStations(*m_c).isEmpty());
    }

    void changedCodeAndDelete() {
        venue();
        // Scope 2 keeps the hand-made B01 row inserted next.
        save(makeStation("11", u("包厢凉菜"), "03", "2"));
        exec(QStringLiteral("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES('11-B01', '11', 'B01')"));
        assign("W1", "11");

        // Changing the code from 11 to 21 moves the desk rows, with their IDs renamed, and the
        // workstation rows to the new code, so routing still finds the station.
        save(makeStation("21", u("包厢凉菜"), "03", "2"), "11");
        QCOMPARE(rows(QStringLiteral("SELECT ID, OSNO, DESKNO FROM OUTDESK")), QStringList{"21-B01|21|B01"});
        QCOMPARE(rows(QStringLiteral("SELECT OSNO, WSNAME FROM LOCALOUTROOMSET")), QStringList{"21|W1"});
        QCOMPARE(GetTicketRoute(*m_c, "W1", "D03", "B01").OSNAME, u("包厢凉菜"));

        // A station some workstation handles stays.
        StepResult r = DeleteStation(*m_c, "21", "001");
        QCOMPARE(r.message, u(texts::CannotDelete));
        QCOMPARE(GetStationCount(*m_c), 1);

        const QString id = rows(QStringLiteral("SELECT ID FROM LOCALOUTROOMSET")).value(0);
        // Once the workstation row is gone the station can be deleted, and its desk rows go with
        // it.
        QVERIFY(DeleteLocalStation(*m_c, id, "001").ok);
        QVERIFY(DeleteStation(*m_c, "21", "001").ok);
        QCOMPARE(GetStationCount(*m_c), 0);
        QVERIFY(rows(QStringLiteral("SELECT ID FROM OUTDESK")).isEmpty());
    }

    void localStations() {
        venue();
        save(makeStation("11", u("凉菜间"), "03", "1", "01"));
        save(makeStation("13", u("热菜厨房"), "02", "0"));

        // Two rows in the same second still get keys of their own, "yyyymmddhhmmss".
        QString first, second;
        // The out parameter returns the key given to the new row.
        QVERIFY(SaveLocalStation(*m_c, "W1", {}, {"11", "P1"}, "001", &first).ok);
        QVERIFY(SaveLocalStation(*m_c, "W1", {}, {"13", "escpos://10.0.0.9:9100"}, "001", &second).ok);
        QVERIFY(first != second);
        // Only the length and the first 12 digits are checked, as a date and time to the minute.
        for (const QString &id : {first, second})
            QVERIFY2(id.size() == 14 && QDateTime::fromString(id.left(12), "yyyyMMddHHmm").isValid(),
                     qPrintable(id));

        // The same station twice on one workstation would print its tickets twice.
        StepResult r = SaveLocalStation(*m_c, "W1", {}, {"11", "P2"}, "001");
        QCOMPARE(r.message, u(texts::StationListedTwice).arg(u("凉菜间")));
        // The same station on another workstation is allowed.
        QVERIFY(SaveLocalStation(*m_c, "W2", {}, {"11", "P2"}, "001").ok);
        // Editing a row may keep its own station; only the workstation's other rows count as
        // duplicates.
        QVERIFY(SaveLocalStation(*m_c, "W1", first, {"11", "P3"}, "001").ok);
        // Editing that row to station 13 collides with the second row of W1.
        QCOMPARE(SaveLocalStation(*m_c, "W1", first, {"13", "P3"}, "001").message,
                 u(texts::StationListedTwice).arg(u("热菜厨房")));
        QCOMPARE(
            rows(QStringLiteral("SELECT WSNAME, OSNO, PrintNo FROM LOCALOUTROOMSET ORDER BY WSNAME, OSNO")),
            (QStringList{"W1|11|P3", "W1|13|escpos://10.0.0.9:9100", "W2|11|P2"}));

        // The details read the names behind the station's codes: its dispatch type, ticket style,
        // scope and department, and the names of the desks in its list.
        const StationDetails d = LoadStationDetails(*m_c, "11");
        QVERIFY(d.found);
        QCOMPARE((QStringList{d.OUTNAME, d.PTNAME, QString::number(d.TicketCount), d.SDNAME, d.DSName}),
                 (QStringList{u("凉菜厨房"), u("单项小票(双栏)"), "1", u("指定部门"), u("大厅")}));
        QCOMPARE(d.deskNames, (QStringList{u("大厅1"), u("大厅2")}));
    }

    void demoStations() {
        // A separate database holds the demo, so the test's own database stays empty.
        TestDatabase fresh;
        std::unique_ptr<Connection> own = fresh.connect();
        CreateDemoDatabase(*own, QStringLiteral("demo"));
        // The helpers read m_c: point it at the demo database until the end of the test.
        struct Swapped {
            // Swaps the connections back when the test leaves by any path, QCOMPARE failures
            // included; being declared after own, it runs before own and fresh are destroyed, so
            // the demo connection closes before its database.
            std::unique_ptr<Connection> &a, &b;
            ~Swapped() { std::swap(a, b); }
        } swapped{m_c, own};
        std::swap(m_c, own);
        // The demo has four stations, all listed as screen stations and all with SCREENMODE 2.
        QCOMPARE(GetStationCount(*m_c), 4);
        // Every station has its screen beside its tickets, and yesterday's lines their bump times,
        // each under a station.
        QCOMPARE(LoadScreenStations(*m_c).size(), 4);
        QCOMPARE(rows(QStringLiteral("SELECT DISTINCT SCREENMODE FROM OUTROOMSET")), QStringList{"2"});
        const auto count = [this](const char *where) {
            return rows(QStringLiteral("SELECT COUNT(*) FROM KITCHENBUMP WHERE %1").arg(QLatin1String(where)))
                .value(0)
                .toInt();
        };
        QVERIFY(count("OSNO IS NOT NULL") > 20);
        // Every kept bump of the demo has a station and a bump time later than its order time.
        QCOMPARE(count("OSNO IS NULL OR BUMPTIME <= ORDERTIME"), 0);
        // Station 03 serves the desks of department 01 through scope 1.
        QCOMPARE(rows(QStringLiteral("SELECT OSNO, SDNO, DEPARTNO FROM OUTROOMSET WHERE OSNO = '03'")),
                 QStringList{"03|1|01"});
        // The script's desk lists are those a save in the window builds.
        const QString select = QStringLiteral("SELECT ID, OSNO, DESKNO FROM OUTDESK ORDER BY ID");
        const QStringList scripted = rows(select);
        QVERIFY(scripted.size() > 3);
        {
            Transaction t(*m_c);
            for (const QString &station :
                 rows(QStringLiteral("SELECT OSNO, SDNO, DEPARTNO FROM OUTROOMSET"))) {
                const QStringList f = station.split(QLatin1Char('|'));
                // Rebuilds every station's list from its own scope and department, as a save does.
                RebuildDeskList(*m_c, f[0], f[1], f[2]);
            }
            // The rebuilt lists must equal the rows the script wrote.
            QCOMPARE(rows(select), scripted);
        }
        // A cold dish at a hall desk reaches the workstation that takes the cold station on.
        const QString hallDesk =
            rows(QStringLiteral("SELECT MIN(DESKNO) FROM DESK WHERE DEPARTNO = '01'")).value(0);
        const QString coldDish = rows(QStringLiteral("SELECT MIN(C.FOODNO) FROM CONTENTS C, SPECSORT S "
                                                     "WHERE C.SSNO = S.SSNO AND S.OUTNO = '03'"))
                                     .value(0);
        QVERIFY(!hallDesk.isEmpty() && !coldDish.isEmpty());
        // Before W1 takes on a station, no dish is handled there.
        QVERIFY(!HandlesItem(*m_c, "W1", coldDish, hallDesk));
        QVERIFY(SaveLocalStation(*m_c, "W1", {}, {"03", PdfPrinterName()}, "001").ok);
        QCOMPARE(GetTicketRoute(*m_c, "W1", coldDish, hallDesk).OSNAME, u("凉菜间"));
    }

    // The demo made on a workstation routes every dish of every desk there, on the PDF printer.
    void demoWorkstationServesEveryDesk() {
        TestDatabase fresh;
        std::unique_ptr<Connection> own = fresh.connect();
        // The extra arguments name the workstation and printer to set up; the demo then also sets
        // AutoBar to "1".
        CreateDemoDatabase(*own, QStringLiteral("demo"), true, {QStringLiteral("W1"), PdfPrinterName()});
        QCOMPARE(GetSysVariable(*own, QStringLiteral("AutoBar")), QStringLiteral("1"));
        // One dish (the lowest FOODNO) for each pair of desk and dispatch type, so every type is
        // checked at every desk.
        Query pairs(
            *own, QStringLiteral("SELECT D.DESKNO, MIN(C.FOODNO) AS FOODNO, S.OUTNO FROM DESK D, CONTENTS C, "
                                 "SPECSORT S WHERE C.SSNO = S.SSNO GROUP BY D.DESKNO, S.OUTNO"));
        pairs.exec();
        int checked = 0;
        while (pairs.next()) {
            const QString desk = pairs.text(QStringLiteral("DESKNO"));
            const TicketRoute r =
                GetTicketRoute(*own, QStringLiteral("W1"), pairs.text(QStringLiteral("FOODNO")), desk);
            QVERIFY2(r.found, qPrintable(desk + QLatin1Char('/') + pairs.text(QStringLiteral("OUTNO"))));
            QCOMPARE(r.PrintNo, PdfPrinterName());
            ++checked;
        }
        // The demo must give more than 20 such pairs.
        QVERIFY(checked > 20);
        // Another computer, and a demo made without a workstation, get no station.
        QVERIFY(
            !GetTicketRoute(*own, QStringLiteral("W2"), QStringLiteral("1001"), QStringLiteral("102")).found);
        TestDatabase plain;
        std::unique_ptr<Connection> other = plain.connect();
        CreateDemoDatabase(*other, QStringLiteral("demo"));
        Query none(*other, QStringLiteral("SELECT COUNT(*) AS N FROM LOCALOUTROOMSET"));
        none.exec();
        QVERIFY(none.next());
        QCOMPARE(none.integer(QStringLiteral("N")), 0);
    }

    void printerNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address"); // host:port of a usable network name

        // The empty name is the default printer, and only network names parse to an address.
        QTest::newRow("default") << "" << int(PrinterKind::Default) << "";
        QTest::newRow("pdf") << u(texts::PdfPrinterName) << int(PrinterKind::PdfFile) << "";
        QTest::newRow("installed") << "EPSON_TM-T88V" << int(PrinterKind::Installed) << "";
        QTest::newRow("network") << "escpos://192.168.1.50:9100" << int(PrinterKind::Network)
                                 << "192.168.1.50:9100";
        // Names without a port or with a path are still of the network kind, but do not parse.
        QTest::newRow("network without port") << "escpos://kitchen" << int(PrinterKind::Network) << "";
        QTest::newRow("network with a path") << "escpos://kitchen:9100/x" << int(PrinterKind::Network) << "";
    }
    void printerNames() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, address);
        QCOMPARE(int(TicketPrinterKind(name)), kind);
        QString host;
        int port = 0;
        QCOMPARE(ParseNetworkPrinter(name, &host, &port), !address.isEmpty());
        if (!address.isEmpty())
            QCOMPARE(host + ':' + QString::number(port), address);
    }

    void localOutType_data() {
        QTest::addColumn<QString>("stored"); // "-": missing
        QTest::addColumn<bool>("ticketsPart");
        QTest::addColumn<bool>("stockPart");

        // With no value, tickets use Part and stock and lists use All; an unknown text such as
        // "part" is read like a missing value.
        QTest::newRow("missing") << "-" << true << false;
        QTest::newRow("All") << "All" << false << false;
        QTest::newRow("Part") << "Part" << true << true;
        QTest::newRow("unknown text") << "part" << true << false;
    }
    void localOutType() {
        QFETCH(QString, stored);
        QFETCH(bool, ticketsPart);
        QFETCH(bool, stockPart);
        // The settings file belongs to the test database, so the test does not write the machine's
        // own settings.
        WorkstationSettings settings(m_db->writeSettings());
        if (stored != "-")
            settings.setSoftValue("LocalOutType", stored);
        QCOMPARE(LocalOutModeForTickets(&settings) == LocalOutMode::Part, ticketsPart);
        QCOMPARE(LocalOutModeForStockAndList(&settings) == LocalOutMode::Part, stockPart);

        QVERIFY(WriteLocalOutType(&settings, LocalOutMode::Part));
        // A new settings object reads the file again, proving the value reached the disk.
        QCOMPARE(WorkstationSettings(settings.path()).softValue("LocalOutType"), QStringLiteral("Part"));
        QVERIFY(WriteLocalOutType(&settings, LocalOutMode::All));
        QCOMPARE(LocalOutModeForTickets(&settings), LocalOutMode::All);
    }

    void localOutTypeUnwritable() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("conf");
        QVERIFY(QDir().mkpath(folder));
        WorkstationSettings settings(folder + "/Mezzor.ini");
        QVERIFY(WriteLocalOutType(&settings, LocalOutMode::Part));

        // The folder of the file becomes a plain file: nothing can be written there any more.
        QVERIFY(QDir(dir.path()).rename("conf", "conf-moved"));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QString why;
        // The failure returns a message that names the settings file.
        QVERIFY(!WriteLocalOutType(&settings, LocalOutMode::All, &why));
        QCOMPARE(why, u(texts::LocalOutTypeNotSaved).arg(settings.path()));
        // The settings object still reports Part, and the stock and list mode still follows it.
        QCOMPARE(ReadLocalOutType(&settings), QStringLiteral("Part"));
        QCOMPARE(LocalOutModeForStockAndList(&settings), LocalOutMode::Part);
    }
};

QTEST_GUILESS_MAIN(TestDbStations)
#include "tst_db_stations.moc"
