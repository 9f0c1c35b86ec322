#pragma once

#include "Connection.h"
#include "Money.h"
#include "StepResult.h"
#include "TfrmBaseDataModule.h"

#include <QString>

namespace vz {

namespace texts::deskbill {
inline constexpr const char *Caption = "房台帐单";
inline constexpr const char *AskContinue = "台确定要续单吗？"; // after the desk number
inline constexpr const char *AskClear = "确定要清台吗？";
inline constexpr const char *AskForceClear =
    "该房台未处于结帐中不能清台, 强制清台将清除开台信息，确定要强制清台吗？";
inline constexpr const char *Cleared = "清台完毕！";
inline constexpr const char *UnknownDesk = "该台号不存在！";
// %1 dish, %2 store, %3 business date
inline constexpr const char *NoDayStockRow = "菜品%1在库房%2的%3日库存记录不存在，无法退回库存，清台未完成！";
} // namespace texts::deskbill

// The desk bill window's steps that change a desk's bill: continuing a settled bill, clearing a
// settled desk and clearing any other desk by force. Each step is one transaction: all written or
// nothing. No widgets; the window asks the questions and shows the results.
class DeskBillStore {
public:
    // Nothing here depends on the workstation: stock goes back where the confirmation took it.
    // operatorNo signs the movements that give card and credit payments back.
    explicit DeskBillStore(Connection &db, QString operatorNo = {})
        : m_db(db), m_operatorNo(std::move(operatorNo)) {}
    static DeskBillStore forWorkstation(TfrmBaseDataModule &dm) {
        return DeskBillStore(dm.db(), dm.Context.OperatorNo);
    }

    // A split bill, continued or cleared by force, is one bill again: every paid part's receipt
    // goes with what it moved on cards and accounts (TakeBackSplit).
    // "F2 续单": moves the desk from '2' to '5' and takes back everything its receipt moved on
    // member cards and credit accounts (once, on the ones actually charged), deleting the card and
    // credit payment lines. A desk that
    // is not settled (also when another workstation continued it first) is refused with
    // "只有结帐时才能续单！" and nothing is written.
    StepResult ContinueBill(const QString &deskNo);

    // "F8 清台" of a settled desk: desk to '0', lines confirmed, record closed; its receipt then
    // waits for the shift handover. The desks of a combined bill are cleared together, and only
    // once every one of them is settled. Refused when the desk is no longer settled.
    StepResult ClearDesk(const QString &deskNo);

    // "F8 清台" of a desk in any other status: gives the limited stock back to the day rows the
    // confirmation took it from (refused, nothing written, when such a row is gone), takes card and credit
    // payments of a pre-bill back off the accounts, deletes the receipt, the lines and the record
    // and frees the desk. Refused when the desk has become settled meanwhile.
    StepResult ForceClearDesk(const QString &deskNo);

private:
    void reverseAccountPayments(const QString &deskNo);
    StepResult giveStockBack(const QString &deskNo);

    Connection &m_db;
    QString m_operatorNo;
};

} // namespace vz
