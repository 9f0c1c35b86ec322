#include "RightsStore.h"

#include "Query.h"
#include "Rights.h"
#include "RightsTexts.h"
#include "WriterTurn.h"

namespace vz {

namespace {

// Serialises the steps that can take rights away. SQLite's write transaction already does;
// on PostgreSQL two workstations could otherwise each remove a different last manager.
void lockRightHolders(Connection &c)
{
    TakeWriterTurn(c, WriterTurn::RightHolders);
}

// True when the row was inserted or changed. The key (LNO, RSFUN) makes a concurrent first save
// update the row the other one inserted instead of adding a second.
bool writeRight(Connection &c, const QString &levelNo, const QString &code, bool allowed, const QString &caption)
{
    Query q(c, QStringLiteral("INSERT INTO SYSRIGHTSET (LNO, RSFUN, RSNAME, RSRIGHT) "
                              "VALUES(:LNO, :RSFUN, :RSNAME, :RSRIGHT) "
                              "ON CONFLICT (LNO, RSFUN) DO UPDATE SET RSRIGHT = excluded.RSRIGHT "
                              "WHERE SYSRIGHTSET.RSRIGHT <> excluded.RSRIGHT"));
    q.bind(QStringLiteral(":LNO"), levelNo)
        .bind(QStringLiteral(":RSFUN"), code)
        .bind(QStringLiteral(":RSNAME"), caption)
        .bind(QStringLiteral(":RSRIGHT"), allowed)
        .exec();
    return q.rowsAffected() > 0;
}

} // namespace

QList<MenuRight> LoadMenu(Connection &c)
{
    Query q(c, QStringLiteral("SELECT MENUNO, MENUNAME FROM MENU WHERE Valid = :Valid ORDER BY ORDERno, MENUNO"));
    q.bind(QStringLiteral(":Valid"), true).exec();
    QList<MenuRight> rights;
    while (q.next())
        rights.append({q.text(QStringLiteral("MENUNO")), q.text(QStringLiteral("MENUNAME")), true});
    return rights;
}

QList<MenuRight> LoadMenuRights(Connection &c, const QString &levelNo)
{
    QList<MenuRight> rights = LoadMenu(c);
    for (auto &r : rights)
        r.allowed = HasRight(c, levelNo, r.code);
    return rights;
}

bool SaveRight(Connection &c, const QString &levelNo, const QString &code, bool allowed, const QString &caption)
{
    try {
        return writeRight(c, levelNo, code, allowed, caption);
    } catch (const DbError &e) {
        RethrowOutage(e);
        return false;
    }
}

int CountRightHolders(Connection &c, const QString &code)
{
    // A level without a row for the code may use it, as HasRight reads it.
    Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM BMAN B WHERE COALESCE(B.BNPASSWORD, '') <> '' "
                              "AND NOT EXISTS (SELECT 1 FROM SYSRIGHTSET S WHERE S.LNO = B.LNO "
                              "AND S.RSFUN = :RSFUN AND S.RSRIGHT = :Denied)"));
    q.bind(QStringLiteral(":RSFUN"), code).bind(QStringLiteral(":Denied"), false).exec();
    return q.next() ? int(q.integer(QStringLiteral("N"))) : 0;
}

StepResult KeepingRightManager(Connection &c, const QString &refusalTail, const std::function<StepResult()> &change)
{
    Transaction t(c);
    lockRightHolders(c);
    const int before = CountRightHolders(c);
    StepResult r = change();
    if (!r.ok)
        return r;
    // A database that already lacks a manager may still be repaired step by step.
    if (before > 0 && CountRightHolders(c) == 0)
        return StepResult::refused(QString::fromUtf8(texts::KeepRightNotice) + refusalTail);
    t.commit();
    return r;
}

RightsSaveResult SaveRights(Connection &c, const QString &levelNo, const QList<MenuRight> &rights)
{
    RightsSaveResult result;
    int written = 0;
    try {
        const StepResult step = KeepingRightManager(c, QString::fromUtf8(texts::RefuseRightsSave), [&]() -> StepResult {
            for (const MenuRight &r : rights) {
                try {
                    if (writeRight(c, levelNo, r.code, r.allowed, r.caption))
                        ++written;
                } catch (const DbError &e) {
                    RethrowOutage(e);
                    result.notSaved.append(r.caption.isEmpty() ? r.code : r.caption);
                    // The transaction is lost on PostgreSQL after a failed statement; stop here.
                    return StepResult::refused(
                        QString::fromUtf8(texts::RightsNotSavedFor).arg(result.notSaved.join(QStringLiteral("、"))));
                }
            }
            return StepResult::done();
        });
        if (!step.ok) {
            result.writeFailed = !result.notSaved.isEmpty();
            result.step = step;
            return result;
        }
    } catch (const DbError &e) {
        RethrowOutage(e);
        result.writeFailed = true;
        result.step = StepResult::refused(QString::fromUtf8(texts::RightsNotSavedFor).arg(QStringLiteral("全部")) +
                                          QLatin1Char('\n') + e.message());
        return result;
    }
    result.written = written;
    return result;
}

} // namespace vz
