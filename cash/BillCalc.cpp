#include "BillCalc.h"

#include "BillKinds.h"
#include "Query.h"
#include "Sql.h"

#include <algorithm>

namespace vz {

namespace {

const QString Ordered = tr8(linekind::Ordered);
const QString Returned = tr8(linekind::Returned);
const QString Gift = tr8(linekind::Gift);
const QString GiftReturned = tr8(linekind::ReturnedGift);

BillCalcResult notANumber(const char *text, const QString &value) {
    return {BillCalcResult::Outcome::NotANumber, tr8(text).arg(value)};
}

// What one record of a bill brings to its calculation, read with the bill.
struct RecordFacts {
    QString xflsh;
    bool sorted = false; // its consumption mode and type were found
    Money price;
    QString typeName;
    QString csno;
    int clientCount = 0;
    int serviceRate = 0;
    QString rebate;
    bool isScot = false;
    QDateTime opened;
    DeskInputs lines; // the line sums only
};

// Everything a bill needs besides the scheme and segment rows: its records (the one asked for
// first, then the others combined with it by serial), the guests of the named desk and the
// settings the rules read.
struct BillReading {
    QList<RecordFacts> records;
    int deskClientCount = 0;
    QString scotType;
    QString scot;
    QString balaMoneyInt;
};

// The records with their mode and type, the settings beside them, in one statement. `keyed`
// picks the record: by its desk (the unsettled record there) or by its serial. Times are read
// back as text so that no driver moves them between time zones. A record whose mode or type is
// missing reads as empty: no minimum, room charge, service, discount or tax.
QString recordsSql(const Dialect &d, bool byDesk) {
    const QString opened = d.isNet() ? QStringLiteral("to_char(O.CZDATE, 'YYYY-MM-DD HH24:MI:SS')")
                                     : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', O.CZDATE)");
    const QString own = byDesk ? QStringLiteral("SELECT XFLSH, RELATIONNO FROM OPENDESK WHERE DESKNO = :key "
                                                "AND BALAFLAG = :open1 ORDER BY XFLSH LIMIT 1")
                               : QStringLiteral("SELECT XFLSH, RELATIONNO FROM OPENDESK WHERE XFLSH = :key");
    // An empty RELATIONNO would match every record that was never combined.
    return QStringLiteral(
               "SELECT O.XFLSH, CASE WHEN O.XFLSH = B.XFLSH THEN 0 ELSE 1 END AS PARTNER, "
               "C.CONSUMEMONEY, T.CONSUMENO AS SORTED, T.CONSUMENAME, O.CSNO, O.CLIENTCOUNT, C.SEVICERATE, "
               "O.REBATE, O.ISSCOT, %1 AS CZDATE, "
               "(SELECT G.CLIENTCOUNT FROM OPENDESK G WHERE G.DESKNO = :desk AND G.BALAFLAG = :open2 "
               "ORDER BY G.XFLSH LIMIT 1) AS DESKGUESTS, "
               "(SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :scotType) AS SCOTTYPE, "
               "(SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :scot) AS SCOT, "
               "(SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :bala) AS BALAMONEYINT "
               "FROM (%2) B JOIN OPENDESK O ON O.XFLSH = B.XFLSH OR (:combine = 1 AND O.BALAFLAG = :open3 "
               "AND TRIM(B.RELATIONNO) <> '' AND O.RELATIONNO = TRIM(B.RELATIONNO)) "
               "LEFT JOIN CONSUMESORT C ON O.CSNO = C.CSNO LEFT JOIN CONSUMETYPE T ON C.CONSUMENO = T.CONSUMENO "
               "ORDER BY PARTNER, O.XFLSH")
        .arg(opened, own);
}

// Reads a bill's records: nothing when the record asked for is not there.
std::optional<BillReading> readRecords(Connection &c, const QString &key, bool byDesk, bool combine,
                                       const QString &deskNo) {
    static const SqlPair byDeskSql = SqlPair::build([](const Dialect &d) { return recordsSql(d, true); });
    static const SqlPair byRecordSql = SqlPair::build([](const Dialect &d) { return recordsSql(d, false); });
    std::optional<Query> read;
    try {
        Query &q = read.emplace(c, byDesk ? byDeskSql : byRecordSql);
        q.bind(QStringLiteral(":key"), key)
            .bind(QStringLiteral(":desk"), deskNo)
            .bind(QStringLiteral(":open2"), false)
            .bind(QStringLiteral(":scotType"), QStringLiteral("ScotType"))
            .bind(QStringLiteral(":scot"), QStringLiteral("Scot"))
            .bind(QStringLiteral(":bala"), QStringLiteral("BalaMoneyInt"))
            .bind(QStringLiteral(":combine"), combine ? 1 : 0)
            .bind(QStringLiteral(":open3"), false);
        if (byDesk)
            q.bind(QStringLiteral(":open1"), false);
        q.exec();
    } catch (const DbError &e) {
        // A failure of its own kind is named by that kind; another is told with the settings.
        if (e.kind() != DbError::Kind::Other)
            throw;
        throw DbError(tr8(billtexts::BillReadFailed).arg(e.message()));
    }
    Query &q = *read;
    BillReading b;
    while (q.next()) {
        if (b.records.isEmpty()) {
            b.deskClientCount = int(q.integer(QStringLiteral("DESKGUESTS")));
            b.scotType = q.text(QStringLiteral("SCOTTYPE"));
            b.scot = q.text(QStringLiteral("SCOT"));
            b.balaMoneyInt = q.text(QStringLiteral("BALAMONEYINT"));
        }
        RecordFacts &r = b.records.emplace_back();
        r.xflsh = q.text(QStringLiteral("XFLSH"));
        r.sorted = !q.value(QStringLiteral("SORTED")).isNull();
        if (!r.sorted)
            continue;
        r.price = q.money(QStringLiteral("CONSUMEMONEY"));
        r.typeName = q.text(QStringLiteral("CONSUMENAME"));
        r.csno = q.text(QStringLiteral("CSNO"));
        r.clientCount = int(q.integer(QStringLiteral("CLIENTCOUNT")));
        r.serviceRate = int(q.integer(QStringLiteral("SEVICERATE")));
        r.rebate = q.text(QStringLiteral("REBATE")).trimmed();
        r.isScot = q.flag(QStringLiteral("ISSCOT"));
        r.opened = parseSqlDateTime(q.value(QStringLiteral("CZDATE")));
    }
    if (b.records.isEmpty())
        return std::nullopt;
    return b;
}

// Ordered and returned lines of every record by the billing flags of their category; every base
// is a sum of some of these groups. Returned lines are negative, so each base is a net amount.
// The cost, the gifts and the lines' commissions of every valid line come with them in the same
// statement; a line without a category counts only there.
void readLineSums(Connection &c, QList<RecordFacts> &records) {
    QStringList marks;
    for (int i = 0; i < records.size(); ++i)
        marks << QStringLiteral(":x%1").arg(i);
    Query q(c, QStringLiteral(
                   "SELECT D.XFLSH, S.TSCONSUME, S.SEVICE, S.isPERCENT, "
                   "CAST(SUM(CASE WHEN D.TYPE = :ordered OR D.TYPE = :returned THEN D.TOTALMONEY ELSE 0 END) "
                   "AS BIGINT) AS TOTAL, CAST(SUM(D.COST) AS BIGINT) AS TOTALCOST, "
                   "CAST(SUM(CASE WHEN D.TYPE = :gift OR D.TYPE = :giftReturned THEN D.TOTALMONEY ELSE 0 END) "
                   "AS BIGINT) AS PRESENT, CAST(SUM(D.REWARDMONEY) AS BIGINT) AS TOTALREWARDMONEY "
                   "FROM DAYCONSUME D LEFT JOIN CONTENTS C ON D.FOODNO = C.FOODNO "
                   "LEFT JOIN SPECSORT S ON C.SSNO = S.SSNO WHERE D.XFLSH IN (%1) AND D.Valid = :valid "
                   "GROUP BY D.XFLSH, S.TSCONSUME, S.SEVICE, S.isPERCENT")
                   .arg(marks.join(QStringLiteral(", "))));
    q.bind(QStringLiteral(":ordered"), Ordered)
        .bind(QStringLiteral(":returned"), Returned)
        .bind(QStringLiteral(":gift"), Gift)
        .bind(QStringLiteral(":giftReturned"), GiftReturned)
        .bind(QStringLiteral(":valid"), true);
    for (int i = 0; i < records.size(); ++i)
        q.bind(marks[i], records[i].xflsh);
    q.exec();
    while (q.next()) {
        const QString xflsh = q.text(QStringLiteral("XFLSH"));
        const auto r = std::find_if(records.begin(), records.end(),
                                    [&](const RecordFacts &f) { return f.xflsh == xflsh; });
        if (r == records.end())
            continue;
        DeskInputs &in = r->lines;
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

// Segments are filed under the consumption mode's code (CONSUMESORT.CSNO).
QList<TimeSegment> readSegments(Connection &c, const QString &csno) {
    Query q(c, SqlPair{QStringLiteral("SELECT to_char(BegTime, 'HH24:MI:SS') AS BEGTIME, "
                                      "to_char(EndTime, 'HH24:MI:SS') AS ENDTIME, Price FROM TIMEPRICECONSUME "
                                      "WHERE CONSUMENO = :CONSUMENO"),
                       QStringLiteral("SELECT strftime('%H:%M:%S', BegTime) AS BEGTIME, "
                                      "strftime('%H:%M:%S', EndTime) AS ENDTIME, Price FROM TIMEPRICECONSUME "
                                      "WHERE CONSUMENO = :CONSUMENO")});
    q.bind(QStringLiteral(":CONSUMENO"), csno).exec();
    QList<TimeSegment> segments;
    const QString f = QStringLiteral("HH:mm:ss");
    while (q.next())
        segments.append({QTime::fromString(q.text(QStringLiteral("BEGTIME")), f),
                         QTime::fromString(q.text(QStringLiteral("ENDTIME")), f),
                         q.money(QStringLiteral("Price"))});
    return segments;
}

// The inputs of one record's figures from what was read. Settings are checked before anything
// else is read, so a bad value changes nothing; scheme and segment rows are read here, when the
// record needs them.
BillCalcResult deskInputs(Connection &c, const RecordFacts &r, const BillReading &b, const QDateTime &now,
                          DeskInputs &in) {
    in = r.lines;
    in.now = now;
    in.price = r.price;
    in.typeName = r.typeName;
    in.clientCount = r.clientCount;
    in.serviceRate = r.serviceRate;
    // A record without an opening time is charged as if opened now.
    in.opened = r.opened.isValid() ? r.opened : now;

    const QString rebate = r.rebate.isEmpty() ? QStringLiteral("0") : r.rebate;
    const std::optional<int> pct = ParseWholeNumber(rebate);
    if (!pct)
        return notANumber(billtexts::RebateNotNumber, rebate);
    in.byScheme = *pct >= 101;
    in.percentOff = in.byScheme ? 0 : *pct;

    if (r.isScot) {
        const QString scotType = b.scotType.trimmed();
        const QString scot = b.scot.trimmed();
        if (scotType == QLatin1String("0")) {
            const std::optional<int> taxPct = ParseWholeNumber(scot);
            if (!taxPct)
                return notANumber(billtexts::ScotRateNotNumber, scot);
            in.tax = DeskInputs::Tax::Percent;
            in.taxPercent = *taxPct;
        } else if (scotType == QLatin1String("1")) {
            const std::optional<Money> perGuest = Money::parse(scot);
            if (!perGuest)
                return notANumber(billtexts::ScotPerGuestNotMoney, scot);
            in.tax = DeskInputs::Tax::PerGuest;
            in.taxPerGuest = *perGuest;
        }
    }

    if (in.typeName == ConsumeTypeName::PerGuest)
        in.deskClientCount = b.deskClientCount;
    if (in.typeName == ConsumeTypeName::Segments)
        in.segments = readSegments(c, r.csno);
    if (in.byScheme)
        readSchemeLines(c, r.xflsh, rebate, in);
    return {};
}

// The bill: every record's figures in turn, the last one's kept as the desk figures, their sums
// the bill's. Computed whole before anything is stored: a refusal or a failing read leaves the
// previous figures as they were.
BillCalcResult computeBill(Connection &c, BillReading b, const std::optional<QString> &balaMoneyInt,
                           const QDateTime &at, Money reward, BillFigures &out) {
    readLineSums(c, b.records);
    BillFigures bill;
    for (const RecordFacts &r : std::as_const(b.records)) {
        DeskInputs in;
        if (BillCalcResult res = deskInputs(c, r, b, at, in); !res)
            return res;
        const DeskFigures desk = ComputeDeskFigures(in);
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
    bill.BillTrue = AmountToCollect(bill.BillTotal, balaMoneyInt ? *balaMoneyInt : b.balaMoneyInt);
    bill.BillReward = reward;
    out = bill;
    return {};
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

BillCalcResult BillCalc::CalcOpenDeskFigures(const QString &xflsh, const QString &deskNo) {
    std::optional<BillReading> b = readRecords(m_c, xflsh, false, false, deskNo);
    // A record that is not there is charged as an empty one.
    if (!b)
        b = BillReading{{RecordFacts{xflsh}}};
    readLineSums(m_c, b->records);
    DeskInputs in;
    if (BillCalcResult r = deskInputs(m_c, b->records.first(), *b, now(), in); !r)
        return r;
    static_cast<DeskFigures &>(m_fig) = ComputeDeskFigures(in);
    return {};
}

BillCalcResult BillCalc::CalcBill(const QString &deskNo, const QString &combine) {
    const std::optional<BillReading> b =
        readRecords(m_c, deskNo, true, combine == QLatin1String("1"), deskNo);
    if (!b)
        return {BillCalcResult::Outcome::NoOpenRecord, {}};
    return computeBill(m_c, *b, std::nullopt, now(), m_fig.BillReward, m_fig);
}

BillCalcResult BillCalc::CalcBillOfRecord(const QString &deskNo, const QString &xflsh,
                                          [[maybe_unused]] const QString &relationNo,
                                          const QString &balaMoneyInt) {
    // The record is read again with its partners in one statement; its serial keys them.
    std::optional<BillReading> b = readRecords(m_c, xflsh, false, true, deskNo);
    if (!b)
        b = BillReading{{RecordFacts{xflsh}}};
    return computeBill(m_c, *b, balaMoneyInt, now(), m_fig.BillReward, m_fig);
}

} // namespace vz
