/*
 * Draws the document numbers and line identifiers that steps write into their rows. A document
 * number comes from one upsert on the SERIAL table that keeps a counter per operator, kind and
 * business day and returns the new number. NextSerial checks the date and operator, runs the draw
 * built by SerialDrawSql and bound by BindSerialDraw, and repeats while taken() finds the number
 * already used; when the draw returns no row it throws through ThrowSerialsUsedUp. Steps that draw
 * inside their own statement call those three pieces directly, and the Kinds table gives each
 * letter its message name and the columns that are searched.
 */
#include "SerialNumbers.h"

#include "DbTexts.h"
#include "Query.h"
#include "SysVariables.h"

#include <initializer_list>

namespace vz {

namespace {

// A letter with no entry is still drawn. It only skips the search for numbers already used, and
// its refusal uses the generic SerialOther name.
struct SerialKind {
    char letter;
    const char *name;
    // Where the kind's numbers are kept, as table and column: the tables of our own schema only.
    std::initializer_list<std::pair<const char *, const char *>> homes;
};

// Handovers and purchases share the letter J, and so one counter and both homes.
const SerialKind Kinds[] = {
    {'Y', dbtexts::SerialOpenDesk, {{"OPENDESK", "XFLSH"}, {"ALLOPENDESK", "XFLSH"}}},
    {'S', dbtexts::SerialReceipt, {{"RECEMONEY", "SKLSH"}, {"ALLRECEMONEY", "SKLSH"}}},
    {'J', dbtexts::SerialHandover, {{"PAY", "JKLSH"}, {"FOODWLB", "WLNO"}}},
    {'T', dbtexts::SerialReturn, {{"FOODWLB", "WLNO"}}},
    {'C', dbtexts::SerialTransfer, {{"FOODWLB", "WLNO"}}},
    {'R', dbtexts::SerialTransferIn, {{"FOODWLB", "WLNO"}}},
    {'B', dbtexts::SerialWriteOff, {{"FOODWLB", "WLNO"}}},
    {'x', dbtexts::SerialSale, {{"XSB", "XSNO"}}},
    {'F', dbtexts::SerialSupplierPay, {{"SUPPLYPAY", "SPNO"}}},
    {'W', dbtexts::SerialLedger, {{"GYSJSWLB", "JSNO"}}},
};

// The comparison is case-sensitive, so the sale letter 'x' matches no 'X'. Unknown letters return
// nullptr.
const SerialKind *kindOf(QChar letter) {
    for (const SerialKind &k : Kinds)
        if (QLatin1Char(k.letter) == letter)
            return &k;
    return nullptr;
}

// Builds one SELECT per home joined by UNION ALL, each with its own placeholder bound to the same
// number. For 'J' that is PAY.JKLSH = :n0 UNION ALL FOODWLB.WLNO = :n1. It is true as soon as any
// home returns a row.
bool taken(Connection &c, const SerialKind &kind, const QString &serial) {
    QStringList parts;
    int n = 0;
    for (const auto &[table, column] : kind.homes)
        parts << QStringLiteral("SELECT 1 AS X FROM %1 WHERE %2 = :n%3")
                     .arg(QLatin1String(table), QLatin1String(column))
                     .arg(n++);
    Query q(c, parts.join(QStringLiteral(" UNION ALL ")));
    for (int i = 0; i < n; ++i)
        q.bind(QStringLiteral(":n%1").arg(i), serial);
    return q.exec().next();
}

} // namespace

// Reads BusiDate as text; the other overload rejects a value that is not exactly yyyy-MM-dd.
QString NextSerial(Connection &c, const QString &operatorNo, QChar typeLetter)
{
    return NextSerial(c, operatorNo, typeLetter, GetSysVariable(c, QStringLiteral("BusiDate")));
}

namespace {
// Both checks keep the number's layout fixed: 1 letter, 8 date digits and 3 operator characters
// make 12, so the counter always sits at characters 13–15, where SerialDrawSql reads it.
QDate checkedSerialDate(const QString &operatorNo, const QString &busiText) {
    const QDate busi = QDate::fromString(busiText, QStringLiteral("yyyy-MM-dd"));
    if (!busi.isValid())
        throw DbError(QStringLiteral("营业日期“%1”无效，无法生成单号").arg(busiText));
    if (operatorNo.size() != 3)
        throw DbError(QStringLiteral("操作员编号“%1”不是三位，无法生成单号").arg(operatorNo));
    return busi;
}
} // namespace

// The first draw of a day inserts prefix + "001". Every later one reads characters 13–15
// (1-based), adds one and pads to three digits, so a stored "041" becomes prefix + "042".
QString SerialDrawSql(const Dialect &d) {
    // The 1000th number of a day would repeat "000": the update is refused and no row returns.
    const QString counter = QStringLiteral("CAST(substr(SERIAL.SSERIAL, 13, 3) AS INTEGER)");
    return QStringLiteral("INSERT INTO SERIAL(BNNO, SDATE, SSERIAL, SSERIALTYPE) "
                          "VALUES(:BNNO, :BusiDate, :SerialNo, :SSERIALTYPE) "
                          "ON CONFLICT (BNNO, SSERIALTYPE, SDATE) DO UPDATE SET SSERIAL = ") +
           d.concat({QStringLiteral(":Prefix"), d.zeroPad(counter + QStringLiteral(" + 1"), 3)}) +
           QStringLiteral(" WHERE ") + counter + QStringLiteral(" < 999 RETURNING SSERIAL");
}

// The date goes through the same text check as NextSerial, then is bound as the start of that day.
void BindSerialDraw(Query &q, const QString &operatorNo, QChar typeLetter, const QDate &busiDate) {
    const QDate busi = checkedSerialDate(operatorNo, busiDate.toString(Qt::ISODate));
    const QString prefix = typeLetter + busi.toString(QStringLiteral("yyyyMMdd")) + operatorNo;
    q.bind(QStringLiteral(":BNNO"), operatorNo)
        .bind(QStringLiteral(":BusiDate"), busi.startOfDay())
        .bind(QStringLiteral(":SerialNo"), prefix + QStringLiteral("001"))
        .bind(QStringLiteral(":SSERIALTYPE"), QString(typeLetter))
        .bind(QStringLiteral(":Prefix"), prefix);
}

// `serial` is written into the condition as it stands, so it must be an expression the caller's
// statement can evaluate. An unknown letter gives "1 = 1", which is always true.
QString SerialUnusedSql(QChar typeLetter, const QString &serial) {
    QStringList parts;
    if (const SerialKind *kind = kindOf(typeLetter))
        for (const auto &[table, column] : kind->homes)
            parts << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = %3)")
                         .arg(QLatin1String(table), QLatin1String(column), serial);
    return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" AND "));
}

// Records the message on the connection before throwing, so it can be shown in place of a generic
// busy failure.
void ThrowSerialsUsedUp(Connection &c, const QString &operatorNo, QChar typeLetter) {
    const SerialKind *kind = kindOf(typeLetter);
    const QString what =
        tr8(dbtexts::SerialsUsedUp).arg(operatorNo, tr8(kind ? kind->name : dbtexts::SerialOther));
    c.noteSwallowedFailure(what);
    throw SerialsUsedUp(what);
}

// The draw statement is built once for both dialects. Each pass draws a fresh number, and a used
// one only moves the counter on. The loop therefore ends with a free number or, after 999, with
// the throw.
QString NextSerial(Connection &c, const QString &operatorNo, QChar typeLetter, const QString &busiText)
{
    const QDate busi = checkedSerialDate(operatorNo, busiText);
    static const SqlPair next = SqlPair::build(SerialDrawSql);
    const SerialKind *kind = kindOf(typeLetter);
    for (;;) {
        Query q(c, next);
        BindSerialDraw(q, operatorNo, typeLetter, busi);
        q.exec();
        if (!q.next())
            ThrowSerialsUsedUp(c, operatorNo, typeLetter);
        const QString serial = q.text(QStringLiteral("SSERIAL"));
        // Taking a number already used would refuse this step, and every later one, with it.
        if (!kind || !taken(c, *kind, serial))
            return serial;
    }
}

qint64 NextOrderID(Connection &c)
{
    return ReserveOrderIDs(c, 1);
}

// ORDERID holds one row, K = 1. The first call stores n; later calls add n, and ID − n + 1 is the
// first of the block. Stored 100 and n = 5 store 105 and return 101, so the caller owns 101–105.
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
