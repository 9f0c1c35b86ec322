// The data clean-up: what each choice removes and keeps, the day's serial counters, the desks,
// the workstation's scratch store, the day lock, and the workstation monitor's reads.
#include "CleanupStore.h"
#include "DayLock.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

// Registers CleanupChoice with Qt's metatype system so that QTest data columns and QFETCH can
// carry it.
Q_DECLARE_METATYPE(vz::CleanupChoice)

namespace {

// The three tags give three business dates. C is the current date, A lies two days before it, and
// B lies about six weeks before it.
const QDate Older(2026, 11, 2);    // tag B: before every range of the tests
const QDate Earlier(2026, 12, 11); // tag A
const QDate Today(2026, 12, 13);   // tag C: the business date

// Any tag other than A or B, including C, maps to the current business date.
QDate dateOf(QChar tag) {
    return tag == QLatin1Char('A') ? Earlier : tag == QLatin1Char('B') ? Older : Today;
}

// Each tag gets a distinct serial number. For example, tag C gives "Y20261213001001", and the
// choices test expects the next one issued that day to end in 002.
QString serialOf(QChar tag) {
    return QStringLiteral("Y") + dateOf(tag).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("001001");
}

// Where a tagged row is found: table and the condition naming the tag (bound as :k).
struct Place {
    const char *table;
    const char *where;
};

// Working business tables, the archives with handovers and other income, and the stock tables.
const QList<Place> WorkTables = {{"OPENDESK", "XFLSH = :k"},
                                 {"DAYCONSUME", "XFLSH = :k"},
                                 {"RECEMONEY", "SKLSH = :k"},
                                 {"SKMXB", "SKLSH = :k"}};
// The sum tables are keyed by the tag in their own code column, as seed writes them.
const QList<Place> ArchiveTables = {{"ALLOPENDESK", "XFLSH = :k"},  {"CONSUME", "XFLSH = :k"},
                                    {"ALLRECEMONEY", "SKLSH = :k"}, {"ALLSKMXB", "SKLSH = :k"},
                                    {"PAY", "JKLSH = :k"},          {"PAYLIST", "JKLSH = :k"},
                                    {"OTHERRECE", "ORNO = :k"},     {"SUMBILL", "NMNO = :k"},
                                    {"SUMPAY", "PSNO = :k"},        {"SUMBAND", "BSNO = :k"},
                                    {"SUMSETTLED", "SKLSH = :k"},   {"SUMFOOD", "FOODNO = :k"},
                                    {"SUMSTAFF", "ZYNO = :k"}};
// GYSJSWLB appears twice. Once it is matched by JSNO, for the dated settlement row keyed by the
// tag. Once it is matched by DJNO, for the undated ledger line whose JSNO is "P" plus the tag.
const QList<Place> StockTables = {{"SUPPLYPAY", "SPNO = :k"}, {"PAYRETAIL", "SPNO = :k"},
                                  {"GYSJSWLB", "JSNO = :k"},  {"GYSJSWLB", "DJNO = :k"},
                                  {"FOODWLB", "WLNO = :k"},   {"FOODWLMXB", "WLNO = :k"},
                                  {"XSB", "ID = :k"}};
// The day stock, which ordering moves through on the business date.
const QList<Place> DayStock = {{"DAYJZB", "FOODNO = :k"}};

} // namespace

class TestDbCleanup : public QObject {
    Q_OBJECT

private:
    // A fresh database and connections are made in init and dropped in cleanup, so each test
    // function starts from the same seed.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // The workstation's scratch store, which RunCleanup receives as its local connection.
    std::unique_ptr<Connection> m_local;

    // Binds each value by the type its QVariant holds: date, date-time or int. Anything else is
    // bound through toString.
    void insert(const QString &sql, const QList<std::pair<QString, QVariant>> &values) {
        Query q(*m_c, sql);
        for (const auto &[name, v] : values) {
            if (v.metaType().id() == QMetaType::QDate)
                q.bind(name, v.toDate());
            else if (v.metaType().id() == QMetaType::QDateTime)
                q.bind(name, v.toDateTime());
            else if (v.metaType().id() == QMetaType::Int)
                q.bind(name, v.toInt());
            else
                q.bind(name, v.toString());
        }
        q.exec();
    }

    // One row of every dated table, keyed "<tag>" and dated by the tag, and the tag's desk
    // occupied by the uncleared open record.
    void seed(QChar tag) {
        // The one-character tag serves as the key in every table, and also as the desk number.
        const QString k = tag;
        const QDate d = dateOf(tag);
        const auto K = std::pair{QStringLiteral(":k"), QVariant(k)};
        const auto D = std::pair{QStringLiteral(":d"), QVariant(d)};
        // Status '1' is the occupied desk; the choices test expects '0' once the desk's open
        // record has gone.
        insert(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, STATUS) VALUES (:k, :k, '1')"), {K});
        // BALAFLAG 0 makes this the uncleared open record that keeps the desk occupied.
        insert(
            QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG) VALUES (:k, :d, :k, 0)"),
            {K, D});
        // The ID comes from the tag's code point, for example 'A' gives 65, so the three tags'
        // lines never share an ID.
        insert(QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, Valid) VALUES (:id, :k, 1)"),
               {K, {QStringLiteral(":id"), int(tag.unicode())}});
        insert(QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate) VALUES (:k, :d)"), {K, D});
        insert(QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO) VALUES (:k, '01')"), {K});
        insert(QStringLiteral("INSERT INTO ALLOPENDESK (XFLSH, BusiDate) VALUES (:k, :d)"), {K, D});
        insert(QStringLiteral("INSERT INTO CONSUME (ID, XFLSH) VALUES (1, :k)"), {K});
        insert(QStringLiteral("INSERT INTO ALLRECEMONEY (SKLSH, BusiDate) VALUES (:k, :d)"), {K, D});
        insert(QStringLiteral("INSERT INTO ALLSKMXB (SKLSH, PSNO) VALUES (:k, '01')"), {K});
        // SUMDAY carries no tag column, so none of the groups checks it.
        insert(QStringLiteral("INSERT INTO SUMDAY (BusiDate) VALUES (:d)"), {D});
        insert(QStringLiteral("INSERT INTO SUMBILL (BusiDate, NMNO) VALUES (:d, :k)"), {K, D});
        insert(QStringLiteral("INSERT INTO SUMPAY (BusiDate, PSNO) VALUES (:d, :k)"), {K, D});
        insert(QStringLiteral("INSERT INTO SUMBAND (BusiDate, BSNO) VALUES (:d, :k)"), {K, D});
        insert(QStringLiteral("INSERT INTO SUMSETTLED (SKLSH, BusiDate) VALUES (:k, :d)"), {K, D});
        insert(QStringLiteral("INSERT INTO SUMFOOD (BusiDate, FOODNO) VALUES (:d, :k)"), {K, D});
        insert(QStringLiteral("INSERT INTO SUMSTAFF (BusiDate, ZYNO) VALUES (:d, :k)"), {K, D});
        insert(QStringLiteral("INSERT INTO PAY (JKLSH, BUSIDATE) VALUES (:k, :d)"), {K, D});
        insert(QStringLiteral("INSERT INTO PAYLIST (JKLSH, PSNO) VALUES (:k, '01')"), {K});
        insert(QStringLiteral("INSERT INTO OTHERRECE (ORDATE, ORNO) VALUES (:d, :k)"), {K, D});
        // SDATE is bound as the start of the tag's day, as a date-time value.
        insert(QStringLiteral(
                   "INSERT INTO SERIAL (BNNO, SDATE, SSERIAL, SSERIALTYPE) VALUES ('001', :d, :s, 'Y')"),
               {{QStringLiteral(":d"), d.startOfDay()}, {QStringLiteral(":s"), serialOf(tag)}});
        insert(QStringLiteral("INSERT INTO SUPPLYPAY (SPNO, BUSIDATE) VALUES (:k, :d)"), {K, D});
        insert(QStringLiteral("INSERT INTO PAYRETAIL (SPNO, WLLSH) VALUES (:k, :k)"), {K});
        insert(QStringLiteral("INSERT INTO GYSJSWLB (JSNO, BUSIDATE) VALUES (:k, :d)"), {K, D});
        // The ledger line of the payment, undated as the settlement writes it.
        insert(QStringLiteral("INSERT INTO GYSJSWLB (JSNO, DJNO) VALUES (:j, :k)"),
               {K, {QStringLiteral(":j"), QStringLiteral("P") + k}});
        insert(QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO) VALUES ('1', :d, :k)"), {K, D});
        insert(QStringLiteral("INSERT INTO FOODWLB (WLNO, BUSIDATE) VALUES (:k, :d)"), {K, D});
        insert(QStringLiteral("INSERT INTO FOODWLMXB (ID, WLNO) VALUES (:k, :k)"), {K});
        insert(QStringLiteral("INSERT INTO XSB (ID, BUSIDATE) VALUES (:k, :d)"), {K, D});
    }

    // Puts one row into each of the three scratch tables. scratchRows() then returns 3 until a
    // committed clean-up empties them.
    void seedScratch() {
        for (const char *sql :
             {"INSERT INTO DayCONSUME (ID, XFLSH) VALUES (1, 'C')", "INSERT INTO FOODWLB (WLNO) VALUES ('C')",
              "INSERT INTO FOODWLMXB (ID, WLNO) VALUES ('C', 'C')"})
            Query(*m_local, QString::fromLatin1(sql)).exec();
    }

    // A null key leaves :k unbound, for queries that have none. A query returning no row yields
    // -1, which no expected count matches.
    qint64 count(Connection &c, const QString &sql, const QString &key = {}) {
        Query q(c, sql);
        if (!key.isNull())
            q.bind(QStringLiteral(":k"), key);
        q.exec();
        return q.next() ? q.integer(QStringLiteral("N")) : -1;
    }

    qint64 count(Connection &c, const QString &sql, const QDate &day) {
        Query q(c, sql);
        q.bind(QStringLiteral(":k"), day).exec();
        return q.next() ? q.integer(QStringLiteral("N")) : -1;
    }

    // Counts across all three scratch tables: 0 after a clean-up that committed, 3 when the seed
    // was left alone.
    qint64 scratchRows() {
        qint64 n = 0;
        for (const char *t : {"DayCONSUME", "FOODWLB", "FOODWLMXB"})
            n += count(*m_local, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(t)));
        return n;
    }

    // The tags whose rows are left in every table of the group.
    QString remaining(const QList<Place> &group) {
        QString out;
        for (const QChar tag : QStringLiteral("ABC")) {
            int present = 0;
            for (const Place &p : group)
                present += count(*m_c,
                                 QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2")
                                     .arg(QLatin1String(p.table), QLatin1String(p.where)),
                                 QString(tag)) > 0;
            if (present == group.size())
                out += tag;
            else if (present != 0)
                return QStringLiteral("%1 partly removed").arg(tag);
        }
        return out;
    }

    // Lists the tags whose own serial counter row still exists.
    QString remainingSerials() {
        QString out;
        for (const QChar tag : QStringLiteral("ABC"))
            if (count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM SERIAL WHERE SSERIAL = :k"),
                      serialOf(tag)) > 0)
                out += tag;
        return out;
    }

    // Returns an empty string when the desk row is missing, as after the basic data has been
    // removed.
    QString deskStatus(const QString &desk) {
        Query q(*m_c, QStringLiteral("SELECT STATUS FROM DESK WHERE DESKNO = :d"));
        q.bind(QStringLiteral(":d"), desk).exec();
        return q.next() ? q.text(QStringLiteral("STATUS")) : QString();
    }

    // Everything that a clean-up may touch, to compare before and after.
    QString snapshot() {
        QStringList parts{remaining(WorkTables), remaining(ArchiveTables), remaining(StockTables),
                          remaining(DayStock), remainingSerials()};
        for (const char *d : {"A", "B", "C", "Z", "Y"})
            parts << deskStatus(QLatin1String(d));
        return parts.join(QLatin1Char('|'));
    }

private slots:
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_local = m_db->connectLocal();
        // Setting BusiDate to Today makes tag C the current business date for every clean-up
        // choice.
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), Today.toString(Qt::ISODate)));
        for (const QChar tag : QStringLiteral("ABC"))
            seed(tag);
        // A disabled desk, and a settled desk whose record is gone already.
        Query(*m_c, QStringLiteral(
                        "INSERT INTO DESK (DESKNO, NAME, STATUS) VALUES ('Z', 'Z', '3'), ('Y', 'Y', '2')"))
            .exec();
        seedScratch();
    }

    // Both connections are released before the database that they belong to.
    void cleanup() {
        m_local.reset();
        m_c.reset();
        m_db.reset();
    }

    // Each row gives the tags expected to remain, in order: working tables, archives, stock,
    // serials and day stock.
    void choices_data() {
        QTest::addColumn<CleanupChoice>("choice");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("serials");
        QTest::addColumn<QString>("dayStock");
        auto with = [](auto set) {
            CleanupChoice c;
            set(c);
            return c;
        };
        QTest::newRow("nothing ticked") << CleanupChoice{} << "ABC"
                                        << "ABC"
                                        << "ABC"
                                        << "ABC"
                                        << "ABC";
        // The stock choice empties the stock tables, including the day stock, and leaves the
        // business data alone.
        QTest::newRow("stock") << with([](CleanupChoice &c) { c.stock = true; }) << "ABC"
                               << "ABC"
                               << ""
                               << "ABC"
                               << "";
        // The current day choice takes only C's working rows. C's archived rows stay, since the
        // archives hold history.
        QTest::newRow("current day") << with([](CleanupChoice &c) { c.currentDay = true; }) << "AB"
                                     << "ABC"
                                     << "ABC"
                                     << "ABC"
                                     << "ABC";
        // All history takes every tag everywhere, but keeps C's serial counter, because C is the
        // current date.
        QTest::newRow("all history") << with([](CleanupChoice &c) { c.allHistory = true; }) << ""
                                     << ""
                                     << ""
                                     << "C"
                                     << "";
        // A range from Earlier to Earlier takes only A, which is dated 12-11. B (11-02) and C
        // (12-13) lie outside it.
        QTest::newRow("range of one earlier day") << with([](CleanupChoice &c) {
            c.range = true;
            c.from = c.to = Earlier;
        }) << "BC"
                                                  << "BC"
                                                  << "BC"
                                                  << "BC"
                                                  << "BC";
        // The range 12-11 to 12-13 takes A and C. C's serial counter and C's day stock stay
        // anyway, because C is the current business date.
        QTest::newRow("range through the current day") << with([](CleanupChoice &c) {
            c.range = true;
            c.from = Earlier;
            c.to = Today;
        }) << "B"
                                                       << "B"
                                                       << "B"
                                                       << "BC"
                                                       << "BC";
    }

    // Each choice removes exactly its rows; the current day's serial counter always stays, so
    // the next number of the day follows the last one; a desk is free exactly when its record
    // went; a disabled desk stays disabled; the scratch store is emptied.
    void choices() {
        QFETCH(CleanupChoice, choice);
        QFETCH(QString, work);
        QCOMPARE(RunCleanup(*m_c, m_local.get(), choice), CleanupStatus::Done);
        QCOMPARE(remaining(WorkTables), work);
        QTEST(remaining(ArchiveTables), "archive");
        QTEST(remaining(StockTables), "stock");
        QTEST(remainingSerials(), "serials");
        QTEST(remaining(DayStock), "dayStock");
        for (const QChar tag : QStringLiteral("ABC"))
            QCOMPARE(deskStatus(tag), work.contains(tag) ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(deskStatus(QStringLiteral("Z")), QStringLiteral("3"));
        // Y has no record at all, so any choice that deletes business data frees it, while the
        // stock or basic choices leave it at '2'.
        QCOMPARE(deskStatus(QStringLiteral("Y")), choice.currentDay || choice.allHistory || choice.range
                                                      ? QStringLiteral("0")
                                                      : QStringLiteral("2"));
        QCOMPARE(scratchRows(), 0);
        // Every row keeps C's counter "...001001", so the next number of 12-13 must be 002.
        QCOMPARE(NextSerial(*m_c, QStringLiteral("001"), QLatin1Char('Y')),
                 QStringLiteral("Y20261213001002"));
    }

    // A range takes a bill whole by the bill's date, in the working tables and in the archive: a
    // party paid inside the range though opened before it, not one paid after the range though
    // opened on its last day; a record without a bill by its own date.
    void rangeTakesBillsWhole_data() {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QDate>("opened");
        QTest::addColumn<QDate>("paid"); // invalid: no bill yet
        QTest::addColumn<bool>("gone");
        // before is 12-10 and after is 12-12; the range in the test body is 12-11 to 12-11.
        const QDate before = Earlier.addDays(-1), after = Earlier.addDays(1);
        for (const bool archived : {false, true}) {
            const char *where = archived ? "archive" : "working";
            // The bill is dated 12-11 and lies inside the range, so the party goes even though it
            // was opened on 12-10.
            QTest::addRow("%s: opened before, paid on the first day", where) << archived << before << Earlier << true;
            // The bill is dated 12-12, so the party stays even though it was opened on 12-11.
            QTest::addRow("%s: opened on the last day, paid after", where) << archived << Earlier << after << false;
            QTest::addRow("%s: opened and paid inside", where) << archived << Earlier << Earlier << true;
        }
        // These rows have no bill, so the record's own date decides: 12-11 is inside the range and
        // 12-12 is outside it. They test only the working tables.
        QTest::newRow("open record of the last day") << false << Earlier << QDate() << true;
        QTest::newRow("open record of the day after") << false << after << QDate() << false;
    }
    void rangeTakesBillsWhole() {
        QFETCH(bool, archived);
        QFETCH(QDate, opened);
        QFETCH(QDate, paid);
        QFETCH(bool, gone);
        const auto O = std::pair{QStringLiteral(":o"), QVariant(opened)};
        const auto P = std::pair{QStringLiteral(":p"), QVariant(paid)};
        const QString records = archived ? QStringLiteral("ALLOPENDESK") : QStringLiteral("OPENDESK");
        const QString lines = archived ? QStringLiteral("CONSUME") : QStringLiteral("DAYCONSUME");
        const QString receipts = archived ? QStringLiteral("ALLRECEMONEY") : QStringLiteral("RECEMONEY");
        const QString payments = archived ? QStringLiteral("ALLSKMXB") : QStringLiteral("SKMXB");
        // A combined party: the partner's record opened with the main one.
        for (const char *x : {"E1", "E2"})
            insert(QStringLiteral("INSERT INTO %1 (XFLSH, BusiDate, SKLSH, DESKNO, BALAFLAG) VALUES (:x, :o, :s, :x, :b)")
                       .arg(records),
                   {{QStringLiteral(":x"), QString::fromLatin1(x)},
                    O,
                    {QStringLiteral(":s"), paid.isValid() ? QStringLiteral("E") : QString()},
                    {QStringLiteral(":b"), int(paid.isValid())}});
        insert(QStringLiteral("INSERT INTO %1 (ID, XFLSH) VALUES (900, 'E1')").arg(lines), {});
        insert(QStringLiteral("INSERT INTO %1 (ID, XFLSH) VALUES (901, 'E2')").arg(lines), {});
        if (paid.isValid()) {
            insert(QStringLiteral("INSERT INTO %1 (SKLSH, BusiDate) VALUES ('E', :p)").arg(receipts), {P});
            insert(QStringLiteral("INSERT INTO %1 (SKLSH, PSNO) VALUES ('E', '01')").arg(payments), {});
        }
        // Counts the party's rows across records, lines, receipt and payments, so a bill removed
        // only in part shows as a count between 0 and all.
        const auto rows = [&] {
            return count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE XFLSH IN ('E1', 'E2')").arg(records)) +
                   count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE XFLSH IN ('E1', 'E2')").arg(lines)) +
                   count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE SKLSH = 'E'").arg(receipts)) +
                   count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE SKLSH = 'E'").arg(payments));
        };
        const qint64 all = rows();
        // Six rows when paid: two records, two lines, the receipt and the payment. Four rows when
        // unpaid.
        QCOMPARE(all, qint64(paid.isValid() ? 6 : 4));
        CleanupChoice c;
        c.range = true;
        c.from = c.to = Earlier;
        QCOMPARE(RunCleanup(*m_c, m_local.get(), c), CleanupStatus::Done);
        // The party goes whole or stays whole; no count in between passes.
        QCOMPARE(rows(), gone ? 0 : all);
    }

    // Years of data are deleted under the long statement limit, the statements done reported as
    // they go; the front-desk limit is back afterwards.
    void longLimitWithProgress() {
        // The connection's own limit before the run, which must come back afterwards.
        const int frontDesk = m_c->statementTimeout();
        QList<std::pair<int, int>> seen;
        QList<int> limits;
        CleanupChoice c;
        // All history plus stock gives more than one statement to report.
        c.allHistory = c.stock = true;
        QCOMPARE(RunCleanup(*m_c, m_local.get(), c,
                            [&](int done, int total) {
                                seen << std::pair{done, total};
                                limits << m_c->statementTimeout();
                            }),
                 CleanupStatus::Done);
        QVERIFY(seen.size() > 1);
        for (int i = 0; i < seen.size(); ++i)
            QCOMPARE(seen[i], (std::pair{i + 1, int(seen.size())}));
        // Every callback runs while the long limit is in force.
        QCOMPARE(limits, QList<int>(seen.size(), CleanupTimeoutMs));
        QCOMPARE(m_c->statementTimeout(), frontDesk);
    }

    // A month's sums, and a year's, include every one of its days: a range touching the month or
    // the year takes them; the others stay.
    void monthSumsGoWithAnyOfTheirDays() {
        // The month rows run from 11-01 to 11-30 and from 12-01 to 12-31. Only December contains
        // the range day 12-11, so only the December rows should go.
        for (const QDate &first : {QDate(2026, 11, 1), QDate(2026, 12, 1)}) {
            const auto F = std::pair{QStringLiteral(":f"), QVariant(first)};
            insert(QStringLiteral("INSERT INTO SUMMONTH (FIRSTDAY, LASTDAY) VALUES (:f, :l)"),
                   {F, {QStringLiteral(":l"), first.addMonths(1).addDays(-1)}});
            // In SUMFOOD and SUMSTAFF, MONTHLY 1 marks a month's sum and MONTHLY 2 a year's sum,
            // each dated by its first day.
            for (const char *table : {"SUMFOOD", "SUMSTAFF"})
                insert(QStringLiteral("INSERT INTO %1 (BusiDate, MONTHLY) VALUES (:f, 1)").arg(QLatin1String(table)),
                       {F});
        }
        // Only the 2026 year contains 12-11, so the 2025 rows must stay.
        for (const QDate &first : {QDate(2025, 1, 1), QDate(2026, 1, 1)}) {
            const auto F = std::pair{QStringLiteral(":f"), QVariant(first)};
            insert(QStringLiteral("INSERT INTO SUMYEAR (FIRSTDAY, LASTDAY) VALUES (:f, :l)"),
                   {F, {QStringLiteral(":l"), QDate(first.year(), 12, 31)}});
            for (const char *table : {"SUMFOOD", "SUMSTAFF"})
                insert(QStringLiteral("INSERT INTO %1 (BusiDate, MONTHLY) VALUES (:f, 2)").arg(QLatin1String(table)),
                       {F});
        }
        CleanupChoice c;
        c.range = true;
        c.from = c.to = Earlier;
        QCOMPARE(RunCleanup(*m_c, m_local.get(), c), CleanupStatus::Done);
        for (const char *sql : {"SELECT COUNT(*) AS N FROM SUMMONTH WHERE FIRSTDAY = :k",
                                "SELECT COUNT(*) AS N FROM SUMFOOD WHERE MONTHLY = 1 AND BusiDate = :k",
                                "SELECT COUNT(*) AS N FROM SUMSTAFF WHERE MONTHLY = 1 AND BusiDate = :k"}) {
            QCOMPARE(count(*m_c, QLatin1String(sql), QDate(2026, 12, 1)), 0);
            QCOMPARE(count(*m_c, QLatin1String(sql), QDate(2026, 11, 1)), 1);
        }
        for (const char *sql : {"SELECT COUNT(*) AS N FROM SUMYEAR WHERE FIRSTDAY = :k",
                                "SELECT COUNT(*) AS N FROM SUMFOOD WHERE MONTHLY = 2 AND BusiDate = :k",
                                "SELECT COUNT(*) AS N FROM SUMSTAFF WHERE MONTHLY = 2 AND BusiDate = :k"}) {
            QCOMPARE(count(*m_c, QLatin1String(sql), QDate(2026, 1, 1)), 0);
            QCOMPARE(count(*m_c, QLatin1String(sql), QDate(2025, 1, 1)), 1);
        }
    }

    // Removing the basic data empties CONTENTS and every DESK row, the disabled Z included, while
    // all three tags' business rows stay. The status returned is not checked.
    void basicData() {
        Query(*m_c, QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME) VALUES ('1001', 'tea')")).exec();
        CleanupChoice choice;
        choice.basicData = true;
        RunCleanup(*m_c, m_local.get(), choice);
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM CONTENTS")), 0);
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM DESK")), 0);
        QCOMPARE(remaining(WorkTables), QStringLiteral("ABC"));
    }

    // A statement failing half-way leaves the shared data and the scratch store as they were.
    void failureChangesNothing() {
        const QString before = snapshot();
        QSqlQuery drop(m_c->db());
        // ORDERDISHES is not seeded, but dropping it makes one of the clean-up's statements fail
        // part-way through the run.
        QVERIFY2(drop.exec(DropTableSql(QStringLiteral("ORDERDISHES"))), qPrintable(drop.lastError().text()));
        CleanupChoice choice;
        choice.allHistory = true;
        choice.stock = true;
        QVERIFY_THROWS_EXCEPTION(DbError, RunCleanup(*m_c, m_local.get(), choice));
        // An identical snapshot shows that every statement before the failure was rolled back.
        QCOMPARE(snapshot(), before);
        // The scratch store keeps its three rows, because it is emptied only after a commit.
        QCOMPARE(scratchRows(), 3);
    }

    // A start after the end is refused with RangeReversed before anything is deleted, and the
    // scratch store is not touched.
    void reversedRangeRefused() {
        const QString before = snapshot();
        CleanupChoice choice;
        choice.range = true;
        choice.from = Today;
        choice.to = Earlier;
        QCOMPARE(RunCleanup(*m_c, m_local.get(), choice), CleanupStatus::RangeReversed);
        QCOMPARE(snapshot(), before);
        QCOMPARE(scratchRows(), 3);
    }

    // While a day run or handover holds the day lock, the clean-up waits for it.
    void waitsForTheDayLock() {
        auto other = m_db->connect();
        // The lock is held inside an open transaction on a second connection, as a day run would
        // hold it.
        Transaction dayRun(*other);
        LockBusinessDay(*other);
        // Starts as RangeReversed, so reading Done at the end proves that the thread's run
        // returned normally.
        CleanupStatus status = CleanupStatus::RangeReversed;
        QThread *t = QThread::create([&] {
            auto c = m_db->connect();
            CleanupChoice choice;
            choice.currentDay = true;
            // With a null local connection there is no scratch store to empty.
            status = RunCleanup(*c, nullptr, choice);
        });
        t->start();
        waitUntilBlockedOrDone(*m_c, t);
        // The thread is checked to be still waiting only on PostgreSQL.
        if (m_c->isPostgres())
            QVERIFY(!t->isFinished());
        // Committing releases the day lock, so the waiting clean-up can go on.
        dayRun.commit();
        t->wait();
        delete t;
        QCOMPARE(status, CleanupStatus::Done);
        // Only C's working rows went, exactly as the current-day row of choices_data expects.
        QCOMPARE(remaining(WorkTables), QStringLiteral("AB"));
    }

    void monitorRows() {
        const QDateTime now = QDateTime::currentDateTime();
        const QString add =
            QStringLiteral("INSERT INTO WORKSTATIONSTATUS (WSNAME, LoginTime, BNNO, \"window\", "
                           "ManAction, Desk) VALUES (:w, :t, :b, :win, '', '')");
        auto station = [&](const char *ws, const QDateTime &t, const char *bnno, const char *win) {
            Query(*m_c, add)
                .bind(QStringLiteral(":w"), QLatin1String(ws))
                .bind(QStringLiteral(":t"), t)
                .bind(QStringLiteral(":b"), QLatin1String(bnno))
                .bind(QStringLiteral(":win"), win)
                .exec();
        };
        // The rows are inserted out of name order, so the expected order SELF, WS-A, WS-B, WS-C
        // shows that sorting is by station.
        station("WS-C", now.addSecs(-120), "001", "主窗口");
        // Operator 999 has no known name and shows as its number. Its report is 30 minutes old, so
        // it falls outside the ten-minute window.
        station("WS-A", now.addSecs(-30 * 60), "999", "房台结帐");
        // Reported a minute ago but left out of the recently active list; of the reporting fields,
        // only its window value sets it apart from WS-C.
        station("WS-B", now.addSecs(-60), "001", "退出系统");
        station("SELF", now, "001", "系统维护");

        const QList<WorkstationRow> rows = LoadWorkstations(*m_c);
        QStringList order, shown;
        for (const auto &r : rows) {
            order << r.station;
            shown << r.operatorShown;
        }
        QCOMPARE(order, (QStringList{"SELF", "WS-A", "WS-B", "WS-C"}));
        // The name where the operator is known, the number where not.
        QCOMPARE(shown, (QStringList{"管理员", "999", "管理员", "管理员"}));
        // After sorting, index 3 is WS-C, whose window text must come back unchanged.
        QCOMPARE(rows[3].window, QStringLiteral("主窗口"));

        // now minus 600 seconds gives a ten-minute window. SELF is excluded by name, which leaves
        // only WS-C.
        QCOMPARE(RecentlyActiveWorkstations(*m_c, QStringLiteral("SELF"), now.addSecs(-600)),
                 QStringList{QStringLiteral("WS-C")});

        DeleteWorkstationRow(*m_c, QStringLiteral("WS-A"));
        // Four rows less the deleted WS-A leaves three.
        QCOMPARE(LoadWorkstations(*m_c).size(), 3);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDbCleanup)
#include "tst_db_cleanup.moc"
