/*
 * Builds a four-page editing dialog over the UNITINFO suppliers, the UNITTYPE category tree, and
 * the STORE and BALATYPE tables, each page bound to an EditableTable whose saves and deletions go
 * through a StorePage and the Save, Delete, Add and Rename calls. One category list, m_typeList,
 * feeds both QTreeWidgets: its model reset rebuilds them, its row change reselects the node in
 * each tree and reopens the supplier list, and a click on a node locates that category's row
 * again. m_syncing is raised while the code itself moves the trees, so their currentItemChanged
 * handlers do not feed back into the list. The supplier list, the single-category table and the
 * category-supplier list bind the current category as :UTNO, so m_typeList must exist and be
 * positioned before they open.
 */
#include "TfrmPageInputSupplySet.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "StockLimits.h"
#include "StorePage.h"
#include "SupplyStore.h"
#include "SupplyTexts.h"
#include "Texts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vz {

namespace st = texts::supply;

namespace {

// Shared by m_suppliers and m_typeSuppliers; :UTNO is bound to the current category, which is an
// invalid QVariant while the category list is closed.
const char *const SupplierSelect = "SELECT * FROM UNITINFO WHERE UTNO = :UTNO ORDER BY UINO";
// Nine widths, one for each supplier column not marked inGrid = false, in the order
// supplierColumns lists them.
const QList<int> SupplierWidths = {44, 200, 90, 60, 100, 260, 160, 230, 150};

// Used by both m_typeList and m_types; only the name is shown, while the number and the parent
// number stay out of the grid.
QList<ColumnDef> categoryColumns() {
    return {{.name = QStringLiteral("UTNO"), .kind = ColumnKind::Integer, .inGrid = false},
            {.name = QStringLiteral("PARENTUTNO"), .kind = ColumnKind::Integer, .inGrid = false},
            {.name = QStringLiteral("UTNAME"),
             .caption = tr8(st::EntryCategoryName),
             .maxLength = limits::SupplierCategoryNameLength}};
}

// The last three columns are hidden: UTNO is compared with the current category in
// supplierStateChanged, and the two Money columns are only read by showPayables.
QList<ColumnDef> supplierColumns() {
    return {
        {.name = QStringLiteral("UINO"), .caption = tr8(st::ColNo), .maxLength = limits::StockCodeLength},
        {.name = QStringLiteral("UINAME"),
         .caption = tr8(st::ColName),
         .maxLength = limits::SupplierNameLength},
        {.name = QStringLiteral("UISHORTNAME"),
         .caption = tr8(st::ColShortName),
         .maxLength = limits::SupplierShortNameLength},
        {.name = QStringLiteral("LINKMAN"),
         .caption = tr8(st::ColLinkman),
         .maxLength = limits::SupplierLinkmanLength},
        {.name = QStringLiteral("TEL"), .caption = tr8(st::ColTel), .maxLength = limits::SupplierTelLength},
        {.name = QStringLiteral("ADRESS"),
         .caption = tr8(st::ColAddress),
         .maxLength = limits::SupplierAddressLength},
        {.name = QStringLiteral("REMARK"),
         .caption = tr8(st::ColRemark),
         .maxLength = limits::SupplierRemarkLength},
        {.name = QStringLiteral("BANK"),
         .caption = tr8(st::ColBank),
         .maxLength = limits::SupplierBankLength},
        {.name = QStringLiteral("TAXNO"),
         .caption = tr8(st::ColTaxNo),
         .maxLength = limits::SupplierTaxNoLength},
        {.name = QStringLiteral("UTNO"), .kind = ColumnKind::Integer, .inGrid = false},
        {.name = QStringLiteral("BEGINNOPAY"), .kind = ColumnKind::Money, .inGrid = false},
        {.name = QStringLiteral("NOPAY"), .kind = ColumnKind::Money, .inGrid = false}};
}

// Sets only as many columns as there are widths; any further grid columns keep their default
// width.
void setColumnWidths(DbGrid *grid, const QList<int> &widths) {
    for (int i = 0; i < widths.size(); ++i)
        grid->setColumnWidth(i, widths[i]);
}

} // namespace

// m_typeList is created and connected before any page is built, because the page tables bind its
// current row as a parameter and follow it as master.
TfrmPageInputSupplySet::TfrmPageInputSupplySet(QWidget *parent)
    : TfrmBasePageInput(parent, tr8(st::Caption)) {
    setObjectName(QStringLiteral("TfrmPageInputSupplySet"));
    setReportTitle(tr8(st::Report));
    setHelpTopic(tr8(st::Help));

    m_typeList = makeTable(QStringLiteral("qyType"), QStringLiteral("UNITTYPE"), QStringLiteral("UTNO"));
    m_typeList->setSelect(QStringLiteral("select * from unittype order by utno"));
    m_typeList->setColumns(categoryColumns());
    // The trees are this list's only view; as a master list it is read again on every activation.
    delete addMasterList(m_typeList);
    // Every reopen of the category list, including the one after a category save, redraws both
    // trees from the new rows.
    connect(m_typeList, &QAbstractItemModel::modelReset, this, &TfrmPageInputSupplySet::rebuildTrees);
    // The trees are moved first, with m_syncing raised, and only then is the supplier list
    // reopened for the new category.
    connect(m_typeList, &EditableTable::currentRowChanged, this, [this] {
        showCurrentCategory();
        followCategory();
    });

    buildSuppliersPage();
    buildCategoriesPage();
    buildStoresPage();
    buildBalaTypesPage();

    // The Help button goes in front of the other buttons; the static_cast relies on the button
    // panel's layout being a QHBoxLayout.
    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    resize(1000, 660);
}

// The table is owned by the dialog and keyed on a single column.
EditableTable *TfrmPageInputSupplySet::makeTable(const QString &name, const QString &table,
                                                 const QString &key) {
    auto *t = new EditableTable(this);
    t->setObjectName(name);
    t->setTable(table, {key});
    return t;
}

// Index 0 is the tree on the suppliers page and index 1 the one on the categories page, named
// tvType1 and tvType2; each node carries its UTNO in Qt::UserRole.
QTreeWidget *TfrmPageInputSupplySet::makeTree(QWidget *page, int index) {
    auto *tree = new QTreeWidget(page);
    tree->setObjectName(QStringLiteral("tvType%1").arg(index + 1));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree is cleared, and m_syncing is set while the code itself
        // changes the selection; in both cases nothing is located.
        if (!m_syncing && item)
            selectCategory(item->data(0, Qt::UserRole).toInt());
    });
    // Slots in m_trees stay null until their page is built, which is why the loops over them skip
    // null entries.
    m_trees[index] = tree;
    return tree;
}

// Reparents content into a titled group box with 4-pixel margins; used for grids taken out of
// their page layouts and for the trees.
QGroupBox *TfrmPageInputSupplySet::boxed(QWidget *page, const char *title, QWidget *content) {
    auto *box = new QGroupBox(tr8(title), page);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

// Must run after m_suppliers exists. The object name is "ed" plus the column, so "UINO" gives
// edUINO, which the new-record callback later finds by name.
QLineEdit *TfrmPageInputSupplySet::entry(QWidget *page, const QString &column) {
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("ed%1").arg(column));
    m_suppliers->bindLineEdit(edit, column);
    return edit;
}

// For widgets a and b the tab order becomes a, b, Add, Delete, OK, Cancel, Exit.
void TfrmPageInputSupplySet::chainBeforeButtons(const QList<QWidget *> &widgets) {
    QList<QWidget *> chain = widgets;
    chain << btnAdd() << btnDelete() << btnOk() << btnCancel() << btnExit();
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TfrmPageInputSupplySet::buildSuppliersPage() {
    m_suppliers = makeTable(QStringLiteral("qy1"), QStringLiteral("UNITINFO"), QStringLiteral("UINO"));
    m_suppliers->setSelect(QString::fromLatin1(SupplierSelect));
    m_suppliers->setColumns(supplierColumns());
    // The lambda runs each time the table opens, so every reopen picks up whichever category is
    // current at that moment.
    m_suppliers->setParameters([this] { return SqlParams{{QStringLiteral(":UTNO"), currentCategory()}}; });

    const int n = addPage(tr8(st::PageSuppliers), m_suppliers);
    QWidget *p = page(n);
    QVBoxLayout *layout = pageLayout(n);
    DbGrid *grid = pageGrid(n);
    // The page's grid is taken out of its place here and put back inside a box below the tree and
    // fields row.
    layout->removeWidget(grid);
    // The base entry panel, found by its pnEntry<n> name, is hidden because supplierFields
    // provides the entry fields instead.
    p->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n))->hide();

    // Must come before the connects below, since this call creates m_setOpening and m_opening.
    QWidget *fields = supplierFields(p);

    connect(m_setOpening, &QCheckBox::toggled, this, &TfrmPageInputSupplySet::setOpeningToggled);
    // Typing an opening amount on a supplier that is only being browsed puts it into edit mode, so
    // the amount is saved with it.
    connect(m_opening, &QLineEdit::textEdited, this, [this] {
        if (m_suppliers->state() == EditableTable::State::Browse)
            m_suppliers->edit();
    });
    connect(m_suppliers, &EditableTable::stateChanged, this, &TfrmPageInputSupplySet::supplierStateChanged);
    connect(m_suppliers, &EditableTable::fieldsChanged, this, &TfrmPageInputSupplySet::showPayables);
    m_suppliers->setOnNewRecord([this] { findChild<QLineEdit *>(QStringLiteral("edUINO"))->setFocus(); });
    // With the list not yet open this empties both payable boxes and disables the checkbox.
    showPayables();

    auto *top = new QHBoxLayout;
    QGroupBox *tree = boxed(p, st::CategoriesBox, makeTree(p, 0));
    tree->setFixedWidth(210);
    top->addWidget(tree);
    top->addWidget(fields, 1);
    layout->insertLayout(0, top);
    layout->insertWidget(1, boxed(p, st::SuppliersBox, grid), 1);
    setColumnWidths(grid, SupplierWidths);

    // The save callback receives the row's original key; after any save or delete the trees are
    // redrawn, since a supplier may have moved to another category.
    auto *store = new StorePage(
        this, m_suppliers, QStringLiteral("UINO"),
        [this](const QString &original) { return saveSupplier(original); },
        [](const QString &key) { return DeleteSupplier(database(), key, operatorNo()); });
    store->setSaveFailure(tr8(st::SaveFailed));
    store->setAfterChange([this] { rebuildTrees(); });
    setPageButtons(n, store->buttons());
}

// Two columns of entry fields beside the tree; the payables are shown, never typed.
QWidget *TfrmPageInputSupplySet::supplierFields(QWidget *p) {
    auto *fields = new QWidget(p);
    auto *form = new QGridLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    // Left fields take rows 0 to 4 in grid columns 0 and 1, right fields take rows 0 to 3 in
    // columns 2 and 3; the payables fill rows 4 and 5 of the right side.
    const struct {
        const char *column;
        const char *label;
    } left[] = {{"UINO", st::ColNo},
                {"UINAME", st::ColName},
                {"UISHORTNAME", st::ColShortName},
                {"LINKMAN", st::ColLinkman},
                {"TEL", st::ColTel}},
      right[] = {{"ADRESS", st::EntryAddress},
                 {"REMARK", st::ColRemark},
                 {"TAXNO", st::ColTaxNo},
                 {"BANK", st::EntryBank}};
    // The entries are collected in creation order, left column first, and that order becomes the
    // tab order.
    QList<QWidget *> chain;
    int row = 0;
    for (const auto &f : left) {
        form->addWidget(new QLabel(tr8(f.label), fields), row, 0);
        chain << entry(fields, QLatin1String(f.column));
        form->addWidget(chain.last(), row++, 1);
    }
    row = 0;
    for (const auto &f : right) {
        form->addWidget(new QLabel(tr8(f.label), fields), row, 2);
        chain << entry(fields, QLatin1String(f.column));
        form->addWidget(chain.last(), row++, 3);
    }
    // Payable boxes are read-only, cannot take focus and are not bound to the table; showPayables
    // alone fills them.
    auto payable = [fields](const QString &name) {
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    m_beginNoPay = payable(QStringLiteral("edBEGINNOPAY"));
    m_noPay = payable(QStringLiteral("edNOPAY"));
    form->addWidget(new QLabel(tr8(st::EntryBeginNoPay), fields), 4, 2);
    form->addWidget(m_beginNoPay, 4, 3);
    form->addWidget(new QLabel(tr8(st::EntryNoPay), fields), 5, 2);
    form->addWidget(m_noPay, 5, 3);

    m_setOpening = new QCheckBox(tr8(st::SetOpening), fields);
    m_setOpening->setObjectName(QStringLiteral("cbSetOpening"));
    m_setOpening->setToolTip(tr8(st::SetOpeningHint));
    m_opening = new QLineEdit(fields);
    m_opening->setObjectName(QStringLiteral("edOpening"));
    m_opening->setAlignment(Qt::AlignRight);
    // The amount box stays hidden until the checkbox is ticked.
    m_opening->hide();
    form->addWidget(m_setOpening, 5, 0);
    form->addWidget(m_opening, 5, 1);
    // Addresses and bank accounts are the long ones.
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 3);
    // The empty row 6 takes the spare height, keeping the fields packed at the top.
    form->setRowStretch(6, 1);
    // The checkbox and the amount come last in the tab chain, before the buttons.
    chainBeforeButtons(chain << m_setOpening << m_opening);
    return fields;
}

// Ticking also starts an edit, so saving reads the checkbox and the amount; unticking clears the
// amount.
void TfrmPageInputSupplySet::setOpeningToggled(bool on) {
    m_opening->setVisible(on);
    if (on) {
        if (m_suppliers->state() == EditableTable::State::Browse)
            m_suppliers->edit();
        m_opening->setFocus();
    } else {
        m_opening->clear();
        // A new supplier is not dropped with the box; a changed one goes back as it was.
        if (m_suppliers->state() == EditableTable::State::Edit)
            m_suppliers->cancel();
    }
}

// Builds the row from the bound fields. UTNO stays nullopt when no category is current, and the
// checkbox state and typed amount go to SaveSupplier through OpeningPayable.
StepResult TfrmPageInputSupplySet::saveSupplier(const QString &original) {
    auto text = [this](const char *column) { return m_suppliers->text(QLatin1String(column)); };
    SupplierRow row{text("UINO"),   text("UINAME"), text("UISHORTNAME"), text("LINKMAN"), text("TEL"),
                    text("ADRESS"), text("REMARK"), text("TAXNO"),       text("BANK"),    std::nullopt};
    // The supplier goes to the category chosen in the tree, wherever it was before.
    if (const QVariant category = currentCategory(); category.isValid())
        row.UTNO = category.toInt();
    const auto opening = OpeningPayable(m_setOpening->isChecked(), m_opening->text());
    return SaveSupplier(database(), original, row, opening, operatorNo());
}

// m_types holds only the current category's row, and m_typeSuppliers holds its suppliers; both
// follow m_typeList, so they reopen as the tree selection moves.
void TfrmPageInputSupplySet::buildCategoriesPage() {
    m_types = makeTable(QStringLiteral("qy2"), QStringLiteral("UNITTYPE"), QStringLiteral("UTNO"));
    m_types->setSelect(QStringLiteral("SELECT UTNO, PARENTUTNO, UTNAME FROM UNITTYPE WHERE UTNO = :UTNO"));
    m_types->setColumns(categoryColumns());
    m_types->setParameters([this] { return SqlParams{{QStringLiteral(":UTNO"), currentCategory()}}; });
    m_types->followMaster(m_typeList);

    m_typeSuppliers =
        makeTable(QStringLiteral("qyTypeSuppliers"), QStringLiteral("UNITINFO"), QStringLiteral("UINO"));
    m_typeSuppliers->setSelect(QString::fromLatin1(SupplierSelect));
    m_typeSuppliers->setColumns(supplierColumns());
    m_typeSuppliers->setParameters([this] {
        return SqlParams{{QStringLiteral(":UTNO"), currentCategory()}};
    });
    m_typeSuppliers->followMaster(m_typeList);

    const int n = addPage(tr8(st::PageCategories), m_types);
    QWidget *p = page(n);
    QVBoxLayout *layout = pageLayout(n);
    // The tree shows the categories; the page's own grid would only repeat the current one.
    pageGrid(n)->hide();
    QLineEdit *name = addEntry(n, QStringLiteral("UTNAME"), tr8(st::EntryCategoryName));
    name->setMaximumWidth(240);
    QWidget *entries = p->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n));
    // The entry panel is moved out of the page layout and placed to the right of the tree.
    layout->removeWidget(entries);

    auto *top = new QHBoxLayout;
    QGroupBox *tree = boxed(p, st::CategoriesBox, makeTree(p, 1));
    tree->setFixedWidth(210);
    top->addWidget(tree);
    auto *right = new QVBoxLayout;
    right->addWidget(entries);
    right->addStretch(1);
    top->addLayout(right, 1);
    layout->insertLayout(0, top, 1);
    // This grid shows the current category's suppliers below the tree and cannot edit them.
    DbGrid *suppliers = addMasterList(m_typeSuppliers, p);
    suppliers->setObjectName(QStringLiteral("GTypeSuppliers"));
    setColumnWidths(suppliers, SupplierWidths);
    layout->addWidget(boxed(p, st::SuppliersBox, suppliers), 1);

    // A new category hangs under the current one; its number is drawn when it is saved.
    m_types->setOnNewRecord([this, name] {
        // The parent is taken from the current category when the insert starts; with no category
        // it is an invalid QVariant, which reaches AddCategory as 0 through toInt().
        m_types->setFieldValue(QStringLiteral("PARENTUTNO"), currentCategory());
        name->setFocus();
    });
    // Both trees are disabled while a category is being edited, so the current category, and with
    // it the parent of a new one, cannot change mid-edit.
    connect(m_types, &EditableTable::stateChanged, this, [this] {
        for (QTreeWidget *t : m_trees)
            t->setEnabled(!m_types->isEditing());
    });

    auto *store = new StorePage(
        this, m_types, QStringLiteral("UTNO"),
        [this](const QString &original) {
            const QString typed = m_types->text(QStringLiteral("UTNAME"));
            // A non-empty original key means an existing category, which is renamed and then shown
            // again.
            if (!original.isEmpty()) {
                m_categoryAfterChange = original.toInt();
                return RenameCategory(database(), original.toInt(), typed, operatorNo());
            }
            int no = 0;
            // A new category goes under PARENTUTNO, and AddCategory writes the number it drew into
            // no, which is then remembered for display.
            const StepResult r = AddCategory(database(), m_types->value(QStringLiteral("PARENTUTNO")).toInt(),
                                             typed, operatorNo(), &no);
            m_categoryAfterChange = no;
            return r;
        },
        [this](const QString &key) {
            // The parent is read before the row is deleted; it is remembered only when the
            // deletion succeeds, so the parent node becomes current afterwards.
            const QVariant parent = m_types->value(QStringLiteral("PARENTUTNO"));
            const StepResult r = DeleteCategory(database(), key.toInt(), operatorNo());
            if (r)
                m_categoryAfterChange = parent;
            return r;
        });
    store->setSaveFailure(tr8(st::SaveFailed));
    store->setAfterChange([this] {
        // Reading the list again rebuilds the trees; the lists that follow it open with it.
        m_typeList->reopen();
        if (m_categoryAfterChange.isValid())
            selectCategory(m_categoryAfterChange.toInt());
        // Cleared after use so a later change does not jump back to the same category.
        m_categoryAfterChange.clear();
        // Any following table left closed by the reopen is opened again.
        for (EditableTable *t : {m_types, m_typeSuppliers})
            if (!t->isOpen())
                t->open();
    });
    setPageButtons(n, store->buttons());
}

// The stores grid is boxed at the top of its page, and a new record puts the cursor in the store
// number box.
void TfrmPageInputSupplySet::buildStoresPage() {
    m_stores = makeTable(QStringLiteral("qy3"), QStringLiteral("STORE"), QStringLiteral("STNO"));
    m_stores->setSelect(QStringLiteral("SELECT STNO, STNAME FROM STORE ORDER BY STNO"));
    m_stores->setColumns(
        {{.name = QStringLiteral("STNO"), .caption = tr8(st::ColNo), .maxLength = limits::StockCodeLength},
         {.name = QStringLiteral("STNAME"),
          .caption = tr8(st::ColName),
          .maxLength = limits::StoreNameLength}});
    const int n = addPage(tr8(st::PageStores), m_stores);
    DbGrid *grid = pageGrid(n);
    pageLayout(n)->removeWidget(grid);
    pageLayout(n)->insertWidget(0, boxed(page(n), st::StoresBox, grid), 1);
    setColumnWidths(grid, {60, 200});
    QLineEdit *no = addEntry(n, QStringLiteral("STNO"), tr8(st::EntryStoreNo));
    addEntry(n, QStringLiteral("STNAME"), tr8(st::EntryStoreName));
    m_stores->setOnNewRecord([no] { no->setFocus(); });

    auto *store = new StorePage(
        this, m_stores, QStringLiteral("STNO"),
        [this](const QString &original) {
            const StoreRow row{m_stores->text(QStringLiteral("STNO")),
                               m_stores->text(QStringLiteral("STNAME"))};
            return SaveStore(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteStore(database(), key, operatorNo()); });
    store->setSaveFailure(tr8(st::SaveFailed));
    setPageButtons(n, store->buttons());
}

// The settlement grid keeps its place in the page layout; only its widths and entry boxes are set.
void TfrmPageInputSupplySet::buildBalaTypesPage() {
    m_balaTypes = makeTable(QStringLiteral("qy4"), QStringLiteral("BALATYPE"), QStringLiteral("BTNO"));
    m_balaTypes->setSelect(QStringLiteral("SELECT BTNO, BTNAME FROM BALATYPE ORDER BY BTNO"));
    m_balaTypes->setColumns(
        {{.name = QStringLiteral("BTNO"), .caption = tr8(st::ColNo), .maxLength = limits::StockCodeLength},
         {.name = QStringLiteral("BTNAME"),
          .caption = tr8(st::ColName),
          .maxLength = limits::BalaTypeNameLength}});
    const int n = addPage(tr8(st::PageBalaTypes), m_balaTypes);
    setColumnWidths(pageGrid(n), {60, 200});
    QLineEdit *no = addEntry(n, QStringLiteral("BTNO"), tr8(st::EntryBalaTypeNo));
    addEntry(n, QStringLiteral("BTNAME"), tr8(st::EntryBalaTypeName));
    m_balaTypes->setOnNewRecord([no] { no->setFocus(); });

    auto *store = new StorePage(
        this, m_balaTypes, QStringLiteral("BTNO"),
        [this](const QString &original) {
            const BalaTypeRow row{m_balaTypes->text(QStringLiteral("BTNO")),
                                  m_balaTypes->text(QStringLiteral("BTNAME"))};
            return SaveBalaType(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteBalaType(database(), key, operatorNo()); });
    store->setSaveFailure(tr8(st::SaveFailed));
    setPageButtons(n, store->buttons());
}

QVariant TfrmPageInputSupplySet::currentCategory() const {
    // UTNO of the current row while the list is open, otherwise an invalid QVariant.
    return m_typeList->isOpen() ? m_typeList->value(QStringLiteral("UTNO")) : QVariant();
}

bool TfrmPageInputSupplySet::selectCategory(int categoryNo) {
    // The number is passed as qlonglong to match the UTNO key value; the result tells whether the
    // row was found.
    return m_typeList->locate({QVariant::fromValue<qlonglong>(categoryNo)});
}

// Each tree is filled in two passes: all nodes are created and indexed by UTNO first, then each is
// attached, so a parent listed after its child is still found.
void TfrmPageInputSupplySet::rebuildTrees() {
    // Keeps currentItemChanged from calling selectCategory while nodes are cleared and added; the
    // old value is restored on return.
    const QScopedValueRollback guard(m_syncing, true);
    for (QTreeWidget *tree : m_trees) {
        if (!tree)
            continue;
        tree->clear();
        QHash<qlonglong, QTreeWidgetItem *> items;
        QList<QPair<QTreeWidgetItem *, qlonglong>> parents;
        for (int r = 0; r < m_typeList->count(); ++r) {
            const qlonglong no = m_typeList->rowValue(r, QStringLiteral("UTNO")).toLongLong();
            auto *item = new QTreeWidgetItem({m_typeList->rowValue(r, QStringLiteral("UTNAME")).toString()});
            item->setData(0, Qt::UserRole, no);
            items.insert(no, item);
            parents.append({item, m_typeList->rowValue(r, QStringLiteral("PARENTUTNO")).toLongLong()});
        }
        for (const auto &[item, parentNo] : parents) {
            // A parent number with no matching row, such as 0, gives nullptr from the hash, so the
            // node goes to the top level.
            QTreeWidgetItem *parent = items.value(parentNo);
            // A category whose parent is gone, or that would hang under itself, shows at the top.
            for (QTreeWidgetItem *up = parent; up; up = up->parent())
                if (up == item) {
                    parent = nullptr;
                    break;
                }
            if (parent)
                parent->addChild(item);
            else
                tree->addTopLevelItem(item);
        }
        tree->expandAll();
    }
    // Reselects the current category, because clearing the trees dropped their selection.
    showCurrentCategory();
}

// Each tree is searched depth-first for the node with the current UTNO; when none matches, or no
// category is current, the tree's selection is cleared.
void TfrmPageInputSupplySet::showCurrentCategory() {
    const QScopedValueRollback guard(m_syncing, true);
    const QVariant no = currentCategory();
    for (QTreeWidget *tree : m_trees) {
        if (!tree)
            continue;
        QTreeWidgetItem *found = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && no.isValid() && !found; ++it)
            if ((*it)->data(0, Qt::UserRole).toLongLong() == no.toLongLong())
                found = *it;
        tree->setCurrentItem(found);
    }
}

void TfrmPageInputSupplySet::followCategory() {
    // A supplier being edited keeps its row: the category chosen meanwhile is where it is saved,
    // and the list follows the tree once the edit is over.
    if (!m_typeList->isOpen() || !m_suppliers->isOpen() || m_suppliers->isEditing())
        return;
    // Reopening binds the new current category as :UTNO.
    guarded([&] { m_suppliers->reopen(); });
}

// Runs on every state change but acts only once editing has ended.
void TfrmPageInputSupplySet::supplierStateChanged() {
    if (m_suppliers->isEditing())
        return;
    // The blocker stops toggled(false) from reaching setOpeningToggled, which would otherwise
    // cancel the table.
    const QSignalBlocker block(m_setOpening);
    m_setOpening->setChecked(false);
    m_opening->clear();
    m_opening->hide();
    // Back from an edit: show the suppliers of the category chosen meanwhile.
    if (m_suppliers->isOpen() && m_suppliers->value(QStringLiteral("UTNO")).isValid() &&
        currentCategory().isValid() && m_suppliers->value(QStringLiteral("UTNO")) != currentCategory())
        QMetaObject::invokeMethod(this, &TfrmPageInputSupplySet::followCategory, Qt::QueuedConnection);
}

void TfrmPageInputSupplySet::showPayables() {
    // The payables and the checkbox depend on there being a current supplier row; without one both
    // boxes are emptied and the checkbox is disabled.
    const bool row = m_suppliers->isOpen() && m_suppliers->currentRow() >= 0;
    m_beginNoPay->setText(row ? m_suppliers->money(QStringLiteral("BEGINNOPAY")).toString() : QString());
    m_noPay->setText(row ? m_suppliers->money(QStringLiteral("NOPAY")).toString() : QString());
    m_setOpening->setEnabled(row);
}

void TfrmPageInputSupplySet::pageShown(int n) {
    // The trees are drawn afresh whenever one of their pages comes up.
    if ((n == 1 || n == 2) && m_trees[0] && m_trees[1])
        rebuildTrees();
}

// The caller owns the dialog through the unique_ptr; owner is passed as its Qt parent.
std::unique_ptr<QDialog> makeSupplySet(QWidget *owner) {
    return std::make_unique<TfrmPageInputSupplySet>(owner);
}

} // namespace vz
