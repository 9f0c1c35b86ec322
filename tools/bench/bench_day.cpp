// Speed of the day close and the day begin over a busy day, on SQLite and PostgreSQL:
//   vz_bench_day [--pg host:port:user] [--rounds N] [--keep]
//   vz_bench_day --reuse FILE | --reuse-pg host:port:user:database [--rounds N]
// --reuse closes the days on a database vz_bench_analysis --keep left (years of archive and their
// sums, the same desks and dish numbers), from the day after its archive, so the close can be
// compared with the close over an empty archive.
// Each day the bench closes is laid fresh: 1,500 cleared records with 20,000 confirmed lines, their
// 1,500 handed-over receipts with one or two payment lines, 200 parties still there with their
// lines (guests staying since the day before), the other income and the stock of 300 items in two
// stores. Each round closes and begins three such days: by DayEnd and DayBegin, by the automatic
// run, and by their floor (the same archive and begin statements by hand in one transaction),
// each timed with the statements it sends. The archives grow round after round as a venue's do.
// --keep leaves the databases behind for EXPLAIN. Run on demand; nothing asserts a speed.
#include "BenchSupport.h"
#include "BulkInsert.h"
#include "DayStore.h"
#include "Query.h"
#include "Schema.h"
#include "SysVariables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace vz;
using bench::money;
using bench::raw;
using bench::timed;

namespace {

constexpr int Desks = 300;
constexpr int ClearedRecords = 1500;
constexpr int ClearedLines = 20000;
constexpr int OpenRecords = 200;
constexpr int OpenRecordLines = 10;
constexpr int StockItems = 300;
const char *const Cashiers[] = {"002", "003", "004", "005"};
const QString Manager = QStringLiteral("王建国");

QString deskNo(int i) {
    return QString::number(101 + (i / 50) * 100 + i % 50);
}

// The static venue: desks, the payment kinds beside the fixed ones, the kinds of other income and
// a second store.
void seedVenue(Connection &c) {
    Transaction t(c);
    {
        BulkInsert desk(c, QStringLiteral("DESK"),
                        {QStringLiteral("DESKNO"), QStringLiteral("NAME"), QStringLiteral("STATUS")});
        for (int i = 0; i < Desks; ++i)
            // One in fifty is out of service: the begin leaves it so.
            desk.add({deskNo(i), QStringLiteral("台") + deskNo(i),
                      i % 50 == 49 ? QStringLiteral("3") : QStringLiteral("0")});
        BulkInsert pay(c, QStringLiteral("PAYSORT"), {QStringLiteral("PSNO"), QStringLiteral("PSNAME")});
        pay.add({QStringLiteral("03"), QStringLiteral("微信支付")});
        pay.add({QStringLiteral("04"), QStringLiteral("支付宝")});
        BulkInsert other(c, QStringLiteral("OTHERRECESORT"),
                         {QStringLiteral("ORNO"), QStringLiteral("ORNAME")});
        int kind = 0;
        for (const char *name : {"开瓶费", "存包费", "停车费", "罚款", "门票"})
            other.add({QStringLiteral("0%1").arg(++kind), QString::fromUtf8(name)});
        BulkInsert store(c, QStringLiteral("STORE"), {QStringLiteral("STNO"), QStringLiteral("STNAME")});
        store.add({QStringLiteral("2"), QStringLiteral("酒水仓")});
    }
    t.commit();
}

struct DayShape {
    qint64 openLines = 0;     // lines of the seated parties, left in the working table
    qint64 archivedLines = 0; // confirmed lines of the cleared records
};

// A fresh business day on `day`: what the previous round left in the working tables goes (set-up,
// not timed), then the day's records, lines, receipts, payment lines, other income and stock.
DayShape seedDay(Connection &c, const QDate &day) {
    DayShape shape;
    Transaction t(c);
    for (const char *sql : {"DELETE FROM DAYCONSUME", "DELETE FROM SKMXB", "DELETE FROM RECEMONEY",
                            "DELETE FROM OPENDESK", "UPDATE DESK SET STATUS = '0' WHERE STATUS <> '3'"})
        Query(c, QString::fromLatin1(sql)).exec();
    SetSysVariable(c, QStringLiteral("BusiDate"), day.toString(Qt::ISODate));
    SetSysVariable(c, QStringLiteral("DayOver"), DayOverCode::Open);
    const QString ymd = day.toString(QStringLiteral("yyyyMMdd"));
    const QDateTime evening = day.startOfDay().addSecs(17 * 3600);
    const auto at = [](const QDateTime &when) { return sqlDateTimeText(when); };

    BulkInsert record(c, QStringLiteral("OPENDESK"),
                      {QStringLiteral("XFLSH"), QStringLiteral("BusiDate"), QStringLiteral("SKLSH"),
                       QStringLiteral("DESKNO"), QStringLiteral("CSNO"), QStringLiteral("CLIENTCOUNT"),
                       QStringLiteral("BALAFLAG"), QStringLiteral("isMainDesk"), QStringLiteral("NMNO"),
                       QStringLiteral("BNNO"), QStringLiteral("CZDATE")});
    BulkInsert line(c, QStringLiteral("DAYCONSUME"),
                    {QStringLiteral("ID"), QStringLiteral("XFLSH"), QStringLiteral("CONSUMETIME"),
                     QStringLiteral("FOODNO"), QStringLiteral("NAME"), QStringLiteral("UNIT"),
                     QStringLiteral("PRICE"), QStringLiteral("ORDERCOUNT"), QStringLiteral("TOTALMONEY"),
                     QStringLiteral("COST"), QStringLiteral("TYPE"), QStringLiteral("TC"),
                     QStringLiteral("Valid"), QStringLiteral("SendFlag"), QStringLiteral("PrintFlag")});
    BulkInsert receipt(c, QStringLiteral("RECEMONEY"),
                       {QStringLiteral("SKLSH"), QStringLiteral("BusiDate"), QStringLiteral("TOTALMONEY"),
                        QStringLiteral("TRUEMONEY"), QStringLiteral("FOOD"), QStringLiteral("Cost"),
                        QStringLiteral("Remark"), QStringLiteral("PAYFLAG"), QStringLiteral("NMNO"),
                        QStringLiteral("BNNO"), QStringLiteral("CZDATE")});
    BulkInsert payment(c, QStringLiteral("SKMXB"),
                       {QStringLiteral("SKLSH"), QStringLiteral("PSNO"), QStringLiteral("SKMONEY")});

    qint64 id = 0;
    quint32 seed = quint32(day.toJulianDay());
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // A party's lines: dishes of 12 to 268 yuan, now and then two of one, some gifts.
    const auto addLines = [&](const QString &xflsh, const QDateTime &opened, int lines, int confirmed) {
        qint64 sum = 0, cost = 0;
        for (int k = 0; k < lines; ++k) {
            const qint64 dish = next() % 400;
            const qint64 price = 12 + qint64(next() % 257);
            const qint64 count = next() % 7 == 0 ? 2 : 1;
            const bool gift = next() % 20 == 0;
            const qint64 total = gift ? 0 : price * count;
            sum += total;
            cost += price * count * 35 / 100;
            line.add({raw(++id), xflsh, at(opened.addSecs(300 + 120 * k)), QString::number(10000 + dish),
                      QStringLiteral("菜品%1").arg(dish), QStringLiteral("例"), money(price), money(count),
                      money(total), money(price * count * 35 / 100),
                      gift ? QStringLiteral("赠单") : QStringLiteral("点单"), 0, k < confirmed ? 1 : 0, 1,
                      k < confirmed ? 1 : 0});
        }
        return std::pair{sum, cost};
    };

    int drawn[std::size(Cashiers)] = {};
    int linesLeft = ClearedLines;
    for (int k = 0; k < ClearedRecords + OpenRecords; ++k) {
        const int who = k % int(std::size(Cashiers));
        const QString counter = QString::fromLatin1(Cashiers[who]) +
                                QStringLiteral("%1").arg(++drawn[who], 3, 10, QLatin1Char('0'));
        const QString xflsh = QStringLiteral("Y") + ymd + counter;
        const bool open = k >= ClearedRecords;
        const QDateTime opened = evening.addSecs(open ? 4 * 3600 + 30 * (k % 60) : 20 * (k % 900));
        // The seated parties sit at desks of their own; the cleared ones came and went all day.
        const QString desk = open ? deskNo((k - ClearedRecords) * Desks / OpenRecords) : deskNo(k % Desks);
        const QString sklsh = open ? QString() : QStringLiteral("S") + ymd + counter;
        // Staying guests came the day before: they keep neither the close nor its date from going.
        record.add({xflsh, (open ? day.addDays(-1) : day).toString(Qt::ISODate),
                    open ? QVariant(QMetaType::fromType<QString>()) : QVariant(sklsh), desk,
                    QStringLiteral("01"), 2 + k % 9, open ? 0 : 1, 1, QStringLiteral("2"),
                    QString::fromLatin1(Cashiers[who]), at(opened)});
        if (open) {
            addLines(xflsh, opened, OpenRecordLines, OpenRecordLines - 2);
            shape.openLines += OpenRecordLines;
            continue;
        }
        const int lines = linesLeft / (ClearedRecords - k);
        linesLeft -= lines;
        shape.archivedLines += lines;
        const auto [sum, cost] = addLines(xflsh, opened, lines, lines);
        receipt.add({sklsh, day.toString(Qt::ISODate), money(sum), money(sum), money(sum), money(cost),
                     k % 3 == 0 ? QStringLiteral("现金 微信支付") : QStringLiteral("现金"), 1,
                     QStringLiteral("2"), QString::fromLatin1(Cashiers[who]), at(opened.addSecs(5400))});
        if (k % 3 == 0 && sum > 50) {
            payment.add({sklsh, QStringLiteral("01"), money(sum - 50)});
            payment.add({sklsh, QStringLiteral("03"), money(50)});
        } else
            payment.add({sklsh, QStringLiteral("01"), money(sum)});
    }
    record.flush();
    line.flush();
    receipt.flush();
    payment.flush();
    Query(c, QStringLiteral("UPDATE DESK SET STATUS = '1' WHERE STATUS = '0' AND DESKNO IN "
                            "(SELECT DESKNO FROM OPENDESK WHERE BALAFLAG = 0)"))
        .exec();
    Query(c,
          QStringLiteral(
              "INSERT INTO ORDERID (K, ID) VALUES (1, :id) ON CONFLICT (K) DO UPDATE SET ID = excluded.ID"))
        .bind(QStringLiteral(":id"), id)
        .exec();

    // The day's other income, typed on its rows; the first day's rows and stock are made here,
    // later ones by the begin before.
    Query(c, QStringLiteral("DELETE FROM OTHERRECE WHERE ORDATE = :d"))
        .bind(QStringLiteral(":d"), day)
        .exec();
    Query(c, QStringLiteral("UPDATE OTHERRECE SET isCurrDay = 0")).exec();
    Query(c, QStringLiteral("INSERT INTO OTHERRECE (ORDATE, ORNO, ORMONEY, isCurrDay) "
                            "SELECT %1, ORNO, 100000 * CAST(ORNO AS INTEGER), 1 FROM OTHERRECESORT")
                 .arg(c.dialect().dateParam(QStringLiteral(":d"))))
        .bind(QStringLiteral(":d"), day)
        .exec();
    Query stock(c, QStringLiteral("SELECT COUNT(*) AS N FROM DAYJZB WHERE BUSIDATE = :d"));
    stock.bind(QStringLiteral(":d"), day).exec();
    if (stock.next() && stock.integer(QStringLiteral("N")) == 0) {
        BulkInsert rows(c, QStringLiteral("DAYJZB"),
                        {QStringLiteral("STNO"), QStringLiteral("BUSIDATE"), QStringLiteral("FOODNO"),
                         QStringLiteral("JZSL"), QStringLiteral("YYSL"), QStringLiteral("XCSL")});
        for (int i = 0; i < StockItems; ++i)
            rows.add({i % 2 ? QStringLiteral("2") : QStringLiteral("1"), day.toString(Qt::ISODate),
                      QString::number(10000 + i), money(200), money(30), money(170)});
    }
    t.commit();
    return shape;
}

// The columns an archive table shares with its working table, read from the archive itself.
QString columnsOf(Connection &c, const QString &archive) {
    const QSqlRecord r = c.db().record(c.isPostgres() ? archive.toLower() : archive);
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names.join(QStringLiteral(", "));
}

// The close by hand in its plain form: every handed-over receipt and every cleared record copied
// and deleted, in one transaction.
void closeFloor(Connection &c) {
    const QString desks = columnsOf(c, QStringLiteral("ALLOPENDESK"));
    const QString lines = columnsOf(c, QStringLiteral("CONSUME"));
    const QString receipts = columnsOf(c, QStringLiteral("ALLRECEMONEY"));
    Transaction t(c);
    const QString sql[] = {
        QStringLiteral("INSERT INTO ALLSKMXB (SKLSH, PSNO, SKMONEY) SELECT S.SKLSH, S.PSNO, S.SKMONEY "
                       "FROM SKMXB S, RECEMONEY R WHERE R.PAYFLAG = 1 AND R.SKLSH = S.SKLSH"),
        QStringLiteral("INSERT INTO ALLRECEMONEY (%1) SELECT %1 FROM RECEMONEY WHERE PAYFLAG = 1")
            .arg(receipts),
        QStringLiteral("DELETE FROM SKMXB WHERE SKLSH IN (SELECT SKLSH FROM RECEMONEY WHERE PAYFLAG = 1)"),
        QStringLiteral("DELETE FROM RECEMONEY WHERE PAYFLAG = 1"),
        QStringLiteral("INSERT INTO ALLOPENDESK (%1) SELECT %1 FROM OPENDESK WHERE BALAFLAG = 1").arg(desks),
        QStringLiteral("INSERT INTO CONSUME (%1) SELECT %1 FROM DAYCONSUME WHERE Valid = 1 "
                       "AND XFLSH IN (SELECT XFLSH FROM OPENDESK WHERE BALAFLAG = 1)")
            .arg(lines),
        QStringLiteral("DELETE FROM DAYCONSUME WHERE Valid = 1 AND XFLSH IN "
                       "(SELECT XFLSH FROM OPENDESK WHERE BALAFLAG = 1)"),
        QStringLiteral("DELETE FROM OPENDESK WHERE BALAFLAG = 1"),
    };
    for (const QString &s : sql)
        Query(c, s).exec();
    SetSysVariable(c, QStringLiteral("DayOver"), DayOverCode::Closed);
    SetSysVariable(c, QStringLiteral("DayTime"), sqlDateTimeText(QDateTime::currentDateTime()));
    SetSysVariable(c, QStringLiteral("DayOper"), Manager);
    t.commit();
}

// The begin by hand: numbering, desks, other income, stock carried, the date moved.
void beginFloor(Connection &c, const QDate &day) {
    const QDate next = day.addDays(1);
    const Dialect d = c.dialect();
    Transaction t(c);
    Query(c, QStringLiteral("UPDATE ORDERID SET ID = 1")).exec();
    Query(c, QStringLiteral("UPDATE DESK SET STATUS = '0' WHERE STATUS <> '3'")).exec();
    Query(c, QStringLiteral("UPDATE OTHERRECE SET isCurrDay = 0 WHERE isCurrDay = 1")).exec();
    Query(c, QStringLiteral("INSERT INTO OTHERRECE (ORDATE, ORNO, ORMONEY, isCurrDay) SELECT %1, ORNO, 0, 1 "
                            "FROM OTHERRECESORT")
                 .arg(d.dateParam(QStringLiteral(":d"))))
        .bind(QStringLiteral(":d"), next)
        .exec();
    Query(c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, JZSL, XCSL) "
                            "SELECT STNO, %1, FOODNO, XCSL, XCSL FROM DAYJZB WHERE BUSIDATE = :cur")
                 .arg(d.dateParam(QStringLiteral(":next"))))
        .bind(QStringLiteral(":next"), next)
        .bind(QStringLiteral(":cur"), day)
        .exec();
    SetSysVariable(c, QStringLiteral("DayOver"), DayOverCode::Open);
    SetSysVariable(c, QStringLiteral("DayTime"), sqlDateTimeText(QDateTime::currentDateTime()));
    SetSysVariable(c, QStringLiteral("DayOper"), Manager);
    SetSysVariable(c, QStringLiteral("BusiDate"), next.toString(Qt::ISODate));
    t.commit();
}

qint64 count(Connection &c, const QString &sql, const QDate &day = {}) {
    Query q(c, sql);
    if (day.isValid())
        q.bind(QStringLiteral(":d"), day);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("N")) : -1;
}

// What a close of `day` must have left: every finished row archived, the seated parties' lines at work.
void checkClosed(Connection &c, const QDate &day, const DayShape &shape, const QString &who) {
    const qint64 records =
        count(c, QStringLiteral("SELECT COUNT(*) AS N FROM ALLOPENDESK WHERE BusiDate = :d"), day);
    const qint64 archived = count(c,
                                  QStringLiteral("SELECT COUNT(*) AS N FROM CONSUME C, ALLOPENDESK O "
                                                 "WHERE C.XFLSH = O.XFLSH AND O.BusiDate = :d"),
                                  day);
    const qint64 receipts =
        count(c, QStringLiteral("SELECT COUNT(*) AS N FROM ALLRECEMONEY WHERE BusiDate = :d"), day);
    const qint64 working = count(c, QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME"));
    if (records != ClearedRecords || archived != shape.archivedLines || receipts != ClearedRecords ||
        working != shape.openLines)
        throw DbError(
            QStringLiteral("%1 left %2 records, %3 lines, %4 receipts archived and %5 lines at work")
                .arg(who)
                .arg(records)
                .arg(archived)
                .arg(receipts)
                .arg(working));
}

void analyze(Connection &c) {
    // Planner statistics as the day's trading would have left them.
    QSqlQuery(c.db()).exec(QStringLiteral("ANALYZE"));
}

// What seedVenue adds, on a venue that has some of it already.
void seedKeptVenue(Connection &c) {
    Transaction t(c);
    const auto add = [&](const char *table, const char *key, const char *name, const QString &k, const QString &n) {
        Query(c, QStringLiteral("INSERT INTO %1 (%2, %3) SELECT :k, :n WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = :k)")
                     .arg(QLatin1String(table), QLatin1String(key), QLatin1String(name)))
            .bind(QStringLiteral(":k"), k)
            .bind(QStringLiteral(":n"), n)
            .exec();
    };
    add("PAYSORT", "PSNO", "PSNAME", QStringLiteral("03"), QStringLiteral("微信支付"));
    add("PAYSORT", "PSNO", "PSNAME", QStringLiteral("04"), QStringLiteral("支付宝"));
    int kind = 0;
    for (const char *name : {"开瓶费", "存包费", "停车费", "罚款", "门票"})
        add("OTHERRECESORT", "ORNO", "ORNAME", QStringLiteral("0%1").arg(++kind), QString::fromUtf8(name));
    add("STORE", "STNO", "STNAME", QStringLiteral("2"), QStringLiteral("酒水仓"));
    for (int i = 49; i < Desks; i += 50)
        Query(c, QStringLiteral("UPDATE DESK SET STATUS = '3' WHERE DESKNO = :d")).bind(QStringLiteral(":d"), deskNo(i)).exec();
    t.commit();
}

void run(QTextStream &out, Connection &c, const QString &backend, int rounds, bool kept = false) {
    QDate day = QDate::currentDate().addDays(-3 * rounds - 1);
    if (kept) {
        Schema::open(c);
        seedKeptVenue(c);
        Query last(c, QStringLiteral("SELECT MAX(BusiDate) AS D FROM ALLRECEMONEY"));
        last.exec();
        if (last.next() && !last.value(QStringLiteral("D")).isNull())
            day = last.date(QStringLiteral("D")).addDays(1);
        Query size(c, QStringLiteral("SELECT COUNT(*) AS N FROM CONSUME"));
        size.exec();
        out << QStringLiteral("%1: closing from %2 over an archive of %3 lines")
                   .arg(backend, day.toString(Qt::ISODate))
                   .arg(size.next() ? size.integer(QStringLiteral("N")) : 0)
            << Qt::endl;
    } else {
        FirstOperator first;
        first.password = QStringLiteral("bench");
        first.name = Manager;
        Schema::create(c, first);
        seedVenue(c);
    }
    // Every day closed lies before today, so the automatic run is due on each.
    QList<double> closeOurs, closeFloorMs, beginOurs, beginFloorMs, autoOurs, autoFloorMs;
    qint64 closeStatements = 0, beginStatements = 0, autoStatements = 0;
    qint64 closeFloorStatements = 0, beginFloorStatements = 0;
    qint64 seedMs = 0;
    DayRunRequest req;
    req.operatorName = Manager;
    const auto layDay = [&] {
        QElapsedTimer seeding;
        seeding.start();
        const DayShape shape = seedDay(c, day);
        analyze(c);
        seedMs += seeding.elapsed();
        return shape;
    };
    const auto done = [](DayRunStatus s, const char *what) {
        if (s != DayRunStatus::Done)
            throw DbError(QStringLiteral("%1 refused: %2").arg(QLatin1String(what)).arg(int(s)));
    };
    for (int i = 0; i < rounds; ++i) {
        DayShape shape = layDay();
        closeOurs << timed(c, closeStatements, [&] { done(DayEnd(c, req), "DayEnd"); });
        checkClosed(c, day, shape, QStringLiteral("DayEnd"));
        beginOurs << timed(c, beginStatements, [&] { done(DayBegin(c, req), "DayBegin"); });
        day = day.addDays(1);

        shape = layDay();
        autoOurs << timed(c, autoStatements,
                          [&] { done(AutoDayRun(c, req, QDate::currentDate()), "AutoDayRun"); });
        checkClosed(c, day, shape, QStringLiteral("AutoDayRun"));
        day = day.addDays(1);

        shape = layDay();
        closeFloorMs << timed(c, closeFloorStatements, [&] { closeFloor(c); });
        checkClosed(c, day, shape, QStringLiteral("the floor"));
        beginFloorMs << timed(c, beginFloorStatements, [&] { beginFloor(c, day); });
        autoFloorMs << closeFloorMs.last() + beginFloorMs.last();
        day = day.addDays(1);
    }
    if (GetSysVariable(c, QStringLiteral("BusiDate")) != day.toString(Qt::ISODate))
        throw DbError(QStringLiteral("the business date did not follow the begins"));

    out << Qt::endl
        << QStringLiteral("%1, %2 rounds (each round three fresh days of %3 cleared records, %4 lines, %5 "
                          "staying parties; laid in %6 ms a day), milliseconds as median (min–max)")
               .arg(backend)
               .arg(rounds)
               .arg(ClearedRecords)
               .arg(ClearedLines)
               .arg(OpenRecords)
               .arg(seedMs / std::max(1, 3 * rounds))
        << Qt::endl
        << Qt::endl;
    out << "| step | ours (median ms) | floor (median ms) | ratio | statements ours / floor |" << Qt::endl;
    out << "|---|---|---|---|---|" << Qt::endl;
    const auto statements = [](qint64 ours, qint64 floor) {
        return QStringLiteral("%1 / %2").arg(ours).arg(floor);
    };
    bench::row(out, QStringLiteral("DayEnd (close)"), closeOurs, closeFloorMs,
               statements(closeStatements, closeFloorStatements));
    bench::row(out, QStringLiteral("DayBegin (begin)"), beginOurs, beginFloorMs,
               statements(beginStatements, beginFloorStatements));
    bench::row(out, QStringLiteral("AutoDayRun (close and begin)"), autoOurs, autoFloorMs,
               statements(autoStatements, closeFloorStatements + beginFloorStatements));
    out << Qt::endl;
}

} // namespace

int main(int argc, char *argv[]) {
    ReadTimeZoneOnce();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rounds = bench::intOption(args, QStringLiteral("--rounds"), 5);
    const bool keep = args.contains(QStringLiteral("--keep"));

    if (args.contains(QStringLiteral("--reuse")) || args.contains(QStringLiteral("--reuse-pg"))) {
        try {
            QString backend;
            auto c = bench::OpenReused(args, &backend);
            if (!c)
                throw DbError(QStringLiteral("--reuse FILE or --reuse-pg host:port:user:database"));
            run(out, *c, backend, rounds, true);
        } catch (const DbError &e) {
            out << "vz_bench_day: " << e.message() << Qt::endl;
            return 1;
        }
        return 0;
    }

    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    try {
        {
            auto c = Connection::openSqlite(dir.filePath(QStringLiteral("bench.db")));
            run(out, *c, QStringLiteral("SQLite"), rounds);
        }
        if (keep)
            out << "SQLite database kept: " << dir.filePath(QStringLiteral("bench.db")) << Qt::endl;
        if (auto pg = bench::ScratchPostgres::fromArguments(args, QStringLiteral("vz_bench_day"))) {
            {
                auto c = Connection::openPostgres(pg->params());
                run(out, *c, QStringLiteral("PostgreSQL"), rounds);
            }
            if (keep) {
                pg->keep();
                out << "PostgreSQL database kept: " << pg->params().database << Qt::endl;
            }
        }
    } catch (const DbError &e) {
        out << "vz_bench_day: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
