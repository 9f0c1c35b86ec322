/*
 * Describes the five small code tables (payment kinds, taste notes, shifts, other income kinds and
 * preparation notes) in one static list and writes their rows. Each entry names its columns and
 * the rows elsewhere that refer to its codes. SaveOtherCode and DeleteOtherCode work on any entry;
 * payment kinds have their own add and delete that guard the fixed kinds. A changed code is
 * carried only to referring rows that store the code itself, while rows that copy a name (byColumn
 * set) are left alone.
 */
#include "OtherCodesStore.h"

#include "CodeCarry.h"
#include "OperationLog.h"
#include "PayKinds.h"
#include "Query.h"
#include "RightsTexts.h"
#include "Texts.h"

#include <algorithm>

namespace vz {

// Built once as a function-local static, so the returned reference stays valid for the program's
// life. PAYSORT must stay first because DeletePaymentKind reaches it with at(0).
const QList<OtherCodeTable> &OtherCodeTables() {
    // An empty byColumn means the referring column holds the code; otherwise it names this table's
    // column whose value the referring rows hold.
    const auto use = [](const char *table, const char *column, const char *byColumn = "") {
        return RowUse{QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(byColumn)};
    };
    // Taste and preparation notes are copied into the ordered lines by name.
    static const QList<OtherCodeTable> tables{
        {"PAYSORT",
         "PSNO",
         "PSNAME",
         othercodes::PaymentKind,
         "select * from PAYSORT order by PSNO",
         othercodes::PaymentKindName,
         "注意：系统固定付款方式10为免单、11为挂帐、12为会员卡，请不要修改或删除!",
         {use("SKMXB", "PSNO"), use("ALLSKMXB", "PSNO"), use("INITMONEY", "PSNO"), use("PAYLIST", "PSNO")}},
        {"DISHSORT",
         "DSNO",
         "DSName",
         "口味说明",
         "select * from DISHSORT order by DSNO",
         "口味说明",
         "",
         {use("DAYCONSUME", "REMARK", "DSName")}},
        {"NUMBERSHIFT",
         "NMNO",
         "NMNAME",
         "班次设置",
         "Select * from NUMBERSHIFT order by NMNO",
         "班次名称",
         "请输入按时段划分的班次，如早市、午餐、夜宵等",
         {use("WORKSHIFT", "NMNO"), use("OPENDESK", "NMNO"), use("ALLOPENDESK", "NMNO"),
          use("RECEMONEY", "NMNO"), use("ALLRECEMONEY", "NMNO"), use("PAY", "NMNO")}},
        {"OTHERRECESORT",
         "ORNO",
         "ORNAME",
         "其他收入",
         "Select * from OTHERRECESORT order by ORNO",
         "收入方式",
         "其它收入用于输入每日的非营业收入，如门票、存包费、罚款等",
         {use("OTHERRECE", "ORNO")}},
        {"MAKESORT",
         "MSNO",
         "MSName",
         "做法说明",
         "select * from makesort order by msno",
         "做法说明",
         "",
         {use("DAYCONSUME", "REMARK1", "MSName")}},
    };
    return tables;
}

namespace {

// Returns a pointer into paykind::FixedKinds so callers can read the kind's meaning; nullptr for
// any other code.
const paykind::Fixed *fixedKind(const QString &psno) {
    for (const paykind::Fixed &k : paykind::FixedKinds)
        if (psno == QLatin1String(k.code))
            return &k;
    return nullptr;
}

} // namespace

bool IsFixedPaymentKind(const QString &psno) {
    return fixedKind(psno) != nullptr;
}

// Code and name both pass CheckKey before the transaction opens; a refusal writes nothing.
StepResult AddPaymentKind(Connection &c, const QString &psno, const QString &name,
                          const QString &operatorNo) {
    if (auto r = CheckKey(QString::fromUtf8(othercodes::PaymentKindNo), psno, OtherCodeLength); !r)
        return r;
    if (auto r = CheckKey(QString::fromUtf8(othercodes::PaymentKindName), name, OtherNameLength); !r)
        return r;
    Transaction t(c);
    Query q(c, QStringLiteral("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES (:PSNO, :PSNAME)"));
    q.bind(QStringLiteral(":PSNO"), psno).bind(QStringLiteral(":PSNAME"), name).exec();
    LogOperation(c, operatorNo, QStringLiteral("增加"), QStringLiteral("PAYSORT"), psno);
    t.commit();
    return StepResult::done();
}

// A fixed kind is refused with its code and meaning filled in; any other goes through the generic
// delete on the PAYSORT entry.
StepResult DeletePaymentKind(Connection &c, const QString &psno, const QString &operatorNo) {
    if (const paykind::Fixed *k = fixedKind(psno))
        return StepResult::refused(
            QString::fromUtf8(othercodes::FixedKindRefusal).arg(psno, QString::fromUtf8(k->meaning)));
    return DeleteOtherCode(c, OtherCodeTables().at(0), psno, operatorNo);
}

// Example: NUMBERSHIFT and OTHERRECESORT give true; DISHSORT and MAKESORT, used only by name, give
// false.
bool CarriesCode(const OtherCodeTable &table) {
    return std::any_of(table.uses.cbegin(), table.uses.cend(), [](const RowUse &u) { return u.byColumn.isEmpty(); });
}

StepResult SaveOtherCode(Connection &c, const OtherCodeTable &table, const QString &originalCode,
                         const QString &code, const QString &name, const QString &operatorNo) {
    const QString label = QString::fromUtf8(othercodes::ColCode);
    if (auto r = CheckKey(label, code, OtherCodeLength); !r)
        return r;
    if (auto r = CheckLength(QString::fromUtf8(table.nameCaption), name, OtherNameLength); !r)
        return r;
    const QString tableName = QString::fromLatin1(table.table);
    const QString codeColumn = QString::fromLatin1(table.codeColumn);
    const QString nameColumn = QString::fromLatin1(table.nameColumn);
    Transaction t(c);
    // The taken check runs only when the code differs, so renaming a row to its own code never
    // refuses itself.
    if (code != originalCode) {
        Query taken(c, QStringLiteral("SELECT 1 AS X FROM %1 WHERE %2 = :NO").arg(tableName, codeColumn));
        taken.bind(QStringLiteral(":NO"), code).exec();
        if (taken.next())
            return StepResult::refused(QString::fromUtf8(texts::KeyTaken).arg(label, code));
    }
    const bool adding = originalCode.isEmpty();
    // An update finds the row by its old code, so the code itself can change in the same
    // statement.
    Query q(c, adding ? QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:NEW, :NAME)").arg(tableName, codeColumn, nameColumn)
                      : QStringLiteral("UPDATE %1 SET %2 = :NEW, %3 = :NAME WHERE %2 = :OLD")
                            .arg(tableName, codeColumn, nameColumn));
    q.bind(QStringLiteral(":NEW"), code).bind(QStringLiteral(":NAME"), name);
    if (!adding)
        q.bind(QStringLiteral(":OLD"), originalCode);
    q.exec();
    if (!adding) {
        // Any count other than one means the old row is gone, for example deleted from another
        // workstation.
        if (q.rowsAffected() != 1)
            return RowMissingRefusal(QString::fromUtf8(table.page), originalCode);
        // Example: shift "01" renamed to "05" rewrites NMNO in WORKSHIFT, OPENDESK and the other
        // listed tables within the same transaction.
        QList<CodeUse> carried;
        for (const RowUse &use : table.uses)
            if (use.byColumn.isEmpty())
                carried.append({use.table, use.column});
        CarryCode(c, carried, originalCode, code);
    }
    // The old code goes into the log only when it changed.
    LogOperation(c, operatorNo, adding ? QStringLiteral("增加") : QStringLiteral("修改"), tableName, code,
                 originalCode == code ? QString() : originalCode);
    t.commit();
    return StepResult::done();
}

// DeleteUnusedRow checks every listed use before deleting; DeleteResult turns its outcome into the
// page's refusal or success.
StepResult DeleteOtherCode(Connection &c, const OtherCodeTable &table, const QString &code,
                           const QString &operatorNo) {
    return DeleteResult(DeleteUnusedRow(c, QString::fromLatin1(table.table),
                                        QString::fromLatin1(table.codeColumn), code, table.uses, operatorNo),
                        QString::fromUtf8(table.page), code);
}

} // namespace vz
