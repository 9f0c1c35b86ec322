#include "OrderStore.h"

#include <QHash>
#include <QMap>

#include "BillKinds.h"
#include "DayLock.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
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

namespace {

const QString KindIngredient = QStringLiteral("01");
const QString KindSingle = QStringLiteral("02");
const QString KindComposed = QStringLiteral("03");
const QString KindSetMeal = QStringLiteral("04");

// PRICE * ORDERCOUNT * TC / 100 in 1/10000 units, rounded half away from zero.
QString rewardExpression() {
    const QString p = QStringLiteral("(PRICE * ORDERCOUNT * TC)");
    return QStringLiteral("((%1 + CASE WHEN %1 < 0 THEN -500000 ELSE 500000 END) / 1000000)").arg(p);
}

} // namespace

// The line as the scratch store holds it, copied unchanged apart from the flags a new line must
// carry into the shared table.
struct OrderStore::PendingLine {
    qint64 id = 0;
    QDateTime consumeTime;
    QString foodNo, name, unit, type, remark, remark1, zyno, oldXflsh;
    Money price, count, totalMoney, cost, rewardMoney;
    qint64 tc = 0;
};

OrderStore::OrderStore(Connection &db, Connection &local, QString wsname, LocalOutMode stockMode)
    : m_db(db), m_local(local), m_wsname(std::move(wsname)), m_stockMode(stockMode) {}

OrderStore OrderStore::forWorkstation(TfrmBaseDataModule &dm) {
    return OrderStore(dm.db(), dm.local(), dm.Context.ComputerName, LocalOutModeForStockAndList(dm));
}

QDate OrderStore::busiDate() {
    return CurrentBusiDate(m_db);
}

DishAvailability OrderStore::GetDishAvailability(const QString &foodNo) {
    Query dish(m_db, QStringLiteral("SELECT NAME, FTNO, UNIT, \"limit\" AS LIMITTEXT, STORECOUNT "
                                    "FROM CONTENTS WHERE FOODNO = :NO"));
    dish.bind(QStringLiteral(":NO"), foodNo).exec();
    DishAvailability result;
    if (!dish.next())
        return result;
    const QString kind = dish.text(QStringLiteral("FTNO"));
    result.unit = dish.text(QStringLiteral("UNIT"));
    if (kind == KindIngredient || kind == KindSingle) {
        result.limit = dish.text(QStringLiteral("LIMITTEXT"));
        result.stock = GetDayStock(foodNo);
        return result;
    }
    if (kind != KindComposed && kind != KindSetMeal)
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
    if (limited.isEmpty()) {
        result.limit = tr8(texts::order::NoLimit);
        return result;
    }
    result.limit = tr8(texts::order::Limited);
    bool first = true;
    for (const QString &part : limited) {
        const Money stock = GetDayStock(part);
        if (first || stock > result.stock)
            result.stock = stock;
        first = false;
    }
    return result;
}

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

bool OrderStore::CheckFoodStore(const QString &foodNo, Money quantity, const AskYesNoFn &ask) {
    const DishAvailability a = GetDishAvailability(foodNo);
    if (a.limit == tr8(texts::order::NotSupplied))
        return ask && ask(tr8(texts::order::AskNotSupplied));
    if (a.limit == tr8(texts::order::Limited) && quantity > a.stock)
        return ask && ask(tr8(texts::order::AskLowStock).arg(a.stock.toString(), a.unit));
    return true;
}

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
    return q.next() && q.flag(QStringLiteral("TIMEPRICE"));
}

std::optional<qint64> OrderStore::AddPendingLine(const QString &xflsh, const QString &foodNo) {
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
    const qint64 id = NextOrderID(m_db);
    Query q(m_local,
            QStringLiteral("INSERT INTO DayCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                           "ORDERCOUNT, COST, TYPE, TC, Valid, SendFlag, PrintFlag, DisplayFlag, OutFlag) "
                           "VALUES (:ID, :XFLSH, :CONSUMETIME, :NO, :NAME, :UNIT, :PRICE, :COUNT, :COST, "
                           ":TYPE, :TC, :Valid, :SendFlag, :PrintFlag, :DisplayFlag, :OutFlag)"));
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
        .bind(QStringLiteral(":OutFlag"), false)
        .exec();
    return id;
}

StepResult CheckLineFigures(Money count, Money price) {
    const Money zero;
    if (count > limits::maxLineCount() || count < zero - limits::maxLineCount())
        return StepResult::refused(tr8(texts::deskstatus::CountOutOfRange).arg(limits::MaxLineCountUnits));
    if (price > limits::maxPrice() || price < zero - limits::maxPrice())
        return StepResult::refused(
            tr8(texts::deskstatus::PriceOutOfRange).arg(limits::maxPrice().toString(2)));
    return StepResult::done();
}

bool IsNumberBeyondAmounts(const QString &typed) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?0*(\\d+)(?:\\.\\d*)?\\s*$"));
    const auto m = number.match(typed);
    return m.hasMatch() && !Money::parse(typed) && m.captured(1).size() > 14;
}

namespace {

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

TypedFigure ReadPendingCount(const QString &typed) {
    return readPendingFigure(typed, limits::maxLineCount(), texts::order::BadCount,
                             tr8(texts::deskstatus::CountOutOfRange).arg(limits::MaxLineCountUnits));
}

TypedFigure ReadPendingPrice(const QString &typed) {
    return readPendingFigure(typed, limits::maxPrice(), texts::order::BadPrice,
                             tr8(texts::deskstatus::PriceOutOfRange).arg(limits::maxPrice().toString(2)));
}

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

void OrderStore::DeletePendingLine(qint64 id) {
    Query(m_local, QStringLiteral("DELETE FROM DayCONSUME WHERE ID = :ID AND Valid = :valid"))
        .bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":valid"), false)
        .exec();
}

void OrderStore::DiscardPending(const QString &xflsh) {
    Query(m_local, QStringLiteral("DELETE FROM DayCONSUME WHERE XFLSH = :XFLSH AND Valid = :valid"))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":valid"), false)
        .exec();
}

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

int OrderStore::PendingCount(const QString &xflsh) {
    Query q(m_local,
            QStringLiteral("SELECT COUNT(*) AS N FROM DayCONSUME WHERE XFLSH = :XFLSH AND Valid = :valid"));
    q.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":valid"), false).exec();
    return q.next() ? int(q.integer(QStringLiteral("N"))) : 0;
}

StepResult OrderStore::recheckReturns(const QString &xflsh, const QList<PendingLine> &pending) {
    const QString returned = tr8(linekind::Returned);
    const QString returnedGift = tr8(linekind::ReturnedGift);
    QMap<QPair<QString, QString>, Money> returns;
    for (const PendingLine &l : pending)
        if (l.type == returned || l.type == returnedGift)
            returns[qMakePair(l.foodNo, l.type)] += l.count;
    for (auto it = returns.cbegin(); it != returns.cend(); ++it) {
        const QString &type = it.key().second;
        Query q(m_db,
                QStringLiteral("SELECT CAST(SUM(ORDERCOUNT) AS BIGINT) AS ORDERCOUNT FROM DAYCONSUME "
                               "WHERE FOODNO = :no AND XFLSH = :XFLSH AND (TYPE = :TYPE OR TYPE = :RETURN) "
                               "AND Valid = :valid"));
        q.bind(QStringLiteral(":no"), it.key().first)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":TYPE"), tr8(type == returned ? linekind::Ordered : linekind::Gift))
            .bind(QStringLiteral(":RETURN"), type)
            .bind(QStringLiteral(":valid"), true)
            .exec();
        const Money left = q.next() ? q.money(QStringLiteral("ORDERCOUNT")) : Money();
        q.raw().finish();
        if (left < it.value())
            return StepResult::refused(
                tr8(texts::order::ReturnTooMany).arg(std::max(left, Money()).toString(), type));
    }
    return StepResult::done();
}

StepResult OrderStore::ConfirmOrder(const QString &xflsh) {
    const QString gift = tr8(linekind::Gift);
    const QString returned = tr8(linekind::Returned);
    const QString returnedGift = tr8(linekind::ReturnedGift);
    try {
        QList<PendingLine> pending;
        {
            Query q(m_local,
                    QStringLiteral("SELECT ID, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                                   "TOTALMONEY, COST, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, "
                                   "OldXFLSH FROM DayCONSUME WHERE XFLSH = :XFLSH AND Valid = :valid "
                                   "ORDER BY ID"));
            q.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":valid"), false).exec();
            while (q.next()) {
                PendingLine l;
                l.id = q.integer(QStringLiteral("ID"));
                l.consumeTime = q.dateTime(QStringLiteral("CONSUMETIME"));
                l.foodNo = q.text(QStringLiteral("FOODNO"));
                l.name = q.text(QStringLiteral("NAME"));
                l.unit = q.text(QStringLiteral("UNIT"));
                l.price = q.money(QStringLiteral("PRICE"));
                l.count = q.money(QStringLiteral("ORDERCOUNT"));
                l.totalMoney = q.money(QStringLiteral("TOTALMONEY"));
                l.cost = q.money(QStringLiteral("COST"));
                l.type = q.text(QStringLiteral("TYPE"));
                l.remark = q.text(QStringLiteral("REMARK"));
                l.remark1 = q.text(QStringLiteral("REMARK1"));
                l.zyno = q.text(QStringLiteral("ZYNO"));
                l.tc = q.integer(QStringLiteral("TC"));
                l.rewardMoney = q.money(QStringLiteral("REWARDMONEY"));
                l.oldXflsh = q.text(QStringLiteral("OldXFLSH"));
                pending << l;
            }
        }

        for (const PendingLine &l : pending)
            if (StepResult r = CheckLineFigures(l.count, l.price); !r)
                return r;

        Transaction t(m_db);
        // The day before the desk, as every dated write: the stock the order moves is booked on
        // the date a running day run leaves.
        const QDate day = LockBusinessDay(m_db, DayLockMode::Shared).busiDate;
        // Holds the desk, then its open record, so that no checkout or clearing slips in between.
        // Every step that changes a desk takes the desk first: two workstations never wait on
        // each other in a circle.
        QString deskNo;
        {
            Query where(
                m_db,
                QStringLiteral("SELECT DESKNO FROM OPENDESK WHERE XFLSH = :XFLSH AND BALAFLAG = :balaflag"));
            where.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":balaflag"), false).exec();
            if (!where.next())
                return StepResult::refused(tr8(texts::deskstatus::OnlyOpenDeskOrders));
            deskNo = where.text(QStringLiteral("DESKNO"));
        }
        const QString status = LockDeskStatus(m_db, deskNo);
        if (status != DeskStatusCode::Occupied && status != DeskStatusCode::Continued)
            return StepResult::refused(tr8(texts::deskstatus::OnlyOpenDeskOrders));
        // Moved or cleared while we waited for the desk: the record is no longer this desk's.
        Query open(m_db, SqlPair{QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE XFLSH = :XFLSH AND "
                                                "BALAFLAG = :balaflag AND DESKNO = :DESKNO FOR UPDATE"),
                                 QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE XFLSH = :XFLSH AND "
                                                "BALAFLAG = :balaflag AND DESKNO = :DESKNO")});
        open.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":balaflag"), false)
            .bind(QStringLiteral(":DESKNO"), deskNo)
            .exec();
        const bool stillOpen = open.next();
        open.raw().finish();
        if (!stillOpen)
            return StepResult::refused(tr8(texts::deskstatus::OnlyOpenDeskOrders));

        // The returns were checked when typed, but another workstation may have returned the
        // same portions since: checked again under the desk's lock, before anything is written.
        if (StepResult r = recheckReturns(xflsh, pending); !r)
            return r;

        // A line already there under its number was confirmed by an earlier run whose clean-up of
        // the scratch store failed: writing it again would book it twice. A number another record
        // holds is only a collision, and the line takes a new one.
        QHash<qint64, QString> taken;
        if (!pending.isEmpty()) {
            Query seen(m_db, QStringLiteral(
                                 "SELECT ID, XFLSH, FOODNO FROM DAYCONSUME WHERE ID BETWEEN :LO AND :HI"));
            seen.bind(QStringLiteral(":LO"), pending.first().id)
                .bind(QStringLiteral(":HI"), pending.last().id)
                .exec();
            while (seen.next())
                taken.insert(seen.integer(QStringLiteral("ID")), seen.text(QStringLiteral("XFLSH")) +
                                                                     QLatin1Char('\n') +
                                                                     seen.text(QStringLiteral("FOODNO")));
        }
        Query ins(m_db,
                  QStringLiteral(
                      "INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                      "ORDERCOUNT, TOTALMONEY, COST, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, Valid, "
                      "OldXFLSH, SendFlag, PrintFlag, DisplayFlag, OutFlag) VALUES (:ID, :XFLSH, "
                      ":CONSUMETIME, :NO, :NAME, :UNIT, :PRICE, :COUNT, :MONEY, :COST, :TYPE, :REMARK, "
                      ":REMARK1, :ZYNO, :TC, :REWARDMONEY, :Valid, :OldXFLSH, :SendFlag, :PrintFlag, "
                      ":DisplayFlag, :OutFlag)"));
        for (const PendingLine &l : pending) {
            qint64 id = l.id;
            if (const auto it = taken.constFind(id); it != taken.cend()) {
                if (*it == xflsh + QLatin1Char('\n') + l.foodNo)
                    continue;
                id = NextOrderID(m_db);
            }
            ins.bind(QStringLiteral(":ID"), id)
                .bind(QStringLiteral(":XFLSH"), xflsh)
                .bind(QStringLiteral(":CONSUMETIME"),
                      l.consumeTime.isValid() ? l.consumeTime : QDateTime::currentDateTime())
                .bind(QStringLiteral(":NO"), l.foodNo)
                .bind(QStringLiteral(":NAME"), l.name)
                .bind(QStringLiteral(":UNIT"), l.unit)
                .bind(QStringLiteral(":PRICE"), l.price)
                .bind(QStringLiteral(":COUNT"), l.count)
                .bind(QStringLiteral(":MONEY"), l.totalMoney)
                .bind(QStringLiteral(":COST"), l.cost)
                .bind(QStringLiteral(":TYPE"), l.type);
            ins.bindTextOrNull(QStringLiteral(":REMARK"), l.remark);
            ins.bindTextOrNull(QStringLiteral(":REMARK1"), l.remark1);
            ins.bindTextOrNull(QStringLiteral(":ZYNO"), l.zyno);
            ins.bind(QStringLiteral(":TC"), l.tc).bind(QStringLiteral(":REWARDMONEY"), l.rewardMoney);
            ins.bind(QStringLiteral(":Valid"), false);
            ins.bindTextOrNull(QStringLiteral(":OldXFLSH"), l.oldXflsh);
            ins.bind(QStringLiteral(":SendFlag"), false)
                .bind(QStringLiteral(":PrintFlag"), false)
                .bind(QStringLiteral(":DisplayFlag"), true)
                .bind(QStringLiteral(":OutFlag"), false)
                .exec();
        }

        Query(m_db, QStringLiteral("UPDATE DAYCONSUME SET ORDERCOUNT = 0 - ORDERCOUNT WHERE XFLSH = :XFLSH "
                                   "AND Valid = :Valid AND (TYPE = :TYPE1 OR TYPE = :TYPE2)"))
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":Valid"), false)
            .bind(QStringLiteral(":TYPE1"), returned)
            .bind(QStringLiteral(":TYPE2"), returnedGift)
            .exec();

        explodeSetMeals(xflsh);
        moveDayStock(xflsh, day);

        Query(m_db, QStringLiteral("UPDATE DAYCONSUME SET COST = (SELECT %1 FROM CONTENTS C "
                                   "WHERE C.FOODNO = DAYCONSUME.FOODNO), SERVICE = 0, REBATEMONEY = 0 "
                                   "WHERE XFLSH = :XFLSH AND Valid = :valid "
                                   "AND EXISTS (SELECT 1 FROM CONTENTS C WHERE C.FOODNO = DAYCONSUME.FOODNO)")
                        .arg(fixedMul(QStringLiteral("C.COST"), QStringLiteral("DAYCONSUME.ORDERCOUNT"))))
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":valid"), false)
            .exec();

        Query(m_db,
              QStringLiteral("UPDATE DAYCONSUME SET TOTALMONEY = %1, Valid = :Valid1, REWARDMONEY = %2 "
                             "WHERE XFLSH = :XFLSH AND Valid = :valid2 AND TYPE <> :TYPE1 AND TYPE <> :TYPE2")
                  .arg(fixedMul(QStringLiteral("PRICE"), QStringLiteral("ORDERCOUNT")), rewardExpression()))
            .bind(QStringLiteral(":Valid1"), true)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":valid2"), false)
            .bind(QStringLiteral(":TYPE1"), gift)
            .bind(QStringLiteral(":TYPE2"), returnedGift)
            .exec();

        Query(m_db,
              QStringLiteral("UPDATE DAYCONSUME SET TOTALMONEY = 0, Valid = :Valid1, REWARDMONEY = 0 "
                             "WHERE XFLSH = :XFLSH AND Valid = :Valid2 AND (TYPE = :TYPE1 OR TYPE = :TYPE2)"))
            .bind(QStringLiteral(":Valid1"), true)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":Valid2"), false)
            .bind(QStringLiteral(":TYPE1"), gift)
            .bind(QStringLiteral(":TYPE2"), returnedGift)
            .exec();

        t.commit();
    } catch (const MoneyRangeError &e) {
        return StepResult::refused(e.message());
    } catch (const DbError &e) {
        qWarning().noquote() << "ConfirmOrder" << xflsh << e.message();
        return StepResult::refused(BusyOrRethrow(e));
    }

    // The scratch store is another database: cleared only once the shared lines are safe. Should
    // this fail, the next confirmation skips the lines already written.
    try {
        DiscardPending(xflsh);
    } catch (const DbError &e) {
        qWarning().noquote() << "ConfirmOrder: pending lines of" << xflsh << "not cleared:" << e.message();
    }
    return StepResult::done();
}

void OrderStore::explodeSetMeals(const QString &xflsh) {
    struct SetMeal {
        QString foodNo, name, zyno, oldXflsh;
        QDateTime consumeTime;
        Money count;
        qint64 tc = 0;
        bool sendFlag = false, printFlag = false, displayFlag = true, outFlag = false;
    };
    QList<SetMeal> meals;
    {
        Query q(m_db,
                QStringLiteral("SELECT D.FOODNO, C.NAME, D.CONSUMETIME, D.ORDERCOUNT, D.ZYNO, D.TC, "
                               "D.OldXFLSH, D.SendFlag, D.PrintFlag, D.DisplayFlag, D.OutFlag "
                               "FROM DAYCONSUME D, CONTENTS C WHERE D.XFLSH = :XFLSH AND D.Valid = :valid "
                               "AND D.FOODNO = C.FOODNO AND C.FTNO = :FTNO ORDER BY D.ID"));
        q.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":valid"), false)
            .bind(QStringLiteral(":FTNO"), KindSetMeal)
            .exec();
        while (q.next()) {
            SetMeal m;
            m.foodNo = q.text(QStringLiteral("FOODNO"));
            m.name = q.text(QStringLiteral("NAME"));
            m.consumeTime = q.dateTime(QStringLiteral("CONSUMETIME"));
            m.count = q.money(QStringLiteral("ORDERCOUNT"));
            m.zyno = q.text(QStringLiteral("ZYNO"));
            m.tc = q.integer(QStringLiteral("TC"));
            m.oldXflsh = q.text(QStringLiteral("OldXFLSH"));
            m.sendFlag = q.flag(QStringLiteral("SendFlag"));
            m.printFlag = q.flag(QStringLiteral("PrintFlag"));
            m.displayFlag = q.flag(QStringLiteral("DisplayFlag"));
            m.outFlag = q.flag(QStringLiteral("OutFlag"));
            meals << m;
        }
    }
    if (meals.isEmpty())
        return;
    Query ins(m_db,
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                             "ORDERCOUNT, TOTALMONEY, COST, TYPE, REMARK, ZYNO, TC, REWARDMONEY, Valid, "
                             "OldXFLSH, SendFlag, PrintFlag, DisplayFlag, OutFlag) VALUES (:ID, :XFLSH, "
                             ":CONSUMETIME, :NO, :NAME, :UNIT, :PRICE, :COUNT, :MONEY, :COST, :TYPE, "
                             ":REMARK, :ZYNO, :TC, :REWARDMONEY, :Valid, :OldXFLSH, :SendFlag, :PrintFlag, "
                             ":DisplayFlag, :OutFlag)"));
    for (const SetMeal &m : meals) {
        struct Part {
            QString foodNo, name, unit;
            Money price, foodCount;
        };
        QList<Part> parts;
        Query q(m_db, QStringLiteral(
                          "SELECT C.FOODNO, C.NAME, C.UNIT, C.PRICE, F.FOODCOUNT FROM CONTENTS C, "
                          "FOODMAKEUP F WHERE C.FOODNO = F.FOODNO AND F.MAINFOODNO = :NO ORDER BY F.ID"));
        q.bind(QStringLiteral(":NO"), m.foodNo).exec();
        while (q.next())
            parts << Part{q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("NAME")),
                          q.text(QStringLiteral("UNIT")), q.money(QStringLiteral("PRICE")),
                          q.money(QStringLiteral("FOODCOUNT"))};
        // REMARK holds 20 characters; a long set-meal name is cut rather than failing the order.
        const QString remark = (tr8(texts::order::SetMealRemark) + m.name).left(20);
        if (parts.isEmpty())
            continue;
        qint64 id = ReserveOrderIDs(m_db, int(parts.size()));
        for (const Part &p : parts) {
            ins.bind(QStringLiteral(":ID"), id++)
                .bind(QStringLiteral(":XFLSH"), xflsh)
                .bind(QStringLiteral(":CONSUMETIME"), m.consumeTime)
                .bind(QStringLiteral(":NO"), p.foodNo)
                .bind(QStringLiteral(":NAME"), p.name)
                .bind(QStringLiteral(":UNIT"), p.unit)
                .bind(QStringLiteral(":PRICE"), p.price)
                .bind(QStringLiteral(":COUNT"), m.count.times(p.foodCount))
                .bind(QStringLiteral(":MONEY"), Money())
                .bind(QStringLiteral(":COST"), Money())
                .bind(QStringLiteral(":TYPE"), tr8(linekind::Gift))
                .bind(QStringLiteral(":REMARK"), remark);
            ins.bindTextOrNull(QStringLiteral(":ZYNO"), m.zyno);
            ins.bind(QStringLiteral(":TC"), m.tc)
                .bind(QStringLiteral(":REWARDMONEY"), Money())
                .bind(QStringLiteral(":Valid"), false);
            ins.bindTextOrNull(QStringLiteral(":OldXFLSH"), m.oldXflsh);
            ins.bind(QStringLiteral(":SendFlag"), m.sendFlag)
                .bind(QStringLiteral(":PrintFlag"), m.printFlag)
                .bind(QStringLiteral(":DisplayFlag"), m.displayFlag)
                .bind(QStringLiteral(":OutFlag"), m.outFlag)
                .exec();
        }
    }
}

void OrderStore::moveDayStock(const QString &xflsh, const QDate &day) {
    struct Move {
        qint64 id;
        QString foodNo;
        Money count;
    };
    QList<Move> moves;
    {
        // By dish, so that two desks confirming at once take the day rows in one order.
        Query q(m_db,
                QStringLiteral("SELECT D.ID, D.FOODNO, D.ORDERCOUNT, C.FTNO FROM DAYCONSUME D, CONTENTS C "
                               "WHERE D.XFLSH = :XFLSH AND D.Valid = :Valid AND D.FOODNO = C.FOODNO "
                               "AND C.FTNO <> :FTNO3 AND C.FTNO <> :FTNO4 AND C.\"limit\" = :LIMIT "
                               "ORDER BY D.FOODNO, D.ID"));
        q.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":Valid"), false)
            .bind(QStringLiteral(":FTNO3"), KindComposed)
            .bind(QStringLiteral(":FTNO4"), KindSetMeal)
            .bind(QStringLiteral(":LIMIT"), tr8(texts::order::Limited))
            .exec();
        while (q.next()) {
            if (q.text(QStringLiteral("FTNO")) == KindSingle)
                moves << Move{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("FOODNO")),
                              q.money(QStringLiteral("ORDERCOUNT"))};
        }
    }
    if (moves.isEmpty())
        return;
    if (!day.isValid())
        throw DbError(tr8(texts::stock::BadBusiDate).arg(QString()));
    // Signed quantities: a return gives its portions back. The line remembers the row it moved,
    // for a forced clear to give the stock back there.
    Query taken(m_db,
                QStringLiteral("UPDATE DAYCONSUME SET STOCKSTNO = :STNO, STOCKDATE = :DAY WHERE ID = :ID"));
    for (const Move &m : moves) {
        const QString store = GetDishStore(m.foodNo);
        if (!AddDayStock(m_db, StockMovement::TableSale, store, m.foodNo, day, m.count))
            continue;
        taken.bind(QStringLiteral(":STNO"), store)
            .bind(QStringLiteral(":DAY"), day)
            .bind(QStringLiteral(":ID"), m.id)
            .exec();
    }
}

namespace {

QList<DishListItem> readDishes(Query &q) {
    QList<DishListItem> out;
    while (q.next())
        out << DishListItem{q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("NAME")),
                            q.text(QStringLiteral("SSNO")), q.money(QStringLiteral("PRICE"))};
    return out;
}

} // namespace

QList<CodeName> OrderStore::DishCategories() {
    Query q(m_db, QStringLiteral("SELECT SSNO, SSName FROM SPECSORT WHERE BSNO <> '9' ORDER BY BSNO, SSNO"));
    q.exec();
    QList<CodeName> out;
    while (q.next())
        out << CodeName{q.text(QStringLiteral("SSNO")), q.text(QStringLiteral("SSName"))};
    return out;
}

QList<DishListItem> OrderStore::DishesOfCategory(const QString &ssno) {
    Query q(m_db, QStringLiteral(
                      "SELECT FOODNO, NAME, SSNO, PRICE FROM CONTENTS WHERE SSNO = :SSNO ORDER BY FOODNO"));
    q.bind(QStringLiteral(":SSNO"), ssno).exec();
    return readDishes(q);
}

QList<DishListItem> OrderStore::SearchDishes(const QString &typed) {
    const QString prefix = StartsWithPattern(typed.trimmed());
    Query q(m_db, QStringLiteral("SELECT FOODNO, NAME, SSNO, PRICE FROM CONTENTS "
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

QList<PendingRow> OrderStore::PendingLines(const QString &xflsh) {
    Query q(m_local, QStringLiteral("SELECT ID, FOODNO, NAME, UNIT, TYPE, REMARK, REMARK1, ZYNO, ORDERCOUNT, "
                                    "PRICE, TC FROM DayCONSUME WHERE Valid = :valid AND XFLSH = :XFLSH "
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
        out << r;
    }
    return out;
}

} // namespace vz
