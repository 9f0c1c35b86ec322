#include "LedgerQueries.h"

#include "Query.h"

namespace vz {

namespace {

QList<LedgerLine> readLines(Query &q) {
    QList<LedgerLine> out;
    while (q.next())
        out.append({q.text(QStringLiteral("WLNO")), q.dateTime(QStringLiteral("CZDATE")),
                    q.text(QStringLiteral("DOCTYPENAME")), q.text(QStringLiteral("FOODNO")),
                    q.text(QStringLiteral("FOODNAME")), q.text(QStringLiteral("UNIT")),
                    q.text(QStringLiteral("REMARK")), q.money(QStringLiteral("DJ")),
                    q.money(QStringLiteral("SL")), q.money(QStringLiteral("JE"))});
    return out;
}

const QString LineColumns =
    QStringLiteral("SELECT F.WLNO, F.CZDATE, T.DOCTYPENAME, M.FOODNO, M.FOODNAME, M.UNIT, "
                   "M.DJ, M.SL, M.JE, M.REMARK FROM FOODWLB F "
                   "JOIN FOODWLMXB M ON M.WLNO = F.WLNO "
                   "LEFT JOIN DOCTYPE T ON T.DOCTYPENO = F.DOCTYPENO ");

} // namespace

QList<LedgerDocument> QueryLedgerDocuments(Connection &c, const QDate &begin, const QDate &end,
                                           const QString &supplier) {
    const bool bySupplier = !supplier.isEmpty();
    const SqlPair sql = SqlPair::build([bySupplier](const Dialect &d) {
        return QStringLiteral("SELECT F.WLNO, F.CZDATE, T.DOCTYPENAME, S.STNAME, U.UISHORTNAME, G.NAME, "
                              "F.TOTALMONEY, F.REMARK FROM FOODWLB F JOIN UNITINFO U ON U.UINO = F.UINO "
                              "LEFT JOIN DOCTYPE T ON T.DOCTYPENO = F.DOCTYPENO "
                              "LEFT JOIN STORE S ON S.STNO = F.STNO LEFT JOIN GZRYB G ON G.ZYNO = F.ZYNO "
                              "WHERE F.VALIDFLAG = 1 AND %1%2 ORDER BY F.CZDATE, F.WLNO")
            .arg(d.dayRange(QStringLiteral("F.BUSIDATE"), QStringLiteral(":BegDate"),
                            QStringLiteral(":EndDate")),
                 bySupplier ? QStringLiteral(" AND (U.UISHORTNAME = :UISHORTNAME OR U.UINO = :UINO)")
                            : QString());
    });
    Query q(c, sql);
    q.bind(QStringLiteral(":BegDate"), begin).bind(QStringLiteral(":EndDate"), end);
    if (bySupplier)
        q.bind(QStringLiteral(":UISHORTNAME"), supplier).bind(QStringLiteral(":UINO"), supplier);
    q.exec();
    QList<LedgerDocument> out;
    while (q.next())
        out.append({q.text(QStringLiteral("WLNO")), q.dateTime(QStringLiteral("CZDATE")),
                    q.text(QStringLiteral("DOCTYPENAME")), q.text(QStringLiteral("STNAME")),
                    q.text(QStringLiteral("UISHORTNAME")), q.text(QStringLiteral("NAME")),
                    q.text(QStringLiteral("REMARK")), q.money(QStringLiteral("TOTALMONEY"))});
    return out;
}

QList<LedgerLine> QueryLedgerDocumentLines(Connection &c, const QString &wlno) {
    Query q(c,
            LineColumns + QStringLiteral("WHERE F.VALIDFLAG = 1 AND F.WLNO = :WLNO ORDER BY M.ID, M.FOODNO"));
    q.bind(QStringLiteral(":WLNO"), wlno).exec();
    return readLines(q);
}

QList<LedgerLine> QueryLedgerItemLines(Connection &c, const QDate &begin, const QDate &end,
                                       const QString &item) {
    const bool byItem = !item.isEmpty();
    const SqlPair sql = SqlPair::build([byItem](const Dialect &d) {
        return LineColumns + QStringLiteral("WHERE F.VALIDFLAG = 1 AND %1%2 ORDER BY F.CZDATE, F.WLNO, M.ID")
                                 .arg(d.dayRange(QStringLiteral("F.BUSIDATE"), QStringLiteral(":BegDate"),
                                                 QStringLiteral(":EndDate")),
                                      byItem
                                          ? QStringLiteral(" AND (M.FOODNO = :NO OR M.FOODNAME = :FOODNAME)")
                                          : QString());
    });
    Query q(c, sql);
    q.bind(QStringLiteral(":BegDate"), begin).bind(QStringLiteral(":EndDate"), end);
    if (byItem)
        q.bind(QStringLiteral(":NO"), item).bind(QStringLiteral(":FOODNAME"), item);
    q.exec();
    return readLines(q);
}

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
        l.valid = true;
        out.append(l);
    }
    return out;
}

} // namespace vz
