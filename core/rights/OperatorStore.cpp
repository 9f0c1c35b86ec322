/*
 * Reads and changes operators (BMAN) and their levels (MANLEVEL). The loads report only whether a
 * password is set, through an SQL CASE, and never return the stored value. Updating, moving and
 * deleting an operator run inside KeepingRightManager, which supplies the transaction and refuses
 * a change that leaves no holder of the rights-manager right; each one that changes a row calls
 * NotifyChange for the operator master. Saving a level with a new number carries it into
 * SYSRIGHTSET and BMAN in one transaction, and deleting a level is refused while operators belong
 * to it.
 */
#include "RightsTexts.h"
#include "OperatorStore.h"

#include "ChangeNotice.h"
#include "Limits.h"
#include "Operators.h"
#include "Query.h"
#include "Rights.h"
#include "RightsStore.h"

namespace vz {

namespace {

// Returns true when at least one MANLEVEL row has this number.
bool levelExists(Connection &c, const QString &levelNo)
{
    Query q(c, QStringLiteral("SELECT LNO FROM MANLEVEL WHERE LNO = :LNO"));
    q.bind(QStringLiteral(":LNO"), levelNo).exec();
    return q.next();
}

StepResult checkPassword(const QString &password)
{
    // Only emptiness is checked here; any non-empty text passes.
    return password.isEmpty() ? StepResult::refused(QString::fromUtf8(texts::PasswordRequired)) : StepResult::done();
}

StepResult operatorGone(const QString &operatorNo)
{
    return StepResult::refused(QString::fromUtf8(texts::OperatorMissing).arg(operatorNo));
}

} // namespace

QString PasswordStateText(bool set)
{
    return QString::fromUtf8(set ? texts::PasswordSet : texts::PasswordNotSet);
}

QList<OperatorRow> LoadOperators(Connection &c, const QString &levelNo)
{
    // COALESCE treats NULL and '' alike as "no password", so PWSET is 1 only for a non-empty
    // value.
    Query q(c, QStringLiteral("SELECT BNNO, BNNAME, LNO, Remark, "
                              "CASE WHEN COALESCE(BNPASSWORD, '') <> '' THEN 1 ELSE 0 END AS PWSET "
                              "FROM BMAN WHERE LNO = :LNO ORDER BY BNNO"));
    q.bind(QStringLiteral(":LNO"), levelNo).exec();
    QList<OperatorRow> rows;
    while (q.next())
        rows.append({q.text(QStringLiteral("BNNO")), q.text(QStringLiteral("BNNAME")), q.text(QStringLiteral("LNO")),
                     q.text(QStringLiteral("Remark")), q.flag(QStringLiteral("PWSET"))});
    return rows;
}

QList<LevelRow> LoadLevels(Connection &c)
{
    Query q(c, QStringLiteral("SELECT LNO, LNAME FROM MANLEVEL ORDER BY LNO"));
    q.exec();
    QList<LevelRow> rows;
    while (q.next())
        rows.append({q.text(QStringLiteral("LNO")), q.text(QStringLiteral("LNAME"))});
    return rows;
}

StepResult CheckOperatorNo(const QString &operatorNo)
{
    // Both lengths must be 3: "A01" passes, while "12 " and " 12" fail the trimmed test.
    if (operatorNo.size() != 3 || operatorNo.trimmed().size() != 3)
        return StepResult::refused(QString::fromUtf8(texts::OperatorNoLength).arg(operatorNo));
    return StepResult::done();
}

StepResult SaveOperator(Connection &c, const QString &originalNo, const OperatorRow &row, const QString &newPassword)
{
    if (auto r = CheckOperatorNo(row.BNNO); !r)
        return r;
    // The level is checked before either path, so an unknown level refuses both inserts and
    // updates.
    if (!levelExists(c, row.LNO))
        return StepResult::refused(QString::fromUtf8(texts::LevelMissing).arg(row.LNO));

    if (originalNo.isEmpty()) {
        // A new operator must have a password. AddOperator runs outside KeepingRightManager.
        if (auto r = checkPassword(newPassword); !r)
            return r;
        AddOperator(c, row.BNNO, row.BNNAME, newPassword, row.LNO, row.Remark);
        return StepResult::done();
    }

    return KeepingRightManager(c, QString::fromUtf8(texts::RefuseOperatorMove), [&]() -> StepResult {
        // An empty newPassword selects the statement without BNPASSWORD, so the stored hash stays
        // as it is.
        const bool withPassword = !newPassword.isEmpty();
        Query q(c, withPassword ? QStringLiteral("UPDATE BMAN SET BNNO = :BNNO, BNNAME = :BNNAME, LNO = :LNO, "
                                                 "Remark = :Remark, BNPASSWORD = :BNPASSWORD WHERE BNNO = :OLDNO")
                                : QStringLiteral("UPDATE BMAN SET BNNO = :BNNO, BNNAME = :BNNAME, LNO = :LNO, "
                                                 "Remark = :Remark WHERE BNNO = :OLDNO"));
        q.bind(QStringLiteral(":BNNO"), row.BNNO)
            .bind(QStringLiteral(":BNNAME"), row.BNNAME)
            .bind(QStringLiteral(":LNO"), row.LNO)
            .bind(QStringLiteral(":Remark"), row.Remark)
            .bind(QStringLiteral(":OLDNO"), originalNo);
        if (withPassword)
            q.bind(QStringLiteral(":BNPASSWORD"), HashPassword(newPassword));
        q.exec();
        // One row means originalNo existed. Zero leads to operatorGone, which KeepingRightManager
        // returns without committing.
        if (q.rowsAffected() == 1)
            NotifyChange(c, ChangeKind::Master, MasterKey::Operator);
        return q.rowsAffected() == 1 ? StepResult::done() : operatorGone(originalNo);
    });
}

StepResult SetOperatorPassword(Connection &c, const QString &operatorNo, const QString &password)
{
    // An empty password is refused first, so this function can never clear a password.
    if (auto r = checkPassword(password); !r)
        return r;
    Query q(c, QStringLiteral("UPDATE BMAN SET BNPASSWORD = :BNPASSWORD WHERE BNNO = :BNNO"));
    q.bind(QStringLiteral(":BNPASSWORD"), HashPassword(password)).bind(QStringLiteral(":BNNO"), operatorNo).exec();
    return q.rowsAffected() == 1 ? StepResult::done() : operatorGone(operatorNo);
}

StepResult MoveOperator(Connection &c, const QString &operatorNo, const QString &levelNo)
{
    // The level is checked before KeepingRightManager opens its transaction.
    if (!levelExists(c, levelNo))
        return StepResult::refused(QString::fromUtf8(texts::LevelMissing).arg(levelNo));
    return KeepingRightManager(c, QString::fromUtf8(texts::RefuseOperatorMove), [&]() -> StepResult {
        Query q(c, QStringLiteral("UPDATE BMAN SET LNO = :LNO WHERE BNNO = :BNNO"));
        q.bind(QStringLiteral(":LNO"), levelNo).bind(QStringLiteral(":BNNO"), operatorNo).exec();
        if (q.rowsAffected() == 1)
            NotifyChange(c, ChangeKind::Master, MasterKey::Operator);
        return q.rowsAffected() == 1 ? StepResult::done() : operatorGone(operatorNo);
    });
}

StepResult DeleteOperator(Connection &c, const QString &operatorNo)
{
    return KeepingRightManager(c, QString::fromUtf8(texts::RefuseOperatorDelete), [&]() -> StepResult {
        Query q(c, QStringLiteral("DELETE FROM BMAN WHERE BNNO = :BNNO"));
        q.bind(QStringLiteral(":BNNO"), operatorNo).exec();
        if (q.rowsAffected() == 1)
            NotifyChange(c, ChangeKind::Master, MasterKey::Operator);
        return q.rowsAffected() == 1 ? StepResult::done() : operatorGone(operatorNo);
    });
}

StepResult SaveLevel(Connection &c, const QString &originalNo, const LevelRow &row)
{
    if (auto r = CheckKey(QStringLiteral("级别编号"), row.LNO, limits::LevelNoLength); !r)
        return r;
    if (originalNo.isEmpty()) {
        Query q(c, QStringLiteral("INSERT INTO MANLEVEL (LNO, LNAME) VALUES(:LNO, :LNAME)"));
        q.bind(QStringLiteral(":LNO"), row.LNO).bind(QStringLiteral(":LNAME"), row.LNAME).exec();
        return StepResult::done();
    }
    Transaction t(c);
    Query level(c, QStringLiteral("UPDATE MANLEVEL SET LNO = :LNO, LNAME = :LNAME WHERE LNO = :OLDNO"));
    level.bind(QStringLiteral(":LNO"), row.LNO)
        .bind(QStringLiteral(":LNAME"), row.LNAME)
        .bind(QStringLiteral(":OLDNO"), originalNo)
        .exec();
    // A missing originalNo returns before commit, so nothing is kept.
    if (level.rowsAffected() != 1)
        return StepResult::refused(QString::fromUtf8(texts::LevelMissing).arg(originalNo));
    if (row.LNO != originalNo) {
        // Rights left behind by an older level of the new number must not mix with these.
        const QStringList statements = {QStringLiteral("DELETE FROM SYSRIGHTSET WHERE LNO = :LNO"),
                                        QStringLiteral("UPDATE SYSRIGHTSET SET LNO = :LNO WHERE LNO = :OLDNO"),
                                        QStringLiteral("UPDATE BMAN SET LNO = :LNO WHERE LNO = :OLDNO")};
        for (const QString &sql : statements) {
            Query q(c, sql);
            q.bind(QStringLiteral(":LNO"), row.LNO);
            // Only statements that name :OLDNO bind it; the DELETE has only :LNO.
            if (sql.contains(QLatin1String(":OLDNO")))
                q.bind(QStringLiteral(":OLDNO"), originalNo);
            q.exec();
        }
    }
    t.commit();
    return StepResult::done();
}

StepResult DeleteLevel(Connection &c, const QString &levelNo)
{
    Transaction t(c);
    // One query gives both the number of operators (N) and how many of them have a password (PW).
    Query members(c, QStringLiteral("SELECT COUNT(*) AS N, "
                                    "SUM(CASE WHEN COALESCE(BNPASSWORD, '') <> '' THEN 1 ELSE 0 END) AS PW "
                                    "FROM BMAN WHERE LNO = :LNO"));
    members.bind(QStringLiteral(":LNO"), levelNo).exec();
    // An aggregate query always returns one row, so next() is not checked.
    members.next();
    if (members.integer(QStringLiteral("N")) > 0) {
        // For example, a level with the right and two password holders, when CountRightHolders
        // also gives 2, gets the keep-right refusal. A level without the right counts 0 and gets
        // the plain LevelHasOperators refusal.
        const qint64 holdersHere = HasRight(c, levelNo, RightManagerCode) ? members.integer(QStringLiteral("PW")) : 0;
        if (holdersHere > 0 && holdersHere == CountRightHolders(c))
            return StepResult::refused(QString::fromUtf8(texts::KeepRightNotice) +
                                       QString::fromUtf8(texts::RefuseLevelDelete));
        return StepResult::refused(QString::fromUtf8(texts::LevelHasOperators));
    }
    // The level's rights rows stay, as they always have; only the level goes.
    Query(c, QStringLiteral("DELETE FROM MANLEVEL WHERE LNO = :LNO")).bind(QStringLiteral(":LNO"), levelNo).exec();
    t.commit();
    return StepResult::done();
}

} // namespace vz
