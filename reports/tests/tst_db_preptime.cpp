// The preparation time analysis over a small fixture of served-out lines, on the back end of
// VZ_TEST_BACKEND: counts, medians and 90th percentiles by dish, station and hour of order.
#include "PrepTimeStore.h"
#include "Query.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// The business day of every fixture line but one, which falls on the day after.
const QDate Day(2026, 12, 13);

// key|name|count|median seconds|p90 seconds, one row a line
QStringList text(const QList<PrepTimeRow> &rows) {
    QStringList out;
    for (const PrepTimeRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5").arg(r.key, r.name).arg(r.count).arg(r.median).arg(r.p90);
    return out;
}

} // namespace

class TestDbPrepTime : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // Next ID for KITCHENBUMP, raised before each insert; it is not reset between test functions,
    // each of which starts from a new database anyway.
    int m_id = 0;

    // Runs fixture SQL directly; any error stops the whole run through qFatal rather than letting
    // tests read a half-built fixture.
    void exec(const QString &sql) {
        QSqlQuery q(m_c->db());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    // One served-out line, ordered at ordered on day and bumped minutes later: 18:10 with 10
    // minutes is bumped at 18:20, a sample of 600 seconds.
    void bump(const char *dish, const char *osno, const QTime &ordered, int minutes, int count = 1,
              const QDate &day = Day) {
        const QDateTime at(day, ordered);
        Query q(*m_c,
                QStringLiteral(
                    "INSERT INTO KITCHENBUMP (XFLSH, ID, BusiDate, OSNO, FOODNO, NAME, ORDERCOUNT, "
                    "ORDERTIME, BUMPTIME) VALUES ('Y1', :ID, :DAY, :OSNO, :FOODNO, '', :COUNT, :T, :B)"));
        q.bind(QStringLiteral(":ID"), ++m_id)
            .bind(QStringLiteral(":DAY"), day)
            .bindTextOrNull(QStringLiteral(":OSNO"), QString::fromLatin1(osno))
            .bind(QStringLiteral(":FOODNO"), QString::fromLatin1(dish))
            .bind(QStringLiteral(":COUNT"), Money::units(count))
            .bind(QStringLiteral(":T"), at)
            .bind(QStringLiteral(":B"), at.addSecs(60 * minutes))
            .exec();
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        exec(u("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES ('D02', '豉汁蒸排骨', 'S2', "
               "'份', '02'), "
               "('D03', '白切鸡', 'S1', '份', '02')"));
        exec(u("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES "
               "('R1', '热菜间', '02', '2', 1, '2'), ('R2', '凉菜间', '03', '2', 1, '2')"));
        // The hot kitchen at dinner: 1, 2, 3, 4 and a slow 10 minutes.
        for (const int m : {10, 1, 4, 2, 3})
            bump("D02", "R1", QTime(18, m), m);
        // The cold kitchen at lunch: 5 and 7 minutes, one of them marked on the board of a
        // workstation without the station.
        bump("D03", "R2", QTime(11, 30), 5);
        // The seven-minute line has an empty station, which the station figures report under a row
        // of its own with an empty key.
        bump("D03", "", QTime(11, 40), 7);
        // Count -1 is a return; loading leaves it out, so D02 keeps five samples and hour 18 five
        // lines.
        bump("D02", "R1", QTime(18, 50), 30, -1);                // a return: nothing made
        // Only range() reads this line; the other tests stop at Day.
        bump("D02", "R1", QTime(18, 50), 30, 1, Day.addDays(1)); // another day
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void quantiles_data() {
        QTest::addColumn<QList<qint64>>("sorted");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("value");
        QTest::newRow("none") << QList<qint64>{} << 0.5 << 0.0;
        QTest::newRow("one") << QList<qint64>{42} << 0.9 << 42.0;
        QTest::newRow("odd median") << QList<qint64>{1, 2, 9} << 0.5 << 2.0;
        QTest::newRow("even median is the mean of the middle two") << QList<qint64>{1, 2, 4, 9} << 0.5 << 3.0;
        // Quantiles interpolate at (n − 1) × p: 4 × 0.9 = 3.6, so 240 + 0.6 × (600 − 240) = 456;
        // with two values, 300 + 0.9 × 120 = 408.
        QTest::newRow("p90 between the last two") << QList<qint64>{60, 120, 180, 240, 600} << 0.9 << 456.0;
        QTest::newRow("p90 of two") << QList<qint64>{300, 420} << 0.9 << 408.0;
    }
    void quantiles() {
        QFETCH(QList<qint64>, sorted);
        QFETCH(double, p);
        QFETCH(double, value);
        QCOMPARE(Quantile(sorted, p), value);
    }

    void figures_data() {
        QTest::addColumn<int>("by");
        QTest::addColumn<QStringList>("rows");
        // D02's minutes 1, 2, 3, 4 and 10 are 60 to 600 seconds, giving median 180 and p90 456;
        // D03's 300 and 420 seconds give median 360 and p90 408.
        QTest::newRow("dish") << int(PrepTimeBy::Dish)
                              << QStringList{u("D02|豉汁蒸排骨|5|180|456"), u("D03|白切鸡|2|360|408")};
        // The station without a code sorts first; R2 keeps only its five-minute line, so 300
        // seconds is both its median and its p90.
        QTest::newRow("station") << int(PrepTimeBy::Station)
                                 << QStringList{u("|（未设出品方式）|1|420|420"), u("R1|热菜间|5|180|456"),
                                                u("R2|凉菜间|1|300|300")};
        // Lines group by the hour they were ordered: 11:30 and 11:40 make hour 11, and the five
        // dinner lines make hour 18.
        QTest::newRow("hour") << int(PrepTimeBy::Hour)
                              << QStringList{u("11|11:00-12:00|2|360|408"), u("18|18:00-19:00|5|180|456")};
    }
    void figures() {
        QFETCH(int, by);
        QFETCH(QStringList, rows);
        QCOMPARE(text(SummarisePrepTimes(LoadPrepSamples(*m_c, Day, Day), PrepTimeBy(by))), rows);
    }

    // The range takes in the next day's line too.
    void range() {
        // Nine lines were inserted over the two days; eight load because the return is left out,
        // and the last is the next day's line, bumped 30 minutes after ordering.
        const QList<PrepSample> s = LoadPrepSamples(*m_c, Day, Day.addDays(1));
        QCOMPARE(s.size(), 8);
        QCOMPARE(s.last().ordered.secsTo(s.last().bumped), 30 * 60);
    }
};

QTEST_GUILESS_MAIN(TestDbPrepTime)
#include "tst_db_preptime.moc"
