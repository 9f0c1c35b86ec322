/*
 * Builds the page for units, which are the SYSCODELIST rows whose LSTNO equals the unit list name
 * from the texts. Units are edited through two entry fields and saved or deleted by SaveUnit and
 * DeleteUnit through a StorePage. After any change the lookups are loaded again.
 */
#include "TfrmpageInputFood.h"

#include "DbGrid.h"
#include "FoodPageKit.h"
#include "FoodStore.h"
#include "FoodTexts.h"
#include "StorePage.h"
#include "Texts.h"

#include <QLineEdit>

namespace vz {

using namespace foodpage;
namespace ft = texts::food;

void TfrmpageInputFood::buildUnitsPage() {
    // The WHERE clause compares the stored LSTNO, while the column shown is its upper-case form.
    m_units = makeTable(QStringLiteral("qy7"), QStringLiteral("SYSCODELIST"), {QStringLiteral("LSTITEM")},
                        QStringLiteral("SELECT UPPER(LSTNO) AS LSTNO, LSTITEM, LSTNAME FROM SYSCODELIST "
                                       "WHERE LSTNO = :LIST ORDER BY LSTITEM"));
    m_units->setColumns({{.name = QStringLiteral("LSTITEM"), .caption = tr8(ft::ColNo), .maxLength = 3},
                         {.name = QStringLiteral("LSTNAME"), .caption = tr8(ft::ColName), .maxLength = 20},
                         {.name = QStringLiteral("LSTNO"), .maxLength = 10, .inGrid = false}});
    m_units->setParameters([] { return SqlParams{{QStringLiteral(":LIST"), tr8(ft::UnitList)}}; });
    m_units->setOnNewRecord([this] {
        // A new row gets the same list name that the query filters by, so it belongs to this list
        // once saved.
        m_units->setFieldValue(QStringLiteral("LSTNO"), tr8(ft::UnitList));
        if (auto *code = page(UnitsPage)->findChild<QLineEdit *>(QStringLiteral("edLSTITEM")))
            code->setFocus();
    });
    const int n = addPage(tr8(ft::PageUnits), m_units);
    pageGrid(n)->setEditInPlace(false);
    pageGrid(n)->setColumnWidths({64});
    addEntry(n, QStringLiteral("LSTITEM"), tr8(ft::EntryUnitNo));
    addEntry(n, QStringLiteral("LSTNAME"), tr8(ft::EntryUnitName));

    auto *store = new StorePage(
        this, m_units, QStringLiteral("LSTITEM"),
        [this](const QString &original) {
            // Only the trimmed number and the name are saved. The list name is not part of the row
            // handed to SaveUnit.
            return SaveUnit(database(), original,
                            {m_units->text(QStringLiteral("LSTITEM")).trimmed(),
                             m_units->text(QStringLiteral("LSTNAME"))},
                            operatorNo());
        },
        [](const QString &key) { return DeleteUnit(database(), key, operatorNo()); });
    // Reloading the lookups after a save or delete lets other pages see the changed units.
    store->setAfterChange([this] { loadLookups(); });
    setPageButtons(n, store->buttons());
}

} // namespace vz
