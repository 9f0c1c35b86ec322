/*
 * Orders dishes for one bill (m_xflsh) at a desk. Dishes are picked from a category list, a dish
 * grid or a search by number or quick code, and each pick becomes a pending line through
 * OrderStore. After every change the pending grid is reread from the store, so the store, not the
 * widgets, holds the truth. The edit panel changes the current line (m_line) and writes it back
 * through saveLine. Confirming hands the pending lines to ConfirmOrder and accepts; discarding,
 * Escape or closing ask before throwing pending lines away. m_loading is set while the window
 * moves its own selections and fields, so handlers skip those changes.
 */
#include "TfrmOrder.h"

#include "BillKinds.h"
#include "DispatchTexts.h"
#include "FrontDeskLimits.h"
#include "Messages.h"
#include "OrderTexts.h"
#include "Routing.h"
#include "SplitStore.h"
#include "Sql.h"
#include "TablesTexts.h"
#include "Texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace tt = texts::tables;

namespace {

namespace ot = texts::order;

// Kept as UTF-8 literals; each goes through tr8 where it is used.
const char *const Caption = "点菜";
const char *const ReportTitle = "房台点菜";
const char *const HelpTopic = "htm\\房台点菜窗口.htm";
const char *const PriceHint = "时价菜可以修改价格！";
const char *const DishListHint = "双击鼠标左键可以增加选中项目";
const char *const SearchHint = "按上下箭头可以在列表中选择";
const char *const KeysLabel = "F5赠单 F6退单 F7退赠";
const char *const TotalCaption = "合计：";

// Grey background for fields the user cannot change; showLine applies it to the price field unless
// the dish is a time-price dish.
const QString ShownOnlyStyle = QStringLiteral("QLineEdit { background: #f0f0f0; }");
// Maximum typed length of the taste and method fields.
const int RemarkLength = limits::LineRemarkLength;

// A read-only field that takes no focus, so Tab and clicks skip it; used for the dish number,
// name, unit and commission.
QLineEdit *shownOnly(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet(ShownOnlyStyle);
    return e;
}

// Typed text is never added to the list, which keeps only what loadLists filled in; saveLine reads
// currentText, so a listed and a freely typed value are saved alike.
QComboBox *freeTextList(QWidget *parent, const char *name) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(RemarkLength);
    return c;
}

// Display-only grid: whole rows, one at a time, no editing in cells and no row numbers.
QTableWidget *plainGrid(QWidget *parent, const char *name, const QStringList &headers) {
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

} // namespace

// Builds the widgets but reads nothing from the store; FormActivate loads the lists and lines on
// the first activation. deskNo is used only to look up which dishes no station makes.
TfrmOrder::TfrmOrder(QWidget *parent, const QString &xflsh, const QString &deskNo)
    : TfrmBase(parent, tr8(Caption)), m_xflsh(xflsh), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmOrder"));
    setReportTitle(tr8(ReportTitle));
    setHelpTopic(tr8(HelpTopic));

    auto *client = pnBaseHint();
    auto *outer = new QVBoxLayout(client);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    // Left: the pending lines and the panel that edits the current one.
    auto *left = new QVBoxLayout;
    // The left column and the pick box share the width 3:2.
    columns->addLayout(left, 3);
    left->addWidget(buildPendingBox(client), 1);
    left->addWidget(buildEditPanel(client));
    left->addLayout(buildTotalRow(client));

    // Right: categories, their dishes and the search by code or quick code.
    columns->addWidget(buildPickBox(client), 2);
    outer->addLayout(buildButtons(client));
    wireSignals();
    followChanges();

    // Tab from the search field goes straight to the count, the field addDish focuses after a
    // pick.
    setTabOrder(m_edSearch, m_edCount);
    resize(1000, 640);
}

// The seven headers match the seven cells reloadLines writes per row; it right-aligns columns 2
// and 3 and centres column 5.
QGroupBox *TfrmOrder::buildPendingBox(QWidget *client) {
    auto *pendingBox = new QGroupBox(tr8("增加酒菜列表"), client);
    auto *pendingLayout = new QVBoxLayout(pendingBox);
    m_grid =
        plainGrid(pendingBox, "gridOrder",
                  {tr8("消费项目"), tr8("单位"), tr8(tt::Count), tr8("单价"), tr8(tt::Category), tr8(ot::SeatColumn),
                   tr8("口味做法")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 150);
    m_grid->setColumnWidth(1, 50);
    m_grid->setColumnWidth(2, 60);
    m_grid->setColumnWidth(3, 70);
    m_grid->setColumnWidth(4, 50);
    m_grid->setColumnWidth(5, 40);
    pendingLayout->addWidget(m_grid);
    return pendingBox;
}

// Shown-only fields for the dish; editable count, price, taste, method, type and staff. showLine
// enables the editable ones only while a line is current.
QGroupBox *TfrmOrder::buildEditPanel(QWidget *client) {
    auto *edit = new QGroupBox(client);
    auto *form = new QGridLayout(edit);
    m_edFoodNo = shownOnly(edit, "edFOODNO");
    m_edName = shownOnly(edit, "edNAME");
    m_edUnit = shownOnly(edit, "edUNIT");
    m_edTC = shownOnly(edit, "edTC");
    m_edCount = new QLineEdit(edit);
    m_edCount->setObjectName(QStringLiteral("edORDERCOUNT"));
    // The arrows take no focus, so clicking them does not end editing in the count field;
    // UpDownClick reads that field's text itself, so a typed but unsaved count is the base of the
    // step.
    m_up = new QToolButton(edit);
    m_up->setObjectName(QStringLiteral("udCountUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(edit);
    m_down->setObjectName(QStringLiteral("udCountDown"));
    m_down->setArrowType(Qt::DownArrow);
    for (auto *b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, 12);
    }
    auto *spinner = new QVBoxLayout;
    spinner->setSpacing(0);
    spinner->addWidget(m_up);
    spinner->addWidget(m_down);
    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(1);
    countRow->addWidget(m_edCount, 1);
    countRow->addLayout(spinner);
    m_edPrice = new QLineEdit(edit);
    m_edPrice->setObjectName(QStringLiteral("edPRICE"));
    m_edPrice->setToolTip(tr8(PriceHint));
    m_cbRemark = freeTextList(edit, "cbREMARK");
    m_cbRemark1 = freeTextList(edit, "cbREMARK1");
    m_cbType = new QComboBox(edit);
    m_cbType->setObjectName(QStringLiteral("cbTYPE"));
    // TypeChosen and showLine select these by their text with findText, so a type stored on a line
    // shows only if it equals one of these four texts.
    m_cbType->addItems(
        {tr8(linekind::Ordered), tr8(linekind::Gift), tr8(linekind::Returned), tr8(linekind::ReturnedGift)});
    // loadLists gives each entry the staff code as its data, after a blank first entry whose data
    // is empty.
    m_cbStaff = new QComboBox(edit);
    m_cbStaff->setObjectName(QStringLiteral("cbZYNO"));

    const auto label = [edit](const char *text) { return new QLabel(tr8(text), edit); };
    form->addWidget(label(tt::No), 0, 0);
    form->addWidget(m_edFoodNo, 0, 1);
    form->addWidget(label(tt::Name), 0, 2);
    form->addWidget(m_edName, 0, 3);
    form->addWidget(label("单位"), 0, 4);
    form->addWidget(m_edUnit, 0, 5);
    form->addWidget(label("提成"), 1, 4);
    form->addWidget(m_edTC, 1, 5);
    form->addWidget(label(tt::Count), 1, 0);
    form->addLayout(countRow, 1, 1);
    form->addWidget(label("价格"), 1, 2);
    form->addWidget(m_edPrice, 1, 3);
    form->addWidget(label("口味"), 2, 0);
    form->addWidget(m_cbRemark, 2, 1);
    form->addWidget(label("做法"), 2, 2);
    form->addWidget(m_cbRemark1, 2, 3);
    form->addWidget(label(tt::Category), 2, 4);
    form->addWidget(m_cbType, 2, 5);
    form->addWidget(label(tt::Staff), 3, 0);
    form->addWidget(m_cbStaff, 3, 1, 1, 3);
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 3);
    form->setColumnStretch(5, 2);
    return edit;
}

// Seat picker, key hints and a bold red total four points larger than the default font. The seat
// combo takes no focus; F11 or the mouse changes it, and its current data is the seat number each
// new pending line gets.
QHBoxLayout *TfrmOrder::buildTotalRow(QWidget *client) {
    auto *totalRow = new QHBoxLayout;
    auto *keys = new QLabel(tr8(KeysLabel), client);
    keys->setObjectName(QStringLiteral("lbKeys"));
    keys->setStyleSheet(QStringLiteral("QLabel { color: #0000c0; }"));
    m_lbTotal = new QLabel(client);
    m_lbTotal->setObjectName(QStringLiteral("lbTotal"));
    QFont big = m_lbTotal->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_lbTotal->setFont(big);
    m_lbTotal->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    totalRow->addWidget(new QLabel(tr8(ot::SeatLabel), client));
    m_cbSeat = new QComboBox(client);
    m_cbSeat->setObjectName(QStringLiteral("cbSeat"));
    m_cbSeat->setFocusPolicy(Qt::NoFocus);
    totalRow->addWidget(m_cbSeat);
    totalRow->addSpacing(12);
    totalRow->addWidget(keys);
    totalRow->addStretch(1);
    totalRow->addWidget(m_lbTotal);
    return totalRow;
}

// Category list, dish grid and a search field of at most 10 characters; Enter in the search field
// and the dish grid is handled in eventFilter.
QGroupBox *TfrmOrder::buildPickBox(QWidget *client) {
    auto *pick = new QGroupBox(client);
    auto *pickLayout = new QVBoxLayout(pick);
    pickLayout->addWidget(new QLabel(tr8("消费类别[F8]"), pick));
    m_categories = new QListWidget(pick);
    m_categories->setObjectName(QStringLiteral("lbSPECSORT"));
    pickLayout->addWidget(m_categories, 2);
    pickLayout->addWidget(new QLabel(tr8("消费项目列表[F9]"), pick));
    m_dishes = plainGrid(pick, "gridContents", {tr8(tt::No), tr8(tt::Name), tr8("单价")});
    m_dishes->setToolTip(tr8(DishListHint));
    m_dishes->setColumnWidth(0, 60);
    m_dishes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_dishes->setColumnWidth(2, 70);
    pickLayout->addWidget(m_dishes, 3);
    pickLayout->addWidget(new QLabel(tr8("输入编号或快捷方式后按回车[F1]"), pick));
    m_edSearch = new QLineEdit(pick);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    m_edSearch->setToolTip(tr8(SearchHint));
    m_edSearch->setMaxLength(10);
    pickLayout->addWidget(m_edSearch);
    return pick;
}

QHBoxLayout *TfrmOrder::buildButtons(QWidget *client) {
    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(tr8(texts::HelpButton), client);
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    m_btnAdd = new QPushButton(tr8(texts::InputAdd), client);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnDelete = new QPushButton(tr8(texts::InputDelete), client);
    m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
    m_btnConfirm = new QPushButton(tr8("&Y落单"), client);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnDiscard = new QPushButton(tr8("&X放弃"), client);
    m_btnDiscard->setObjectName(QStringLiteral("btnDiscard"));
    buttons->addWidget(help);
    buttons->addStretch(1);
    for (auto *b : {m_btnAdd, m_btnDelete, m_btnConfirm, m_btnDiscard})
        buttons->addWidget(b);
    return buttons;
}

// Taste and method save both when typing ends and when an entry is chosen; the type and staff
// combos react only to user choices (activated signals), so setCurrentIndex from code does not
// reach their handlers.
void TfrmOrder::wireSignals() {
    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmOrder::AddClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &TfrmOrder::DeleteClick);
    connect(m_btnConfirm, &QPushButton::clicked, this, &TfrmOrder::ConfirmClick);
    connect(m_btnDiscard, &QPushButton::clicked, this, &TfrmOrder::DiscardClick);
    // Each arrow steps the count by one whole unit.
    connect(m_up, &QToolButton::clicked, this, [this] { UpDownClick(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { UpDownClick(-1); });
    connect(m_edCount, &QLineEdit::editingFinished, this, &TfrmOrder::CountEdited);
    connect(m_edPrice, &QLineEdit::editingFinished, this, &TfrmOrder::PriceEdited);
    connect(m_cbType, &QComboBox::textActivated, this, &TfrmOrder::TypeChosen);
    for (auto *c : {m_cbRemark, m_cbRemark1}) {
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this] { saveLine(); });
        connect(c, &QComboBox::textActivated, this, [this] { saveLine(); });
    }
    connect(m_cbStaff, &QComboBox::activated, this, [this] { saveLine(); });
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TfrmOrder::lineRowChanged);
    connect(m_categories, &QListWidget::currentRowChanged, this, &TfrmOrder::categoryRowChanged);
    connect(m_dishes, &QTableWidget::cellDoubleClicked, this, &TfrmOrder::dishDoubleClicked);
    connect(m_edSearch, &QLineEdit::textEdited, this, &TfrmOrder::searchEdited);
}

// Selection changes made by the window itself under m_loading are ignored; reloadLines and
// loadLists show the line or category explicitly afterwards.
void TfrmOrder::lineRowChanged(int row) {
    if (!m_loading)
        guarded([&] { showLine(row); });
}

void TfrmOrder::categoryRowChanged(int row) {
    if (!m_loading)
        guarded([&] { showCategory(row); });
}

// The row is checked against m_dishRows, so a stale index adds nothing.
void TfrmOrder::dishDoubleClicked(int row) {
    if (row >= 0 && row < m_dishRows.size())
        guarded([&] { addDish(m_dishRows[row].foodNo); });
}

void TfrmOrder::searchEdited(const QString &text) {
    guarded([&] { searchChanged(text); });
}

TfrmOrder::~TfrmOrder() {
    // Children still emit while they are torn down (a field losing the focus); not to us any more.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

// Each call builds a fresh store for this workstation; the window keeps none between steps.
OrderStore TfrmOrder::store() {
    return OrderStore::forWorkstation(TfrmBaseDataModule::instance());
}

// m_listsLoaded is set only after loadLists and reloadLines have both returned, so an activation
// where they did not finish tries again next time.
void TfrmOrder::FormActivate() {
    if (!m_listsLoaded) {
        guardedQuiet([&] {
            loadLists();
            reloadLines(0);
            m_listsLoaded = true;
        });
    }
    m_edSearch->setFocus();
}

// Fills every list under m_loading, so setCurrentRow(0) does not run categoryRowChanged; the first
// category is then shown once explicitly after the flag clears.
void TfrmOrder::loadLists() {
    OrderStore s = store();
    m_loading = true;
    m_cbSeat->clear();
    m_cbSeat->addItem(tr8(ot::NoSeat), 0);
    // Entry 0 means no seat, then one entry per guest up to SplitStore::MostSeats: 3 guests give
    // none, 1, 2, 3; a bill with no guests gets only the no-seat entry.
    for (int seat = 1, guests = std::min(s.GuestCount(m_xflsh), SplitStore::MostSeats); seat <= guests; ++seat)
        m_cbSeat->addItem(QString::number(seat), seat);
    m_categoryRows = s.DishCategories();
    m_categories->clear();
    for (const CodeName &c : m_categoryRows)
        m_categories->addItem(c.name);
    m_cbRemark->clear();
    m_cbRemark->addItems(s.TasteNames());
    m_cbRemark1->clear();
    m_cbRemark1->addItems(s.MakeNames());
    m_cbStaff->clear();
    // The blank entry with an empty code means no staff; showLine falls back to it when a line's
    // code is not in the list.
    m_cbStaff->addItem(QString(), QString());
    for (const CodeName &e : s.CommissionStaff())
        m_cbStaff->addItem(e.code + QLatin1Char(' ') + e.name, e.code);
    if (!m_categoryRows.isEmpty())
        m_categories->setCurrentRow(0);
    m_loading = false;
    showCategory(m_categories->currentRow());
}

// Leaves search mode; a row outside the list, such as -1 when there are no categories, empties the
// dish grid.
void TfrmOrder::showCategory(int row) {
    m_filtered = false;
    if (row < 0 || row >= m_categoryRows.size()) {
        fillDishes({});
        return;
    }
    fillDishes(store().DishesOfCategory(m_categoryRows[row].code));
}

// m_dishRows keeps the dishes in grid row order; every handler maps a grid row back to its dish
// through it, so both are replaced together here.
void TfrmOrder::fillDishes(const QList<DishListItem> &dishes) {
    m_dishRows = dishes;
    m_dishes->setRowCount(int(dishes.size()));
    for (int row = 0; row < dishes.size(); ++row) {
        const DishListItem &d = dishes[row];
        auto *price = new QTableWidgetItem(d.price.toString(2));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QList<QTableWidgetItem *> cells{new QTableWidgetItem(d.foodNo), new QTableWidgetItem(d.name),
                                              price};
        // What is left of a limited dish, and a dish that cannot be had, show before it is picked.
        const QString tip = d.limited() ? tr8(texts::order::DishLeft).arg(d.left.toString())
                                        : (d.soldOut() ? d.limit : QString());
        // Greying a sold-out dish does not stop a pick; whether it can be added is decided by
        // CheckFoodStore in addDish.
        for (int c = 0; c < cells.size(); ++c) {
            if (d.soldOut())
                cells[c]->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            if (!tip.isEmpty())
                cells[c]->setToolTip(tip);
            m_dishes->setItem(row, c, cells[c]);
        }
    }
    // The first dish is made current so Enter or Add works at once.
    if (!dishes.isEmpty())
        m_dishes->setCurrentCell(0, 0);
}

// Blank text brings back the current category; any other text lists the matches and sets
// m_filtered, so a pick from that list first moves to the dish's own category.
void TfrmOrder::searchChanged(const QString &text) {
    if (text.trimmed().isEmpty()) {
        showCategory(m_categories->currentRow());
        return;
    }
    m_filtered = true;
    fillDishes(store().SearchDishes(text));
}

// Enter in the search field adds the one dish the typed text names. When nothing is found the text
// is selected again, so the next typing replaces it.
void TfrmOrder::SearchEnter() {
    guarded([&] {
        ActivationHold hold(this);
        const QString typed = m_edSearch->text().trimmed();
        // An empty field would match every dish; it names none.
        const auto found = typed.isEmpty() ? std::nullopt : store().FindDish(typed);
        if (!found) {
            Messages::info(this, tr8(typed.isEmpty() ? ot::NoDishChosen : ot::NoSuchDish));
            m_edSearch->setFocus();
            m_edSearch->selectAll();
            return;
        }
        pickDish(found->foodNo, found->ssno);
    });
}

// In a filtered list the dish may belong to another category, so pickDish moves the category list
// first; in an unfiltered list the dish is already in the current category.
void TfrmOrder::dishListEnter() {
    const int row = m_dishes->currentRow();
    if (row < 0 || row >= m_dishRows.size()) {
        ActivationHold hold(this);
        Messages::info(this, tr8(ot::NoDishChosen));
        return;
    }
    const DishListItem dish = m_dishRows[row];
    if (m_filtered)
        pickDish(dish.foodNo, dish.ssno);
    else
        addDish(dish.foodNo);
}

// Selects the category whose code equals ssno without running categoryRowChanged, then shows it
// explicitly. If no category matches, the current one stays, the dish may not be in it and the
// dish selection stays as it was; the dish is added either way.
void TfrmOrder::pickDish(const QString &foodNo, const QString &ssno) {
    for (int i = 0; i < m_categoryRows.size(); ++i) {
        if (m_categoryRows[i].code == ssno) {
            m_loading = true;
            m_categories->setCurrentRow(i);
            m_loading = false;
            break;
        }
    }
    showCategory(m_categories->currentRow());
    for (int i = 0; i < m_dishRows.size(); ++i) {
        if (m_dishRows[i].foodNo == foodNo)
            m_dishes->setCurrentCell(i, 0);
    }
    addDish(foodNo);
}

// Adds the dish current in the dish grid; with none, the user is told and sent to the search
// field.
void TfrmOrder::AddClick() {
    guarded([&] {
        const int row = m_dishes->currentRow();
        if (row < 0 || row >= m_dishRows.size()) {
            ActivationHold hold(this);
            Messages::info(this, tr8(ot::NoDishChosen));
            m_edSearch->setFocus();
            return;
        }
        addDish(m_dishRows[row].foodNo);
    });
}

// Checks stock for one unit first, letting the store put yes/no questions to the user; a refusal
// adds nothing. The new line gets the seat shown in the seat combo (0 for none). An empty id means
// the store added nothing. Otherwise the grid is reread with the new line current, and focus goes
// to its count with the text selected so a quantity can be typed over it.
void TfrmOrder::addDish(const QString &foodNo) {
    ActivationHold hold(this);
    OrderStore s = store();
    const auto ask = [this](const QString &q) { return Messages::askYesNo(this, q); };
    if (!s.CheckFoodStore(foodNo, Money::units(1), ask))
        return;
    const auto id = s.AddPendingLine(m_xflsh, foodNo, m_cbSeat->currentData().toInt());
    if (!id) {
        Messages::info(this, tr8(ot::NoSuchDish));
        return;
    }
    reloadLines(*id);
    // The next dish is typed afresh, and the list shows the category again.
    if (m_filtered || !m_edSearch->text().isEmpty()) {
        m_edSearch->clear();
        showCategory(m_categories->currentRow());
    }
    // The category may have been refilled, so the added dish is selected again in the list.
    for (int i = 0; i < m_dishRows.size(); ++i) {
        if (m_dishRows[i].foodNo == foodNo)
            m_dishes->setCurrentCell(i, 0);
    }
    m_edCount->setFocus();
    m_edCount->selectAll();
}

// Deletes the current line and selects the same row position, or the last row when the deleted one
// was last: deleting index 4 of 5 rows leaves 4 and selects index 3.
void TfrmOrder::DeleteClick() {
    guarded([&] {
        if (m_line.id == 0)
            return;
        const int row = m_grid->currentRow();
        store().DeletePendingLine(m_line.id);
        m_line = {};
        reloadLines(0);
        if (!m_rows.isEmpty())
            m_grid->setCurrentCell(std::min(row, int(m_rows.size()) - 1), 0);
    });
}

// Rereads every pending line of the bill and rebuilds the grid. The row whose id equals selectId
// becomes current, else the first row; the callers pass 0 to get the first. Selection happens
// under m_loading, so showLine is called explicitly, and the total comes from the store rather
// than from the grid.
void TfrmOrder::reloadLines(qint64 selectId) {
    OrderStore s = store();
    m_loading = true;
    m_rows = s.PendingLines(m_xflsh);
    m_grid->setRowCount(int(m_rows.size()));
    int current = m_rows.isEmpty() ? -1 : 0;
    for (int row = 0; row < m_rows.size(); ++row) {
        const PendingRow &r = m_rows[row];
        const QStringList cells = {r.name,
                                   r.unit,
                                   r.count.toString(),
                                   r.price.toString(2),
                                   r.type,
                                   r.seatNo > 0 ? QString::number(r.seatNo) : QString(),
                                   (r.remark + QLatin1Char(' ') + r.remark1).trimmed()};
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            if (col == 2 || col == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (col == 5)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(row, col, item);
        }
        if (r.id == selectId)
            current = row;
    }
    if (current >= 0)
        m_grid->setCurrentCell(current, 0);
    m_loading = false;
    showLine(current);
    m_lbTotal->setText(tr8(TotalCaption) + s.PendingTotal(m_xflsh).toString(2));
}

// Copies the row into m_line, the state the edit handlers change and saveLine writes. A row out of
// range leaves an empty line with id 0, which makes those handlers return early and disables the
// editable fields.
void TfrmOrder::showLine(int row) {
    m_loading = true;
    const bool has = row >= 0 && row < m_rows.size();
    m_line = has ? m_rows[row] : PendingRow{};
    m_edFoodNo->setText(m_line.foodNo);
    m_edName->setText(m_line.name);
    m_edUnit->setText(m_line.unit);
    m_edTC->setText(has ? QString::number(m_line.tc) + QLatin1Char('%') : QString());
    m_edCount->setText(has ? m_line.count.toString() : QString());
    m_edPrice->setText(has ? m_line.price.toString() : QString());
    // Price is editable only for time-price dishes; PriceEdited checks this read-only state before
    // saving anything.
    const bool priceOpen = has && store().IsTimePriceDish(m_line.foodNo);
    m_edPrice->setReadOnly(!priceOpen);
    m_edPrice->setStyleSheet(priceOpen ? QString() : ShownOnlyStyle);
    m_cbRemark->setEditText(m_line.remark);
    m_cbRemark1->setEditText(m_line.remark1);
    // findText gives -1 for a type that is none of the four texts, so the combo then shows
    // nothing.
    m_cbType->setCurrentIndex(has ? m_cbType->findText(m_line.type) : -1);
    m_cbStaff->setCurrentIndex(std::max(0, m_cbStaff->findData(m_line.zyno)));
    for (QWidget *w : std::initializer_list<QWidget *>{m_edCount, m_up, m_down, m_edPrice, m_cbRemark,
                                                       m_cbRemark1, m_cbType, m_cbStaff, m_btnDelete})
        w->setEnabled(has);
    m_loading = false;
}

// Writes the whole line: count, price and type from m_line as the other handlers set them, taste,
// method and staff read from the widgets now. A refusal is shown, and the grid is reread either
// way, so the panel shows what the store holds, not what was typed.
void TfrmOrder::saveLine() {
    if (m_loading || m_line.id == 0)
        return;
    guarded([&] {
        m_line.remark = m_cbRemark->currentText().trimmed();
        m_line.remark1 = m_cbRemark1->currentText().trimmed();
        m_line.zyno = m_cbStaff->currentData().toString();
        PendingEdit e;
        e.count = m_line.count;
        e.price = m_line.price;
        e.type = m_line.type;
        e.remark = m_line.remark;
        e.remark1 = m_line.remark1;
        e.zyno = m_line.zyno;
        if (const StepResult r = store().UpdatePendingLine(m_line.id, e); !r) {
            ActivationHold hold(this);
            Messages::info(this, r.message);
        }
        reloadLines(m_line.id);
    });
}

// Puts the saved count back into the field after a refused value.
void TfrmOrder::setCountText(Money count) {
    m_loading = true;
    m_edCount->setText(count.toString());
    m_loading = false;
}

// Return kinds are checked with CheckOrderCount, which takes this line's id; other kinds check
// stock, and the store may ask the user a yes/no question.
bool TfrmOrder::testCount(Money count) {
    ActivationHold hold(this);
    OrderStore s = store();
    if (m_line.type == tr8(linekind::Returned) || m_line.type == tr8(linekind::ReturnedGift)) {
        const StepResult r = s.CheckOrderCount(m_xflsh, m_line.foodNo, m_line.type, count, m_line.id);
        if (!r)
            Messages::info(this, r.message);
        return r.ok;
    }
    return s.CheckFoodStore(m_line.foodNo, count,
                            [this](const QString &q) { return Messages::askYesNo(this, q); });
}

// The base is the field's text if it parses, else the saved count: a field showing 2.5 with the
// down arrow gives 1.5. A refused count puts the saved one back.
void TfrmOrder::UpDownClick(int step) {
    if (m_line.id == 0)
        return;
    guarded([&] {
        const Money base = Money::parse(m_edCount->text().trimmed()).value_or(m_line.count);
        const Money next = base + Money::units(step);
        // The spinner stops where typing is refused.
        if (next < Money() || next > limits::maxLineCount())
            return;
        if (testCount(next)) {
            m_line.count = next;
            saveLine();
        } else {
            setCountText(m_line.count);
        }
    });
}

// ReadPendingCount refuses text that is not an acceptable count, with its own message. Leaving the
// field with the saved count unchanged writes nothing.
void TfrmOrder::CountEdited() {
    if (m_loading || m_line.id == 0)
        return;
    guarded([&] {
        const TypedFigure typed = ReadPendingCount(m_edCount->text());
        if (!typed.value) {
            ActivationHold hold(this);
            Messages::info(this, typed.refusal);
            setCountText(m_line.count);
            return;
        }
        if (*typed.value == m_line.count)
            return;
        if (testCount(*typed.value)) {
            m_line.count = *typed.value;
            saveLine();
        } else {
            setCountText(m_line.count);
        }
    });
}

// Only the figure is checked here, not stock; an unchanged price writes nothing.
void TfrmOrder::PriceEdited() {
    if (m_loading || m_line.id == 0 || m_edPrice->isReadOnly())
        return;
    const TypedFigure typed = ReadPendingPrice(m_edPrice->text());
    if (!typed.value) {
        ActivationHold hold(this);
        Messages::info(this, typed.refusal);
        m_loading = true;
        m_edPrice->setText(m_line.price.toString());
        m_loading = false;
        return;
    }
    if (*typed.value == m_line.price)
        return;
    m_line.price = *typed.value;
    saveLine();
}

// Gift needs right miZD and Returned needs miReturnFood; returned gift needs no right here, but
// both return kinds must pass CheckOrderCount with the count in the field. Any refusal makes the
// line Ordered, not its previous type: a gift line whose change to Returned is refused becomes
// Ordered. F5 to F7 call this directly, which is why it checks m_loading and the current line
// itself.
void TfrmOrder::TypeChosen(const QString &type) {
    if (m_loading || m_line.id == 0)
        return;
    guarded([&] {
        ActivationHold hold(this);
        const QString ordered = tr8(linekind::Ordered);
        bool accepted = true;
        if (type == tr8(linekind::Gift))
            accepted = CheckRight(QStringLiteral("miZD"));
        else if (type == tr8(linekind::Returned))
            accepted = CheckRight(QStringLiteral("miReturnFood"));
        if (accepted && (type == tr8(linekind::Returned) || type == tr8(linekind::ReturnedGift))) {
            const Money count = Money::parse(m_edCount->text().trimmed()).value_or(m_line.count);
            const StepResult r = store().CheckOrderCount(m_xflsh, m_line.foodNo, type, count, m_line.id);
            if (!r) {
                Messages::info(this, r.message);
                accepted = false;
                m_cbType->setFocus();
            }
        }
        m_line.type = accepted ? type : ordered;
        m_loading = true;
        m_cbType->setCurrentIndex(m_cbType->findText(m_line.type));
        m_loading = false;
        saveLine();
    });
}

void TfrmOrder::ConfirmClick() {
    // A double click, or a key while the question is up, must not confirm a second time.
    if (m_confirming || result() == QDialog::Accepted)
        return;
    // The button stays disabled while the question and the store call run.
    m_confirming = true;
    m_btnConfirm->setEnabled(false);
    guarded([&] {
        ActivationHold hold(this);
        // A quantity or price still in its field is saved first.
        if (m_edCount->hasFocus())
            CountEdited();
        if (m_edPrice->hasFocus())
            PriceEdited();
        if (!Messages::askYesNo(this, tr8(ot::AskConfirm)))
            return;
        // The dish numbers are read before ConfirmOrder, for the station notice after it.
        QStringList dishes;
        for (const PendingRow &row : store().PendingLines(m_xflsh))
            dishes << row.foodNo;
        // On failure the lines stay pending and the grid is reread. On success Accepted is set
        // before the notice, so from then on ConfirmClick returns at once and mayLeave lets the
        // window close without asking.
        const StepResult r = store().ConfirmOrder(m_xflsh);
        if (!r) {
            Messages::info(this, r.message);
            reloadLines(m_line.id);
            return;
        }
        setResult(QDialog::Accepted);
        // The lines are in; a failure to look up their stations must not hold the window.
        guarded([&] { tellUnroutedDishes(dishes); });
        accept();
    });
    // Reached also after a No or a failure, so the button works again; after acceptance the window
    // is closing.
    m_btnConfirm->setEnabled(true);
    m_confirming = false;
}

// Names the dishes for which DishesNoStationMakes finds no station at this desk, joined with "、".
void TfrmOrder::tellUnroutedDishes(const QStringList &dishNos) {
    auto &dm = TfrmBaseDataModule::instance();
    // A workstation set to handle every line itself lists them all on its own board.
    if (LocalOutModeForTickets(dm) == LocalOutMode::All)
        return;
    const QStringList names = DishesNoStationMakes(dm.db(), m_deskNo, dishNos);
    if (!names.isEmpty())
        Messages::info(this, tr8(texts::NoStationMakes).arg(names.join(QStringLiteral("、"))));
}

// Leaves only when mayLeave agrees; answering No keeps the window and its lines.
void TfrmOrder::DiscardClick() {
    if (mayLeave())
        reject();
}

// After a confirm, or with no pending lines, it leaves without asking. Otherwise it asks, and a
// yes discards the pending lines of this bill before leaving.
bool TfrmOrder::mayLeave() {
    if (result() == QDialog::Accepted)
        return true;
    bool leave = true;
    // A scratch store that cannot be read keeps its lines: they come back with the next order.
    guarded([&] {
        if (store().PendingCount(m_xflsh) == 0)
            return;
        ActivationHold hold(this);
        leave = Messages::askYesNo(this, tr8(ot::AskDiscard));
        if (leave)
            store().DiscardPending(m_xflsh);
    });
    return leave;
}

// Escape goes through close(), so closeEvent asks the same question as the discard button.
void TfrmOrder::escapePressed() {
    close();
}

// A refusal from mayLeave ignores the event and the window stays open.
void TfrmOrder::closeEvent(QCloseEvent *event) {
    if (!mayLeave()) {
        event->ignore();
        return;
    }
    TfrmBase::closeEvent(event);
}

// Focus entering the category list while a search list is shown brings back the current category.
// Keys count only from the widget with the focus in this window. Enter in the search field, the
// dish grid or the staff combo does the window's own step instead of the widget's; the function
// keys are passed to keyPressEvent so they work whichever child has the focus.
bool TfrmOrder::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn && watched == m_categories && m_filtered) {
        guarded([&] { showCategory(m_categories->currentRow()); });
    } else if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
               static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == m_edSearch) {
            SearchEnter();
            return true;
        }
        if (enter && watched == m_dishes) {
            guarded([&] { dishListEnter(); });
            return true;
        }
        if (enter && watched == m_cbStaff) {
            m_edSearch->setFocus();
            m_edSearch->selectAll();
            return true;
        }
        if (watched == m_edSearch && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // Up and Down move the dish selection while the cursor stays in the search field; past
            // the first or last row (row -1 or rowCount) nothing moves, but the key is still
            // consumed.
            const int row = m_dishes->currentRow() + (key->key() == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < m_dishes->rowCount())
                m_dishes->setCurrentCell(row, 0);
            return true;
        }
        switch (key->key()) {
        case Qt::Key_F1:
        case Qt::Key_F5:
        case Qt::Key_F6:
        case Qt::Key_F7:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F11:
            keyPressEvent(key);
            return true;
        default:
            break;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

// Cycles the seats and wraps: with entries none, 1, 2, 3 and seat 3 current, the next is none.
void TfrmOrder::NextSeat() {
    if (m_cbSeat->count() > 0)
        m_cbSeat->setCurrentIndex((m_cbSeat->currentIndex() + 1) % m_cbSeat->count());
}

// F5 to F7 set the current line's type as if chosen in the type combo, with the same right and
// count checks; F1, F8 and F9 move the focus, F11 changes the seat for new lines.
void TfrmOrder::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_F1:
        m_edSearch->setFocus();
        m_edSearch->selectAll();
        return;
    case Qt::Key_F5:
        TypeChosen(tr8(linekind::Gift));
        return;
    case Qt::Key_F6:
        TypeChosen(tr8(linekind::Returned));
        return;
    case Qt::Key_F7:
        TypeChosen(tr8(linekind::ReturnedGift));
        return;
    case Qt::Key_F8:
        m_categories->setFocus();
        return;
    case Qt::Key_F9:
        m_dishes->setFocus();
        return;
    case Qt::Key_F11:
        NextSeat();
        return;
    default:
        TfrmBase::keyPressEvent(event);
    }
}

} // namespace vz
