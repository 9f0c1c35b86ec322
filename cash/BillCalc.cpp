#include "BillCalc.h"

#include "BillKinds.h"
#include "Query.h"
#include "SysVariables.h"

namespace vz {

namespace {

const QString Ordered = tr8(linekind::Ordered);
const QString Returned = tr8(linekind::Returned);
const QString Gift = tr8(linekind::Gift);
const QString GiftReturned = tr8(linekind::ReturnedGift);

BillCalcResult notANumber(const char *text, const QString &value) {
    return {BillCalcResult::Outcome::NotANumber, tr8(text).arg(value)};
}

// Times are read back as text so that no driver moves them between time zones.
const SqlPair RecordSql{
    QStringLiteral(
        "SELECT C.CONSUMEMONEY, T.CONSUMENAME, D.CSNO, D.CLIENTCOUNT, C.SEVICERATE, D.REBATE, D.ISSCOT, "
        "to_char(D.CZDATE, 'YYYY-MM-DD HH24:MI:SS') AS CZDATE "
        "FROM OPENDESK D, CONSUMESORT C, CONSUMETYPE T "
        "WHERE D.XFLSH = :XFLSH AND D.CSNO = C.CSNO AND C.CONSUMENO = T.CONSUMENO"),
    QStringLiteral(
        "SELECT C.CONSUMEMONEY, T.CONSUMENAME, D.CSNO, D.CLIENTCOUNT, C.SEVICERATE, D.REBATE, D.ISSCOT, "
        "strftime('%Y-%m-%d %H:%M:%S', D.CZDATE) AS CZDATE "
        "FROM OPENDESK D, CONSUMESORT C, CONSUMETYPE T "
        "WHERE D.XFLSH = :XFLSH AND D.CSNO = C.CSNO AND C.CONSUMENO = T.CONSUMENO")};

// Segments are filed under the consumption mode's code (CONSUMESORT.CSNO).
const SqlPair SegmentSql{
    QStringLiteral(
        "SELECT to_char(BegTime, 'HH24:MI:SS') AS BEGTIME, to_char(EndTime, 'HH24:MI:SS') AS ENDTIME, "
        "Price FROM TIMEPRICECONSUME WHERE CONSUMENO = :CONSUMENO"),
    QStringLiteral(
        "SELECT strftime('%H:%M:%S', BegTime) AS BEGTIME, strftime('%H:%M:%S', EndTime) AS ENDTIME, "
        "Price FROM TIMEPRICECONSUME WHERE CONSUMENO = :CONSUMENO")};

// Ordered and returned lines by the billing flags of their category; every base is a sum of
// some of these groups. Returned lines are negative, so each base is a net amount. The cost, the
// gifts and the lines' commissions of every valid line come with them in the same statement; a
// line without a category counts only there.
void readLineSums(Connection &c, const QString &xflsh, DeskInputs &in) {
    Query q(c, QStringLiteral(
                   "SELECT S.TSCONSUME, S.SEVICE, S.isPERCENT, "
                   "CAST(SUM(CASE WHEN D.TYPE = :ordered OR D.TYPE = :returned THEN D.TOTALMONEY ELSE 0 END) "
                   "AS BIGINT) AS TOTAL, CAST(SUM(D.COST) AS BIGINT) AS TOTALCOST, "
                   "CAST(SUM(CASE WHEN D.TYPE = :gift OR D.TYPE = :giftReturned THEN D.TOTALMONEY ELSE 0 END) "
                   "AS BIGINT) AS PRESENT, CAST(SUM(D.REWARDMONEY) AS BIGINT) AS TOTALREWARDMONEY "
                   "FROM DAYCONSUME D LEFT JOIN CONTENTS C ON D.FOODNO = C.FOODNO "
                   "LEFT JOIN SPECSORT S ON C.SSNO = S.SSNO WHERE D.XFLSH = :XFLSH AND D.Valid = :valid "
                   "GROUP BY S.TSCONSUME, S.SEVICE, S.isPERCENT"));
    q.bind(QStringLiteral(":ordered"), Ordered)
        .bind(QStringLiteral(":returned"), Returned)
        .bind(QStringLiteral(":gift"), Gift)
        .bind(QStringLiteral(":giftReturned"), GiftReturned)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":valid"), true)
        .exec();
    while (q.next()) {
        in.cost += q.money(QStringLiteral("TOTALCOST"));
        in.present += q.money(QStringLiteral("PRESENT"));
        in.orderReward += q.money(QStringLiteral("TOTALREWARDMONEY"));
        if (q.value(QStringLiteral("TSCONSUME")).isNull())
            continue;
        const Money total = q.money(QStringLiteral("TOTAL"));
        // Special consumption bears service and discount through DeskSpec already; its own
        // category flags must not count it a second time.
        if (q.flag(QStringLiteral("TSCONSUME"))) {
            in.spec += total;
            continue;
        }
        in.food += total;
        if (q.flag(QStringLiteral("SEVICE")))
            in.serviceBase += total;
        if (q.flag(QStringLiteral("isPERCENT")))
            in.percentBase += total;
    }
}

// Per category and per line type, because each is truncated on its own.
void readSchemeLines(Connection &c, const QString &xflsh, const QString &rbno, DeskInputs &in) {
    Query q(c, QStringLiteral(
                   "SELECT T.REBATE AS RATE, CAST(SUM(D.TOTALMONEY) AS BIGINT) AS TOTAL "
                   "FROM DAYCONSUME D, CONTENTS C, SPECSORT S, REBATE R, REBATEDETAIL T "
                   "WHERE R.RBNO = :RBNO AND T.RBNO = R.RBNO AND D.XFLSH = :XFLSH AND D.Valid = :valid "
                   "AND (D.TYPE = :ordered OR D.TYPE = :returned) "
                   "AND D.FOODNO = C.FOODNO AND C.SSNO = S.SSNO AND S.SSNO = T.SSNO "
                   "GROUP BY S.SSNO, T.REBATE, D.TYPE"));
    q.bind(QStringLiteral(":RBNO"), rbno)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":valid"), true)
        .bind(QStringLiteral(":ordered"), Ordered)
        .bind(QStringLiteral(":returned"), Returned)
        .exec();
    while (q.next())
        in.schemeLines.append({int(q.integer(QStringLiteral("RATE"))), q.money(QStringLiteral("TOTAL"))});
}

int deskClientCount(Connection &c, const QString &deskNo) {
    Query q(c, QStringLiteral(
                   "SELECT CLIENTCOUNT FROM OPENDESK WHERE DESKNO = :DeskNo AND BALAFLAG = :balaflag"));
    q.bind(QStringLiteral(":DeskNo"), deskNo).bind(QStringLiteral(":balaflag"), false).exec();
    return q.next() ? int(q.integer(QStringLiteral("CLIENTCOUNT"))) : 0;
}

QList<TimeSegment> readSegments(Connection &c, const QString &csno) {
    Query q(c, SegmentSql);
    q.bind(QStringLiteral(":CONSUMENO"), csno).exec();
    QList<TimeSegment> segments;
    const QString f = QStringLiteral("HH:mm:ss");
    while (q.next())
        segments.append({QTime::fromString(q.text(QStringLiteral("BEGTIME")), f),
                         QTime::fromString(q.text(QStringLiteral("ENDTIME")), f),
                         q.money(QStringLiteral("Price"))});
    return segments;
}

} // namespace

BillCalc::BillCalc(Connection &c, Clock clock) : m_c(c), m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

QDateTime BillCalc::now() const {
    const QDateTime t = m_clock();
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

BillCalcResult BillCalc::computeDesk(const QString &xflsh, const QString &deskNo, DeskFigures &out) {
    DeskInputs in;
    in.now = now();

    QString rebate;
    QString csno;
    bool isScot = false;
    {
        Query q(m_c, RecordSql);
        q.bind(QStringLiteral(":XFLSH"), xflsh).exec();
        // A record whose consumption mode or type is missing reads as empty: no minimum, room
        // charge, service, discount or tax.
        if (q.next()) {
            in.price = q.money(QStringLiteral("CONSUMEMONEY"));
            in.typeName = q.text(QStringLiteral("CONSUMENAME"));
            csno = q.text(QStringLiteral("CSNO"));
            in.clientCount = int(q.integer(QStringLiteral("CLIENTCOUNT")));
            in.serviceRate = int(q.integer(QStringLiteral("SEVICERATE")));
            rebate = q.text(QStringLiteral("REBATE")).trimmed();
            isScot = q.flag(QStringLiteral("ISSCOT"));
            in.opened = parseSqlDateTime(q.value(QStringLiteral("CZDATE")));
        }
    }
    // A record without an opening time is charged as if opened now.
    if (!in.opened.isValid())
        in.opened = in.now;

    // Settings are checked before anything else is read, so a bad value changes nothing.
    if (rebate.isEmpty())
        rebate = QStringLiteral("0");
    const std::optional<int> r = ParseWholeNumber(rebate);
    if (!r)
        return notANumber(billtexts::RebateNotNumber, rebate);
    in.byScheme = *r >= 101;
    in.percentOff = in.byScheme ? 0 : *r;

    if (isScot) {
        const QString scotType = ReadSysVariable(m_c, QStringLiteral("ScotType")).trimmed();
        const QString scot = ReadSysVariable(m_c, QStringLiteral("Scot")).trimmed();
        if (scotType == QLatin1String("0")) {
            const std::optional<int> pct = ParseWholeNumber(scot);
            if (!pct)
                return notANumber(billtexts::ScotRateNotNumber, scot);
            in.tax = DeskInputs::Tax::Percent;
            in.taxPercent = *pct;
        } else if (scotType == QLatin1String("1")) {
            const std::optional<Money> perGuest = Money::parse(scot);
            if (!perGuest)
                return notANumber(billtexts::ScotPerGuestNotMoney, scot);
            in.tax = DeskInputs::Tax::PerGuest;
            in.taxPerGuest = *perGuest;
        }
    }

    readLineSums(m_c, xflsh, in);
    if (in.typeName == ConsumeTypeName::PerGuest)
        in.deskClientCount = deskClientCount(m_c, deskNo);
    if (in.typeName == ConsumeTypeName::Segments)
        in.segments = readSegments(m_c, csno);
    if (in.byScheme)
        readSchemeLines(m_c, xflsh, rebate, in);

    out = ComputeDeskFigures(in);
    return {};
}

BillCalcResult BillCalc::CalcOpenDeskFigures(const QString &xflsh, const QString &deskNo) {
    DeskFigures desk;
    BillCalcResult result = computeDesk(xflsh, deskNo, desk);
    if (result)
        static_cast<DeskFigures &>(m_fig) = desk;
    return result;
}

BillCalcResult BillCalc::CalcBill(const QString &deskNo, const QString &combine) {
    QString xflsh;
    QString relationNo;
    {
        Query q(
            m_c,
            QStringLiteral(
                "SELECT RELATIONNO, XFLSH FROM OPENDESK WHERE DESKNO = :DeskNo AND BALAFLAG = :balaflag"));
        q.bind(QStringLiteral(":DeskNo"), deskNo).bind(QStringLiteral(":balaflag"), false).exec();
        if (!q.next())
            return {BillCalcResult::Outcome::NoOpenRecord, {}};
        xflsh = q.text(QStringLiteral("XFLSH"));
        relationNo = q.text(QStringLiteral("RELATIONNO")).trimmed();
    }
    return computeBill(deskNo, xflsh, relationNo, combine == QLatin1String("1"), std::nullopt);
}

BillCalcResult BillCalc::CalcBillOfRecord(const QString &deskNo, const QString &xflsh,
                                          const QString &relationNo, const QString &balaMoneyInt) {
    return computeBill(deskNo, xflsh, relationNo.trimmed(), true, balaMoneyInt);
}

BillCalcResult BillCalc::computeBill(const QString &deskNo, const QString &xflsh, const QString &relationNo,
                                     bool combine, const std::optional<QString> &balaMoneyInt) {
    DeskFigures desk;
    if (BillCalcResult r = computeDesk(xflsh, deskNo, desk); !r)
        return r;
    BillFigures bill;
    static_cast<DeskFigures &>(bill) = desk;
    bill.BillFood = desk.DeskFood;
    bill.BillSpec = desk.DeskSpec;
    bill.BillLow = desk.DeskLow;
    bill.BillRoom = desk.DeskRoom;
    bill.BillService = desk.DeskService;
    bill.BillRebate = desk.DeskRebate;
    bill.BillScot = desk.DeskScot;
    bill.BillConsume = desk.DeskConsume;
    bill.BillTotal = desk.DeskTotal;
    bill.BillCost = desk.DeskCost;
    bill.BillPresent = desk.DeskPresent;
    bill.BillOrderReward = desk.DeskOrderReward;

    // An empty RELATIONNO would match every record that was never combined.
    if (combine && !relationNo.isEmpty()) {
        QStringList partners;
        {
            Query q(m_c, QStringLiteral(
                             "SELECT XFLSH FROM OPENDESK WHERE RELATIONNO = :RELATIONNO AND XFLSH <> :XFLSH "
                             "AND BALAFLAG = :balaflag ORDER BY XFLSH"));
            q.bind(QStringLiteral(":RELATIONNO"), relationNo)
                .bind(QStringLiteral(":XFLSH"), xflsh)
                .bind(QStringLiteral(":balaflag"), false)
                .exec();
            while (q.next())
                partners << q.text(QStringLiteral("XFLSH"));
        }
        for (const QString &partner : partners) {
            if (BillCalcResult r = computeDesk(partner, deskNo, desk); !r)
                return r;
            static_cast<DeskFigures &>(bill) = desk;
            bill.BillFood += desk.DeskFood;
            bill.BillSpec += desk.DeskSpec;
            bill.BillLow += desk.DeskLow;
            bill.BillRoom += desk.DeskRoom;
            bill.BillService += desk.DeskService;
            bill.BillRebate += desk.DeskRebate;
            bill.BillScot += desk.DeskScot;
            bill.BillConsume += desk.DeskConsume;
            bill.BillTotal += desk.DeskTotal;
            bill.BillCost += desk.DeskCost;
            bill.BillPresent += desk.DeskPresent;
            bill.BillOrderReward += desk.DeskOrderReward;
        }
    }

    // Read before any figure is stored: a failing read leaves the previous figures as they were.
    bill.BillTrue = AmountToCollect(
        bill.BillTotal, balaMoneyInt ? *balaMoneyInt : ReadSysVariable(m_c, QStringLiteral("BalaMoneyInt")));
    bill.BillReward = m_fig.BillReward;
    m_fig = bill;
    return {};
}

} // namespace vz
