/*
 * Lists the dispatch lines this workstation handles in a DispatchGrid (a DispatchLineModel under a
 * QTableView), with a detail panel that shows the current line's fields. Change notices about the
 * workstation's stations, plus a one-minute timer while the window is active, call
 * refreshAndPrint. That call reloads the list and starts the AutoTicketRunner, and its finished
 * signal comes back to runFinished. runFinished shows any failures and reloads the list if lines
 * were printed or marked. m_asked tells a reprint the user asked for (F2) apart from the automatic
 * runs, so only asked runs may open message boxes.
 */
#include "TfrmOutRoom.h"

#include "BoardStore.h"
#include "ButtonRow.h"
#include "ChangeNotice.h"
#include "DispatchTexts.h"
#include "KitchenStore.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "Routing.h"
#include "TfrmBaseDataModule.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

namespace {

// Serves as both the window caption and the report title.
const char *const Caption = "吧厨出品";
const char *const Help = "htm\\吧厨出品.htm";
const char *const GridHint = "按F3、F4键可以在列表中上下移动，适合于小键盘操作";
const char *const AskReprint = "确定要重打当前选中的小票吗？";
const char *const AskClear = "确定要清空当前全部点单记录吗？";
// The notices bring new lines at once; the timer is the slow fallback.
constexpr int RefreshMs = 60 * 1000;

// Caption and field of the detail panel, in the order shown.
const char *const DetailFields[][2] = {{"单号", "ID"},         {"时间", "OrderTime"}, {"员工", "BNNAME"},
                                       {"房台", "DESKNAME"},   {"编号", "FOODNO"},    {"名称", "NAME"},
                                       {"数量", "ORDERCOUNT"}, {"单位", "UNIT"},      {"单类", "TYPE"},
                                       {"菜类", "SSName"},     {"说明", "REMARK"}};

// Shared by the grid model and the detail panel, so every field named in DetailFields or in a
// column list must appear here. An unknown name gives empty text, and "SendFlag" shows a check
// mark only when it is set.
QString fieldText(const DispatchLine &l, const QString &field) {
    if (field == QLatin1String("SendFlag"))
        return l.SendFlag ? tr8("√") : QString();
    if (field == QLatin1String("ID"))
        return QString::number(l.ID);
    if (field == QLatin1String("OrderTime"))
        return l.OrderTime();
    if (field == QLatin1String("DESKNO"))
        return l.DESKNO;
    if (field == QLatin1String("DESKNAME"))
        return l.DESKNAME;
    if (field == QLatin1String("FOODNO"))
        return l.FOODNO;
    if (field == QLatin1String("NAME"))
        return l.NAME;
    if (field == QLatin1String("UNIT"))
        return l.UNIT;
    if (field == QLatin1String("ORDERCOUNT"))
        return l.ORDERCOUNT.toString();
    if (field == QLatin1String("TYPE"))
        return l.TYPE;
    if (field == QLatin1String("BNNAME"))
        return l.BNNAME;
    if (field == QLatin1String("BNNO"))
        return l.BNNO;
    if (field == QLatin1String("SSName"))
        return l.SSName;
    if (field == QLatin1String("REMARK"))
        return l.REMARK;
    return {};
}

} // namespace

DispatchLineModel::DispatchLineModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

// A full reset drops the view's current index. DispatchGrid::setLines restores it, and the
// modelReset signal also refreshes the detail panel.
void DispatchLineModel::setLines(QList<DispatchLine> lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

// Linear scan that returns the first row whose ID matches, or -1 when the id is not listed.
int DispatchLineModel::rowOf(qint64 id) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).ID == id)
            return i;
    }
    return -1;
}

// A flat table: any valid parent has no children.
int DispatchLineModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

int DispatchLineModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Counts and IDs are right-aligned and the send mark is centred. Other roles stay empty, so the
// view uses its defaults.
QVariant DispatchLineModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const QString &field = m_columns.at(index.column()).field;
    if (role == Qt::DisplayRole)
        return fieldText(m_lines.at(index.row()), field);
    if (role == Qt::TextAlignmentRole &&
        (field == QLatin1String("ORDERCOUNT") || field == QLatin1String("ID")))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::TextAlignmentRole && field == QLatin1String("SendFlag"))
        return int(Qt::AlignCenter);
    return {};
}

// Horizontal captions come from the column list; anything else falls back to the base class (the
// vertical header is hidden anyway).
QVariant DispatchLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The view is owned by the parent widget and the model by the view, so Qt deletes both;
// DispatchGrid holds only raw pointers.
DispatchGrid::DispatchGrid(QWidget *parent, QList<DispatchLineModel::Column> columns)
    : m_view(new QTableView(parent)), m_model(new DispatchLineModel(std::move(columns), m_view)) {
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are the font height plus 8 pixels tall.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column sizes to its contents except the last, which takes the spare width.
    m_view->horizontalHeader()->setSectionResizeMode(m_model->columnCount() - 1, QHeaderView::Stretch);
}

void DispatchGrid::setLines(QList<DispatchLine> lines) {
    const qint64 keep = currentId();
    m_model->setLines(std::move(lines));
    int row = m_model->rowOf(keep);
    if (row < 0 && m_model->rowCount() > 0)
        row = 0;
    if (row >= 0)
        m_view->selectRow(row);
}

// Points into the model's list, so it is invalid after the next setLines.
const DispatchLine *DispatchGrid::current() const {
    const QModelIndex i = m_view->currentIndex();
    if (!i.isValid() || i.row() >= m_model->lines().size())
        return nullptr;
    return &m_model->lines().at(i.row());
}

// 0 when no row is current, which StartAskedReprint treats as nothing to print.
qint64 DispatchGrid::currentId() const {
    const DispatchLine *l = current();
    return l ? l->ID : 0;
}

// With no current row the move starts from row 0. Example: 5 rows, current 4, step +1 gives
// clamp(5,0,4)=4, so the selection stays on the last row.
void DispatchGrid::move(int step) {
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const int row = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : 0;
    m_view->selectRow(std::clamp(row + step, 0, rows - 1));
}

// The detail hooks are connected before the first reloadList, so the initial load fills the panel.
// The runner, notices and timer are set up last.
TfrmOutRoom::TfrmOutRoom(QWidget *parent) : TfrmBase(parent, tr8(Caption)) {
    setObjectName(QStringLiteral("TfrmOutRoom"));
    setReportTitle(tr8(Caption));
    setHelpTopic(tr8(Help));

    auto *layout = new QVBoxLayout(pnBaseHint());
    m_grid = std::make_unique<DispatchGrid>(
        pnBaseHint(), QList<DispatchLineModel::Column>{{QStringLiteral("ID"), tr8("单号")},
                                                       {QStringLiteral("OrderTime"), tr8("时间")},
                                                       {QStringLiteral("DESKNAME"), tr8("房台")},
                                                       {QStringLiteral("FOODNO"), tr8("编号")},
                                                       {QStringLiteral("NAME"), tr8("消费项目")},
                                                       {QStringLiteral("UNIT"), tr8("单位")},
                                                       {QStringLiteral("ORDERCOUNT"), tr8("数量")},
                                                       {QStringLiteral("TYPE"), tr8("类别")},
                                                       {QStringLiteral("BNNAME"), tr8("员工")},
                                                       {QStringLiteral("REMARK"), tr8("说明")}});
    m_grid->view()->setObjectName(QStringLiteral("dbgOutRoom"));
    m_grid->view()->setToolTip(tr8(GridHint));
    layout->addWidget(m_grid->view(), 1);

    auto *panel = new QGroupBox(pnBaseHint());
    auto *form = new QGridLayout(panel);
    int i = 0;
    // Four caption/value pairs per grid row. Example: i=5 gives row 1, col 2, so the caption goes
    // in column 2 and the value in column 3. The 11 fields take 3 rows.
    for (const auto &[caption, field] : DetailFields) {
        auto *value = new QLabel(panel);
        value->setObjectName(QStringLiteral("lb") + QLatin1String(field));
        value->setMinimumWidth(90);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const int row = i / 4, col = (i % 4) * 2;
        form->addWidget(new QLabel(tr8(caption) + tr8("："), panel), row, col);
        form->addWidget(value, row, col + 1);
        m_details.insert(QLatin1String(field), value);
        ++i;
    }
    // Column 7 is the last value column; it absorbs the extra width.
    form->setColumnStretch(7, 1);
    layout->addWidget(panel);

    m_failure = new QLabel(pnBaseHint());
    m_failure->setObjectName(QStringLiteral("lbPrintFailure"));
    m_failure->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_failure->setWordWrap(true);
    m_failure->hide();
    layout->addWidget(m_failure);

    auto *buttons = new ButtonRow(pnBaseHint());
    buttons->add("btnQuery", "F1 查询")->hide();
    connect(buttons->add("btnTicket", "F2 小票"), &QPushButton::clicked, this,
            &TfrmOutRoom::PrintTicketClick);
    connect(buttons->add("btnDeskMap", "F5 房态"), &QPushButton::clicked, this, &TfrmOutRoom::DeskMapClick);
    connect(buttons->add("btnClear", "F6 清空"), &QPushButton::clicked, this, &TfrmOutRoom::ClearClick);
    buttons->add("btnDelete", "F6 删除")->hide();
    buttons->add("btnSet", "F7 设置")->hide();
    connect(buttons->add("btnExit", "Esc 退出"), &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Binds a window-wide shortcut. F3/F4 are guarded here, while the click methods guard
    // themselves.
    const auto key = [this](Qt::Key k, auto step) {
        connect(new QShortcut(QKeySequence(k), this), &QShortcut::activated, this, step);
    };
    key(Qt::Key_F2, [this] { PrintTicketClick(); });
    key(Qt::Key_F3, [this] { guarded([this] { m_grid->move(-1); }); });
    key(Qt::Key_F4, [this] { guarded([this] { m_grid->move(1); }); });
    key(Qt::Key_F5, [this] { DeskMapClick(); });
    key(Qt::Key_F6, [this] { ClearClick(); });

    // Both signals refresh the panel. A reset to an empty list selects no row, so only modelReset
    // blanks the labels then.
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guardedQuiet([this] { showDetail(); }); });
    connect(m_grid->model(), &QAbstractItemModel::modelReset, this,
            [this] { guardedQuiet([this] { showDetail(); }); });

    reloadList();
    resize(820, 560);

    m_runner = new AutoTicketRunner(this);
    // Every run, automatic or asked, reports back through this one signal.
    connect(m_runner, &AutoTicketRunner::finished, this,
            [this](const TicketRunResult &result) { guardedQuiet([&] { runFinished(result); }); });

    followChanges();
    m_timer = new QTimer(this);
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, [this] { guardedQuiet([this] { timerTick(); }); });
    m_timer->start();
}

TfrmOutRoom::~TfrmOutRoom() = default;

// Header rule: null means the computer's printers.
void TfrmOutRoom::setTicketPrinters(TicketPrinterFactory printers) {
    m_runner->setTicketPrinters(std::move(printers));
}

// Null for a field that is not in DetailFields.
QLabel *TfrmOutRoom::detail(const QString &field) const {
    return m_details.value(field);
}

QPushButton *TfrmOutRoom::button(const char *objectName) const {
    return findChild<QPushButton *>(QLatin1String(objectName));
}

// Puts keyboard focus on the grid when the window activates.
void TfrmOutRoom::FormActivate() {
    m_grid->view()->setFocus();
}

// Without a database this silently does nothing and the grid keeps its lines.
void TfrmOutRoom::reloadList() {
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.Database)
        return;
    // The timer's step: a failure is told once, and the next tick tries again.
    guardedQuiet([this, &dm] { m_grid->setLines(GetDispatchList(dm.db(), dm.Context.ComputerName, dm.Settings)); });
}

// m_stations and listsAll are fixed when the board opens; they are not reloaded when notices
// arrive.
void TfrmOutRoom::followChanges() {
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.Database)
        return;
    guarded([this, &dm] {
        for (const LocalStation &s : LoadLocalStations(dm.db(), dm.Context.ComputerName))
            m_stations.insert(s.OSNO, StationDesks(dm.db(), s.OSNO));
    });
    // A confirmation locks, and so names, its desk; marks and tickets name the station.
    const bool listsAll = LocalOutModeForStockAndList(dm.Settings) == LocalOutMode::All;
    connect(&ChangesOn(dm.db()), &ChangeListener::changed, this, [this, listsAll](const QStringList &keys) {
        // Listing every station's lines, the board follows every notice.
        bool concerns = listsAll && !keys.isEmpty();
        // Stops at the first station the notice concerns; one match is enough to refresh.
        for (auto it = m_stations.cbegin(); !concerns && it != m_stations.cend(); ++it)
            concerns = NoticeConcernsStation(keys, it.key(), it.value());
        if (concerns)
            guardedQuiet([this] { refreshAndPrint(); });
    });
}

// Notices refresh the board even when it is inactive, but the timer fallback only runs while it is
// the active window.
void TfrmOutRoom::timerTick() {
    if (!isActiveWindow() || ticketRunning())
        return;
    refreshAndPrint();
}

// Skipping during a run keeps the list from changing under the runner. start() with no order is
// the automatic print of new lines.
void TfrmOutRoom::refreshAndPrint() {
    if (ticketRunning())
        return;
    reloadList();
    // Printing goes on the runner's thread: a slow or dead printer never freezes the board.
    m_runner->start();
}

// m_asked is cleared before showing the result, so the next automatic run goes through showRun. A
// reload is needed only when the run changed some line's state.
void TfrmOutRoom::runFinished(const TicketRunResult &result) {
    if (m_asked) {
        m_asked = false;
        ShowAskedTicketRun(this, m_failure, result);
    } else {
        showRun(result);
    }
    if (!result.printedIds.isEmpty() || !result.markedIds.isEmpty())
        reloadList();
}

// runner->start returns false while a run is going on.
bool StartAskedTicketRun(TfrmBase *w, AutoTicketRunner *runner, const TicketRunOrder &order) {
    if (runner->start(order))
        return true;
    const TfrmBase::ActivationHold hold(w);
    Messages::info(w, tr8(texts::TicketRunBusy));
    return false;
}

bool StartAskedReprint(TfrmBase *w, AutoTicketRunner *runner, const TicketRunOrder &order,
                       const char *question) {
    const TfrmBase::ActivationHold hold(w);
    // A OneLine order is empty when its lineId is 0 (no selection); other modes check their
    // lineIds list. This is tested before the right check and the question, so an empty order
    // never asks.
    const bool empty = order.mode == TicketRunMode::OneLine ? order.lineId == 0 : order.lineIds.isEmpty();
    if (empty) {
        Messages::info(w, tr8(texts::NothingToPrint));
        return false;
    }
    if (!w->CheckRight(QStringLiteral("miPrintTicket")) || !Messages::askYesNo(w, tr8(question)))
        return false;
    return StartAskedTicketRun(w, runner, order);
}

// The label is shown only for a failed run. A successful run that printed nothing gets a message
// instead.
void ShowAskedTicketRun(TfrmBase *w, QLabel *failure, const TicketRunResult &result) {
    failure->setText(TicketFailureText(result));
    failure->setVisible(!result.ok());
    if (result.ok() && result.printedIds.isEmpty()) {
        const TfrmBase::ActivationHold hold(w);
        Messages::info(w, tr8(texts::NothingToPrint));
    }
}

// Automatic runs only update the label and open no message box.
void TfrmOutRoom::showRun(const TicketRunResult &result) {
    m_failure->setText(TicketFailureText(result));
    m_failure->setVisible(!result.ok());
}

// Sets every detail label, and blanks them all when no line is current.
void TfrmOutRoom::showDetail() {
    const DispatchLine *l = m_grid->current();
    for (auto it = m_details.cbegin(); it != m_details.cend(); ++it)
        it.value()->setText(l ? fieldText(*l, it.key()) : QString());
}

// m_asked is true only if the run really started. When an automatic run is busy, it stays false
// and that run's result still goes through showRun.
void TfrmOutRoom::PrintTicketClick() {
    guarded([this] {
        // On the runner like every run: a dead printer never freezes the board.
        TicketRunOrder order;
        order.mode = TicketRunMode::OneLine;
        order.lineId = m_grid->currentId();
        m_asked = StartAskedReprint(this, m_runner, order, AskReprint);
    });
}

// Opened through MenuScreens with the ReceptionLookOnly key rather than built here.
void TfrmOutRoom::DeskMapClick() {
    guarded([this] {
        // The desk map lives with the front desk, which builds on this board: it is reached
        // through the screen table, filled at start-up.
        const ActivationHold hold(this);
        MenuScreens::open(QString::fromLatin1(MenuScreens::ReceptionLookOnly), this);
    });
}

// Takes the IDs of every listed line, not just the selected one, as of the last reload. The list
// is read again afterwards.
void TfrmOutRoom::ClearClick() {
    guarded([this] {
        const ActivationHold hold(this);
        if (!Messages::askYesNo(this, tr8(AskClear)))
            return;
        QList<qint64> ids;
        for (const DispatchLine &l : m_grid->model()->lines())
            ids << l.ID;
        ClearPrintedLines(TfrmBaseDataModule::instance().db(), ids);
        reloadList();
    });
}

// The caller owns the returned dialog.
std::unique_ptr<QDialog> makeOutRoom(QWidget *owner) {
    return std::make_unique<TfrmOutRoom>(owner);
}

} // namespace vz
