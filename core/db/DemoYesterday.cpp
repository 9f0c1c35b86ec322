#include "DemoYesterday.h"

#include "Money.h"
#include "Query.h"
#include "SysVariables.h"

#include <QHash>
#include <QList>
#include <QTime>
#include <algorithm>

namespace vz {

namespace {

// A party of yesterday evening. Its order reads like the waiter's slip: dish codes, each with
// "*count" when not one ("4002*1.5" 斤), "/note" for the kitchen and "!" when given free. Its
// payments are kinds with whole yuan ("01:300"); the last kind takes what is left to collect.
struct Party {
    const char *desk;
    const char *csno;
    int guests;
    const char *client;
    const char *remark;
    const char *waiter; // GZRYB.ZYNO of the room's waiter, or empty
    const char *cashier;
    const char *seated;
    const char *paid;
    int rebate; // percent off, 0 for none
    const char *order;
    const char *payments;
    // Paid AA in this many equal shares, one payment kind each ("01 03 04"), each share on its
    // own receipt as a split bill is settled; 0 for one receipt.
    int shares = 0;
};

// 李晓燕 (002) kept the hall and the 雅座, 张伟 (003) the rooms and the KTV. Nobody paid by
// member card or on account, so no card or account moved.
const Party parties[] = {
    {"101", "01", 2, "", "", "", "002", "17:25", "18:40", 0, "1001 1301 6001 5201*2", "03"},
    {"104", "01", 4, "张女士", "", "", "002", "17:40", "19:20", 0, "2002 1002 1202 1303 3001*2 5101*4/冰镇",
     "01"},
    {"105", "01", 3, "", "", "", "002", "18:05", "19:35", 0, "2003 1007/微辣 1103 6101 5202*3", "04"},
    {"110", "01", 6, "陈先生", "家庭聚餐", "", "002", "18:20", "20:30", 0,
     "2001 4002*1.5/白灼 1101 1204 1304 2105! 6004*2 5102*6", "01:300 03"},
    {"111", "01", 5, "", "", "", "002", "18:50", "20:45", 0, "2006 1003 1006 1305 3003*2 5103*5 5204", "02"},
    {"115", "01", 10, "黄经理", "公司聚餐", "0001", "002", "19:00", "21:40", 0,
     "2002*2 4006*2/清蒸 4102 1104 1005 1202*2 1302*2 6002*2 3105*2 5003*2 5101*10 2105*2!",
     "02:1000 05:100 03"},
    {"116", "01", 8, "刘太太", "生日宴，备长寿面", "0002", "002", "19:30", "21:55", 0,
     "2007 4001*2.2/清蒸 1008 1101 1201*8 1301*2/少油 3101*2 6104*8 5005*2 5201*6", "01"},
    {"301", "04", 2, "", "", "", "002", "19:10", "20:50", 0, "1005 2104 5204 3001", "04"},
    {"303", "04", 4, "周先生", "", "", "002", "20:00", "22:10", 0, "2005 1004 4101 1303 6104*4 5303", "03"},
    {"201", "02", 10, "王总", "商务宴请", "0004", "003", "18:00", "20:50", 0,
     "2006 4001*2.5/清蒸 4005*2/姜葱焗 1005 1104 1203*10 1302*2 3001*2 6002*2 5002 5302*2 5303*2", "02"},
    {"203", "02", 8, "李先生", "老客人，九折", "0005", "003", "18:30", "21:00", 10,
     "2002 4006/清蒸 1003 1101 1202 1301 2105! 6001 5101*8 5303", "01:500 03"},
    {"205", "02", 6, "", "", "0005", "003", "19:00", "21:15", 0, "2001 1002 1102 1304 6101*2 5201*6", "04"},
    {"206", "02", 12, "吴小姐", "答谢宴", "0004", "003", "19:20", "22:05", 0,
     "2006 2002 4003*2/椒盐 4004*12 1104 1008 1203*12 1302*2 3105*2 6004*3 5003*3 5101*12 5302", "02"},
    {"207", "03", 14, "赵董", "答谢宴，酒水自带一瓶", "0006", "003", "18:40", "21:50", 0,
     "2006*2 4001*3/清蒸 4007*2.5 1005*2 1104*2 1203*14 1302*3 3001*3 6002*3 5001*2 5004 5302*3 5303*3",
     "02:8000 03"},
    {"402", "05", 8, "小周", "生日派对", "", "003", "19:30", "22:30", 0,
     "5101*24 5202*6 2105*3 2104*2 3104*2 6003*2", "03"},
    {"403", "05", 6, "", "", "", "003", "20:00", "23:00", 0, "5103*12 5204*2 2007 2101*2", "04"},
    {"103", "01", 3, "", "同事聚餐，AA", "", "002", "18:15", "20:05", 0, "2004 1006 1102 1303 3002 6101*3 5201*3",
     "01 03 04", 3},
};

struct Dish {
    QString foodNo;
    Money count;
    QString remark;
    bool gift = false;
};

QList<Dish> dishesOf(const char *order) {
    QList<Dish> out;
    for (QString item : QString::fromUtf8(order).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        Dish d;
        d.gift = item.endsWith(QLatin1Char('!'));
        if (d.gift)
            item.chop(1);
        d.remark = item.section(QLatin1Char('/'), 1);
        item = item.section(QLatin1Char('/'), 0, 0);
        d.foodNo = item.section(QLatin1Char('*'), 0, 0);
        d.count = Money::parse(item.section(QLatin1Char('*'), 1)).value_or(Money::units(1));
        out << d;
    }
    return out;
}

// Floats the two cashiers started the evening with (cash only), and whether the drawer was counted.
struct Handover {
    const char *cashier;
    int floatYuan;
    QTime at;
    bool counted;
};
const Handover handovers[] = {{"002", 500, QTime(22, 35), true}, {"003", 300, QTime(23, 20), false}};

// Other income of yesterday by kind; the other kinds took nothing.
const std::pair<const char *, int> otherIncome[] = {{"01", 100}, {"02", 30}, {"03", 85}};

struct DishInfo {
    QString name, unit;
    Money price, cost;
    int tc = 0;
    bool special = false, service = false, percent = false;
};

struct SortInfo {
    QString kind; // CONSUMETYPE code of the charging rule
    Money price;
    int serviceRate = 0;
    QList<std::tuple<QTime, QTime, Money>> segments;
};

QHash<QString, DishInfo> readMenu(Connection &c) {
    QHash<QString, DishInfo> menu;
    Query q(c,
            QStringLiteral("SELECT C.FOODNO, C.NAME, C.UNIT, C.PRICE, C.COST, C.TC, S.TSCONSUME, S.SEVICE, "
                           "S.isPERCENT FROM CONTENTS C, SPECSORT S WHERE C.SSNO = S.SSNO"));
    q.exec();
    while (q.next())
        menu.insert(q.text(QStringLiteral("FOODNO")),
                    DishInfo{q.text(QStringLiteral("NAME")), q.text(QStringLiteral("UNIT")),
                             q.money(QStringLiteral("PRICE")), q.money(QStringLiteral("COST")),
                             int(q.integer(QStringLiteral("TC"))), q.flag(QStringLiteral("TSCONSUME")),
                             q.flag(QStringLiteral("SEVICE")), q.flag(QStringLiteral("isPERCENT"))});
    return menu;
}

QHash<QString, SortInfo> readSorts(Connection &c) {
    QHash<QString, SortInfo> sorts;
    Query q(c, QStringLiteral("SELECT CSNO, CONSUMENO, CONSUMEMONEY, SEVICERATE FROM CONSUMESORT"));
    q.exec();
    while (q.next())
        sorts.insert(q.text(QStringLiteral("CSNO")), SortInfo{q.text(QStringLiteral("CONSUMENO")),
                                                              q.money(QStringLiteral("CONSUMEMONEY")),
                                                              int(q.integer(QStringLiteral("SEVICERATE"))),
                                                              {}});
    Query s(c, QStringLiteral("SELECT CONSUMENO, BegTime, EndTime, Price FROM TIMEPRICECONSUME"));
    s.exec();
    while (s.next()) {
        const auto it = sorts.find(s.text(QStringLiteral("CONSUMENO")));
        if (it != sorts.end())
            it->segments.append({s.dateTime(QStringLiteral("BegTime")).time(),
                                 s.dateTime(QStringLiteral("EndTime")).time(),
                                 s.money(QStringLiteral("Price"))});
    }
    return sorts;
}

// amount x percent / 100, cut to whole units, as the bill does for service and discount.
Money wholePercent(Money amount, int percent) {
    return Money::fromRaw(amount.raw() * percent / 100).truncated();
}

// The minimum and the room charge of a party by its sort's rule: a minimum per desk or per
// guest, tea seats per guest, time segments by the seconds spent in each.
std::pair<Money, Money> minimumAndRoom(const SortInfo &s, int guests, const QTime &seated,
                                       const QTime &paid) {
    if (s.kind == QLatin1String("02"))
        return {s.price, {}};
    if (s.kind == QLatin1String("03"))
        return {s.price.timesInt(guests), {}};
    if (s.kind == QLatin1String("08"))
        return {{}, s.price.timesInt(guests)};
    Money room;
    if (s.kind == QLatin1String("06"))
        for (const auto &[from, to, perHour] : s.segments) {
            const int seconds = std::max(0, std::min(paid, to).msecsSinceStartOfDay() / 1000 -
                                                std::max(seated, from).msecsSinceStartOfDay() / 1000);
            room += Money::fromRaw(perHour.raw() * seconds / 3600).truncated();
        }
    return {{}, room};
}

struct Receipt {
    Money food, spec, low, room, service, rebate, total, collected, cost, orderReward;
};

// Share k of n of an amount as a split bill shares it: cut toward zero to the step, what the
// cutting leaves on the first share.
Money shareOf(Money amount, int n, int k, Money step) {
    const Money each = Money::fromRaw(amount.raw() / n / step.raw() * step.raw());
    return k == 0 ? amount - each.timesInt(n - 1) : each;
}

// Share k of n equal shares of a bill: every figure shared to the cent, the minimum's top-up with
// them, the amount to collect in whole yuan (the venue collects without the odd jiao); the
// total follows from the share's own figures, so the shares add up to the bill exactly.
Receipt equalShare(const Receipt &r, int n, int k) {
    const Money cent = Money::fromRaw(Money::Scale / 100);
    const auto share = [&](Money m) { return shareOf(m, n, k, cent); };
    Receipt s;
    s.food = share(r.food);
    s.spec = share(r.spec);
    s.low = share(r.low);
    s.room = share(r.room);
    s.service = share(r.service);
    s.rebate = share(r.rebate);
    s.cost = share(r.cost);
    s.orderReward = share(r.orderReward);
    const Money topUp = share(std::max(r.low, r.food) - r.food);
    s.total = s.food + topUp + s.spec + s.room + s.service - s.rebate;
    s.collected = shareOf(r.collected, n, k, Money::units(1));
    return s;
}

QStringList codes(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("CODE"));
    return out;
}

QString dateKey(const QDate &d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// Per cashier and payment kind: payment lines and their sum, for the handovers.
using Takings = QHash<QString, QHash<QString, std::pair<qint64, Money>>>;

// Yesterday's menu, sorts and payment kinds, and the statements that write a party.
struct Evening {
    Evening(Connection &c, const QDate &day)
        : day(day), menu(readMenu(c)), sorts(readSorts(c)), record(c, recordSql()), line(c, lineSql()),
          receipt(c, receiptSql()), bump(c, bumpSql()),
          payment(c,
                  QStringLiteral("INSERT INTO ALLSKMXB (SKLSH, PSNO, SKMONEY) VALUES (:SKLSH, :PSNO, :M)")) {
        Query q(c, QStringLiteral("SELECT PSNO, PSNAME FROM PAYSORT"));
        q.exec();
        while (q.next())
            payNames.insert(q.text(QStringLiteral("PSNO")), q.text(QStringLiteral("PSNAME")));
    }
    static QString recordSql() {
        return QStringLiteral(
            "INSERT INTO ALLOPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CSNO, DOCNO, CLIENTCOUNT, "
            "CLIENTNAME, REMARK, BALAFLAG, ZYBH, Rebate, ISSCOT, isMainDesk, NMNO, BNNO, CZDATE) "
            "VALUES (:XFLSH, :BusiDate, :SKLSH, :DESKNO, :CSNO, :DOCNO, :CLIENTCOUNT, :CLIENTNAME, "
            ":REMARK, :yes, :ZYBH, :Rebate, :no, :yes2, '03', :BNNO, :CZDATE)");
    }
    static QString lineSql() {
        return QStringLiteral(
            "INSERT INTO CONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
            "TOTALMONEY, COST, SERVICE, REBATEMONEY, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY) "
            "VALUES (:ID, :XFLSH, :T, :FOODNO, :NAME, :UNIT, :PRICE, :COUNT, :TOTAL, :COST, 0, 0, "
            ":TYPE, :REMARK, '', :ZYNO, :TC, :REWARD)");
    }
    // The line's station is the first one making its dish at its desk, as a bump keeps it.
    static QString bumpSql() {
        return QStringLiteral(
            "INSERT INTO KITCHENBUMP (XFLSH, ID, BusiDate, OSNO, FOODNO, NAME, ORDERCOUNT, ORDERTIME, "
            "BUMPTIME) "
            "SELECT :XFLSH, :ID, :BusiDate, MIN(R.OSNO), :FOODNO, :NAME, :COUNT, :T, :B "
            "FROM CONTENTS F, SPECSORT S, OUTROOMSET R, OUTDESK D WHERE F.FOODNO = :DISH AND S.SSNO = F.SSNO "
            "AND R.OUTNO = S.OUTNO AND D.OSNO = R.OSNO AND D.DESKNO = :DESKNO");
    }
    static QString receiptSql() {
        return QStringLiteral(
            "INSERT INTO ALLRECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, FOOD, SPEC, LOW, ROOM, "
            "SECIVE, REBATE, PRESENT, SCOT, REWARDMONEY, ORDERREWARD, Cost, Remark, PAYFLAG, NMNO, "
            "BNNO, CZDATE) VALUES (:SKLSH, :BusiDate, :TOTAL, :TRUE, :FOOD, :SPEC, :LOW, :ROOM, "
            ":SECIVE, :REBATE, 0, 0, 0, :ORDERREWARD, :COST, :Remark, :yes, '03', :BNNO, "
            ":CZDATE)");
    }

    QDate day;
    QHash<QString, DishInfo> menu;
    QHash<QString, SortInfo> sorts;
    QHash<QString, QString> payNames;
    Query record, line, receipt, bump, payment;
    Takings taken;
    QHash<QString, int> drawn;
    qint64 lineId = 0;
};

// One party's record and its lines as confirming writes them: amounts at the menu's price, gifts
// at nothing (so the receipt's gift value is nothing too), the dishes ordered minutes apart.
// The receipt's food, special consumption, cost and commission come back; the bases of the
// service and the discount are added to.
// A record of the party. A share paid before the last has one of its own, as the checkout writes
// it: no guests, no lines, marked "分单 k/n".
void writeRecord(Evening &e, const Party &p, const QString &xflsh, const QString &sklsh, int guests,
                 const QString &remark, const QDateTime &seated) {
    const QString desk = QString::fromLatin1(p.desk);
    const char docPrefix[] = {'A', 'B', 'C', 'K'};
    e.record.bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":BusiDate"), e.day)
        .bind(QStringLiteral(":SKLSH"), sklsh)
        .bind(QStringLiteral(":DESKNO"), desk)
        .bind(QStringLiteral(":CSNO"), QString::fromLatin1(p.csno))
        .bind(QStringLiteral(":DOCNO"),
              QLatin1Char(docPrefix[desk.left(1).toInt() - 1]) + desk + QLatin1Char('0'))
        .bind(QStringLiteral(":CLIENTCOUNT"), guests)
        .bindTextOrNull(QStringLiteral(":CLIENTNAME"), QString::fromUtf8(p.client))
        .bindTextOrNull(QStringLiteral(":REMARK"), remark)
        .bind(QStringLiteral(":yes"), true)
        .bindTextOrNull(QStringLiteral(":ZYBH"), QString::fromLatin1(p.waiter))
        .bindTextOrNull(QStringLiteral(":Rebate"), p.rebate ? QString::number(p.rebate) : QString())
        .bind(QStringLiteral(":no"), false)
        .bind(QStringLiteral(":yes2"), true)
        .bind(QStringLiteral(":BNNO"), QString::fromLatin1(p.cashier))
        .bind(QStringLiteral(":CZDATE"), seated)
        .exec();
}

Receipt writeParty(Evening &e, const Party &p, const QString &xflsh, const QString &sklsh,
                   const QDateTime &seated, const QDateTime &paid, Money &serviceBase, Money &percentBase) {
    const QString waiter = QString::fromLatin1(p.waiter);
    const QString desk = QString::fromLatin1(p.desk);
    const QDate &day = e.day;
    writeRecord(e, p, xflsh, sklsh, p.guests, QString::fromUtf8(p.remark), seated);

    Receipt r;
    const qint64 spanSecs = seated.secsTo(paid) * 2 / 3;
    const QList<Dish> dishes = dishesOf(p.order);
    for (int k = 0; k < dishes.size(); ++k) {
        const Dish &d = dishes[k];
        const auto dish = e.menu.find(d.foodNo);
        if (dish == e.menu.end())
            throw DbError(QStringLiteral("示例菜品 %1 不存在").arg(d.foodNo));
        const Money count = d.count;
        const Money amount = d.gift ? Money() : dish->price.times(count);
        const Money reward = d.gift ? Money()
                                    : Money::fromRaw(divRoundHalfAway(
                                          __int128(dish->price.raw()) * count.raw() * dish->tc, 1000000));
        const Money cost = dish->cost.times(count);
        r.cost += cost;
        r.orderReward += reward;
        if (dish->special) {
            r.spec += amount;
        } else {
            r.food += amount;
            if (dish->service)
                serviceBase += amount;
            if (dish->percent)
                percentBase += amount;
        }
        const QDateTime ordered = seated.addSecs(300 + spanSecs * k / dishes.size());
        e.line.bind(QStringLiteral(":ID"), ++e.lineId)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":T"), ordered)
            .bind(QStringLiteral(":FOODNO"), d.foodNo)
            .bind(QStringLiteral(":NAME"), dish->name)
            .bind(QStringLiteral(":UNIT"), dish->unit)
            .bind(QStringLiteral(":PRICE"), dish->price)
            .bind(QStringLiteral(":COUNT"), count)
            .bind(QStringLiteral(":TOTAL"), amount)
            .bind(QStringLiteral(":COST"), cost)
            .bind(QStringLiteral(":TYPE"), d.gift ? QStringLiteral("赠单") : QStringLiteral("点单"))
            .bind(QStringLiteral(":REMARK"), d.remark)
            .bindTextOrNull(QStringLiteral(":ZYNO"), waiter)
            .bind(QStringLiteral(":TC"), dish->tc)
            .bind(QStringLiteral(":REWARD"), reward)
            .exec();
        // Served out two to seventeen minutes after the order, slower at the evening's peak.
        const int peak = ordered.time().hour() >= 18 && ordered.time().hour() < 20 ? 240 : 0;
        e.bump.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":ID"), e.lineId)
            .bind(QStringLiteral(":BusiDate"), day)
            .bind(QStringLiteral(":FOODNO"), d.foodNo)
            .bind(QStringLiteral(":NAME"), dish->name)
            .bind(QStringLiteral(":COUNT"), count)
            .bind(QStringLiteral(":T"), ordered)
            .bind(QStringLiteral(":B"), ordered.addSecs(120 + (e.lineId * 7919) % 900 + peak))
            .bind(QStringLiteral(":DISH"), d.foodNo)
            .bind(QStringLiteral(":DESKNO"), desk)
            .exec();
    }
    return r;
}

// The party's payments and its receipt; the last payment kind takes what is left to collect.
void writeReceipt(Evening &e, const Party &p, const QStringList &payments, const QString &sklsh, const Receipt &r,
                  const QDateTime &paid) {
    const QString cashier = QString::fromLatin1(p.cashier);
    QString remark;
    Money rest = r.collected;
    for (int k = 0; k < payments.size(); ++k) {
        const QString psno = payments[k].section(QLatin1Char(':'), 0, 0);
        const Money m =
            k + 1 == payments.size() ? rest : Money::units(payments[k].section(QLatin1Char(':'), 1).toInt());
        if (m <= Money() || m > rest)
            throw DbError(QStringLiteral("示例付款超出 %1 的应收金额").arg(QString::fromLatin1(p.desk)));
        rest -= m;
        remark += e.payNames.value(psno) + QLatin1Char(':') + m.toString() + QLatin1Char(';');
        e.payment.bind(QStringLiteral(":SKLSH"), sklsh)
            .bind(QStringLiteral(":PSNO"), psno)
            .bind(QStringLiteral(":M"), m)
            .exec();
        auto &[n, sum] = e.taken[cashier][psno];
        ++n;
        sum += m;
    }
    e.receipt.bind(QStringLiteral(":SKLSH"), sklsh)
        .bind(QStringLiteral(":BusiDate"), e.day)
        .bind(QStringLiteral(":TOTAL"), r.total)
        .bind(QStringLiteral(":TRUE"), r.collected)
        .bind(QStringLiteral(":FOOD"), r.food)
        .bind(QStringLiteral(":SPEC"), r.spec)
        .bind(QStringLiteral(":LOW"), r.low)
        .bind(QStringLiteral(":ROOM"), r.room)
        .bind(QStringLiteral(":SECIVE"), r.service)
        .bind(QStringLiteral(":REBATE"), r.rebate)
        .bind(QStringLiteral(":ORDERREWARD"), r.orderReward)
        .bind(QStringLiteral(":COST"), r.cost)
        .bind(QStringLiteral(":Remark"), remark)
        .bind(QStringLiteral(":yes"), true)
        .bind(QStringLiteral(":BNNO"), cashier)
        .bind(QStringLiteral(":CZDATE"), paid)
        .exec();
}

void addParty(Evening &e, const Party &p) {
    const QString cashier = QString::fromLatin1(p.cashier);
    const QString serial =
        dateKey(e.day) + cashier + QStringLiteral("%1").arg(++e.drawn[cashier], 3, 10, QLatin1Char('0'));
    const QTime seatedAt = QTime::fromString(QString::fromLatin1(p.seated), QStringLiteral("HH:mm"));
    const QTime paidAt = QTime::fromString(QString::fromLatin1(p.paid), QStringLiteral("HH:mm"));
    const QDateTime seated(e.day, seatedAt), paid(e.day, paidAt);
    Money serviceBase, percentBase;
    const QString sklsh = QLatin1Char('S') + serial;
    Receipt r = writeParty(e, p, QLatin1Char('Y') + serial, sklsh, seated, paid, serviceBase, percentBase);

    // The bill: the larger of the minimum and the food, special consumption and the room on
    // top; service and discount on their bases with the special consumption and the room.
    const SortInfo sort = e.sorts.value(QString::fromLatin1(p.csno));
    std::tie(r.low, r.room) = minimumAndRoom(sort, p.guests, seatedAt, paidAt);
    r.service = wholePercent(serviceBase + r.spec + r.room, sort.serviceRate);
    r.rebate = wholePercent(percentBase + r.spec + r.room, p.rebate);
    r.total = std::max(r.low, r.food) + r.spec + r.room + r.service - r.rebate;
    // The venue collects without the odd jiao.
    r.collected = r.total.truncated();

    const QStringList payments = QString::fromLatin1(p.payments).split(QLatin1Char(' '));
    if (p.shares < 2) {
        writeReceipt(e, p, payments, sklsh, r, paid);
        return;
    }
    // Settled share by share a few minutes apart, the party's own record taking the last.
    if (payments.size() != p.shares)
        throw DbError(QStringLiteral("示例分单 %1 的付款方式与份数不符").arg(QString::fromLatin1(p.desk)));
    for (int k = 0; k < p.shares; ++k) {
        const bool last = k + 1 == p.shares;
        const QDateTime at = paid.addSecs(-240 * (p.shares - 1 - k));
        QString partSklsh = sklsh;
        if (!last) {
            const QString partSerial =
                dateKey(e.day) + cashier + QStringLiteral("%1").arg(++e.drawn[cashier], 3, 10, QLatin1Char('0'));
            partSklsh = QLatin1Char('S') + partSerial;
            writeRecord(e, p, QLatin1Char('Y') + partSerial, partSklsh, 0,
                        QStringLiteral("分单 %1/%2").arg(k + 1).arg(p.shares), seated);
        }
        writeReceipt(e, p, {payments[k]}, partSklsh, equalShare(r, p.shares, k), at);
    }
}

// Each cashier handed over the evening's takings: a line for every payment kind.
void writeHandovers(Connection &c, const QDate &day, const Takings &taken) {
    const QStringList kinds = codes(c, QStringLiteral("SELECT PSNO AS CODE FROM PAYSORT ORDER BY PSNO"));
    for (const Handover &h : handovers) {
        const QString cashier = QString::fromLatin1(h.cashier);
        const QString jklsh = QLatin1Char('J') + dateKey(day) + cashier + QStringLiteral("001");
        Money floats, income;
        qint64 lines = 0;
        Money cash;
        for (const QString &psno : kinds) {
            const Money start = psno == QLatin1String("01") ? Money::units(h.floatYuan) : Money();
            const auto [n, sum] = taken.value(cashier).value(psno);
            floats += start;
            income += sum;
            lines += n;
            if (psno == QLatin1String("01"))
                cash = start + sum;
            Query(c, QStringLiteral(
                         "INSERT INTO PAYLIST (JKLSH, PSNO, StartMoney, RECCOUNT, RECMONEY, TOTALMONEY) "
                         "VALUES (:J, :PSNO, :S, :N, :M, :T)"))
                .bind(QStringLiteral(":J"), jklsh)
                .bind(QStringLiteral(":PSNO"), psno)
                .bind(QStringLiteral(":S"), start)
                .bind(QStringLiteral(":N"), n)
                .bind(QStringLiteral(":M"), sum)
                .bind(QStringLiteral(":T"), start + sum)
                .exec();
        }
        Query pay(
            c, QStringLiteral("INSERT INTO PAY (JKLSH, BUSIDATE, NMNO, StartMoney, RECCOUNT, RECMONEY, "
                              "TOTALMONEY, REMARK, BNNO, CZDATE, COUNTMONEY) VALUES (:J, :D, '03', :S, :N, "
                              ":M, :T, :R, :BNNO, :CZ, :COUNTED)"));
        pay.bind(QStringLiteral(":J"), jklsh)
            .bind(QStringLiteral(":D"), day)
            .bind(QStringLiteral(":S"), floats)
            .bind(QStringLiteral(":N"), lines)
            .bind(QStringLiteral(":M"), income)
            .bind(QStringLiteral(":T"), floats + income)
            .bind(QStringLiteral(":R"), QStringLiteral("晚市交班"))
            .bind(QStringLiteral(":BNNO"), cashier)
            .bind(QStringLiteral(":CZ"), QDateTime(day, h.at));
        if (h.counted)
            pay.bind(QStringLiteral(":COUNTED"), cash);
        else
            pay.bindNull(QStringLiteral(":COUNTED"));
        pay.exec();
    }
}

// Other income: yesterday's amounts kept with its date, today's rows opened at 0 by the begin.
void writeOtherIncome(Connection &c, const QDate &day, const QDate &today) {
    QHash<QString, Money> yesterdayIncome;
    for (const auto &[orno, yuan] : otherIncome)
        yesterdayIncome.insert(QString::fromLatin1(orno), Money::units(yuan));
    const QStringList orKinds =
        codes(c, QStringLiteral("SELECT ORNO AS CODE FROM OTHERRECESORT ORDER BY ORNO"));
    Query other(
        c, QStringLiteral(
               "INSERT INTO OTHERRECE (ORDATE, ORNO, ORMONEY, isCurrDay) VALUES (:D, :ORNO, :M, :CURR)"));
    for (const QString &orno : orKinds) {
        other.bind(QStringLiteral(":D"), day)
            .bind(QStringLiteral(":ORNO"), orno)
            .bind(QStringLiteral(":M"), yesterdayIncome.value(orno))
            .bind(QStringLiteral(":CURR"), false)
            .exec();
        other.bind(QStringLiteral(":D"), today)
            .bind(QStringLiteral(":ORNO"), orno)
            .bind(QStringLiteral(":M"), Money())
            .bind(QStringLiteral(":CURR"), true)
            .exec();
    }
}

// Yesterday's stock closed where today's begins: the bar sold what the lines say from the main
// store, the kitchen used as much as today, nothing came in.
void closeYesterdayStock(Connection &c, const QDate &day, const QDate &today) {
    Query(c, QStringLiteral(
                 "INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, JZSL, YYSL, XHSL, XCSL) "
                 "SELECT J.STNO, %1, J.FOODNO, J.JZSL + COALESCE(S.N, 0) + J.XHSL, COALESCE(S.N, 0), "
                 "J.XHSL, J.JZSL FROM DAYJZB J LEFT JOIN (SELECT L.FOODNO, SUM(L.ORDERCOUNT) AS N "
                 "FROM CONSUME L, ALLOPENDESK O WHERE L.XFLSH = O.XFLSH AND O.BusiDate = :day2 "
                 "GROUP BY L.FOODNO) S ON S.FOODNO = J.FOODNO AND J.STNO = '1' WHERE J.BUSIDATE = :today")
                 .arg(c.dialect().dateParam(QStringLiteral(":day"))))
        .bind(QStringLiteral(":day"), day)
        .bind(QStringLiteral(":day2"), day)
        .bind(QStringLiteral(":today"), today)
        .exec();
}

} // namespace

void AddDemoYesterday(Connection &c, const QDate &today, const QString &manager) {
    const QDate day = today.addDays(-1);
    Evening evening(c, day);
    for (const Party &p : parties)
        addParty(evening, p);
    writeHandovers(c, day, evening.taken);
    writeOtherIncome(c, day, today);
    closeYesterdayStock(c, day, today);

    // As the close of yesterday and the begin of today left them, early this morning.
    const QDateTime begun =
        std::min(QDateTime(today, QTime(7, 30)), QDateTime::currentDateTime().addSecs(-60));
    for (const auto &[name, value] : {std::pair{QStringLiteral("DayOver"), QStringLiteral("0")},
                                      std::pair{QStringLiteral("DayTime"), sqlDateTimeText(begun)},
                                      std::pair{QStringLiteral("DayOper"), manager}})
        if (!SetSysVariable(c, name, value))
            throw DbError(QStringLiteral("无法写入系统变量 %1").arg(name));
}

} // namespace vz
