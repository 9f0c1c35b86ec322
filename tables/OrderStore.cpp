/*
 * Reads dishes, stock and order figures from the shared database, and keeps an order's pending
 * lines in the local scratch store as DayCONSUME rows with Valid false. AddPendingLine inserts
 * such a row with count 1. UpdatePendingLine, DeletePendingLine and DiscardPending touch only rows
 * still pending, and PendingLines, PendingTotal and PendingCount read them back. Stock goes from
 * GetDishAvailability through GetDayStock to GetDishStore, which picks a store by the
 * workstation's stock mode. Dish lists do the same lookup in bulk through readDishes, dayStocks
 * and dishStoreExpression. CheckLineFigures, CheckOrderCount and the typed-figure readers vet
 * input before anything is stored.
 */
#include "OrderStore.h"

#include <QHash>
#include <QMap>

#include "BillKinds.h"
#include "DayLock.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "DishKinds.h"
#include "FrontDeskLimits.h"
#include "OrderTexts.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "StockStore.h"
#include "StockTexts.h"
#include "Texts.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QtDebug>
#include <tuple>

namespace vz {

// The shared connection holds confirmed lines and the local one pending lines; wsname and
// stockMode decide which store GetDishStore and dishStoreExpression pick.
OrderStore::OrderStore(Connection &db, Connection &local, QString wsname, LocalOutMode stockMode)
    : m_db(db), m_local(local), m_wsname(std::move(wsname)), m_stockMode(stockMode) {}

OrderStore OrderStore::forWorkstation(TfrmBaseDataModule &dm) {
    return OrderStore(dm.db(), dm.local(), dm.Context.ComputerName, LocalOutModeForStockAndList(dm));
}

QDate OrderStore::busiDate() {
    return CurrentBusiDate(m_db);
}

// An unknown dish returns an empty result. Single and ingredient dishes carry their own limit text
// and day stock. Composed dishes and set meals are limited only through parts whose limit equals
// the component-limit text. Any other kind keeps the unit alone.
DishAvailability OrderStore::GetDishAvailability(const QString &foodNo) {
    Query dish(m_db, QStringLiteral("SELECT NAME, FTNO, UNIT, \"limit\" AS LIMITTEXT, STORECOUNT "
                                    "FROM CONTENTS WHERE FOODNO = :NO"));
    dish.bind(QStringLiteral(":NO"), foodNo).exec();
    DishAvailability result;
    if (!dish.next())
        return result;
    const QString kind = dish.text(QStringLiteral("FTNO"));
    result.unit = dish.text(QStringLiteral("UNIT"));
    if (kind == dishkind::Ingredient || kind == dishkind::Single) {
        result.limit = dish.text(QStringLiteral("LIMITTEXT"));
        result.stock = GetDayStock(foodNo);
        return result;
    }
    if (kind != dishkind::Composed && kind != dishkind::SetMeal)
        return result;

    Query parts(m_db,
                QStringLiteral("SELECT F.FOODNO FROM FOODMAKEUP F, CONTENTS C "
                               "WHERE F.FOODNO = C.FOODNO AND F.MAINFOODNO = :NO AND C.\"limit\" = :LIMIT"));
    parts.bind(QStringLiteral(":NO"), foodNo)
        .bind(QStringLiteral(":LIMIT"), tr8(texts::order::ComponentLimit))
        .exec();
    QStringList limited;
    while (parts.next())
        limited << parts.text(QStringLiteral("FOODNO"));
    // With no such part the composed dish is unlimited, whatever its parts' stock.
    if (limited.isEmpty()) {
        result.limit = tr8(texts::order::NoLimit);
        return result;
    }
    result.limit = tr8(texts::order::Limited);
    // The stock shown is the largest day stock among the limited parts: the first part seeds it
    // and later ones replace it only when higher, e.g. parts with 3 and 5 left give 5.
    bool first = true;
    for (const QString &part : limited) {
        const Money stock = GetDayStock(part);
        if (first || stock > result.stock)
            result.stock = stock;
        first = false;
    }
    return result;
}

// Reads the remaining count XCSL of the dish in its store for the current business date; with no
// row it returns a default Money.
Money OrderStore::GetDayStock(const QString &foodNo) {
    const QString store = GetDishStore(foodNo);
    Query q(m_db, QStringLiteral("SELECT XCSL FROM DAYJZB WHERE FOODNO = :FOODNO AND BUSIDATE = :BUSIDATE "
                                 "AND STNO = :STNO"));
    q.bind(QStringLiteral(":FOODNO"), foodNo)
        .bind(QStringLiteral(":BUSIDATE"), busiDate())
        .bind(QStringLiteral(":STNO"), store)
        .exec();
    return q.next() ? q.money(QStringLiteral("XCSL")) : Money();
}

// Outside Part mode every dish uses the opening-stock store. In Part mode a dish without a
// category returns an empty store, so GetDayStock finds no row. A category with no station at this
// workstation falls back to the main store, and with several stations the lowest OSNO wins.
QString OrderStore::GetDishStore(const QString &foodNo) {
    const QString mainStore = QString::fromLatin1(OpeningStockStore);
    if (m_stockMode != LocalOutMode::Part)
        return mainStore;
    Query type(m_db, QStringLiteral("SELECT S.OUTNO FROM CONTENTS C, SPECSORT S "
                                    "WHERE C.FOODNO = :foodno AND C.SSNO = S.SSNO"));
    type.bind(QStringLiteral(":foodno"), foodNo).exec();
    if (!type.next())
        return QString();
    Query station(m_db, QStringLiteral("SELECT O.STNO FROM LOCALOUTROOMSET L, OUTROOMSET O "
                                       "WHERE L.WSNAME = :wsname AND O.OUTNO = :OutNO AND L.OSNO = O.OSNO "
                                       "ORDER BY O.OSNO"));
    station.bind(QStringLiteral(":wsname"), m_wsname)
        .bind(QStringLiteral(":OutNO"), type.text(QStringLiteral("OUTNO")))
        .exec();
    return station.next() ? station.text(QStringLiteral("STNO")) : mainStore;
}

// A dish not supplied, or a limited dish asked for beyond its stock, passes only when ask answers
// yes; with no ask callback the answer is no, and unlimited dishes pass without asking.
bool OrderStore::CheckFoodStore(const QString &foodNo, Money quantity, const AskYesNoFn &ask) {
    const DishAvailability a = GetDishAvailability(foodNo);
    if (a.limit == tr8(texts::order::NotSupplied))
        return ask && ask(tr8(texts::order::AskNotSupplied));
    if (a.limit == tr8(texts::order::Limited) && quantity > a.stock)
        return ask && ask(tr8(texts::order::AskLowStock).arg(a.stock.toString(), a.unit));
    return true;
}

// Only the two return types are checked and any other type passes at once. E.g. 5 ordered and 2
// returned give 3 in the shared sum; 1 more pending return of the same type leaves 2, so returning
// 3 is refused, showing 2.
StepResult OrderStore::CheckOrderCount(const QString &xflsh, const QString &foodNo, const QString &type,
                                       Money quantity, std::optional<qint64> pendingLineId) {
    QString ordered;
    if (type == tr8(linekind::Returned))
        ordered = tr8(linekind::Ordered);
    else if (type == tr8(linekind::ReturnedGift))
        ordered = tr8(linekind::Gift);
    else
        return StepResult::done();
    // Confirmed returns are stored negative, so one sum gives what is left to return.
    Query q(m_db, QStringLiteral("SELECT CAST(SUM(ORDERCOUNT) AS BIGINT) AS ORDERCOUNT FROM DAYCONSUME "
                                 "WHERE FOODNO = :no AND XFLSH = :XFLSH AND (TYPE = :TYPE OR TYPE = :RETURN) "
                                 "AND Valid = :valid"));
    q.bind(QStringLiteral(":no"), foodNo)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":TYPE"), ordered)
        .bind(QStringLiteral(":RETURN"), type)
        .bind(QStringLiteral(":valid"), true)
        .exec();
    Money left = q.next() ? q.money(QStringLiteral("ORDERCOUNT")) : Money();
    // Pending returns are still positive.
    Query p(m_local, QStringLiteral("SELECT SUM(ORDERCOUNT) AS ORDERCOUNT FROM DayCONSUME "
                                    "WHERE FOODNO = :no AND XFLSH = :XFLSH AND TYPE = :RETURN "
                                    "AND Valid = :valid AND ID <> :self"));
    // The line being edited is left out by its ID so its own old count is not subtracted; a line
    // not yet stored passes -1.
    p.bind(QStringLiteral(":no"), foodNo)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":RETURN"), type)
        .bind(QStringLiteral(":valid"), false)
        .bind(QStringLiteral(":self"), pendingLineId.value_or(-1))
        .exec();
    if (p.next())
        left -= p.money(QStringLiteral("ORDERCOUNT"));
    if (left < quantity)
        return StepResult::refused(
            tr8(texts::order::ReturnTooMany).arg(std::max(left, Money()).toString(), type));
    return StepResult::done();
}

// Returns the first dish by FOODNO whose number or short code starts with the trimmed text, or
// nothing when none does.
std::optional<OrderStore::FoundDish> OrderStore::FindDish(const QString &typed) {
    // Typed text is compared, never matched as a pattern: a quote or % finds nothing.
    const QString prefix = StartsWithPattern(typed.trimmed());
    Query q(m_db, QStringLiteral("SELECT FOODNO, SSNO FROM CONTENTS "
                                 "WHERE FOODNO LIKE :no1 ESCAPE '\\' OR SHORTCAT LIKE :NO2 ESCAPE '\\' "
                                 "ORDER BY FOODNO"));
    q.bind(QStringLiteral(":no1"), prefix).bind(QStringLiteral(":NO2"), prefix).exec();
    if (!q.next())
        return std::nullopt;
    return FoundDish{q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("SSNO"))};
}

bool OrderStore::IsTimePriceDish(const QString &foodNo) {
    Query q(m_db, QStringLiteral("SELECT TIMEPRICE FROM CONTENTS WHERE FOODNO = :no"));
    q.bind(QStringLiteral(":no"), foodNo).exec();
    // A dish not found counts as not time-priced.
    return q.next() && q.flag(QStringLiteral("TIMEPRICE"));
}

// Copies name, unit, price, cost and TC into a new pending line of count 1, type ordered, not yet
// sent, printed or put out but displayed; returns its ID, or nothing for an unknown dish.
std::optional<qint64> OrderStore::AddPendingLine(const QString &xflsh, const QString &foodNo, int seatNo) {
    Query dish(m_db, QStringLiteral("SELECT NAME, UNIT, PRICE, TC, COST FROM CONTENTS WHERE FOODNO = :NO"));
    dish.bind(QStringLiteral(":NO"), foodNo).exec();
    if (!dish.next())
        return std::nullopt;
    const QString name = dish.text(QStringLiteral("NAME"));
    const QString unit = dish.text(QStringLiteral("UNIT"));
    const Money price = dish.money(QStringLiteral("PRICE"));
    const Money cost = dish.money(QStringLiteral("COST"));
    const qint64 tc = dish.integer(QStringLiteral("TC"));
    // On SQLite an unfinished read keeps its snapshot, and the counter's write below would then
    // fail at once whenever another workstation wrote meanwhile, without waiting.
    dish.raw().finish();
    // The ID comes from the counter in the shared database, not from the scratch store, which is
    // why PlaceLines must handle a number another record already holds.
    const qint64 id = NextOrderID(m_db);
    Query q(m_local,
            QStringLiteral("INSERT INTO DayCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                           "ORDERCOUNT, COST, TYPE, TC, Valid, SendFlag, PrintFlag, DisplayFlag, OutFlag, "
                           "SEATNO) VALUES (:ID, :XFLSH, :CONSUMETIME, :NO, :NAME, :UNIT, :PRICE, :COUNT, "
                           ":COST, :TYPE, :TC, :Valid, :SendFlag, :PrintFlag, :DisplayFlag, :OutFlag, :SEATNO)"));
    q.bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":CONSUMETIME"), QDateTime::currentDateTime())
        .bind(QStringLiteral(":NO"), foodNo)
        .bind(QStringLiteral(":NAME"), name)
        .bind(QStringLiteral(":UNIT"), unit)
        .bind(QStringLiteral(":PRICE"), price)
        .bind(QStringLiteral(":COUNT"), Money::units(1))
        .bind(QStringLiteral(":COST"), cost)
        .bind(QStringLiteral(":TYPE"), tr8(linekind::Ordered))
        .bind(QStringLiteral(":TC"), tc)
        .bind(QStringLiteral(":Valid"), false)
        .bind(QStringLiteral(":SendFlag"), false)
        .bind(QStringLiteral(":PrintFlag"), false)
        .bind(QStringLiteral(":DisplayFlag"), true)
        .bind(QStringLiteral(":OutFlag"), false);
    bindSeat(q, seatNo);
    q.exec();
    return id;
}

// Both figures must lie within plus or minus their limits; the count is checked first, so a line
// with both out of range reports only the count.
StepResult CheckLineFigures(Money count, Money price) {
    const Money zero;
    if (count > limits::maxLineCount() || count < zero - limits::maxLineCount())
        return StepResult::refused(tr8(texts::deskstatus::CountOutOfRange).arg(limits::MaxLineCountUnits));
    if (price > limits::maxPrice() || price < zero - limits::maxPrice())
        return StepResult::refused(
            tr8(texts::deskstatus::PriceOutOfRange).arg(limits::maxPrice().toString(2)));
    return StepResult::done();
}

// True only for a plain decimal number that Money cannot parse and whose integer part, without
// leading zeros, has more than 14 digits; leading zeros never count, so "000123" has 3.
bool IsNumberBeyondAmounts(const QString &typed) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?0*(\\d+)(?:\\.\\d*)?\\s*$"));
    const auto m = number.match(typed);
    return m.hasMatch() && !Money::parse(typed) && m.captured(1).size() > 14;
}

namespace {

// A number too long for Money is out of range, or not a number when it starts with a minus. A
// negative or unparsable figure is not a number, and one above the limit is out of range. The
// result holds either the value or the message.
TypedFigure readPendingFigure(const QString &typed, Money limit, const char *notANumber,
                              const QString &beyond) {
    const QString t = typed.trimmed();
    if (IsNumberBeyondAmounts(t))
        return {std::nullopt, t.startsWith(QLatin1Char('-')) ? tr8(notANumber) : beyond};
    const auto value = Money::parse(t);
    if (!value || *value < Money())
        return {std::nullopt, tr8(notANumber)};
    if (*value > limit)
        return {std::nullopt, beyond};
    return {value, {}};
}

} // namespace

// Count limit comes from limits::maxLineCount, and the message shows MaxLineCountUnits.
TypedFigure ReadPendingCount(const QString &typed) {
    return readPendingFigure(typed, limits::maxLineCount(), texts::order::BadCount,
                             tr8(texts::deskstatus::CountOutOfRange).arg(limits::MaxLineCountUnits));
}

// Price messages show the price limit with two decimals.
TypedFigure ReadPendingPrice(const QString &typed) {
    return readPendingFigure(typed, limits::maxPrice(), texts::order::BadPrice,
                             tr8(texts::deskstatus::PriceOutOfRange).arg(limits::maxPrice().toString(2)));
}

// Refuses bad figures, or taste, make or staff texts wider than their columns, before writing.
// Only a pending row with this ID changes; if none matches, e.g. one confirmed or deleted
// meanwhile, the busy message is returned.
StepResult OrderStore::UpdatePendingLine(qint64 id, const PendingEdit &edit) {
    if (StepResult r = CheckLineFigures(edit.count, edit.price); !r)
        return r;
    // Checked here, not at the confirmation: the scratch store and the shared lines have these widths.
    for (const auto &[label, text, width] :
         {std::tuple{texts::order::TasteLabel, edit.remark, limits::LineRemarkLength},
          std::tuple{texts::order::MakeLabel, edit.remark1, limits::LineRemarkLength},
          std::tuple{texts::order::StaffLabel, edit.zyno, limits::LineStaffLength}})
        if (StepResult r = CheckLength(tr8(label), text, width); !r)
            return r;
    Query q(m_local,
            QStringLiteral("UPDATE DayCONSUME SET ORDERCOUNT = :COUNT, PRICE = :PRICE, TYPE = :TYPE, "
                           "REMARK = :REMARK, REMARK1 = :REMARK1, ZYNO = :ZYNO "
                           "WHERE ID = :ID AND Valid = :valid"));
    q.bind(QStringLiteral(":COUNT"), edit.count)
        .bind(QStringLiteral(":PRICE"), edit.price)
        .bind(QStringLiteral(":TYPE"), edit.type);
    q.bindTextOrNull(QStringLiteral(":REMARK"), edit.remark);
    q.bindTextOrNull(QStringLiteral(":REMARK1"), edit.remark1);
    q.bindTextOrNull(QStringLiteral(":ZYNO"), edit.zyno);
    q.bind(QStringLiteral(":ID"), id).bind(QStringLiteral(":valid"), false).exec();
    return q.rowsAffected() == 1 ? StepResult::done() : StepResult::refused(tr8(texts::SystemBusy));
}

// Deletes only a pending row; a confirmed row with the same ID stays.
void OrderStore::DeletePendingLine(qint64 id) {
    Query(m_local, QStringLiteral("DELETE FROM DayCONSUME WHERE ID = :ID AND Valid = :valid"))
        .bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":valid"), false)
        .exec();
}

// Drops every pending line of the record and leaves its confirmed lines.
void OrderStore::DiscardPending(const QString &xflsh) {
    Query(m_local, QStringLiteral("DELETE FROM DayCONSUME WHERE XFLSH = :XFLSH AND Valid = :valid"))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":valid"), false)
        .exec();
}

// Sums price times count, through fixedMul's expression, over pending ordered lines less pending
// returned ones; gift and returned-gift lines add nothing. E.g. 2 ordered at 10 and 1 returned at
// 10 give 10.
Money OrderStore::PendingTotal(const QString &xflsh) {
    const auto sum = [&](const char *type) {
        Query q(m_local, QStringLiteral("SELECT SUM(%1) AS TOTALMONEY FROM DayCONSUME "
                                        "WHERE XFLSH = :XFLSH AND Valid = :valid AND TYPE = :type")
                             .arg(fixedMul(QStringLiteral("PRICE"), QStringLiteral("ORDERCOUNT"))));
        q.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":valid"), false)
            .bind(QStringLiteral(":type"), tr8(type))
            .exec();
        return q.next() ? q.money(QStringLiteral("TOTALMONEY")) : Money();
    };
    return sum(linekind::Ordered) - sum(linekind::Returned);
}

// Counts pending lines of every type, returns included; 0 when the query yields no row.
int OrderStore::PendingCount(const QString &xflsh) {
    Query q(m_local,
            QStringLiteral("SELECT COUNT(*) AS N FROM DayCONSUME WHERE XFLSH = :XFLSH AND Valid = :valid"));
    q.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":valid"), false).exec();
    return q.next() ? int(q.integer(QStringLiteral("N"))) : 0;
}

bool DishListItem::limited() const {
    return limit == tr8(texts::order::Limited);
}

// Sold out when not supplied, or when limited with nothing left over.
bool DishListItem::soldOut() const {
    return limit == tr8(texts::order::NotSupplied) || (limited() && left <= Money());
}

// Reads every row and finishes the query first, then fetches the day stock of all limited dishes
// in one dayStocks call instead of one query per dish.
QList<DishListItem> OrderStore::readDishes(Query &q) {
    QList<DishListItem> out;
    while (q.next()) {
        DishListItem d;
        d.foodNo = q.text(QStringLiteral("FOODNO"));
        d.name = q.text(QStringLiteral("NAME"));
        d.ssno = q.text(QStringLiteral("SSNO"));
        d.price = q.money(QStringLiteral("PRICE"));
        // Only dishes of their own stock have a limit (GetDishAvailability).
        const QString kind = q.text(QStringLiteral("FTNO"));
        if (kind == dishkind::Single || kind == dishkind::Ingredient)
            d.limit = q.text(QStringLiteral("LIMITTEXT")).trimmed();
        out << d;
    }
    // Ends the read before dayStocks runs its own statement on the shared connection.
    q.raw().finish();
    QHash<QString, Money> left;
    QStringList limited;
    for (const DishListItem &d : std::as_const(out))
        if (d.limited())
            limited << d.foodNo;
    // With no limited dish there is nothing to put in the IN list, so dayStocks is not called.
    if (!limited.isEmpty())
        left = dayStocks(limited);
    for (DishListItem &d : out)
        if (d.limited())
            d.left = left.value(d.foodNo);
    return out;
}

// Must give the store GetDishStore picks, as SQL over alias S of dayStocks' query; bindDishStore
// binds its parameters.
QString OrderStore::dishStoreExpression() const {
    // Part mode: the first station of this workstation serving the dish's dispatch type, else the
    // main store; a dish without a category has no store.
    return m_stockMode != LocalOutMode::Part
               ? QStringLiteral("CAST(:MAIN AS VARCHAR)")
               : QStringLiteral("CASE WHEN S.SSNO IS NULL THEN '' ELSE COALESCE((SELECT COALESCE(O.STNO, '') "
                                "FROM LOCALOUTROOMSET L, OUTROOMSET O WHERE L.WSNAME = :WS AND "
                                "O.OUTNO = S.OUTNO AND L.OSNO = O.OSNO ORDER BY O.OSNO LIMIT 1), :MAIN) END");
}

// :WS is bound only in Part mode, the only case where the expression uses it.
void OrderStore::bindDishStore(Query &q) const {
    q.bind(QStringLiteral(":MAIN"), QString::fromLatin1(OpeningStockStore));
    if (m_stockMode == LocalOutMode::Part)
        q.bind(QStringLiteral(":WS"), m_wsname);
}

// GetDayStock of every dish named, in one statement: the store found as GetDishStore finds it.
QHash<QString, Money> OrderStore::dayStocks(const QStringList &foodNos) {
    // One named parameter per dish, :F0, :F1 and so on, so dish numbers are bound, not spliced
    // into the text; callers pass a non-empty list.
    QStringList names;
    for (qsizetype i = 0; i < foodNos.size(); ++i)
        names << QStringLiteral(":F%1").arg(i);
    const QString store = dishStoreExpression();
    const QDate day = busiDate();
    // The inner join on DAYJZB drops dishes without a stock row for the day, while the left join
    // keeps dishes without a category, for which the store expression gives an empty store.
    Query q(m_db, QStringLiteral("SELECT C.FOODNO, J.XCSL FROM CONTENTS C LEFT JOIN SPECSORT S ON S.SSNO = C.SSNO "
                                 "JOIN DAYJZB J ON J.FOODNO = C.FOODNO AND J.BUSIDATE = :BUSIDATE AND J.STNO = %1 "
                                 "WHERE C.FOODNO IN (%2)")
                      .arg(store, names.join(QStringLiteral(", "))));
    q.bind(QStringLiteral(":BUSIDATE"), day);
    bindDishStore(q);
    for (qsizetype i = 0; i < foodNos.size(); ++i)
        q.bind(names[i], foodNos[i]);
    q.exec();
    QHash<QString, Money> out;
    while (q.next()) {
        const QString no = q.text(QStringLiteral("FOODNO"));
        if (!out.contains(no)) // as GetDayStock, the first row
            out.insert(no, q.money(QStringLiteral("XCSL")));
    }
    return out;
}

QList<CodeName> OrderStore::DishCategories() {
    Query q(m_db, QStringLiteral("SELECT SSNO, SSName FROM SPECSORT WHERE BSNO <> '9' ORDER BY BSNO, SSNO"));
    q.exec();
    QList<CodeName> out;
    while (q.next())
        out << CodeName{q.text(QStringLiteral("SSNO")), q.text(QStringLiteral("SSName"))};
    return out;
}

// Dishes of one category by FOODNO, with limit and stock filled in by readDishes.
QList<DishListItem> OrderStore::DishesOfCategory(const QString &ssno) {
    Query q(m_db,
            QStringLiteral("SELECT FOODNO, NAME, SSNO, PRICE, FTNO, \"limit\" AS LIMITTEXT FROM CONTENTS "
                           "WHERE SSNO = :SSNO ORDER BY FOODNO"));
    q.bind(QStringLiteral(":SSNO"), ssno).exec();
    return readDishes(q);
}

// Matches as FindDish does but returns every match, with limit and stock filled in.
QList<DishListItem> OrderStore::SearchDishes(const QString &typed) {
    const QString prefix = StartsWithPattern(typed.trimmed());
    Query q(m_db,
            QStringLiteral("SELECT FOODNO, NAME, SSNO, PRICE, FTNO, \"limit\" AS LIMITTEXT FROM CONTENTS "
                           "WHERE FOODNO LIKE :no1 ESCAPE '\\' OR SHORTCAT LIKE :NO2 ESCAPE '\\' "
                           "ORDER BY FOODNO"));
    q.bind(QStringLiteral(":no1"), prefix).bind(QStringLiteral(":NO2"), prefix).exec();
    return readDishes(q);
}

QStringList OrderStore::TasteNames() {
    Query q(m_db, QStringLiteral("SELECT DSName FROM DISHSORT ORDER BY DSNO"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("DSName"));
    return out;
}

QStringList OrderStore::MakeNames() {
    Query q(m_db, QStringLiteral("SELECT MSName FROM MAKESORT ORDER BY MSNO"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("MSName"));
    return out;
}

QList<CodeName> OrderStore::CommissionStaff() {
    Query q(m_db, QStringLiteral("SELECT ZYNO, NAME FROM GZRYB ORDER BY ZYNO"));
    q.exec();
    QList<CodeName> out;
    while (q.next())
        out << CodeName{q.text(QStringLiteral("ZYNO")), q.text(QStringLiteral("NAME"))};
    return out;
}

// Guest count of the open desk record, or 0 when the record is not found.
int OrderStore::GuestCount(const QString &xflsh) {
    Query q(m_db, QStringLiteral("SELECT CLIENTCOUNT FROM OPENDESK WHERE XFLSH = :x"));
    q.bind(QStringLiteral(":x"), xflsh).exec();
    return q.next() ? int(q.integer(QStringLiteral("CLIENTCOUNT"))) : 0;
}

// Pending lines of the record in FOODNO order, then by ID within each dish, so lines of one dish
// stand together.
QList<PendingRow> OrderStore::PendingLines(const QString &xflsh) {
    Query q(m_local, QStringLiteral("SELECT ID, FOODNO, NAME, UNIT, TYPE, REMARK, REMARK1, ZYNO, ORDERCOUNT, "
                                    "PRICE, TC, SEATNO FROM DayCONSUME WHERE Valid = :valid AND XFLSH = :XFLSH "
                                    "ORDER BY FOODNO, ID"));
    q.bind(QStringLiteral(":valid"), false).bind(QStringLiteral(":XFLSH"), xflsh).exec();
    QList<PendingRow> out;
    while (q.next()) {
        PendingRow r;
        r.id = q.integer(QStringLiteral("ID"));
        r.foodNo = q.text(QStringLiteral("FOODNO"));
        r.name = q.text(QStringLiteral("NAME"));
        r.unit = q.text(QStringLiteral("UNIT"));
        r.type = q.text(QStringLiteral("TYPE"));
        r.remark = q.text(QStringLiteral("REMARK"));
        r.remark1 = q.text(QStringLiteral("REMARK1"));
        r.zyno = q.text(QStringLiteral("ZYNO"));
        r.count = q.money(QStringLiteral("ORDERCOUNT"));
        r.price = q.money(QStringLiteral("PRICE"));
        r.tc = q.integer(QStringLiteral("TC"));
        r.seatNo = int(q.integer(QStringLiteral("SEATNO")));
        out << r;
    }
    return out;
}

} // namespace vz
