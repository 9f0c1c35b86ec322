// The dispatch board's statements against the database of VZ_TEST_BACKEND: clearing printed
// lines, the delivery and serving marks, and the station filter of the dispatch list.
#include "BoardStore.h"
#include "DispatchTickets.h"
#include "Query.h"
#include "Routing.h"
#include "Settings.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

QList<qint64> idsOf(const QList<DispatchLine> &lines) {
    QList<qint64> ids;
    for (const DispatchLine &l : lines)
        ids << l.ID;
    return ids;
}

} // namespace

class TestDbBoard : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<WorkstationSettings> m_settings;

    void exec(const QString &sql) {
        QSqlQuery q(m_c->db());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    // Hall desk A01 and room B01. W1 runs the hot kitchen (type 02, both desks) and the cold
    // kitchen (type 03, A01 only); W2 runs the cold kitchen alone.
    void venue() {
        exec(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
               "('A01', 'A1', '01', '01', '1'), ('B01', '牡丹厅', '01', '02', '1')"));
        exec(u("INSERT INTO OPENDESK(XFLSH, DESKNO, BNNO, BALAFLAG) VALUES "
               "('Y1', 'A01', '001', 0), ('Y2', 'B01', '001', 0)"));
        exec(u("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES('S1', '1', '凉菜', '03'), "
               "('S2', '1', '热菜', '02')"));
        exec(u("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES "
               "('D03', '白切鸡', 'S1', '份', '02'), ('D02', '豉汁蒸排骨', 'S2', '份', '02')"));
        exec(u("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES "
               "('R1', '热菜间', '02', '2', 1, '2'), ('R2', '凉菜间', '03', '2', 1, '2')"));
        exec(
            u("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES('R1-A01', 'R1', 'A01'), ('R1-B01', 'R1', 'B01'), "
              "('R2-A01', 'R2', 'A01')"));
        exec(u("INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES "
               "('20261213100000', 'R1', 'P-hot', 'W1'), ('20261213100001', 'R2', 'P-cold', 'W1'), "
               "('20261213100002', 'R2', 'P-cold', 'W2')"));
    }

    void addLine(int id, const char *xflsh, const char *dish, bool printed) {
        Query(*m_c,
              QStringLiteral("INSERT INTO DAYCONSUME(ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                             "ORDERCOUNT, TOTALMONEY, TYPE, REMARK, REMARK1, Valid, PrintFlag, DisplayFlag) "
                             "VALUES(:ID, :XFLSH, :T, :FOODNO, '', '', :PRICE, :COUNT, :PRICE2, :TYPE, '', "
                             "'', 1, :PRINTED, 1)"))
            .bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":XFLSH"), QString::fromLatin1(xflsh))
            .bind(QStringLiteral(":T"), QDateTime(QDate(2026, 12, 13), QTime(18, 5)))
            .bind(QStringLiteral(":FOODNO"), QString::fromLatin1(dish))
            .bind(QStringLiteral(":PRICE"), Money::units(38))
            .bind(QStringLiteral(":COUNT"), Money::units(1))
            .bind(QStringLiteral(":PRICE2"), Money::units(38))
            .bind(QStringLiteral(":TYPE"), u("点单"))
            .bind(QStringLiteral(":PRINTED"), printed)
            .exec();
    }

    QList<qint64> listed(const QString &ws, const QString &osno = {}, bool unserved = false) {
        return idsOf(GetDispatchList(*m_c, ws, m_settings.get(), osno, unserved));
    }

    int flagOf(const char *column, qint64 id) {
        Query q(*m_c, QStringLiteral("SELECT %1 FROM DAYCONSUME WHERE ID = :ID").arg(QLatin1String(column)));
        q.bind(QStringLiteral(":ID"), id).exec();
        return q.next() ? int(q.flag(QLatin1String(column))) : -1;
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_settings = std::make_unique<WorkstationSettings>(m_db->writeSettings());
        venue();
        QVERIFY(WriteLocalOutType(m_settings.get(), LocalOutMode::Part));
    }
    void cleanup() {
        m_settings.reset();
        m_c.reset();
        m_db.reset();
    }

    // "F6 清空" right after confirmation: the lines not yet printed stay on the board.
    void clearLeavesUnprintedLines() {
        addLine(1, "Y1", "D02", true);
        addLine(2, "Y1", "D03", false);
        addLine(3, "Y2", "D02", true);
        QCOMPARE(ClearPrintedLines(*m_c, listed(QStringLiteral("W1"))), 2);
        QCOMPARE(listed(QStringLiteral("W1")), QList<qint64>{2});
        QCOMPARE(flagOf("DisplayFlag", 1), 0);
        QCOMPARE(flagOf("PrintFlag", 1), 1); // the ticket mark is kept
        QCOMPARE(ClearPrintedLines(*m_c, {1, 3, 99}), 0);
    }

    // Marks change one row once: a second mark, or a line gone, changes nothing.
    void marksChangeOneRowOnce_data() {
        QTest::addColumn<bool>("sent");
        QTest::newRow("传菜") << true;
        QTest::newRow("出品") << false;
    }
    void marksChangeOneRowOnce() {
        QFETCH(bool, sent);
        addLine(1, "Y1", "D02", true);
        addLine(2, "Y1", "D03", false);
        const auto mark = [&](qint64 id) { return sent ? MarkLineSent(*m_c, id) : MarkLineOut(*m_c, id); };
        const char *column = sent ? "SendFlag" : "OutFlag";
        const char *other = sent ? "OutFlag" : "SendFlag";
        QVERIFY(mark(1));
        QVERIFY(!mark(1));
        QVERIFY(!mark(99));
        QCOMPARE(flagOf(column, 1), 1);
        QCOMPARE(flagOf(column, 2), 0);
        QCOMPARE(flagOf(other, 1), 0);
    }

    // The serving tab lists the unserved lines of one station or of all; "全出" empties it and an
    // empty list changes nothing.
    void servingListAndAllOut() {
        addLine(1, "Y1", "D02", true);  // hot, A01
        addLine(2, "Y1", "D03", false); // cold, A01
        addLine(3, "Y2", "D03", false); // cold, B01: no station serves it
        addLine(4, "Y2", "D02", true);  // hot, B01
        QCOMPARE(listed(QStringLiteral("W1"), {}, true), (QList<qint64>{1, 2, 4}));
        QCOMPARE(listed(QStringLiteral("W1"), QStringLiteral("R2"), true), QList<qint64>{2});
        QCOMPARE(listed(QStringLiteral("W2"), QStringLiteral("R1"), true),
                 QList<qint64>{}); // not W2's station
        QCOMPARE(listed(QStringLiteral("W2")), QList<qint64>{2});
        QVERIFY(MarkLineOut(*m_c, 1));
        QCOMPARE(listed(QStringLiteral("W1"), QStringLiteral("R1"), true), QList<qint64>{4});
        QCOMPARE(MarkLinesOut(*m_c, listed(QStringLiteral("W1"), {}, true)), 2);
        QCOMPARE(listed(QStringLiteral("W1"), {}, true), QList<qint64>{});
        QCOMPARE(MarkLinesOut(*m_c, {}), 0);
        QCOMPARE(listed(QStringLiteral("W1")), (QList<qint64>{1, 2, 4})); // served lines stay on the board

        // "All" mode lists every valid displayed line, the station ignored.
        QVERIFY(WriteLocalOutType(m_settings.get(), LocalOutMode::All));
        QCOMPARE(listed(QStringLiteral("W2"), QStringLiteral("R1")), (QList<qint64>{1, 2, 3, 4}));
    }

    void allDayLinesAndStations() {
        addLine(1, "Y1", "D02", true);
        addLine(2, "Y2", "D03", false);
        QVERIFY(MarkLineSent(*m_c, 1));
        const QList<DispatchLine> all = LoadAllDayLines(*m_c);
        QCOMPARE(idsOf(all), (QList<qint64>{2, 1})); // not yet delivered first
        QCOMPARE(all.at(1).SendFlag, true);
        QCOMPARE(all.at(0).DESKNAME, u("牡丹厅"));
        QCOMPARE(all.at(0).OrderTime(), QStringLiteral("18:05"));
        const QList<LocalStation> stations = LoadLocalStations(*m_c, QStringLiteral("W1"));
        QCOMPARE(stations.size(), 2);
        QCOMPARE(stations.at(1).OSNAME, u("凉菜间"));
    }
};

QTEST_GUILESS_MAIN(TestDbBoard)
#include "tst_db_board.moc"
