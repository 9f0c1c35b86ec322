/*
 * Saves and deletes the menu master data (dishes, categories, big categories, discount schemes and
 * their lines, dispatch types and units) and proposes a dish's quick code from the GB-encoded
 * bytes of its name. A save checks the key outside any transaction, then opens a Transaction,
 * refuses a new or changed code that another row holds, inserts when the original code is empty or
 * else updates the row found by it, carries a changed code to referring columns through CarryCode,
 * logs the operation and commits. Most deletes first test, inside the same transaction, that
 * nothing still refers to the code. Returning a refusal before commit leaves the transaction
 * uncommitted. Dish, category and big category changes also post a change notice for the food
 * master data.
 */
#include "FoodStore.h"

#include "ChangeNotice.h"
#include "CodeCarry.h"

#include "FoodTexts.h"
#include "OperationLog.h"
#include "Query.h"
#include "RowExists.h"
#include "SetupLimits.h"
#include "StampKeys.h"
#include "Texts.h"

#include <QStringEncoder>

namespace vz {

namespace ft = texts::food;

namespace {

// True when the query returns a row for value; the SQL must name its one parameter :NO.
bool exists(Connection &c, const QString &sql, const QString &value) {
    return RowExists(c, sql, QStringLiteral(":NO"), value);
}

// Runs a statement whose one parameter is :NO, as every single-key delete in this file does,
// including the delete of a scheme line by its ID.
void execWith(Connection &c, const QString &sql, const QString &value) {
    Query(c, sql).bind(QStringLiteral(":NO"), value).exec();
}


// A new code, or a changed one, must not be taken by another row of the table.
StepResult codeFree(Connection &c, const QString &sql, const QString &originalNo, const QString &newNo,
                    const QString &label) {
    // An unchanged code skips the query, so a row is never refused for clashing with itself. When
    // adding, originalNo is empty and differs from any valid code, so the test always runs. For
    // example, renaming "01" to "02" while "02" exists is refused, and saving "01" as "01" is not.
    if (originalNo == newNo || !exists(c, sql, newNo))
        return StepResult::done();
    return StepResult::refused(tr8(ft::CodeTaken).arg(label, newNo));
}

StepResult missing(const QString &label, const QString &no) {
    // Builds the refusal given when the row to update or delete is no longer found under its code.
    return RowMissingRefusal(label, no);
}

// The update of a row by its stored code must find it.
StepResult updated(Query &q, const QString &label, const QString &originalNo) {
    // The query must already have every parameter bound, :OLD included; exec runs it here.
    q.exec();
    // Exactly one row must change. A count of 0 means no row held the original code any more, and
    // the caller returns this refusal before commit.
    return q.rowsAffected() == 1 ? StepResult::done() : missing(label, originalNo);
}

// One pinyin initial with the lowest GB2312 code it starts at; each range ends where the next
// entry starts.
struct PinyinRange {
    char letter;
    int first; // GB2312 code of the first character read with this initial
};

// The first-level GB2312 characters are ordered by pinyin; each initial starts at these codes.
constexpr PinyinRange pinyinRanges[] = {
    {'A', 0xB0A1}, {'B', 0xB0C5}, {'C', 0xB2C1}, {'D', 0xB4EE}, {'E', 0xB6EA}, {'F', 0xB7A2},
    {'G', 0xB8C1}, {'H', 0xB9FE}, {'J', 0xBBF7}, {'K', 0xBFA6}, {'L', 0xC0AC}, {'M', 0xC2E8},
    {'N', 0xC4C3}, {'O', 0xC5B6}, {'P', 0xC5BE}, {'Q', 0xC6DA}, {'R', 0xC8BB}, {'S', 0xC8F6},
    {'T', 0xCBFA}, {'W', 0xCDDA}, {'X', 0xCEF4}, {'Y', 0xD1B9}, {'Z', 0xD4D1}};
// Codes above this value belong to no initial and add nothing to a quick code.
constexpr int lastFirstLevel = 0xD7F9;

// Scans every range and keeps the letter of the last one whose start is at or below code. For
// example, 0xB0C5 passes 'A' and 'B' but not 'C', so it gives 'B'. A code below the first start or
// above lastFirstLevel returns a null QChar. The table has no I, U or V, so those letters never
// appear.
QChar initialOf(int code) {
    if (code < pinyinRanges[0].first || code > lastFirstLevel)
        return {};
    QChar letter;
    for (const PinyinRange &r : pinyinRanges)
        if (code >= r.first)
            letter = QLatin1Char(r.letter);
    return letter;
}

// The encoders are tried in order, and the first one Qt can build encodes the text. If none is
// available, the result is empty and QuickCode returns an empty string.
QByteArray gbBytes(const QString &text) {
    // Names were typed in the Chinese Windows code page; GB18030 holds the same bytes for it.
    for (const char *name : {"GBK", "GB18030", "GB2312"}) {
        QStringEncoder encoder(name);
        if (encoder.isValid())
            return encoder.encode(text);
    }
    return {};
}

} // namespace

// Keeps only the bytes at or above 0xA1, so Latin letters, digits and spaces add nothing. The kept
// bytes are then read two at a time as one code each, and the initial of each code is looked up.
QString QuickCode(const QString &name) {
    QByteArray high;
    for (const char b : gbBytes(name))
        if (static_cast<unsigned char>(b) >= 0xA1)
            high.append(b);
    QString code;
    // Four characters at most; a symbol or a rarer character takes a place and adds nothing.
    for (int i = 0; i + 1 < high.size() && i < 8; i += 2) {
        // The pair becomes one big-endian number; bytes 0xB0 and 0xC5 give 0xB0C5.
        const int c = static_cast<unsigned char>(high[i]) * 256 + static_cast<unsigned char>(high[i + 1]);
        if (const QChar letter = initialOf(c); !letter.isNull())
            code.append(letter);
    }
    return code;
}

Money ProposedCost(Money price, qint64 ratePercent) {
    // Passes the rate to Money::percent as a Money of ratePercent whole units; the arithmetic and
    // rounding are Money's.
    return price.percent(Money::units(ratePercent));
}

// Built once, on the first call, and shared after that. FOODMAKEUP appears twice. As FOODNO it
// holds the dish as a component, which blocks deletion. As MAINFOODNO it holds the dish's own
// composition, which is carried on a rename and removed by DeleteDish.
const QList<DishReference> &DishReferences() {
    static const QList<DishReference> refs = {
        {QStringLiteral("DAYCONSUME"), QStringLiteral("FOODNO"), true},
        {QStringLiteral("CONSUME"), QStringLiteral("FOODNO"), true},
        {QStringLiteral("DAYJZB"), QStringLiteral("FOODNO"), true},
        {QStringLiteral("FOODMAKEUP"), QStringLiteral("FOODNO"), true},
        {QStringLiteral("FOODWLMXB"), QStringLiteral("FOODNO"), true},
        {QStringLiteral("XSB"), QStringLiteral("FOODNO"), true},
        // The dish's own composition goes with it.
        {QStringLiteral("FOODMAKEUP"), QStringLiteral("MAINFOODNO"), false}};
    return refs;
}

// Needs a valid code and a chosen category before anything touches the database. A DbError of kind
// Other becomes a refusal; any other DbError propagates to the caller.
StepResult SaveDish(Connection &c, const QString &originalNo, const MenuDishRow &row, const QString &operatorNo) {
    if (auto r = CheckKey(tr8(ft::ColNo), row.FOODNO, limits::DishNoLength); !r)
        return r;
    if (row.SSNO.isEmpty())
        return StepResult::refused(tr8(ft::ChooseCategory));
    try {
        Transaction t(c);
        // This check also runs when adding, since an empty originalNo never equals the code. The
        // refusal names the dish that already holds the code.
        if (originalNo != row.FOODNO) {
            Query q(c, QStringLiteral("SELECT NAME FROM CONTENTS WHERE FOODNO = :NO"));
            q.bind(QStringLiteral(":NO"), row.FOODNO).exec();
            if (q.next())
                return StepResult::refused(
                    tr8(ft::DishCodeTaken).arg(row.FOODNO, q.text(QStringLiteral("NAME"))));
        }
        const bool adding = originalNo.isEmpty();
        QString formerCategory;
        // The category is read before the update. If the row is gone, formerCategory stays empty,
        // and the update below refuses anyway.
        if (!adding) {
            Query was(c, QStringLiteral("SELECT SSNO FROM CONTENTS WHERE FOODNO = :NO"));
            was.bind(QStringLiteral(":NO"), originalNo).exec();
            if (was.next())
                formerCategory = was.text(QStringLiteral("SSNO"));
        }
        // Referring rows are moved only when an existing dish is renumbered, and this happens
        // before CONTENTS itself is updated.
        if (!adding && originalNo != row.FOODNO) {
            QList<CodeUse> columns;
            for (const DishReference &r : DishReferences())
                columns.append({r.table, r.column});
            CarryCode(c, columns, originalNo, row.FOODNO);
        }
        // Every save leaves the dish without stock control; the stock screen sets it again.
        Query q(c, adding ? QStringLiteral(
                                "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, TIMEPRICE, "
                                "SHORTCAT, COST, TC, FTNO, \"limit\", STORECOUNT, MaxStore, MinStore) "
                                "VALUES (:NEW, :NAME, :SSNO, :UNIT, :PRICE, :TIMEPRICE, :SHORTCAT, :COST, "
                                ":TC, :FTNO, :LIMIT, 0, :MaxStore, :MinStore)")
                          : QStringLiteral("UPDATE CONTENTS SET FOODNO = :NEW, NAME = :NAME, SSNO = :SSNO, "
                                           "UNIT = :UNIT, PRICE = :PRICE, TIMEPRICE = :TIMEPRICE, "
                                           "SHORTCAT = :SHORTCAT, COST = :COST, TC = :TC, FTNO = :FTNO, "
                                           "\"limit\" = :LIMIT, STORECOUNT = 0, MaxStore = :MaxStore, "
                                           "MinStore = :MinStore WHERE FOODNO = :OLD"));
        // The quick code is stored in upper case. An empty item type is written as "02". The stock
        // limit always gets the LimitNone text.
        q.bind(QStringLiteral(":NEW"), row.FOODNO)
            .bind(QStringLiteral(":NAME"), row.NAME)
            .bind(QStringLiteral(":SSNO"), row.SSNO)
            .bind(QStringLiteral(":UNIT"), row.UNIT)
            .bind(QStringLiteral(":PRICE"), row.PRICE)
            .bind(QStringLiteral(":TIMEPRICE"), row.TIMEPRICE)
            .bind(QStringLiteral(":SHORTCAT"), row.SHORTCAT.toUpper())
            .bind(QStringLiteral(":COST"), row.COST)
            .bind(QStringLiteral(":TC"), row.TC)
            .bind(QStringLiteral(":FTNO"), row.FTNO.isEmpty() ? QStringLiteral("02") : row.FTNO)
            .bind(QStringLiteral(":LIMIT"), tr8(ft::LimitNone))
            .bind(QStringLiteral(":MaxStore"), row.MaxStore)
            .bind(QStringLiteral(":MinStore"), row.MinStore);
        if (adding) {
            q.exec();
        } else {
            // :OLD exists only in the UPDATE text, so it is bound only on this branch.
            q.bind(QStringLiteral(":OLD"), originalNo);
            if (auto r = updated(q, tr8(ft::BoxDishes), originalNo); !r)
                return r;
            // Only an update that moves the dish to another category calls FollowDishCategory; a
            // new dish never does.
            if (formerCategory != row.SSNO)
                FollowDishCategory(c, row.FOODNO);
        }
        // The former code is logged only when the code changed, so a plain edit logs an empty one.
        LogOperation(c, operatorNo, adding ? QStringLiteral("增加") : QStringLiteral("修改"),
                     QStringLiteral("CONTENTS"), row.FOODNO,
                     originalNo == row.FOODNO ? QString() : originalNo);
        NotifyChange(c, ChangeKind::Master, MasterKey::Food);
        t.commit();
    } catch (const DbError &e) {
        // Only a failure without a kind of its own is told in the dish screen's words.
        if (e.kind() != DbError::Kind::Other)
            throw;
        return StepResult::refused(tr8(ft::DishSaveFailed));
    }
    return StepResult::done();
}

// Refuses while any referring table marked inUse still holds the code. DbError handling is the
// same as in SaveDish.
StepResult DeleteDish(Connection &c, const QString &no, const QString &operatorNo) {
    try {
        // Checked inside the transaction, so that nobody orders the dish in between.
        Transaction t(c);
        for (const DishReference &r : DishReferences()) {
            // The table and column come only from the fixed DishReferences list, so the text
            // substituted into the SQL is never user input. The loop stops at the first use it
            // finds.
            if (r.inUse &&
                exists(c, QStringLiteral("SELECT 1 AS X FROM %1 WHERE %2 = :NO").arg(r.table, r.column), no))
                return StepResult::refused(tr8(ft::DishInUse));
        }
        // The composition rows owned by the dish go first, and then the dish row, both in the one
        // transaction.
        execWith(c, QStringLiteral("DELETE FROM FOODMAKEUP WHERE MAINFOODNO = :NO"), no);
        execWith(c, QStringLiteral("DELETE FROM CONTENTS WHERE FOODNO = :NO"), no);
        LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("CONTENTS"), no);
        NotifyChange(c, ChangeKind::Master, MasterKey::Food);
        t.commit();
    } catch (const DbError &e) {
        // Only a failure without a kind of its own is told in the dish screen's words.
        if (e.kind() != DbError::Kind::Other)
            throw;
        return StepResult::refused(tr8(ft::DishSaveFailed));
    }
    return StepResult::done();
}

// Unlike SaveDish, this function lets any DbError propagate. The label joins the page name and the
// code column title, for both the key check and the code-taken refusal.
StepResult SaveCategory(Connection &c, const QString &originalNo, const CategoryRow &row,
                        const QString &operatorNo) {
    const QString label = tr8(ft::PageCategories) + tr8(ft::ColNo);
    if (auto r = CheckKey(label, row.SSNO, limits::SetupCodeLength); !r)
        return r;
    if (row.BSNO.isEmpty())
        return StepResult::refused(tr8(ft::ChooseBigCategory));
    Transaction t(c);
    if (auto r = codeFree(c, QStringLiteral("SELECT 1 AS X FROM SPECSORT WHERE SSNO = :NO"), originalNo,
                          row.SSNO, label);
        !r)
        return r;
    const bool adding = originalNo.isEmpty();
    QString formerBand;
    if (!adding) {
        // The former big category is kept so that FollowCategoryBand runs only when it actually
        // changed.
        Query was(c, QStringLiteral("SELECT BSNO FROM SPECSORT WHERE SSNO = :NO"));
        was.bind(QStringLiteral(":NO"), originalNo).exec();
        if (was.next())
            formerBand = was.text(QStringLiteral("BSNO"));
    }
    Query q(c, adding ? QStringLiteral(
                            "INSERT INTO SPECSORT (SSNO, BSNO, SSName, isPERCENT, SEVICE, TSCONSUME, COST, "
                            "OUTNO) VALUES (:NEW, :BSNO, :SSName, :isPERCENT, :SEVICE, :TSCONSUME, :COST, "
                            ":OUTNO)")
                      : QStringLiteral("UPDATE SPECSORT SET SSNO = :NEW, BSNO = :BSNO, SSName = :SSName, "
                                       "isPERCENT = :isPERCENT, SEVICE = :SEVICE, TSCONSUME = :TSCONSUME, "
                                       "COST = :COST, OUTNO = :OUTNO WHERE SSNO = :OLD"));
    q.bind(QStringLiteral(":NEW"), row.SSNO)
        .bind(QStringLiteral(":BSNO"), row.BSNO)
        .bind(QStringLiteral(":SSName"), row.SSName)
        .bind(QStringLiteral(":isPERCENT"), row.isPERCENT)
        .bind(QStringLiteral(":SEVICE"), row.SEVICE)
        .bind(QStringLiteral(":TSCONSUME"), row.TSCONSUME)
        .bind(QStringLiteral(":COST"), row.COST)
        .bind(QStringLiteral(":OUTNO"), row.OUTNO);
    if (adding) {
        q.exec();
    } else {
        // :OLD exists only in the UPDATE text, so it is bound only on this branch.
        q.bind(QStringLiteral(":OLD"), originalNo);
        if (auto r = updated(q, tr8(ft::PageCategories), originalNo); !r)
            return r;
        // Dishes and scheme lines stay with their category.
        CarryCode(c,
              {{QStringLiteral("CONTENTS"), QStringLiteral("SSNO")},
               {QStringLiteral("REBATEDETAIL"), QStringLiteral("SSNO")}},
              originalNo, row.SSNO);
        // This runs after CarryCode, so the lines already hold the new code. They take the
        // category's new name even when only the name changed.
        Query(c, QStringLiteral("UPDATE REBATEDETAIL SET SSNAME = :NAME WHERE SSNO = :NO"))
            .bind(QStringLiteral(":NAME"), row.SSName)
            .bind(QStringLiteral(":NO"), row.SSNO)
            .exec();
        if (formerBand != row.BSNO)
            FollowCategoryBand(c, row.SSNO);
    }
    LogOperation(c, operatorNo, adding ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("SPECSORT"), row.SSNO, originalNo == row.SSNO ? QString() : originalNo);
    NotifyChange(c, ChangeKind::Master, MasterKey::Food);
    t.commit();
    return StepResult::done();
}

// Refused while any dish is in the category. Otherwise its scheme lines are removed and then the
// category itself.
StepResult DeleteCategory(Connection &c, const QString &no, const QString &operatorNo) {
    Transaction t(c);
    if (exists(c, QStringLiteral("SELECT 1 AS X FROM CONTENTS WHERE SSNO = :NO"), no))
        return StepResult::refused(tr8(ft::CategoryInUse));
    // A scheme line of a category that is gone would discount nothing.
    execWith(c, QStringLiteral("DELETE FROM REBATEDETAIL WHERE SSNO = :NO"), no);
    execWith(c, QStringLiteral("DELETE FROM SPECSORT WHERE SSNO = :NO"), no);
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("SPECSORT"), no);
    NotifyChange(c, ChangeKind::Master, MasterKey::Food);
    t.commit();
    return StepResult::done();
}

// Same flow as SaveCategory; a renumbered big category is carried to the categories that belong to
// it.
StepResult SaveBigCategory(Connection &c, const QString &originalNo, const BigCategoryRow &row,
                           const QString &operatorNo) {
    const QString label = tr8(ft::PageBigCategories) + tr8(ft::ColNo);
    if (auto r = CheckKey(label, row.BSNO, limits::SetupCodeLength); !r)
        return r;
    Transaction t(c);
    if (auto r = codeFree(c, QStringLiteral("SELECT 1 AS X FROM BRANDSORT WHERE BSNO = :NO"), originalNo,
                          row.BSNO, label);
        !r)
        return r;
    if (originalNo.isEmpty()) {
        Query(c, QStringLiteral("INSERT INTO BRANDSORT (BSNO, BSName) VALUES (:NEW, :NAME)"))
            .bind(QStringLiteral(":NEW"), row.BSNO)
            .bind(QStringLiteral(":NAME"), row.BSName)
            .exec();
    } else {
        Query q(c, QStringLiteral("UPDATE BRANDSORT SET BSNO = :NEW, BSName = :NAME WHERE BSNO = :OLD"));
        q.bind(QStringLiteral(":NEW"), row.BSNO)
            .bind(QStringLiteral(":NAME"), row.BSName)
            .bind(QStringLiteral(":OLD"), originalNo);
        if (auto r = updated(q, tr8(ft::PageBigCategories), originalNo); !r)
            return r;
        // Only SPECSORT refers to a big category here, so only that column is carried.
        CarryCode(c, {{QStringLiteral("SPECSORT"), QStringLiteral("BSNO")}}, originalNo, row.BSNO);
    }
    LogOperation(c, operatorNo, originalNo.isEmpty() ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("BRANDSORT"), row.BSNO, originalNo == row.BSNO ? QString() : originalNo);
    NotifyChange(c, ChangeKind::Master, MasterKey::Food);
    t.commit();
    return StepResult::done();
}

// Refused while any category belongs to the big category.
StepResult DeleteBigCategory(Connection &c, const QString &no, const QString &operatorNo) {
    Transaction t(c);
    if (exists(c, QStringLiteral("SELECT 1 AS X FROM SPECSORT WHERE BSNO = :NO"), no))
        return StepResult::refused(tr8(ft::CategoryInUse));
    execWith(c, QStringLiteral("DELETE FROM BRANDSORT WHERE BSNO = :NO"), no);
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("BRANDSORT"), no);
    NotifyChange(c, ChangeKind::Master, MasterKey::Food);
    t.commit();
    return StepResult::done();
}

// Whitespace around the number is ignored. For example, " 150 " and "101" pass, "100" is refused
// as too small, and "abc" or "" is refused as not a number.
StepResult CheckSchemeNo(const QString &rbno) {
    bool ok = false;
    const int n = rbno.trimmed().toInt(&ok);
    if (!ok)
        return StepResult::refused(tr8(ft::SchemeNotNumber));
    if (n <= 100)
        return StepResult::refused(tr8(ft::SchemeTooSmall));
    return StepResult::done();
}

StepResult SaveScheme(Connection &c, const QString &originalNo, const SchemeRow &row,
                      const QString &operatorNo) {
    // The numeric rule is tested before the length limit, so a non-number is refused on that
    // ground first.
    if (auto r = CheckSchemeNo(row.RBNO); !r)
        return r;
    const QString label = tr8(ft::PageSchemes) + tr8(ft::ColNo);
    if (auto r = CheckKey(label, row.RBNO, limits::SetupCodeLength); !r)
        return r;
    Transaction t(c);
    if (auto r = codeFree(c, QStringLiteral("SELECT 1 AS X FROM REBATE WHERE RBNO = :NO"), originalNo,
                          row.RBNO, label);
        !r)
        return r;
    if (originalNo.isEmpty()) {
        Query(c, QStringLiteral("INSERT INTO REBATE (RBNO, RBNAME, REMARK) VALUES (:NEW, :NAME, :REMARK)"))
            .bind(QStringLiteral(":NEW"), row.RBNO)
            .bind(QStringLiteral(":NAME"), row.RBNAME)
            .bind(QStringLiteral(":REMARK"), row.REMARK)
            .exec();
    } else {
        Query q(c, QStringLiteral(
                       "UPDATE REBATE SET RBNO = :NEW, RBNAME = :NAME, REMARK = :REMARK WHERE RBNO = :OLD"));
        q.bind(QStringLiteral(":NEW"), row.RBNO)
            .bind(QStringLiteral(":NAME"), row.RBNAME)
            .bind(QStringLiteral(":REMARK"), row.REMARK)
            .bind(QStringLiteral(":OLD"), originalNo);
        if (auto r = updated(q, tr8(ft::PageSchemes), originalNo); !r)
            return r;
        // The scheme's lines follow a renumbered scheme.
        CarryCode(c, {{QStringLiteral("REBATEDETAIL"), QStringLiteral("RBNO")}}, originalNo, row.RBNO);
    }
    LogOperation(c, operatorNo, originalNo.isEmpty() ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("REBATE"), row.RBNO, originalNo == row.RBNO ? QString() : originalNo);
    t.commit();
    return StepResult::done();
}

// There is no use test: the scheme and all its lines are deleted and the delete is logged, even
// when no row matched the code.
StepResult DeleteScheme(Connection &c, const QString &no, const QString &operatorNo) {
    Transaction t(c);
    execWith(c, QStringLiteral("DELETE FROM REBATEDETAIL WHERE RBNO = :NO"), no);
    execWith(c, QStringLiteral("DELETE FROM REBATE WHERE RBNO = :NO"), no);
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("REBATE"), no);
    t.commit();
    return StepResult::done();
}

// Returns discarded=true for a line left without a name or a rate. A rate of 0 is set, so it is
// saved. A line with no scheme is refused.
SchemeLineResult SaveSchemeLine(Connection &c, const SchemeLine &line, const QString &operatorNo) {
    if (line.SSNAME.trimmed().isEmpty() || !line.REBATE)
        return {StepResult::done(), true, {}};
    if (line.RBNO.isEmpty())
        return {StepResult::refused(tr8(ft::ChooseScheme)), false, {}};
    Transaction t(c);
    // ID <> :ID excludes the line itself when it is edited. A new line has an empty ID and is
    // compared with every stored line.
    Query dup(c,
              QStringLiteral(
                  "SELECT 1 AS X FROM REBATEDETAIL WHERE ID <> :ID AND SSNAME = :SSNAME AND RBNO = :RBNO"));
    dup.bind(QStringLiteral(":ID"), line.ID)
        .bind(QStringLiteral(":SSNAME"), line.SSNAME)
        .bind(QStringLiteral(":RBNO"), line.RBNO)
        .exec();
    if (dup.next())
        return {StepResult::refused(tr8(ft::DuplicateLine)), false, {}};
    QString ssno = line.SSNO;
    // Takes the code of the first category in code order that has this name. If no category has
    // the name, the line keeps the SSNO it came with.
    Query cat(c, QStringLiteral("SELECT SSNO FROM SPECSORT WHERE SSName = :SSNAME ORDER BY SSNO"));
    cat.bind(QStringLiteral(":SSNAME"), line.SSNAME).exec();
    if (cat.next())
        ssno = cat.text(QStringLiteral("SSNO"));
    QString id = line.ID;
    const bool adding = id.isEmpty();
    // A new line gets its ID from NextStampKey before the insert, and that ID is returned to the
    // caller.
    if (adding)
        id = NextStampKey(c, QStringLiteral("REBATEDETAIL"), QStringLiteral("ID"));
    Query q(c, adding
                   ? QStringLiteral("INSERT INTO REBATEDETAIL (ID, RBNO, SSNO, SSNAME, REBATE) "
                                    "VALUES (:ID, :RBNO, :SSNO, :SSNAME, :REBATE)")
                   : QStringLiteral("UPDATE REBATEDETAIL SET RBNO = :RBNO, SSNO = :SSNO, SSNAME = :SSNAME, "
                                    "REBATE = :REBATE WHERE ID = :ID"));
    // REBATE is dereferenced only after the check at the top has shown it is set.
    q.bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":RBNO"), line.RBNO)
        .bind(QStringLiteral(":SSNO"), ssno)
        .bind(QStringLiteral(":SSNAME"), line.SSNAME)
        .bind(QStringLiteral(":REBATE"), *line.REBATE)
        .exec();
    LogOperation(c, operatorNo, adding ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("REBATEDETAIL"), id);
    t.commit();
    return {StepResult::done(), false, id};
}

void DeleteSchemeLine(Connection &c, const QString &id, const QString &operatorNo) {
    Transaction t(c);
    // The line is deleted by ID through the :NO parameter of execWith.
    execWith(c, QStringLiteral("DELETE FROM REBATEDETAIL WHERE ID = :NO"), id);
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("REBATEDETAIL"), id);
    t.commit();
}

// The EXISTS clause limits the update to lines whose category still exists. Without it, the
// subquery would set the name of an orphaned line to NULL.
void RefreshSchemeLineNames(Connection &c) {
    Query(c, QStringLiteral("UPDATE REBATEDETAIL SET SSNAME = (SELECT S.SSName FROM SPECSORT S "
                            "WHERE S.SSNO = REBATEDETAIL.SSNO) "
                            "WHERE EXISTS (SELECT 1 FROM SPECSORT S WHERE S.SSNO = REBATEDETAIL.SSNO)"))
        .exec();
}

QStringList CategoryNames(Connection &c) {
    QStringList names;
    // The code order matches the order SaveSchemeLine uses to pick a category when two share a
    // name.
    Query q(c, QStringLiteral("SELECT SSName FROM SPECSORT ORDER BY SSNO"));
    q.exec();
    while (q.next())
        names.append(q.text(QStringLiteral("SSName")));
    return names;
}

// Same flow as SaveBigCategory, except that no change notice is posted.
StepResult SaveOutType(Connection &c, const QString &originalNo, const OutTypeRow &row,
                       const QString &operatorNo) {
    const QString label = tr8(ft::PageOutTypes) + tr8(ft::ColNo);
    if (auto r = CheckKey(label, row.OUTNO, limits::SetupCodeLength); !r)
        return r;
    Transaction t(c);
    if (auto r = codeFree(c, QStringLiteral("SELECT 1 AS X FROM OUTTYPE WHERE OUTNO = :NO"), originalNo,
                          row.OUTNO, label);
        !r)
        return r;
    if (originalNo.isEmpty()) {
        Query(c, QStringLiteral("INSERT INTO OUTTYPE (OUTNO, OUTNAME) VALUES (:NEW, :NAME)"))
            .bind(QStringLiteral(":NEW"), row.OUTNO)
            .bind(QStringLiteral(":NAME"), row.OUTNAME)
            .exec();
    } else {
        Query q(c, QStringLiteral("UPDATE OUTTYPE SET OUTNO = :NEW, OUTNAME = :NAME WHERE OUTNO = :OLD"));
        q.bind(QStringLiteral(":NEW"), row.OUTNO)
            .bind(QStringLiteral(":NAME"), row.OUTNAME)
            .bind(QStringLiteral(":OLD"), originalNo);
        if (auto r = updated(q, tr8(ft::PageOutTypes), originalNo); !r)
            return r;
        // Categories and stations keep dispatching to the renumbered type.
        CarryCode(c,
              {{QStringLiteral("SPECSORT"), QStringLiteral("OUTNO")},
               {QStringLiteral("OUTROOMSET"), QStringLiteral("OUTNO")}},
              originalNo, row.OUTNO);
    }
    LogOperation(c, operatorNo, originalNo.isEmpty() ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("OUTTYPE"), row.OUTNO, originalNo == row.OUTNO ? QString() : originalNo);
    t.commit();
    return StepResult::done();
}

// Refused while any category or any station still uses the type.
StepResult DeleteOutType(Connection &c, const QString &no, const QString &operatorNo) {
    Transaction t(c);
    if (exists(c, QStringLiteral("SELECT 1 AS X FROM SPECSORT WHERE OUTNO = :NO"), no) ||
        exists(c, QStringLiteral("SELECT 1 AS X FROM OUTROOMSET WHERE OUTNO = :NO"), no))
        return StepResult::refused(tr8(texts::CannotDelete));
    execWith(c, QStringLiteral("DELETE FROM OUTTYPE WHERE OUTNO = :NO"), no);
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("OUTTYPE"), no);
    t.commit();
    return StepResult::done();
}

QList<QPair<QString, QString>> OutTypes(Connection &c) {
    QList<QPair<QString, QString>> out;
    Query q(c, QStringLiteral("SELECT OUTNO, OUTNAME FROM OUTTYPE ORDER BY OUTNO"));
    q.exec();
    while (q.next())
        out.append({q.text(QStringLiteral("OUTNO")), q.text(QStringLiteral("OUTNAME"))});
    return out;
}

// A unit is one SYSCODELIST row under the list key given by the UnitList text. No code is carried,
// since dishes hold the unit's name rather than its item code.
StepResult SaveUnit(Connection &c, const QString &originalItem, const UnitRow &row,
                    const QString &operatorNo) {
    const QString label = tr8(ft::EntryUnitNo);
    if (auto r = CheckKey(label, row.LSTITEM, limits::SetupCodeLength); !r)
        return r;
    const QString list = tr8(ft::UnitList);
    Transaction t(c);
    // A new or changed item must not already exist in the unit list. An unchanged item skips the
    // query.
    if (originalItem != row.LSTITEM) {
        Query q(c, QStringLiteral("SELECT 1 AS X FROM SYSCODELIST WHERE LSTNO = :LIST AND LSTITEM = :NO"));
        q.bind(QStringLiteral(":LIST"), list).bind(QStringLiteral(":NO"), row.LSTITEM).exec();
        if (q.next())
            return StepResult::refused(tr8(ft::CodeTaken).arg(label, row.LSTITEM));
    }
    if (originalItem.isEmpty()) {
        Query(c,
              QStringLiteral("INSERT INTO SYSCODELIST (LSTNO, LSTITEM, LSTNAME) VALUES (:LIST, :NEW, :NAME)"))
            .bind(QStringLiteral(":LIST"), list)
            .bind(QStringLiteral(":NEW"), row.LSTITEM)
            .bind(QStringLiteral(":NAME"), row.LSTNAME)
            .exec();
    } else {
        // The list key compares without case, so a row written as "unit" is found and made "UNIT".
        Query q(c, QStringLiteral("UPDATE SYSCODELIST SET LSTNO = :LIST, LSTITEM = :NEW, LSTNAME = :NAME "
                                  "WHERE LSTNO = :LIST2 AND LSTITEM = :OLD"));
        // The list key is bound twice, as :LIST and :LIST2, with the same value: once for the SET
        // clause and once for the WHERE clause.
        q.bind(QStringLiteral(":LIST"), list)
            .bind(QStringLiteral(":NEW"), row.LSTITEM)
            .bind(QStringLiteral(":NAME"), row.LSTNAME)
            .bind(QStringLiteral(":LIST2"), list)
            .bind(QStringLiteral(":OLD"), originalItem);
        if (auto r = updated(q, tr8(ft::PageUnits), originalItem); !r)
            return r;
    }
    LogOperation(c, operatorNo, originalItem.isEmpty() ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("SYSCODELIST"), row.LSTITEM,
                 originalItem == row.LSTITEM ? QString() : originalItem);
    t.commit();
    return StepResult::done();
}

StepResult DeleteUnit(Connection &c, const QString &item, const QString &operatorNo) {
    Transaction t(c);
    // Dishes hold the unit's name; a unit a dish is sold in stays.
    Query used(c, QStringLiteral("SELECT 1 AS X FROM CONTENTS WHERE UNIT = (SELECT LSTNAME FROM SYSCODELIST "
                                 "WHERE LSTNO = :LIST AND LSTITEM = :NO)"));
    // When the item is unknown, the subquery yields no name, no dish matches, and the delete below
    // affects no row, so the missing-row refusal is returned.
    used.bind(QStringLiteral(":LIST"), tr8(ft::UnitList)).bind(QStringLiteral(":NO"), item).exec();
    if (used.next())
        return StepResult::refused(tr8(texts::CannotDelete));
    Query q(c, QStringLiteral("DELETE FROM SYSCODELIST WHERE LSTNO = :LIST AND LSTITEM = :NO"));
    q.bind(QStringLiteral(":LIST"), tr8(ft::UnitList)).bind(QStringLiteral(":NO"), item).exec();
    // Anything other than exactly one deleted row is refused as missing, and the transaction is
    // not committed.
    if (q.rowsAffected() != 1)
        return missing(tr8(ft::PageUnits), item);
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("SYSCODELIST"), item);
    t.commit();
    return StepResult::done();
}

QStringList UnitNames(Connection &c) {
    QStringList names;
    // The names come in item-code order, for choosing a dish's unit.
    Query q(c, QStringLiteral("SELECT LSTNAME FROM SYSCODELIST WHERE LSTNO = :LIST ORDER BY LSTITEM"));
    q.bind(QStringLiteral(":LIST"), tr8(ft::UnitList)).exec();
    while (q.next())
        names.append(q.text(QStringLiteral("LSTNAME")));
    return names;
}

QList<QPair<QString, QString>> FoodTypes(Connection &c) {
    QList<QPair<QString, QString>> out;
    // The pairs come in code order, like OutTypes.
    Query q(c, QStringLiteral("SELECT FTNO, FTNAME FROM FOODTYPE ORDER BY FTNO"));
    q.exec();
    while (q.next())
        out.append({q.text(QStringLiteral("FTNO")), q.text(QStringLiteral("FTNAME"))});
    return out;
}

} // namespace vz
