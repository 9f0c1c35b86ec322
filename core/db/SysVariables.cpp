/*
 * Reads and writes named text values in SYSVARIABLE and manages the venue code kept there. A read
 * returns empty for a missing row. It wraps only unclassified failures with the variable name; a
 * write is an upsert. SetVenueCode chains its checks: raise case and trim, check the form, then
 * inside a transaction skip an unchanged code, refuse once a publication exists, write and commit.
 */
#include "SysVariables.h"

#include "DbTexts.h"
#include "Query.h"

#include <QRegularExpression>

namespace vz {

namespace {
const char *const ReadFailedText = "系统变量“%1”读取失败：%2";
} // namespace

QString ReadSysVariable(Connection &c, const QString &name) {
    try {
        Query q(c, QStringLiteral("SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :vrname"));
        q.bind(QStringLiteral(":vrname"), name).exec();
        return q.next() ? q.text(QStringLiteral("vrvalue")) : QString();
    } catch (const DbError &e) {
        // A failure of its own kind is named by that kind; another is told with the variable.
        if (e.kind() != DbError::Kind::Other)
            throw;
        throw DbError(tr8(ReadFailedText).arg(name, e.message()));
    }
}

QString GetSysVariable(Connection &c, const QString &name) {
    return ReadSysVariable(c, name);
}

bool SetSysVariable(Connection &c, const QString &name, const QString &value)
{
    Query q(c, QStringLiteral("INSERT INTO SYSVARIABLE(vrname, vrvalue) VALUES(:vrname, :vrvalue) "
                              "ON CONFLICT (vrname) DO UPDATE SET vrvalue = excluded.vrvalue"));
    q.bind(QStringLiteral(":vrname"), name).bind(QStringLiteral(":vrvalue"), value).exec();
    return true;
}

QString VenueCode(Connection &c) {
    return ReadSysVariable(c, QLatin1String(VenueCodeVariable));
}

QString VenueCodeProblem(const QString &code) {
    // Examples: "AB12" fits. "A" is too short, and "A-1" and lower-case "ab" fail, which is why
    // SetVenueCode raises case first.
    static const QRegularExpression fit(QStringLiteral("^[A-Z0-9]{2,10}$"));
    return fit.match(code).hasMatch() ? QString() : tr8(dbtexts::VenueCodeForm);
}

bool VenuePublished(Connection &c) {
    // SQLite workstations never publish, so no query is made for them.
    if (c.verType() != VerType::Net)
        return false;
    Query q(c, QStringLiteral("SELECT 1 AS X FROM pg_publication WHERE pubname = 'vavazavi_chain'"));
    q.exec();
    return q.next();
}

StepResult SetVenueCode(Connection &c, const QString &typed) {
    const QString code = typed.trimmed().toUpper();
    if (const QString why = VenueCodeProblem(code); !why.isEmpty())
        return StepResult::refused(why);
    Transaction t(c);
    // Re-entering the stored code succeeds without a write, even after the venue has published.
    if (VenueCode(c) == code)
        return StepResult::done();
    // The database refuses it too (a trigger), whoever writes the variable.
    if (VenuePublished(c))
        return StepResult::refused(tr8(dbtexts::VenueCodePublished));
    SetSysVariable(c, QLatin1String(VenueCodeVariable), code);
    t.commit();
    return StepResult::done();
}

} // namespace vz
