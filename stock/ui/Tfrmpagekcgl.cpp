/*
 * Builds the stock settings screen over four read-only lists chained master to detail: big
 * categories, their categories, the category's items and the item's components. Each detail list
 * reads its query parameter from its master's current row. Field changes in the item list drive
 * showItem, which fills the detail labels and the stock-control combo. Choosing a mode in that
 * combo posts it through SetStockLimit and then reopens all four lists on the rows they stood on.
 * FormActivate does the same reopening, so stock changed by the modal opening-stock screen shows
 * on return.
 */
#include "Tfrmpagekcgl.h"

#include "StorePage.h"

#include "ButtonRow.h"
#include "DbGrid.h"
#include "EditableTable.h"
#include "Messages.h"
#include "ReportPreview.h"
#include "StockStore.h"
#include "StockTexts.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmPageInputStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vz {

namespace {

namespace st = texts::stock;

// The column holds raw Money units: toLongLong feeds Money::fromRaw, and the result is shown with
// two decimals. Only the sale price column uses it.
QString twoDecimals(const QVariant &v) {
    return Money::fromRaw(v.toLongLong()).toString(2);
}

// Room for three-digit row numbers in the long lists.
void widenRowNumbers(DbGrid *grid) {
    // The width is the pixel advance of "999" in the grid's own font plus 8 pixels of padding. It
    // is fixed, so it does not grow with the row count.
    grid->verticalHeader()->setFixedWidth(grid->fontMetrics().horizontalAdvance(QStringLiteral("999")) + 8);
}

// Adding content to the box's layout reparents it to the box. This is why the grids can be created
// with a null parent.
QGroupBox *boxed(const QString &title, QWidget *content, QWidget *parent) {
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return box;
}

} // namespace

Tfrmpagekcgl::Tfrmpagekcgl(QWidget *parent) : TfrmBase(parent, tr8(st::KcglCaption)) {
    setObjectName(QStringLiteral("Tfrmpagekcgl"));
    setReportTitle(tr8(st::KcglReport));
    setHelpTopic(tr8(st::KcglHelp));

    // Must run first: the grids below, the connection on m_items and showItem all use these lists,
    // which are null until now.
    makeLists();

    auto *outer = new QVBoxLayout(pnBaseHint());
    outer->setContentsMargins(6, 6, 6, 6);
    m_pages = new QTabWidget(pnBaseHint());
    m_pages->setObjectName(QStringLiteral("pcBase"));
    outer->addWidget(m_pages, 1);
    auto *page = new QWidget;
    m_pages->addTab(page, tr8(st::PageOpening));
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(6, 6, 6, 6);

    columns->addWidget(categoryLists(page));

    auto *right = new QVBoxLayout;
    auto *itemGrid = new DbGrid(nullptr, m_items);
    itemGrid->setObjectName(QStringLiteral("dgFood"));
    itemGrid->horizontalHeader()->setDefaultSectionSize(66);
    itemGrid->setColumnWidth(0, 56);
    itemGrid->setColumnWidth(1, 130);
    itemGrid->setColumnWidth(2, 44);
    widenRowNumbers(itemGrid);
    // The item grid gets stretch 3 against the lower row's stretch 2, so it takes three fifths of
    // the right column's height.
    right->addWidget(boxed(tr8(st::ItemsBox), itemGrid, page), 3);

    auto *lower = new QHBoxLayout;
    lower->addWidget(itemDetail(page));

    auto *partGrid = new DbGrid(nullptr, m_parts);
    partGrid->setObjectName(QStringLiteral("dgMakeup"));
    partGrid->horizontalHeader()->setDefaultSectionSize(48);
    partGrid->setColumnWidth(1, 84);
    partGrid->setColumnWidth(6, 56);
    partGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lower->addWidget(boxed(tr8(st::ComponentsBox), partGrid, page), 1);
    right->addLayout(lower, 2);

    auto *note = new QLabel(tr8(st::LimitNote), page);
    note->setObjectName(QStringLiteral("lbNote"));
    note->setStyleSheet(QStringLiteral("color: #b03020;"));
    right->addWidget(note);
    columns->addLayout(right, 1);

    auto *buttons = new ButtonRow(pnBaseHint());
    auto *help = buttons->add("btnHelp", texts::HelpButton);
    m_countTicket = buttons->add("btnCountTicket", st::CountTicketButton);
    // Created so btnCountTicket has a widget to return, but kept hidden.
    m_countTicket->hide();
    m_opening = buttons->add("btnOpening", st::OpeningButton);
    m_print = buttons->add("btnOpeningPrint", st::OpeningPrintButton);
    m_exit = buttons->add("btnExit", texts::PlainExit);
    // Help sits apart on the left, as on every screen.
    static_cast<QHBoxLayout *>(buttons->layout())->insertWidget(0, help);
    outer->addWidget(buttons);

    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    connect(m_opening, &QPushButton::clicked, this, &Tfrmpagekcgl::OpeningClick);
    connect(m_print, &QPushButton::clicked, this,
            [this] { ShowReportPreview(QString::fromLatin1(st::RepChecked), this); });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    // activated is emitted only for a user's choice, not for the setCurrentIndex calls in
    // showItem, so filling the combo never posts a change back.
    connect(m_limit, &QComboBox::activated, this, [this](int) { LimitChanged(m_limit->currentText()); });
    connect(m_items, &EditableTable::fieldsChanged, this, &Tfrmpagekcgl::showItem);
    // Runs once so the detail panel starts out matching the lists. If the items are not yet open,
    // showItem blanks the labels and disables the combo.
    showItem();
    resize(960, 640);
}

// Big categories, their categories, the items of the category and the components of the item.
void Tfrmpagekcgl::makeLists() {
    m_brands = makeList(QStringLiteral("qyBrand"), QStringLiteral("BRANDSORT"), QStringLiteral("BSNO"),
                        QStringLiteral("SELECT BSNO, BSName FROM BRANDSORT ORDER BY BSNO"));
    m_brands->setColumns({{.name = QStringLiteral("BSNO"), .caption = tr8(st::ColNo)},
                          {.name = QStringLiteral("BSName"), .caption = tr8(st::ColBigCategoryName)}});

    m_specs =
        makeList(QStringLiteral("qySpec"), QStringLiteral("SPECSORT"), QStringLiteral("SSNO"),
                 QStringLiteral("SELECT SSNO, BSNO, SSName FROM SPECSORT WHERE BSNO = :bsno ORDER BY SSNO"));
    m_specs->setColumns({{.name = QStringLiteral("SSNO"), .caption = tr8(st::ColNo)},
                         {.name = QStringLiteral("SSName"), .caption = tr8(st::ColCategoryName)}});
    // The lambda reads m_brands when the parameters are asked for, not now. So :bsno always
    // follows the brand row that is current when the query runs.
    m_specs->setParameters([this] {
        return SqlParams{{QStringLiteral(":bsno"), m_brands->value(QStringLiteral("BSNO"))}};
    });
    m_specs->followMaster(m_brands);

    // The quoted "limit" column is aliased to STOCKLIMIT so that the reserved word appears nowhere
    // else. The join with FOODTYPE lists only items whose FTNO has a matching type row.
    m_items = makeList(
        QStringLiteral("qyFood"), QStringLiteral("CONTENTS"), QStringLiteral("FOODNO"),
        QStringLiteral("SELECT C.FOODNO, C.NAME, C.UNIT, C.PRICE, C.COST, C.\"limit\" AS STOCKLIMIT, "
                       "C.STORECOUNT, C.FTNO, O.FTNAME FROM CONTENTS C, FOODTYPE O "
                       "WHERE C.FTNO = O.FTNO AND C.SSNO = :SSNO ORDER BY C.FOODNO"));
    m_items->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(st::ColNo)},
         {.name = QStringLiteral("NAME"), .caption = tr8(st::ColDishName)},
         {.name = QStringLiteral("UNIT"), .caption = tr8(st::ColUnit)},
         {.name = QStringLiteral("PRICE"),
          .caption = tr8(st::ColSalePrice),
          .kind = ColumnKind::Money,
          .display = twoDecimals},
         {.name = QStringLiteral("COST"), .caption = tr8(st::ColCost), .kind = ColumnKind::Money},
         {.name = QStringLiteral("STORECOUNT"),
          .caption = tr8(st::ColOpeningStock),
          .kind = ColumnKind::Money},
         {.name = QStringLiteral("STOCKLIMIT"), .caption = tr8(st::ColLimit)},
         {.name = QStringLiteral("FTNAME"), .caption = tr8(st::ColType)},
         {.name = QStringLiteral("FTNO"), .inGrid = false}});
    m_items->setParameters([this] {
        return SqlParams{{QStringLiteral(":SSNO"), m_specs->value(QStringLiteral("SSNO"))}};
    });
    m_items->followMaster(m_specs);

    // Lists the rows whose MAINFOODNO is the current item, that is, the item's components, each
    // joined to its own CONTENTS row for name, stock and mode.
    m_parts = makeList(
        QStringLiteral("qyMakeup"), QStringLiteral("FOODMAKEUP"), QStringLiteral("ID"),
        QStringLiteral("SELECT F.ID, F.FOODNO, C.NAME, C.UNIT, C.PRICE, C.\"limit\" AS STOCKLIMIT, "
                       "F.FOODCOUNT, C.STORECOUNT, O.FTNO, O.FTNAME FROM FOODMAKEUP F, CONTENTS C, "
                       "FOODTYPE O WHERE F.FOODNO = C.FOODNO AND C.FTNO = O.FTNO AND F.MAINFOODNO = :NO "
                       "ORDER BY F.ID"));
    m_parts->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(st::ColNo)},
         {.name = QStringLiteral("NAME"), .caption = tr8(st::ColName)},
         {.name = QStringLiteral("UNIT"), .caption = tr8(st::ColUnit)},
         {.name = QStringLiteral("PRICE"), .caption = tr8(st::ColUnitPrice), .kind = ColumnKind::Money},
         {.name = QStringLiteral("STOCKLIMIT"), .caption = tr8(st::ColLimit)},
         {.name = QStringLiteral("FOODCOUNT"), .caption = tr8(st::ColCount), .kind = ColumnKind::Money},
         {.name = QStringLiteral("STORECOUNT"),
          .caption = tr8(st::ColOpeningStock),
          .kind = ColumnKind::Money},
         {.name = QStringLiteral("FTNAME"), .caption = tr8(st::ColType)}});
    m_parts->setParameters([this] {
        return SqlParams{{QStringLiteral(":NO"), m_items->value(QStringLiteral("FOODNO"))}};
    });
    m_parts->followMaster(m_items);
}

QWidget *Tfrmpagekcgl::categoryLists(QWidget *page) {
    auto *left = new QVBoxLayout;
    auto *brandGrid = new DbGrid(nullptr, m_brands);
    brandGrid->setObjectName(QStringLiteral("dgBrand"));
    auto *specGrid = new DbGrid(nullptr, m_specs);
    specGrid->setObjectName(QStringLiteral("dgSpec"));
    // Both grids get a 50-pixel number column inside a panel fixed at 220 pixels wide.
    for (DbGrid *g : {brandGrid, specGrid})
        g->setColumnWidth(0, 50);
    left->addWidget(boxed(tr8(st::BigCategoriesBox), brandGrid, page), 1);
    left->addWidget(boxed(tr8(st::CategoriesBox), specGrid, page), 1);
    auto *leftPanel = new QWidget(page);
    leftPanel->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftPanel->setFixedWidth(220);
    return leftPanel;
}

// The current item's name, code, unit, stock, type and stock control.
QGroupBox *Tfrmpagekcgl::itemDetail(QWidget *page) {
    auto *detail = new QGroupBox(page);
    detail->setObjectName(QStringLiteral("gbDetail"));
    auto *form = new QFormLayout(detail);
    m_name = new QLabel(detail);
    m_name->setObjectName(QStringLiteral("lbName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_name->setFont(bold);
    // addRow with a single widget spans both form columns, so the bold name runs across the panel
    // above the labelled rows.
    form->addRow(m_name);
    m_no = new QLabel(detail);
    m_unit = new QLabel(detail);
    m_stock = new QLabel(detail);
    m_type = new QLabel(detail);
    form->addRow(tr8(st::ColNo), m_no);
    form->addRow(tr8(st::ColUnit), m_unit);
    form->addRow(tr8(st::ColStock), m_stock);
    form->addRow(tr8(st::ColType), m_type);
    m_limit = new QComboBox(detail);
    m_limit->setObjectName(QStringLiteral("cbLimit"));
    // showItem selects the entry by matching text, so stored STOCKLIMIT values must equal one of
    // these choices exactly, or the combo shows blank.
    m_limit->addItems(StockLimitChoices());
    m_limit->setToolTip(tr8(st::LimitHint));
    form->addRow(tr8(st::ColLimit), m_limit);
    detail->setFixedWidth(180);
    return detail;
}

EditableTable *Tfrmpagekcgl::makeList(const QString &name, const QString &table, const QString &key,
                                      const QString &select) {
    // Parented to the screen, so the list is deleted with it. It is read-only, with a single key
    // column that reopenLists uses to find the row again.
    auto *t = new EditableTable(this);
    t->setObjectName(name);
    t->setTable(table, {key});
    t->setSelect(select);
    t->setReadOnly(true);
    return t;
}

void Tfrmpagekcgl::showItem() {
    // The item list has a current row only when it is open and currentRow is not negative.
    // Otherwise every label is cleared.
    const bool has = m_items->isOpen() && m_items->currentRow() >= 0;
    m_name->setText(has ? m_items->text(QStringLiteral("NAME")) : QString());
    m_no->setText(has ? m_items->text(QStringLiteral("FOODNO")) : QString());
    m_unit->setText(has ? m_items->text(QStringLiteral("UNIT")) : QString());
    m_stock->setText(has ? m_items->money(QStringLiteral("STORECOUNT")).toString() : QString());
    m_type->setText(has ? m_items->text(QStringLiteral("FTNAME")) : QString());
    // Read even without a row, but the result only counts together with has.
    const QString ftno = m_items->text(QStringLiteral("FTNO"));
    // Composites and set meals take their stock from their components.
    m_limit->setEnabled(has && ftno != QLatin1String("03") && ftno != QLatin1String("04"));
    // findText returns -1 for a value not among the choices, which leaves the combo blank rather
    // than showing a wrong mode.
    m_limit->setCurrentIndex(has ? m_limit->findText(m_items->text(QStringLiteral("STOCKLIMIT"))) : -1);
}

void Tfrmpagekcgl::reopenLists() {
    // Each list's reopening closes those that follow it, so every key is taken first.
    const QList<EditableTable *> lists = {m_brands, m_specs, m_items, m_parts};
    QList<QVariantList> keys;
    // Keys are read master-first for all four lists before anything closes.
    for (EditableTable *t : lists)
        keys.append(t->keyValues());
    m_brands->close();
    // Opening and locating in master-first order restores the chain. Example: brand B2, category
    // S5, item 0107. Brands reopen and go to B2. Categories then open with :bsno = B2 and go to
    // S5. Items open with :SSNO = S5 and go to 0107. Parts open with :NO = 0107.
    for (int i = 0; i < lists.size(); ++i) {
        lists[i]->open();
        // A list that had no row has an empty key, so it keeps whatever row open leaves it on.
        if (!keys[i].isEmpty())
            lists[i]->locate(keys[i]);
    }
}

void Tfrmpagekcgl::FormActivate() {
    // Also after the opening-stock screen closes: its run changes the stock column.
    reopenLists();
}

void Tfrmpagekcgl::LimitChanged(const QString &limit) {
    // Nothing is posted without a current item, or when the mode chosen equals the stored one. So
    // re-picking the same entry writes nothing.
    if (!m_items->isOpen() || m_items->currentRow() < 0 ||
        limit == m_items->text(QStringLiteral("STOCKLIMIT")))
        return;
    const ActivationHold hold(this);
    try {
        const StepResult r =
            SetStockLimit(database(), m_items->text(QStringLiteral("FOODNO")), limit, operatorNo());
        // A refusal from SetStockLimit is shown as information, not as an error, and the lists are
        // still reopened.
        if (!r.ok)
            Messages::info(this, r.message);
    } catch (const DbError &e) {
        // The limit's own refusal; an outage goes on to be named.
        RethrowOutage(e);
        Messages::error(this, tr8(texts::CannotSave), tr8(texts::ErrorCaption));
    }
    // Reopens after success and after failure alike. The lists and the combo then show the mode
    // actually stored, so a refused choice falls back to the old mode.
    guarded([&] { reopenLists(); });
    showItem();
}

void Tfrmpagekcgl::OpeningClick() {
    // Runs modally on the stack and is destroyed on return. FormActivate then picks up the stock
    // it changed.
    TfrmPageInputStore screen(this);
    screen.exec();
}

std::unique_ptr<QDialog> makeStockSettings(QWidget *owner) {
    // The screen converts to QDialog here because TfrmBase derives from it.
    return std::make_unique<Tfrmpagekcgl>(owner);
}

} // namespace vz
