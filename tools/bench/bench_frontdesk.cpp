// Speed of the front desk over a venue of realistic size, on SQLite and PostgreSQL:
//   vz_bench_frontdesk [--pg host:port:user] [--rounds N] [--keep]
// 300 desks in 6 departments, 2,000 dishes, a day of 20,000 confirmed lines with 200 desks open.
// Each business step is timed beside its floor: the same statements written by hand in one
// transaction, so the ratio shows what the routine adds. --keep leaves the databases behind for
// EXPLAIN. Run on demand; nothing asserts a speed.
#include "BenchSupport.h"
#include "BillCalc.h"
#include "BulkInsert.h"
#include "CheckoutStore.h"
#include "DeskBillStore.h"
#include "DeskMapStore.h"
#include "DeskMoveStore.h"
#include "MemberCards.h"
#include "MemberStore.h"
#include "OpenDeskStore.h"
#include "OrderStore.h"
#include "Query.h"
#include "Schema.h"
#include "ShiftStore.h"
#include "SplitStore.h"
#include "SysVariables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace vz;
using bench::median;
using bench::money;
using bench::raw;
using bench::row;
using bench::Counted;
using bench::statementsCell;
using bench::timed;
using bench::timeEachCounted;

namespace {

// 6 × 50 gives 300 desks. Dishes by index: 0–149 ingredients, 150–189 set meals, 190–299 composed
// dishes, 300–1999 single items.
constexpr int Departments = 6;
constexpr int DesksPerDepartment = 50;
constexpr int Dishes = 2000;
constexpr int Ingredients = 150;
constexpr int SetMeals = 40;
constexpr int Composed = 110;
constexpr int LimitedItems = 100;
// 200 open records and 400 closed ones share the 20,000 lines. The last open desk is given exactly
// BillDeskLines of them.
constexpr int OpenDesks = 200;
constexpr int ClosedRecords = 400;
constexpr int Lines = 20000;
constexpr int BillDeskLines = 50;
const QString Operator = QStringLiteral("001");
const QString Workstation = QStringLiteral("BENCH-PC");

// Dish d is number 10000 + d. Desk i of department dept is (dept + 1) × 100 + i + 1, so department
// 0 runs 101–150 and department 5 runs 601–650. Departments are 01 to 06.
QString dishNo(int d) { return QString::number(10000 + d); }
QString deskNo(int dept, int i) { return QString::number((dept + 1) * 100 + i + 1); }
QString departNo(int dept) { return QStringLiteral("0%1").arg(dept + 1); }

// Dish kinds by index: ingredients first, then set meals, composed dishes, single items.
QString kindOf(int d) {
    // The kind codes follow the index bands above, so kindOf(150) is 04 and kindOf(300) is 02.
    if (d < Ingredients)
        return QStringLiteral("01");
    if (d < Ingredients + SetMeals)
        return QStringLiteral("04");
    if (d < Ingredients + SetMeals + Composed)
        return QStringLiteral("03");
    return QStringLiteral("02");
}
constexpr int FirstSingle = Ingredients + SetMeals + Composed;
// Every seventeenth single item from 300 on, up to 100 of them: 300, 317, …, 1983. Set meals and
// composed dishes are never limited.
bool isLimited(int d) { return d >= FirstSingle && (d - FirstSingle) % 17 == 0 && (d - FirstSingle) / 17 < LimitedItems; }

// The same linear congruential step as elsewhere, returning the state without its low eight bits,
// which repeat soonest.
quint32 next(quint32 &seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// What seeding tells run: the business date, the open records in desk order, the desks that can be
// opened, the desk kept for billing, and the dish indices by role.
struct Venue {
    QDate busiDate;
    QStringList openXflsh;  // the open records, one per occupied desk
    QStringList freeDesks;  // desks the opening step may take, in order
    QString billDesk;       // an open desk with exactly BillDeskLines lines
    QList<int> limitedItems, setMeals, singles;
};

void seed(Connection &c, Venue &v) {
    // The business date is today, and every seeded time is counted back from now, so the open
    // records look like today's sittings.
    const QDateTime now = QDateTime::currentDateTime();
    v.busiDate = now.date();
    SetSysVariable(c, QStringLiteral("BusiDate"), v.busiDate.toString(QStringLiteral("yyyy-MM-dd")));
    SetSysVariable(c, QStringLiteral("ScotType"), QStringLiteral("0"));
    SetSysVariable(c, QStringLiteral("Scot"), QStringLiteral("5"));
    SetSysVariable(c, QStringLiteral("BalaMoneyInt"), QStringLiteral("1"));
    const QString day = v.busiDate.toString(QStringLiteral("yyyy-MM-dd"));
    // Every seeded date-time goes through sqlDateTimeText, the text form of the connection's
    // columns.
    const auto at = [&](const QDateTime &t) { return sqlDateTimeText(t); };

    // The whole venue is written under one transaction, committed at the end of seeding.
    Transaction t(c);
    {
        BulkInsert shifts(c, QStringLiteral("NUMBERSHIFT"), {QStringLiteral("NMNO"), QStringLiteral("NMNAME")});
        shifts.add({QStringLiteral("1"), QStringLiteral("早班")});
        shifts.add({QStringLiteral("2"), QStringLiteral("晚班")});
        BulkInsert ws(c, QStringLiteral("WORKSHIFT"), {QStringLiteral("WSNAME"), QStringLiteral("NMNO")});
        // The bench workstation is put on shift 2, the same shift number the open records carry.
        ws.add({Workstation, QStringLiteral("2")});
    }
    // Consumption modes: ordinary, a table minimum, per guest, tea seats, time segments, hourly, guest room.
    {
        BulkInsert cs(c, QStringLiteral("CONSUMESORT"),
                      {QStringLiteral("CSNO"), QStringLiteral("CSNAME"), QStringLiteral("CONSUMENO"),
                       QStringLiteral("CONSUMEMONEY"), QStringLiteral("SEVICERATE")});
        cs.add({QStringLiteral("01"), QStringLiteral("大厅散客"), QStringLiteral("01"), money(0), 0});
        cs.add({QStringLiteral("02"), QStringLiteral("包房最低消费"), QStringLiteral("02"), money(800), 10});
        cs.add({QStringLiteral("03"), QStringLiteral("宴会每人"), QStringLiteral("03"), money(120), 10});
        cs.add({QStringLiteral("04"), QStringLiteral("茶位"), QStringLiteral("08"), money(8), 0});
        cs.add({QStringLiteral("05"), QStringLiteral("KTV分时"), QStringLiteral("06"), money(0), 10});
        cs.add({QStringLiteral("06"), QStringLiteral("棋牌按小时"), QStringLiteral("04"), money(30), 0});
        cs.add({QStringLiteral("07"), QStringLiteral("客房"), QStringLiteral("09"), money(288), 0});
        BulkInsert seg(c, QStringLiteral("TIMEPRICECONSUME"),
                       {QStringLiteral("ID"), QStringLiteral("CONSUMENO"), QStringLiteral("BegTime"),
                        QStringLiteral("EndTime"), QStringLiteral("Price")});
        // Two price segments that cover the business day from 08:00 to midnight, written with
        // today's date.
        seg.add({QStringLiteral("T1"), QStringLiteral("05"), day + QStringLiteral(" 08:00:00"),
                 day + QStringLiteral(" 17:59:59"), money(60)});
        seg.add({QStringLiteral("T2"), QStringLiteral("05"), day + QStringLiteral(" 18:00:00"),
                 day + QStringLiteral(" 23:59:59"), money(120)});
    }
    // A desk type names its consumption sort (csno, a CONSUMESORT number above) and its seat
    // count.
    struct DeskType {
        const char *no, *name, *csno, *men;
    };
    static const DeskType types[] = {{"01", "四人台", "01", "4"},     {"02", "六人台", "01", "6"},
                                     {"03", "十人圆台", "03", "10"},  {"04", "小包房", "02", "8"},
                                     {"05", "豪华包房", "02", "16"},  {"06", "茶座", "04", "4"},
                                     {"07", "KTV房", "05", "12"},     {"08", "棋牌室", "06", "4"},
                                     {"09", "标准客房", "07", "2"}};
    // The desk types of each department.
    static const QList<QList<int>> departTypes = {{0, 1, 2}, {1, 2, 3}, {3, 4}, {5}, {6, 7}, {8}};
    static const char *departNames[] = {"大厅", "二楼宴会厅", "包房区", "茶座", "娱乐部", "客房部"};
    {
        BulkInsert ds(c, QStringLiteral("DESKSORT"),
                      {QStringLiteral("DSNO"), QStringLiteral("DSName"), QStringLiteral("CSNO"),
                       QStringLiteral("ManCount")});
        for (const DeskType &dt : types)
            ds.add({tr8(dt.no), tr8(dt.name), tr8(dt.csno), tr8(dt.men)});
        BulkInsert dep(c, QStringLiteral("DEPARTSORT"), {QStringLiteral("DEPARTNO"), QStringLiteral("DSName")});
        for (int d = 0; d < Departments; ++d)
            dep.add({departNo(d), tr8(departNames[d])});
    }

    // Menu.
    static const char *bigSorts[][2] = {{"1", "热菜"}, {"2", "凉菜"}, {"3", "点心主食"}, {"4", "酒水"},
                                        {"5", "烟茶"}, {"6", "套餐"}, {"7", "服务项目"}};
    // The three flags go into isPERCENT, SEVICE and TSCONSUME of the category row, and outNo into
    // OUTNO.
    struct Category {
        const char *name;
        int bs;
        bool percent, service, special;
        const char *outNo;
    };
    static const Category cats[] = {
        {"粤式小炒", 1, true, true, false, "02"}, {"烧腊", 1, true, true, false, "02"},
        {"生猛海鲜", 1, true, true, false, "02"}, {"河鲜", 1, true, true, false, "02"},
        {"煲仔", 1, true, true, false, "02"},     {"炖汤", 1, true, true, false, "02"},
        {"蒸菜", 1, true, true, false, "02"},     {"时蔬", 1, true, true, false, "02"},
        {"凉菜卤味", 2, true, true, false, "03"}, {"刺身", 2, true, true, false, "03"},
        {"早茶点心", 3, true, true, false, "02"}, {"粥粉面", 3, true, true, false, "02"},
        {"甜品", 3, true, true, false, "03"},     {"啤酒", 4, false, true, false, "01"},
        {"白酒", 4, false, true, false, "01"},    {"红酒", 4, false, true, false, "01"},
        {"饮料", 4, false, true, false, "01"},    {"茶水", 5, false, false, false, "01"},
        {"香烟", 5, false, false, false, "01"},   {"套餐", 6, true, true, false, "02"},
        {"包房服务", 7, false, true, true, "01"}};
    // 21 categories. The last two, the set meal category (19) and the service category (20), are
    // only given out on purpose, so random picks use the first 19.
    constexpr int CategoryCount = int(std::size(cats));
    const int setMealCategory = 19, serviceCategory = 20;
    {
        BulkInsert bs(c, QStringLiteral("BRANDSORT"), {QStringLiteral("BSNO"), QStringLiteral("BSName")});
        for (const auto &b : bigSorts)
            bs.add({tr8(b[0]), tr8(b[1])});
        BulkInsert ss(c, QStringLiteral("SPECSORT"),
                      {QStringLiteral("SSNO"), QStringLiteral("BSNO"), QStringLiteral("SSName"),
                       QStringLiteral("isPERCENT"), QStringLiteral("SEVICE"), QStringLiteral("TSCONSUME"),
                       QStringLiteral("OUTNO")});
        // Small categories are numbered 101 + index, so 101 to 121. The extra category 901 holds
        // the ingredients.
        for (int s = 0; s < CategoryCount; ++s)
            ss.add({QString::number(101 + s), QString::number(cats[s].bs), tr8(cats[s].name), int(cats[s].percent),
                    int(cats[s].service), int(cats[s].special), tr8(cats[s].outNo)});
        ss.add({QStringLiteral("901"), QStringLiteral("9"), QStringLiteral("原料"), 0, 0, 0, QStringLiteral("02")});
    }
    // Prices, costs, names, units and categories are kept in memory, so the line seeding below can
    // copy them without reading them back.
    QList<qint64> price(Dishes), cost(Dishes);
    QStringList names(Dishes), units(Dishes);
    QList<int> category(Dishes);
    QHash<int, QList<int>> recipe; // components of composed dishes and set meals
    {
        BulkInsert dish(c, QStringLiteral("CONTENTS"),
                        {QStringLiteral("FOODNO"), QStringLiteral("NAME"), QStringLiteral("SSNO"), QStringLiteral("UNIT"),
                         QStringLiteral("PRICE"), QStringLiteral("COST"), QStringLiteral("TC"), QStringLiteral("FTNO"),
                         QStringLiteral("\"limit\""), QStringLiteral("SHORTCAT")});
        // A fixed seed, so every run builds the same menu.
        quint32 s = 7;
        for (int d = 0; d < Dishes; ++d) {
            const QString kind = kindOf(d);
            // Ingredients have no category (-1) and set meals go to category 19. Every dish with d
            // % 40 == 0 outside those goes to the service category, e.g. dish 200. The rest draw
            // one of categories 0 to 18.
            int cat = -1;
            if (kind == QLatin1String("04"))
                cat = setMealCategory;
            else if (kind != QLatin1String("01"))
                cat = d % 40 == 0 ? serviceCategory : int(next(s) % (CategoryCount - 2));
            category[d] = cat;
            // Set meals cost 388 + 100 × (d % 8), so 388 to 1088; everything else 12 to 271. Cost
            // is 35% with integer division: a price of 100 gives 35.
            price[d] = kind == QLatin1String("04") ? 388 + 100 * (d % 8) : 12 + next(s) % 260;
            cost[d] = price[d] * 35 / 100;
            names[d] = (cat < 0 ? QStringLiteral("原料") : tr8(cats[cat].name)) + QString::number(d);
            // Ingredients, category indices 13 to 18 and everything else each get their own unit.
            units[d] = kind == QLatin1String("01") ? QStringLiteral("斤")
                       : cat >= 13 && cat <= 18    ? QStringLiteral("瓶")
                                                   : QStringLiteral("例");
            // LIMIT is reserved in SQL, so that column name is quoted. TC is 5 only for categories
            // 13 to 16, and the quick code is Q followed by the index.
            dish.add({dishNo(d), names[d], cat < 0 ? QStringLiteral("901") : QString::number(101 + cat), units[d],
                      money(price[d]), money(cost[d]), cat >= 13 && cat <= 16 ? 5 : 0, kind,
                      isLimited(d) ? QStringLiteral("有限") : QStringLiteral("不限"),
                      QStringLiteral("Q%1").arg(d)});
            // The limited test comes first, so the three lists never share a dish. Limited items
            // are left out of the singles.
            if (isLimited(d))
                v.limitedItems << d;
            else if (kind == QLatin1String("04"))
                v.setMeals << d;
            else if (kind == QLatin1String("02"))
                v.singles << d;
        }
        // Recipes: set meals of six single items, composed dishes of three ingredients.
        BulkInsert makeup(c, QStringLiteral("FOODMAKEUP"),
                          {QStringLiteral("ID"), QStringLiteral("MAINFOODNO"), QStringLiteral("FOODNO"),
                           QStringLiteral("FOODCOUNT")});
        // Every set meal gets six random single items, which may include limited ones or repeats,
        // and every composed dish three random ingredients. FOODCOUNT is the raw value of
        // Money::Scale for meal parts and a quarter of it for composed parts.
        int id = 0;
        for (int d = Ingredients; d < FirstSingle; ++d) {
            QList<int> &parts = recipe[d];
            const bool meal = kindOf(d) == QLatin1String("04");
            for (int k = 0; k < (meal ? 6 : 3); ++k) {
                const int part = meal ? FirstSingle + int(next(s) % (Dishes - FirstSingle)) : int(next(s) % Ingredients);
                parts << part;
                makeup.add({QString::number(++id), dishNo(d), dishNo(part), raw(meal ? Money::Scale : Money::Scale / 4)});
            }
        }
        // Each limited item starts the day with 200 in stock, none used and 200 left.
        BulkInsert stock(c, QStringLiteral("DAYJZB"),
                         {QStringLiteral("STNO"), QStringLiteral("BUSIDATE"), QStringLiteral("FOODNO"),
                          QStringLiteral("JZSL"), QStringLiteral("YYSL"), QStringLiteral("XCSL")});
        for (int d : v.limitedItems)
            stock.add({QStringLiteral("1"), day, dishNo(d), money(200), money(0), money(200)});
    }

    // Desks: about two in three occupied, one disabled per department, a few reserved.
    QList<QPair<QString, int>> occupied; // desk and type
    QList<QPair<QString, int>> allDesks;
    {
        BulkInsert desk(c, QStringLiteral("DESK"),
                        {QStringLiteral("DESKNO"), QStringLiteral("NAME"), QStringLiteral("TYPE"),
                         QStringLiteral("DEPARTNO"), QStringLiteral("STATUS")});
        BulkInsert booking(c, QStringLiteral("ORDERDISHES"),
                           {QStringLiteral("ID"), QStringLiteral("deskNO"), QStringLiteral("DESKNAME"),
                            QStringLiteral("CLIENTNAME"), QStringLiteral("MANCOUNT"), QStringLiteral("ORDERDATE"),
                            QStringLiteral("ORDERTIME"), QStringLiteral("TEL"), QStringLiteral("czDATE"),
                            QStringLiteral("BNNO"), QStringLiteral("Valid")});
        int bookings = 0;
        // The last desk of each even department is set to 3. Desks with i % 3 == 2 are free (0)
        // and listed for opening, 16 per department, 96 in all. The others are seated (1, or 5
        // when i % 11 == 0) until 200 are occupied. After that they stay 0 and are not listed,
        // which happens only in the sixth department.
        for (int d = 0; d < Departments; ++d)
            for (int i = 0; i < DesksPerDepartment; ++i) {
                const QString no = deskNo(d, i);
                const int type = departTypes[d][i % departTypes[d].size()];
                QString status = QStringLiteral("0");
                if (i == DesksPerDepartment - 1 && d % 2 == 0)
                    status = QStringLiteral("3");
                else if (i % 3 != 2 && occupied.size() < OpenDesks) {
                    status = i % 11 == 0 ? QStringLiteral("5") : QStringLiteral("1");
                    occupied << qMakePair(no, type);
                } else if (i % 3 == 2)
                    v.freeDesks << no;
                allDesks << qMakePair(no, type);
                // The desk name is the first four characters of its type name followed by the desk
                // number.
                const QString name = tr8(types[type].name).left(4) + no;
                desk.add({no, name, tr8(types[type].no), departNo(d), status});
                // Every fifth desk, 60 in all, gets one valid reservation dated today, tomorrow or
                // the day after (i % 3 days ahead), made two days ago.
                if (i % 5 == 0) {
                    booking.add({QStringLiteral("R%1").arg(++bookings), no, name, QStringLiteral("陈先生"), 6,
                                  v.busiDate.addDays(i % 3).toString(QStringLiteral("yyyy-MM-dd")),
                                  QStringLiteral("18:30"), QStringLiteral("13800138000"),
                                  at(now.addDays(-2)), Operator, 1});
                }
            }
    }

    // Records: the open ones, then earlier sittings of the day, closed; serials of four cashiers.
    struct Record {
        QString xflsh;
        QDateTime opened;
        bool open;
        int lines;
    };
    QList<Record> records;
    {
        BulkInsert od(c, QStringLiteral("OPENDESK"),
                      {QStringLiteral("XFLSH"), QStringLiteral("BusiDate"), QStringLiteral("DESKNO"),
                       QStringLiteral("CSNO"), QStringLiteral("CLIENTCOUNT"), QStringLiteral("CLIENTNAME"),
                       QStringLiteral("BALAFLAG"), QStringLiteral("Rebate"), QStringLiteral("ISSCOT"),
                       QStringLiteral("isMainDesk"), QStringLiteral("NMNO"), QStringLiteral("BNNO"),
                       QStringLiteral("CZDATE"), QStringLiteral("SKLSH")});
        BulkInsert serial(c, QStringLiteral("SERIAL"),
                          {QStringLiteral("BNNO"), QStringLiteral("SDATE"), QStringLiteral("SSERIAL"),
                           QStringLiteral("SSERIALTYPE")});
        // Record serials are Y, the date as yyyyMMdd, a three-character cashier number 002 to 005
        // and a three-digit counter. The counter therefore sits at characters 13 to 15, which is
        // where the serial statements below read it. drawn[k] counts cashier k's serials: 600
        // records give 150 each, well under 999.
        const QString prefix = QStringLiteral("Y") + v.busiDate.toString(QStringLiteral("yyyyMMdd"));
        int drawn[4] = {};
        const auto draw = [&](int k) {
            return prefix + QStringLiteral("00%1").arg(k + 2) + QStringLiteral("%1").arg(++drawn[k], 3, 10, QLatin1Char('0'));
        };
        int linesLeft = Lines;
        for (int k = 0; k < OpenDesks; ++k) {
            const auto &[no, type] = occupied[k];
            const bool billDesk = k == OpenDesks - 1; // never touched by the ordering rounds
            // Open desks get 20 + (k × 37) % 41 lines, so 20 to 60. The last open desk gets
            // exactly 50 and is kept for the bill.
            const int lines = billDesk ? BillDeskLines : 20 + (k * 37) % 41;
            // Open records were opened between 30 and 179 minutes ago, and record k goes to
            // cashier k % 4.
            Record r{draw(k % 4), now.addSecs(-60 * (30 + (k * 13) % 150)), true, lines};
            if (billDesk)
                v.billDesk = no;
            records << r;
            v.openXflsh << r.xflsh;
            linesLeft -= lines;
            // Open records are unsettled (BALAFLAG 0) with no receipt serial. Only the bill desk
            // carries a rebate of 10 and ISSCOT 1, so the bill has those to apply.
            od.add({r.xflsh, day, no, tr8(types[type].csno), 2 + k % 9, QStringLiteral("客人%1").arg(k), 0,
                    billDesk ? QStringLiteral("10") : QString(), billDesk ? 1 : 0, 1, QStringLiteral("2"),
                    QStringLiteral("00%1").arg(k % 4 + 2), at(r.opened), QVariant(QMetaType::fromType<QString>())});
        }
        for (int k = 0; k < ClosedRecords; ++k) {
            const auto &[no, type] = allDesks[(k * 7) % allDesks.size()];
            // The lines still left are spread evenly over the closed records that remain, and the
            // last one takes the remainder, so the day ends at exactly Lines. With 12,000 left
            // before the first closed record it gets 30.
            const int lines = linesLeft / (ClosedRecords - k);
            linesLeft -= lines;
            // Closed records were opened at least four hours ago and are settled, each with a
            // receipt serial made from its own serial with S in place of the leading Y.
            Record r{draw(k % 4), now.addSecs(-3600 * 4 - 60 * ((k * 29) % 400)), false, lines};
            records << r;
            od.add({r.xflsh, day, no, tr8(types[type].csno), 2 + k % 9, QString(), 1, QString(), 0, 1,
                    QStringLiteral("1"), QStringLiteral("00%1").arg(k % 4 + 2), at(r.opened),
                    QStringLiteral("S") + r.xflsh.mid(1)});
        }
        // One serial row per cashier holds the last number drawn, so later draws on these counters
        // follow on from the seeded ones.
        for (int k = 0; k < 4; ++k)
            serial.add({QStringLiteral("00%1").arg(k + 2), at(v.busiDate.startOfDay()),
                        prefix + QStringLiteral("00%1%2").arg(k + 2).arg(drawn[k], 3, 10, QLatin1Char('0')),
                        QStringLiteral("Y")});
    }

    // The day's lines: mostly ordered, some gifts and returns, set meals with their free components.
    {
        BulkInsert line(c, QStringLiteral("DAYCONSUME"),
                        {QStringLiteral("ID"), QStringLiteral("XFLSH"), QStringLiteral("CONSUMETIME"),
                         QStringLiteral("FOODNO"), QStringLiteral("NAME"), QStringLiteral("UNIT"),
                         QStringLiteral("PRICE"), QStringLiteral("ORDERCOUNT"), QStringLiteral("TOTALMONEY"),
                         QStringLiteral("COST"), QStringLiteral("TYPE"), QStringLiteral("REMARK"), QStringLiteral("TC"),
                         QStringLiteral("REWARDMONEY"), QStringLiteral("Valid"), QStringLiteral("SendFlag"),
                         QStringLiteral("PrintFlag"), QStringLiteral("DisplayFlag"), QStringLiteral("OutFlag")});
        // A second fixed seed keeps the lines the same from run to run. ID numbers the lines from
        // 1.
        quint32 s = 11;
        qint64 id = 0;
        for (const Record &r : records) {
            int written = 0;
            while (written < r.lines) {
                // Lines use any dish except ingredients: set meals, composed dishes and single
                // items.
                const int d = Ingredients + int(next(s) % (Dishes - Ingredients));
                const int roll = int(next(s) % 100);
                // A roll under 3 makes a 退单 line with count -1. Rolls 3 to 7 make 赠单 lines at no
                // charge. The rest are 点单, with count 2 when the roll is a multiple of 7. A roll
                // of 14 gives 点单 × 2 and twice the price.
                const qint64 count = roll < 3 ? -1 : 1 + (roll % 7 == 0);
                const QString type = roll < 3 ? QStringLiteral("退单") : roll < 8 ? QStringLiteral("赠单") : QStringLiteral("点单");
                const qint64 total = type == QLatin1String("赠单") ? 0 : price[d] * count;
                const QDateTime when = r.opened.addSecs(60 * (written % 40));
                // After Valid come four more columns: SendFlag, PrintFlag, DisplayFlag and
                // OutFlag. DisplayFlag is 1 only on open records.
                const QVariantList flags{1, 1, r.open ? 1 : 0, 0};
                QVariantList row{raw(++id), r.xflsh, at(when), dishNo(d), names[d], units[d], money(price[d]),
                                 money(count), money(total), money(cost[d] * count), type, QString(), 0,
                                 money(0), 1};
                line.add(row + flags);
                ++written;
                if (kindOf(d) != QLatin1String("04"))
                    continue;
                // The components of a set meal ride along free, as confirming writes them.
                for (int p : recipe.value(d)) {
                    if (written == r.lines)
                        break;
                    line.add(QVariantList{raw(++id), r.xflsh, at(when), dishNo(p), names[p], units[p],
                                          money(price[p]), money(count), money(0), money(0), QStringLiteral("赠单"),
                                          (QStringLiteral("套餐：") + names[d]).left(20), 0, money(0), 1} +
                             flags);
                    ++written;
                }
            }
        }
        // The lines are flushed before the counter row is written.
        line.flush();
        // Counter row 1 is left at the last line ID, so lines written later are numbered from
        // there on.
        BulkInsert counter(c, QStringLiteral("ORDERID"), {QStringLiteral("K"), QStringLiteral("ID")});
        counter.add({1, raw(id)});
    }
    t.commit();
}

// Reads every row, then lets go of the statement: SQLite refuses a commit while one is open.
void drain(Query &q) {
    q.exec();
    while (q.next()) {
    }
    q.raw().finish();
}

// The map by hand: one read, no transaction. Desks with their type, open record, amount, split
// parts still to pay, guests' orders and calls, and the earliest valid reservation.
void mapFloor(Connection &c, const QString &dept) {
    Query q(c, QStringLiteral(
                   "SELECT D.DESKNO, D.NAME, D.TYPE, D.STATUS, T.DSName, T.ManCount, O.CZDATE, O.CLIENTNAME, "
                   "O.CLIENTCOUNT, (SELECT SUM(L.TOTALMONEY) FROM DAYCONSUME L WHERE L.XFLSH = O.XFLSH "
                   "AND L.Valid = 1) AS TALMONEY, (SELECT COUNT(*) FROM SPLITPART P WHERE P.XFLSH IN (O.XFLSH, "
                   "O.RELATIONNO) AND P.PAID = 0) AS OPENPARTS, (SELECT COUNT(*) FROM GUESTORDER G WHERE "
                   "G.DESKNO = D.DESKNO AND G.XFLSH = O.XFLSH AND G.STATE = 0) AS GUESTORDERS, (SELECT COUNT(*) "
                   "FROM GUESTCALL G WHERE G.DESKNO = D.DESKNO) AS CALLS, R.ORDERDATE, R.ORDERTIME, "
                   "R.CLIENTNAME AS RNAME, R.MANCOUNT FROM DESK D LEFT JOIN DESKSORT T ON T.DSNO = D.TYPE "
                   "LEFT JOIN OPENDESK O ON O.DESKNO = D.DESKNO AND O.BALAFLAG = 0 LEFT JOIN ORDERDISHES R ON "
                   "R.ID = (SELECT Q.ID FROM ORDERDISHES Q WHERE Q.DESKNO = D.DESKNO AND Q.Valid = 1 "
                   "ORDER BY Q.ORDERDATE, Q.ORDERTIME LIMIT 1) WHERE D.DEPARTNO = :d ORDER BY D.DESKNO"));
    q.bind(QStringLiteral(":d"), dept);
    drain(q);
}

// Opening by hand. PostgreSQL: the start, one statement (the day row held, the conditional status
// change, the serial drawn, the record written, the desk's notice), the commit. SQLite: the start,
// the status change, the serial, the record, the commit.
void openFloor(Connection &c, const QString &desk, const QDate &busiDate) {
    // Built once for both dialects. A first draw inserts the counter row with the given serial.
    // Later draws raise the three-digit counter at characters 13 to 15 behind the prefix: 001
    // becomes 002. At 999 the WHERE stops the update, and RETURNING then gives no row.
    static const SqlPair serialSql = SqlPair::build([](const Dialect &d) {
        const QString counter = QStringLiteral("CAST(substr(SERIAL.SSERIAL, 13, 3) AS INTEGER)");
        return QStringLiteral("INSERT INTO SERIAL(BNNO, SDATE, SSERIAL, SSERIALTYPE) "
                              "VALUES(:BNNO, :BusiDate, :SerialNo, 'Y') "
                              "ON CONFLICT (BNNO, SSERIALTYPE, SDATE) DO UPDATE SET SSERIAL = ") +
               d.concat({QStringLiteral(":Prefix"), d.zeroPad(counter + QStringLiteral(" + 1"), 3)}) +
               QStringLiteral(" WHERE ") + counter + QStringLiteral(" < 999 RETURNING SSERIAL");
    });
    // Another operator's counter, so the routine's own serials stay untouched.
    const QString prefix = QStringLiteral("Y") + busiDate.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("009");
    Transaction t(c);
    if (c.isPostgres()) {
        // Each step reads the one before: the desk is taken only while the day row exists, the
        // serial is drawn only from a taken desk, the record is written only from a drawn serial,
        // and the notice is sent only for a written record. A desk that is not free leaves every
        // step empty, so no row comes back.
        Query q(c, QStringLiteral(
                       "WITH day AS MATERIALIZED (SELECT vrvalue FROM SYSVARIABLE WHERE vrname = 'BusiDate' FOR SHARE), "
                       "desk AS (UPDATE DESK SET STATUS = '1' WHERE DESKNO = :desk AND STATUS IN ('0', '4') "
                       "AND (SELECT COUNT(*) FROM day) > 0 RETURNING DESKNO), "
                       "ser AS (INSERT INTO SERIAL (BNNO, SDATE, SSERIAL, SSERIALTYPE) SELECT '009', "
                       "CAST(:sdate AS TIMESTAMP), CAST(:first AS VARCHAR), 'Y' FROM desk ON CONFLICT (BNNO, SSERIALTYPE, "
                       "SDATE) DO UPDATE SET SSERIAL = CAST(:prefix AS VARCHAR) || lpad(CAST(CAST(substr(SERIAL.SSERIAL, "
                       "13, 3) AS INTEGER) + 1 AS TEXT), 3, '0') WHERE CAST(substr(SERIAL.SSERIAL, 13, 3) AS INTEGER) "
                       "< 999 RETURNING SSERIAL), "
                       "ins AS (INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
                       "NMNO, BNNO, CZDATE) SELECT SSERIAL, CAST(:busi AS DATE), :desk2, '01', 4, 0, 1, '2', '009', "
                       "CAST(:cz AS TIMESTAMP) FROM ser RETURNING XFLSH) "
                       "SELECT XFLSH, pg_notify('vz_change', 'desk:' || CAST(:desk3 AS VARCHAR)) FROM ins"));
        q.bind(QStringLiteral(":desk"), desk)
            .bind(QStringLiteral(":sdate"), busiDate.startOfDay())
            .bind(QStringLiteral(":first"), prefix + QStringLiteral("001"))
            .bind(QStringLiteral(":prefix"), prefix)
            .bind(QStringLiteral(":busi"), busiDate)
            .bind(QStringLiteral(":desk2"), desk)
            .bind(QStringLiteral(":cz"), QDateTime::currentDateTime())
            .bind(QStringLiteral(":desk3"), desk)
            .exec();
        // No row means the desk was not free. The throw comes before the commit, so nothing is
        // kept.
        if (!q.next())
            throw DbError(QStringLiteral("desk %1 not free").arg(desk));
        q.raw().finish();
        t.commit();
        return;
    }
    // Only a desk in status 0 or 4 is taken. The affected-row count shows whether that happened.
    Query status(c, QStringLiteral("UPDATE DESK SET STATUS = '1' WHERE DESKNO = :desk AND STATUS IN ('0', '4')"));
    status.bind(QStringLiteral(":desk"), desk).exec();
    if (status.rowsAffected() != 1)
        throw DbError(QStringLiteral("desk %1 not free").arg(desk));
    Query serial(c, serialSql);
    serial.bind(QStringLiteral(":BNNO"), QStringLiteral("009"))
        .bind(QStringLiteral(":BusiDate"), busiDate.startOfDay())
        .bind(QStringLiteral(":SerialNo"), prefix + QStringLiteral("001"))
        .bind(QStringLiteral(":Prefix"), prefix)
        .exec();
    // The record number is the serial that RETURNING hands back.
    serial.next();
    const QString xflsh = serial.text(QStringLiteral("SSERIAL"));
    serial.raw().finish();
    Query ins(c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, "
                                "isMainDesk, NMNO, BNNO, CZDATE) VALUES (:XFLSH, :BusiDate, :DESKNO, :CSNO, "
                                ":CLIENTCOUNT, :BALAFLAG, :isMainDesk, :NMNO, :BNNO, :CZDATE)"));
    ins.bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":BusiDate"), busiDate)
        .bind(QStringLiteral(":DESKNO"), desk)
        .bind(QStringLiteral(":CSNO"), QStringLiteral("01"))
        .bind(QStringLiteral(":CLIENTCOUNT"), 4)
        .bind(QStringLiteral(":BALAFLAG"), false)
        .bind(QStringLiteral(":isMainDesk"), true)
        .bind(QStringLiteral(":NMNO"), QStringLiteral("2"))
        .bind(QStringLiteral(":BNNO"), QStringLiteral("009"))
        .bind(QStringLiteral(":CZDATE"), QDateTime::currentDateTime())
        .exec();
    t.commit();
}

// Confirming by hand on PostgreSQL, inside the caller's transaction: the day row, the desk and
// the record held in one statement; then one statement writing the lines priced and valid with
// the set meals' components (numbered from the line counter), moving the day stock of limited
// single dishes and sending the record's notice.
void confirmFloorOnServer(Connection &c, const QString &xflsh, const QList<QVariantList> &pending,
                          const QDate &busiDate) {
    // Reads the day row under FOR SHARE and locks the desk and record rows under FOR UPDATE before
    // anything is written. A record that is missing or settled gives no row and throws.
    Query hold(c, QStringLiteral("WITH day AS MATERIALIZED (SELECT vrvalue FROM SYSVARIABLE WHERE vrname = 'BusiDate' "
                                 "FOR SHARE) SELECT D.STATUS FROM DESK D, OPENDESK O WHERE O.XFLSH = :x AND "
                                 "O.BALAFLAG = 0 AND D.DESKNO = O.DESKNO AND (SELECT COUNT(*) FROM day) > 0 "
                                 "FOR UPDATE OF D, O"));
    hold.bind(QStringLiteral(":x"), xflsh).exec();
    if (!hold.next())
        throw DbError(QStringLiteral("record %1 not open").arg(xflsh));
    hold.raw().finish();
    // One VALUES tuple per pending line, with numbered parameters. The casts give PostgreSQL the
    // type of each parameter.
    QStringList rows;
    for (int i = 0; i < pending.size(); ++i)
        rows << QStringLiteral("(CAST(:i%1 AS BIGINT), CAST(:t%1 AS TIMESTAMP), CAST(:f%1 AS VARCHAR), "
                               "CAST(:n%1 AS VARCHAR), CAST(:u%1 AS VARCHAR), CAST(:p%1 AS BIGINT), "
                               "CAST(:c%1 AS BIGINT), CAST(:y%1 AS VARCHAR), CAST(:tc%1 AS INTEGER))")
                    .arg(i);
    // parts pairs every set-meal line with its recipe and numbers the pairs with row_number (K).
    // ids raises the counter by the number of parts and returns the start: with two six-part meals
    // and the counter at 500, it becomes 512 and the parts get 501 to 512. Part counts are the
    // line's count times FOODCOUNT. Limited single items get the stock columns, and stock moves
    // their day figures by the summed counts.
    Query w(c, QStringLiteral(
                   "WITH p (ID, T, FOODNO, NAME, UNIT, PRICE, CNT, TYPE, TC) AS (VALUES %1), "
                   "parts AS (SELECT p.T, p.CNT, p.TC, MC.NAME AS MEAL, C.FOODNO, C.NAME, C.UNIT, C.PRICE, F.FOODCOUNT, "
                   "row_number() OVER (ORDER BY p.ID, F.ID) AS K FROM p JOIN CONTENTS MC ON MC.FOODNO = p.FOODNO "
                   "AND MC.FTNO = '04' JOIN FOODMAKEUP F ON F.MAINFOODNO = p.FOODNO JOIN CONTENTS C ON "
                   "C.FOODNO = F.FOODNO), "
                   "ids AS (UPDATE ORDERID SET ID = ID + (SELECT COUNT(*) FROM parts) WHERE K = 1 "
                   "RETURNING ID - (SELECT COUNT(*) FROM parts) AS BASE), "
                   "lines AS (SELECT ID, T, FOODNO, NAME, UNIT, PRICE, CNT, TYPE, TC, CAST(NULL AS VARCHAR) AS REMARK "
                   "FROM p UNION ALL SELECT (SELECT BASE FROM ids) + K, T, FOODNO, NAME, UNIT, PRICE, %2, '赠单', TC, "
                   "substr('套餐：' || MEAL, 1, 20) FROM parts), "
                   "ins AS (INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                   "TOTALMONEY, COST, TYPE, REMARK, TC, Valid, STOCKSTNO, STOCKDATE) SELECT l.ID, :x, l.T, l.FOODNO, "
                   "l.NAME, l.UNIT, l.PRICE, l.CNT, CASE WHEN l.TYPE = '赠单' THEN 0 ELSE %3 END, %4, l.TYPE, "
                   "l.REMARK, l.TC, 1, CASE WHEN C.FTNO = '02' AND C.\"limit\" = '有限' THEN '1' END, "
                   "CASE WHEN C.FTNO = '02' AND C.\"limit\" = '有限' THEN CAST(:day AS DATE) END FROM lines l "
                   "LEFT JOIN CONTENTS C ON C.FOODNO = l.FOODNO RETURNING FOODNO, ORDERCOUNT, STOCKSTNO), "
                   "stock AS (UPDATE DAYJZB SET YYSL = YYSL + (SELECT SUM(i.ORDERCOUNT) FROM ins i WHERE "
                   "i.FOODNO = DAYJZB.FOODNO AND i.STOCKSTNO IS NOT NULL), XCSL = XCSL - (SELECT SUM(i.ORDERCOUNT) "
                   "FROM ins i WHERE i.FOODNO = DAYJZB.FOODNO AND i.STOCKSTNO IS NOT NULL) WHERE STNO = '1' AND "
                   "BUSIDATE = :day2 AND FOODNO IN (SELECT FOODNO FROM ins WHERE STOCKSTNO IS NOT NULL) RETURNING FOODNO) "
                   "SELECT (SELECT COUNT(*) FROM ins) AS N, (SELECT COUNT(*) FROM stock) AS S, "
                   "pg_notify('vz_change', 'record:' || CAST(:x2 AS VARCHAR))")
                   .arg(rows.join(QStringLiteral(", ")), fixedMul(QStringLiteral("CNT"), QStringLiteral("FOODCOUNT")),
                        fixedMul(QStringLiteral("l.PRICE"), QStringLiteral("l.CNT")),
                        fixedMul(QStringLiteral("C.COST"), QStringLiteral("l.CNT"))));
    // Parameter suffixes match the tuple index i used to build the VALUES list.
    for (int i = 0; i < pending.size(); ++i) {
        const QVariantList &l = pending[i];
        const QString n = QString::number(i);
        w.bind(QStringLiteral(":i") + n, l[0].toLongLong())
            .bind(QStringLiteral(":t") + n, parseSqlDateTime(l[1]))
            .bind(QStringLiteral(":f") + n, l[2].toString())
            .bind(QStringLiteral(":n") + n, l[3].toString())
            .bind(QStringLiteral(":u") + n, l[4].toString())
            .bind(QStringLiteral(":p") + n, l[5].toLongLong())
            .bind(QStringLiteral(":c") + n, l[6].toLongLong())
            .bind(QStringLiteral(":y") + n, l[8].toString())
            .bind(QStringLiteral(":tc") + n, l[9].toInt());
    }
    w.bind(QStringLiteral(":x"), xflsh)
        .bind(QStringLiteral(":day"), busiDate)
        .bind(QStringLiteral(":day2"), busiDate)
        .bind(QStringLiteral(":x2"), xflsh);
    drain(w);
}

// Confirming by hand: the pending lines copied, then the set-meal, stock, cost and amount updates
// (SQLite; the server's form above).
void confirmFloor(Connection &c, Connection &local, const QString &xflsh, const QDate &busiDate) {
    // The waiter's pending lines (Valid false) are read from the local database first, outside the
    // server transaction.
    QList<QVariantList> pending;
    {
        Query q(local, QStringLiteral("SELECT ID, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, COST, TYPE, TC "
                                      "FROM DayCONSUME WHERE XFLSH = :XFLSH AND Valid = :valid"));
        q.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":valid"), false).exec();
        while (q.next()) {
            QVariantList l;
            for (int i = 0; i < 10; ++i)
                l << q.raw().value(i);
            pending << l;
        }
    }
    Transaction t(c);
    if (c.isPostgres()) {
        confirmFloorOnServer(c, xflsh, pending, busiDate);
        t.commit();
        // The local lines are deleted only after the server commit, so a failed confirm leaves
        // them in place to try again.
        Query(local, QStringLiteral("DELETE FROM DayCONSUME WHERE XFLSH = :XFLSH"))
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .exec();
        return;
    }
    // Copies go in with Valid 0. The record's earlier lines are all Valid 1, so Valid = 0 singles
    // out this batch in every update that follows.
    Query ins(c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                                "ORDERCOUNT, COST, TYPE, TC, Valid) VALUES (:ID, :XFLSH, :T, :NO, :NAME, :UNIT, "
                                ":PRICE, :COUNT, :COST, :TYPE, :TC, 0)"));
    for (const QVariantList &l : pending) {
        ins.bind(QStringLiteral(":ID"), l[0].toLongLong())
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":T"), parseSqlDateTime(l[1]))
            .bind(QStringLiteral(":NO"), l[2].toString())
            .bind(QStringLiteral(":NAME"), l[3].toString())
            .bind(QStringLiteral(":UNIT"), l[4].toString())
            .bind(QStringLiteral(":PRICE"), l[5].toLongLong())
            .bind(QStringLiteral(":COUNT"), l[6].toLongLong())
            .bind(QStringLiteral(":COST"), l[7].toLongLong())
            .bind(QStringLiteral(":TYPE"), l[8].toString())
            .bind(QStringLiteral(":TC"), l[9].toInt())
            .exec();
    }
    // 退单 and 退赠 lines of this batch get their count negated.
    Query(c, QStringLiteral("UPDATE DAYCONSUME SET ORDERCOUNT = 0 - ORDERCOUNT WHERE XFLSH = :XFLSH "
                            "AND Valid = 0 AND (TYPE = '退单' OR TYPE = '退赠')"))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .exec();
    // The set meals are read in full and the statement finished before any component is inserted.
    Query meals(c, QStringLiteral("SELECT D.FOODNO, C.NAME, D.ORDERCOUNT, D.CONSUMETIME FROM DAYCONSUME D, CONTENTS C "
                                  "WHERE D.XFLSH = :XFLSH AND D.Valid = 0 AND D.FOODNO = C.FOODNO AND C.FTNO = '04'"));
    meals.bind(QStringLiteral(":XFLSH"), xflsh).exec();
    QList<QPair<QString, QString>> mealList;
    while (meals.next())
        mealList << qMakePair(meals.text(QStringLiteral("FOODNO")), meals.text(QStringLiteral("NAME")));
    meals.raw().finish();
    for (const auto &[meal, name] : mealList) {
        Query parts(c, QStringLiteral("SELECT C.FOODNO, C.NAME, C.UNIT, C.PRICE, F.FOODCOUNT FROM CONTENTS C, "
                                      "FOODMAKEUP F WHERE C.FOODNO = F.FOODNO AND F.MAINFOODNO = :NO"));
        parts.bind(QStringLiteral(":NO"), meal).exec();
        QList<QStringList> list;
        while (parts.next())
            list << QStringList{parts.text(QStringLiteral("FOODNO")), parts.text(QStringLiteral("NAME")),
                                parts.text(QStringLiteral("UNIT")), parts.text(QStringLiteral("PRICE")),
                                parts.text(QStringLiteral("FOODCOUNT"))};
        parts.raw().finish();
        // Part k gets the counter value plus k, and the counter then moves forward by the number
        // of parts: at 500, three parts become 501 to 503 and the counter 503. Each part's count
        // is its recipe FOODCOUNT.
        Query part(c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TYPE, "
                                     "REMARK, Valid) VALUES ((SELECT ID FROM ORDERID WHERE K = 1) + :k, :XFLSH, :NO, "
                                     ":NAME, :UNIT, :PRICE, :COUNT, '赠单', :REMARK, 0)"));
        int k = 0;
        for (const QStringList &p : list)
            part.bind(QStringLiteral(":k"), ++k)
                .bind(QStringLiteral(":XFLSH"), xflsh)
                .bind(QStringLiteral(":NO"), p[0])
                .bind(QStringLiteral(":NAME"), p[1])
                .bind(QStringLiteral(":UNIT"), p[2])
                .bind(QStringLiteral(":PRICE"), p[3].toLongLong())
                .bind(QStringLiteral(":COUNT"), p[4].toLongLong())
                .bind(QStringLiteral(":REMARK"), (QStringLiteral("套餐：") + name).left(20))
                .exec();
        Query(c, QStringLiteral("UPDATE ORDERID SET ID = ID + :k WHERE K = 1")).bind(QStringLiteral(":k"), k).exec();
    }
    // Only limited single items (FTNO 02) move stock: the batch's summed count goes onto YYSL and
    // comes off XCSL for the day's row of stock 1.
    Query(c, QStringLiteral("UPDATE DAYJZB SET YYSL = YYSL + (SELECT SUM(D.ORDERCOUNT) FROM DAYCONSUME D "
                            "WHERE D.XFLSH = :XFLSH AND D.Valid = 0 AND D.FOODNO = DAYJZB.FOODNO), "
                            "XCSL = XCSL - (SELECT SUM(D.ORDERCOUNT) FROM DAYCONSUME D "
                            "WHERE D.XFLSH = :XFLSH2 AND D.Valid = 0 AND D.FOODNO = DAYJZB.FOODNO) "
                            "WHERE STNO = '1' AND BUSIDATE = :BUSIDATE AND FOODNO IN (SELECT D.FOODNO FROM "
                            "DAYCONSUME D, CONTENTS C WHERE D.XFLSH = :XFLSH3 AND D.Valid = 0 AND "
                            "D.FOODNO = C.FOODNO AND C.FTNO = '02' AND C.\"limit\" = '有限')"))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":XFLSH2"), xflsh)
        .bind(QStringLiteral(":XFLSH3"), xflsh)
        .bind(QStringLiteral(":BUSIDATE"), busiDate)
        .exec();
    // Cost becomes the dish's cost times the count, worked out with fixedMul.
    Query(c, QStringLiteral("UPDATE DAYCONSUME SET COST = (SELECT %1 FROM CONTENTS C WHERE C.FOODNO = "
                            "DAYCONSUME.FOODNO), SERVICE = 0, REBATEMONEY = 0 WHERE XFLSH = :XFLSH AND Valid = 0")
                 .arg(fixedMul(QStringLiteral("C.COST"), QStringLiteral("DAYCONSUME.ORDERCOUNT"))))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .exec();
    // Charged lines are priced and marked valid first. The next update then finds only the 赠单 and
    // 退赠 lines still at Valid 0 and sets their total to zero. Swapping the two would price
    // nothing.
    Query(c, QStringLiteral("UPDATE DAYCONSUME SET TOTALMONEY = %1, Valid = 1, REWARDMONEY = 0 WHERE XFLSH = :XFLSH "
                            "AND Valid = 0 AND TYPE <> '赠单' AND TYPE <> '退赠'")
                 .arg(fixedMul(QStringLiteral("PRICE"), QStringLiteral("ORDERCOUNT"))))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .exec();
    Query(c, QStringLiteral("UPDATE DAYCONSUME SET TOTALMONEY = 0, Valid = 1, REWARDMONEY = 0 WHERE XFLSH = :XFLSH "
                            "AND Valid = 0"))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .exec();
    t.commit();
    // After the commit, for the same reason as in the server branch.
    Query(local, QStringLiteral("DELETE FROM DayCONSUME WHERE XFLSH = :XFLSH")).bind(QStringLiteral(":XFLSH"), xflsh).exec();
}

// The bill by hand, reading only: the record with its sort, type and the rounding setting
// (1 statement), the lines summed by the billing flags of their category (1 statement).
Money billFloor(Connection &c, const QString &desk) {
    Query rec(c, QStringLiteral(
                     "SELECT O.XFLSH, O.CLIENTCOUNT, O.REBATE, O.ISSCOT, O.CZDATE, C.CONSUMEMONEY, C.SEVICERATE, "
                     "T.CONSUMENAME, (SELECT vrvalue FROM SYSVARIABLE WHERE vrname = 'BalaMoneyInt') AS B "
                     "FROM OPENDESK O LEFT JOIN CONSUMESORT C ON O.CSNO = C.CSNO LEFT JOIN CONSUMETYPE T "
                     "ON C.CONSUMENO = T.CONSUMENO WHERE O.DESKNO = :d AND O.BALAFLAG = 0"));
    rec.bind(QStringLiteral(":d"), desk).exec();
    rec.next();
    const QString xflsh = rec.text(QStringLiteral("XFLSH"));
    rec.raw().finish();
    Query sum(c, QStringLiteral(
                     "SELECT S.TSCONSUME, S.SEVICE, S.isPERCENT, CAST(SUM(CASE WHEN D.TYPE = '点单' OR "
                     "D.TYPE = '退单' THEN D.TOTALMONEY ELSE 0 END) AS BIGINT) AS T, "
                     "CAST(SUM(D.COST) AS BIGINT) AS C, CAST(SUM(D.REWARDMONEY) AS BIGINT) AS R "
                     "FROM DAYCONSUME D LEFT JOIN CONTENTS C ON D.FOODNO = C.FOODNO LEFT JOIN SPECSORT S "
                     "ON C.SSNO = S.SSNO WHERE D.XFLSH = :x AND D.Valid = 1 "
                     "GROUP BY S.TSCONSUME, S.SEVICE, S.isPERCENT"));
    sum.bind(QStringLiteral(":x"), xflsh).exec();
    Money total;
    while (sum.next())
        total += sum.money(QStringLiteral("T"));
    return total;
}

// Checkout by hand in one transaction: the day held and read (1 statement), the desk settled,
// which holds it (1), its record held and read with its sort (1), the bill summed by category
// (1); then on PostgreSQL one statement draws the serial, stamps the record and writes the
// receipt and its two payment lines (1; 5 in all). SQLite draws the serial and writes the three
// in statements of their own (8 in all).
void checkoutFloor(Connection &c, const QString &desk) {
    // Like the opening serial, but of kind S. Its server form is also pasted into the single
    // PostgreSQL statement below.
    static const SqlPair serialSql = SqlPair::build([](const Dialect &d) {
        const QString counter = QStringLiteral("CAST(substr(SERIAL.SSERIAL, 13, 3) AS INTEGER)");
        return QStringLiteral("INSERT INTO SERIAL(BNNO, SDATE, SSERIAL, SSERIALTYPE) "
                              "VALUES(:BNNO, :BusiDate, :SerialNo, 'S') "
                              "ON CONFLICT (BNNO, SSERIALTYPE, SDATE) DO UPDATE SET SSERIAL = ") +
               d.concat({QStringLiteral(":Prefix"), d.zeroPad(counter + QStringLiteral(" + 1"), 3)}) +
               QStringLiteral(" WHERE ") + counter + QStringLiteral(" < 999 RETURNING SSERIAL");
    });
    Transaction t(c);
    static const QString daySql =
        QStringLiteral("SELECT vrname, vrvalue FROM SYSVARIABLE WHERE vrname IN ('DayOver', 'BusiDate') "
                       "ORDER BY vrname");
    // The locking form holds the day rows against a concurrent day change; the other form has no
    // lock clause.
    Query day(c, SqlPair{daySql + QStringLiteral(" FOR SHARE"), daySql});
    day.exec();
    QDate busiDate;
    // The business date for the receipt and the serial comes from the BusiDate row.
    while (day.next())
        if (day.text(QStringLiteral("vrname")) == QLatin1String("BusiDate"))
            busiDate = QDate::fromString(day.text(QStringLiteral("vrvalue")), Qt::ISODate);
    // Only a desk in use (1 or 5) can be settled. Setting it to 2 also takes its row lock until
    // the commit.
    Query status(
        c, QStringLiteral("UPDATE DESK SET STATUS = '2' WHERE DESKNO = :desk AND STATUS IN ('1', '5')"));
    status.bind(QStringLiteral(":desk"), desk).exec();
    if (status.rowsAffected() != 1)
        throw DbError(QStringLiteral("desk %1 not in use").arg(desk));
    // The record with what the bill rules read of it: its sort and type, guests, discount, invoice.
    static const QString recordSql = QStringLiteral(
        "SELECT O.XFLSH, O.CARDNO, O.CLIENTCOUNT, O.REBATE, O.ISSCOT, O.CZDATE, C.CONSUMEMONEY, "
        "C.SEVICERATE, "
        "T.CONSUMENAME FROM OPENDESK O LEFT JOIN CONSUMESORT C ON O.CSNO = C.CSNO LEFT JOIN CONSUMETYPE T "
        "ON C.CONSUMENO = T.CONSUMENO WHERE O.DESKNO = :d AND O.BALAFLAG = 0");
    Query rec(c, SqlPair{recordSql + QStringLiteral(" FOR UPDATE OF O"), recordSql});
    rec.bind(QStringLiteral(":d"), desk).exec();
    rec.next();
    const QString xflsh = rec.text(QStringLiteral("XFLSH"));
    rec.raw().finish();
    // The bill: the lines by the billing flags of their category, in one statement.
    Query sum(c, QStringLiteral(
                     "SELECT S.TSCONSUME, S.SEVICE, S.isPERCENT, CAST(SUM(CASE WHEN D.TYPE = '点单' OR "
                     "D.TYPE = '退单' THEN D.TOTALMONEY ELSE 0 END) AS BIGINT) AS T, "
                     "CAST(SUM(D.COST) AS BIGINT) AS C, CAST(SUM(D.REWARDMONEY) AS BIGINT) AS R "
                     "FROM DAYCONSUME D LEFT JOIN CONTENTS C ON D.FOODNO = C.FOODNO LEFT JOIN SPECSORT S "
                     "ON C.SSNO = S.SSNO WHERE D.XFLSH = :x AND D.Valid = 1 "
                     "GROUP BY S.TSCONSUME, S.SEVICE, S.isPERCENT"));
    sum.bind(QStringLiteral(":x"), xflsh).exec();
    Money total, cost, reward;
    while (sum.next()) {
        total += sum.money(QStringLiteral("T"));
        cost += sum.money(QStringLiteral("C"));
        reward += sum.money(QStringLiteral("R"));
    }
    sum.raw().finish();
    // Receipt serials use cashier 009 and kind S, so they follow the same character layout as the
    // record serials.
    const QString prefix =
        QStringLiteral("S") + busiDate.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("009");
    // sklsh is empty on the PostgreSQL path, where the statement takes the serial from its s step
    // and has no :s parameter.
    const auto bindReceipt = [&](Query &q, const QString &sklsh) {
        if (!sklsh.isEmpty())
            q.bind(QStringLiteral(":s"), sklsh);
        q.bind(QStringLiteral(":d"), busiDate)
            .bind(QStringLiteral(":t1"), total)
            .bind(QStringLiteral(":t2"), total)
            .bind(QStringLiteral(":t3"), total)
            .bind(QStringLiteral(":c"), cost)
            .bind(QStringLiteral(":r"), reward)
            .bind(QStringLiteral(":rm"), QStringLiteral("现金:x;微信支付:10;"))
            .bind(QStringLiteral(":ws"), Workstation)
            .bind(QStringLiteral(":cz"), QDateTime::currentDateTime())
            .bind(QStringLiteral(":m1"), total - Money::units(10))
            .bind(QStringLiteral(":m2"), Money::units(10));
    };
    // The cash line is the total less 10 units and the WeChat line is 10 units, so the payments
    // add up to the total.
    const auto bindSerial = [&](Query &q) {
        q.bind(QStringLiteral(":BNNO"), QStringLiteral("009"))
            .bind(QStringLiteral(":BusiDate"), busiDate.startOfDay())
            .bind(QStringLiteral(":SerialNo"), prefix + QStringLiteral("001"))
            .bind(QStringLiteral(":Prefix"), prefix);
    };
    if (c.isPostgres()) {
        // s draws the serial, and o, r and the final insert each take SSERIAL from it: the
        // record's receipt number, the receipt and its two payment lines in one round trip.
        Query all(c, QStringLiteral("WITH s AS (%1), o AS (UPDATE OPENDESK SET SKLSH = (SELECT SSERIAL FROM s) "
                                    "WHERE XFLSH = :x), r AS (INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, "
                                    "TRUEMONEY, FOOD, COST, OrderReward, Remark, NMNO, BNNO, CZDATE) SELECT SSERIAL, "
                                    "CAST(:d AS DATE), CAST(:t1 AS BIGINT), CAST(:t2 AS BIGINT), CAST(:t3 AS BIGINT), "
                                    "CAST(:c AS BIGINT), CAST(:r AS BIGINT), CAST(:rm AS VARCHAR), "
                                    "(SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :ws), '009', "
                                    "CAST(:cz AS TIMESTAMP) FROM s) "
                                    "INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) SELECT SSERIAL, V.P, V.M FROM s, "
                                    "(VALUES ('01', CAST(:m1 AS BIGINT)), ('03', CAST(:m2 AS BIGINT))) V (P, M)")
                                 .arg(serialSql.net));
        bindSerial(all);
        all.bind(QStringLiteral(":x"), xflsh);
        bindReceipt(all, {});
        all.exec();
        t.commit();
        return;
    }
    // SQLite draws the serial on its own and passes it into the three statements that follow.
    Query serial(c, serialSql);
    bindSerial(serial);
    serial.exec();
    serial.next();
    const QString sklsh = serial.text(QStringLiteral("SSERIAL"));
    serial.raw().finish();
    Query(c, QStringLiteral("UPDATE OPENDESK SET SKLSH = :s WHERE XFLSH = :x"))
        .bind(QStringLiteral(":s"), sklsh)
        .bind(QStringLiteral(":x"), xflsh)
        .exec();
    Query receipt(c, QStringLiteral(
                         "INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, FOOD, COST, OrderReward, "
                         "Remark, NMNO, BNNO, CZDATE) VALUES (:s, :d, :t1, :t2, :t3, :c, :r, :rm, "
                         "(SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :ws), '009', :cz)"));
    bindReceipt(receipt, sklsh);
    receipt.exec();
    Query(c, QStringLiteral(
                 "INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES (:s1, '01', :m1), (:s2, '03', :m2)"))
        .bind(QStringLiteral(":s1"), sklsh)
        .bind(QStringLiteral(":m1"), total - Money::units(10))
        .bind(QStringLiteral(":s2"), sklsh)
        .bind(QStringLiteral(":m2"), Money::units(10))
        .exec();
    t.commit();
}

// Clearing a settled desk by hand: the desk freed, the receipt left for the handover, the lines
// confirmed and the record closed. PostgreSQL: one statement in the transaction; SQLite: the
// status change and the two updates (3).
void clearFloor(Connection &c, const QString &desk) {
    // Each branch commits only after its check passes. A desk not in status 2 throws first.
    Transaction t(c);
    if (c.isPostgres()) {
        // b finds the record only when f freed the desk, so a desk that was not settled changes
        // nothing and N is 0.
        Query all(c, QStringLiteral(
                         "WITH f AS (UPDATE DESK SET STATUS = '0' WHERE DESKNO = :d1 AND STATUS = '2' RETURNING DESKNO), "
                         "b AS (SELECT XFLSH FROM OPENDESK WHERE DESKNO = :d2 AND BALAFLAG = 0 AND EXISTS "
                         "(SELECT 1 FROM f)), v AS (UPDATE DAYCONSUME SET Valid = 1 WHERE XFLSH IN (SELECT XFLSH FROM b)), "
                         "o AS (UPDATE OPENDESK SET BALAFLAG = 1 WHERE XFLSH IN (SELECT XFLSH FROM b)) "
                         "SELECT COUNT(*) AS N FROM f"));
        all.bind(QStringLiteral(":d1"), desk).bind(QStringLiteral(":d2"), desk).exec();
        if (!all.next() || all.integer(QStringLiteral("N")) != 1)
            throw DbError(QStringLiteral("desk %1 not settled").arg(desk));
        t.commit();
        return;
    }
    Query status(c, QStringLiteral("UPDATE DESK SET STATUS = '0' WHERE DESKNO = :desk AND STATUS = '2'"));
    status.bind(QStringLiteral(":desk"), desk).exec();
    if (status.rowsAffected() != 1)
        throw DbError(QStringLiteral("desk %1 not settled").arg(desk));
    // The lines are updated before the record: they are found through BALAFLAG = 0, which the
    // second update sets to 1.
    for (const QString &sql :
         {QStringLiteral(
              "UPDATE DAYCONSUME SET Valid = 1 WHERE XFLSH IN (SELECT XFLSH FROM OPENDESK WHERE DESKNO = :d "
              "AND BALAFLAG = 0)"),
          QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1 WHERE DESKNO = :d AND BALAFLAG = 0")})
        Query(c, sql).bind(QStringLiteral(":d"), desk).exec();
    t.commit();
}

// Moving a party by hand: both desks' statuses changed under their row locks, the record re-pointed.
void moveFloor(Connection &c, const QString &from, const QString &to) {
    Transaction t(c);
    // Both status changes run before the check, and the throw comes before the commit. The source
    // must be in status 1 and the target in status 0.
    Query leave(c, QStringLiteral("UPDATE DESK SET STATUS = '0' WHERE DESKNO = :desk AND STATUS = '1'"));
    leave.bind(QStringLiteral(":desk"), from).exec();
    Query take(c, QStringLiteral("UPDATE DESK SET STATUS = '1' WHERE DESKNO = :desk AND STATUS = '0'"));
    take.bind(QStringLiteral(":desk"), to).exec();
    if (leave.rowsAffected() != 1 || take.rowsAffected() != 1)
        throw DbError(QStringLiteral("desk %1 or %2 not as expected").arg(from, to));
    Query(c, QStringLiteral("UPDATE OPENDESK SET DESKNO = :to WHERE DESKNO = :from AND BALAFLAG = 0"))
        .bind(QStringLiteral(":to"), to)
        .bind(QStringLiteral(":from"), from)
        .exec();
    t.commit();
}

// Ten pending lines as a waiter takes them: singles, a limited item, a set meal, one gift.
void takeOrder(OrderStore &orders, const Venue &v, const QString &xflsh, int round) {
    for (int k = 0; k < 10; ++k) {
        int d;
        if (k == 3)
            d = v.limitedItems[round % v.limitedItems.size()];
        else if (k == 6)
            d = v.setMeals[round % v.setMeals.size()];
        else
            d = v.singles[(round * 10 + k * 37) % v.singles.size()];
        // An empty id means the dish could not be added.
        const auto id = orders.AddPendingLine(xflsh, dishNo(d));
        if (!id)
            throw DbError(QStringLiteral("dish %1 missing").arg(dishNo(d)));
        // The ninth line is edited into a 赠单.
        if (k == 8)
            orders.UpdatePendingLine(*id, PendingEdit{Money::units(1), Money::units(20), QStringLiteral("赠单"), {}, {}, {}});
    }
}

// Creates both schemas, seeds, then times each step through the routines (ours) and by hand
// (floor) on the same connection. The steps run in order: each uses desks and records the earlier
// ones left in a known state.
void run(QTextStream &out, std::unique_ptr<Connection> conn, std::unique_ptr<Connection> local, const QString &backend,
         int rounds) {
    Connection &c = *conn;
    FirstOperator first;
    first.password = QStringLiteral("bench");
    Schema::create(c, first);
    Schema::openLocal(*local);
    Venue v;
    QElapsedTimer seeding;
    seeding.start();
    seed(c, v);
    out << QStringLiteral("%1: seeded %2 desks, %3 dishes, %4 lines, %5 open desks in %6 ms")
               .arg(backend)
               .arg(Departments * DesksPerDepartment)
               .arg(Dishes)
               .arg(Lines)
               .arg(v.openXflsh.size())
               .arg(seeding.elapsed())
        << Qt::endl;
    // Planner statistics as a venue would have them after a day's trading.
    QSqlQuery(c.db()).exec(QStringLiteral("ANALYZE"));

    DeskMapStore map(c);
    const auto dept = [](int i) { return departNo(i % Departments); };
    int mapped = 0;
    // mapped adds up the desks read, for the per-round count in the table heading.
    const Counted mapOurs =
        timeEachCounted(rounds, c, [&](int i) { mapped += int(map.Build(dept(i)).desks.size()); });
    const Counted mapFloorMs = timeEachCounted(rounds, c, [&](int i) { mapFloor(c, dept(i)); });

    OpenDeskStore opening(c, Operator, Workstation);
    // Opening takes rounds free desks for the routine and the next rounds for the hand-written
    // form. The seeding leaves 96.
    if (v.freeDesks.size() < 2 * rounds)
        throw DbError(QStringLiteral("only %1 free desks for %2 rounds").arg(v.freeDesks.size()).arg(rounds));
    QStringList opened;
    const Counted openOurs = timeEachCounted(rounds, c, [&](int i) {
        OpenDeskInput in;
        in.deskNo = v.freeDesks[i];
        in.csno = QStringLiteral("01");
        in.clientCount = 4;
        const OpenDeskResult r = opening.OpenDesk(in);
        if (!r.ok)
            throw DbError(QStringLiteral("OpenDesk %1: %2").arg(in.deskNo, r.message));
        opened << r.xflsh;
    });
    const Counted openFloorMs =
        timeEachCounted(rounds, c, [&](int i) { openFloor(c, v.freeDesks[rounds + i], v.busiDate); });

    // The store reads pending lines from the local database and writes the confirmed ones to the
    // server.
    OrderStore orders(c, *local, Workstation, LocalOutMode::All);
    Counted confirmOurs, confirmFloorMs;
    // Appends one timed call to a step's figures.
    const auto timeOnce = [&c](Counted &into, const std::function<void()> &step) {
        qint64 sent = 0;
        into.ms << timed(c, sent, step);
        into.statements << sent;
    };
    // Round i takes the same order on two open records: record 2i for the routine and 2i + 1 for
    // the hand-written form. Both run from the front of the list, away from the bill desk at the
    // end.
    for (int i = 0; i < rounds; ++i) {
        const QString xflsh = v.openXflsh[(2 * i) % v.openXflsh.size()];
        takeOrder(orders, v, xflsh, i);
        timeOnce(confirmOurs, [&] {
            if (const StepResult r = orders.ConfirmOrder(xflsh); !r)
                throw DbError(QStringLiteral("ConfirmOrder %1: %2").arg(xflsh, r.message));
        });
        const QString other = v.openXflsh[(2 * i + 1) % v.openXflsh.size()];
        takeOrder(orders, v, other, i);
        timeOnce(confirmFloorMs, [&] { confirmFloor(c, *local, other, v.busiDate); });
    }

    BillCalc bill(c);
    Money due;
    // The bill desk's lines are left alone up to here, so every sample reads the same 50 lines.
    const Counted billOurs = timeEachCounted(rounds, c, [&](int) {
        if (!bill.CalcBill(v.billDesk, QStringLiteral("0")))
            throw DbError(QStringLiteral("CalcBill %1 failed").arg(v.billDesk));
        due = bill.figures().BillTotal;
    });
    const Counted billFloorMs = timeEachCounted(rounds, c, [&](int) { billFloor(c, v.billDesk); });

    // Checkout in cash and WeChat of desks seated since the start of the evening, then their clearing.
    Query(c, QStringLiteral("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('03', '微信支付')")).exec();
    const auto deskOf = [&](const QString &xflsh) {
        Query q(c, QStringLiteral("SELECT DESKNO FROM OPENDESK WHERE XFLSH = :x"));
        q.bind(QStringLiteral(":x"), xflsh).exec();
        q.next();
        const QString desk = q.text(QStringLiteral("DESKNO"));
        q.raw().finish();
        return desk;
    };
    CheckoutStore checkout(c, Operator, Workstation);
    QStringList settledOurs, settledFloor;
    Counted checkoutOurs, checkoutFloorMs;
    for (int i = 0; i < rounds; ++i) {
        // Checkout works from the end of the open records: 199 - 2i for the routine, 198 - 2i by
        // hand. Round 0 therefore settles the bill desk, which is why billing is timed before
        // this.
        const QString ours = deskOf(v.openXflsh[v.openXflsh.size() - 1 - 2 * i]);
        // The bill is worked out untimed, so the payment grid can be filled with its total.
        BillCalc shown(c);
        shown.CalcBill(ours, QStringLiteral("1"));
        const Money total = shown.figures().BillTotal;
        PayGrid grid;
        grid.rows = {
            PayRow{QStringLiteral("01"), QStringLiteral("现金"), (total - Money::units(10)).toString()},
            PayRow{QStringLiteral("03"), QStringLiteral("微信支付"), QStringLiteral("10")}};
        timeOnce(checkoutOurs, [&] {
            const ReceiptResult r = checkout.SaveReceipt(ours, true, {grid, total, total, {}, {}});
            if (!r.ok)
                throw DbError(QStringLiteral("SaveReceipt %1: %2").arg(ours, r.message));
        });
        settledOurs << ours;
        const QString other = deskOf(v.openXflsh[v.openXflsh.size() - 2 - 2 * i]);
        timeOnce(checkoutFloorMs, [&] { checkoutFloor(c, other); });
        settledFloor << other;
    }
    // A party split in three equal shares and each share settled in cash, the split window's
    // reading before each, on desks neither the ordering nor the checkout above touched.
    SplitStore splitting(c, Operator, Workstation);
    Counted splitOurs;
    for (int i = 0; i < rounds; ++i) {
        // Split desks lie just below the checkout range and above the ordering range. With 30
        // rounds they run from index 139 down to 110, between ordering's 0–59 and checkout's
        // 140–199.
        const int k = int(v.openXflsh.size()) - 1 - 2 * rounds - i;
        if (k < 2 * rounds + 1)
            throw DbError(QStringLiteral("only %1 open desks for %2 rounds").arg(v.openXflsh.size()).arg(rounds));
        const QString desk = deskOf(v.openXflsh[k]);
        timeOnce(splitOurs, [&] {
            if (const StepResult r = splitting.SplitEqually(desk, 3); !r)
                throw DbError(QStringLiteral("SplitEqually %1: %2").arg(desk, r.message));
            for (int part = 1; part <= 3; ++part) {
                // The split is read again before each part, so the share and the bill stamp match
                // the parts already settled.
                const SplitView shown = splitting.ReadSplit(desk);
                const Money share = shown.part(part)->figures.collect;
                PayGrid grid;
                grid.rows = {PayRow{QStringLiteral("01"), QStringLiteral("现金"), share.toString()}};
                const ReceiptResult r = splitting.SettlePart(desk, part, share,
                                                             {grid, share, shown.bill.BillTotal, {}, shown.computedAt});
                if (!r.ok)
                    throw DbError(QStringLiteral("SettlePart %1 %2: %3").arg(desk).arg(part).arg(r.message));
            }
        });
    }
    DeskBillStore clearing(c, Operator);
    // Each side clears only the desks it settled itself.
    const Counted clearOurs = timeEachCounted(rounds, c, [&](int i) {
        if (const StepResult r = clearing.ClearDesk(settledOurs[i]); !r)
            throw DbError(QStringLiteral("ClearDesk %1: %2").arg(settledOurs[i], r.message));
    });
    const Counted clearFloorMs = timeEachCounted(rounds, c, [&](int i) { clearFloor(c, settledFloor[i]); });

    // The desks opened above move to the desks just cleared.
    DeskMoveStore moving(c);
    // The routine moves the desks it opened onto the desks it cleared. The hand-written form does
    // the same with its own, since a move needs a target in status 0.
    const Counted moveOurs = timeEachCounted(rounds, c, [&](int i) {
        if (const CombineResult r = moving.MoveDesk(v.freeDesks[i], settledOurs[i]); !r.step)
            throw DbError(QStringLiteral("MoveDesk %1: %2").arg(v.freeDesks[i], r.step.message));
    });
    const Counted moveFloorMs =
        timeEachCounted(rounds, c, [&](int i) { moveFloor(c, v.freeDesks[rounds + i], settledFloor[i]); });

    // The cashier's shift with every receipt above, handed over once: the figures shown, then the
    // handover itself.
    Counted handoverOurs;
    // A single sample, so its median is that one time. The handover takes the figures as
    // LoadShiftReport gives them and throws if its status is not Done.
    timeOnce(handoverOurs, [&] {
        const HandoverResult r =
            HandOver(c, {Operator, Workstation, {}, {}, LoadShiftReport(c, Operator)});
        if (r.status != HandoverResult::Status::Done)
            throw DbError(QStringLiteral("HandOver: the figures changed"));
    });

    // A member card at the till, at the card's own hash cost: the right password, and wrong ones
    // (a lock every fifth, over by the next try twenty minutes on).
    Query(c, QStringLiteral("INSERT INTO MEMBERTYPE (MTNO, CARDTYPE, REBATE) VALUES ('01', '金卡', 10)")).exec();
    const QString card = QStringLiteral("880001"), password = QStringLiteral("135790");
    // The card is saved with its password before the checks.
    if (!SaveMemberCard(c, {}, {.cardNo = card, .mtno = QStringLiteral("01"), .cardName = QStringLiteral("黄志强")},
                        password, Operator))
        throw DbError(QStringLiteral("SaveMemberCard failed"));
    const Counted cardOurs = timeEachCounted(rounds, c, [&](int) {
        if (!CheckMemberCard(c, card, password, Operator).card)
            throw DbError(QStringLiteral("CheckMemberCard refused the right password"));
    });
    const QDateTime cardStart = QDateTime::currentDateTime();
    // Try i is stamped i × 20 minutes after the first, so each try falls past the lock the one
    // before it may have set.
    const Counted wrongCardOurs = timeEachCounted(rounds, c, [&](int i) {
        if (CheckMemberCard(c, card, QStringLiteral("000000"), Operator, cardStart.addSecs(i * 20 * 60)).card)
            throw DbError(QStringLiteral("CheckMemberCard took a wrong password"));
    });

    // A markdown table, one row per step, with both medians, their ratio and the statement counts.
    out << Qt::endl << QStringLiteral("%1, %2 rounds, milliseconds as median (min–max)").arg(backend).arg(rounds)
        << Qt::endl << Qt::endl;
    out << "| step | ours (median ms) | floor (median ms) | ratio | statements ours / floor |" << Qt::endl;
    out << "|---|---|---|---|---|" << Qt::endl;
    const auto counted = [&out](const QString &step, const Counted &ours, const Counted &floor) {
        row(out, step, ours.ms, floor.ms,
            statementsCell(ours.statements) + QStringLiteral(" / ") + statementsCell(floor.statements));
    };
    // The average desk count per map, with max keeping the divisor at least 1.
    counted(QStringLiteral("desk map of one department (%1 desks read)").arg(mapped / std::max(1, rounds)), mapOurs,
            mapFloorMs);
    counted(QStringLiteral("open a desk"), openOurs, openFloorMs);
    counted(QStringLiteral("confirm an order of 10 lines"), confirmOurs, confirmFloorMs);
    counted(QStringLiteral("CalcBill, desk of %1 lines (due %2)").arg(BillDeskLines).arg(due.toString()), billOurs,
            billFloorMs);
    counted(QStringLiteral("checkout with two payment kinds"), checkoutOurs, checkoutFloorMs);
    counted(QStringLiteral("clear"), clearOurs, clearFloorMs);
    counted(QStringLiteral("move a party to a free desk"), moveOurs, moveFloorMs);
    // Steps with no hand-written form get an empty Counted for the floor column.
    counted(QStringLiteral("handover of a shift of %1 receipts").arg(2 * rounds), handoverOurs, {});
    counted(QStringLiteral("split in three and settle each"), splitOurs, {});
    counted(QStringLiteral("member card, right password"), cardOurs, {});
    counted(QStringLiteral("member card, wrong password"), wrongCardOurs, {});
    out << Qt::endl;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int roundsIndex = args.indexOf(QStringLiteral("--rounds"));
    // Index 0 is the program name, so only a later --rounds counts. The value is held to 1–45, and
    // a missing or unreadable one becomes 1. Without the option the count is 30.
    const int rounds = roundsIndex > 0 ? std::clamp(args.value(roundsIndex + 1).toInt(), 1, 45) : 30;
    const bool keep = args.contains(QStringLiteral("--keep"));

    QTemporaryDir dir;
    // With --keep the directory, and with it the SQLite files, stays after exit.
    dir.setAutoRemove(!keep);
    try {
        run(out, Connection::openSqlite(dir.filePath(QStringLiteral("bench.db"))),
            Connection::openSqlite(dir.filePath(QStringLiteral("local.db"))), QStringLiteral("SQLite"), rounds);
        if (keep)
            out << "SQLite database kept: " << dir.filePath(QStringLiteral("bench.db")) << Qt::endl;
        // PostgreSQL runs only when the arguments name a server. Its local database is a file of
        // its own.
        if (auto pg = bench::ScratchPostgres::fromArguments(args, QStringLiteral("vz_bench_frontdesk"))) {
            run(out, Connection::openPostgres(pg->params()),
                Connection::openSqlite(dir.filePath(QStringLiteral("local-pg.db"))), QStringLiteral("PostgreSQL"),
                rounds);
            if (keep) {
                // With --keep the scratch PostgreSQL database is not dropped, and its name is
                // printed.
                pg->keep();
                out << "PostgreSQL database kept: " << pg->params().database << Qt::endl;
            }
        }
    } catch (const DbError &e) {
        // A database error in either run stops the program with status 1.
        out << "vz_bench_frontdesk: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
