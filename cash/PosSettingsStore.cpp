/*
 * Loads and saves three settings pages: the checkout options, the bill print boxes and the bill
 * content order. The checkout options are named system variables, and the Variables table maps
 * each name onto a PosSettings field, so loading and saving walk the same list. The bill print
 * boxes and the content order are stored in BILLCONTENTS rows. Each save runs its checks first and
 * returns the first refusal. It then does its writes inside one Transaction that is committed only
 * as its last step. Refusal texts come from postexts and name the field or item at fault.
 */
#include "PosSettingsStore.h"

#include "BillFigures.h"
#include "PosTexts.h"
#include "Query.h"
#include "SysVariables.h"


namespace vz {

namespace pt = postexts;

namespace {

// Bind name for the BNO parameter, shared by every BILLCONTENTS query below.
const QString P_BNO = QStringLiteral(":BNO");

// Pairs a system variable name with the PosSettings field it fills, through a pointer to member,
// so one table drives both LoadPosSettings and SavePosSettings.
struct Variable {
    const char *name;
    QString PosSettings::*field;
};

// BusiDate is not in this table: LoadPosSettings reads it on its own and SavePosSettings never
// writes it.
const Variable Variables[] = {
    {"BalaMoneyInt", &PosSettings::BalaMoneyInt}, {"AutoBar", &PosSettings::AutoBar},
    {"ScotType", &PosSettings::ScotType},         {"Scot", &PosSettings::Scot},
    {"PrintPort", &PosSettings::PrintPort},       {"BillStyle", &PosSettings::BillStyle},
    {"isScot", &PosSettings::isScot},             {"PrintSet", &PosSettings::PrintSet},
    {"CashDrawer", &PosSettings::CashDrawer},
};

// Drops the fullwidth colon so the label reads as a name in the message; for example, "收税方式："
// becomes "收税方式" before it fills %1 of BadChoice.
StepResult badChoice(const char *label, const QString &value) {
    QString name = tr8(label);
    if (name.endsWith(QChar(0xFF1A))) // the label's own "："
        name.chop(1);
    return StepResult::refused(tr8(pt::BadChoice).arg(name, QuotedTyped(value)));
}

// Exact match only: SavePosSettings trims only Scot and PrintPort, so " 1" or "01" in a choice
// field is refused.
StepResult oneOf(const char *label, const QString &value, const QStringList &allowed) {
    return allowed.contains(value) ? StepResult::done() : badChoice(label, value);
}

// Allowed values of the three check box options and of ScotType.
const QStringList ZeroOne = {QStringLiteral("0"), QStringLiteral("1")};

// The tax figure as the bill calculation reads it.
StepResult checkScot(const PosSettings &s) {
    // Trimmed here as well, so the check does not depend on the caller having trimmed; the refusal
    // still quotes s.Scot as it was given.
    const QString scot = s.Scot.trimmed();
    // ScotType "0" wants a whole number as ParseWholeNumber reads it; any other type wants an
    // amount of at least 0, so "2.50" passes and "abc" or "-1" is refused.
    if (s.ScotType == QLatin1String("0")) {
        if (!ParseWholeNumber(scot))
            return StepResult::refused(tr8(pt::ScotRateNotWhole).arg(QuotedTyped(s.Scot)));
    } else {
        const std::optional<Money> perGuest = Money::parse(scot);
        if (!perGuest || *perGuest < Money())
            return StepResult::refused(tr8(pt::ScotPerGuestNotMoney).arg(QuotedTyped(s.Scot)));
    }
    return StepResult::done();
}

// A failed write becomes a DbError, which leaves SavePosSettings by exception before t.commit() is
// reached.
void setVariable(Connection &c, const QString &name, const QString &value) {
    if (!SetSysVariable(c, name, value))
        throw DbError(QStringLiteral("SetSysVariable %1").arg(name));
}

// Measures the text as CheckLength does, against CustomTextMax (24).
StepResult checkCustom(const char *label, const QString &text) {
    return CheckLength(tr8(label), text, CustomTextMax);
}

} // namespace

// Starts from the PosSettings defaults; a variable that is missing or holds only blanks keeps its
// default, and any other value is stored trimmed.
PosSettings LoadPosSettings(Connection &c) {
    PosSettings s;
    for (const Variable &v : Variables) {
        const QString value = ReadSysVariable(c, QLatin1String(v.name)).trimmed();
        if (!value.isEmpty())
            s.*v.field = value;
    }
    // Read even when empty, so BusiDate may stay empty; it has no default to fall back on.
    s.BusiDate = ReadSysVariable(c, QStringLiteral("BusiDate")).trimmed();
    return s;
}

StepResult SavePosSettings(Connection &c, const PosSettings &loaded, const PosSettings &in) {
    // Works on a copy, so the caller's values stay as they were passed in; Scot and PrintPort are
    // trimmed before they are checked and written.
    PosSettings s = in;
    s.Scot = s.Scot.trimmed();
    s.PrintPort = s.PrintPort.trimmed();
    // Every check in the braced list is evaluated before the loop starts, and the first failing
    // one in list order is returned, so an invalid BalaMoneyInt is reported ahead of a bad Scot.
    for (const StepResult &r :
         {oneOf(pt::BalaMoneyIntLabel, s.BalaMoneyInt,
                {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
          oneOf(pt::ScotTypeLabel, s.ScotType, ZeroOne), oneOf(pt::AutoBarBox, s.AutoBar, ZeroOne),
          oneOf(pt::IsScotBox, s.isScot, ZeroOne), oneOf(pt::CashDrawerBox, s.CashDrawer, ZeroOne),
          oneOf(pt::PrintSetGroup, s.PrintSet,
                {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}),
          checkScot(s)})
        if (!r)
            return r;

    Transaction t(c);
    {
        // The chosen BillStyle must match exactly one BILLSTYLE row; this check runs inside the
        // transaction, before any variable is written.
        Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM BILLSTYLE WHERE StyleNO = :StyleNO"));
        q.bind(QStringLiteral(":StyleNO"), s.BillStyle).exec();
        if (!q.next() || q.integer(QStringLiteral("N")) != 1)
            return StepResult::refused(tr8(pt::BillStyleMissing).arg(QuotedTyped(s.BillStyle)));
    }
    // A value the cashier left as the page read it may have been changed since by another
    // workstation; writing it back would undo that change.
    for (const Variable &v : Variables)
        if (s.*v.field != loaded.*v.field)
            setVariable(c, QLatin1String(v.name), s.*v.field);
    t.commit();
    return StepResult::done();
}

// StyleNO and StyleName pairs in StyleNO order; an empty table gives an empty list.
QList<std::pair<QString, QString>> BillStyles(Connection &c) {
    QList<std::pair<QString, QString>> out;
    Query q(c, QStringLiteral("SELECT StyleNO, StyleName FROM BILLSTYLE ORDER BY StyleNO"));
    q.exec();
    while (q.next())
        out.append({q.text(QStringLiteral("StyleNO")), q.text(QStringLiteral("StyleName"))});
    return out;
}

// Built once, on the first call. Its order is the order of BillPrintChoices::ticked, so moving an
// entry changes which stored tick each position means.
const QList<BillPrintBox> &BillPrintBoxes() {
    static const QList<BillPrintBox> boxes = {
        {"打印营业日期和班次", {QStringLiteral("PrnDate"), QStringLiteral("NMNO")}},
        {"打印客人姓名和客人人数", {QStringLiteral("ClientName"), QStringLiteral("ClientCount")}},
        {"打印房台名称和帐单编号", {QStringLiteral("DeskName"), QStringLiteral("XFLSH")}},
        {"打印开台时间和结帐时间", {QStringLiteral("OpenTime"), QStringLiteral("BalaTime")}},
        {"打印结帐员工和付款方式", {QStringLiteral("BalaOper"), QStringLiteral("PayType")}},
        {"打印点单项目明细", {QStringLiteral("PrnOrderDetail")}},
        {"合并点单项目", {QStringLiteral("PrnCombineOrder")}},
        {"打印大类合计", {QStringLiteral("PrnBandTotal")}},
        {"打印赠单合计和项目合计", {QStringLiteral("PresentOrder"), QStringLiteral("FoodMoney")}},
        {"打印最低消费和房间费", {QStringLiteral("LowMoney"), QStringLiteral("RoomMoney")}},
        {"打印服务费和折扣金额", {QStringLiteral("ServiceMoney"), QStringLiteral("RebateMoney")}},
        {"打印服务费率和折扣率", {QStringLiteral("Service"), QStringLiteral("Rebate")}},
        {"打印应收金额和实收金额", {QStringLiteral("TotalMoney"), QStringLiteral("TrueMoney")}},
        {"打印优惠明细", {QStringLiteral("PrnRebateDetail")}},
        {"打印付款明细", {QStringLiteral("PrnPayDetail")}},
        {"打印找零明细", {QStringLiteral("PrnChangeDetail")}},
        {"打印会员信息", {QStringLiteral("PrnMemInfo")}},
        {"打印会员余额", {QStringLiteral("PrnMemBalance")}},
        {"打印挂帐信息", {QStringLiteral("PrnOweInfo")}},
        {"打印挂帐余额", {QStringLiteral("PrnOweBalance")}},
        {"打印自定义信息1", {QStringLiteral("PrnCustomInfo1")}},
        {"打印自定义信息2", {QStringLiteral("PrnCustomInfo2")}},
    };
    return boxes;
}

BillPrintChoices LoadBillPrint(Connection &c) {
    // Each map keeps one entry per BNO; if two rows share a BNO, the row read last wins.
    QHash<QString, bool> printed;
    QHash<QString, QString> names;
    Query q(c, QStringLiteral("SELECT BNO, BName, isPrint FROM BILLCONTENTS"));
    q.exec();
    while (q.next()) {
        printed.insert(q.text(QStringLiteral("BNO")), q.flag(QStringLiteral("isPrint")));
        names.insert(q.text(QStringLiteral("BNO")), q.text(QStringLiteral("BName")));
    }
    BillPrintChoices out;
    for (const BillPrintBox &b : BillPrintBoxes())
        out.ticked.append(printed.value(b.codes.first(), false)); // a missing row prints nothing
    // A custom text is the stored BName of its row; a missing row gives an empty text.
    out.custom1 = names.value(QStringLiteral("PrnCustomInfo1"));
    out.custom2 = names.value(QStringLiteral("PrnCustomInfo2"));
    return out;
}

StepResult SaveBillPrint(Connection &c, const BillPrintChoices &choices) {
    const QList<BillPrintBox> &boxes = BillPrintBoxes();
    // A tick list of the wrong size is treated as a caller error and thrown, not refused.
    if (choices.ticked.size() != boxes.size())
        throw DbError(QStringLiteral("SaveBillPrint: %1 boxes").arg(choices.ticked.size()));
    // Both custom texts are length-checked before the transaction starts.
    for (const StepResult &r :
         {checkCustom(pt::CustomText1, choices.custom1), checkCustom(pt::CustomText2, choices.custom2)})
        if (!r)
            return r;

    Transaction t(c);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // Every code of a box gets that box's tick; for example, ticking the TotalMoney/TrueMoney
        // box sets isPrint on both rows.
        for (const QString &bno : boxes[i].codes) {
            Query q(c, QStringLiteral("UPDATE BILLCONTENTS SET isPrint = :isPrint WHERE BNO = :BNO"));
            q.bind(QStringLiteral(":isPrint"), bool(choices.ticked[i])).bind(P_BNO, bno).exec();
            // Each code must match exactly one row; otherwise the save is refused at that code and
            // t.commit() is never reached.
            if (q.rowsAffected() != 1)
                return RowMissingRefusal(tr8(pt::BillItemLabel), bno);
        }
    }
    for (const auto &[bno, text] : {std::pair{QStringLiteral("PrnCustomInfo1"), choices.custom1},
                                    std::pair{QStringLiteral("PrnCustomInfo2"), choices.custom2}}) {
        // An empty custom text leaves the stored name as it is, so this page cannot clear a name.
        if (text.isEmpty())
            continue;
        Query q(c, QStringLiteral("UPDATE BILLCONTENTS SET BName = :BName WHERE BNO = :BNO"));
        q.bind(QStringLiteral(":BName"), text).bind(P_BNO, bno).exec();
        if (q.rowsAffected() != 1)
            return RowMissingRefusal(tr8(pt::BillItemLabel), bno);
    }
    t.commit();
    return StepResult::done();
}

QList<BillItem> BillItemChoices(Connection &c) {
    QList<BillItem> out;
    // Displayed items only, ordered by Serial with BNO breaking ties.
    Query q(c, QStringLiteral(
                   "SELECT BNO, BName FROM BILLCONTENTS WHERE isDisplay = :isDisplay ORDER BY Serial, BNO"));
    q.bind(QStringLiteral(":isDisplay"), true).exec();
    while (q.next())
        out.append({q.text(QStringLiteral("BNO")), q.text(QStringLiteral("BName"))});
    return out;
}

namespace {
// The listed items are the displayed rows with a Serial below 1000, in the same order
// BillItemChoices uses.
QStringList listedItems(Connection &c) {
    QStringList out;
    Query q(c, QStringLiteral("SELECT BNO FROM BILLCONTENTS WHERE Serial < 1000 AND isDisplay = :isDisplay "
                              "ORDER BY Serial, BNO"));
    q.bind(QStringLiteral(":isDisplay"), true).exec();
    while (q.next())
        out << q.text(QStringLiteral("BNO"));
    return out;
}

// The name the drop-downs show, for a refusal.
QString itemName(Connection &c, const QString &bno) {
    Query q(c, QStringLiteral("SELECT BName FROM BILLCONTENTS WHERE BNO = :BNO"));
    q.bind(P_BNO, bno).exec();
    const QString name = q.next() ? q.text(QStringLiteral("BName")) : QString();
    // Falls back to the code itself when the row is missing or its name is empty, so the refusal
    // always names something.
    return name.isEmpty() ? bno : name;
}
} // namespace

QStringList LoadContentOrder(Connection &c) {
    // Only the first ContentBoxes (18) listed codes; with fewer listed items the list is shorter.
    return listedItems(c).mid(0, ContentBoxes);
}

StepResult SaveContentOrder(Connection &c, const QStringList &bnoPerBox) {
    QHash<QString, int> boxOf;
    // First pass, before any write: records each chosen code's 0-based box, skipping empty boxes
    // and entries past box 18. A repeat is refused with both boxes numbered from 1; for example,
    // the same code in boxes 2 and 5 reports 2 and 5.
    for (int n = 0; n < bnoPerBox.size() && n < ContentBoxes; ++n) {
        const QString &bno = bnoPerBox[n];
        if (bno.isEmpty())
            continue;
        if (boxOf.contains(bno))
            return StepResult::refused(
                tr8(pt::ContentTwice).arg(itemName(c, bno)).arg(boxOf.value(bno) + 1).arg(n + 1));
        boxOf.insert(bno, n);
    }

    Transaction t(c);
    // Read inside the transaction and before any Serial changes, so the unchosen items keep their
    // old relative order.
    const QStringList before = listedItems(c);
    // Touches displayed rows only, and reports whether exactly one row changed.
    auto setSerial = [&c](const QString &bno, int serial) {
        Query q(c,
                QStringLiteral(
                    "UPDATE BILLCONTENTS SET Serial = :iSerial WHERE BNO = :BNO AND isDisplay = :isDisplay"));
        q.bind(QStringLiteral(":iSerial"), serial)
            .bind(P_BNO, bno)
            .bind(QStringLiteral(":isDisplay"), true)
            .exec();
        return q.rowsAffected() == 1;
    };
    // Box n (counted from 0) gets Serial n+1. A code that does not match exactly one displayed row
    // refuses the save.
    for (int n = 0; n < bnoPerBox.size() && n < ContentBoxes; ++n)
        if (!bnoPerBox[n].isEmpty() && !setSerial(bnoPerBox[n], n + 1))
            return StepResult::refused(tr8(pt::ContentUnknown).arg(n + 1).arg(bnoPerBox[n]));
    // Unchosen listed items follow the chosen ones. For example, with old order A, B, C, D and
    // boxes C, empty, A: C gets 1, A gets 3, B gets 19 and D gets 20.
    int next = ContentBoxes + 1;
    for (const QString &bno : before)
        if (!boxOf.contains(bno))
            setSerial(bno, next++);
    t.commit();
    return StepResult::done();
}

} // namespace vz
