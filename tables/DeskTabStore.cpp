/*
 * Reads and edits the desk bill window's view of one desk's open record, the OPENDESK row picked
 * by BALAFLAG bound to false. Each reader runs one parameterized query keyed by desk number or
 * record serial, and returns std::nullopt, an empty string or a fallback when no row matches.
 * Every field save ends in update. update looks up the record's XFLSH again and writes inside a
 * transaction only when exactly that row still matches, then posts a change notice before
 * committing. The status, line-change and settle checks return a StepResult whose refusal carries
 * the sentence to show.
 */
#include "DeskTabStore.h"
#include "BillCalc.h"

#include "ChangeNotice.h"

#include "DeskBillStore.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "DeskTabTexts.h"
#include "FrontDeskLimits.h"
#include "OpenDeskStore.h"
#include "OrderTexts.h"
#include "Query.h"
#include "Rights.h"
#include "Sql.h"
#include "Texts.h"

namespace vz {

namespace {

// Right code that CheckLineChange requires of the operator's level before a printed line may be
// changed.
const QString RightUpdateOrder = QStringLiteral("miUpdateOrder");

// Placeholder names shared by most queries below, so the query text must spell each one exactly as
// bound here; binding BALAFLAG to false is how every reader picks the open record.
const QString P_DeskNo = QStringLiteral(":DESKNO");
const QString P_BalaFlag = QStringLiteral(":balaflag");

} // namespace

// Only a reference is kept, so the Connection must outlive the store; every query and transaction
// here runs on it.
DeskTabStore::DeskTabStore(Connection &db) : m_db(db) {}

// The sentinel NoOpenRecord, not an empty string, marks a desk without an open row; update
// compares against it and refuses before opening a transaction.
QString DeskTabStore::OpenSerial(const QString &deskNo) {
    Query q(m_db,
            QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE DESKNO = :DeskNo AND BALAFLAG = :balaflag"));
    q.bind(QStringLiteral(":DeskNo"), deskNo).bind(P_BalaFlag, false).exec();
    return q.next() ? q.text(QStringLiteral("XFLSH")) : NoOpenRecord;
}

// The inner join on DESK means an open record whose desk row is gone yields std::nullopt, while a
// missing type or department only leaves TYPENAME or DEPTNAME empty.
std::optional<DeskTabInfo> DeskTabStore::DeskInfo(const QString &deskNo) {
    // Outer joins: a desk whose type or department went missing still shows and edits its record.
    Query q(m_db,
            QStringLiteral("SELECT O.XFLSH, O.DESKNO, D.NAME, S.DSName AS TYPENAME, P.DSName AS DEPTNAME, "
                           "O.CZDATE, O.DOCNO, O.REMARK FROM OPENDESK O "
                           "JOIN DESK D ON O.DESKNO = D.DESKNO "
                           "LEFT JOIN DESKSORT S ON D.TYPE = S.DSNO "
                           "LEFT JOIN DEPARTSORT P ON D.DEPARTNO = P.DEPARTNO "
                           "WHERE O.DESKNO = :DESKNO AND O.BALAFLAG = :balaflag"));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    if (!q.next())
        return std::nullopt;
    DeskTabInfo i;
    i.xflsh = q.text(QStringLiteral("XFLSH"));
    i.deskNo = q.text(QStringLiteral("DESKNO"));
    i.deskName = q.text(QStringLiteral("NAME"));
    i.typeName = q.text(QStringLiteral("TYPENAME"));
    i.departName = q.text(QStringLiteral("DEPTNAME"));
    i.czDate = q.dateTime(QStringLiteral("CZDATE"));
    i.docNo = q.text(QStringLiteral("DOCNO"));
    i.remark = q.text(QStringLiteral("REMARK"));
    return i;
}

// Name and head count come straight from the open record; std::nullopt only when the desk has
// none.
std::optional<DeskTabGuests> DeskTabStore::Guests(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT O.CLIENTNAME, O.CLIENTCOUNT FROM OPENDESK O "
                                 "WHERE O.DESKNO = :DESKNO AND O.BALAFLAG = :balaflag"));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    if (!q.next())
        return std::nullopt;
    return DeskTabGuests{q.text(QStringLiteral("CLIENTNAME")), q.integer(QStringLiteral("CLIENTCOUNT"))};
}

// Inner joins through BMEMBER and MEMBERTYPE, so a record with no card, or whose card or card type
// is gone, gives std::nullopt. YE is the type's TOTALCONSUME minus the card's CONSUMEMONEY:
// 1000.00 and 250.00 give 750.00 remaining.
std::optional<DeskTabMember> DeskTabStore::Member(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT O.CARDNO, B.CARDNAME, B.MEMUNIT, M.CARDTYPE, B.CONSUMEMONEY, "
                                 "M.TOTALCONSUME - B.CONSUMEMONEY AS YE "
                                 "FROM OPENDESK O, BMEMBER B, MEMBERTYPE M "
                                 "WHERE O.DESKNO = :DESKNO AND O.BALAFLAG = :balaflag "
                                 "AND O.CARDNO = B.CARDNO AND B.MTNO = M.MTNO"));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    if (!q.next())
        return std::nullopt;
    return DeskTabMember{q.text(QStringLiteral("CARDNO")),        q.text(QStringLiteral("CARDNAME")),
                         q.text(QStringLiteral("MEMUNIT")),       q.text(QStringLiteral("CARDTYPE")),
                         q.money(QStringLiteral("CONSUMEMONEY")), q.money(QStringLiteral("YE"))};
}

// The receipt is reached through the open record's SKLSH and the operator through R.BNNO, so
// std::nullopt until a receipt is linked. The lambda receives the Dialect so the time-of-day
// expression is written in the back end's own syntax.
std::optional<DeskTabCheckout> DeskTabStore::Checkout(const QString &deskNo) {
    Query q(m_db, SqlPair::build([](const Dialect &d) {
                return QStringLiteral("SELECT %1 AS CZTIME, R.Remark, R.REWARDMONEY, R.SCOT, B.BNNAME "
                                      "FROM OPENDESK O, RECEMONEY R, BMAN B "
                                      "WHERE O.DESKNO = :DESKNO AND O.BALAFLAG = :balaflag "
                                      "AND O.SKLSH = R.SKLSH AND R.BNNO = B.BNNO")
                    .arg(d.timeOfDay(QStringLiteral("R.CZDATE")));
            }));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    if (!q.next())
        return std::nullopt;
    return DeskTabCheckout{q.text(QStringLiteral("CZTIME")), q.text(QStringLiteral("BNNAME")),
                           q.text(QStringLiteral("Remark")), q.money(QStringLiteral("REWARDMONEY")),
                           q.money(QStringLiteral("SCOT"))};
}

// Both codes are trimmed so they compare equal to the trimmed codes that Employees and RewardModes
// list.
std::optional<DeskTabCommission> DeskTabStore::Commission(const QString &deskNo) {
    Query q(m_db, QStringLiteral(
                      "SELECT REWARD, ZYBH FROM OPENDESK WHERE DESKNO = :DESKNO AND BALAFLAG = :balaflag"));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    if (!q.next())
        return std::nullopt;
    return DeskTabCommission{q.text(QStringLiteral("ZYBH")).trimmed(),
                             q.text(QStringLiteral("REWARD")).trimmed()};
}

// All three tables are inner-joined, so the result is empty when there is no open record or when
// the CSNO to CONSUMENO chain breaks.
QString DeskTabStore::ConsumeKind(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT T.CONSUMENAME FROM OPENDESK O, CONSUMESORT C, CONSUMETYPE T "
                                 "WHERE O.DESKNO = :DESKNO AND O.BALAFLAG = :balaflag "
                                 "AND O.CSNO = C.CSNO AND C.CONSUMENO = T.CONSUMENO"));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    return q.next() ? q.text(QStringLiteral("CONSUMENAME")) : QString();
}

// Codes are trimmed the same way Commission trims ZYBH, so a stored code can be matched to its
// list entry.
QList<CodeName> DeskTabStore::Employees() {
    QList<CodeName> out;
    Query q(m_db, QStringLiteral("SELECT ZYNO, NAME FROM GZRYB ORDER BY ZYNO"));
    q.exec();
    while (q.next())
        out << CodeName{q.text(QStringLiteral("ZYNO")).trimmed(), q.text(QStringLiteral("NAME"))};
    return out;
}

// Same shape as Employees: trimmed code and name, in code order.
QList<CodeName> DeskTabStore::RewardModes() {
    QList<CodeName> out;
    Query q(m_db, QStringLiteral("SELECT RWNO, RWNAME FROM REWARD ORDER BY RWNO"));
    q.exec();
    while (q.next())
        out << CodeName{q.text(QStringLiteral("RWNO")).trimmed(), q.text(QStringLiteral("RWNAME"))};
    return out;
}

// Takes a record serial, not a desk number, so any record's lines can be listed; only rows with
// Valid true come back, in ID order.
QList<DeskTabLine> DeskTabStore::Lines(const QString &xflsh) {
    // Outer joins: a line without a commission employee, or of a desk opened by an operator
    // deleted since, still belongs on the bill.
    Query q(m_db, SqlPair::build([](const Dialect &d) {
                // The Dialect supplies both the time-of-day and the concatenation expressions, so
                // the same text runs on either back end.
                return QStringLiteral(
                           "SELECT D.PrintFlag, D.ID, D.FOODNO, D.NAME, D.UNIT, D.PRICE, D.ORDERCOUNT, "
                           "D.TOTALMONEY, D.TYPE, %1 AS OrderTime, G.NAME AS ZYNAME, B.BNNAME, "
                           "%2 AS REMARK FROM DAYCONSUME D "
                           "JOIN OPENDESK O ON D.XFLSH = O.XFLSH "
                           "LEFT JOIN BMAN B ON O.BNNO = B.BNNO "
                           "LEFT JOIN GZRYB G ON D.ZYNO = G.ZYNO "
                           "WHERE D.XFLSH = :XFLSH AND D.Valid = :valid ORDER BY D.ID")
                    .arg(d.timeOfDay(QStringLiteral("D.CONSUMETIME")),
                         d.concat({QStringLiteral("COALESCE(D.REMARK, '')"), QStringLiteral("' '"),
                                   QStringLiteral("COALESCE(D.REMARK1, '')")}));
            }));
    q.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":valid"), true).exec();
    QList<DeskTabLine> out;
    while (q.next()) {
        DeskTabLine l;
        l.printed = q.flag(QStringLiteral("PrintFlag"));
        l.id = q.integer(QStringLiteral("ID"));
        l.foodNo = q.text(QStringLiteral("FOODNO"));
        l.name = q.text(QStringLiteral("NAME"));
        l.unit = q.text(QStringLiteral("UNIT"));
        l.price = q.money(QStringLiteral("PRICE"));
        l.count = q.money(QStringLiteral("ORDERCOUNT"));
        l.total = q.money(QStringLiteral("TOTALMONEY"));
        l.type = q.text(QStringLiteral("TYPE")).trimmed();
        l.orderTime = q.text(QStringLiteral("OrderTime"));
        l.zyName = q.text(QStringLiteral("ZYNAME"));
        // COALESCE keeps a NULL part from nulling the whole concatenation, and the trim drops the
        // joining space: REMARK "no ice" with a NULL REMARK1 comes back as "no ice " and is stored
        // as "no ice".
        l.remark = q.text(QStringLiteral("REMARK")).trimmed();
        l.operatorName = q.text(QStringLiteral("BNNAME"));
        out << l;
    }
    return out;
}

// Counts every DAYCONSUME row joined to the open record with no Valid filter, so the figure need
// not equal the number of rows Lines returns; 0 when nothing matches.
qint64 DeskTabStore::OrderedCount(const QString &deskNo) {
    Query q(m_db,
            QStringLiteral("SELECT COUNT(*) AS CNT FROM OPENDESK O, DAYCONSUME D "
                           "WHERE O.DESKNO = :DESKNO AND O.XFLSH = D.XFLSH AND O.BALAFLAG = :balaflag"));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    return q.next() ? q.integer(QStringLiteral("CNT")) : 0;
}

// Reads DESK directly, so it works for desks without an open record; empty for an unknown desk
// number.
QString DeskTabStore::DeskName(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT NAME FROM DESK WHERE DESKNO = :DESKNO"));
    q.bind(P_DeskNo, deskNo).exec();
    return q.next() ? q.text(QStringLiteral("NAME")) : QString();
}

// The receipt is found through the open record's SKLSH; with no linked receipt the caller's
// computed BillTrue is shown as the received amount.
Money DeskTabStore::ReceivedAmount(const QString &deskNo, Money billTrue) {
    Query q(m_db,
            QStringLiteral("SELECT R.TRUEMONEY FROM OPENDESK O, RECEMONEY R "
                           "WHERE O.SKLSH = R.SKLSH AND O.DESKNO = :DESKNO AND O.BALAFLAG = :balaflag"));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    return q.next() ? q.money(QStringLiteral("TRUEMONEY")) : billTrue;
}

// Combine code "0" asks CalcBill for this desk's own bill. A NotANumber outcome returns only the
// message, with the amounts left at their default values.
DeskRunningBill DeskTabStore::RunningBill(BillCalc &calc, const QString &deskNo) {
    DeskRunningBill bill;
    const BillCalcResult r = calc.CalcBill(deskNo, QStringLiteral("0"));
    if (r.outcome == BillCalcResult::Outcome::NotANumber) {
        bill.problem = r.message;
        return bill;
    }
    const BillFigures none;
    // Figures are read from calc only after a successful CalcBill. Any other failure uses the
    // local default BillFigures, while ReceivedAmount still reports a linked receipt's TRUEMONEY.
    const BillFigures &f = r.ok() ? calc.figures() : none;
    // The brace list fills amounts in caption order, so inserting or moving a figure shifts every
    // caption after it.
    bill.amounts = {f.BillFood,    f.BillSpec,   f.BillLow,   f.BillRoom,
                    f.BillService, f.BillRebate, f.BillTotal, ReceivedAmount(deskNo, f.BillTrue)};
    return bill;
}

// Every save funnels here. assignment is pasted into the SQL text unbound; the callers in this
// class pass only literal column assignments. bindValues runs before the key placeholders are
// bound. The WHERE repeats XFLSH, DESKNO and BALAFLAG, so the row must still be this desk's open
// record at write time.
StepResult DeskTabStore::update(const QString &deskNo, const QString &assignment,
                                const std::function<void(Query &)> &bindValues) {
    const QString xflsh = OpenSerial(deskNo);
    // Refused before any transaction is opened; the same sentence is used when the later match
    // fails.
    if (xflsh == NoOpenRecord)
        return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
    // Cleared or moved by another workstation since it was looked up: the save must not land in
    // a finished record.
    Transaction t(m_db);
    Query q(m_db, QStringLiteral("UPDATE OPENDESK SET %1 WHERE XFLSH = :XFLSH AND DESKNO = :DESKNO "
                                 "AND BALAFLAG = :balaflag")
                      .arg(assignment));
    bindValues(q);
    q.bind(QStringLiteral(":XFLSH"), xflsh).bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    // A count other than one means the record was balanced, moved or replaced between the lookup
    // and the write; the refusal returns before t.commit().
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
    // Posted only after exactly one row changed, and before the commit.
    NotifyChange(m_db, ChangeKind::Record, xflsh);
    t.commit();
    return StepResult::done();
}

// CheckLength's refusal is returned unchanged. For column DOCNO the assignment becomes "DOCNO =
// :DOCNO" and the lambda binds ":DOCNO" to value. Capturing by reference holds because update
// calls the lambda before returning.
StepResult DeskTabStore::saveText(const QString &deskNo, const QString &column, const char *label,
                                  const QString &value, int maxLength) {
    if (StepResult r = CheckLength(tr8(label), value, maxLength); !r)
        return r;
    return update(deskNo, QStringLiteral("%1 = :%1").arg(column),
                  [&](Query &q) { q.bind(QStringLiteral(":") + column, value); });
}

StepResult DeskTabStore::SaveDocNo(const QString &deskNo, const QString &docNo) {
    return saveText(deskNo, QStringLiteral("DOCNO"), "手工单号", docNo, limits::DocNoLength);
}

StepResult DeskTabStore::SaveRemark(const QString &deskNo, const QString &remark) {
    return saveText(deskNo, QStringLiteral("REMARK"), "备注", remark, limits::OpenRemarkLength);
}

StepResult DeskTabStore::SaveClientName(const QString &deskNo, const QString &clientName) {
    return saveText(deskNo, QStringLiteral("CLIENTNAME"), "客人", clientName, 20);
}

// Spaces around the number are ignored: " 12 " saves 12. "12.5" or "abc" fail to parse and are
// refused with the typed text quoted. "-1" parses but is below 0, and 10000 exceeds MaxGuests of
// 9999.
StepResult DeskTabStore::SaveClientCount(const QString &deskNo, const QString &typed) {
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    if (!ok)
        return StepResult::refused(tr8(texts::desktab::BadClientCount).arg(QuotedTyped(typed)));
    if (n < 0 || n > limits::MaxGuests)
        return StepResult::refused(
            tr8(texts::deskstatus::GuestsOutOfRange).arg(QuotedTyped(typed)).arg(limits::MaxGuests));
    return update(deskNo, QStringLiteral("CLIENTCOUNT = :ClientCount"),
                  [&](Query &q) { q.bind(QStringLiteral(":ClientCount"), n); });
}

StepResult DeskTabStore::SaveCommissionEmployee(const QString &deskNo, const QString &zybh) {
    // The code columns take at most 4 characters for ZYBH and 3 for REWARD; a longer code is
    // refused by saveText's length check.
    return saveText(deskNo, QStringLiteral("ZYBH"), "提成员工", zybh, 4);
}

StepResult DeskTabStore::SaveRewardMode(const QString &deskNo, const QString &rwno) {
    return saveText(deskNo, QStringLiteral("REWARD"), "提成方式", rwno, 3);
}

StepResult DeskTabStore::ClearCommission(const QString &deskNo) {
    // One statement, so the record never keeps an employee without a mode or the reverse.
    return update(deskNo, QStringLiteral("ZYBH = NULL, REWARD = NULL"), [](Query &) {});
}

// Static: it decides from the status text alone, without the database. Occupied and Continued
// count as in use. Open needs Free or Reserved, Continue needs Settled, and both combine actions
// need Occupied only, so a Continued desk can be ordered for, moved or settled but not combined.
StepResult DeskTabStore::StatusAllows(DeskAction action, const QString &status) {
    using namespace DeskStatusCode;
    const bool inUse = status == Occupied || status == Continued;
    switch (action) {
    case DeskAction::Open:
        return status == Free || status == Reserved
                   ? StepResult::done()
                   : StepResult::refused(tr8(texts::deskstatus::OnlyFreeDeskOpens));
    case DeskAction::Continue:
        return status == Settled ? StepResult::done()
                                 : StepResult::refused(tr8(texts::deskstatus::OnlySettledContinues));
    case DeskAction::Order:
        return inUse ? StepResult::done() : StepResult::refused(tr8(texts::deskstatus::OnlyOpenDeskOrders));
    case DeskAction::Move:
        return inUse ? StepResult::done() : StepResult::refused(tr8(texts::deskstatus::OnlyInUseMoves));
    case DeskAction::Combine:
        return status == Occupied ? StepResult::done()
                                  : StepResult::refused(tr8(texts::deskstatus::OnlyOccupiedCombines));
    case DeskAction::CombineBills:
        return status == Occupied ? StepResult::done()
                                  : StepResult::refused(tr8(texts::deskstatus::OnlyOccupiedCombinesBills));
    case DeskAction::Settle:
        return inUse ? StepResult::done() : StepResult::refused(tr8(texts::deskstatus::OnlyInUseSettles));
    }
    // Reached only for a value outside the seven enumerators, since every case above returns.
    return StepResult::refused(tr8(texts::SystemBusy));
}

// Checks stop at the first refusal, in this order: desk status, the line's existence, its print
// flag, the level's right, then the dish's stock limit.
StepResult DeskTabStore::CheckLineChange(const QString &deskNo, qint64 lineId, const QString &levelNo) {
    const QString status = GetDeskStatus(m_db, deskNo);
    if (status != DeskStatusCode::Occupied && status != DeskStatusCode::Continued)
        return StepResult::refused(tr8(texts::deskstatus::NotInUseNoLineChange));

    Query line(m_db, QStringLiteral("SELECT PrintFlag, FOODNO FROM DAYCONSUME WHERE ID = :ID"));
    line.bind(QStringLiteral(":ID"), lineId).exec();
    if (!line.next())
        return StepResult::refused(tr8(texts::RowMissing).arg(tr8(texts::ColNumber)).arg(lineId));
    if (!line.flag(QStringLiteral("PrintFlag")))
        return StepResult::refused(tr8(texts::desktab::LineNotPrinted));
    const QString foodNo = line.text(QStringLiteral("FOODNO"));

    if (!HasRight(m_db, levelNo, RightUpdateOrder))
        return StepResult::refused(tr8(texts::NoRight));

    // The change writes no stock movement, so only unlimited dishes may be changed.
    Query limit(m_db, QStringLiteral("SELECT \"limit\" AS LIM FROM CONTENTS WHERE FOODNO = :NO"));
    limit.bind(QStringLiteral(":NO"), foodNo).exec();
    // A dish with no CONTENTS row is refused the same as a limited one; "limit" is quoted in the
    // SQL because LIMIT is a reserved word. The trimmed text must equal the NoLimit caption
    // exactly.
    if (!limit.next() || limit.text(QStringLiteral("LIM")).trimmed() != tr8(texts::order::NoLimit))
        return StepResult::refused(tr8(texts::desktab::LimitedNoLineChange));
    return StepResult::done();
}

// A desk with no open record, or whose record is the main desk, settles here. Otherwise RELATIONNO
// holds the XFLSH of the record it was combined into, and that record's desk name goes into the
// sentence twice; if that record is gone the name is empty but the refusal still stands.
StepResult DeskTabStore::CheckSettlesHere(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT isMainDesk, RELATIONNO FROM OPENDESK "
                                 "WHERE DESKNO = :DESKNO AND BALAFLAG = :balaflag"));
    q.bind(P_DeskNo, deskNo).bind(P_BalaFlag, false).exec();
    if (!q.next() || q.flag(QStringLiteral("isMainDesk")))
        return StepResult::done();
    const QString relation = q.text(QStringLiteral("RELATIONNO"));
    Query name(m_db, QStringLiteral("SELECT D.NAME FROM OPENDESK O, DESK D "
                                    "WHERE O.XFLSH = :XFLSH AND O.DESKNO = D.DESKNO"));
    name.bind(QStringLiteral(":XFLSH"), relation).exec();
    const QString to = name.next() ? name.text(QStringLiteral("NAME")) : QString();
    return StepResult::refused(tr8(texts::desktab::CombinedInto) + to + tr8(texts::desktab::UseDesk) + to +
                               tr8(texts::desktab::ToSettle));
}

} // namespace vz
