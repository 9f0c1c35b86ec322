/*
 * Holds the steps around a login: reading and writing SYSVARIABLE rows through GetSysVariable and
 * SetSysVariable, and checking a password against BMAN. StartSession and ApplyFirstTime each write
 * inside one transaction; the other steps only read.
 */
#include "LoginSteps.h"

#include "Operators.h"
#include "Query.h"
#include "SysVariables.h"

namespace vz {

namespace {
QString dateText(const QDate &d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

bool StartSession(Connection &c, LoginContext &ctx, const QDate &today) {
    Transaction t(c);
    const QString unit = GetSysVariable(c, QStringLiteral("Unit"));
    bool firstRun = false;
    {
        Query q(c, QStringLiteral("SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :firstrun"));
        q.bind(QStringLiteral(":firstrun"), QStringLiteral("firstrun")).exec();
        // The first run is known by the absence of the firstrun row. The first call finds none and
        // writes 'first'; every later call finds it and writes 'nofirst'. So only the first call
        // returns true.
        firstRun = !q.next();
    }
    if (firstRun) {
        SetSysVariable(c, QStringLiteral("firstrun"), QStringLiteral("first"));
        // Only an existing BusiDate row moves; the first run adds none.
        Query(c, QStringLiteral("UPDATE SYSVARIABLE SET vrvalue = :curdate WHERE vrname = :BusiDate"))
            .bind(QStringLiteral(":curdate"), dateText(today))
            .bind(QStringLiteral(":BusiDate"), QStringLiteral("BusiDate"))
            .exec();
    } else {
        SetSysVariable(c, QStringLiteral("firstrun"), QStringLiteral("nofirst"));
    }
    // ctx is filled only after the commit, so an error that propagates leaves it untouched.
    t.commit();
    ctx.UnitName = unit;
    return firstRun;
}

bool ApplyFirstTime(Connection &c, const QDate &today) {
    // Read outside the transaction; any value other than '0' returns false without writing
    // anything.
    if (GetSysVariable(c, QStringLiteral("FirstTime")) != QLatin1String("0"))
        return false;
    Transaction t(c);
    SetSysVariable(c, QStringLiteral("BusiDate"), dateText(today));
    SetSysVariable(c, QStringLiteral("FirstTime"), QStringLiteral("1"));
    t.commit();
    return true;
}

bool NeedsAutoDayClose(Connection &c, const QDate &today) {
    if (GetSysVariable(c, QStringLiteral("AutoDay")) != QLatin1String("1"))
        return false;
    const QDate busi =
        QDate::fromString(GetSysVariable(c, QStringLiteral("BusiDate")), QStringLiteral("yyyy-MM-dd"));
    // An unparsable BusiDate, or one equal to today or later, gives false. With AutoDay '1' and
    // BusiDate one day before today, the close is due unless DayOver is '2'.
    if (!busi.isValid() || busi >= today)
        return false;
    return GetSysVariable(c, QStringLiteral("DayOver")) != QLatin1String("2");
}

bool DayIsClosed(Connection &c) {
    // Only DayOver '1' counts as closed here.
    return GetSysVariable(c, QStringLiteral("DayOver")) == QLatin1String("1");
}

bool VerifyCurrentPassword(Connection &c, const QString &operatorNo, const QString &password) {
    Query q(c, QStringLiteral("SELECT BNPASSWORD FROM BMAN WHERE BNNO = :BNNO"));
    q.bind(QStringLiteral(":BNNO"), operatorNo).exec();
    // An unknown operator number gives false without calling VerifyPassword.
    return q.next() && VerifyPassword(q.text(QStringLiteral("BNPASSWORD")), password);
}

} // namespace vz
