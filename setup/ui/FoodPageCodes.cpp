/*
 * Sets up two simple code-and-name pages, big categories (BRANDSORT) and dispatch types (OUTTYPE),
 * through one shared builder. buildCodePage gives the table its two columns, a grid that is not
 * edited in place, one entry per column and a warning note. It also creates a StorePage whose save
 * passes the connection, the original key, the trimmed code and the name to the page's own save
 * callback. Each page adds the operator number in its callbacks and names what to refresh after a
 * change: the brand list for big categories, the lookups for dispatch types.
 */
#include "TfrmpageInputFood.h"

#include "DbGrid.h"
#include "FoodPageKit.h"
#include "FoodStore.h"
#include "FoodTexts.h"
#include "StorePage.h"
#include "Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vz {

using namespace foodpage;
namespace ft = texts::food;

// A page of codes and names (big categories, dispatch types) saved through a store routine.
int TfrmpageInputFood::buildCodePage(EditableTable *table, int pageIndex, const char *pageTitle,
                                     const ColumnDef &code, const ColumnDef &name, const char *noteText,
                                     const CodeSave &save, const CodeDelete &remove,
                                     const std::function<void()> &afterChange) {
    table->setColumns({code, name});
    // code is captured by value because callers pass temporary ColumnDefs that are gone once this
    // function returns. The lookup is "ed" plus the code column, such as edBSNO.
    table->setOnNewRecord([this, pageIndex, code] {
        if (auto *box = page(pageIndex)->findChild<QLineEdit *>(QStringLiteral("ed") + code.name))
            box->setFocus();
    });
    const int n = addPage(tr8(pageTitle), table);
    // With in-place editing off, rows are changed through the entries rather than the grid cells.
    pageGrid(n)->setEditInPlace(false);
    // Only the first column, the code, gets a fixed width.
    pageGrid(n)->setColumnWidths({64});
    addEntry(n, code.name);
    addEntry(n, name.name);
    pageLayout(n)->addWidget(note(noteText, page(n), true));

    // table, code, name and save are all captured by value for the same reason as above, since
    // this lambda runs long after buildCodePage has returned.
    auto *store = new StorePage(
        this, table, code.name,
        [table, code, name, save](const QString &original) {
            // The code is trimmed before saving, the name is not; original is passed through as
            // StorePage gives it.
            return save(database(), original, table->text(code.name).trimmed(), table->text(name.name));
        },
        [remove](const QString &key) { return remove(database(), key); });
    store->setAfterChange(afterChange);
    setPageButtons(n, store->buttons());
    // The page index is returned so callers can refer to the page.
    return n;
}

void TfrmpageInputFood::buildBigCategoriesPage() {
    m_bigCategories = makeTable(QStringLiteral("qy4"), QStringLiteral("BRANDSORT"), {QStringLiteral("BSNO")},
                                QStringLiteral("SELECT BSNO, BSName FROM BRANDSORT ORDER BY BSNO"));
    buildCodePage(
        m_bigCategories, BigCategoriesPage, ft::PageBigCategories,
        {.name = QStringLiteral("BSNO"), .caption = tr8(ft::ColNo), .maxLength = 3},
        {.name = QStringLiteral("BSName"), .caption = tr8(ft::ColBigName), .maxLength = 12},
        ft::NoteBigCategory,
        [](Connection &c, const QString &original, const QString &no, const QString &name) {
            // The shared CodeSave signature carries no operator, so each page adds operatorNo()
            // itself.
            return SaveBigCategory(c, original, {no, name}, operatorNo());
        },
        [](Connection &c, const QString &key) { return DeleteBigCategory(c, key, operatorNo()); },
        [this] { m_brandList->reopen(); });
}

void TfrmpageInputFood::buildOutTypesPage() {
    m_outTypes = makeTable(QStringLiteral("qy5"), QStringLiteral("OUTTYPE"), {QStringLiteral("OUTNO")},
                           QStringLiteral("SELECT OUTNO, OUTNAME FROM OUTTYPE ORDER BY OUTNO"));
    buildCodePage(
        m_outTypes, OutTypesPage, ft::PageOutTypes,
        {.name = QStringLiteral("OUTNO"), .caption = tr8(ft::ColNo), .maxLength = 3},
        {.name = QStringLiteral("OUTNAME"), .caption = tr8(ft::ColName), .maxLength = 20}, ft::NoteOutTypes,
        [](Connection &c, const QString &original, const QString &no, const QString &name) {
            return SaveOutType(c, original, {no, name}, operatorNo());
        },
        [](Connection &c, const QString &key) { return DeleteOutType(c, key, operatorNo()); },
        [this] { loadLookups(); });
}

} // namespace vz
