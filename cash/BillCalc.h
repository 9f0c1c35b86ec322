#pragma once

#include "BillFigures.h"
#include "Connection.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vz {

namespace billtexts {
// A discount or a tax setting that cannot be read stops the bill before any figure changes.
inline constexpr const char *RebateNotNumber = "折扣率“%1”不是有效的数字，请重新输入！";
inline constexpr const char *ScotRateNotNumber = "收税比率“%1”不是有效的数字，请在收银设置中修改！";
inline constexpr const char *ScotPerGuestNotMoney = "每人收税“%1”不是有效的金额，请在收银设置中修改！";
// The record and its settings are read together, so a failure names every setting read with it.
inline constexpr const char *BillReadFailed = "台单及系统变量“ScotType”“Scot”“BalaMoneyInt”读取失败：%1";
} // namespace billtexts

// Outcome of a bill calculation. Only Done changes the figures.
struct BillCalcResult {
    enum class Outcome { Done, NoOpenRecord, NotANumber };
    Outcome outcome = Outcome::Done;
    QString message; // for NotANumber: the sentence the caller shows

    bool ok() const { return outcome == Outcome::Done; }
    explicit operator bool() const { return ok(); }
};

// The bill figures of a desk (the front desk's CalcBill). Reads only; the figures stay on the
// object until the next call, for the desk bill window and checkout to read. Database errors,
// the reads of the tax and rounding settings included, throw DbError and leave the figures as
// they were; so does an amount beyond what Money holds (MoneyRangeError).
class BillCalc {
public:
    // The current date and time; tests fix it.
    using Clock = std::function<QDateTime()>;

    explicit BillCalc(Connection &c, Clock clock = {});

    // combine "1": the desk's record and every unsettled record combined into its bill (checkout);
    // "0": the desk's own record (desk bill window). No unsettled record on the desk, or a
    // discount or tax setting that is not a number: every figure stays as it was.
    BillCalcResult CalcBill(const QString &deskNo, const QString &combine);
    // The whole bill (combine "1") of a record its caller has already read and holds, with the
    // rounding setting it read alongside: the receipt save recomputes the bill this way inside its
    // transaction without reading either again.
    BillCalcResult CalcBillOfRecord(const QString &deskNo, const QString &xflsh, const QString &relationNo,
                                    const QString &balaMoneyInt);

    // The Desk* figures of one open-desk record; deskNo is the desk named to CalcBill (its guests
    // make the per-guest minimum). The Bill* figures are left alone.
    BillCalcResult CalcOpenDeskFigures(const QString &xflsh, const QString &deskNo);

    const BillFigures &figures() const { return m_fig; }
    // The receipt save owns the staff commission; it is shown beside the other figures.
    void setBillReward(Money reward) { m_fig.BillReward = reward; }

    // Now, cut to whole seconds.
    QDateTime now() const;

private:
    Connection &m_c;
    Clock m_clock;
    BillFigures m_fig;
};

} // namespace vz
