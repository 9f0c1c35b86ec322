/*
 * Reads and writes the recipes of composite ("03") and set-meal ("04") dishes: the FOODMAKEUP
 * lines that tie a main dish to component dishes with a quantity, and the CONTENTS price and cost
 * derived from them. Each write runs in its own Transaction and, before commit, logs the operation
 * and raises a Food master change notice, so log and notice commit together with the data.
 * SaveComponent takes the recipe writer turn, confirms the main dish exists and runs CheckNoCycle
 * before writing. CandidateSearch builds the component-picker SQL that FindCandidates runs, while
 * LookUpDish matches one exact code or quick code.
 */
#include "MakeupStore.h"

#include "ChangeNotice.h"
#include "FoodTexts.h"
#include "OperationLog.h"
#include "Query.h"
#include "StampKeys.h"
#include "WriterTurn.h"

#include <QSet>

namespace vz {

namespace ft = texts::food;

namespace {

// Sums, over the main dish's lines, the component's column times its quantity; lines at 10 x 2 and
// 5 x 1 give 25. The column name is spliced into the SQL, so only the fixed PRICE and COST names
// may be passed. No row gives Money().
Money componentSum(Connection &c, const QString &column, const QString &mainNo) {
    Query q(c, QStringLiteral("SELECT SUM(%1) AS TOTAL FROM CONTENTS C, FOODMAKEUP F "
                              "WHERE F.MAINFOODNO = :NO AND C.FOODNO = F.FOODNO")
                   .arg(fixedMul(QStringLiteral("C.") + column, QStringLiteral("F.FOODCOUNT"))));
    q.bind(QStringLiteral(":NO"), mainNo).exec();
    return q.next() ? q.money(QStringLiteral("TOTAL")) : Money();
}

// The column name is spliced into the SQL as in componentSum; logging and notice are left to the
// callers' transaction.
void setMoney(Connection &c, const QString &column, const QString &no, Money value) {
    Query(c, QStringLiteral("UPDATE CONTENTS SET %1 = :VALUE WHERE FOODNO = :NO").arg(column))
        .bind(QStringLiteral(":VALUE"), value)
        .bind(QStringLiteral(":NO"), no)
        .exec();
}

// Falls back to the code when the dish is missing or has an empty name, so the cycle message never
// shows a blank.
QString dishName(Connection &c, const QString &no) {
    Query q(c, QStringLiteral("SELECT NAME FROM CONTENTS WHERE FOODNO = :NO"));
    q.bind(QStringLiteral(":NO"), no).exec();
    const QString name = q.next() ? q.text(QStringLiteral("NAME")) : QString();
    return name.isEmpty() ? no : name;
}

// Field order follows DishFound (FOODNO, NAME, UNIT, PRICE, SHORTCAT, FTNO); both callers select
// these columns by name.
DishFound readDish(Query &q) {
    return {q.text(QStringLiteral("FOODNO")),   q.text(QStringLiteral("NAME")),
            q.text(QStringLiteral("UNIT")),     q.money(QStringLiteral("PRICE")),
            q.text(QStringLiteral("SHORTCAT")), q.text(QStringLiteral("FTNO"))};
}

} // namespace

// Exact string match: a type code with spaces or another spelling counts as having no components.
bool HasComponents(const QString &ftno) {
    return ftno == QLatin1String("03") || ftno == QLatin1String("04");
}

// A set meal takes singles and composites but never another set meal; any other type gets an empty
// list.
QStringList ComponentTypes(const QString &mainType) {
    if (mainType == QLatin1String("03"))
        return {QStringLiteral("01"), QStringLiteral("02")};
    if (mainType == QLatin1String("04"))
        return {QStringLiteral("02"), QStringLiteral("03")};
    return {};
}

QString NewDishType(const QString &bigCategory) {
    return bigCategory == QLatin1String("9") ? QStringLiteral("01") : QStringLiteral("02");
}

// Trace: big category "9" always gives "01"; elsewhere picking "01" or the current type keeps
// current with no clearing; current "03" with picked "04" gives {"04", true}.
DishTypeChoice ChooseDishType(const QString &bigCategory, const QString &picked, const QString &current) {
    if (bigCategory == QLatin1String("9"))
        return {QStringLiteral("01")};
    if (picked == QLatin1String("01") || picked == current)
        return {current};
    return {picked, true};
}

Money ComponentPrice(Connection &c, const QString &mainNo) {
    return componentSum(c, QStringLiteral("PRICE"), mainNo);
}
Money ComponentCost(Connection &c, const QString &mainNo) {
    return componentSum(c, QStringLiteral("COST"), mainNo);
}
// Price, log line and change notice commit together or not at all.
void SetDishPrice(Connection &c, const QString &no, Money price, const QString &operatorNo) {
    Transaction t(c);
    setMoney(c, QStringLiteral("PRICE"), no, price);
    LogOperation(c, operatorNo, QStringLiteral("修改"), QStringLiteral("CONTENTS"), no,
                 QStringLiteral("PRICE"));
    NotifyChange(c, ChangeKind::Master, MasterKey::Food);
    t.commit();
}
void SetDishCost(Connection &c, const QString &no, Money cost, const QString &operatorNo) {
    Transaction t(c);
    setMoney(c, QStringLiteral("COST"), no, cost);
    LogOperation(c, operatorNo, QStringLiteral("修改"), QStringLiteral("CONTENTS"), no,
                 QStringLiteral("COST"));
    NotifyChange(c, ChangeKind::Master, MasterKey::Food);
    t.commit();
}

// One log line keyed by the main dish covers every removed component line.
void ClearMakeup(Connection &c, const QString &mainNo, const QString &operatorNo) {
    Transaction t(c);
    Query(c, QStringLiteral("DELETE FROM FOODMAKEUP WHERE MAINFOODNO = :NO"))
        .bind(QStringLiteral(":NO"), mainNo)
        .exec();
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("FOODMAKEUP"), mainNo);
    NotifyChange(c, ChangeKind::Master, MasterKey::Food);
    t.commit();
}

// Breadth-first walk of FOODMAKEUP downward from the component. Example: saving B into A while B
// holds C and C holds A reaches A and is refused.
StepResult CheckNoCycle(Connection &c, const QString &mainNo, const QString &componentNo) {
    if (mainNo == componentNo)
        return StepResult::refused(tr8(ft::MakeupSelf));
    // Walks down from the component; reaching the main dish would close a loop.
    QSet<QString> seen{componentNo};
    QStringList pending{componentNo};
    // One prepared statement is rebound for each pending dish.
    Query q(c, QStringLiteral("SELECT FOODNO FROM FOODMAKEUP WHERE MAINFOODNO = :NO"));
    while (!pending.isEmpty()) {
        // Read whole before the next statement: a forward-only result does not survive one.
        QStringList parts;
        q.bind(QStringLiteral(":NO"), pending.takeFirst()).exec();
        while (q.next())
            parts.append(q.text(QStringLiteral("FOODNO")));
        for (const QString &part : parts) {
            if (part == mainNo)
                return StepResult::refused(
                    tr8(ft::MakeupCycle).arg(dishName(c, componentNo), dishName(c, mainNo)));
            // seen keeps a component shared by several branches from being walked twice and ends
            // the walk even if the stored data already holds a loop.
            if (!seen.contains(part)) {
                seen.insert(part);
                pending.append(part);
            }
        }
    }
    return StepResult::done();
}


// A blank component code is refused before any transaction or turn is taken.
MakeupSaveResult SaveComponent(Connection &c, const MakeupRow &row, const QString &operatorNo) {
    if (row.FOODNO.trimmed().isEmpty())
        return {StepResult::refused(tr8(ft::CodeNotFound)), {}};
    Transaction t(c);
    // Recipe writers take turns, so that A in B and B in A saved at once cannot both pass the
    // cycle check (locking the two dishes would not stop a longer loop closed by two saves).
    // Readers are not held up. SQLite's immediate transaction already serialises.
    TakeWriterTurn(c, WriterTurn::Recipes);
    // Checked inside the writer turn, so a main dish deleted by another workstation is caught
    // before a line is written for it.
    Query main(c, QStringLiteral("SELECT 1 AS X FROM CONTENTS WHERE FOODNO = :NO"));
    main.bind(QStringLiteral(":NO"), row.MAINFOODNO).exec();
    if (!main.next())
        return {StepResult::refused(tr8(ft::MainDishMissing).arg(row.MAINFOODNO)), {}};
    if (auto r = CheckNoCycle(c, row.MAINFOODNO, row.FOODNO); !r)
        return {r, {}};
    // An empty ID means a new line; an existing ID keeps its value and is updated in place.
    const bool adding = row.ID.isEmpty();
    const QString id = adding ? NextStampKey(c, QStringLiteral("FOODMAKEUP"), QStringLiteral("ID")) : row.ID;
    // The update rewrites MAINFOODNO and FOODNO as well as the quantity, so a line can be moved to
    // another dish or component.
    Query q(c, adding ? QStringLiteral("INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) "
                                       "VALUES (:ID, :MAIN, :NO, :COUNT)")
                      : QStringLiteral(
                            "UPDATE FOODMAKEUP SET MAINFOODNO = :MAIN, FOODNO = :NO, FOODCOUNT = :COUNT "
                            "WHERE ID = :ID"));
    q.bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":MAIN"), row.MAINFOODNO)
        .bind(QStringLiteral(":NO"), row.FOODNO)
        .bind(QStringLiteral(":COUNT"), row.FOODCOUNT)
        .exec();
    // The log key is the line ID, with the main dish code as the extra field.
    LogOperation(c, operatorNo, adding ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("FOODMAKEUP"), id, row.MAINFOODNO);
    NotifyChange(c, ChangeKind::Master, MasterKey::Food);
    t.commit();
    return {StepResult::done(), id};
}

// Example: mainType "03" with typed "ab" selects FTNO "01" or "02" and binds P1 to
// StartsWithPattern("AB") and P2 to StartsWithPattern("ab").
CandidateQuery CandidateSearch(const QString &mainType, const QString &typed) {
    QStringList types = ComponentTypes(mainType);
    // A dish that takes no components offers nothing; no item has an empty type.
    while (types.size() < 2)
        types.append(QString());
    CandidateQuery out;
    QString filter;
    if (!typed.isEmpty()) {
        // Codes compare upper case on both back ends; the quick-code column ignores case itself.
        filter = QStringLiteral(" AND (UPPER(FOODNO) LIKE :P1 ESCAPE '\\' OR SHORTCAT LIKE :P2 ESCAPE '\\')");
        out.params = {{QStringLiteral(":P1"), StartsWithPattern(typed.toUpper())},
                      {QStringLiteral(":P2"), StartsWithPattern(typed)}};
    }
    out.sql = QStringLiteral("SELECT FOODNO, NAME, UNIT, PRICE, SHORTCAT, FTNO FROM CONTENTS "
                             "WHERE (FTNO = :T1 OR FTNO = :T2)%1 ORDER BY FOODNO")
                  .arg(filter);
    // Prepending T2 then T1 gives the parameter order T1, T2, P1, P2.
    out.params.prepend({QStringLiteral(":T2"), types[1]});
    out.params.prepend({QStringLiteral(":T1"), types[0]});
    return out;
}

// Every parameter is bound as text via toString, so all CandidateSearch values must be strings.
QList<DishFound> FindCandidates(Connection &c, const QString &mainType, const QString &typed) {
    const CandidateQuery search = CandidateSearch(mainType, typed);
    Query q(c, search.sql);
    for (const auto &[name, value] : search.params)
        q.bind(name, value.toString());
    q.exec();
    QList<DishFound> out;
    while (q.next())
        out.append(readDish(q));
    return out;
}

// A code of one dish can equal the quick code of another; the match lowest in FOODNO order wins.
std::optional<DishFound> LookUpDish(Connection &c, const QString &typed) {
    Query q(c, QStringLiteral("SELECT FOODNO, NAME, UNIT, PRICE, SHORTCAT, FTNO FROM CONTENTS "
                              "WHERE UPPER(FOODNO) = :NO OR SHORTCAT = :SHORTCAT ORDER BY FOODNO"));
    q.bind(QStringLiteral(":NO"), typed.toUpper()).bind(QStringLiteral(":SHORTCAT"), typed).exec();
    if (!q.next())
        return std::nullopt;
    return readDish(q);
}

} // namespace vz
