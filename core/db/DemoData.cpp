#include "DemoData.h"

#include "ClosedBusiness.h"
#include "DaySummary.h"
#include "DemoYesterday.h"
#include "GuestKeys.h"
#include "Operators.h"
#include "Query.h"
#include "Schema.h"
#include "StampKeys.h"
#include "SysVariables.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>
#include <vector>

namespace vz {

namespace {
struct DemoOperator {
    const char *no;
    const char *name;
    const char *level;
    const char *remark;
};

const DemoOperator demoOperators[] = {
    {"002", "李晓燕", "002", "前台收银"},
    {"003", "张伟", "002", "前台收银"},
    {"004", "陈静", "003", "大厅服务员"},
    {"005", "刘洋", "004", "仓库"},
};

std::vector<std::pair<QString, DemoStep>> &demoSteps() {
    static std::vector<std::pair<QString, DemoStep>> steps;
    return steps;
}

} // namespace

void RegisterDemoStep(const QString &name, DemoStep step) {
    for (auto &[known, registered] : demoSteps())
        if (known == name) {
            registered = step;
            return;
        }
    demoSteps().emplace_back(name, step);
}

void CreatePostgresDatabaseIfMissing(const PostgresParams &p) {
    try {
        Connection::openPostgres(p);
        return;
    } catch (const DbError &) {
        // Not there yet (or not reachable, which the administrator's connection below reports).
    }
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plainName.match(p.database).hasMatch())
        throw DbError(QStringLiteral("数据库名“%1”不合法").arg(p.database));
    PostgresParams admin = p;
    admin.database = QStringLiteral("postgres");
    auto c = Connection::openPostgres(admin);
    QSqlQuery q(c->db());
    // An identifier cannot be bound; the name was checked above and is quoted.
    if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(p.database)))
        throw DbError(QStringLiteral("无法建立数据库 %1：%2").arg(p.database, q.lastError().text()));
}

namespace {
void runResourceScript(Connection &c, const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("缺少数据脚本 %1").arg(path));
    Schema::runScript(c, QString::fromUtf8(f.readAll()));
}

// The evening in progress is written "now" by the scripts; spread it over the last hour and a half
// of this computer's clock, as the desks were really opened one after the other, the orders a few
// minutes later and the bills when they were paid.
void spreadEveningTimes(Connection &c) {
    QStringList serials;
    {
        Query q(c, QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE BALAFLAG = 0 ORDER BY XFLSH"));
        q.exec();
        while (q.next())
            serials << q.text(QStringLiteral("XFLSH"));
    }
    const QDateTime now = QDateTime::currentDateTime().addSecs(-60);
    Query opened(c, QStringLiteral("UPDATE OPENDESK SET CZDATE = :T WHERE XFLSH = :X"));
    Query ordered(c, QStringLiteral("UPDATE DAYCONSUME SET CONSUMETIME = :T WHERE XFLSH = :X"));
    Query paid(c, QStringLiteral("UPDATE RECEMONEY SET CZDATE = :T "
                                 "WHERE SKLSH = (SELECT SKLSH FROM OPENDESK WHERE XFLSH = :X)"));
    for (int i = 0; i < serials.size(); ++i) {
        const QDateTime openedAt = now.addSecs(-60 * (95 - 90 * i / qMax(1, int(serials.size()))));
        opened.bind(QStringLiteral(":T"), openedAt).bind(QStringLiteral(":X"), serials[i]).exec();
        ordered.bind(QStringLiteral(":T"), qMin(openedAt.addSecs(6 * 60), now))
            .bind(QStringLiteral(":X"), serials[i])
            .exec();
        paid.bind(QStringLiteral(":T"), now).bind(QStringLiteral(":X"), serials[i]).exec();
    }
    // The phones' order and call came in the last few minutes.
    Query(c, QStringLiteral("UPDATE GUESTORDER SET CZDATE = :T")).bind(QStringLiteral(":T"), now.addSecs(-4 * 60)).exec();
    Query(c, QStringLiteral("UPDATE GUESTCALL SET CALLTIME = :T")).bind(QStringLiteral(":T"), now.addSecs(-2 * 60)).exec();
}
} // namespace

namespace {
// Reservations ahead are written as if today were 2000-01-01; they move onto this computer's
// calendar, so the demo always has bookings for the coming days.
void moveReservationDays(Connection &c) {
    const QDate written(2000, 1, 1);
    QList<std::pair<QString, QDate>> rows;
    {
        Query q(c, QStringLiteral("SELECT ID, ORDERDATE FROM ORDERDISHES WHERE ORDERDATE < :end"));
        q.bind(QStringLiteral(":end"), written.addYears(1)).exec();
        while (q.next())
            rows.append({q.text(QStringLiteral("ID")), q.date(QStringLiteral("ORDERDATE"))});
    }
    const QDate today = QDate::currentDate();
    Query move(c, QStringLiteral("UPDATE ORDERDISHES SET ORDERDATE = :d WHERE ID = :id"));
    for (const auto &[id, day] : rows)
        move.bind(QStringLiteral(":d"), today.addDays(written.daysTo(day)))
            .bind(QStringLiteral(":id"), id)
            .exec();
}

// The demo's stations print at the workstation that made it, so that its first evening gets
// tickets without a visit to 吧厨设置; the computer's name is only known here.
void registerDemoStations(Connection &c, const DemoWorkstation &here) {
    if (here.wsname.isEmpty())
        return;
    QStringList stations;
    {
        Query q(c, QStringLiteral("SELECT OSNO FROM OUTROOMSET ORDER BY OSNO"));
        q.exec();
        while (q.next())
            stations << q.text(QStringLiteral("OSNO"));
    }
    Query add(c, QStringLiteral(
                     "INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES(:ID, :OSNO, :P, :W)"));
    for (const QString &osno : stations)
        add.bind(QStringLiteral(":ID"),
                 NextStampKey(c, QStringLiteral("LOCALOUTROOMSET"), QStringLiteral("ID")))
            .bind(QStringLiteral(":OSNO"), osno)
            .bind(QStringLiteral(":P"), here.ticketPrinter)
            .bind(QStringLiteral(":W"), here.wsname)
            .exec();
    // The desk map runs the new lines' tickets on its own.
    if (!SetSysVariable(c, QStringLiteral("AutoBar"), QStringLiteral("1")))
        throw DbError(QStringLiteral("无法打开自动出品小票"));
}

// The table cards print at once: every desk has its key, and the phones reach the guest server
// on this computer (the link base is changed in the desk setup for a real network).
void addDemoGuestKeys(Connection &c) {
    SetSysVariable(c, QString::fromLatin1(GuestLinkBaseVariable), QStringLiteral("http://127.0.0.1:8080"));
    QStringList desks;
    {
        Query q(c, QStringLiteral("SELECT DESKNO FROM DESK"));
        q.exec();
        while (q.next())
            desks << q.text(QStringLiteral("DESKNO"));
    }
    GuestKeys(c).MakeMissing(desks);
}
} // namespace

void CreateEmptyDatabase(Connection &c, const QString &password, const QString &venueName) {
    Transaction t(c);
    CreateDemoDatabase(c, password, false);
    if (!venueName.trimmed().isEmpty() && !SetSysVariable(c, QStringLiteral("Unit"), venueName.trimmed()))
        throw DbError(QStringLiteral("无法保存酒家名称"));
    t.commit();
}

void CreateDemoDatabase(Connection &c, const QString &password, bool withSampleRows,
                        const DemoWorkstation &here, int yearBillsPerDay) {
    FirstOperator first;
    first.password = password;
    if (withSampleRows)
        first.name = QStringLiteral("王建国");
    // One transaction: a failure leaves an empty database, never half a venue.
    Transaction t(c);
    Schema::create(c, first);
    const QDate today = QDate::currentDate();
    SetSysVariable(c, QStringLiteral("BusiDate"), today.toString(QStringLiteral("yyyy-MM-dd")));
    // The demo adds its own rows beside these, so both venues name them alike.
    runResourceScript(c, QStringLiteral(":/sql/venue/new_venue.sql"));
    if (withSampleRows) {
        // One script per subject, run in the order of their names.
        const QDir dir(QStringLiteral(":/sql/demo"));
        const QStringList scripts = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        if (scripts.isEmpty())
            throw DbError(QStringLiteral("缺少示例数据脚本"));
        for (const QString &name : scripts)
            runResourceScript(c, dir.filePath(name));
        spreadEveningTimes(c);
        moveReservationDays(c);
        AddDemoYesterday(c, today, first.name);
        // Every demo card opens with the same password; one hash serves them all.
        Query(c, QStringLiteral("UPDATE BMEMBER SET PWDHASH = :h WHERE PWDHASH IS NULL"))
            .bind(QStringLiteral(":h"), HashPassword(QString::fromLatin1(DemoCardPassword), PasswordUse::Card))
            .exec();
        registerDemoStations(c, here);
        // The bills print where the tickets do, so the first checkout prints without a visit to 收银设置.
        if (!here.ticketPrinter.isEmpty() &&
            !SetSysVariable(c, QStringLiteral("PrintPort"), here.ticketPrinter))
            throw DbError(QStringLiteral("无法设置帐单打印机"));
        SetSysVariable(c, QStringLiteral("Unit"), QStringLiteral("粤香楼酒家"));
        // Its code in a chain, should it publish its sums to a head office.
        SetSysVariable(c, QLatin1String(VenueCodeVariable), QStringLiteral("SH01"));
        addDemoGuestKeys(c);
        for (const auto &op : demoOperators)
            AddOperator(c, QString::fromUtf8(op.no), QString::fromUtf8(op.name), password,
                        QString::fromUtf8(op.level), QString::fromUtf8(op.remark));
        if (yearBillsPerDay > 0) {
            ClosedBusinessPlan year;
            // Yesterday is the demo's own finished day, written party by party.
            year.last = today.addDays(-2);
            year.first = year.last.addYears(-1).addDays(1);
            year.billsPerDay = yearBillsPerDay;
            year.linesPerBill = 6;
            // The two cashiers of the demo settle; the manager does not.
            year.cashiers = {QString::fromUtf8(demoOperators[0].no), QString::fromUtf8(demoOperators[1].no)};
            GenerateClosedBusiness(c, year);
        }
        RebuildDaySummaries(c);
        for (const auto &[name, step] : demoSteps())
            step(c, today);
    }
    t.commit();
}

} // namespace vz
