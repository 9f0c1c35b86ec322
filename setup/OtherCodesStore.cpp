#include "OtherCodesStore.h"

#include "OperationLog.h"
#include "PayKinds.h"
#include "Query.h"
#include "RightsTexts.h"

namespace vz {

const QList<OtherCodeTable> &OtherCodeTables() {
    const auto use = [](const char *table, const char *column, const char *byColumn = "") {
        return RowUse{QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(byColumn)};
    };
    // Taste and preparation notes are copied into the ordered lines by name.
    static const QList<OtherCodeTable> tables{
        {"PAYSORT",
         "PSNO",
         "PSNAME",
         "付款方式",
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

StepResult DeletePaymentKind(Connection &c, const QString &psno, const QString &operatorNo) {
    if (const paykind::Fixed *k = fixedKind(psno))
        return StepResult::refused(
            QString::fromUtf8(othercodes::FixedKindRefusal).arg(psno, QString::fromUtf8(k->meaning)));
    return DeleteOtherCode(c, OtherCodeTables().at(0), psno, operatorNo);
}

StepResult DeleteOtherCode(Connection &c, const OtherCodeTable &table, const QString &code,
                           const QString &operatorNo) {
    return DeleteResult(DeleteUnusedRow(c, QString::fromLatin1(table.table),
                                        QString::fromLatin1(table.codeColumn), code, table.uses, operatorNo),
                        QString::fromUtf8(table.page), code);
}

} // namespace vz
