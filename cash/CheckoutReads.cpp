/*
 * Reads what the checkout screen needs: the desk's unsettled record, its receipt and detail lines,
 * and the lookup lists of pay kinds, consumption sorts, discount schemes and timed price segments.
 * Each reader runs one query on the given Connection and copies the rows into plain structs,
 * trimming most key and name columns. The readers keyed by desk return nullopt when the desk has
 * no unsettled record. PriceCaption runs no query and maps a consumption type name to the caption
 * of its price field.
 */
#include "CheckoutReads.h"

#include "Query.h"
#include "Sql.h"

namespace vz {

std::optional<CheckoutHeader> ReadCheckoutHeader(Connection &c, const QString &deskNo) {
    // The SQL is built through SqlPair::build from a per-dialect lambda and kept in a
    // function-local static, so it is built only on the first call; the opening-time expression
    // comes from the dialect.
    static const SqlPair sql = SqlPair::build([](const Dialect &d) {
        return QStringLiteral("SELECT O.DESKNO, O.CARDNO, D.NAME, O.XFLSH, %1 AS OPENTIME, T.CONSUMENAME "
                              "FROM OPENDESK O JOIN DESK D ON O.DESKNO = D.DESKNO "
                              "LEFT JOIN CONSUMESORT C ON O.CSNO = C.CSNO "
                              "LEFT JOIN CONSUMETYPE T ON C.CONSUMENO = T.CONSUMENO "
                              "WHERE O.DESKNO = :DeskNo AND O.BALAFLAG = :balaflag")
            .arg(d.timeOfDay(QStringLiteral("O.CZDATE")));
    });
    Query q(c, sql);
    q.bind(QStringLiteral(":DeskNo"), deskNo).bind(QStringLiteral(":balaflag"), false).exec();
    if (!q.next())
        return std::nullopt;
    // Only the last six characters of XFLSH are kept. OPENTIME is left untrimmed, as the dialect's
    // expression produced it.
    return CheckoutHeader{
        q.text(QStringLiteral("DESKNO")).trimmed(), q.text(QStringLiteral("CARDNO")).trimmed(),
        q.text(QStringLiteral("NAME")).trimmed(),   q.text(QStringLiteral("XFLSH")).trimmed().right(6),
        q.text(QStringLiteral("OPENTIME")),         q.text(QStringLiteral("CONSUMENAME")).trimmed()};
}

// Only the first row is used when several unsettled records share the desk.
std::optional<CheckoutRecord> ReadCheckoutRecord(Connection &c, const QString &deskNo) {
    Query q(c, QStringLiteral(
                   "SELECT XFLSH, SKLSH, Rebate, CLIENTNAME, CLIENTCOUNT, REMARK, CSNO, CARDNO, ISSCOT "
                   "FROM OPENDESK WHERE DESKNO = :DeskNo AND BALAFLAG = :balaflag"));
    q.bind(QStringLiteral(":DeskNo"), deskNo).bind(QStringLiteral(":balaflag"), false).exec();
    if (!q.next())
        return std::nullopt;
    CheckoutRecord r;
    // XFLSH, CLIENTNAME and REMARK keep their padding, unlike the other text fields.
    r.xflsh = q.text(QStringLiteral("XFLSH"));
    r.sklsh = q.text(QStringLiteral("SKLSH")).trimmed();
    r.rebate = q.text(QStringLiteral("Rebate")).trimmed();
    r.clientName = q.text(QStringLiteral("CLIENTNAME"));
    r.clientCount = int(q.integer(QStringLiteral("CLIENTCOUNT")));
    r.remark = q.text(QStringLiteral("REMARK"));
    r.csno = q.text(QStringLiteral("CSNO")).trimmed();
    r.cardNo = q.text(QStringLiteral("CARDNO")).trimmed();
    r.isScot = q.flag(QStringLiteral("ISSCOT"));
    return r;
}

QList<PayRow> ReadPayKinds(Connection &c) {
    Query q(c, QStringLiteral("SELECT PSNO, PSNAME FROM PAYSORT ORDER BY PSNO"));
    q.exec();
    QList<PayRow> rows;
    while (q.next())
        rows << PayRow{
            q.text(QStringLiteral("PSNO")).trimmed(), q.text(QStringLiteral("PSNAME")).trimmed(), {}};
    return rows;
}

QList<std::pair<QString, Money>> ReadReceiptLines(Connection &c, const QString &sklsh) {
    // One pair per payment line in PSNO order; repeated pay kinds are kept as separate entries.
    Query q(c, QStringLiteral("SELECT PSNO, SKMONEY FROM SKMXB WHERE SKLSH = :SKLSH ORDER BY PSNO"));
    q.bind(QStringLiteral(":SKLSH"), sklsh).exec();
    QList<std::pair<QString, Money>> lines;
    while (q.next())
        lines.append({q.text(QStringLiteral("PSNO")).trimmed(), q.money(QStringLiteral("SKMONEY"))});
    return lines;
}

// Returns the details of the desk's unsettled record in ID order, with NAME and TYPE left
// untrimmed.
QList<DetailLine> ReadDetailLines(Connection &c, const QString &deskNo) {
    Query q(c, QStringLiteral(
                   "SELECT C.NAME, C.TYPE, C.ORDERCOUNT, C.PRICE, C.TOTALMONEY, C.REBATEMONEY, C.SERVICE "
                   "FROM DAYCONSUME C, OPENDESK O WHERE O.BALAFLAG = :balaflag AND C.XFLSH = O.XFLSH "
                   "AND O.DESKNO = :DeskNo ORDER BY C.ID"));
    q.bind(QStringLiteral(":balaflag"), false).bind(QStringLiteral(":DeskNo"), deskNo).exec();
    QList<DetailLine> lines;
    while (q.next())
        lines << DetailLine{q.text(QStringLiteral("NAME")),        q.text(QStringLiteral("TYPE")),
                            q.money(QStringLiteral("ORDERCOUNT")), q.money(QStringLiteral("PRICE")),
                            q.money(QStringLiteral("TOTALMONEY")), q.money(QStringLiteral("REBATEMONEY")),
                            q.money(QStringLiteral("SERVICE"))};
    return lines;
}

QList<ConsumeSortChoice> ReadConsumeSorts(Connection &c) {
    Query q(c,
            QStringLiteral("SELECT C.CSNO, C.CSNAME, C.CONSUMEMONEY, C.SEVICERATE, T.isTime, T.CONSUMENO, "
                           "T.CONSUMENAME FROM CONSUMESORT C, CONSUMETYPE T WHERE C.CONSUMENO = T.CONSUMENO "
                           "ORDER BY C.CSNO"));
    q.exec();
    QList<ConsumeSortChoice> sorts;
    while (q.next())
        sorts << ConsumeSortChoice{q.text(QStringLiteral("CSNO")).trimmed(),
                                   q.text(QStringLiteral("CSNAME")).trimmed(),
                                   q.text(QStringLiteral("CONSUMENO")).trimmed(),
                                   q.text(QStringLiteral("CONSUMENAME")).trimmed(),
                                   q.money(QStringLiteral("CONSUMEMONEY")),
                                   int(q.integer(QStringLiteral("SEVICERATE"))),
                                   q.flag(QStringLiteral("isTime"))};
    return sorts;
}

QList<RebateScheme> ReadRebateSchemes(Connection &c) {
    Query q(c, QStringLiteral("SELECT RBNO, RBNAME FROM REBATE ORDER BY RBNO"));
    q.exec();
    QList<RebateScheme> schemes;
    while (q.next())
        schemes << RebateScheme{q.text(QStringLiteral("RBNO")).trimmed(),
                                q.text(QStringLiteral("RBNAME")).trimmed()};
    return schemes;
}

// The two SQL texts, one using to_char and one using strftime, both give the times as HH:MM:SS
// strings. The argument is matched against CONSUMENO, and rows come in start-time order.
QList<SegmentRow> ReadSegments(Connection &c, const QString &csno) {
    Query q(c,
            SqlPair{QStringLiteral("SELECT to_char(BegTime, 'HH24:MI:SS') AS BEGTIME, "
                                   "to_char(EndTime, 'HH24:MI:SS') AS ENDTIME, Price FROM TIMEPRICECONSUME "
                                   "WHERE CONSUMENO = :CONSUMENO ORDER BY BegTime"),
                    QStringLiteral("SELECT strftime('%H:%M:%S', BegTime) AS BEGTIME, "
                                   "strftime('%H:%M:%S', EndTime) AS ENDTIME, Price FROM TIMEPRICECONSUME "
                                   "WHERE CONSUMENO = :CONSUMENO ORDER BY BegTime")});
    q.bind(QStringLiteral(":CONSUMENO"), csno).exec();
    QList<SegmentRow> rows;
    while (q.next())
        rows << SegmentRow{q.text(QStringLiteral("BEGTIME")), q.text(QStringLiteral("ENDTIME")),
                           q.money(QStringLiteral("Price"))};
    return rows;
}

// Compares the name with each tr8-translated type name in turn, so matching follows the
// translation. Any name not listed, including empty, gets the same caption as the first group.
QString PriceCaption(const QString &name) {
    const auto is = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (name == tr8(n))
                return true;
        return false;
    };
    if (is({"普通消费", "分时消费"}))
        return tr8("消费金额");
    if (is({"小时消费", "计时消费"}))
        return tr8("小时费");
    if (is({"房间消费"}))
        return tr8("房间费");
    if (is({"最低消费", "每人消费"}))
        return tr8("最低消费");
    if (is({"茶位消费"}))
        return tr8("茶位费");
    if (is({"客房消费", "住宿消费"}))
        return tr8("每日房费");
    return tr8("消费金额");
}

} // namespace vz
