/*
 * Runs the dish setup window, a paged editor whose pages each show a table. Every page lists big
 * categories (and on some pages the categories of the chosen big category) beside its own grid.
 * follow chains each detail table to a master so the chain reopens as the master moves or is read
 * again. Showing a page closes the tables of the other pages, keeping each one's current keys as a
 * bookmark. refreshPage reopens the detail lists, returns to the bookmarked row and reloads the
 * drop-down lookups. A scheme line being edited is posted when the focus leaves its grid.
 */
#include "TfrmpageInputFood.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "FoodPageKit.h"
#include "FoodStore.h"
#include "FoodTexts.h"
#include "StorePage.h"
#include "Texts.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

using namespace foodpage;
namespace ft = texts::food;

// loadLookups refills these two in place, so anything holding the shared pointers sees the new
// names without being handed new ones.
TfrmpageInputFood::TfrmpageInputFood(QWidget *parent)
    : TfrmBasePageInput(parent, tr8(ft::FoodCaption)),
      m_outTypeNames(std::make_shared<QHash<QString, QString>>()),
      m_categoryNames(std::make_shared<QStringList>()) {
    setObjectName(QStringLiteral("TfrmpageInputFood"));
    setReportTitle(tr8(ft::FoodReport));
    setHelpTopic(tr8(ft::FoodHelp));

    m_brandList = makeTable(QStringLiteral("qyBrand"), QStringLiteral("BRANDSORT"), {QStringLiteral("BSNO")},
                            QStringLiteral("SELECT BSNO, BSName FROM BRANDSORT ORDER BY BSNO"));
    m_brandList->setColumns({{.name = QStringLiteral("BSNO"), .caption = tr8(ft::ColCode)},
                             {.name = QStringLiteral("BSName"), .caption = tr8(ft::ColBigName)}});
    m_specList = makeTable(QStringLiteral("qySpec"), QStringLiteral("SPECSORT"), {QStringLiteral("SSNO")},
                           QStringLiteral("SELECT SSNO, BSNO, SSName, COST FROM SPECSORT WHERE BSNO = :BSNO "
                                          "ORDER BY SSNO"));
    m_specList->setColumns({{.name = QStringLiteral("SSNO"), .caption = tr8(ft::ColNo)},
                            {.name = QStringLiteral("SSName"), .caption = tr8(ft::ColCategoryName)},
                            {.name = QStringLiteral("COST"), .kind = ColumnKind::Integer, .inGrid = false}});
    // The parameter is read at each open, so the categories always belong to the big category
    // current at that moment.
    m_specList->setParameters([this] {
        return SqlParams{{QStringLiteral(":BSNO"), m_brandList->value(QStringLiteral("BSNO"))}};
    });
    m_specList->setReadOnly(true);
    follow(m_specList, m_brandList);

    buildDishesPage();
    buildCategoriesPage();
    buildSchemesPage();
    buildBigCategoriesPage();
    buildOutTypesPage();
    buildMakeupPage();
    buildUnitsPage();

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    // Inserted at index 0, so Help comes before the panel's other buttons.
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });

    // A pending scheme line is posted once the focus leaves its grid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The walk up through the parents also counts widgets inside the grid, such as its editor,
        // as being in the grid.
        auto inGrid = [this](QWidget *w) {
            for (; w; w = w->parentWidget())
                if (w == m_linesGrid)
                    return true;
            return false;
        };
        // Posting is considered only when the focus moves to another widget of this same window.
        if (now && inGrid(old) && !inGrid(now) && now->window() == this)
            QTimer::singleShot(0, this, [this] {
                if (!m_linesGrid->isAncestorOf(QApplication::focusWidget()) &&
                    QApplication::focusWidget() != m_linesGrid)
                    guarded([this] { PostSchemeLine(); });
            });
    });
    resize(960, 680);
}

TfrmpageInputFood::~TfrmpageInputFood() {
    // Focus moves while the controls go; a half-destroyed window must not hear about it.
    disconnect(qApp, nullptr, this, nullptr);
    m_nameEdit->blockSignals(true);
    m_priceEdit->blockSignals(true);
}

std::unique_ptr<QDialog> makeFoodSet(QWidget *owner) {
    return std::make_unique<TfrmpageInputFood>(owner);
}

EditableTable *TfrmpageInputFood::makeTable(const QString &name, const QString &table,
                                            const QStringList &keys, const QString &select) {
    auto *t = new EditableTable(this);
    t->setObjectName(name);
    t->setTable(table, keys);
    t->setSelect(select);
    return t;
}

// A table that is already open stays wanted, and so do the detail lists. Any other table is wanted
// only when it is the current page's table and the window has been activated at least once.
bool TfrmpageInputFood::wantsOpen(EditableTable *t) const {
    if (t->isOpen())
        return true;
    // Lists under a row follow it; a page's table only while its page is up.
    if (t == m_specList || t == m_makeup || t == m_schemeLines)
        return true;
    return activatedOnce() && t == pageTable(currentPage());
}

void TfrmpageInputFood::follow(EditableTable *detail, EditableTable *master) {
    // Unlike a plain followMaster, a list whose master was read again opens again too, so that
    // a chain (big category -> category -> dish -> components) never stays empty half-way.
    auto reopen = [this, detail, master] {
        // A pending edit in the detail is cancelled before it is read again, so rows follow the
        // master's current row.
        if (!master->isOpen() || !wantsOpen(detail))
            return;
        if (detail->isEditing())
            detail->cancel();
        detail->close();
        detail->openFollowing();
    };
    connect(master, &EditableTable::currentRowChanged, detail, reopen);
    // When the master goes inactive, the detail closes as well (its edit cancelled), so it never
    // shows rows of a closed master.
    connect(master, &EditableTable::stateChanged, detail, [detail](EditableTable::State s) {
        if (s == EditableTable::State::Inactive && detail->isOpen()) {
            if (detail->isEditing())
                detail->cancel();
            detail->close();
        }
    });
}

QWidget *TfrmpageInputFood::listBox(QWidget *page, const QString &title, EditableTable *list, bool first,
                                    const QString &name) {
    auto *box = new QGroupBox(title, page);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    // The first grid of a list registers it, so that every activation reads it again.
    DbGrid *grid = first ? addMasterList(list, box) : new DbGrid(box, list);
    grid->setObjectName(name);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setColumnWidths({48});
    layout->addWidget(grid);
    return box;
}

QWidget *TfrmpageInputFood::leftLists(int n, bool withCategories) {
    auto *side = new QWidget(page(n));
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the Dishes page's big-category grid registers the list; the copies on other pages are
    // views of it.
    const bool first = n == DishesPage;
    layout->addWidget(
        listBox(side, tr8(ft::BoxBigCategories), m_brandList, first, QStringLiteral("GBrand%1").arg(n)), 1);
    if (withCategories)
        layout->addWidget(
            listBox(side, tr8(ft::BoxCategories), m_specList, false, QStringLiteral("GSpec%1").arg(n)), 1);
    side->setFixedWidth(210);
    return side;
}

QVBoxLayout *TfrmpageInputFood::gridColumn(int n, const QList<int> &widths) {
    // The page's own entry panel gives way to the fields the caller puts under the grid.
    DbGrid *grid = pageGrid(n);
    grid->setEditInPlace(false);
    grid->setColumnWidths(widths);
    pageLayout(n)->removeWidget(grid);
    // The base page must already hold a child named pnEntry<n>; findChild gives null otherwise.
    page(n)->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n))->hide();
    auto *column = new QVBoxLayout;
    column->addWidget(grid, 1);
    return column;
}

void TfrmpageInputFood::besideLists(int n, QVBoxLayout *column, bool withCategories) {
    auto *top = new QHBoxLayout;
    top->addWidget(leftLists(n, withCategories));
    top->addLayout(column, 1);
    // Inserted at index 0 with stretch 1, so the lists and the grid column sit above anything left
    // in the page layout.
    pageLayout(n)->insertLayout(0, top, 1);
}

QString TfrmpageInputFood::selectedBigCategory() const {
    return m_brandList->text(QStringLiteral("BSNO"));
}

void TfrmpageInputFood::loadLookups() {
    Connection &db = database();
    QList<QPair<QString, QString>> units;
    for (const QString &name : UnitNames(db))
        units.append({name, name});
    fillCombo(m_unitBox, units);
    const auto outTypes = OutTypes(db);
    fillCombo(m_outTypeBox, outTypes);
    m_outTypeNames->clear();
    for (const auto &[code, name] : outTypes)
        m_outTypeNames->insert(code, name);
    fillCombo(m_typeBox, FoodTypes(db));
    *m_categoryNames = CategoryNames(db);
    // The refreshers run only after the shared names have been replaced, so they read the new
    // values.
    for (const auto &refresh : m_refreshers)
        refresh();
    // Every cell of the categories table is reported changed so that views redraw text drawn from
    // the reloaded names; an empty table is skipped, since its last index would be invalid.
    if (m_categories->isOpen() && m_categories->rowCount() > 0)
        emit m_categories->dataChanged(
            m_categories->index(0, 0),
            m_categories->index(m_categories->rowCount() - 1, m_categories->columnCount() - 1));
}

void TfrmpageInputFood::refreshPage(int n) {
    // Lists under the page's rows open with it; the page goes back to the row it showed last.
    for (EditableTable *detail : {m_makeup, m_schemeLines}) {
        // Dish components hang under m_typeDishes and scheme lines under m_schemes; each opens
        // only once its master is open.
        EditableTable *master = detail == m_makeup ? m_typeDishes : m_schemes;
        if (master->isOpen() && !detail->isOpen())
            detail->open();
    }
    // A bookmark is used once and then dropped; while a row is being edited the table is left
    // where it is.
    if (EditableTable *t = pageTable(n); t && t->isOpen() && m_bookmarks.contains(n)) {
        if (!t->isEditing())
            t->locate(m_bookmarks.value(n));
        m_bookmarks.remove(n);
    }
    loadLookups();
}

void TfrmpageInputFood::pageShown(int n) {
    if (!activatedOnce())
        return;
    guarded([&] {
        // Pages out of sight keep no rows open; each remembers where it was.
        for (int p = 1; p <= pageCount(); ++p) {
            EditableTable *t = pageTable(p);
            if (p == n || !t || !t->isOpen())
                continue;
            m_bookmarks[p] = t->keyValues();
            if (t->isEditing())
                t->cancel();
            t->close();
        }
        EditableTable *t = pageTable(n);
        // On these four pages, an open table with no bookmark is read again, so showing the page
        // brings fresh rows.
        if (t && t->isOpen() &&
            (n == DishesPage || n == CategoriesPage || n == MakeupPage || n == UnitsPage) &&
            !m_bookmarks.contains(n))
            t->reopen();
        refreshPage(n);
    });
}

void TfrmpageInputFood::FormActivate() {
    // The names are refreshed at the first activation only, for the life of the window.
    if (!m_namesRefreshed) {
        // Scheme lines show the names their categories have now.
        RefreshSchemeLineNames(database());
        m_namesRefreshed = true;
    }
    TfrmBasePageInput::FormActivate();
    refreshPage(currentPage());
}

void TfrmpageInputFood::FormDeactivate() {
    // While a row is being edited, an empty key list is stored in place of that row's keys.
    if (EditableTable *t = pageTable(currentPage()); t && t->isOpen())
        m_bookmarks[currentPage()] = t->isEditing() ? QVariantList() : t->keyValues();
    if (m_schemeLines->isEditing())
        m_schemeLines->cancel();
    TfrmBasePageInput::FormDeactivate();
}

} // namespace vz
