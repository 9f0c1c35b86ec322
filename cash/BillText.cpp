/*
 * Composes the text lines of a desk's bill from the database for one of three paper layouts.
 * BuildBillText reads the BILLCONTENTS switches and the head row once, then feeds a Builder that
 * pads and appends lines using the Shape chosen for the layout. The item and band sections run
 * their own grouped queries over the record's DAYCONSUME lines, and the account lines look up the
 * member card and the credit account. The Builder records which line indexes print large, and the
 * finished BillText is marked cashPaid from the receipt's payment lines.
 */
#include "BillText.h"

#include "BillPrintTexts.h"
#include "DispatchTickets.h"
#include "Money.h"
#include "PayKinds.h"
#include "Query.h"
#include "Sql.h"
#include "SysVariables.h"

#include <QHash>

namespace vz {

namespace {

using namespace texts::billprint;

// Pads text to a fixed width through PadText in its "right" mode; every column but the last, and
// the left half of each pair, are sized this way.
QString P(const QString &text, int width) {
    return PadText(text, QStringLiteral("right"), width);
}

// What differs between the layouts; everything else is one sequence.
struct Shape {
    QString indent;     // before labels, headings and detail lines
    int pairWidth = 30; // left half of a pair line
    // When set, pair() prints the two halves of a label pair on separate lines instead of joining
    // them.
    bool splitPairs = false;
    // Widths of the name, price and count columns; the fourth column is appended unpadded.
    int nameWidth = 20, priceWidth = 10, countWidth = 8;
    // The number of dashes in a separator line, which come after the indent.
    int dashes = 50;
    QString titlePrefix; // before the business name
    // The prefix before each custom text line at the foot of the bill.
    QString customPrefix;
};

// Starts from the defaults (pairWidth 30, columns 20/10/8, 50 dashes, no indent) and overrides
// them per layout. A4 adds a two-space indent and three-space prefixes; Roll58 splits pairs and
// narrows the columns to 15/7/5 with 34 dashes; Roll80 keeps pairs on one line at width 26 with
// columns 18/10/8 and 48 dashes. Unknown keeps the defaults, but BuildBillText returns before
// using them.
Shape shapeOf(BillLayout layout) {
    Shape s;
    switch (layout) {
    case BillLayout::A4:
        s.indent = QStringLiteral("  ");
        s.titlePrefix = s.customPrefix = QStringLiteral("   ");
        break;
    case BillLayout::Roll58:
        s.splitPairs = true;
        s.nameWidth = 15, s.priceWidth = 7, s.countWidth = 5;
        s.dashes = 34;
        s.titlePrefix = s.customPrefix = QStringLiteral(" ");
        break;
    case BillLayout::Roll80:
        s.pairWidth = 26;
        s.nameWidth = 18, s.priceWidth = 10, s.countWidth = 8;
        s.dashes = 48;
        s.titlePrefix = s.customPrefix = QStringLiteral(" ");
        break;
    case BillLayout::Unknown:
        break;
    }
    return s;
}

// One row of the head query, holding the record's and the receipt's fields as display text plus
// the receipt's money fields. found stays false when no unsettled record exists; hasReceipt is set
// when the row carries a receipt number.
struct Head {
    bool found = false, hasReceipt = false;
    QString clientName, clientCount, deskName, xflsh, openTime, balaTime, operatorName, remark, cardNo, vipNo,
        serviceRate, rebateRate, shiftName, sklsh;
    Money food, low, room, service, rebate, present, total, trueMoney;
};

// The rates the bill charged: the service rate of the record's sort (the record's own copy when
// the sort is gone), the discount as typed ("10" is 10 % off) or, from 101 on, the scheme's name.
QString serviceRateText(const QVariant &sortRate, const QString &recordRate) {
    // A non-null sort rate wins and prints as a whole number, so 15 becomes "15%". Otherwise the
    // record's own text is used, and an empty value shows as "0%".
    if (!sortRate.isNull())
        return QString::number(sortRate.toLongLong()) + QStringLiteral("%");
    return (recordRate.isEmpty() ? QStringLiteral("0") : recordRate) + QStringLiteral("%");
}
// Empty prints "0%" and 10 prints "10%". A value of 101 or above prints the scheme's name, or the
// raw value when the name is empty. Text that toInt reads as 0 takes the percent branch.
QString rebateRateText(const QString &rebate, const QString &schemeName) {
    if (rebate.isEmpty())
        return QStringLiteral("0%");
    if (rebate.toInt() >= 101)
        return schemeName.isEmpty() ? rebate : schemeName;
    return rebate + QStringLiteral("%");
}

// Uses only the first row, in XFLSH order, of the desk's unsettled records. Without a part, the
// receipt joined is the record's own SKLSH; with a part, it is the part's receipt.
Head readHead(Connection &c, const QString &deskNo, const std::optional<BillPart> &part) {
    // Outer joins: a record without lines, receipt operator or shift still has a head to print.
    Query q(c,
            QStringLiteral(
                "SELECT O.CLIENTNAME, O.CLIENTCOUNT, D.NAME AS DESKNAME, O.XFLSH, O.CZDATE AS OPENTIME, "
                "R.SKLSH, R.CZDATE AS BALATIME, B.BNNAME, R.Remark AS PAYREMARK, R.CARDNO, R.VIPNO, R.FOOD, "
                "R.LOW, R.ROOM, R.SECIVE, R.REBATE, R.PRESENT, O.ServicePrecent, O.Rebate AS REBATEPRECENT, "
                "CS.SEVICERATE, RB.RBNAME, R.TOTALMONEY, R.TRUEMONEY, N.NMNAME "
                "FROM OPENDESK O LEFT JOIN RECEMONEY R ON %1 "
                "LEFT JOIN DESK D ON O.DESKNO = D.DESKNO LEFT JOIN BMAN B ON R.BNNO = B.BNNO "
                "LEFT JOIN NUMBERSHIFT N ON O.NMNO = N.NMNO LEFT JOIN CONSUMESORT CS ON CS.CSNO = O.CSNO "
                "LEFT JOIN REBATE RB ON RB.RBNO = O.Rebate "
                "WHERE O.BALAFLAG = :balaflag AND O.DESKNO = :DeskNo ORDER BY O.XFLSH")
                .arg(part ? QStringLiteral("R.SKLSH = :part") : QStringLiteral("O.SKLSH = R.SKLSH")));
    // :part is bound only when the SQL contains it, since the placeholder exists only in the part
    // variant of the join condition.
    if (part)
        q.bind(QStringLiteral(":part"), part->sklsh);
    q.bind(QStringLiteral(":balaflag"), false).bind(QStringLiteral(":DeskNo"), deskNo).exec();
    Head h;
    // With no unsettled record, the caller gets a default Head with found false and every field
    // empty.
    if (!q.next())
        return h;
    h.found = true;
    // Every text column is trimmed. stamp turns a missing or invalid time into an empty string and
    // otherwise formats it as month-day hour:minute.
    const auto t = [&q](const char *column) { return q.text(QLatin1String(column)).trimmed(); };
    const auto stamp = [&q](const char *column) {
        const QDateTime dt = q.dateTime(QLatin1String(column));
        return dt.isValid() ? dt.toString(QStringLiteral("MM-dd HH:mm")) : QString();
    };
    h.clientName = t("CLIENTNAME");
    h.clientCount = t("CLIENTCOUNT");
    h.deskName = t("DESKNAME");
    h.xflsh = t("XFLSH");
    h.openTime = stamp("OPENTIME");
    h.sklsh = t("SKLSH");
    // A receipt counts as present only when the joined SKLSH is non-empty; amount() blanks every
    // money field otherwise.
    h.hasReceipt = !h.sklsh.isEmpty();
    h.balaTime = stamp("BALATIME");
    h.operatorName = t("BNNAME");
    h.remark = t("PAYREMARK");
    h.cardNo = t("CARDNO");
    h.vipNo = t("VIPNO");
    // SEVICERATE is read as a raw value so that a null, from a missing sort, can be told apart
    // from a zero rate.
    h.serviceRate = serviceRateText(q.value(QStringLiteral("SEVICERATE")), t("ServicePrecent"));
    h.rebateRate = rebateRateText(t("REBATEPRECENT"), t("RBNAME"));
    h.shiftName = t("NMNAME");
    h.food = q.money(QStringLiteral("FOOD"));
    h.low = q.money(QStringLiteral("LOW"));
    h.room = q.money(QStringLiteral("ROOM"));
    h.service = q.money(QStringLiteral("SECIVE"));
    h.rebate = q.money(QStringLiteral("REBATE"));
    h.present = q.money(QStringLiteral("PRESENT"));
    h.total = q.money(QStringLiteral("TOTALMONEY"));
    h.trueMoney = q.money(QStringLiteral("TRUEMONEY"));
    return h;
}

// Loads every BILLCONTENTS switch, keyed by trimmed BNO, in one query, so each later printed()
// check is a hash lookup. A later duplicate BNO overwrites an earlier one.
QHash<QString, bool> readSwitches(Connection &c) {
    QHash<QString, bool> on;
    Query q(c, QStringLiteral("SELECT BNO, isPrint FROM BILLCONTENTS"));
    q.exec();
    while (q.next())
        on.insert(q.text(QStringLiteral("BNO")).trimmed(), q.flag(QStringLiteral("isPrint")));
    return on;
}

// Returns the item's BName untrimmed, or an empty string when the item does not exist.
QString customText(Connection &c, const QString &bno) {
    Query q(c, QStringLiteral("SELECT BName FROM BILLCONTENTS WHERE BNO = :BNO"));
    q.bind(QStringLiteral(":BNO"), bno).exec();
    return q.next() ? q.text(QStringLiteral("BName")) : QString();
}

// Accumulates lines in one BillText and owns the Shape that sizes them.
class Builder {
public:
    Builder(BillLayout layout) : m_s(shapeOf(layout)) {}

    void line(const QString &text, bool large = false) {
        // The index recorded is the current size, which is the position the new text is about to
        // take.
        if (large)
            m_bill.largeLines << int(m_bill.lines.size());
        m_bill.lines << text;
    }
    // A label pair: one line on A4 and 80 mm, two on 58 mm.
    void pair(const char *left, const QString &leftValue, const char *right, const QString &rightValue) {
        // The left half is indent, label and value padded to pairWidth, and the right half is
        // unpadded. On A4, the two-space indent, label and value fill 30 columns before the right
        // label starts.
        const QString first = P(m_s.indent + tr8(left) + leftValue, m_s.pairWidth);
        const QString second = tr8(right) + rightValue;
        if (m_s.splitPairs) {
            line(first);
            line(second);
        } else {
            line(first + second);
        }
    }
    void columns(const QString &a, const QString &b, const QString &c, const QString &d) {
        line(m_s.indent + P(a, m_s.nameWidth) + P(b, m_s.priceWidth) + P(c, m_s.countWidth) + d);
    }
    void dashLine() { line(m_s.indent + QString(m_s.dashes, QLatin1Char('-'))); }
    const Shape &shape() const { return m_s; }
    // Moves the text out; lines added afterwards go into a moved-from BillText.
    BillText take() { return std::move(m_bill); }

private:
    Shape m_s;
    BillText m_bill;
};

// Without a receipt the head's money fields come from no row, so every amount prints empty rather
// than as zero.
QString amount(const Head &h, Money m) {
    return h.hasReceipt ? m.toString() : QString();
}

// The lines of a part: its own and those on no part.
QString ofPart(const std::optional<BillPart> &part) {
    return part ? QStringLiteral(" AND (D.SPLITPART = :part OR D.SPLITPART IS NULL)") : QString();
}

void itemLines(Connection &c, Builder &b, const QString &xflsh, const std::optional<BillPart> &part) {
    // Every line type: a return nets against its order, a gift shows with amount 0. The name is
    // cut here, not in SQL, so both back ends cut the same way; groups keep the order of ordering.
    Query q(c, QStringLiteral(
                   "SELECT S.BSNO, B.BSNAME, D.NAME, D.PRICE, SUM(D.ORDERCOUNT) AS ORDERCOUNT, "
                   "SUM(D.TOTALMONEY) AS TOTALMONEY, MIN(D.ID) AS FIRSTID "
                   "FROM DAYCONSUME D, CONTENTS C, SPECSORT S, BRANDSORT B "
                   "WHERE D.XFLSH = :XFLSH AND D.FOODNO = C.FOODNO AND C.SSNO = S.SSNO AND S.BSNO = B.BSNO%1 "
                   "GROUP BY S.BSNO, B.BSNAME, D.NAME, D.PRICE ORDER BY S.BSNO, FIRSTID")
                   .arg(ofPart(part)));
    // Here :part carries partNo, not the receipt number that readHead binds under the same name.
    if (part)
        q.bind(QStringLiteral(":part"), part->partNo);
    q.bind(QStringLiteral(":XFLSH"), xflsh).exec();
    QString group;
    bool first = true;
    while (q.next()) {
        const QString bsno = q.text(QStringLiteral("BSNO"));
        // A new group starts on the first row and whenever BSNO changes; rows arrive sorted by
        // BSNO, so each group heading prints once.
        if (first || bsno != group) {
            // A spacer line separates groups but does not precede the first one.
            if (!first)
                b.line(QStringLiteral("  "));
            b.line(b.shape().indent + QStringLiteral("<<") + q.text(QStringLiteral("BSNAME")).trimmed() +
                   QStringLiteral(">>"));
            group = bsno;
            first = false;
        }
        // Names are cut to six characters, counting a surrogate pair as one, before being padded
        // into the name column.
        b.columns(FirstCharacters(q.text(QStringLiteral("NAME")).trimmed(), 6),
                  q.money(QStringLiteral("PRICE")).toString(),
                  q.money(QStringLiteral("ORDERCOUNT")).toString(),
                  q.money(QStringLiteral("TOTALMONEY")).toString());
    }
}

// One line per brand group with its summed amount, discount and service, using the same joins and
// part filter as itemLines.
void bandLines(Connection &c, Builder &b, const QString &xflsh, const std::optional<BillPart> &part) {
    Query q(
        c, QStringLiteral(
               "SELECT B.BSNO, B.BSNAME, SUM(D.TOTALMONEY) AS TOTALMONEY, SUM(D.REBATEMONEY) AS REBATEMONEY, "
               "SUM(D.SERVICE) AS SERVICE FROM DAYCONSUME D, CONTENTS F, SPECSORT S, BRANDSORT B "
               "WHERE D.XFLSH = :XFLSH AND D.FOODNO = F.FOODNO AND F.SSNO = S.SSNO AND S.BSNO = B.BSNO%1 "
               "GROUP BY B.BSNO, B.BSNAME ORDER BY B.BSNO")
               .arg(ofPart(part)));
    if (part)
        q.bind(QStringLiteral(":part"), part->partNo);
    q.bind(QStringLiteral(":XFLSH"), xflsh).exec();
    while (q.next())
        b.columns(
            q.text(QStringLiteral("BSNAME")).trimmed(), q.money(QStringLiteral("TOTALMONEY")).toString(),
            q.money(QStringLiteral("REBATEMONEY")).toString(), q.money(QStringLiteral("SERVICE")).toString());
}

// True when the receipt has at least one cash payment line with a nonzero amount. An empty receipt
// number answers false without a query.
bool hasCashLine(Connection &c, const QString &sklsh) {
    if (sklsh.isEmpty())
        return false;
    Query q(
        c, QStringLiteral("SELECT COUNT(*) AS N FROM SKMXB WHERE SKLSH = :s AND PSNO = :p AND SKMONEY <> 0"));
    q.bind(QStringLiteral(":s"), sklsh).bind(QStringLiteral(":p"), paykind::Cash).exec();
    return q.next() && q.integer(QStringLiteral("N")) > 0;
}

// Which parts of the bill the venue prints (BILLSET).
struct Switches {
    QHash<QString, bool> on;
    // An item missing from BILLCONTENTS counts as off.
    bool operator()(const char *bno) const { return on.value(QLatin1String(bno), false); }
};

// The member card's and the credit account's lines of the bill.
void accountLines(Connection &c, Builder &b, const Head &h, bool final, const Switches &printed) {
    const Shape &s = b.shape();
    // The card is looked up only when some card line is wanted. The balance line also needs a
    // final bill, so a pre-bill never shows it.
    if (!h.cardNo.isEmpty() && (printed("PrnMemInfo") || (final && printed("PrnMemBalance")))) {
        Query q(c,
                QStringLiteral("SELECT CardNo, CardNAME, RemainMoney FROM BMEMBER WHERE CARDNO = :CARDNO"));
        q.bind(QStringLiteral(":CARDNO"), h.cardNo).exec();
        if (q.next()) {
            // The info line uses a fixed two-space indent, not the layout's indent.
            if (printed("PrnMemInfo"))
                b.line(QStringLiteral("  ") + tr8(MemberInfo) + q.text(QStringLiteral("CardNo")).trimmed() +
                       tr8(MemberName) + q.text(QStringLiteral("CardNAME")).trimmed());
            // The balance after this bill: the receipt's card payment is already taken off.
            if (final && printed("PrnMemBalance"))
                b.line(s.indent + tr8(MemberBalance) + q.money(QStringLiteral("RemainMoney")).toString());
        }
    }
    // The credit account follows the same pattern: the info line prints at any stage, while the
    // owed and available amounts need a final bill.
    if (!h.vipNo.isEmpty() && (printed("PrnOweInfo") || (final && printed("PrnOweBalance")))) {
        Query q(c, QStringLiteral(
                       "SELECT VIPNAME, MEMUNIT, OWEMONEY, MAXOWEMONEY FROM VIPMEMBER WHERE VIPNO = :VIPNO"));
        q.bind(QStringLiteral(":VIPNO"), h.vipNo).exec();
        if (q.next()) {
            if (printed("PrnOweInfo"))
                b.line(s.indent + tr8(CreditInfo) + q.text(QStringLiteral("VIPNAME")).trimmed() +
                       tr8(CreditUnit) + q.text(QStringLiteral("MEMUNIT")).trimmed());
            if (final && printed("PrnOweBalance")) {
                const Money owe = q.money(QStringLiteral("OWEMONEY"));
                // Available credit is the limit minus the amount owed: a 500 limit with 120 owed
                // prints 380.
                b.line(s.indent + tr8(CreditOwed) + owe.toString() + tr8(CreditAvailable) +
                       (q.money(QStringLiteral("MAXOWEMONEY")) - owe).toString());
            }
        }
    }
}

} // namespace

// Trims first, so " 58mm " gives Roll58. Empty and "A4" both give A4, and any other text,
// including a different letter case, gives Unknown.
BillLayout BillLayoutOf(const QString &style) {
    const QString s = style.trimmed();
    if (s.isEmpty() || s == QLatin1String("A4"))
        return BillLayout::A4;
    if (s == QLatin1String("58mm"))
        return BillLayout::Roll58;
    if (s == QLatin1String("80mm"))
        return BillLayout::Roll80;
    return BillLayout::Unknown;
}

// Queries a single item; false when it is absent or its flag is off.
bool IsBillLinePrinted(Connection &c, const QString &bno) {
    Query q(c, QStringLiteral("SELECT isPrint FROM BILLCONTENTS WHERE BNO = :BNO"));
    q.bind(QStringLiteral(":BNO"), bno).exec();
    return q.next() && q.flag(QStringLiteral("isPrint"));
}

// Drops only ASCII digits and colons; every other character, including ';' and full-width digits,
// stays.
QString StripDigits(const QString &text) {
    QString out;
    for (const QChar ch : text)
        if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) && ch != QLatin1Char(':'))
            out += ch;
    return out;
}

// Walks code units, stepping two over a valid surrogate pair and one otherwise, so n counts
// characters. For "ab" followed by one character outside the 16-bit range, with n = 3, all four
// code units are kept.
QString FirstCharacters(const QString &text, int n) {
    qsizetype i = 0;
    for (int taken = 0; i < text.size() && taken < n; ++taken)
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

BillText BuildBillText(Connection &c, const QString &deskNo, BillLayout layout, const QDate &today,
                       BillStage stage, const std::optional<CashTender> &tender,
                       const std::optional<BillPart> &part) {
    // An Unknown layout yields an empty BillText with cashPaid false before any query runs.
    if (layout == BillLayout::Unknown)
        return {};
    const bool final = stage == BillStage::Final;
    // The switches and the head are read once here, and every section below only consults them.
    const Switches printed{readSwitches(c)};
    const Head h = readHead(c, deskNo, part);
    Builder b(layout);
    const Shape &s = b.shape();
    const QString space = QStringLiteral(" ");
    // Title lines are padded with PadText's "left" mode to a fixed 20, whatever the layout's
    // widths.
    const auto left = [](const QString &text) { return PadText(text, QStringLiteral("left"), 20); };

    b.line(space);
    b.line(space);
    // The business name, the pre-bill title and the part mark are marked large, as are the custom
    // texts at the foot.
    b.line(s.titlePrefix + left(ReadSysVariable(c, QStringLiteral("Unit"))), true);
    if (!final)
        b.line(s.titlePrefix + left(tr8(PreBillTitle)), true);
    if (part)
        b.line(s.titlePrefix + left(part->mark), true);
    b.line(space);
    if (printed("PrnDate"))
        b.pair(BusinessDate, today.toString(QStringLiteral("yyyy-MM-dd")), Shift, h.shiftName);
    if (printed("DeskName"))
        b.pair(BillNo, h.xflsh, DeskName, h.deskName);
    if (printed("ClientName"))
        b.pair(ClientName, h.clientName, ClientCount, h.clientCount);
    // A pre-bill's receipt time is when it was printed.
    if (printed("OpenTime"))
        b.pair(OpenTime, h.openTime, final ? BalaTime : PreBillTime, h.balaTime);
    if (final && printed("BalaOper"))
        b.pair(BalaOperator, h.operatorName, PayKinds, StripDigits(h.remark));
    if (printed("PrnOrderDetail")) {
        b.line(QStringLiteral("  "));
        b.columns(tr8(ColItem), tr8(ColPrice), tr8(ColCount), tr8(ColAmount));
        b.dashLine();
        // Without an unsettled record the headings and dashes still print, but no item query runs.
        if (!h.xflsh.isEmpty())
            itemLines(c, b, h.xflsh, part);
    }
    if (printed("PrnBandTotal")) {
        b.line(QStringLiteral("  "));
        b.columns(tr8(ColBand), tr8(ColAmount), tr8(ColRebate), tr8(ColService));
        b.dashLine();
        if (!h.xflsh.isEmpty())
            bandLines(c, b, h.xflsh, part);
        b.line(QStringLiteral("  "));
    }
    b.dashLine();
    if (printed("PresentOrder"))
        b.pair(Present, amount(h, h.present), Food, amount(h, h.food));
    if (printed("LowMoney"))
        b.pair(Low, amount(h, h.low), Room, amount(h, h.room));
    if (printed("ServiceMoney"))
        b.pair(ServiceMoney, amount(h, h.service), RebateMoney, amount(h, h.rebate));
    if (printed("Service"))
        b.pair(ServiceRate, h.serviceRate, RebateRate, h.rebateRate);
    if (printed("TotalMoney"))
        b.pair(TotalMoney, amount(h, h.total), final ? TrueMoney : AmountToPay, amount(h, h.trueMoney));
    // The tendered cash and change print only when the caller passes a tender on a final bill.
    if (final && tender && printed("PrnChangeDetail"))
        b.pair(CashTendered, tender->tendered.toString(), ChangeGiven, tender->change.toString());
    // The discount plus what the cashier waived.
    if (printed("PrnRebateDetail"))
        b.line(s.indent + tr8(RebateDetail) + amount(h, h.food) + tr8(RebateDetailWaived) +
               amount(h, h.rebate + h.total - h.trueMoney));
    if (final && printed("PrnPayDetail"))
        b.line(s.indent + tr8(PayDetail) + h.remark);
    accountLines(c, b, h, final, printed);
    b.line(space);
    if (printed("PrnCustomInfo1"))
        b.line(s.customPrefix + customText(c, QStringLiteral("PrnCustomInfo1")), true);
    if (printed("PrnCustomInfo2")) {
        b.line(space);
        b.line(s.customPrefix + customText(c, QStringLiteral("PrnCustomInfo2")), true);
    }
    BillText bill = b.take();
    // cashPaid comes from the receipt's payment lines, not from the tender, so it is set the same
    // way for a preview or a reprint; SendBill decides whether the drawer opens.
    bill.cashPaid = hasCashLine(c, h.sklsh);
    return bill;
}

} // namespace vz
