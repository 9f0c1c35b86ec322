/*
 * Saves and deletes commission staff in three levels: areas hold teams and teams hold employees.
 * Each Save checks its key with CheckKey, and teams and employees also check that their parent
 * exists. With an empty originalNo the row is inserted; otherwise renameAndCarry updates the row
 * and re-points every referencing column in one transaction. Each Delete opens a transaction,
 * returns the inUse refusal when any referencing row exists, and otherwise deletes and commits.
 * employeeUsers feeds both SaveEmployee and DeleteEmployee, so renaming and the in-use check cover
 * the same tables.
 */
#include "RightsTexts.h"
#include "EmployeeStore.h"

#include "CodeCarry.h"
#include "Limits.h"
#include "Query.h"
#include "RowExists.h"
#include "Texts.h"

namespace vz {

namespace {

bool exists(Connection &c, const QString &sql, const QString &param, const QString &value)
{
    return RowExists(c, sql, param, value);
}

// Runs each statement with :NEW and :OLD bound, the first one being the row's own update.
StepResult renameAndCarry(Connection &c, const QStringList &statements, const QString &oldNo, const QString &newNo,
                          const std::function<void(Query &)> &bindOwn, const QString &missing)
{
    // Every early return leaves before commit(), so a refused rename commits nothing.
    Transaction t(c);
    for (int i = 0; i < statements.size(); ++i) {
        Query q(c, statements[i]);
        q.bind(QStringLiteral(":NEW"), newNo).bind(QStringLiteral(":OLD"), oldNo);
        // Statement 0 is the row's own update and must touch exactly one row. Zero means
        // originalNo no longer exists, which gives the missing refusal.
        if (i == 0) {
            bindOwn(q);
            q.exec();
            if (q.rowsAffected() != 1)
                return StepResult::refused(missing);
            // An unchanged number would turn each carry into X = X, so those statements are
            // skipped; the loop breaks and commit still runs.
            if (oldNo == newNo)
                break;
        } else {
            q.exec();
        }
    }
    t.commit();
    return StepResult::done();
}

StepResult inUse()
{
    return StepResult::refused(QString::fromUtf8(texts::CannotDelete));
}

void deleteRow(Connection &c, const QString &sql, const QString &value)
{
    Query q(c, sql);
    q.bind(QStringLiteral(":NO"), value).exec();
}

// The label fills %1 and the number fills %2, for example "分区" with originalNo.
QString missingText(const QString &label, const QString &no)
{
    return QString::fromUtf8(texts::RowMissing).arg(label, no);
}

} // namespace

StepResult SaveArea(Connection &c, const QString &originalNo, const AreaRow &row)
{
    if (auto r = CheckKey(QStringLiteral("分区编号"), row.ANO, limits::AreaNoLength); !r)
        return r;
    // The insert path runs no transaction and makes no duplicate check of its own.
    if (originalNo.isEmpty()) {
        Query q(c, QStringLiteral("INSERT INTO AREA (ANO, ANAME) VALUES(:ANO, :ANAME)"));
        q.bind(QStringLiteral(":ANO"), row.ANO).bind(QStringLiteral(":ANAME"), row.ANAME).exec();
        return StepResult::done();
    }
    // Renaming area "01" to "02" updates the AREA row first, then moves every team of "01" to
    // "02".
    return renameAndCarry(
        c,
        {QStringLiteral("UPDATE AREA SET ANO = :NEW, ANAME = :ANAME WHERE ANO = :OLD"),
         QStringLiteral("UPDATE TEAM SET ANO = :NEW WHERE ANO = :OLD")},
        originalNo, row.ANO, [&](Query &q) { q.bind(QStringLiteral(":ANAME"), row.ANAME); },
        missingText(QStringLiteral("分区"), originalNo));
}

StepResult DeleteArea(Connection &c, const QString &areaNo)
{
    Transaction t(c);
    // The check and the delete share one transaction, so the area is only removed after the query
    // finds no team under it.
    if (exists(c, QStringLiteral("SELECT GNO FROM TEAM WHERE ANO = :ANO"), QStringLiteral(":ANO"), areaNo))
        return inUse();
    deleteRow(c, QStringLiteral("DELETE FROM AREA WHERE ANO = :NO"), areaNo);
    t.commit();
    return StepResult::done();
}

StepResult SaveTeam(Connection &c, const QString &originalNo, const TeamRow &row)
{
    if (auto r = CheckKey(QStringLiteral("组号"), row.GNO, limits::TeamNoLength); !r)
        return r;
    // The parent area is checked on both the insert and the update path.
    if (!exists(c, QStringLiteral("SELECT ANO FROM AREA WHERE ANO = :ANO"), QStringLiteral(":ANO"), row.ANO))
        return StepResult::refused(QString::fromUtf8(texts::AreaMissing));
    // bindOwn is shared by insert and update so that both bind the same columns. :NEW is bound
    // separately on insert because renameAndCarry binds :NEW and :OLD itself.
    auto bindOwn = [&](Query &q) {
        q.bind(QStringLiteral(":ANO"), row.ANO)
            .bind(QStringLiteral(":GNAME"), row.GNAME)
            .bind(QStringLiteral(":Remark"), row.Remark);
    };
    if (originalNo.isEmpty()) {
        Query q(c, QStringLiteral("INSERT INTO TEAM (GNO, ANO, GNAME, Remark) VALUES(:NEW, :ANO, :GNAME, :Remark)"));
        q.bind(QStringLiteral(":NEW"), row.GNO);
        bindOwn(q);
        q.exec();
        return StepResult::done();
    }
    return renameAndCarry(
        c,
        {QStringLiteral("UPDATE TEAM SET GNO = :NEW, ANO = :ANO, GNAME = :GNAME, Remark = :Remark WHERE GNO = :OLD"),
         QStringLiteral("UPDATE GZRYB SET GNO = :NEW WHERE GNO = :OLD")},
        originalNo, row.GNO, bindOwn, missingText(QStringLiteral("组"), originalNo));
}

StepResult DeleteTeam(Connection &c, const QString &teamNo)
{
    Transaction t(c);
    if (exists(c, QStringLiteral("SELECT ZYNO FROM GZRYB WHERE GNO = :GNO"), QStringLiteral(":GNO"), teamNo))
        return inUse();
    deleteRow(c, QStringLiteral("DELETE FROM TEAM WHERE GNO = :NO"), teamNo);
    t.commit();
    return StepResult::done();
}

namespace {
// Where orders, open-desk lines, material documents and retail sales name the employee.
struct EmployeeColumn {
    QString table;
    QString column;
};

// Every place that names a commission employee: order lines, open-desk records (ZYBH),
// material documents and retail sales, current and archived.
const QList<EmployeeColumn> &employeeUsers()
{
    // The list is built once, on the first call.
    static const QList<EmployeeColumn> uses = {
        {QStringLiteral("DAYCONSUME"), QStringLiteral("ZYNO")}, {QStringLiteral("CONSUME"), QStringLiteral("ZYNO")},
        {QStringLiteral("OPENDESK"), QStringLiteral("ZYBH")},   {QStringLiteral("ALLOPENDESK"), QStringLiteral("ZYBH")},
        {QStringLiteral("FOODWLB"), QStringLiteral("ZYNO")},    {QStringLiteral("XSB"), QStringLiteral("ZYNO")}};
    return uses;
}
} // namespace

StepResult SaveEmployee(Connection &c, const QString &originalNo, const EmployeeRow &row)
{
    if (auto r = CheckKey(QStringLiteral("员工编号"), row.ZYNO, limits::EmployeeNoLength); !r)
        return r;
    if (!exists(c, QStringLiteral("SELECT GNO FROM TEAM WHERE GNO = :GNO"), QStringLiteral(":GNO"), row.GNO))
        return StepResult::refused(QString::fromUtf8(texts::TeamMissing));
    auto bindOwn = [&](Query &q) {
        q.bind(QStringLiteral(":GNO"), row.GNO)
            .bind(QStringLiteral(":NAME"), row.NAME)
            .bind(QStringLiteral(":StandARD"), row.StandARD)
            .bind(QStringLiteral(":Remark"), row.Remark);
    };
    if (originalNo.isEmpty()) {
        Query q(c, QStringLiteral("INSERT INTO GZRYB (ZYNO, GNO, NAME, StandARD, Remark) "
                                  "VALUES(:NEW, :GNO, :NAME, :StandARD, :Remark)"));
        q.bind(QStringLiteral(":NEW"), row.ZYNO);
        bindOwn(q);
        q.exec();
        return StepResult::done();
    }
    QStringList statements = {QStringLiteral("UPDATE GZRYB SET ZYNO = :NEW, GNO = :GNO, NAME = :NAME, "
                                             "StandARD = :StandARD, Remark = :Remark WHERE ZYNO = :OLD")};
    // The day sums keep the code too (SUMSTAFF, SUMSETTLED).
    for (const auto &use : employeeUsers())
        for (const CodeUse &u : QList<CodeUse>{{use.table, use.column}} + SumCopiesOf({use.table, use.column}))
            statements.append(QStringLiteral("UPDATE %1 SET %2 = :NEW WHERE %2 = :OLD").arg(u.table, u.column));
    return renameAndCarry(c, statements, originalNo, row.ZYNO, bindOwn,
                          missingText(QStringLiteral("员工"), originalNo));
}

StepResult DeleteEmployee(Connection &c, const QString &employeeNo)
{
    Transaction t(c);
    for (const auto &use : employeeUsers()) {
        // Table and column names come only from the fixed list and only the number is bound. The
        // first table that still uses the number ends the loop with the refusal.
        if (exists(c, QStringLiteral("SELECT %2 FROM %1 WHERE %2 = :ZYNO").arg(use.table, use.column),
                   QStringLiteral(":ZYNO"), employeeNo))
            return inUse();
    }
    deleteRow(c, QStringLiteral("DELETE FROM GZRYB WHERE ZYNO = :NO"), employeeNo);
    t.commit();
    return StepResult::done();
}

} // namespace vz
