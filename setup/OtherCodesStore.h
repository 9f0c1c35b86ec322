#pragma once

#include "Connection.h"
#include "RowExists.h"
#include "SetupLimits.h"
#include "StepResult.h"
#include "Texts.h"

#include <QList>

// The small code tables that checkout, ordering, shifts and the day close pick from: payment
// kinds, taste notes, shifts, kinds of other income and preparation notes.
namespace vz {

namespace othercodes {
inline constexpr const char *Caption = "其他设置";
inline constexpr const char *ReportTitle = "其它设置";
inline constexpr const char *HelpTopic = "htm\\其他设置窗口.htm";
inline constexpr const char *ColCode = "编号";
inline constexpr const char *PaymentKind = texts::ColPayKind;
inline constexpr const char *PaymentKindNo = "付款方式编号";
inline constexpr const char *PaymentKindName = "付款方式名称";
inline constexpr const char *KindNotChanged = "付款方式不能修改！";
// %1 code, %2 what the system does with it; the wording of the payment page's note.
inline constexpr const char *FixedKindRefusal = "系统固定付款方式%1为%2，请不要修改或删除!";
} // namespace othercodes

// One table of the screen, in page order; texts are UTF-8.
struct OtherCodeTable {
    const char *table;
    const char *codeColumn;
    const char *nameColumn;
    const char *page;        // page caption
    const char *select;      // list statement
    const char *nameCaption; // column caption of the name
    const char *note;        // shown on the page, empty for none
    QList<RowUse> uses;      // rows that name a code; a named code is never deleted
};

const QList<OtherCodeTable> &OtherCodeTables();

// "01" cash, "10" free of charge, "11" credit account, "12" member card: checkout relies on them.
bool IsFixedPaymentKind(const QString &psno);

// Payment kinds are added and deleted, never changed. Both write the operation log in the same
// transaction; a duplicate code throws DbError like any refused insert.
StepResult AddPaymentKind(Connection &c, const QString &psno, const QString &name, const QString &operatorNo);
// Refused for a fixed kind and for a kind that receipts or cash lines name.
StepResult DeletePaymentKind(Connection &c, const QString &psno, const QString &operatorNo);
// True when rows name the table's codes by the code itself (shifts, kinds of other income), so
// that a changed code must be carried to them.
bool CarriesCode(const OtherCodeTable &table);
// Adds (originalCode empty) or changes a code row of such a table; a changed code is carried to
// every row naming it, the day sums too, in the transaction of the change and its log line.
StepResult SaveOtherCode(Connection &c, const OtherCodeTable &table, const QString &originalCode,
                         const QString &code, const QString &name, const QString &operatorNo);
// Deletes a code of one of the tables unless a row names it ("不能删除记录，数据已被使用").
StepResult DeleteOtherCode(Connection &c, const OtherCodeTable &table, const QString &code,
                           const QString &operatorNo);

} // namespace vz
