/*
 * Counts the rows of the venue's database that break its bookkeeping rules, one query per rule,
 * each query returning that count. check runs every working rule inside one transaction so all the
 * counts see the same moment. It also compares each stock row of the business day against a
 * baseline that takeBaseline recorded earlier, so takeBaseline must run first. beforeClose and
 * afterClose bracket the day close: the first counts the finished rows and the archive tables, and
 * the second checks that the archives grew by exactly those counts. total and print turn any list
 * of counts into one number or a table.
 */
#include "Invariants.h"

#include "FigureCheck.h"
#include "Query.h"
#include "SysVariables.h"

#include <QSqlQuery>
#include <QStringList>

namespace vz::soak {

namespace {

// A rule as a log name and a query that yields one row. count reads only that row's first column,
// as the number of rows breaking the rule; zero means the rule holds.
struct Rule {
    const char *name;
    const char *sql;
};

// Desk statuses that go with an open record: in use, settled, continued.
const Rule WorkingRules[] = {
    {"desk with two open records",
     "SELECT COUNT(*) FROM (SELECT DESKNO FROM OPENDESK WHERE BALAFLAG = 0 GROUP BY DESKNO "
     "HAVING COUNT(*) > 1) X"},
    {"desk status not its records",
     "SELECT COUNT(*) FROM DESK D WHERE (D.STATUS IN ('1', '2', '5') AND NOT EXISTS (SELECT 1 FROM OPENDESK "
     "O "
     "WHERE O.DESKNO = D.DESKNO AND O.BALAFLAG = 0)) OR (D.STATUS NOT IN ('1', '2', '5') AND EXISTS "
     "(SELECT 1 FROM OPENDESK O WHERE O.DESKNO = D.DESKNO AND O.BALAFLAG = 0)) OR (D.STATUS = '2' AND NOT "
     "EXISTS (SELECT 1 FROM OPENDESK O, RECEMONEY R WHERE O.DESKNO = D.DESKNO AND O.BALAFLAG = 0 "
     "AND R.SKLSH = O.SKLSH))"},
    {"serial both at work and archived",
     "SELECT (SELECT COUNT(*) FROM OPENDESK O WHERE EXISTS (SELECT 1 FROM ALLOPENDESK A WHERE A.XFLSH = "
     "O.XFLSH)) + (SELECT COUNT(*) FROM RECEMONEY R WHERE EXISTS (SELECT 1 FROM ALLRECEMONEY A "
     "WHERE A.SKLSH = R.SKLSH))"},
    {"line number beyond the line counter",
     "SELECT COUNT(*) FROM DAYCONSUME WHERE ID > (SELECT MAX(ID) FROM ORDERID)"},
    {"line without its record",
     "SELECT COUNT(*) FROM DAYCONSUME L WHERE NOT EXISTS (SELECT 1 FROM OPENDESK O WHERE O.XFLSH = L.XFLSH)"},
    {"confirmed line both at work and archived",
     "SELECT COUNT(*) FROM DAYCONSUME L WHERE EXISTS (SELECT 1 FROM CONSUME C WHERE C.XFLSH = L.XFLSH "
     "AND C.ID = L.ID)"},
    {"settled receipt not its payment lines",
     "SELECT (SELECT COUNT(*) FROM RECEMONEY R WHERE R.TRUEMONEY <> (SELECT COALESCE(SUM(S.SKMONEY), 0) "
     "FROM SKMXB S WHERE S.SKLSH = R.SKLSH) AND NOT EXISTS (SELECT 1 FROM OPENDESK O, DESK D "
     "WHERE O.SKLSH = R.SKLSH AND O.BALAFLAG = 0 AND D.DESKNO = O.DESKNO AND D.STATUS <> '2')) + "
     "(SELECT COUNT(*) FROM ALLRECEMONEY R WHERE R.TRUEMONEY <> (SELECT COALESCE(SUM(S.SKMONEY), 0) "
     "FROM ALLSKMXB S WHERE S.SKLSH = R.SKLSH))"},
    {"receipt or payment line without its record",
     "SELECT (SELECT COUNT(*) FROM RECEMONEY R WHERE NOT EXISTS (SELECT 1 FROM OPENDESK O "
     "WHERE O.SKLSH = R.SKLSH)) + (SELECT COUNT(*) FROM ALLRECEMONEY R WHERE NOT EXISTS (SELECT 1 "
     "FROM ALLOPENDESK O WHERE O.SKLSH = R.SKLSH)) + (SELECT COUNT(*) FROM SKMXB S WHERE NOT EXISTS "
     "(SELECT 1 FROM RECEMONEY R WHERE R.SKLSH = S.SKLSH)) + (SELECT COUNT(*) FROM ALLSKMXB S "
     "WHERE NOT EXISTS (SELECT 1 FROM ALLRECEMONEY R WHERE R.SKLSH = S.SKLSH))"},
    {"card or account not its movements",
     "SELECT (SELECT COUNT(*) FROM BMEMBER B WHERE B.RemainMoney <> COALESCE((SELECT SUM(M.BALANCE) "
     "FROM ACCOUNTMOVE M WHERE M.ACCKIND = 'M' AND M.ACCNO = B.CARDNO), 0) OR B.CONSUMEMONEY <> "
     "COALESCE((SELECT SUM(M.CONSUMED) FROM ACCOUNTMOVE M WHERE M.ACCKIND = 'M' AND M.ACCNO = B.CARDNO), 0) "
     "OR B.BUYTIME <> COALESCE((SELECT SUM(M.VISITS) FROM ACCOUNTMOVE M WHERE M.ACCKIND = 'M' "
     "AND M.ACCNO = B.CARDNO), 0)) + (SELECT COUNT(*) FROM VIPMEMBER V WHERE V.OWEMONEY <> "
     "COALESCE((SELECT SUM(M.BALANCE) FROM ACCOUNTMOVE M WHERE M.ACCKIND = 'V' AND M.ACCNO = V.VIPNO), 0) "
     "OR V.CONSUMEMONEY <> COALESCE((SELECT SUM(M.CONSUMED) FROM ACCOUNTMOVE M WHERE M.ACCKIND = 'V' "
     "AND M.ACCNO = V.VIPNO), 0) OR V.BUYTIME <> COALESCE((SELECT SUM(M.VISITS) FROM ACCOUNTMOVE M "
     "WHERE M.ACCKIND = 'V' AND M.ACCNO = V.VIPNO), 0))"},
    {"card below zero", "SELECT COUNT(*) FROM BMEMBER WHERE RemainMoney < 0"},
    {"stock row not opening + in - out", "SELECT COUNT(*) FROM DAYJZB WHERE XCSL <> JZSL + RKSL + DRSL - "
                                         "YYSL - XHSL - WXSL - DCSL - THSL - BSSL"},
    {"handover not the sum of its lines",
     "SELECT COUNT(*) FROM PAY P WHERE P.RECMONEY <> (SELECT COALESCE(SUM(L.RECMONEY), 0) FROM PAYLIST L "
     "WHERE L.JKLSH = P.JKLSH) OR P.RECCOUNT <> (SELECT COALESCE(SUM(L.RECCOUNT), 0) FROM PAYLIST L "
     "WHERE L.JKLSH = P.JKLSH) OR P.StartMoney <> (SELECT COALESCE(SUM(L.StartMoney), 0) FROM PAYLIST L "
     "WHERE L.JKLSH = P.JKLSH)"},
    // A cashier's handovers of a day together took exactly the payment lines of the receipts
    // they marked, kind by kind; and no receipt is marked without a handover of its cashier.
    {"handovers not the receipts they marked",
     "SELECT (SELECT COUNT(*) FROM (SELECT P.BNNO, P.BUSIDATE, L.PSNO, SUM(L.RECMONEY) AS M, "
     "SUM(L.RECCOUNT) AS N FROM PAY P, PAYLIST L WHERE L.JKLSH = P.JKLSH GROUP BY P.BNNO, P.BUSIDATE, "
     "L.PSNO) H WHERE H.M <> (SELECT COALESCE(SUM(S.SKMONEY), 0) FROM (SELECT SKLSH, BNNO, BusiDate "
     "FROM RECEMONEY WHERE PAYFLAG = 1 UNION ALL SELECT SKLSH, BNNO, BusiDate FROM ALLRECEMONEY "
     "WHERE PAYFLAG = 1) R, (SELECT SKLSH, PSNO, SKMONEY FROM SKMXB UNION ALL SELECT SKLSH, PSNO, "
     "SKMONEY FROM ALLSKMXB) S WHERE S.SKLSH = R.SKLSH AND R.BNNO = H.BNNO AND R.BusiDate = H.BUSIDATE "
     "AND S.PSNO = H.PSNO) OR H.N <> (SELECT COUNT(*) FROM (SELECT SKLSH, BNNO, BusiDate FROM RECEMONEY "
     "WHERE PAYFLAG = 1 UNION ALL SELECT SKLSH, BNNO, BusiDate FROM ALLRECEMONEY WHERE PAYFLAG = 1) R, "
     "(SELECT SKLSH, PSNO FROM SKMXB UNION ALL SELECT SKLSH, PSNO FROM ALLSKMXB) S WHERE S.SKLSH = "
     "R.SKLSH AND R.BNNO = H.BNNO AND R.BusiDate = H.BUSIDATE AND S.PSNO = H.PSNO)) + (SELECT COUNT(*) "
     "FROM (SELECT SKLSH, BNNO, BusiDate FROM RECEMONEY WHERE PAYFLAG = 1 UNION ALL SELECT SKLSH, BNNO, "
     "BusiDate FROM ALLRECEMONEY WHERE PAYFLAG = 1) R WHERE NOT EXISTS (SELECT 1 FROM PAY P "
     "WHERE P.BNNO = R.BNNO AND P.BUSIDATE = R.BusiDate))"},
};

// Per stock row of the day: the columns no step of the evening moves, and each moved column
// minus the order lines or executed documents that moved it (a transfer moves both stores).
const char *const StockMovementsSql =
    "SELECT J.STNO, J.FOODNO, J.JZSL, J.XHSL, J.WXSL, "
    "J.YYSL - COALESCE((SELECT SUM(L.ORDERCOUNT) FROM DAYCONSUME L WHERE L.STOCKSTNO = J.STNO "
    "AND L.STOCKDATE = J.BUSIDATE AND L.FOODNO = J.FOODNO), 0) AS YY, "
    "J.RKSL - COALESCE((SELECT SUM(M.SL) FROM FOODWLB W, FOODWLMXB M WHERE M.WLNO = W.WLNO AND "
    "W.VALIDFLAG = 1 AND W.DOCTYPENO = 'J' AND W.STNO = J.STNO AND W.BUSIDATE = J.BUSIDATE AND "
    "M.FOODNO = J.FOODNO), 0) AS RK, "
    "J.THSL - COALESCE((SELECT SUM(M.SL) FROM FOODWLB W, FOODWLMXB M WHERE M.WLNO = W.WLNO AND "
    "W.VALIDFLAG = 1 AND W.DOCTYPENO = 'T' AND W.STNO = J.STNO AND W.BUSIDATE = J.BUSIDATE AND "
    "M.FOODNO = J.FOODNO), 0) AS TH, "
    "J.DCSL - COALESCE((SELECT SUM(M.SL) FROM FOODWLB W, FOODWLMXB M WHERE M.WLNO = W.WLNO AND "
    "W.VALIDFLAG = 1 AND W.DOCTYPENO = 'C' AND W.STNO = J.STNO AND W.BUSIDATE = J.BUSIDATE AND "
    "M.FOODNO = J.FOODNO), 0) AS DC, "
    "J.DRSL - COALESCE((SELECT SUM(M.SL) FROM FOODWLB W, FOODWLMXB M WHERE M.WLNO = W.WLNO AND "
    "W.VALIDFLAG = 1 AND W.DOCTYPENO = 'C' AND W.inSTNO = J.STNO AND W.BUSIDATE = J.BUSIDATE AND "
    "M.FOODNO = J.FOODNO), 0) AS DR, "
    "J.BSSL - COALESCE((SELECT SUM(M.SL) FROM FOODWLB W, FOODWLMXB M WHERE M.WLNO = W.WLNO AND "
    "W.VALIDFLAG = 1 AND W.DOCTYPENO = 'B' AND W.STNO = J.STNO AND W.BUSIDATE = J.BUSIDATE AND "
    "M.FOODNO = J.FOODNO), 0) AS BS "
    "FROM DAYJZB J WHERE J.BUSIDATE = :day";

// A row created during the run starts with nothing that no movement explains.
const QString NewRow = QStringLiteral("0 0 0 0 0 0 0 0 0");

} // namespace

// Binds :day only when a valid date is given, so a query that uses :day must be called with one.
// Any other query passes the default invalid date.
qint64 Invariants::count(const QString &sql, const QDate &day) {
    Query q(m_c, sql);
    if (day.isValid())
        q.bind(QStringLiteral(":day"), day);
    q.exec();
    // A query that returns no row reads as zero, the same as a rule that holds.
    const qint64 n = q.next() ? q.raw().value(0).toLongLong() : 0;
    // Releases the result before the next rule's query runs on the same connection.
    q.raw().finish();
    return n;
}

// Keys each stock row of the business day as "STNO/FOODNO" and gives its nine numbers joined by
// spaces. These are the opening, XHSL and WXSL columns, then each moved column minus what explains
// it. For example, a row with opening 10 whose YYSL of 3 is matched by order lines summing to 3
// gives "10 0 0 0 0 0 0 0 0".
QHash<QString, QString> Invariants::stockDifferences() {
    Query q(m_c, QString::fromLatin1(StockMovementsSql));
    // The day is the system variable BusiDate, read as an ISO date.
    q.bind(QStringLiteral(":day"),
           QDate::fromString(GetSysVariable(m_c, QStringLiteral("BusiDate")), Qt::ISODate));
    q.exec();
    QHash<QString, QString> out;
    while (q.next()) {
        QStringList values;
        // Columns 2 to 10 are the nine compared values; columns 0 and 1 form the key.
        for (int i = 2; i < 11; ++i)
            values << QString::number(q.raw().value(i).toLongLong());
        out.insert(q.raw().value(0).toString() + QLatin1Char('/') + q.raw().value(1).toString(),
                   values.join(QLatin1Char(' ')));
    }
    q.raw().finish();
    return out;
}

// Must run before any check with stock movements. Until it does, the baseline is empty and every
// row is compared with NewRow.
void Invariants::takeBaseline() {
    m_stockBaseline = stockDifferences();
}

QList<InvariantCount> Invariants::check(bool withStockMovements) {
    // One snapshot for all rules, so that rows two rules compare come from the same moment.
    const bool outer = !m_c.inTransaction();
    Transaction t(m_c);
    if (outer && m_c.isPostgres())
        QSqlQuery(m_c.db()).exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    QList<InvariantCount> out;
    // Counts come out in the order of WorkingRules, so print lists them in that order.
    for (const Rule &r : WorkingRules)
        out.append({QString::fromUtf8(r.name), count(QString::fromUtf8(r.sql))});
    if (withStockMovements) {
        qint64 moved = 0;
        const QHash<QString, QString> now = stockDifferences();
        // A row missing from the baseline must still be all zeros. Take a baseline "5 0 0 2 0 0 0
        // 0 0": an order line that raises YYSL by 1 leaves the value unchanged. A YYSL raised by 1
        // with no line turns the 2 into 3, and the row is counted. Rows that have since
        // disappeared are not counted, because only the current rows are walked.
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (it.value() != m_stockBaseline.value(it.key(), NewRow))
                ++moved;
        out.append({QStringLiteral("stock row not its movements"), moved});
    }
    // Committing ends the snapshot shared by all the counts above.
    t.commit();
    return out;
}

// Meant to run just before the close, with nothing else changing the venue. A record is finished
// when it is settled (BALAFLAG 1) and its receipt is paid over (PAYFLAG 1). The four archive
// tables are counted whole, so afterClose can measure their growth.
CloseCounts Invariants::beforeClose() {
    CloseCounts c;
    c.day = QDate::fromString(GetSysVariable(m_c, QStringLiteral("BusiDate")), Qt::ISODate);
    const QString finished =
        QStringLiteral("(SELECT O.XFLSH FROM OPENDESK O, RECEMONEY R WHERE O.BALAFLAG = 1 "
                       "AND R.SKLSH = O.SKLSH AND R.PAYFLAG = 1)");
    c.records = count(QStringLiteral("SELECT COUNT(*) FROM OPENDESK WHERE XFLSH IN ") + finished);
    // Only lines with Valid = 1 count toward what CONSUME is expected to gain.
    c.lines =
        count(QStringLiteral("SELECT COUNT(*) FROM DAYCONSUME WHERE Valid = 1 AND XFLSH IN ") + finished);
    // Receipts and payment lines are reached through the SKLSH of the finished records, so they
    // are counted once per receipt and not once per record.
    c.receipts = count(QStringLiteral("SELECT COUNT(*) FROM RECEMONEY WHERE SKLSH IN (SELECT O.SKLSH FROM "
                                      "OPENDESK O WHERE O.XFLSH IN ") +
                       finished + QLatin1Char(')'));
    c.payments = count(QStringLiteral("SELECT COUNT(*) FROM SKMXB WHERE SKLSH IN (SELECT O.SKLSH FROM "
                                      "OPENDESK O WHERE O.XFLSH IN ") +
                       finished + QLatin1Char(')'));
    c.archivedRecords = count(QStringLiteral("SELECT COUNT(*) FROM ALLOPENDESK"));
    c.archivedLines = count(QStringLiteral("SELECT COUNT(*) FROM CONSUME"));
    c.archivedReceipts = count(QStringLiteral("SELECT COUNT(*) FROM ALLRECEMONEY"));
    c.archivedPayments = count(QStringLiteral("SELECT COUNT(*) FROM ALLSKMXB"));
    return c;
}

// Each archive must grow by exactly the number of finished rows counted before the close.
QList<InvariantCount> Invariants::afterClose(const CloseCounts &b) {
    // Gives the absolute gap between the real growth and the expected one. Take ALLOPENDESK at 40
    // rows with 12 finished records: 52 rows afterwards gives 0, while both 50 and 54 give 2. Too
    // few and too many archived rows are both violations.
    const auto grown = [&](const char *table, qint64 before, qint64 expected) {
        return qAbs(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)) - before -
                    expected);
    };
    QList<InvariantCount> out;
    out.append({QStringLiteral("finished records not archived once"),
                grown("ALLOPENDESK", b.archivedRecords, b.records)});
    out.append({QStringLiteral("their lines not archived once"), grown("CONSUME", b.archivedLines, b.lines)});
    out.append({QStringLiteral("their receipts not archived once"),
                grown("ALLRECEMONEY", b.archivedReceipts, b.receipts)});
    out.append({QStringLiteral("their payment lines not archived once"),
                grown("ALLSKMXB", b.archivedPayments, b.payments)});
    // Counts settled records and paid receipts of the closed day or earlier that are still in the
    // working tables. :day is bound to the day read before the close.
    out.append({QStringLiteral("finished row left at work"),
                count(QStringLiteral(
                          "SELECT (SELECT COUNT(*) FROM OPENDESK WHERE BALAFLAG = 1 AND BusiDate <= :day) "
                          "+ (SELECT COUNT(*) FROM RECEMONEY WHERE PAYFLAG = 1 AND BusiDate <= :day)"),
                      b.day)});
    out.append({QStringLiteral("open record archived"),
                count(QStringLiteral("SELECT COUNT(*) FROM ALLOPENDESK WHERE BALAFLAG = 0"))});
    // Every kept sum, the closed day's and the earlier ones', against the rows it sums.
    const QList<FigureDifference> figures = CheckFigures(m_c, QDate(1900, 1, 1), b.day);
    out.append({QStringLiteral("kept figure not the sum of its rows"), qint64(figures.size())});
    return out;
}

// Zero only when every listed rule holds.
qint64 Invariants::total(const QList<InvariantCount> &counts) {
    qint64 n = 0;
    for (const InvariantCount &c : counts)
        n += c.violations;
    return n;
}

// Names go left-aligned in a 44-character field. The width is reset to 0 before the count so the
// number is not padded.
void Invariants::print(QTextStream &out, const QList<InvariantCount> &counts) {
    for (const InvariantCount &c : counts)
        out << "  " << qSetFieldWidth(44) << Qt::left << c.name << qSetFieldWidth(0) << c.violations
            << Qt::endl;
}

} // namespace vz::soak
