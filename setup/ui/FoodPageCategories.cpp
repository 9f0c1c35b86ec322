/*
 * Builds the categories page of the dish screen from SPECSORT. Its table lists the categories of
 * the big category selected in m_brandList. A grid and a two-column entry panel are bound to that
 * table, and a StorePage sends saved and deleted rows to SaveCategory and DeleteCategory. The
 * brand list's BSNO serves three ways: as the query parameter, as the default for new rows, and as
 * the fallback when a saved row has none. After each stored change m_specList is reopened.
 */
#include "TfrmpageInputFood.h"

#include "DbGrid.h"
#include "FoodPageKit.h"
#include "FoodStore.h"
#include "FoodTexts.h"
#include "StorePage.h"
#include "Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

using namespace foodpage;
namespace ft = texts::food;

void TfrmpageInputFood::buildCategoriesPage() {
    m_categories =
        makeTable(QStringLiteral("qy2"), QStringLiteral("SPECSORT"), {QStringLiteral("SSNO")},
                  QStringLiteral("SELECT SSNO, BSNO, SSName, isPERCENT, SEVICE, TSCONSUME, COST, OUTNO "
                                 "FROM SPECSORT WHERE BSNO = :BSNO ORDER BY SSNO"));
    // names is reached through ->, so the display lambda below looks codes up in the object it
    // points to rather than in a copy taken now.
    auto names = m_outTypeNames;
    // An OUTNO with no known name shows as the code itself: with no entry for "5", the cell shows
    // "5". BSNO stays a field of the row but is hidden from the grid.
    m_categories->setColumns(
        {{.name = QStringLiteral("SSNO"), .caption = tr8(ft::ColNo), .maxLength = 3},
         {.name = QStringLiteral("SSName"), .caption = tr8(ft::ColCategoryName), .maxLength = 12},
         tickColumn(QStringLiteral("isPERCENT"), ft::ColDiscount),
         tickColumn(QStringLiteral("SEVICE"), ft::ColService),
         tickColumn(QStringLiteral("TSCONSUME"), ft::ColSpecial),
         {.name = QStringLiteral("COST"), .caption = tr8(ft::ColCost), .kind = ColumnKind::Integer},
         {.name = QStringLiteral("OUTNO"),
          .caption = tr8(ft::ColOut),
          .maxLength = 3,
          .display = [names](const QVariant &v) { return names->value(v.toString(), v.toString()); }},
         {.name = QStringLiteral("BSNO"), .maxLength = 3, .inGrid = false}});
    // The callback is run each time the parameter is asked for, so it takes whatever BSNO the
    // brand list holds at that moment.
    m_categories->setParameters([this] {
        return SqlParams{{QStringLiteral(":BSNO"), m_brandList->value(QStringLiteral("BSNO"))}};
    });
    follow(m_categories, m_brandList);
    // A new category gets the big category that is currently selected, so it is saved under the
    // brand the user is looking at.
    m_categories->setOnNewRecord([this] {
        m_categories->setFieldValue(QStringLiteral("BSNO"), m_brandList->value(QStringLiteral("BSNO")));
        // The entry is found by the name EntryGrid::line gives it, "ed" plus the column; if none
        // is found, focus stays where it was.
        if (auto *code = page(CategoriesPage)->findChild<QLineEdit *>(QStringLiteral("edSSNO")))
            code->setFocus();
    });

    const int n = addPage(tr8(ft::PageCategories), m_categories);
    QVBoxLayout *right = gridColumn(n, {48, 120, 44, 44, 64, 48});
    EntryGrid entries(page(n));
    entries.line(m_categories, QStringLiteral("SSNO"), tr8(ft::ColNo));
    entries.line(m_categories, QStringLiteral("SSName"), tr8(ft::ColName));
    entries.line(m_categories, QStringLiteral("COST"), tr8(ft::EntryCostRate), ft::HintCostRate);
    // OUTNO is picked from a list rather than typed. With editsRow true, a choice writes the
    // item's data, the code, into the row.
    m_outTypeBox = new QComboBox(entries.panel());
    m_outTypeBox->setObjectName(QStringLiteral("cbOUTNO"));
    m_outTypeBox->setToolTip(tr8(ft::HintOutType));
    bindCombo(m_categories, m_outTypeBox, QStringLiteral("OUTNO"), true, m_refreshers);
    entries.add(tr8(ft::EntryOutType), m_outTypeBox);
    entries.check(m_categories, QStringLiteral("isPERCENT"), ft::EntryDiscount);
    entries.check(m_categories, QStringLiteral("SEVICE"), ft::EntryService);
    QCheckBox *last =
        entries.check(m_categories, QStringLiteral("TSCONSUME"), ft::EntrySpecial, ft::HintSpecial);
    // Tab from the last check box goes on to the Add button instead of wandering to other widgets
    // on the page.
    setTabOrder(last, btnAdd());
    right->addWidget(entries.panel());

    besideLists(n, right, false);

    auto *store = new StorePage(
        this, m_categories, QStringLiteral("SSNO"),
        [this](const QString &original) {
            StepResult why;
            // An empty COST counts as 0; text that is not a whole number sets why to a refusal
            // naming the field.
            const auto rate = typedNumber(m_categories, QStringLiteral("COST"), ft::EntryCostRate, why);
            // The refusal is returned before anything is read or written, so *rate below is only
            // reached when the number parsed.
            if (!why)
                return why;
            // If the row carries no BSNO of its own, it takes the brand list's current one.
            QString bsno = m_categories->text(QStringLiteral("BSNO"));
            if (bsno.isEmpty())
                bsno = m_brandList->text(QStringLiteral("BSNO"));
            // Only the code is trimmed; the name and the OUTNO code go to the store as they are.
            const CategoryRow row{m_categories->text(QStringLiteral("SSNO")).trimmed(),
                                  bsno,
                                  m_categories->text(QStringLiteral("SSName")),
                                  m_categories->flag(QStringLiteral("isPERCENT")),
                                  m_categories->flag(QStringLiteral("SEVICE")),
                                  m_categories->flag(QStringLiteral("TSCONSUME")),
                                  *rate,
                                  m_categories->text(QStringLiteral("OUTNO"))};
            return SaveCategory(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteCategory(database(), key, operatorNo()); });
    // Categories also appear in m_specList, which is reopened so that list shows the change.
    store->setAfterChange([this] { m_specList->reopen(); });
    setPageButtons(n, store->buttons());
}

} // namespace vz
