/*
 * Builds the dishes page from CONTENTS: a table of the dishes in the category selected in
 * m_specList, an entry panel, and a StorePage that saves through saveDish and deletes through
 * DeleteDish. The panel has a unit combo, an upper-case shortcut entry and a button that jumps to
 * the makeup page. Leaving the name entry refills the shortcut with QuickCode. Leaving the price
 * entry proposes a cost from the price and the category's COST rate. Both handlers act only while
 * a row is being edited. layoutDishesPage must run before the connects in buildDishesPage, because
 * it is what creates m_nameEdit and m_priceEdit.
 */
#include "TfrmpageInputFood.h"

#include "DbGrid.h"
#include "FoodPageKit.h"
#include "FoodStore.h"
#include "FoodTexts.h"
#include "MakeupStore.h"
#include "StorePage.h"
#include "Texts.h"
#include "UpperCaseValidator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

using namespace foodpage;
namespace ft = texts::food;

void TfrmpageInputFood::buildDishesPage() {
    // SSNO and FTNO are read so they can be saved, but the column list below keeps them out of the
    // grid.
    m_dishes = makeTable(
        QStringLiteral("qy1"), QStringLiteral("CONTENTS"), {QStringLiteral("FOODNO")},
        QStringLiteral("SELECT FOODNO, NAME, SSNO, UNIT, PRICE, TIMEPRICE, SHORTCAT, COST, TC, FTNO, "
                       "MaxStore, MinStore FROM CONTENTS WHERE SSNO = :SSNO ORDER BY FOODNO"));
    m_dishes->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(ft::ColNo), .maxLength = 6},
         {.name = QStringLiteral("NAME"), .caption = tr8(ft::ColDishName), .maxLength = 20},
         {.name = QStringLiteral("UNIT"), .caption = tr8(ft::ColUnit), .maxLength = 4},
         {.name = QStringLiteral("PRICE"), .caption = tr8(ft::ColPrice), .kind = ColumnKind::Money},
         tickColumn(QStringLiteral("TIMEPRICE"), ft::ColTimePrice),
         {.name = QStringLiteral("SHORTCAT"), .caption = tr8(ft::ColShortcut), .maxLength = 10},
         {.name = QStringLiteral("COST"), .caption = tr8(ft::ColCost), .kind = ColumnKind::Money},
         {.name = QStringLiteral("TC"), .caption = tr8(ft::ColCommission), .kind = ColumnKind::Integer},
         {.name = QStringLiteral("MaxStore"), .caption = tr8(ft::ColMaxStore), .kind = ColumnKind::Money},
         {.name = QStringLiteral("MinStore"), .caption = tr8(ft::ColMinStore), .kind = ColumnKind::Money},
         {.name = QStringLiteral("SSNO"), .maxLength = 3, .inGrid = false},
         {.name = QStringLiteral("FTNO"), .maxLength = 3, .inGrid = false}});
    // Same pattern as the categories page: the category code is taken from m_specList at the
    // moment the query needs it.
    m_dishes->setParameters([this] {
        return SqlParams{{QStringLiteral(":SSNO"), m_specList->value(QStringLiteral("SSNO"))}};
    });
    follow(m_dishes, m_specList);

    const int n = addPage(tr8(ft::PageDishes), m_dishes);
    // The layout comes first; the connects below use the edits it creates.
    layoutDishesPage(n);

    connect(m_nameEdit, &QLineEdit::editingFinished, this, &TfrmpageInputFood::edNameExit);
    connect(m_priceEdit, &QLineEdit::editingFinished, this, &TfrmpageInputFood::edPriceExit);
    m_dishes->setOnNewRecord([this] {
        // A new dish's type comes from NewDishType for the selected big category, and its SSNO
        // from the category list.
        m_dishes->setFieldValue(QStringLiteral("FTNO"), NewDishType(selectedBigCategory()));
        m_dishes->setFieldValue(QStringLiteral("SSNO"), m_specList->value(QStringLiteral("SSNO")));
        // Focus goes to the entry named edFOODNO by EntryGrid::line, if that entry exists.
        if (auto *code = page(DishesPage)->findChild<QLineEdit *>(QStringLiteral("edFOODNO")))
            code->setFocus();
    });

    auto *store = new StorePage(
        this, m_dishes, QStringLiteral("FOODNO"),
        [this](const QString &original) { return saveDish(original); },
        [](const QString &key) { return DeleteDish(database(), key, operatorNo()); });
    setPageButtons(n, store->buttons());
}

// The dish list beside the category lists, the entries of the current dish under it.
void TfrmpageInputFood::layoutDishesPage(int n) {
    QVBoxLayout *right = gridColumn(n, {50, 110, 40, 56, 40, 64, 56, 40, 64});
    EntryGrid entries(page(n));
    entries.line(m_dishes, QStringLiteral("FOODNO"), tr8(ft::ColNo));
    // The name and price edits are kept so the editingFinished handlers can be attached to them.
    m_nameEdit = entries.line(m_dishes, QStringLiteral("NAME"), tr8(ft::EntryDishName));
    m_unitBox = new QComboBox(entries.panel());
    m_unitBox->setObjectName(QStringLiteral("cbUNIT"));
    bindCombo(m_dishes, m_unitBox, QStringLiteral("UNIT"), true, m_refreshers);
    entries.add(tr8(ft::ColUnit), m_unitBox);
    m_priceEdit = entries.line(m_dishes, QStringLiteral("PRICE"), tr8(ft::ColPrice));
    entries.check(m_dishes, QStringLiteral("TIMEPRICE"), ft::ColTimePrice, ft::HintTimePrice);
    QLineEdit *shortcut =
        entries.line(m_dishes, QStringLiteral("SHORTCAT"), tr8(ft::ColShortcut), ft::HintShortcut);
    // The shortcut entry gets an upper-case validator, so whatever is typed into it is checked by
    // UpperCaseValidator.
    shortcut->setValidator(new UpperCaseValidator(shortcut));
    entries.line(m_dishes, QStringLiteral("COST"), tr8(ft::ColCost));
    entries.line(m_dishes, QStringLiteral("TC"), tr8(ft::ColCommission), ft::HintCommission);
    entries.line(m_dishes, QStringLiteral("MaxStore"), tr8(ft::ColMaxStore));
    QLineEdit *last = entries.line(m_dishes, QStringLiteral("MinStore"), tr8(ft::ColMinStore));
    setTabOrder(last, btnAdd());
    // The components live on their own page; owners look for them beside the dish.
    m_dishMakeupButton = new QPushButton(tr8(ft::ButtonDishMakeup), entries.panel());
    m_dishMakeupButton->setObjectName(QStringLiteral("btnDishMakeup"));
    entries.add(QString(), m_dishMakeupButton);
    connect(m_dishMakeupButton, &QPushButton::clicked, this, &TfrmpageInputFood::DishMakeupClick);
    right->addWidget(entries.panel());

    besideLists(n, right, true);
}

StepResult TfrmpageInputFood::saveDish(const QString &original) {
    StepResult why;
    // All five fields are parsed before why is checked. A failing parse overwrites why, so the
    // refusal returned names the last bad field in this order. If PRICE and TC are both bad, the
    // message is about TC.
    const auto price = typedMoney(m_dishes, QStringLiteral("PRICE"), ft::ColPrice, why);
    const auto cost = typedMoney(m_dishes, QStringLiteral("COST"), ft::ColCost, why);
    const auto maxStore = typedMoney(m_dishes, QStringLiteral("MaxStore"), ft::ColMaxStore, why);
    const auto minStore = typedMoney(m_dishes, QStringLiteral("MinStore"), ft::ColMinStore, why);
    const auto tc = typedNumber(m_dishes, QStringLiteral("TC"), ft::ColCommission, why);
    if (!why)
        return why;
    // A dish row without SSNO falls back to the category selected in the list.
    QString ssno = m_dishes->text(QStringLiteral("SSNO"));
    if (ssno.isEmpty())
        ssno = m_specList->text(QStringLiteral("SSNO"));
    // The optionals are dereferenced only here, after the check above has shown that each one
    // parsed.
    const MenuDishRow row{m_dishes->text(QStringLiteral("FOODNO")).trimmed(),
                          m_dishes->text(QStringLiteral("NAME")),
                          ssno,
                          m_dishes->text(QStringLiteral("UNIT")),
                          *price,
                          m_dishes->flag(QStringLiteral("TIMEPRICE")),
                          m_dishes->text(QStringLiteral("SHORTCAT")),
                          *cost,
                          *tc,
                          m_dishes->text(QStringLiteral("FTNO")),
                          *maxStore,
                          *minStore};
    return SaveDish(database(), original, row, operatorNo());
}

void TfrmpageInputFood::edNameExit() {
    // Outside an edit nothing is written, so moving focus through a shown dish leaves it
    // unchanged.
    if (!m_dishes->isEditing())
        return;
    // Each time the name entry is left during an edit, QuickCode of the name replaces whatever
    // shortcut was there.
    m_dishes->setFieldValue(QStringLiteral("SHORTCAT"), QuickCode(m_dishes->text(QStringLiteral("NAME"))));
}

void TfrmpageInputFood::edPriceExit() {
    if (!m_dishes->isEditing())
        return;
    // If the price text does not parse, the cost is left as it is.
    const auto price = Money::parse(m_dishes->fieldText(QStringLiteral("PRICE")));
    if (!price)
        return;
    // The rate is the current category's COST column; a missing or non-numeric value gives 0
    // through QVariant::toLongLong.
    const qint64 rate = m_specList->value(QStringLiteral("COST")).toLongLong();
    // The proposed cost is stored as its raw integer value.
    m_dishes->setFieldValue(QStringLiteral("COST"),
                            QVariant::fromValue<qlonglong>(ProposedCost(*price, rate).raw()));
}

void TfrmpageInputFood::DishMakeupClick() {
    const QString foodNo = m_dishes->text(QStringLiteral("FOODNO")).trimmed();
    // A row without a dish code has nothing to show components for.
    if (foodNo.isEmpty())
        return;
    setCurrentPage(MakeupPage);
    // Still on the dishes page: an edit there was kept open.
    if (pcBase()->currentIndex() != MakeupPage - 1)
        return;
    // m_typeDishes lists CONTENTS rows too, so the same FOODNO is looked up there to make that
    // dish current.
    guarded([&] { m_typeDishes->locate({foodNo}); });
}

} // namespace vz
