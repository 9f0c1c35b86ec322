/*
 * Rebuilds the demo venue's last thirty business dates of stock so that they end on the quantities
 * today's DAYJZB rows carry in. planMonth walks back from those rows and yesterday's table sales,
 * fixing each day's draws, staff meal, write-offs, returns and sales, then adding purchases and
 * freezer transfers in whole lots. Month deletes the old rows of those dates, bulk-writes the
 * month's pending consumption lines, then replays each day in order under its own BusiDate:
 * opening or carried rows, purchases, transfers, returns and write-offs, the day's consumption
 * documents and supplier payments. It ends by checking yesterday's closing against today's rows
 * and stamping operation times.
 */
#include "DemoStockMonth.h"

#include "BulkInsert.h"
#include "ConsumptionStore.h"
#include "ConsumptionTexts.h"
#include "DemoData.h"
#include "MaterialStore.h"
#include "Query.h"
#include "Schema.h"
#include "SerialNumbers.h"
#include "SettlementStore.h"
#include "StockStore.h"
#include "SysVariables.h"

#include <QHash>
#include <QTime>
#include <cmath>
#include <map>
#include <vector>

namespace vz {

namespace {

// Day indices 0 to 29 run from today minus 30 to yesterday; the day fields of writeOffs, returns
// and paymentDays must stay below this.
constexpr int MonthDays = 30;

// The storekeeper 刘洋 enters the month.
const QString Storekeeper = QStringLiteral("005");
// Staff members named on the documents: the floor manager takes deliveries, the others draw goods.
const QString Receiver = QStringLiteral("0001");
const QString KitchenRunner = QStringLiteral("0002");
const QString StaffMealCook = QStringLiteral("0003");

QString u(const char *s) {
    return QString::fromUtf8(s);
}

// Rounds n * Scale to the nearest raw integer, so float noise in a quantity cannot leave a stray
// raw unit.
Money units(double n) {
    return Money::fromRaw(std::llround(n * double(Money::Scale)));
}

// How the kitchen keeps one item in one store.
struct Material {
    const char *food;
    const char *store;
    // In the table each row fills exactly one of supplier and fromStore; planMonth tests supplier
    // first.
    const char *supplier;  // bought from this supplier, or
    const char *fromStore; // moved in from this store
    double use;            // the kitchen's draw on a quiet weekday
    double staffMeal;      // taken for the staff meal every day
    double step;           // draws are rounded to this
    double lot;            // bought or moved in multiples of this
    double keep;           // when goods come in, about this much at most is left
};

// A receiving store is listed before the store it draws from, which sees its transfers as outflows.
const Material materials[] = {
    {"9001", "1", "004", "", 14, 0, 1, 10, 12},   // 光鸡
    {"9002", "1", "004", "", 6, 0, 1, 5, 6},      // 光鹅
    {"9003", "1", "003", "", 26, 0, 0.5, 10, 30}, // 猪排骨
    {"9004", "1", "003", "", 18, 0, 0.5, 10, 20}, // 牛肉
    {"9005", "1", "003", "", 9, 3, 0.5, 10, 15},  // 猪骨
    {"9101", "4", "", "1", 20, 0, 0.5, 40, 25},   // 基围虾, kept frozen
    {"9101", "1", "005", "", 0, 0, 0.5, 10, 10},  // bought into the main store
    {"9102", "4", "006", "", 11, 0, 0.5, 5, 12},  // 石斑鱼
    {"9103", "4", "005", "", 8, 0, 0.5, 5, 10},   // 濑尿虾
    {"9201", "1", "002", "", 28, 4, 0.5, 10, 20}, // 菜心
    {"9202", "1", "001", "", 7, 0, 0.5, 5, 6},    // 芽菜
    {"9203", "1", "001", "", 28, 0, 0.5, 10, 25}, // 河粉
    {"9204", "1", "009", "", 38, 6, 1, 50, 150},  // 大米
    {"9205", "1", "009", "", 6, 1, 0.5, 10, 40},  // 花生油
};

// The weekdays each supplier delivers on (Monday first); the market stall comes every morning.
bool delivers(const QString &supplier, const QDate &day) {
    // Built once; a supplier missing from the table, such as 001, counts as delivering every day,
    // and dayOfWeek is Qt's 1 for Monday to 7 for Sunday.
    static const QHash<QString, QList<int>> days = {
        {QStringLiteral("002"), {1, 3, 5, 6}}, {QStringLiteral("003"), {1, 3, 5, 6}},
        {QStringLiteral("004"), {2, 5}}, // 走地鸡，每周二、五送货
        {QStringLiteral("005"), {2, 6}},       {QStringLiteral("006"), {2, 4, 6, 7}},
        {QStringLiteral("009"), {1}},
    };
    const auto it = days.constFind(supplier);
    return it == days.cend() || it->contains(day.dayOfWeek());
}

// Weekends are busier.
double dayFactor(const QDate &day) {
    // Indexed by dayOfWeek - 1, so Saturday is 1.5: 9001 with use 14 draws 21 on a Saturday.
    static const double byWeekday[] = {1.0, 0.9, 1.0, 1.0, 1.2, 1.5, 1.4};
    return byWeekday[day.dayOfWeek() - 1];
}

// Prices move a little from week to week around the item's cost.
Money weekPrice(Money cost, int dayIndex) {
    // dayIndex / 7 picks the week, so day 9 is priced at 104 percent of cost; indices up to 34
    // stay inside the table.
    static const int percent[] = {100, 104, 98, 102, 100};
    // The product truncates, then the rounding below adds 500 and drops the last three digits: raw
    // 123456 becomes 123000, raw 123500 becomes 124000.
    const qint64 raw = cost.raw() * percent[dayIndex / 7] / 100;
    // To the dime.
    return Money::fromRaw((raw + 500) / 1000 * 1000);
}

struct Fixed {
    int day;
    const char *store;
    const char *food;
    double quantity;
    const char *supplier;
    const char *remark;
};

// Write-offs are posted at 21:30 at the item's cost; in the plan their quantities are outflow of
// their day.
const Fixed writeOffs[] = {
    {4, "1", "9201", 3, "", "菜叶发黄"},
    {11, "4", "9101", 1.5, "", "解冻后变质"},
    {18, "1", "9202", 2, "", "发酸变质"},
    {25, "4", "9102", 2, "", "死鱼"},
};

// Returns go back to the named supplier at 10:00, priced by weekPrice, and join the unpaid
// documents as purchases do.
const Fixed returns[] = {
    {8, "1", "9003", 3, "003", "肉质不新鲜"},
    {20, "4", "9102", 2.5, "006", "规格不符"},
};

// Weekly payments of the documents two days old and more.
const int paymentDays[] = {6, 13, 20, 27};

using Pair = std::pair<QString, QString>; // store, item

// One day's planned quantities per store and item: bought and movedIn are inflows of the receiving
// pair, kitchen and staffMeal become the day's two consumption documents.
struct DayPlan {
    std::map<Pair, Money> bought, movedIn, kitchen, staffMeal;
};

struct Plan {
    std::map<Pair, Money> opening;
    std::vector<DayPlan> days = std::vector<DayPlan>(MonthDays);
};

// Linear search of the table; null for a pair the stores hold without a Material row, which then
// gets no planned inflow or draw.
const Material *materialOf(const Pair &p) {
    for (const Material &m : materials)
        if (p.first == QLatin1String(m.store) && p.second == QLatin1String(m.food))
            return &m;
    return nullptr;
}

// std::round rounds halves away from zero: 26 * 1.2 = 31.2 at step 0.5 gives round(62.4) = 62, so
// 31.
Money rounded(double quantity, double step) {
    return units(std::round(quantity / step) * step);
}

// The month worked back from where yesterday has to close: each day's draws, write-offs,
// returns and sales are fixed; goods come in when the stock before them would be above what is
// kept, in whole lots, never taking a day's opening below zero.
Plan planMonth(const QDate &first, const std::map<Pair, Money> &closing, const std::map<Pair, Money> &sales) {
    Plan plan;
    std::map<Pair, std::vector<Money>> out;
    for (const auto &[p, qty] : closing)
        out[p].assign(MonthDays, Money());
    // Every movement is of an item the stores hold today.
    auto outflow = [&out](const Pair &p) -> std::vector<Money> & {
        const auto it = out.find(p);
        if (it == out.end())
            throw DbError(QStringLiteral("示例库存 %1/%2 没有今日库存记录").arg(p.first, p.second));
        return it->second;
    };
    for (int i = 0; i < MonthDays; ++i) {
        const QDate day = first.addDays(i);
        for (const Material &m : materials) {
            const Pair p{QLatin1String(m.store), QLatin1String(m.food)};
            // Materials with no row today are skipped silently here, while the write-offs, returns
            // and sales below throw through outflow.
            if (!out.count(p))
                continue;
            if (m.use > 0) {
                const Money draw = rounded(m.use * dayFactor(day), m.step);
                plan.days[i].kitchen[p] = draw;
                out[p][i] += draw;
            }
            if (m.staffMeal > 0) {
                plan.days[i].staffMeal[p] = units(m.staffMeal);
                out[p][i] += units(m.staffMeal);
            }
        }
    }
    for (const Fixed &f : writeOffs)
        outflow({QLatin1String(f.store), QLatin1String(f.food)})[f.day] += units(f.quantity);
    for (const Fixed &f : returns)
        outflow({QLatin1String(f.store), QLatin1String(f.food)})[f.day] += units(f.quantity);
    // Yesterday's table sales all fall on the last day, the only day whose sales are read.
    for (const auto &[p, qty] : sales)
        outflow(p)[MonthDays - 1] += qty;

    // Receiving pairs come first because moving goods in adds to the source pair's outflow, so the
    // source is walked after it. Pairs without a Material follow and get no inflow.
    std::vector<Pair> order;
    for (const Material &m : materials)
        order.emplace_back(QLatin1String(m.store), QLatin1String(m.food));
    for (const auto &[p, qty] : closing)
        if (!materialOf(p))
            order.push_back(p);
    for (const Pair &p : order) {
        const auto end = closing.find(p);
        // A Material pair with no row today has no closing to start from and gets no opening.
        if (end == closing.end())
            continue;
        const Material *m = materialOf(p);
        Money stock = end->second;
        // Walking back, stock first gets the day's outflow added, giving what the day had to hold,
        // then any inflow is taken off to leave the day's opening.
        for (int i = MonthDays - 1; i >= 0; --i) {
            stock += outflow(p)[i];
            const bool fromSupplier = m && *m->supplier;
            if (m && (!fromSupplier || delivers(QLatin1String(m->supplier), first.addDays(i)))) {
                const qint64 lot = units(m->lot).raw();
                const qint64 over = stock.raw() - units(m->keep).raw();
                // lots is the ceiling of over / lot, so what is left stays at or under keep: 9001
                // at 37 with keep 12 and lot 10 gives over 25, three lots, and 7 left.
                qint64 lots = over > 0 ? (over + lot - 1) / lot : 0;
                // Lots are dropped while the day's opening would go negative; with keep below lot
                // this can cancel all: frozen 9101 at 30 has over 5, and one lot of 40 would leave
                // -10, so nothing moves that day.
                while (lots > 0 && stock.raw() - lots * lot < 0)
                    --lots;
                if (lots > 0) {
                    const Money in = Money::fromRaw(lots * lot);
                    stock -= in;
                    if (fromSupplier) {
                        plan.days[i].bought[p] = in;
                    } else {
                        plan.days[i].movedIn[p] = in;
                        // The same amount becomes the source store's outflow that day, which is
                        // why that pair is walked later.
                        outflow({QLatin1String(m->fromStore), p.second})[i] += in;
                    }
                }
            }
        }
        plan.opening[p] = stock;
    }
    return plan;
}

// A line handed to execute; price is the unit price saved on the pending line.
struct DocLine {
    QString food;
    Money quantity, price;
    QString remark;
};

// Material documents are built as pending rows in m_local, an in-memory SQLite with the local
// schema, and executed against m_c; everything else goes to m_c directly.
class Month {
public:
    Month(Connection &c, const QDate &today)
        : m_c(c), m_today(today), m_first(today.addDays(-MonthDays)),
          m_local(Connection::openSqlite(QStringLiteral(":memory:"))) {
        Schema::openLocal(*m_local);
        for (const DocumentItem &item : LoadDocumentItems(c))
            m_items.insert(item.FOODNO, item);
        for (const ConsumptionItem &item : FilterConsumptionItems(c, {}))
            m_consumable.insert(item.FOODNO, item);
    }

    void run() {
        const QDate yesterday = m_today.addDays(-1);
        std::map<Pair, Money> closing, sales;
        {
            // Today's JZSL rows are the target: the month must close yesterday on exactly these
            // quantities.
            Query q(m_c, QStringLiteral("SELECT STNO, FOODNO, JZSL FROM DAYJZB WHERE BUSIDATE = :D"));
            q.bind(QStringLiteral(":D"), m_today).exec();
            while (q.next())
                closing[{q.text(QStringLiteral("STNO")), q.text(QStringLiteral("FOODNO"))}] =
                    q.money(QStringLiteral("JZSL"));
        }
        // With no rows today there is nothing to reach and nothing is written.
        if (closing.empty())
            return;
        {
            Query q(m_c, QStringLiteral(
                             "SELECT STNO, FOODNO, YYSL FROM DAYJZB WHERE BUSIDATE = :D AND YYSL <> 0"));
            // Only yesterday's nonzero YYSL is kept, read before the delete below removes those
            // rows.
            q.bind(QStringLiteral(":D"), yesterday).exec();
            while (q.next())
                sales[{q.text(QStringLiteral("STNO")), q.text(QStringLiteral("FOODNO"))}] =
                    q.money(QStringLiteral("YYSL"));
        }
        // Yesterday is written again, its sales as the orders took them and the rest by documents.
        Query(m_c, QStringLiteral("DELETE FROM DAYJZB WHERE BUSIDATE >= :F AND BUSIDATE <= :L"))
            .bind(QStringLiteral(":F"), m_first)
            .bind(QStringLiteral(":L"), yesterday)
            .exec();

        // Consumption lines for every day are written before any day runs, so each day's loop only
        // executes its own serials.
        const Plan plan = planMonth(m_first, closing, sales);
        writeConsumption(plan);
        for (int i = 0; i < MonthDays; ++i) {
            const QDate day = m_first.addDays(i);
            setBusiDate(day);
            // Day 0 starts from the planned opening; later days start from the previous day's
            // XCSL, as the day begin carries it.
            if (i == 0)
                writeOpening(plan.opening, day);
            else
                carry(day.addDays(-1), day);
            const DayPlan &d = plan.days[i];
            // Purchases precede transfers so the main store holds the morning delivery before
            // shrimp move out, and all inflows precede the day's consumption.
            postPurchases(d, i, day);
            postTransfers(d, day);
            postFixed(i, day);
            // Only day index 29, yesterday, gets the table sales read at the start.
            if (i == MonthDays - 1)
                for (const auto &[p, qty] : sales)
                    AddDayStock(m_c, StockMovement::TableSale, p.first, p.second, day, qty);
            for (const QString &xsno : m_consumption[i]) {
                const ConsumptionResult r = ExecuteConsumption(m_c, xsno);
                // Any consumption line left waiting for a stock row stops the month.
                if (r.waiting > 0)
                    throw DbError(
                        QStringLiteral("示例消耗单 %1 有 %2 行没有库存记录").arg(xsno).arg(r.waiting));
            }
            // Day indices 6, 13, 20 and 27 settle what is due; on day 1 supplier 002 is also paid
            // 6000 with no documents attached.
            for (int payDay : paymentDays)
                if (i == payDay)
                    payWeek(i, day);
            // Part of the vegetable co-operative's old account.
            if (i == 1)
                pay(QStringLiteral("002"), {}, Money::units(6000), day, u("转账"));
        }
        setBusiDate(m_today);
        checkClosing(yesterday);
        // Each stamped number is tried against all three tables; a statement matching no row
        // changes nothing, so documents and payments share one list.
        for (const auto &[no, at] : m_stamps) {
            for (const char *sql : {"UPDATE GYSJSWLB SET CZDATE = :T WHERE DJNO = :N",
                                    "UPDATE SUPPLYPAY SET CZDATE = :T WHERE SPNO = :N",
                                    "UPDATE FOODWLB SET CZDATE = :T WHERE WLNO = :N AND DOCTYPENO = 'R'"})
                Query(m_c, QString::fromLatin1(sql))
                    .bind(QStringLiteral(":T"), at)
                    .bind(QStringLiteral(":N"), no)
                    .exec();
        }
    }

private:
    void setBusiDate(const QDate &day) {
        if (!SetSysVariable(m_c, QStringLiteral("BusiDate"), day.toString(QStringLiteral("yyyy-MM-dd"))))
            throw DbError(QStringLiteral("无法写入系统变量 BusiDate"));
    }

    // Both JZSL and XCSL of the first day start at the planned opening.
    void writeOpening(const std::map<Pair, Money> &opening, const QDate &day) {
        Query add(m_c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, JZSL, XCSL) "
                                      "VALUES (:S, :D, :F, :Q, :Q2)"));
        for (const auto &[p, qty] : opening)
            add.bind(QStringLiteral(":S"), p.first)
                .bind(QStringLiteral(":D"), day)
                .bind(QStringLiteral(":F"), p.second)
                .bind(QStringLiteral(":Q"), qty)
                .bind(QStringLiteral(":Q2"), qty)
                .exec();
    }

    // As the day begin carries the closing date's rows into the next date.
    void carry(const QDate &from, const QDate &to) {
        // Rows for to are copied from from's XCSL into both columns, skipping pairs that already
        // have a row on to. The date is bound twice: wrapped by the dialect's dateParam in the
        // select list and plainly as :next2.
        Query(m_c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, JZSL, XCSL) "
                                  "SELECT D.STNO, %1, D.FOODNO, D.XCSL, D.XCSL FROM DAYJZB D "
                                  "WHERE D.BUSIDATE = :cur AND NOT EXISTS (SELECT 1 FROM DAYJZB N "
                                  "WHERE N.BUSIDATE = :next2 AND N.STNO = D.STNO AND N.FOODNO = D.FOODNO)")
                       .arg(m_c.dialect().dateParam(QStringLiteral(":next"))))
            .bind(QStringLiteral(":next"), to)
            .bind(QStringLiteral(":cur"), from)
            .bind(QStringLiteral(":next2"), to)
            .exec();
    }

    Money price(const QString &food, int dayIndex) const {
        // Unit price of purchases and returns: the item's COST moved by the week's percentage.
        return weekPrice(m_consumable.value(food).COST, dayIndex);
    }

    QString execute(DocKind kind, const QDateTime &at, const QString &store, const QString &inStore,
                    const QString &supplier, const QString &staff, const QString &paperNo,
                    const QString &remark, const QList<DocLine> &lines) {
        MaterialDocument doc;
        doc.kind = kind;
        doc.STNO = store;
        doc.inSTNO = inStore;
        doc.UINO = supplier;
        doc.ZYNO = staff;
        doc.JHNO = paperNo;
        doc.REMARK = remark;
        doc.DJDATE = at.date();
        // The document and its lines are saved in m_local under the storekeeper at time at, then
        // totalled and executed against m_c.
        check(SavePendingDocument(m_c, *m_local, doc, Storekeeper, at));
        for (const DocLine &l : lines) {
            QString id;
            check(AddPendingLine(m_c, *m_local, doc.WLNO, m_items.value(l.food), &id, at));
            check(SavePendingLine(*m_local, id, l.quantity, l.price, l.remark));
        }
        TotalPendingDocument(*m_local, doc.WLNO);
        const ExecuteResult r = ExecuteDocument(m_c, *m_local, doc.WLNO, Storekeeper, false);
        if (!r.executed())
            throw DbError(r.step ? r.note : r.step.message);
        // The document, and any receiving document execution returns, are stamped one minute after
        // at for the final CZDATE update.
        m_stamps.emplace_back(doc.WLNO, at.addSecs(60));
        if (!r.receivingWlno.isEmpty())
            m_stamps.emplace_back(r.receivingWlno, at.addSecs(60));
        return doc.WLNO;
    }

    void postPurchases(const DayPlan &d, int i, const QDate &day) {
        // One purchase document per supplier and receiving store, holding all its lines.
        std::map<std::pair<QString, QString>, QList<DocLine>> bySupplier;
        for (const auto &[p, qty] : d.bought)
            bySupplier[{QLatin1String(materialOf(p)->supplier), p.first}].append(
                {p.second, qty, price(p.second, i), {}});
        int n = 0;
        for (const auto &[key, lines] : bySupplier) {
            // A day's documents follow 07:30 ten minutes apart in key order; n restarts each day.
            const QDateTime at(day, QTime(7, 30).addSecs(600 * n++));
            const QString paperNo =
                QStringLiteral("SH%1%2").arg(day.toString(QStringLiteral("yyMMdd")), key.first);
            const QString wlno =
                execute(DocKind::Purchase, at, key.second, {}, key.first, Receiver, paperNo,
                        key.second == QLatin1String("4") ? u("直接入冻库") : QString(), lines);
            m_unpaid.push_back({wlno, key.first, i});
        }
    }

    void postTransfers(const DayPlan &d, const QDate &day) {
        std::map<std::pair<QString, QString>, QList<DocLine>> byStores;
        for (const auto &[p, qty] : d.movedIn) {
            const QString from = QLatin1String(materialOf(p)->fromStore);
            // Transfers carry the item's plain COST, not the week's price; one document per pair
            // of stores, at 09:00.
            byStores[{from, p.first}].append({p.second, qty, m_consumable.value(p.second).COST, {}});
        }
        for (const auto &[stores, lines] : byStores)
            execute(DocKind::Transfer, QDateTime(day, QTime(9, 0)), stores.first, stores.second, {},
                    KitchenRunner, {}, u("冻品入冻库"), lines);
    }

    void postFixed(int i, const QDate &day) {
        for (const Fixed &f : returns)
            if (f.day == i) {
                const QString wlno =
                    execute(DocKind::Return, QDateTime(day, QTime(10, 0)), QLatin1String(f.store), {},
                            QLatin1String(f.supplier), Receiver, {}, u(f.remark),
                            {{QLatin1String(f.food), units(f.quantity), price(QLatin1String(f.food), i),
                              u(f.remark)}});
                // Returns join the unpaid list so the next payment covers them with the purchases.
                m_unpaid.push_back({wlno, QLatin1String(f.supplier), i});
            }
        for (const Fixed &f : writeOffs)
            if (f.day == i)
                execute(DocKind::WriteOff, QDateTime(day, QTime(21, 30)), QLatin1String(f.store), {}, {},
                        Receiver, {}, u(f.remark),
                        {{QLatin1String(f.food), units(f.quantity),
                          m_consumable.value(QLatin1String(f.food)).COST, u(f.remark)}});
    }

    // The month's consumption lines, pending until their day executes them. Written in bulk, as
    // the screen would have saved them, since a line at a time makes the demo slow.
    void writeConsumption(const Plan &plan) {
        BulkInsert lines(m_c, QStringLiteral("XSB"),
                         {QStringLiteral("ID"), QStringLiteral("XSNO"), QStringLiteral("STNO"),
                          QStringLiteral("FOODNO"), QStringLiteral("FOODNAME"), QStringLiteral("UNIT"),
                          QStringLiteral("DJ"), QStringLiteral("SJ"), QStringLiteral("SL"),
                          QStringLiteral("ZJE"), QStringLiteral("SellMoney"), QStringLiteral("ZYNO"),
                          QStringLiteral("REMARK"), QStringLiteral("SaleType"), QStringLiteral("KHNO"),
                          QStringLiteral("BNNO"), QStringLiteral("CZDATE"), QStringLiteral("valid")});
        for (int i = 0; i < MonthDays; ++i) {
            const QDate day = m_first.addDays(i);
            const struct {
                const std::map<Pair, Money> &draws;
                QTime time;
                QString staff, remark;
            } documents[] = {{plan.days[i].kitchen, QTime(10, 30), KitchenRunner, u("厨房领料")},
                             {plan.days[i].staffMeal, QTime(16, 30), StaffMealCook, u("员工餐")}};
            for (const auto &doc : documents) {
                if (doc.draws.empty())
                    continue;
                // A fresh serial per document and day, taken before its lines and kept so that day
                // executes it.
                const QString xsno = NextSerial(m_c, Storekeeper, QLatin1Char('x'),
                                                day.toString(QStringLiteral("yyyy-MM-dd")));
                m_consumption[i].append(xsno);
                QDateTime at(day, doc.time);
                for (const auto &[p, qty] : doc.draws) {
                    if (!m_consumable.contains(p.second))
                        throw DbError(tr8(texts::consumption::UnknownItem).arg(p.second));
                    ConsumptionLine line = NewConsumptionLine(m_consumable.value(p.second), Storekeeper);
                    line.SL = qty;
                    // Priced after SL is set, so the line's amounts follow the planned quantity.
                    PriceConsumptionLine(line);
                    // ID is the line's own time to the second; the 20-second step keeps one
                    // document's IDs apart, and the two documents start six hours apart.
                    lines.add({at.toString(QStringLiteral("yyyyMMddHHmmss")), xsno, p.first, line.FOODNO,
                               line.FOODNAME, line.UNIT, line.DJ.toSql(), line.SJ.toSql(), line.SL.toSql(),
                               line.ZJE.toSql(), line.SellMoney.toSql(), doc.staff, doc.remark,
                               u(texts::consumption::SaleType),
                               QString::fromLatin1(texts::consumption::CustomerNone), Storekeeper,
                               sqlDateTimeText(at), 0});
                    at = at.addSecs(20);
                }
            }
        }
        lines.flush();
    }

    void payWeek(int i, const QDate &day) {
        std::map<QString, QStringList> due;
        std::vector<Unpaid> left;
        for (const Unpaid &d : m_unpaid) {
            // A document is due once two day indices old: on day 6 those of days 0 to 4 are paid,
            // while days 5 and 6 wait for day 13.
            if (d.day <= i - 2)
                due[d.supplier].append(d.wlno);
            else
                left.push_back(d);
        }
        m_unpaid = left;
        for (const auto &[supplier, wlnos] : due) {
            Money amount = AmountDue(LoadSelection(m_c, wlnos));
            // The butcher's odd yuan are left on the account once.
            if (supplier == QLatin1String("003") && i == 20)
                amount = Money::fromRaw(amount.raw() / (100 * Money::Scale) * (100 * Money::Scale));
            // Suppliers 001 and 002 are paid in cash, every other supplier by transfer.
            const bool cash = supplier == QLatin1String("001") || supplier == QLatin1String("002");
            pay(supplier, wlnos, amount, day, cash ? u("现金") : u("转账"));
        }
    }

    void pay(const QString &supplier, const QStringList &wlnos, Money amount, const QDate &day,
             const QString &method) {
        const PaymentResult r = SavePayment(m_c, supplier, wlnos, amount, Storekeeper);
        check(r.step);
        // Only a transfer gets a voucher, ZZ plus the day and the supplier.
        const bool transfer = method == u("转账");
        const QString voucher =
            transfer ? QStringLiteral("ZZ%1%2").arg(day.toString(QStringLiteral("yyMMdd")), supplier)
                     : QString();
        check(RecordPaymentMethod(m_c, r.SPNO, method, voucher));
        // m_payments counts across the whole month, so each payment is stamped five minutes per
        // earlier payment after 15:00 on its own day: the fifth payment of the month stands at
        // 15:20.
        m_stamps.emplace_back(r.SPNO, QDateTime(day, QTime(15, 0).addSecs(300 * m_payments++)));
    }

    void checkClosing(const QDate &yesterday) {
        // Today's JZSL must equal yesterday's XCSL for every pair held today; the first difference
        // throws with both figures.
        Query q(m_c,
                QStringLiteral("SELECT T.STNO, T.FOODNO, T.JZSL, Y.XCSL FROM DAYJZB T LEFT JOIN DAYJZB Y "
                               "ON Y.STNO = T.STNO AND Y.FOODNO = T.FOODNO AND Y.BUSIDATE = :Y "
                               "WHERE T.BUSIDATE = :T ORDER BY T.STNO, T.FOODNO"));
        q.bind(QStringLiteral(":Y"), yesterday).bind(QStringLiteral(":T"), m_today).exec();
        while (q.next())
            if (q.money(QStringLiteral("JZSL")) != q.money(QStringLiteral("XCSL")))
                throw DbError(QStringLiteral("示例库存 %1/%2 昨日现存 %3 与今日结转 %4 不符")
                                  .arg(q.text(QStringLiteral("STNO")), q.text(QStringLiteral("FOODNO")),
                                       q.money(QStringLiteral("XCSL")).toString(),
                                       q.money(QStringLiteral("JZSL")).toString()));
    }

    static void check(const StepResult &r) {
        if (!r.ok)
            throw DbError(r.message);
    }

    struct Unpaid {
        QString wlno, supplier;
        int day;
    };

    Connection &m_c;
    QDate m_today, m_first;
    std::unique_ptr<Connection> m_local;
    QHash<QString, DocumentItem> m_items;
    QHash<QString, ConsumptionItem> m_consumable;
    std::vector<Unpaid> m_unpaid;
    QList<QStringList> m_consumption = QList<QStringList>(MonthDays);
    std::vector<std::pair<QString, QDateTime>> m_stamps;
    int m_payments = 0;
};

} // namespace

void AddDemoStockMonth(Connection &c, const QDate &today) {
    Month(c, today).run();
}

void RegisterStockDemo() {
    RegisterDemoStep(QStringLiteral("stock month"), AddDemoStockMonth);
}

} // namespace vz
