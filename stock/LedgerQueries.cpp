/*
 * Reads the stock ledger from the shared database: executed material documents (VALIDFLAG = 1)
 * with their lines, the lines of one item, consumption lines, and an item's running balance.
 * Queries over a date range build their SQL per dialect through SqlPair::build, bind both range
 * ends and an optional filter text, then map each row into a plain struct. QueryItemBalance
 * combines two sources, the per-day totals of DAYJZB and the lines from QueryLedgerItemLines, and
 * merges them by business date, signing each line through StockChange. An empty filter text drops
 * the filter, except in QueryItemBalance, which then returns nothing.
 */
#include "LedgerQueries.h"

#include "ConsumptionTexts.h"
#include "Query.h"
#include "Texts.h"

namespace vz {

namespace {

// Aggregate initialisation is positional, so the values follow LedgerLine's field order (WLNO,
// BUSIDATE, CZDATE, DOCTYPENO, DOCTYPENAME, FOODNO, FOODNAME, UNIT, REMARK, DJ, SL, JE) and not
// the SELECT order. Reordering that struct's fields changes which column lands in which field.
QList<LedgerLine> readLines(Query &q) {
    QList<LedgerLine> out;
    while (q.next())
        out.append({q.text(QStringLiteral("WLNO")), q.date(QStringLiteral("BUSIDATE")),
                    q.dateTime(QStringLiteral("CZDATE")), q.text(QStringLiteral("DOCTYPENO")),
                    q.text(QStringLiteral("DOCTYPENAME")), q.text(QStringLiteral("FOODNO")),
                    q.text(QStringLiteral("FOODNAME")), q.text(QStringLiteral("UNIT")),
                    q.text(QStringLiteral("REMARK")), q.money(QStringLiteral("DJ")),
                    q.money(QStringLiteral("SL")), q.money(QStringLiteral("JE"))});
    return out;
}

// Shared SELECT for the line queries. It ends in a space so a WHERE clause can be appended
// directly. The inner join to FOODWLMXB yields one row per line, so a document without lines
// produces no rows. The left join keeps lines whose document type has no DOCTYPE row.
const QString LineColumns = QStringLiteral(
    "SELECT F.WLNO, F.BUSIDATE, F.CZDATE, F.DOCTYPENO, T.DOCTYPENAME, M.FOODNO, M.FOODNAME, M.UNIT, "
    "M.DJ, M.SL, M.JE, M.REMARK FROM FOODWLB F "
    "JOIN FOODWLMXB M ON M.WLNO = F.WLNO "
    "LEFT JOIN DOCTYPE T ON T.DOCTYPENO = F.DOCTYPENO ");

} // namespace

// Only documents whose UINO matches a UNITINFO row come back, because that join is inner; the
// store and staff joins are left joins and may give empty names.
QList<LedgerDocument> QueryLedgerDocuments(Connection &c, const QDate &begin, const QDate &end,
                                           const QString &supplier) {
    // An empty supplier text means no supplier filter. Otherwise the same text is bound both as
    // short name and as code, so a match on either selects the document.
    const bool bySupplier = !supplier.isEmpty();
    const SqlPair sql = SqlPair::build([bySupplier](const Dialect &d) {
        return QStringLiteral(
                   "SELECT F.WLNO, F.BUSIDATE, F.CZDATE, T.DOCTYPENAME, S.STNAME, U.UISHORTNAME, G.NAME, "
                   "F.TOTALMONEY, F.REMARK FROM FOODWLB F JOIN UNITINFO U ON U.UINO = F.UINO "
                   "LEFT JOIN DOCTYPE T ON T.DOCTYPENO = F.DOCTYPENO "
                   "LEFT JOIN STORE S ON S.STNO = F.STNO LEFT JOIN GZRYB G ON G.ZYNO = F.ZYNO "
                   "WHERE F.VALIDFLAG = 1 AND %1%2 ORDER BY F.BUSIDATE, F.CZDATE, F.WLNO")
            .arg(d.dayRange(QStringLiteral("F.BUSIDATE"), QStringLiteral(":BegDate"),
                            QStringLiteral(":EndDate")),
                 bySupplier ? QStringLiteral(" AND (U.UISHORTNAME = :UISHORTNAME OR U.UINO = :UINO)")
                            : QString());
    });
    Query q(c, sql);
    q.bind(QStringLiteral(":BegDate"), begin).bind(QStringLiteral(":EndDate"), end);
    // Both range ends are always bound, but the supplier parameters only when the SQL was built
    // with them.
    if (bySupplier)
        q.bind(QStringLiteral(":UISHORTNAME"), supplier).bind(QStringLiteral(":UINO"), supplier);
    q.exec();
    QList<LedgerDocument> out;
    while (q.next())
        out.append({q.text(QStringLiteral("WLNO")), q.date(QStringLiteral("BUSIDATE")),
                    q.dateTime(QStringLiteral("CZDATE")), q.text(QStringLiteral("DOCTYPENAME")),
                    q.text(QStringLiteral("STNAME")), q.text(QStringLiteral("UISHORTNAME")),
                    q.text(QStringLiteral("NAME")), q.text(QStringLiteral("REMARK")),
                    q.money(QStringLiteral("TOTALMONEY"))});
    return out;
}

// Takes one document's executed lines with no date filter. A number that is unknown or still
// pending (VALIDFLAG 0) gives an empty list.
QList<LedgerLine> QueryLedgerDocumentLines(Connection &c, const QString &wlno) {
    Query q(c,
            LineColumns + QStringLiteral("WHERE F.VALIDFLAG = 1 AND F.WLNO = :WLNO ORDER BY M.ID, M.FOODNO"));
    q.bind(QStringLiteral(":WLNO"), wlno).exec();
    return readLines(q);
}

// The item text matches FOODNO or FOODNAME exactly. QueryItemBalance relies on the ordering
// (business date first, then saving time, number and line ID) to interleave lines with each day's
// use.
QList<LedgerLine> QueryLedgerItemLines(Connection &c, const QDate &begin, const QDate &end,
                                       const QString &item) {
    const bool byItem = !item.isEmpty();
    const SqlPair sql = SqlPair::build([byItem](const Dialect &d) {
        return LineColumns +
               QStringLiteral("WHERE F.VALIDFLAG = 1 AND %1%2 ORDER BY F.BUSIDATE, F.CZDATE, F.WLNO, M.ID")
                   .arg(d.dayRange(QStringLiteral("F.BUSIDATE"), QStringLiteral(":BegDate"),
                                   QStringLiteral(":EndDate")),
                        byItem ? QStringLiteral(" AND (M.FOODNO = :NO OR M.FOODNAME = :FOODNAME)")
                               : QString());
    });
    Query q(c, sql);
    q.bind(QStringLiteral(":BegDate"), begin).bind(QStringLiteral(":EndDate"), end);
    if (byItem)
        q.bind(QStringLiteral(":NO"), item).bind(QStringLiteral(":FOODNAME"), item);
    q.exec();
    return readLines(q);
}

// Signs a line quantity by document type letter: J and R add, T, C and B subtract, and any other
// letter leaves stock unchanged. For example, a C line of 5 gives -5, and an unknown letter gives
// zero.
Money StockChange(const QString &docTypeNo, Money quantity) {
    if (docTypeNo == QLatin1String("J") || docTypeNo == QLatin1String("R"))
        return quantity;
    if (docTypeNo == QLatin1String("T") || docTypeNo == QLatin1String("C") || docTypeNo == QLatin1String("B"))
        return Money() - quantity;
    return Money();
}

// Builds the running balance as a carry-in row, then document lines and daily use rows in date
// order, each row holding the balance after it.
QList<ItemBalanceRow> QueryItemBalance(Connection &c, const QDate &begin, const QDate &end,
                                       const QString &item) {
    QList<ItemBalanceRow> out;
    // Without an item there is no balance, unlike the other queries, where an empty text means
    // every item.
    if (item.isEmpty())
        return out;
    // The day rows of the items the text names, by code or exact name, over all stores.
    const SqlPair daySql = SqlPair::build([](const Dialect &d) {
        return QStringLiteral(
                   "SELECT J.BUSIDATE, SUM(J.JZSL) AS JZSL, SUM(J.YYSL) AS YYSL, SUM(J.XHSL) AS XHSL, "
                   "SUM(J.WXSL) AS WXSL FROM DAYJZB J JOIN CONTENTS C ON C.FOODNO = J.FOODNO "
                   "WHERE (C.FOODNO = :NO OR C.NAME = :FOODNAME) AND %1 "
                   "GROUP BY J.BUSIDATE ORDER BY J.BUSIDATE")
            .arg(d.dayRange(QStringLiteral("J.BUSIDATE"), QStringLiteral(":BegDate"),
                            QStringLiteral(":EndDate")));
    });
    Query days(c, daySql);
    days.bind(QStringLiteral(":NO"), item)
        .bind(QStringLiteral(":FOODNAME"), item)
        .bind(QStringLiteral(":BegDate"), begin)
        .bind(QStringLiteral(":EndDate"), end)
        .exec();
    // One DAYJZB day summed over stores: carried comes from JZSL and is used only for the begin
    // date; the other three are the kinds of use subtracted below.
    struct DayUse {
        QDate day;
        Money carried, tables, consumed, outside;
    };
    QList<DayUse> uses;
    while (days.next())
        uses.append({days.date(QStringLiteral("BUSIDATE")), days.money(QStringLiteral("JZSL")),
                     days.money(QStringLiteral("YYSL")), days.money(QStringLiteral("XHSL")),
                     days.money(QStringLiteral("WXSL"))});
    // The lines are already sorted by business date, which the merge below needs.
    const QList<LedgerLine> lines = QueryLedgerItemLines(c, begin, end, item);

    // The starting balance is the first day's carried total only when DAYJZB has a row for exactly
    // the begin date; otherwise it starts at zero. For example, with begin on the 1st and the
    // first row on the 3rd, the balance starts at 0.
    Money balance = !uses.isEmpty() && uses.first().day == begin ? uses.first().carried : Money();
    // The carry-in row has no line and reports the starting balance as both its change and its
    // balance.
    out.append({begin, tr8(texts::ledger::CarriedIn), std::nullopt, balance, balance});
    // Emits up to three rows for a day, in the fixed order tables, consumption documents, outside
    // sales, each subtracting its quantity from the running balance. For example, balance 12 with
    // tables 3 and outside sales 2 gives rows -3 → 9 and -2 → 7.
    const auto addUse = [&](const DayUse &u) {
        const std::pair<const char *, Money> used[] = {{texts::ledger::UsedAtTables, u.tables},
                                                       {texts::ledger::UsedByDocuments, u.consumed},
                                                       {texts::ledger::SoldOutside, u.outside}};
        for (const auto &[type, quantity] : used) {
            // Zero quantities produce no row, so a day without use adds nothing.
            if (quantity.isZero())
                continue;
            balance = balance - quantity;
            out.append({u.day, tr8(type), std::nullopt, Money() - quantity, balance});
        }
    };
    // Index of the next DAYJZB day not yet emitted; it only moves forward.
    qsizetype next = 0;
    for (const LedgerLine &l : lines) {
        // A day's use follows its documents: the documents of later days come after it.
        while (next < uses.size() && uses[next].day < l.BUSIDATE)
            addUse(uses[next++]);
        // For example, balance 10 and a J line of 5 gives change 5 and balance 15; a following B
        // line of 5 gives -5 and balance 10.
        const Money change = StockChange(l.DOCTYPENO, l.SL);
        balance = balance + change;
        out.append({l.BUSIDATE, l.DOCTYPENAME, l, change, balance});
    }
    // Use rows for days on or after the last line's date are emitted here. When there are no lines
    // at all, every day is emitted here.
    while (next < uses.size())
        addUse(uses[next++]);
    return out;
}

// Reads executed consumption lines from XSB. Store, staff and operator names come through left
// joins.
QList<ConsumptionLine> QueryLedgerConsumption(Connection &c, const QDate &begin, const QDate &end,
                                              const QString &item) {
    const bool byItem = !item.isEmpty();
    const SqlPair sql = SqlPair::build([byItem](const Dialect &d) {
        return QStringLiteral(
                   "SELECT X.XSNO, X.STNO, S.STNAME, X.FOODNO, X.FOODNAME, X.UNIT, X.DJ, X.SL, X.SJ, X.ZJE, "
                   "X.ZYNO, G.NAME AS ZYNAME, X.SellMoney, X.REMARK, X.BNNO, B.BNNAME, X.CZDATE, X.BUSIDATE "
                   "FROM XSB X LEFT JOIN STORE S ON S.STNO = X.STNO LEFT JOIN GZRYB G ON G.ZYNO = X.ZYNO "
                   "LEFT JOIN BMAN B ON B.BNNO = X.BNNO WHERE X.valid = 1 AND %1%2 "
                   "ORDER BY X.BUSIDATE, X.XSNO, X.ID")
            .arg(d.dayRange(QStringLiteral("X.BUSIDATE"), QStringLiteral(":BegDate"),
                            QStringLiteral(":EndDate")),
                 byItem ? QStringLiteral(" AND (X.FOODNO = :NO OR X.FOODNAME = :FOODNAME)") : QString());
    });
    Query q(c, sql);
    q.bind(QStringLiteral(":BegDate"), begin).bind(QStringLiteral(":EndDate"), end);
    if (byItem)
        q.bind(QStringLiteral(":NO"), item).bind(QStringLiteral(":FOODNAME"), item);
    q.exec();
    QList<ConsumptionLine> out;
    while (q.next()) {
        ConsumptionLine l;
        l.XSNO = q.text(QStringLiteral("XSNO"));
        l.STNO = q.text(QStringLiteral("STNO"));
        l.STNAME = q.text(QStringLiteral("STNAME"));
        l.FOODNO = q.text(QStringLiteral("FOODNO"));
        l.FOODNAME = q.text(QStringLiteral("FOODNAME"));
        l.UNIT = q.text(QStringLiteral("UNIT"));
        l.DJ = q.money(QStringLiteral("DJ"));
        l.SL = q.money(QStringLiteral("SL"));
        l.SJ = q.money(QStringLiteral("SJ"));
        l.ZJE = q.money(QStringLiteral("ZJE"));
        l.SellMoney = q.money(QStringLiteral("SellMoney"));
        l.ZYNO = q.text(QStringLiteral("ZYNO"));
        l.ZYNAME = q.text(QStringLiteral("ZYNAME"));
        l.REMARK = q.text(QStringLiteral("REMARK"));
        l.BNNO = q.text(QStringLiteral("BNNO"));
        l.BNNAME = q.text(QStringLiteral("BNNAME"));
        l.CZDATE = q.dateTime(QStringLiteral("CZDATE"));
        l.BUSIDATE = q.date(QStringLiteral("BUSIDATE"));
        // Set without reading a column, because the WHERE clause returns only rows with valid = 1.
        l.valid = true;
        out.append(l);
    }
    return out;
}

} // namespace vz
