/*
 * Checks the desk setup store against a small venue seeded in every table that names a desk or one
 * of its codes. Each test function starts from a fresh schema that init fills with the venue rows.
 * It then calls a save or delete from the store and reads the results back as sorted, comma-joined
 * column text through column(). The tests cover renaming a desk and carrying the new code into
 * each table that follows it, and undoing the whole rename when one table fails. They also cover
 * refusing deletes while other rows name a code, the checks on consumption modes and their time
 * segments, and the log lines changes write to RZ.
 */
#include "DeskSetupStore.h"
#include "DeskSetupTexts.h"
#include "Query.h"
#include "RightsTexts.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace vz;
using namespace vz::test;

namespace {

// Every value of the first column, sorted, as one text.
QString column(Connection &c, const QString &sql) {
    // Values are sorted before joining, so row order never matters. No rows give an empty string
    // and a COUNT gives one number; for example, the two desks read as "101,102".
    Query q(c, sql);
    q.exec();
    QStringList values;
    while (q.next())
        values << q.raw().value(0).toString();
    values.sort();
    return values.join(QLatin1Char(','));
}

// Desk 101 and its neighbour 102 named in every table that follows a desk code.
const char *const venue[] = {
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅')",
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('02', '包房')",
    "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('00', '普通消费', '01')",
    "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('K1', 'KTV分时', '06')",
    "INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '大厅4人台', '00', '4')",
    "INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('02', 'KTV包房', 'K1', '12')",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('101', '大厅01', '01', '01', "
    "'1', 1)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('102', '大厅02', '01', '01', "
    "'0', 2)",
    "INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG) VALUES ('Y1', '101', '00', 0)",
    "INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG) VALUES ('Y2', '102', 'K1', 0)",
    "INSERT INTO ALLOPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG) VALUES ('Y0', '101', 'K1', 1)",
    "INSERT INTO ALLOPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG) VALUES ('Y9', '102', '00', 1)",
    "INSERT INTO DESKCONSUME (DeskNo) VALUES ('101')",
    "INSERT INTO DESKCONSUME (DeskNo) VALUES ('102')",
    "INSERT INTO ORDERDISHES (ID, deskNO, CLIENTNAME) VALUES ('R1', '101', '陈先生')",
    "INSERT INTO ORDERDISHES (ID, deskNO, CLIENTNAME) VALUES ('R2', '102', '李小姐')",
    "INSERT INTO OUTROOMSET (OSNO, OSNAME, SDNO, DEPARTNO) VALUES ('1', '大厅吧台', '1', '01')",
    "INSERT INTO OUTDESK (ID, OSNO, DESKNO) VALUES ('1-101', '1', '101')",
    "INSERT INTO OUTDESK (ID, OSNO, DESKNO) VALUES ('1-102', '1', '102')",
    "INSERT INTO TIMEPRICECONSUME (ID, CONSUMENO, BegTime, EndTime, Price) "
    "VALUES ('20240101120000', 'K1', '1899-12-30 12:00:00', '1899-12-30 18:00:00', 380000)",
    "INSERT INTO GUESTKEY (DESKNO, KEYTEXT) VALUES ('101', 'key-of-101')",
    "INSERT INTO GUESTKEY (DESKNO, KEYTEXT) VALUES ('102', 'key-of-102')",
    "INSERT INTO GUESTORDER (DESKNO, CLIENTID, XFLSH) VALUES ('101', 'phone-1', 'Y1')",
    "INSERT INTO GUESTORDERLINE (DESKNO, CLIENTID, LINENO, FOODNO, ORDERCOUNT) VALUES ('101', 'phone-1', 1, "
    "'0101', 10000)",
};

// Where desk 101 is named: the desk itself and the tables that follow its code.
const char *const deskUses[] = {
    "SELECT DESKNO FROM DESK WHERE NAME = '大厅01'",
    "SELECT DESKNO FROM ALLOPENDESK WHERE XFLSH = 'Y0'",
    "SELECT DESKNO FROM OPENDESK WHERE XFLSH = 'Y1'",
    "SELECT DeskNo FROM DESKCONSUME WHERE DeskNo <> '102'",
    "SELECT deskNO FROM ORDERDISHES WHERE ID = 'R1'",
    "SELECT DESKNO FROM OUTDESK WHERE ID = '1-101'",
    // Its card opens it under the new number, its guests' orders stay its own.
    "SELECT DESKNO FROM GUESTKEY WHERE KEYTEXT = 'key-of-101'",
    "SELECT DESKNO FROM GUESTORDER WHERE CLIENTID = 'phone-1'",
    "SELECT DESKNO FROM GUESTORDERLINE WHERE CLIENTID = 'phone-1'"};

// Operator code passed to each save and delete.
const QString Op = QStringLiteral("001");

// Desk 101's seeded row under another code, so a save with it changes nothing but the code.
DeskRow desk101As(const QString &no) {
    return {no, u("大厅01"), QStringLiteral("01"), QStringLiteral("01"), 1};
}

} // namespace

class TestDbDeskSetup : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    Connection &c() { return *m_c; }

    // One text per deskUses query, in the same order. After a rename of 101 to 111, each should
    // read "111".
    QStringList whereDesk101Is() {
        QStringList found;
        for (const char *sql : deskUses)
            found << column(c(), u(sql));
        return found;
    }

private slots:
    // Every test function starts from a new schema holding the venue rows.
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        for (const char *sql : venue)
            run(c(), u(sql));
    }
    // Releases the connection before its database.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Renames desk 101 to 111 and expects the new code in all nine places deskUses lists.
    void renamedDeskCarriesEveryUse() {
        const StepResult r = SaveDesk(c(), QStringLiteral("101"), desk101As(QStringLiteral("111")), Op);
        QVERIFY2(r.ok, qPrintable(r.message));
        // std::size(deskUses) copies of "111", one per query.
        QCOMPARE(whereDesk101Is(), QStringList(std::size(deskUses), QStringLiteral("111")));
        // The neighbour and the status stay as they were.
        QCOMPARE(column(c(), QStringLiteral("SELECT DESKNO FROM OUTDESK")), QStringLiteral("102,111"));
        QCOMPARE(column(c(), QStringLiteral("SELECT STATUS FROM DESK WHERE DESKNO = '111'")),
                 QStringLiteral("1"));
        // The rename writes a log row for table DESK whose CS3 holds the old code 101.
        QCOMPARE(column(c(), QStringLiteral("SELECT CS3 FROM RZ WHERE CS1 = 'DESK'")), QStringLiteral("101"));
    }

    // Each row names a table that is dropped before the save, so carrying the code fails at that
    // table.
    void failedCarryLeavesEverythingAsItWas_data() {
        QTest::addColumn<QString>("missingTable");
        QTest::newRow("station assignments fail") << "OUTDESK";
        QTest::newRow("first update fails") << "ALLOPENDESK";
        QTest::newRow("last update fails") << "GUESTORDERLINE";
    }
    void failedCarryLeavesEverythingAsItWas() {
        QFETCH(QString, missingTable);
        run(c(), vz::test::DropTableSql(missingTable));
        // The save must fail with a message naming the old code, the new code and the missing
        // table.
        const StepResult r = SaveDesk(c(), QStringLiteral("101"), desk101As(QStringLiteral("111")), Op);
        QVERIFY(!r.ok);
        QCOMPARE(r.message,
                 u(texts::CodeNotCarried).arg(QStringLiteral("101"), QStringLiteral("111"), missingTable));
        // Every remaining table still holds 101 and 102, and RZ has no row. Whatever was changed
        // before the failing table has been undone, and nothing has been logged.
        QCOMPARE(column(c(), QStringLiteral("SELECT DESKNO FROM DESK")), QStringLiteral("101,102"));
        QCOMPARE(column(c(), QStringLiteral("SELECT DESKNO FROM OPENDESK")), QStringLiteral("101,102"));
        QCOMPARE(column(c(), QStringLiteral("SELECT DeskNo FROM DESKCONSUME")), QStringLiteral("101,102"));
        QCOMPARE(column(c(), QStringLiteral("SELECT DESKNO FROM GUESTKEY")), QStringLiteral("101,102"));
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM RZ")), QStringLiteral("0"));
    }

    // record is the BALAFLAG of a new OPENDESK row for desk 102, or empty for no row. deleted says
    // whether DeleteDesk should succeed.
    void deskWithOpenDeskRecordIsKept_data() {
        QTest::addColumn<QString>("record"); // OPENDESK row of desk 102, or none
        QTest::addColumn<bool>("deleted");
        QTest::newRow("open record") << "0" << false;
        QTest::newRow("closed record before the day close") << "1" << false;
        QTest::newRow("only archived records") << "" << true;
    }
    void deskWithOpenDeskRecordIsKept() {
        QFETCH(QString, record);
        QFETCH(bool, deleted);
        // Removes the seeded Y2 row so only the row under test, if any, remains in OPENDESK. The
        // archived row Y9 in ALLOPENDESK stays in every case.
        run(c(), QStringLiteral("DELETE FROM OPENDESK WHERE DESKNO = '102'"));
        if (!record.isEmpty())
            run(c(), QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, BALAFLAG) VALUES ('Y3', '102', %1)")
                         .arg(record));
        // Any OPENDESK row blocks the delete, whether BALAFLAG is 0 or 1; the archived row alone
        // does not.
        const StepResult r = DeleteDesk(c(), QStringLiteral("102"), Op);
        QCOMPARE(r.ok, deleted);
        if (!deleted)
            QCOMPARE(r.message, u(texts::CannotDelete));
        QCOMPARE(column(c(), QStringLiteral("SELECT DESKNO FROM DESK")),
                 deleted ? QStringLiteral("101") : QStringLiteral("101,102"));
        // A deleted desk's card opens nothing, and a new desk of its number starts without a key.
        QCOMPARE(column(c(), QStringLiteral("SELECT DESKNO FROM GUESTKEY")),
                 deleted ? QStringLiteral("101") : QStringLiteral("101,102"));
    }

    // A new desk, saved with an empty old code, reads back as 02/0/02: its department, a status of
    // '0' and its type.
    void newDeskStartsFreeInItsDepartment() {
        DeskRow row{QStringLiteral("201"), u("牡丹厅"), QStringLiteral("02"), QStringLiteral("02"), 5};
        QVERIFY(SaveDesk(c(), {}, row, Op).ok);
        QCOMPARE(column(c(), QStringLiteral("SELECT DEPARTNO || '/' || STATUS || '/' || TYPE FROM DESK "
                                            "WHERE DESKNO = '201'")),
                 QStringLiteral("02/0/02"));
        // A second desk naming department 09, which DEPARTSORT lacks, is refused with
        // DepartmentMissing.
        row.DESKNO = QStringLiteral("202");
        row.DEPARTNO = QStringLiteral("09");
        QCOMPARE(SaveDesk(c(), {}, row, Op).message, u(texts::DepartmentMissing));
    }

    // Each row renames one master code to X9 and lists queries for the rows that named the old
    // code.
    void otherCodesCarried_data() {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("oldNo");
        QTest::addColumn<QStringList>("uses"); // each lists the new code once
        QTest::newRow("department") << "DEPARTSORT"
                                    << "01"
                                    << QStringList{"SELECT DEPARTNO FROM DESK WHERE DESKNO = '101'",
                                                   "SELECT DEPARTNO FROM OUTROOMSET"};
        QTest::newRow("desk type") << "DESKSORT"
                                   << "01" << QStringList{"SELECT TYPE FROM DESK WHERE DESKNO = '101'"};
        QTest::newRow("consumption mode") << "CONSUMESORT"
                                          << "K1"
                                          << QStringList{"SELECT CSNO FROM DESKSORT WHERE DSNO = '02'",
                                                         "SELECT CSNO FROM OPENDESK WHERE XFLSH = 'Y2'",
                                                         "SELECT CSNO FROM ALLOPENDESK WHERE XFLSH = 'Y0'",
                                                         "SELECT CONSUMENO FROM TIMEPRICECONSUME"};
    }
    void otherCodesCarried() {
        QFETCH(QString, master);
        QFETCH(QString, oldNo);
        QFETCH(QStringList, uses);
        const QString newNo = QStringLiteral("X9");
        StepResult r;
        // Dispatches on the master table. Each branch passes the old code and a row that keeps the
        // seeded name under X9.
        if (master == QLatin1String("DEPARTSORT"))
            r = SaveDepartment(c(), oldNo, {newNo, u("大厅")}, Op);
        else if (master == QLatin1String("DESKSORT"))
            r = SaveDeskType(c(), oldNo, {newNo, u("大厅4人台"), QString(), QStringLiteral("4")}, Op);
        else
            r = SaveConsumeMode(
                c(), oldNo, {.CSNO = newNo, .CSNAME = u("KTV分时"), .CONSUMENO = QStringLiteral("06")}, Op);
        QVERIFY2(r.ok, qPrintable(r.message));
        // column() joins all values, so reading exactly "X9" means one row, which now carries the
        // new code.
        for (const QString &sql : uses)
            QCOMPARE(column(c(), sql), newNo);
        // Saving a desk type leaves its mode, which the "房台消费" page owns.
        QCOMPARE(column(c(), QStringLiteral("SELECT CSNO FROM DESKSORT WHERE DSNO IN ('X9', '01')")),
                 QStringLiteral("00"));
    }

    // Whether guests' phone orders confirm themselves is the department's own setting: saved with
    // it and kept when its code is renamed, so desk 101 follows it.
    void guestAutoSavedWithTheDepartment() {
        // Reads GUESTAUTO of the department desk 101 belongs to, joining DESK to DEPARTSORT by
        // DEPARTNO, so the value follows the desk through a department rename.
        const auto deskAuto = [&] {
            return column(c(), QStringLiteral("SELECT S.GUESTAUTO FROM DESK D, DEPARTSORT S "
                                              "WHERE D.DESKNO = '101' AND S.DEPARTNO = D.DEPARTNO"));
        };
        // The seeded department starts with the setting off.
        QCOMPARE(deskAuto(), QStringLiteral("0"));
        struct Save {
            const char *oldNo, *newNo;
            bool on;
        };
        // Three saves run in turn: switch it on under 01, rename 01 to X9 with it on, then switch
        // it off under X9. After each, desk 101 must read the value just saved.
        for (const Save &s : {Save{"01", "01", true}, Save{"01", "X9", true}, Save{"X9", "X9", false}}) {
            const StepResult r = SaveDepartment(c(), QString::fromLatin1(s.oldNo),
                                                {QString::fromLatin1(s.newNo), u("大厅"), s.on}, Op);
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(deskAuto(), s.on ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }

    // A department, desk type or consumption mode that other rows name is kept; once unused it
    // goes, with one line in the operation log.
    void deleteInUseRefused_data() {
        QTest::addColumn<QString>("master"); // table of the row X1
        QTest::addColumn<QString>("use");    // a row naming X1, or none
        QTest::newRow("department unused") << "DEPARTSORT"
                                           << "";
        QTest::newRow("department of a desk")
            << "DEPARTSORT"
            << "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('901', 'x', '01', 'X1', '0')";
        QTest::newRow("department of a station")
            << "DEPARTSORT"
            << "INSERT INTO OUTROOMSET (OSNO, OSNAME, SDNO, DEPARTNO) VALUES ('9', 'x', '1', 'X1')";
        QTest::newRow("desk type unused") << "DESKSORT"
                                          << "";
        QTest::newRow("desk type of a desk")
            << "DESKSORT"
            << "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('901', 'x', 'X1', '01', '0')";
        QTest::newRow("mode unused") << "CONSUMESORT"
                                     << "";
        QTest::newRow("mode of a desk type")
            << "CONSUMESORT"
            << "INSERT INTO DESKSORT (DSNO, DSName, CSNO) VALUES ('X9', 'x', 'X1')";
        // Desk 999 exists nowhere; only the bill's CSNO X1 keeps the mode in use.
        QTest::newRow("mode of an open bill")
            << "CONSUMESORT"
            << "INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG) VALUES ('Y7', '999', 'X1', 0)";
        QTest::newRow("mode of an archived bill")
            << "CONSUMESORT"
            << "INSERT INTO ALLOPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG) VALUES ('Y8', '999', 'X1', 1)";
    }
    void deleteInUseRefused() {
        QFETCH(QString, master);
        QFETCH(QString, use);
        // X1 exists in all three master tables, with a time segment under mode X1, before the row
        // under test adds a use.
        run(c(), QStringLiteral("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('X1', 'x')"));
        run(c(), QStringLiteral("INSERT INTO DESKSORT (DSNO, DSName, CSNO) VALUES ('X1', 'x', '00')"));
        run(c(),
            QStringLiteral("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('X1', 'x', '06')"));
        run(c(), QStringLiteral(
                     "INSERT INTO TIMEPRICECONSUME (ID, CONSUMENO, BegTime, EndTime, Price) "
                     "VALUES ('20240101130000', 'X1', '1899-12-30 12:00:00', '1899-12-30 18:00:00', 1)"));
        // Without a use, X1 is named nowhere and the delete should succeed.
        if (!use.isEmpty())
            run(c(), use);
        // Column holding the code in the master table, used to count X1 after the delete.
        const QString key = master == QLatin1String("DEPARTSORT") ? QStringLiteral("DEPARTNO")
                            : master == QLatin1String("DESKSORT") ? QStringLiteral("DSNO")
                                                                  : QStringLiteral("CSNO");
        const StepResult r =
            master == QLatin1String("DEPARTSORT") ? DeleteDepartment(c(), QStringLiteral("X1"), Op)
            : master == QLatin1String("DESKSORT") ? DeleteDeskType(c(), QStringLiteral("X1"), Op)
                                                  : DeleteConsumeMode(c(), QStringLiteral("X1"), Op);
        const bool inUse = !use.isEmpty();
        // A refused delete returns CannotDelete; a successful one returns an empty message.
        QCOMPARE(r.message, inUse ? u(texts::CannotDelete) : QString());
        // X1 stays exactly once while in use, and is gone otherwise.
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'X1'").arg(master, key)),
                 inUse ? QStringLiteral("1") : QStringLiteral("0"));
        // The mode's segments stay with a mode that is kept.
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM TIMEPRICECONSUME WHERE CONSUMENO = 'X1'")),
                 inUse || master != QLatin1String("CONSUMESORT") ? QStringLiteral("1") : QStringLiteral("0"));
        // A successful delete writes one RZ line with CZDZ 删除; a refusal writes none.
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM RZ WHERE CZDZ = '删除'")),
                 inUse ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // amount is raw money in ten-thousandths, so -10000 prints as -1 and 8000000 is 800. For rate,
    // 101 is refused and 10 accepted.
    void modeChecks_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("amount"); // raw 1/10000
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QString>("message");
        // Both an empty type and the unknown type 99 give ConsumeTypeMissing.
        QTest::newRow("no type") << "" << qint64(0) << qint64(0) << u(texts::ConsumeTypeMissing);
        QTest::newRow("unknown type") << "99" << qint64(0) << qint64(0) << u(texts::ConsumeTypeMissing);
        QTest::newRow("negative amount")
            << "02" << qint64(-10000) << qint64(0)
            << u(texts::NotAmount).arg(u(texts::ColAmount), QStringLiteral("-1"));
        QTest::newRow("rate over 100")
            << "02" << qint64(0) << qint64(101)
            << u(texts::RateOutOfRange).arg(u(texts::ColSpecRate), QStringLiteral("101"));
        QTest::newRow("minimum 800, 10%") << "02" << qint64(8000000) << qint64(10) << QString();
    }
    void modeChecks() {
        QFETCH(QString, type);
        QFETCH(qint64, amount);
        QFETCH(qint64, rate);
        QFETCH(QString, message);
        // B1 is new: the empty old code passed below makes this save an insert.
        const ConsumeModeRow row{.CSNO = QStringLiteral("B1"),
                                 .CSNAME = u("包房最低消费"),
                                 .CONSUMENO = type,
                                 .CONSUMEMONEY = Money::fromRaw(amount),
                                 .SPECRATE = rate};
        const StepResult r = SaveConsumeMode(c(), {}, row, Op);
        QCOMPARE(r.message, message);
        // A saved mode stores CONSUMEMONEY as the raw value, e.g. 8000000. A refused one leaves no
        // row, so column() gives an empty string.
        QCOMPARE(column(c(), QStringLiteral("SELECT CONSUMEMONEY FROM CONSUMESORT WHERE CSNO = 'B1'")),
                 r.ok ? QString::number(amount) : QString());
    }

    void segmentRules_data() {
        // Mode K1 holds 12:00:00-18:00:00.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<QString>("message");
        // The overlap text names the bounds of the existing segment, 12:00:00 to 18:00:00.
        const QString endFirst = u(texts::SegmentEndNotAfterBegin);
        const QString overlap =
            u(texts::SegmentOverlaps).arg(QStringLiteral("12:00:00"), QStringLiteral("18:00:00"));
        // Segments may touch at their ends: this one begins where K1's segment ends, and the
        // morning one ends where it begins.
        QTest::newRow("evening up to midnight") << ""
                                                << "18:00:00"
                                                << "23:59:59" << qint64(580000) << QString();
        QTest::newRow("morning touching noon") << ""
                                               << "00:00:00"
                                               << "12:00:00" << qint64(0) << QString();
        // The end must come after the begin within one day, so 18:00 to 02:00 and a zero-length
        // segment are both refused.
        QTest::newRow("across midnight") << ""
                                         << "18:00:00"
                                         << "02:00:00" << qint64(580000) << endFirst;
        QTest::newRow("no length") << ""
                                   << "12:00:00"
                                   << "12:00:00" << qint64(1) << endFirst;
        // Overlaps are refused whether the new segment lies inside the existing one or runs one
        // second into it.
        QTest::newRow("inside another") << ""
                                        << "13:00:00"
                                        << "14:00:00" << qint64(1) << overlap;
        QTest::newRow("into another") << ""
                                      << "11:00:00"
                                      << "12:00:01" << qint64(1) << overlap;
        // A price of raw -1 appears as -0.0001 in the message.
        QTest::newRow("negative price")
            << ""
            << "08:00:00"
            << "09:00:00" << qint64(-1)
            << u(texts::NotAmount).arg(u(texts::ColHourPrice), QStringLiteral("-0.0001"));
        // Resaving the existing segment under its own id as 11:00 to 19:00 is allowed: it covers
        // its old span but is not counted as overlapping itself.
        QTest::newRow("the segment itself, longer") << "20240101120000"
                                                    << "11:00:00"
                                                    << "19:00:00" << qint64(400000) << QString();
    }
    void segmentRules() {
        QFETCH(QString, id);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(qint64, price);
        QFETCH(QString, message);
        const TimeSegmentRow row{id, QStringLiteral("K1"),
                                 QTime::fromString(begin, QStringLiteral("HH:mm:ss")),
                                 QTime::fromString(end, QStringLiteral("HH:mm:ss")), Money::fromRaw(price)};
        const StepResult r = SaveTimeSegment(c(), row, Op);
        QCOMPARE(r.message, message);
        // Only an accepted row with an empty id adds a segment, giving 2. Refusals and the edit of
        // the seeded segment leave 1.
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM TIMEPRICECONSUME")),
                 message.isEmpty() && id.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
    }

    void segmentsFiledUnderTheMode() {
        // Two segments saved in one second get keys of their own.
        QString first, second;
        QVERIFY(SaveTimeSegment(c(),
                                {{}, QStringLiteral("K1"), QTime(18, 0), QTime(23, 59, 59), Money::units(58)},
                                Op, &first)
                    .ok);
        QVERIFY(SaveTimeSegment(c(), {{}, QStringLiteral("K1"), QTime(0, 0), QTime(2, 0), Money::units(48)},
                                Op, &second)
                    .ok);
        // A key has 14 characters, as the seeded key 20240101120000 does. The second key differs
        // from the first.
        QCOMPARE(first.size(), 14);
        QVERIFY(second != first);

        // Listed by the mode's code, not by its type's code "06".
        Query q(c(), TimeSegmentSelect());
        // Bound to mode code K1, the query returns all three segments in begin order, priced 48,
        // 38 and 58.
        q.bind(QStringLiteral(":CONSUMENO"), QStringLiteral("K1")).exec();
        QStringList listed;
        while (q.next())
            listed << q.text(QStringLiteral("SBEGTIME")) + QLatin1Char('-') +
                          q.text(QStringLiteral("SENDTIME")) + QLatin1Char('=') +
                          q.money(QStringLiteral("Price")).toString();
        QCOMPARE(listed,
                 (QStringList{QStringLiteral("00:00:00-02:00:00=48"), QStringLiteral("12:00:00-18:00:00=38"),
                              QStringLiteral("18:00:00-23:59:59=58")}));
        // Every segment row carries K1, none the type code 06.
        QCOMPARE(column(c(), QStringLiteral("SELECT DISTINCT CONSUMENO FROM TIMEPRICECONSUME")),
                 QStringLiteral("K1"));

        // A deleted mode takes its segments along, once nothing names it any more.
        for (const char *sql :
             {"DELETE FROM OPENDESK WHERE CSNO = 'K1'", "DELETE FROM ALLOPENDESK WHERE CSNO = 'K1'",
              "UPDATE DESKSORT SET CSNO = '00' WHERE CSNO = 'K1'"})
            run(c(), QString::fromUtf8(sql));
        // With Y2, Y0 and desk type 02 no longer naming K1, the delete succeeds and removes all
        // three segments.
        QVERIFY(DeleteConsumeMode(c(), QStringLiteral("K1"), Op).ok);
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM TIMEPRICECONSUME")), QStringLiteral("0"));
        // A segment for the deleted mode is refused with RowMissing, naming the mode K1.
        QCOMPARE(
            SaveTimeSegment(c(), {{}, QStringLiteral("K1"), QTime(8, 0), QTime(9, 0), Money()}, Op).message,
            u(texts::RowMissing).arg(u(texts::RowMode), QStringLiteral("K1")));
    }
};

QTEST_GUILESS_MAIN(TestDbDeskSetup)
#include "tst_db_desksetup.moc"
