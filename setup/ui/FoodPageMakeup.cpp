/*
 * Builds the makeup page. It lists the dishes of the selected category with their type (FTNO) and
 * shows the current dish's components from FOODMAKEUP read-only. makeMakeupTables runs first, and
 * the connects follow layoutMakeupPage, which creates m_typeBox and m_makeupButton. A new type is
 * chosen through ChooseDishType and may clear the components after a yes/no question. The page
 * buttons are relabelled to offer setting a dish's price or cost from its component sum. The
 * makeup button opens TfrmInputMakeup and then reopens the component list. m_rememberedType holds
 * the type a row had when it became current, for going back when a change is refused.
 */
#include "TfrmpageInputFood.h"

#include "DbGrid.h"
#include "FoodPageKit.h"
#include "FoodTexts.h"
#include "MakeupStore.h"
#include "StorePage.h"
#include "Messages.h"
#include "Texts.h"
#include "TfrmInputMakeup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

using namespace foodpage;
namespace ft = texts::food;

void TfrmpageInputFood::buildMakeupPage() {
    makeMakeupTables();
    const int n = addPage(tr8(ft::PageMakeup), m_typeDishes);
    layoutMakeupPage(n);

    // The handler gets the chosen item's data, the type code, not its index.
    connect(m_typeBox, &QComboBox::activated, this,
            [this](int i) { cbFoodTypeCloseUp(m_typeBox->itemData(i).toString()); });
    connect(m_makeupButton, &QPushButton::clicked, this, &TfrmpageInputFood::MakeupClick);
    // Any change to the dish's fields is copied into the read-only entries and may show or hide
    // the makeup button.
    connect(m_typeDishes, &EditableTable::fieldsChanged, this, &TfrmpageInputFood::refreshMakeupFields);
    connect(m_typeDishes, &EditableTable::currentRowChanged, this,
            [this] { m_rememberedType = m_typeDishes->text(QStringLiteral("FTNO")); });
    // A first refresh fills the entries before any signal has fired.
    refreshMakeupFields();

    // The add and delete slots of the page buttons are reused for the price and cost actions.
    PageButtons b;
    b.add = tr8(ft::ButtonPrice);
    b.del = tr8(ft::ButtonCost);
    b.onAdd = [this] { PriceFromComponentsClick(); };
    b.onDelete = [this] { CostFromComponentsClick(); };
    setPageButtons(n, b);
}

// The dishes of the category with their type, and the components of the current one.
void TfrmpageInputFood::makeMakeupTables() {
    m_typeDishes =
        makeTable(QStringLiteral("qy6"), QStringLiteral("CONTENTS"), {QStringLiteral("FOODNO")},
                  QStringLiteral("SELECT FOODNO, NAME, UNIT, PRICE, TIMEPRICE, COST, TC, SHORTCAT, FTNO "
                                 "FROM CONTENTS WHERE SSNO = :SSNO ORDER BY FOODNO"));
    // Only the type is written here.
    m_typeDishes->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(ft::ColNo), .gridEditable = false},
         {.name = QStringLiteral("NAME"), .caption = tr8(ft::ColItem), .stored = false},
         {.name = QStringLiteral("UNIT"), .caption = tr8(ft::ColUnit), .stored = false},
         {.name = QStringLiteral("PRICE"),
          .caption = tr8(ft::ColPrice),
          .kind = ColumnKind::Money,
          .stored = false},
         {.name = QStringLiteral("TIMEPRICE"),
          .caption = tr8(ft::ColTimePrice),
          .kind = ColumnKind::YesNo,
          .stored = false,
          .display = [](const QVariant &v) { return v.toBool() ? tr8(ft::Tick) : QString(); }},
         {.name = QStringLiteral("COST"),
          .caption = tr8(ft::ColCost),
          .kind = ColumnKind::Money,
          .stored = false},
         {.name = QStringLiteral("TC"),
          .caption = tr8(ft::ColCommission),
          .kind = ColumnKind::Integer,
          .stored = false},
         {.name = QStringLiteral("SHORTCAT"), .caption = tr8(ft::ColShortcut), .stored = false},
         {.name = QStringLiteral("FTNO"), .maxLength = 3, .inGrid = false}});
    // Same category filter as the dishes page, read from m_specList at query time.
    m_typeDishes->setParameters([this] {
        return SqlParams{{QStringLiteral(":SSNO"), m_specList->value(QStringLiteral("SSNO"))}};
    });
    follow(m_typeDishes, m_specList);

    m_makeup = makeTable(
        QStringLiteral("qyMakeup"), QStringLiteral("FOODMAKEUP"), {QStringLiteral("ID")},
        QStringLiteral("SELECT F.ID, F.FOODNO, C.NAME, C.UNIT, C.PRICE, F.FOODCOUNT, C.COST, S.SSName "
                       "FROM FOODMAKEUP F LEFT JOIN CONTENTS C ON C.FOODNO = F.FOODNO "
                       "LEFT JOIN SPECSORT S ON S.SSNO = C.SSNO "
                       "WHERE F.MAINFOODNO = :NO ORDER BY F.ID"));
    m_makeup->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(ft::ColNo)},
         {.name = QStringLiteral("NAME"), .caption = tr8(ft::ColItem)},
         {.name = QStringLiteral("UNIT"), .caption = tr8(ft::ColUnit)},
         {.name = QStringLiteral("PRICE"), .caption = tr8(ft::ColPrice), .kind = ColumnKind::Money},
         {.name = QStringLiteral("FOODCOUNT"), .caption = tr8(ft::ColCount), .kind = ColumnKind::Money},
         {.name = QStringLiteral("COST"), .caption = tr8(ft::ColCost), .kind = ColumnKind::Money},
         {.name = QStringLiteral("SSName"), .caption = tr8(ft::ColCategory)}});
    // Components are never edited in this grid; changes go through the makeup dialog.
    m_makeup->setReadOnly(true);
    // :NO is the current dish's FOODNO, so the component list shows that dish's parts.
    m_makeup->setParameters([this] {
        return SqlParams{{QStringLiteral(":NO"), m_typeDishes->value(QStringLiteral("FOODNO"))}};
    });
    follow(m_makeup, m_typeDishes);
}

// The dish list over the components of the current dish, the dish's fields and type under them.
void TfrmpageInputFood::layoutMakeupPage(int n) {
    QVBoxLayout *right = gridColumn(n, {50, 120, 40, 56, 40, 56, 40});
    auto *makeupBox = new QGroupBox(tr8(ft::MakeupTitle), page(n));
    auto *makeupLayout = new QVBoxLayout(makeupBox);
    makeupLayout->setContentsMargins(4, 4, 4, 4);
    auto *makeupGrid = new DbGrid(makeupBox, m_makeup);
    makeupGrid->setObjectName(QStringLiteral("GMakeup"));
    makeupGrid->setColumnWidths({50, 120, 40, 56, 48, 56});
    makeupLayout->addWidget(makeupGrid);
    right->addWidget(makeupBox, 1);

    auto *fields = new QWidget(page(n));
    auto *row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 4, 0, 0);
    const struct {
        const char *column;
        const char *label;
        int width;
    } shown[] = {{"FOODNO", ft::ColNo, 56},
                 {"NAME", ft::ColName, 120},
                 {"UNIT", ft::ColUnit, 40},
                 {"PRICE", ft::ColPrice, 64},
                 {"COST", ft::ColCost, 64}};
    for (const auto &s : shown) {
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(QStringLiteral("edMakeup") + QLatin1String(s.column));
        // The "column" property tells refreshMakeupFields which field each entry shows.
        edit->setProperty("column", QLatin1String(s.column));
        edit->setReadOnly(true);
        // The entries are for display only, so they are read-only and never take focus.
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setMaximumWidth(s.width + 20);
        row->addWidget(new QLabel(tr8(s.label), fields));
        row->addWidget(edit);
        m_makeupFields.append(edit);
    }
    m_typeBox = new QComboBox(fields);
    m_typeBox->setObjectName(QStringLiteral("cbFTNO"));
    // With editsRow false the combo does not write the row; cbFoodTypeCloseUp decides what type is
    // written.
    bindCombo(m_typeDishes, m_typeBox, QStringLiteral("FTNO"), false, m_refreshers);
    row->addWidget(new QLabel(tr8(ft::EntryType), fields));
    row->addWidget(m_typeBox);
    m_makeupButton = new QPushButton(tr8(ft::ButtonMakeup), fields);
    m_makeupButton->setObjectName(QStringLiteral("btnMakeup"));
    row->addWidget(m_makeupButton);
    row->addStretch(1);
    right->addWidget(fields);

    besideLists(n, right, true);
}

void TfrmpageInputFood::askComponentSum(bool cost) {
    // Nothing is offered while there is no current dish or while it is being edited.
    if (!m_typeDishes->isOpen() || m_typeDishes->currentRow() < 0 || m_typeDishes->isEditing())
        return;
    const ActivationHold hold(this);
    // Only types that allow components get a sum; for other types an explanation is shown instead.
    if (!HasComponents(m_typeDishes->text(QStringLiteral("FTNO")))) {
        Messages::info(this, tr8(cost ? ft::CostNeedsMakeup : ft::PriceNeedsMakeup));
        return;
    }
    const QString no = m_typeDishes->text(QStringLiteral("FOODNO"));
    guarded([&] {
        const Money sum = cost ? ComponentCost(database(), no) : ComponentPrice(database(), no);
        const QString question = cost ? tr8(ft::AskCostFirst) + sum.toString() + tr8(ft::AskCostLast)
                                      : tr8(ft::AskPriceFirst) + sum.toString() + tr8(ft::AskPriceLast);
        // Answering No leaves the dish unchanged.
        if (!Messages::askYesNo(this, question))
            return;
        if (cost)
            SetDishCost(database(), no, sum, operatorNo());
        else
            SetDishPrice(database(), no, sum, operatorNo());
        // The dish list is reopened so the new price or cost shows.
        m_typeDishes->reopen();
    });
}

void TfrmpageInputFood::PriceFromComponentsClick() {
    askComponentSum(false);
}
void TfrmpageInputFood::CostFromComponentsClick() {
    askComponentSum(true);
}

void TfrmpageInputFood::cbFoodTypeCloseUp(const QString &code) {
    if (!m_typeDishes->isOpen() || m_typeDishes->currentRow() < 0)
        return;
    const ActivationHold hold(this);
    // When the choice would clear components, the user is asked. Answering No keeps
    // m_rememberedType, and so does a clear that fails.
    const DishTypeChoice choice = ChooseDishType(selectedBigCategory(), code, m_rememberedType);
    QString chosen = choice.type;
    if (choice.clearsComponents) {
        if (Messages::askYesNo(this, tr8(ft::AskTypeChange))) {
            // Components that could not be cleared keep the dish at the type that allows them.
            if (!guarded([&] {
                    ClearMakeup(database(), m_typeDishes->text(QStringLiteral("FOODNO")), operatorNo());
                    m_makeup->reopen();
                }))
                chosen = m_rememberedType;
        } else {
            chosen = m_rememberedType;
        }
    }
    // Writing only on a difference means that picking the current type leaves the row untouched.
    if (chosen != m_typeDishes->text(QStringLiteral("FTNO")))
        m_typeDishes->setFieldValue(QStringLiteral("FTNO"), chosen);
    refreshMakeupFields();
    // If the choice was refused and FTNO did not change, no fieldsChanged fires. This loop then
    // puts m_typeBox back to the row's type instead of the rejected pick.
    for (const auto &refresh : m_refreshers)
        refresh();
}

void TfrmpageInputFood::refreshMakeupFields() {
    for (QLineEdit *edit : m_makeupFields)
        edit->setText(m_typeDishes->fieldText(edit->property("column").toString()));
    // The button shows only when there is a current dish and its type allows components.
    m_makeupButton->setVisible(m_typeDishes->currentRow() >= 0 &&
                               HasComponents(m_typeDishes->text(QStringLiteral("FTNO"))));
}

void TfrmpageInputFood::MakeupClick() {
    if (!m_typeDishes->isOpen() || m_typeDishes->currentRow() < 0)
        return;
    if (!HasComponents(m_typeDishes->text(QStringLiteral("FTNO")))) {
        const ActivationHold hold(this);
        Messages::info(this, tr8(ft::MakeupOnlyComposite));
        return;
    }
    // A changed type is saved first: the dialog and the components must agree with the database.
    if (m_typeDishes->isEditing()) {
        // OkClick is expected to save the edit; if the row is still being edited afterwards, the
        // save did not go through and the dialog is not opened.
        OkClick();
        if (m_typeDishes->isEditing())
            return;
    }
    const QString no = m_typeDishes->text(QStringLiteral("FOODNO"));
    // The dialog gets the dish code, its type and a heading made of the dish name plus the
    // MakeupHeading text.
    TfrmInputMakeup dialog(this, no, m_typeDishes->text(QStringLiteral("FTNO")),
                           m_typeDishes->text(QStringLiteral("NAME")) + tr8(ft::MakeupHeading));
    dialog.exec();
    // After the dialog closes, the component list is reopened if it is open, so it shows what the
    // dialog changed.
    guarded([&] {
        if (m_makeup->isOpen())
            m_makeup->reopen();
    });
}

} // namespace vz
