/*
 * Draws one department's desk map as a grid of painted tiles, beside a status legend with
 * counters, a four-row panel for the current desk and a table of desk-type counts. The constructor
 * builds the widget groups, wires the signals, loads the departments and type counts, then starts
 * the clock and refresh timers. Rebuild and the timer both go through refresh: Build reads the map
 * into m_desks and the counters, the model is reset to the desk count, the current cell is kept
 * where it can be, and showInfo and rebuilt follow. The delegate asks the window for each cell's
 * colours, lines and marks, and deskAt maps a cell to row * 8 + column in m_desks.
 */
#include "TfrmBaseOrderDishes.h"

#include "DeskMapTexts.h"
#include "DeskStatusLook.h"
#include "GuestInboxTexts.h"
#include "SysVariables.h"
#include "TfrmBaseDataModule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace vz {

namespace {

// The refresh timer's interval in milliseconds, so one minute.
constexpr int RefreshMs = 60000;
// The fixed width of each grid column; together with the eight columns it also sets the grid's
// minimum width.
constexpr int CellWidth = 78;
// Lines start 6 px in and 20 px apart, each in its own box; the third one may take the rest of
// the cell's height, so that a long desk type name can take two rows of a smaller font.
constexpr int LineLeft = 6;
constexpr int LineTop = 6;
// 78 - 6 - 4 = 68 px, which leaves 4 px free on the cell's right edge.
constexpr int LineWidth = CellWidth - LineLeft - 4;
constexpr int LineHeight = 15;
constexpr int LineStep = 20;
// FitCellText tries pixel sizes from this one down to SmallestPixels.
constexpr int LargestPixels = 12;
constexpr int SmallestPixels = 7;

// Paints each tile from the window's accessors, since the model itself holds only a count and an
// index role.
class DeskCellDelegate : public QStyledItemDelegate {
public:
    explicit DeskCellDelegate(TfrmBaseOrderDishes *map) : QStyledItemDelegate(map), m_map(map) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const QRect r = option.rect;
        p->save();
        // A spare cell has no desk, so it gets the white background and black text that cellColour
        // and cellTextColour fall back to.
        p->fillRect(r, m_map->cellColour(index));
        p->setPen(m_map->cellTextColour(index));
        const QStringList lines = m_map->cellLines(index);
        for (int i = 0; i < lines.size(); ++i) {
            // cellLineBox is relative to the cell, so it is moved to the cell's place in the
            // viewport.
            const QRect box = TfrmBaseOrderDishes::cellLineBox(i).translated(r.topLeft());
            const CellText text = FitCellText(lines.at(i), option.font, box.size());
            QFont f = option.font;
            f.setPixelSize(text.pixelSize);
            p->setFont(f);
            // Keeps a row that is wider or taller than its box from spilling into the next line's
            // box.
            p->setClipRect(box);
            // The rows as a block, centred on the box.
            int y = box.top() + (box.height() - text.rowHeight * int(text.rows.size())) / 2;
            for (const QString &row : text.rows) {
                p->drawText(QRect(box.left(), y, box.width(), text.rowHeight),
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row);
                y += text.rowHeight;
            }
        }
        // The guest marks and the selection frame may cover the whole tile, so the line clip must
        // end here.
        p->setClipping(false);
        if (const TDeskStatus *d = m_map->deskAt(index))
            paintGuestMarks(p, r, *d, option.font);
        // The frame is drawn last, in the tile's text colour, so it stands out against the status
        // background.
        if (option.state & QStyle::State_Selected) {
            QPen pen(m_map->cellTextColour(index), 2, Qt::DotLine);
            p->setPen(pen);
            p->drawRect(r.adjusted(2, 2, -2, -2));
        }
        p->restore();
    }

    // The cell's lines whole, above the map's hint.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override {
        // Only tooltips are replaced; other help events keep the default handling.
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // The tooltip carries every line in full, including any text the tile had to cut short,
        // plus the guest marks.
        QStringList lines = m_map->cellLines(index) + m_map->cellMarks(index);
        if (!view->toolTip().isEmpty())
            lines << view->toolTip();
        // Returning true tells the view the event was handled, so it shows no tooltip of its own.
        QToolTip::showText(event->globalPos(), lines.join(QLatin1Char('\n')), view);
        return true;
    }

private:
    // What the guests' phones sent, on the tile's top right corner: a red frame and "单" for
    // orders waiting, an orange "呼" for a call. Drawn over the status colour, so seen on any.
    static void paintGuestMarks(QPainter *p, const QRect &r, const TDeskStatus &d, const QFont &font) {
        if (d.GuestOrders == 0 && !d.GuestCall)
            return;
        constexpr int Badge = 18;
        QFont f = font;
        f.setPixelSize(12);
        f.setBold(true);
        p->setFont(f);
        // Badges are laid from right to left: each call moves right 20 px leftward, so when both
        // are shown the order badge sits rightmost. Example: r.right() = 77 puts the first box at
        // x 57..74 and the next at 37..54.
        int right = r.right() - 3;
        const auto badge = [&](const QColor &colour, const char *text) {
            const QRect box(right - Badge + 1, r.top() + 3, Badge, Badge);
            p->setPen(Qt::NoPen);
            p->setBrush(colour);
            p->drawRoundedRect(box, 4, 4);
            p->setPen(Qt::white);
            p->drawText(box, Qt::AlignCenter, tr8(text));
            right -= Badge + 2;
        };
        if (d.GuestOrders > 0) {
            // A 3 px frame inset from the cell's edge marks desks with waiting orders, in the same
            // red as their badge.
            p->setPen(QPen(QColor(0xc6, 0x28, 0x28), 3));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(1, 1, -2, -2));
            badge(QColor(0xc6, 0x28, 0x28), texts::guestinbox::OrderBadge);
        }
        if (d.GuestCall)
            badge(QColor(0xe6, 0x51, 0x00), texts::guestinbox::CallBadge);
        // The selection's frame is drawn after: it must not be filled.
        p->setBrush(Qt::NoBrush);
    }

    TfrmBaseOrderDishes *m_map;
};

// The text in rows no wider than `width`, cut between characters (desk names have no spaces to
// break at).
QStringList wrapped(const QString &text, const QFontMetrics &fm, int width) {
    // A greedy split, one character at a time: a character starts a new row as soon as it would
    // make the current row wider than width.
    QStringList rows;
    QString row;
    for (const QChar c : text) {
        // The check skips an empty row, so every row holds at least one character, even a
        // character wider than width.
        if (!row.isEmpty() && fm.horizontalAdvance(row + c) > width) {
            rows << row;
            row.clear();
        }
        row += c;
    }
    // An empty text still gives one empty row, so callers always get at least one row.
    if (!row.isEmpty() || rows.isEmpty())
        rows << row;
    return rows;
}

// A sunken, centred label at least 22 px tall, used for the counters, operator, date, clock and
// info values.
QLabel *panel(QWidget *parent, const QString &text = {}) {
    auto *l = new QLabel(text, parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(22);
    return l;
}

} // namespace

// For each size from 12 down to 7 px, text on one row wins if it fits the width. Otherwise the
// per-character wrap is taken when it gives two or more rows whose stacked height (px + 1 each)
// fits the box. The first two boxes are 15 px tall, and two rows need at least 2 * 8 = 16, so
// those lines only shrink and never wrap. The 19 px third box takes two rows only at 8 or 7 px.
CellText FitCellText(const QString &text, const QFont &font, const QSize &box) {
    QFont f = font;
    for (int px = LargestPixels; px >= SmallestPixels; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        // One row keeps the font's own spacing; stacked rows sit one pixel apart.
        if (fm.horizontalAdvance(text) <= box.width())
            return {px, std::min(box.height(), fm.height()), {text}};
        const QStringList rows = wrapped(text, fm, box.width());
        const int rowHeight = px + 1;
        // A text that still gives one row after wrapping, such as one very wide character, cannot
        // be helped by wrapping.
        if (rows.size() > 1 && rowHeight * rows.size() <= box.height())
            return {px, rowHeight, rows};
    }
    // Nothing fit at any size: one row at the smallest size, cut with an ellipsis at the box's
    // width.
    f.setPixelSize(SmallestPixels);
    const QFontMetrics fm(f);
    return {SmallestPixels,
            std::min(box.height(), fm.height()),
            {fm.elidedText(text, Qt::ElideRight, box.width())}};
}

QPushButton *DeskMapButton(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Without this, a push button can become the dialog's default and take Enter.
    b->setAutoDefault(false);
    b->setMinimumWidth(86);
    return b;
}

QRect TfrmBaseOrderDishes::cellLineBox(int line) {
    if (line < 2)
        return {LineLeft, LineTop + line * LineStep, LineWidth, LineHeight};
    const int top = LineTop + 2 * LineStep - 2;
    return {LineLeft, top, LineWidth, DeskMapModel::RowHeight - top - 1};
}

int DeskMapModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    // A ceiling division: 17 desks give (17 + 7) / 8 = 3 rows. At least one row is kept even with
    // no desks, so index(0, 0) stays valid when refresh selects it.
    return std::max(1, (m_count + Columns - 1) / Columns);
}

QVariant DeskMapModel::data(const QModelIndex &index, int role) const {
    // Only IndexRole is answered; everything shown comes from the delegate.
    if (!index.isValid() || role != IndexRole)
        return {};
    return index.row() * Columns + index.column();
}

// Left to right: the department combo, the operator and business-date panels, a stretch, then the
// bold clock at the far right.
QHBoxLayout *TfrmBaseOrderDishes::buildTopRow() {
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr8(texts::deskmap::Depart), pnBaseHint()));
    m_cbDepart = new QComboBox(pnBaseHint());
    m_cbDepart->setObjectName(QStringLiteral("lcbDepart"));
    m_cbDepart->setToolTip(tr8(texts::deskmap::DepartHint));
    m_cbDepart->setMinimumWidth(140);
    top->addWidget(m_cbDepart);
    top->addSpacing(16);
    top->addWidget(new QLabel(tr8(texts::deskmap::Operator), pnBaseHint()));
    m_lbOperator = panel(pnBaseHint());
    m_lbOperator->setObjectName(QStringLiteral("lbOperator"));
    m_lbOperator->setMinimumWidth(90);
    top->addWidget(m_lbOperator);
    top->addSpacing(16);
    top->addWidget(new QLabel(tr8(texts::deskmap::BusiDate), pnBaseHint()));
    m_lbBusiDate = panel(pnBaseHint());
    m_lbBusiDate->setObjectName(QStringLiteral("lbBusiDate"));
    m_lbBusiDate->setMinimumWidth(100);
    top->addWidget(m_lbBusiDate);
    top->addStretch(1);
    m_lbClock = panel(pnBaseHint());
    m_lbClock->setObjectName(QStringLiteral("lbClock"));
    m_lbClock->setMinimumWidth(90);
    QFont clockFont = m_lbClock->font();
    clockFont.setBold(true);
    m_lbClock->setFont(clockFont);
    top->addWidget(m_lbClock);
    return top;
}

// Every section has a fixed size, 78 by 64 px. The minimum width holds all eight columns, both
// frame edges and 20 px more, with the vertical scrollbar always shown. The minimum height is six
// rows.
QVBoxLayout *TfrmBaseOrderDishes::buildMapColumn() {
    m_model = new DeskMapModel(this);
    m_grid = new QTableView(pnBaseHint());
    m_grid->setObjectName(QStringLiteral("dgDesk"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new DeskCellDelegate(this));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultSectionSize(CellWidth);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(DeskMapModel::RowHeight);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setMinimumWidth(CellWidth * DeskMapModel::Columns + 2 * m_grid->frameWidth() + 20);
    m_grid->setMinimumHeight(DeskMapModel::RowHeight * 6);
    m_mapColumn = new QVBoxLayout;
    m_mapColumn->addWidget(m_grid, 1);
    return m_mapColumn;
}

// Lays the looks out three rows deep in two pairs of columns: row = code % 3, column = (code / 3)
// * 2. Code 4 goes to row 1, columns 2 and 3. m_counters is indexed by the numeric code, and Build
// writes into it.
QGroupBox *TfrmBaseOrderDishes::buildLegend() {
    auto *legend = new QGroupBox(pnBaseHint());
    auto *legendGrid = new QGridLayout(legend);
    legendGrid->setSpacing(3);
    for (const DeskStatusLook &look : DeskStatusLooks()) {
        const int code = look.code.toInt();
        auto *cap = panel(legend, look.caption);
        cap->setObjectName(QStringLiteral("pnStatus") + look.code);
        cap->setFrameShadow(QFrame::Raised);
        // A label paints its palette's Window colour only when it fills its own background.
        cap->setAutoFillBackground(true);
        QPalette pal = cap->palette();
        pal.setColor(QPalette::Window, look.colour);
        pal.setColor(QPalette::WindowText, look.text);
        cap->setPalette(pal);
        m_counters[code] = panel(legend, QStringLiteral("0"));
        m_counters[code]->setObjectName(QStringLiteral("pnCount") + look.code);
        const int row = code % 3, col = (code / 3) * 2;
        legendGrid->addWidget(cap, row, col);
        legendGrid->addWidget(m_counters[code], row, col + 1);
    }
    return legend;
}

// Four caption and value rows; setMode fills in the captions later.
QGroupBox *TfrmBaseOrderDishes::buildInfoPanel() {
    auto *info = new QGroupBox(pnBaseHint());
    auto *infoGrid = new QGridLayout(info);
    for (int i = 0; i < 4; ++i) {
        m_infoCaptions[i] = new QLabel(info);
        m_infoCaptions[i]->setObjectName(QStringLiteral("lbInfoCaption%1").arg(i));
        m_infoValues[i] = panel(info);
        m_infoValues[i]->setObjectName(QStringLiteral("lbInfoValue%1").arg(i));
        m_infoValues[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_infoValues[i]->setMinimumWidth(140);
        infoGrid->addWidget(m_infoCaptions[i], i, 0);
        infoGrid->addWidget(m_infoValues[i], i, 1);
    }
    infoGrid->setColumnStretch(1, 1);
    return info;
}

// A read-only, unselectable table with two columns; loadTypeCounts fills in its rows.
QTableWidget *TfrmBaseOrderDishes::buildTypeCounts() {
    m_typeCounts = new QTableWidget(0, 2, pnBaseHint());
    m_typeCounts->setObjectName(QStringLiteral("dgDeskType"));
    m_typeCounts->setHorizontalHeaderLabels(
        {tr8(texts::deskmap::TypeColumn), tr8(texts::deskmap::CountColumn)});
    m_typeCounts->verticalHeader()->hide();
    m_typeCounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_typeCounts->setSelectionMode(QAbstractItemView::NoSelection);
    m_typeCounts->setFocusPolicy(Qt::NoFocus);
    m_typeCounts->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_typeCounts->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_typeCounts->verticalHeader()->setDefaultSectionSize(m_typeCounts->fontMetrics().height() + 6);
    m_typeCounts->setMinimumHeight(110);
    return m_typeCounts;
}

// QComboBox::activated fires only on the user's choice, not on setCurrentIndex, so loadDepartments
// and setDepartNo do not trigger departSelected through it.
void TfrmBaseOrderDishes::wireSignals() {
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmBaseOrderDishes::deskDoubleClicked);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showInfo(); });
    connect(m_cbDepart, &QComboBox::activated, this, [this] { departSelected(); });
    const auto key = [this](Qt::Key k, int step) {
        connect(new QShortcut(QKeySequence(k), this), &QShortcut::activated, this,
                [this, step] { stepDepart(step); });
    };
    key(Qt::Key_PageUp, -1);
    key(Qt::Key_PageDown, 1);
}

// No map is built here: m_built stays false until showEvent calls Rebuild. Because this is a
// constructor, the rebuilt call inside setMode reaches only this class's empty version, not a
// descendant's override.
TfrmBaseOrderDishes::TfrmBaseOrderDishes(QWidget *parent, const QString &caption)
    : TfrmBase(parent, caption.isEmpty() ? tr8(texts::deskmap::BaseCaption) : caption) {
    setObjectName(QStringLiteral("TfrmBaseOrderDishes"));
    auto *outer = new QVBoxLayout(pnBaseHint());
    outer->addLayout(buildTopRow());

    auto *middle = new QHBoxLayout;
    middle->addLayout(buildMapColumn(), 1);
    m_side = new QVBoxLayout;
    m_side->addWidget(buildLegend());
    m_side->addWidget(buildInfoPanel());
    m_side->addWidget(buildTypeCounts(), 1);
    middle->addLayout(m_side);
    outer->addLayout(middle, 1);

    m_buttonBar = new QHBoxLayout;
    outer->addLayout(m_buttonBar);
    wireSignals();

    auto &dm = TfrmBaseDataModule::instance();
    m_lbOperator->setText(dm.Context.OperatorName);
    if (dm.Database) {
        m_lbBusiDate->setText(GetSysVariable(dm.db(), QStringLiteral("BusiDate")));
        // No departments, no map: the window still opens and its other actions work.
        guardedQuiet([this] {
            loadDepartments();
            loadTypeCounts();
        });
    }
    setMode(m_mode);
    startTimers();
}

// A spare cell has no desk, so a double click on it does nothing. Errors from the descendant's
// action go through guarded.
void TfrmBaseOrderDishes::deskDoubleClicked(const QModelIndex &cell) {
    if (const TDeskStatus *d = deskAt(cell)) {
        const TDeskStatus desk = *d; // the cell's desk, kept though the map rebuilds meanwhile
        guarded([&] { cellDoubleClicked(desk); });
    }
}

// The clock is updated once at once, so the label is not blank for the first second.
void TfrmBaseOrderDishes::startTimers() {
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TfrmBaseOrderDishes::buildClock);
    m_clock->start();
    buildClock();

    m_refresh = new QTimer(this);
    m_refresh->setObjectName(QStringLiteral("tmRefresh"));
    m_refresh->setInterval(RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &TfrmBaseOrderDishes::RefreshTick);
    m_refresh->start();
    followChanges();
}

void TfrmBaseOrderDishes::buildClock() {
    m_lbClock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

QString TfrmBaseOrderDishes::departNo() const {
    return m_cbDepart->currentData().toString();
}

// Reselects the department that was current before the reload if it is still listed; otherwise the
// combo shows whatever it picks after the new items are added.
void TfrmBaseOrderDishes::loadDepartments() {
    const QString current = departNo();
    m_cbDepart->clear();
    for (const DepartItem &d : DeskMapStore(TfrmBaseDataModule::instance().db()).Departments())
        m_cbDepart->addItem(d.name, d.departNo);
    if (const int i = m_cbDepart->findData(current); i >= 0)
        m_cbDepart->setCurrentIndex(i);
}

// The order matters: the departments come first, so refresh and the type counts read the
// department now selected.
void TfrmBaseOrderDishes::reloadDepartments() {
    guarded([this] {
        loadDepartments();
        refresh();
        loadTypeCounts();
    });
}

// An unknown department number is ignored. setCurrentIndex does not emit activated, so
// departSelected is called directly.
void TfrmBaseOrderDishes::setDepartNo(const QString &departNo) {
    const int i = m_cbDepart->findData(departNo);
    if (i < 0)
        return;
    m_cbDepart->setCurrentIndex(i);
    departSelected();
}

void TfrmBaseOrderDishes::departSelected() {
    // The map is rebuilt only when guarded returns true for the type-count load.
    if (guarded([this] { loadTypeCounts(); }))
        Rebuild();
}

// There is no wrap: PageUp on the first department, or PageDown on the last, does nothing.
void TfrmBaseOrderDishes::stepDepart(int step) {
    const int i = m_cbDepart->currentIndex() + step;
    if (i < 0 || i >= m_cbDepart->count())
        return;
    setDepartNo(m_cbDepart->itemData(i).toString());
}

// Modes "1" and "2" label the rows with time, client and count; any other code uses type, capacity
// and status, which matches showInfo. The repaint changes every tile's third line.
void TfrmBaseOrderDishes::setMode(const QString &mode) {
    m_mode = mode;
    const bool open = mode == QLatin1String("1") || mode == QLatin1String("2");
    const char *captions[4] = {texts::deskmap::InfoDesk,
                               open ? texts::deskmap::InfoTime : texts::deskmap::InfoType,
                               open ? texts::deskmap::InfoClient : texts::deskmap::InfoCapacity,
                               open ? texts::deskmap::InfoCount : texts::deskmap::InfoStatus};
    for (int i = 0; i < 4; ++i)
        m_infoCaptions[i]->setText(tr8(captions[i]));
    m_grid->viewport()->update();
    showInfo();
    rebuilt();
}

DeskMap TfrmBaseOrderDishes::readMap(DeskMapStore &store, const QString &departNo) {
    return store.Build(departNo);
}

QList<TDeskStatus> TfrmBaseOrderDishes::readTiles(DeskMapStore &store, const QStringList &deskNos) {
    return store.Tiles(deskNos);
}

// The scope guard clears m_building on every exit, including an exception out of readMap. With no
// database or no department the map stays empty, so the result is 0 and m_desks is emptied.
int TfrmBaseOrderDishes::Build() {
    if (m_building)
        return m_deskCount;
    m_building = true;
    const auto done = qScopeGuard([this] { m_building = false; });
    auto &dm = TfrmBaseDataModule::instance();
    const QString depart = departNo();
    DeskMap map;
    if (dm.Database && !depart.isEmpty()) {
        DeskMapStore store(dm.db());
        map = readMap(store, depart);
    }
    // The observer runs after the reads and before any member changes, so a re-entrant call made
    // from it sees m_building set.
    if (m_buildObserver)
        m_buildObserver();
    m_deskCount = int(map.desks.size());
    m_desks = map.desks;
    if (m_deskCount == 0)
        return 0; // the counters keep what they showed
    // Spare entries fill the last row with white cells.
    m_desks.resize(m_deskCount + DeskMapModel::Columns);
    for (int code = 0; code < 6; ++code)
        m_counters[code]->setText(QString::number(map.counts[code]));
    return m_deskCount;
}

void TfrmBaseOrderDishes::Rebuild() {
    guarded([this] { refresh(); });
}

void TfrmBaseOrderDishes::RefreshTick() {
    // Inactive windows skip the tick, so the database is not read for a map the user is not
    // working in.
    if (!isActiveWindow())
        return;
    // The same rebuild as every other, shown once while the database stays away.
    guardedQuiet([this] { refresh(); });
}

// Setting m_built keeps showEvent from rebuilding again. The current cell's row and column are
// reused after the model reset if that row still exists. Example: current row 3 and 17 desks (rows
// 0..2) fall back to cell (0, 0).
void TfrmBaseOrderDishes::refresh() {
    if (m_building)
        return;
    m_built = true;
    const QModelIndex keep = m_grid->currentIndex();
    Build();
    m_model->setDesks(m_deskCount);
    const bool kept = keep.isValid() && keep.row() < m_model->rowCount();
    m_grid->setCurrentIndex(kept ? m_model->index(keep.row(), keep.column()) : m_model->index(0, 0));
    m_grid->viewport()->update();
    showInfo();
    rebuilt();
}

void TfrmBaseOrderDishes::showEvent(QShowEvent *event) {
    TfrmBase::showEvent(event);
    // The first show builds the map the constructor left empty.
    if (!m_built)
        Rebuild();
}

// Return or Enter with no modifier other than the keypad's is always taken here, even on a spare
// cell, so it never reaches a button.
bool TfrmBaseOrderDishes::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            if (const TDeskStatus *d = currentDesk()) {
                const TDeskStatus desk = *d;
                guarded([&] { cellDoubleClicked(desk); });
            }
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

// Reads the business date again each time the window is activated; errors stay quiet.
void TfrmBaseOrderDishes::FormActivate() {
    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Database)
        guardedQuiet([&] { m_lbBusiDate->setText(ReadSysVariable(dm.db(), QStringLiteral("BusiDate"))); });
}

void TfrmBaseOrderDishes::loadTypeCounts() {
    // The table is cleared first, so with no database or no department it stays empty.
    m_typeCounts->setRowCount(0);
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.Database || departNo().isEmpty())
        return;
    const QList<DeskTypeCount> counts = DeskMapStore(dm.db()).DeskTypeCounts(departNo());
    m_typeCounts->setRowCount(int(counts.size()));
    for (int row = 0; row < counts.size(); ++row) {
        m_typeCounts->setItem(row, 0, new QTableWidgetItem(counts[row].typeName));
        auto *n = new QTableWidgetItem(QString::number(counts[row].count));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_typeCounts->setItem(row, 1, n);
    }
}

// Example: row 2, column 3 gives index 19.
const TDeskStatus *TfrmBaseOrderDishes::deskAt(const QModelIndex &cell) const {
    if (!cell.isValid())
        return nullptr;
    const int i = cell.row() * DeskMapModel::Columns + cell.column();
    return i < m_deskCount ? &m_desks[i] : nullptr;
}

const TDeskStatus *TfrmBaseOrderDishes::currentDesk() const {
    return deskAt(m_grid->currentIndex());
}

QColor TfrmBaseOrderDishes::cellColour(const QModelIndex &cell) const {
    const TDeskStatus *d = deskAt(cell);
    // A status code that has no look falls back to white with black text.
    const DeskStatusLook *look = d ? FindDeskStatusLook(d->Status) : nullptr;
    return look ? look->colour : QColor(Qt::white);
}

QColor TfrmBaseOrderDishes::cellTextColour(const QModelIndex &cell) const {
    const TDeskStatus *d = deskAt(cell);
    const DeskStatusLook *look = d ? FindDeskStatusLook(d->Status) : nullptr;
    return look ? look->text : QColor(Qt::black);
}

QStringList TfrmBaseOrderDishes::cellLines(const QModelIndex &cell) const {
    const TDeskStatus *d = deskAt(cell);
    if (!d)
        return {};
    // Any mode other than "0" to "3" leaves the third line empty.
    QString third;
    if (m_mode == QLatin1String("0"))
        third = d->TypeName;
    else if (m_mode == QLatin1String("1"))
        third = d->OpenTime;
    else if (m_mode == QLatin1String("2"))
        third = d->ReserveName;
    else if (m_mode == QLatin1String("3"))
        third = d->Amount;
    // The OpenParts text is appended to the desk number only when the desk has open parts.
    const QString no =
        d->OpenParts > 0 ? d->DeskNo + tr8(texts::deskmap::OpenParts).arg(d->OpenParts) : d->DeskNo;
    return {no, d->DeskName, third};
}

QStringList TfrmBaseOrderDishes::cellMarks(const QModelIndex &cell) const {
    const TDeskStatus *d = deskAt(cell);
    QStringList marks;
    if (d && d->GuestOrders > 0)
        marks << tr8(texts::guestinbox::NewOrders);
    if (d && d->GuestCall)
        marks << tr8(texts::guestinbox::WaiterCalled);
    return marks;
}

// With no current desk (a spare cell, or an empty map) all four values are cleared. Modes other
// than "1" and "2" show type, capacity and status caption, and an unknown status gets an empty
// caption.
void TfrmBaseOrderDishes::showInfo() {
    const TDeskStatus *d = currentDesk();
    QStringList values(4);
    if (d) {
        values[0] = d->DeskName;
        if (m_mode == QLatin1String("1")) {
            values[1] = d->OpenTime;
            values[2] = d->ClientName;
            values[3] = d->ClientCount;
        } else if (m_mode == QLatin1String("2")) {
            values[1] = d->ReserveTime;
            values[2] = d->ReserveName;
            values[3] = d->ReserveCount;
        } else {
            const DeskStatusLook *look = FindDeskStatusLook(d->Status);
            values[1] = d->TypeName;
            values[2] = d->Capacity;
            values[3] = look ? look->caption : QString();
        }
    }
    for (int i = 0; i < 4; ++i)
        m_infoValues[i]->setText(values[i]);
}

} // namespace vz
