/*
 * Fills the archive tables with made-up closed business days drawn from the venue's own master
 * rows, and copies an archived range of days to earlier dates inside the database. Generation
 * reads the venue once, then walks the days in order. For each bill, addLines writes the
 * consumption lines and returns their sums, from which the receipt and the payment rows follow.
 * Batches collects every row and is flushed before the commit. Every random choice comes from one
 * Random seeded by the plan and drawn in a fixed order, so the same seed on the same venue writes
 * the same rows. The copy builds one INSERT … SELECT a table, with date expressions from shiftOf
 * chosen by dialect.
 */
#include "ClosedBusiness.h"

#include "BulkInsert.h"
#include "Money.h"
#include "Query.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace vz {

namespace {

// A menu row as generation uses it. price and cost are in raw Money units, while tc is a per-unit
// reward in whole yuan that addLines scales by yuan.
struct Dish {
    QString foodNo, name, unit;
    qint64 price = 0; // raw money
    qint64 cost = 0;
    int tc = 0;
};

// Master codes read once per generation. cashKind stays empty when no payment kind carries the
// cash name, and payKinds never holds the cash kind.
struct Venue {
    QStringList desks, payKinds, shifts, employees, otherKinds, cashiers;
    QList<Dish> dishes;
    QString cashKind;
};

// The first column of every row, named X.
QStringList column(Connection &c, const QString &sql) {
    // The SELECT must alias its one column as X. No rows gives an empty list.
    QStringList out;
    Query q(c, sql);
    q.exec();
    while (q.next())
        out << q.text(QStringLiteral("X"));
    return out;
}

// Cashiers given in the plan take the place of the BMAN table. Empty shifts, employees,
// other-income kinds or pay kinds are allowed and handled later; empty desks, dishes or cashiers
// are not.
Venue readVenue(Connection &c, const ClosedBusinessPlan &plan) {
    Venue v;
    v.desks = column(c, QStringLiteral("SELECT DESKNO AS X FROM DESK ORDER BY DESKNO"));
    v.shifts = column(c, QStringLiteral("SELECT NMNO AS X FROM NUMBERSHIFT ORDER BY NMNO"));
    v.employees = column(c, QStringLiteral("SELECT ZYNO AS X FROM GZRYB ORDER BY ZYNO"));
    v.otherKinds = column(c, QStringLiteral("SELECT ORNO AS X FROM OTHERRECESORT ORDER BY ORNO"));
    v.cashiers = plan.cashiers.isEmpty()
                     ? column(c, QStringLiteral("SELECT BNNO AS X FROM BMAN ORDER BY BNNO"))
                     : plan.cashiers;
    // Kinds a guest pays with at the till; credit, cards and free bills have their own steps.
    Query pay(c, QStringLiteral("SELECT PSNO, PSNAME FROM PAYSORT ORDER BY PSNO"));
    pay.exec();
    while (pay.next()) {
        const QString no = pay.text(QStringLiteral("PSNO"));
        const QString name = pay.text(QStringLiteral("PSNAME"));
        // Should several kinds carry the cash name, the last in PSNO order becomes cashKind.
        if (name == QStringLiteral("现金"))
            v.cashKind = no;
        else if (name != QStringLiteral("免单") && name != QStringLiteral("挂帐") &&
                 name != QStringLiteral("会员卡"))
            v.payKinds << no;
    }
    Query dish(c, QStringLiteral("SELECT FOODNO, NAME, UNIT, PRICE, COST, TC FROM CONTENTS "
                                 "WHERE PRICE > 0 AND (FTNO IS NULL OR FTNO <> '01') ORDER BY FOODNO"));
    dish.exec();
    while (dish.next())
        v.dishes.append({dish.text(QStringLiteral("FOODNO")), dish.text(QStringLiteral("NAME")),
                         dish.text(QStringLiteral("UNIT")), dish.money(QStringLiteral("PRICE")).raw(),
                         dish.money(QStringLiteral("COST")).raw(), int(dish.integer(QStringLiteral("TC")))});
    if (v.desks.isEmpty() || v.dishes.isEmpty() || v.cashiers.isEmpty())
        throw DbError(QStringLiteral("没有台号、菜品或收银员，无法生成营业数据"));
    return v;
}

// A linear congruential generator whose state wraps modulo 2^32 through unsigned overflow. A zero
// seed becomes 1. below needs n > 0 and drops the low 8 bits before the modulo. For example,
// Random(1).below(1000): the state becomes 1103527590, shifting gives 4310654, and the result is
// 654.
class Random {
public:
    explicit Random(quint32 seed) : m_s(seed ? seed : 1) {}
    // 0 .. n−1
    int below(int n) {
        m_s = m_s * 1103515245u + 12345u;
        return int((m_s >> 8) % quint32(n));
    }
    // True for about perMille out of 1000 draws; chance(300) is about 30%.
    bool chance(int perMille) { return below(1000) < perMille; }

private:
    quint32 m_s;
};

// Busier at the end of the week: Monday … Sunday, in percent of an ordinary day.
int weekdayPercent(const QDate &d) {
    // Indexed by dayOfWeek, where 1 is Monday and 7 is Sunday.
    static const int percent[] = {85, 85, 90, 95, 120, 145, 135};
    return percent[d.dayOfWeek() - 1];
}

// Money in raw units, bound as a 64-bit integer value.
QVariant raw(qint64 v) {
    return QVariant::fromValue<qlonglong>(v);
}

// The tables the generation fills, in batches.
struct Batches {
    // Each column list must keep the order of the values that the add calls in this file pass for
    // that table.
    explicit Batches(Connection &c)
        : records(c, QStringLiteral("ALLOPENDESK"),
                  {QStringLiteral("XFLSH"), QStringLiteral("BusiDate"), QStringLiteral("SKLSH"),
                   QStringLiteral("DESKNO"), QStringLiteral("CLIENTCOUNT"), QStringLiteral("RELATIONNO"),
                   QStringLiteral("CombineTime"), QStringLiteral("BALAFLAG"), QStringLiteral("ZYBH"),
                   QStringLiteral("ISSCOT"), QStringLiteral("isMainDesk"), QStringLiteral("NMNO"),
                   QStringLiteral("BNNO"), QStringLiteral("CZDATE")}),
          lines(c, QStringLiteral("CONSUME"),
                {QStringLiteral("ID"), QStringLiteral("XFLSH"), QStringLiteral("CONSUMETIME"),
                 QStringLiteral("FOODNO"), QStringLiteral("NAME"), QStringLiteral("UNIT"),
                 QStringLiteral("PRICE"), QStringLiteral("ORDERCOUNT"), QStringLiteral("TOTALMONEY"),
                 QStringLiteral("COST"), QStringLiteral("TYPE"), QStringLiteral("ZYNO"), QStringLiteral("TC"),
                 QStringLiteral("REWARDMONEY")}),
          receipts(c, QStringLiteral("ALLRECEMONEY"),
                   {QStringLiteral("SKLSH"), QStringLiteral("BusiDate"), QStringLiteral("TOTALMONEY"),
                    QStringLiteral("TRUEMONEY"), QStringLiteral("FOOD"), QStringLiteral("PRESENT"),
                    QStringLiteral("SCOT"), QStringLiteral("ORDERREWARD"), QStringLiteral("Cost"),
                    QStringLiteral("PAYFLAG"), QStringLiteral("NMNO"), QStringLiteral("BNNO"),
                    QStringLiteral("CZDATE")}),
          payments(c, QStringLiteral("ALLSKMXB"),
                   {QStringLiteral("SKLSH"), QStringLiteral("PSNO"), QStringLiteral("SKMONEY")}),
          other(c, QStringLiteral("OTHERRECE"),
                {QStringLiteral("ORDATE"), QStringLiteral("ORNO"), QStringLiteral("ORMONEY"),
                 QStringLiteral("isCurrDay")}) {}
    // Called once, after the last day and before the commit, so every collected row is written
    // inside the transaction.
    void flush() {
        records.flush();
        lines.flush();
        receipts.flush();
        payments.flush();
        other.flush();
    }
    BulkInsert records, lines, receipts, payments, other;
};

// The sums of one bill's lines, in raw units.
struct BillSums {
    // food is the charged amount net of returns, and present the gifted amount. cost and reward
    // fall by each returned unit.
    qint64 food = 0, present = 0, cost = 0, reward = 0;
};

// Raw money units per yuan.
constexpr qint64 yuan = Money::Scale;

// The lines of one bill; on a combined bill they alternate between its two records.
BillSums addLines(Batches &out, Random &rnd, const std::function<const Dish &()> &drawDish, qint64 &lineId,
                  qint64 &lineTotal, const QStringList &xflsh, bool combined, bool free,
                  const QString &employee, const QDateTime &opened, int linesPerBill) {
    BillSums s;
    // With linesPerBill L, the count runs from L/2 to L/2+L; for L = 10 that is 5 to 15, averaging
    // 10. For L = 0 it is one line.
    const int lineCount = std::max(1, linesPerBill / 2 + rnd.below(linesPerBill + 1));
    for (int l = 0; l < lineCount; ++l) {
        // Even lines go to the first record and odd lines to the second, which exists only on a
        // combined bill.
        const int rec = combined && l % 2 == 1 ? 1 : 0;
        const Dish &d = drawDish();
        // A dish under 20 yuan is ordered twice on about 30% of its lines.
        const qint64 count = d.price < 20 * yuan && rnd.chance(300) ? 2 : 1;
        // On a free bill every line is a gift; otherwise about 0.4% of lines are.
        const bool gift = free || rnd.chance(4);
        const qint64 total = d.price * count;
        const qint64 lineCost = d.cost * count;
        const qint64 lineReward = employee.isEmpty() ? 0 : d.tc * yuan * count;
        // The first line comes 5 minutes after opening, then one more minute per line.
        const QDateTime at = opened.addSecs(300 + 60 * l);
        // lineId is the day's running line ID. lineTotal feeds the returned line count. ORDERCOUNT
        // is stored scaled by yuan, like money, and ZYNO is NULL without an employee.
        const auto add = [&](const QString &type, qint64 cnt, qint64 money, qint64 lcost, qint64 lreward) {
            out.lines.add({raw(++lineId), xflsh[rec], sqlDateTimeText(at), d.foodNo, d.name, d.unit,
                           raw(d.price), raw(cnt * yuan), raw(money), raw(lcost), type,
                           employee.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(employee),
                           d.tc, raw(lreward)});
            ++lineTotal;
        };
        add(gift ? QStringLiteral("赠单") : QStringLiteral("点单"), count, total, lineCost, lineReward);
        (gift ? s.present : s.food) += total;
        s.cost += lineCost;
        s.reward += lineReward;
        // Now and then a guest sends one back before it is made.
        if (!gift && rnd.chance(15)) {
            // A return is always one unit at the negative price, even when two were ordered, and
            // takes exactly that one unit back out of food, cost and reward.
            add(QStringLiteral("退单"), -1, -d.price, -d.cost, employee.isEmpty() ? 0 : -d.tc * yuan);
            s.food -= d.price;
            s.cost -= d.cost;
            s.reward -= employee.isEmpty() ? 0 : d.tc * yuan;
        }
    }
    return s;
}

// Mostly one kind; a few bills split between cash and another kind.
void addPayments(Batches &out, Random &rnd, const Venue &v, const QString &sklsh, qint64 received) {
    // A bill whose lines were all gifts has food 0 and gets no payment row.
    if (received <= 0)
        return;
    // Cash is taken when it is the only kind, or on about 40% of bills when it exists; otherwise
    // one other kind is picked uniformly. With neither kind present, kind is empty and no row is
    // written.
    const QString kind = v.payKinds.isEmpty() || (!v.cashKind.isEmpty() && rnd.chance(400))
                             ? v.cashKind
                             : v.payKinds[rnd.below(int(v.payKinds.size()))];
    if (!v.cashKind.isEmpty() && kind != v.cashKind && received > 100 * yuan && rnd.chance(60)) {
        // Cash takes half, rounded down to whole yuan. For 253 yuan received, cash is 126 yuan and
        // the other kind 127 yuan.
        const qint64 cash = received / 2 / yuan * yuan;
        out.payments.add({sklsh, v.cashKind, raw(cash)});
        out.payments.add({sklsh, kind, raw(received - cash)});
    } else if (!kind.isEmpty()) {
        out.payments.add({sklsh, kind, raw(received)});
    }
}

} // namespace

// The Transaction joins the caller's open one, if any. A thrown DbError rolls back everything
// written so far, including the venue reads' snapshot.
ClosedBusinessCounts GenerateClosedBusiness(Connection &c, const ClosedBusinessPlan &plan) {
    Transaction t(c);
    const Venue v = readVenue(c, plan);
    Random rnd(plan.seed);
    ClosedBusinessCounts n;

    // A few dishes sell most: a fixed shuffle of the menu, drawn with weight towards its head.
    QList<int> popular(v.dishes.size());
    // The menu indexes are put in a seeded Fisher–Yates shuffle; the resulting order ranks the
    // dishes from most to least popular.
    for (int i = 0; i < popular.size(); ++i)
        popular[i] = i;
    for (int i = int(popular.size()) - 1; i > 0; --i)
        std::swap(popular[i], popular[rnd.below(i + 1)]);
    const std::function<const Dish &()> drawDish = [&]() -> const Dish & {
        // Squaring u weights draws towards the head of the shuffled list. With 100 dishes, u from
        // 0 to 316 (about 31.7% of draws) lands in the first 10 places. u = 999 gives index 99,
        // always in range, and qint64 keeps u²·size from overflowing.
        const int u = rnd.below(1000);
        return v.dishes[popular[int(qint64(u) * u * popular.size() / 1000000)]];
    };

    Batches out(c);
    for (QDate day = plan.first; day <= plan.last; day = day.addDays(1)) {
        const QString dayText = sqlDateText(day);
        const QString dayDigits = day.toString(QStringLiteral("yyyyMMdd"));
        // billsPerDay × weekday percent × a random 90–110 percent, divided by 10000, with at least
        // 1. For example, 300 bills on a Saturday with factor 100 gives 300·145·100/10000 = 435.
        const int bills =
            std::max(1, int(qint64(plan.billsPerDay) * weekdayPercent(day) * (90 + rnd.below(21)) / 10000));
        // Counts the serials each cashier drew today, with S and Y serials sharing one counter, so
        // a combined bill uses three. A serial is the letter, yyyyMMdd, the cashier code and a
        // three-digit count; the 1000th throws.
        QList<int> drawn(v.cashiers.size(), 0);
        // Line IDs start again each day.
        qint64 lineId = 0;
        const auto serial = [&](QChar kind, int cashier) {
            if (++drawn[cashier] > 999)
                throw DbError(
                    QStringLiteral("收银员 %1 在 %2 的单号超过 999").arg(v.cashiers[cashier], dayText));
            return kind + dayDigits + v.cashiers[cashier] +
                   QStringLiteral("%1").arg(drawn[cashier], 3, 10, QLatin1Char('0'));
        };
        for (int b = 0; b < bills; ++b) {
            // Bills go to the cashiers in turn.
            const int cashier = b % int(v.cashiers.size());
            // Lunch for the first part of the shifts, dinner for the rest; the day's order of time.
            const int shiftIndex = v.shifts.isEmpty()
                                       ? -1
                                       : std::min(int(v.shifts.size()) - 1, b * int(v.shifts.size()) / bills);
            const QString shift = shiftIndex < 0 ? QString() : v.shifts[shiftIndex];
            // Openings are spread evenly over 11 hours from 10:30, so the last bill opens before
            // 21:30. Payment follows 45 to 104 minutes later.
            const QDateTime opened(day, QTime(10, 30).addSecs(qint64(b) * 11 * 3600 / bills));
            const QDateTime paid = opened.addSecs(45 * 60 + rnd.below(60) * 60);
            const QString sklsh = serial(QLatin1Char('S'), cashier);
            // About 1% of bills are combined, and only with two or more desks. A free bill, about
            // 0.2%, is never combined. About 30% of bills name an employee.
            const bool combined = v.desks.size() > 1 && rnd.chance(10);
            const bool free = !combined && rnd.chance(2);
            const QString employee = !v.employees.isEmpty() && rnd.chance(300)
                                         ? v.employees[rnd.below(int(v.employees.size()))]
                                         : QString();
            const int guests = 1 + rnd.below(10);
            const int deskIndex = rnd.below(int(v.desks.size()));
            QStringList xflsh{serial(QLatin1Char('Y'), cashier)};
            if (combined)
                xflsh << serial(QLatin1Char('Y'), cashier);

            const BillSums sums = addLines(out, rnd, drawDish, lineId, n.lines, xflsh, combined, free,
                                           employee, opened, plan.linesPerBill);
            const qint64 food = sums.food;
            // The till rounds the bill down to whole yuan.
            const qint64 scot = food % yuan;
            const qint64 received = food - scot;

            for (int r = 0; r < xflsh.size(); ++r) {
                // The second record takes the next desk, wrapping around. The first record gets
                // the larger half of the guests, e.g. 7 splits as 4 and 3; a share of 0 is stored
                // as 1.
                const QString desk = v.desks[(deskIndex + r) % v.desks.size()];
                const int share = combined ? (r == 0 ? guests - guests / 2 : guests / 2) : guests;
                // Only the second record of a combined bill names the first record's serial and a
                // combine time. isMainDesk is 1 on the first record.
                out.records.add(
                    {xflsh[r], dayText, sklsh, desk, std::max(1, share),
                     r == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(xflsh[0]),
                     r == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(sqlDateTimeText(opened)), 1,
                     employee.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(employee), 0,
                     r == 0 ? 1 : 0, shift, v.cashiers[cashier], sqlDateTimeText(opened)});
                ++n.records;
            }
            // TOTALMONEY and FOOD both hold the charged amount; TRUEMONEY holds the rounded-down
            // amount received.
            out.receipts.add({sklsh, dayText, raw(food), raw(received), raw(food), raw(sums.present),
                              raw(scot), raw(sums.reward), raw(sums.cost), 1, shift, v.cashiers[cashier],
                              sqlDateTimeText(paid)});
            ++n.bills;
            addPayments(out, rnd, v, sklsh, received);
        }
        // Each other-income kind gets a row on about half the days, worth 5 to 64 whole yuan.
        for (const QString &kind : v.otherKinds)
            if (rnd.chance(500))
                out.other.add({dayText, kind, raw((5 + rnd.below(60)) * yuan), 0});
    }
    out.flush();
    t.commit();
    return n;
}

namespace {

// The expressions that move a date, a time and a serial number's day :n days earlier.
struct Shift {
    // Builders that wrap a column name in an expression moved back by the bound day count.
    std::function<QString(const QString &)> date, time, serial;
};

// The net dialect takes :n as a whole number of days. The other branch uses SQLite's date
// functions with a modifier text :m. The serial expression keeps the first character and
// everything from position 10, and moves the eight digits at positions 2–9 as a date, matching the
// serial layout of GenerateClosedBusiness.
Shift shiftOf(const Dialect &d) {
    if (d.isNet())
        return {[](const QString &col) { return QStringLiteral("(%1 - CAST(:n AS INTEGER))").arg(col); },
                [](const QString &col) {
                    return QStringLiteral("(%1 - CAST(:n AS INTEGER) * INTERVAL '1 day')").arg(col);
                },
                [](const QString &col) {
                    return QStringLiteral("(substr(%1, 1, 1) || to_char(to_date(substr(%1, 2, 8), 'YYYYMMDD') - "
                                          "CAST(:n AS INTEGER), 'YYYYMMDD') || substr(%1, 10))")
                        .arg(col);
                }};
    return {[](const QString &col) { return QStringLiteral("date(%1, :m)").arg(col); },
            [](const QString &col) { return QStringLiteral("datetime(%1, :m)").arg(col); },
            [](const QString &col) {
                return QStringLiteral("(substr(%1, 1, 1) || strftime('%Y%m%d', substr(%1, 2, 4) || '-' || "
                                      "substr(%1, 6, 2) || '-' || substr(%1, 8, 2), :m) || substr(%1, 10))")
                    .arg(col);
            }};
}

} // namespace

// Records, receipts and other income are chosen by their date column; lines and payments have no
// day column and are chosen by the day digits in their serial. The copied rows of ALLSKMXB and
// OTHERRECE are not counted. CONSUME IDs are copied unchanged.
ClosedBusinessCounts CopyClosedBusiness(Connection &c, const QDate &first, const QDate &last, int daysEarlier) {
    const Shift s = shiftOf(c.dialect());
    // Placeholders for the first and last day, in whatever form the dialect's dateParam wraps
    // them.
    const QString d = c.dialect().dateParam(QStringLiteral(":f")), e = c.dialect().dateParam(QStringLiteral(":l"));
    const QString byDate = QStringLiteral(" WHERE %1 >= %2 AND %1 <= %3");
    const QString bySerial = QStringLiteral(" WHERE substr(%1, 2, 8) >= :fd AND substr(%1, 2, 8) <= :ld");
    struct Copy {
        QString sql;
        // The counter that this statement's affected rows are added to.
        qint64 *count;
    };
    ClosedBusinessCounts n;
    qint64 ignored = 0;
    const QList<Copy> copies{
        {QStringLiteral("INSERT INTO ALLOPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, RELATIONNO, "
                        "CombineTime, BALAFLAG, ZYBH, ISSCOT, isMainDesk, NMNO, BNNO, CZDATE) SELECT %1, %2, %3, "
                        "DESKNO, CLIENTCOUNT, %4, %5, BALAFLAG, ZYBH, ISSCOT, isMainDesk, NMNO, BNNO, %6 "
                        "FROM ALLOPENDESK")
                 .arg(s.serial(QStringLiteral("XFLSH")), s.date(QStringLiteral("BusiDate")),
                      s.serial(QStringLiteral("SKLSH")), s.serial(QStringLiteral("RELATIONNO")),
                      s.time(QStringLiteral("CombineTime")), s.time(QStringLiteral("CZDATE"))) +
             byDate.arg(QStringLiteral("BusiDate"), d, e),
         &n.records},
        {QStringLiteral("INSERT INTO CONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                        "TOTALMONEY, COST, TYPE, ZYNO, TC, REWARDMONEY) SELECT ID, %1, %2, FOODNO, NAME, UNIT, "
                        "PRICE, ORDERCOUNT, TOTALMONEY, COST, TYPE, ZYNO, TC, REWARDMONEY FROM CONSUME")
                 .arg(s.serial(QStringLiteral("XFLSH")), s.time(QStringLiteral("CONSUMETIME"))) +
             bySerial.arg(QStringLiteral("XFLSH")),
         &n.lines},
        {QStringLiteral("INSERT INTO ALLRECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, FOOD, PRESENT, SCOT, "
                        "ORDERREWARD, Cost, PAYFLAG, NMNO, BNNO, CZDATE) SELECT %1, %2, TOTALMONEY, TRUEMONEY, "
                        "FOOD, PRESENT, SCOT, ORDERREWARD, Cost, PAYFLAG, NMNO, BNNO, %3 FROM ALLRECEMONEY")
                 .arg(s.serial(QStringLiteral("SKLSH")), s.date(QStringLiteral("BusiDate")),
                      s.time(QStringLiteral("CZDATE"))) +
             byDate.arg(QStringLiteral("BusiDate"), d, e),
         &n.bills},
        {QStringLiteral("INSERT INTO ALLSKMXB (SKLSH, PSNO, SKMONEY) SELECT %1, PSNO, SKMONEY FROM ALLSKMXB")
                 .arg(s.serial(QStringLiteral("SKLSH"))) +
             bySerial.arg(QStringLiteral("SKLSH")),
         &ignored},
        {QStringLiteral("INSERT INTO OTHERRECE (ORDATE, ORNO, ORMONEY, isCurrDay) SELECT %1, ORNO, ORMONEY, "
                        "isCurrDay FROM OTHERRECE")
                 .arg(s.date(QStringLiteral("ORDATE"))) +
             byDate.arg(QStringLiteral("ORDATE"), d, e),
         &ignored},
    };
    // All five copies run in one transaction, either the caller's or their own.
    Transaction t(c);
    for (const Copy &copy : copies) {
        Query q(c, copy.sql);
        // The word boundary keeps ":f" from matching inside ":fd", so each statement binds only
        // the names its text uses.
        const auto uses = [&copy](const char *name) {
            return copy.sql.contains(QRegularExpression(QLatin1String(name) + QStringLiteral("\\b")));
        };
        const QString digits = QStringLiteral("yyyyMMdd");
        if (uses(":f"))
            q.bind(QStringLiteral(":f"), first).bind(QStringLiteral(":l"), last);
        if (uses(":fd"))
            q.bind(QStringLiteral(":fd"), first.toString(digits)).bind(QStringLiteral(":ld"), last.toString(digits));
        if (uses(":n"))
            q.bind(QStringLiteral(":n"), daysEarlier);
        // For example, daysEarlier 7 binds "-7 days".
        if (uses(":m"))
            q.bind(QStringLiteral(":m"), QStringLiteral("-%1 days").arg(daysEarlier));
        *copy.count += q.exec().rowsAffected();
    }
    t.commit();
    return n;
}

} // namespace vz
