#include "SerialNumbers.h"

#include "Query.h"
#include "SysVariables.h"

namespace vz {

QString NextSerial(Connection &c, const QString &operatorNo, QChar typeLetter)
{
    return NextSerial(c, operatorNo, typeLetter, GetSysVariable(c, QStringLiteral("BusiDate")));
}

QString NextSerial(Connection &c, const QString &operatorNo, QChar typeLetter, const QString &busiText)
{
    const QDate busi = QDate::fromString(busiText, QStringLiteral("yyyy-MM-dd"));
    if (!busi.isValid())
        throw DbError(QStringLiteral("营业日期“%1”无效，无法生成单号").arg(busiText));
    if (operatorNo.size() != 3)
        throw DbError(QStringLiteral("操作员编号“%1”不是三位，无法生成单号").arg(operatorNo));

    const QString prefix = typeLetter + busi.toString(QStringLiteral("yyyyMMdd")) + operatorNo;
    // The 1000th number of a day would repeat "000": the update is refused and no row returns.
    static const SqlPair next = SqlPair::build([](const Dialect &d) {
        const QString counter = QStringLiteral("CAST(substr(SERIAL.SSERIAL, 13, 3) AS INTEGER)");
        return QStringLiteral("INSERT INTO SERIAL(BNNO, SDATE, SSERIAL, SSERIALTYPE) "
                              "VALUES(:BNNO, :BusiDate, :SerialNo, :SSERIALTYPE) "
                              "ON CONFLICT (BNNO, SSERIALTYPE, SDATE) DO UPDATE SET SSERIAL = ") +
               d.concat({QStringLiteral(":Prefix"), d.zeroPad(counter + QStringLiteral(" + 1"), 3)}) +
               QStringLiteral(" WHERE ") + counter + QStringLiteral(" < 999 RETURNING SSERIAL");
    });
    Query q(c, next);
    q.bind(QStringLiteral(":BNNO"), operatorNo)
        .bind(QStringLiteral(":BusiDate"), busi.startOfDay())
        .bind(QStringLiteral(":SerialNo"), prefix + QStringLiteral("001"))
        .bind(QStringLiteral(":SSERIALTYPE"), QString(typeLetter))
        .bind(QStringLiteral(":Prefix"), prefix)
        .exec();
    if (!q.next()) {
        const QString what = QStringLiteral("操作员 %1 在 %2 的 %3 类单号已用完（每天最多 999 个）")
                                 .arg(operatorNo, busiText, QString(typeLetter));
        c.noteSwallowedFailure(what);
        throw DbError(what);
    }
    return q.text(QStringLiteral("SSERIAL"));
}

qint64 NextOrderID(Connection &c)
{
    return ReserveOrderIDs(c, 1);
}

qint64 ReserveOrderIDs(Connection &c, int n)
{
    Query q(c, QStringLiteral("INSERT INTO ORDERID(K, ID) VALUES(1, :N) "
                              "ON CONFLICT (K) DO UPDATE SET ID = ORDERID.ID + :STEP RETURNING ID"));
    q.bind(QStringLiteral(":N"), n).bind(QStringLiteral(":STEP"), n).exec();
    if (!q.next())
        throw DbError(QStringLiteral("无法取得点单编号"));
    return q.integer(QStringLiteral("ID")) - n + 1;
}

} // namespace vz
