/*
 * Shows dispatch lines on three pages. The first lists all of the day's lines with a sent flag,
 * filtered by desk. The second lists this workstation's lines, filtered by desk, dish and
 * operator, with ticket reprints. The third lists lines waiting to go out, optionally limited to
 * one local station, and marks them out one at a time or all at once. Each page has a
 * DispatchGrid: reload rereads from the database and reapplies the last applied filter, while the
 * query buttons only refilter lines already loaded. Reprints run through AutoTicketRunner; when it
 * finishes, the result is shown and the local page reloads.
 */
#include "TfrmQyBar.h"

#include "DispatchTexts.h"
#include "Messages.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vz {

namespace {

const char *const Caption = "吧厨查询";
const char *const Help = "htm\\吧厨查询窗口.htm";
// These are indexed by page number minus one in pageShown.
const char *const Hints[3] = {"查询所有出品方式的酒菜点单", "查询所有本地吧厨出品的酒菜点单",
                              "查询所有本地酒菜点单的出品操作"};
const char *const SentLegend = "前面带 √ 的点单表示已经传菜出品";
const char *const AskSend = "确定要改变选中点单的传菜状态吗？";
const char *const AskReprintList = "确定要重打当前列出的小票吗？";
const char *const AskReprintOne = "确定要重打当前选中的小票吗？";
const char *const AskOut = "确定要出品吗？";
const char *const AskAllOut = "当前点单确定要全部出品吗？";

// Only the all-lines grid has the SendFlag column, placed first.
QList<DispatchLineModel::Column> lineColumns(bool withSendFlag) {
    QList<DispatchLineModel::Column> c;
    if (withSendFlag)
        c << DispatchLineModel::Column{QStringLiteral("SendFlag"), tr8("标志")};
    c << DispatchLineModel::Column{QStringLiteral("ID"), tr8("单号")}
      << DispatchLineModel::Column{QStringLiteral("OrderTime"), tr8("时间")}
      << DispatchLineModel::Column{QStringLiteral("DESKNAME"), tr8("房台")}
      << DispatchLineModel::Column{QStringLiteral("FOODNO"), tr8("编号")}
      << DispatchLineModel::Column{QStringLiteral("NAME"), tr8("消费项目")}
      << DispatchLineModel::Column{QStringLiteral("UNIT"), tr8("单位")}
      << DispatchLineModel::Column{QStringLiteral("ORDERCOUNT"), tr8("数量")}
      << DispatchLineModel::Column{QStringLiteral("TYPE"), tr8("类别")}
      << DispatchLineModel::Column{QStringLiteral("BNNAME"), tr8("员工")}
      << DispatchLineModel::Column{QStringLiteral("REMARK"), tr8("说明")};
    return c;
}

// Each filter edit gets a caption label to its left and takes at most 8 characters.
QLineEdit *filterEdit(QWidget *parent, QHBoxLayout *row, const char *objectName, const char *caption) {
    row->addWidget(new QLabel(tr8(caption), parent));
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    e->setMaxLength(8);
    e->setFixedWidth(90);
    row->addWidget(e);
    return e;
}

// Keeps the lines that f accepts, in their original order.
QList<DispatchLine> kept(const QList<DispatchLine> &lines, const DispatchListFilter &f) {
    QList<DispatchLine> result;
    for (const DispatchLine &l : lines) {
        if (f.accepts(l))
            result << l;
    }
    return result;
}

QList<qint64> idsOf(const QList<DispatchLine> &lines) {
    QList<qint64> ids;
    for (const DispatchLine &l : lines)
        ids << l.ID;
    return ids;
}

} // namespace

// The hint goes at the top of the hint panel. The print-failure label is inserted at index 2 and
// starts hidden.
TfrmQyBar::TfrmQyBar(QWidget *parent) : TfrmBasePage(parent, tr8(Caption)) {
    setObjectName(QStringLiteral("TfrmQyBar"));
    setReportTitle(tr8(Caption));
    setHelpTopic(tr8(Help));

    auto *layout = static_cast<QVBoxLayout *>(pnBaseHint()->layout());
    m_hint = new QLabel(pnBaseHint());
    m_hint->setObjectName(QStringLiteral("lbHint"));
    layout->insertWidget(0, m_hint);
    m_failure = new QLabel(pnBaseHint());
    m_failure->setObjectName(QStringLiteral("lbPrintFailure"));
    m_failure->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_failure->setWordWrap(true);
    m_failure->hide();
    layout->insertWidget(2, m_failure);

    // addPage returns the page number used for that page's buttons. The second argument of
    // setPageButton is the button's slot.
    const int all = addPage(tr8("F1 所有点单"), buildAllPage());
    setPageButton(all, 1, tr8("查询"), [this] { guarded([this] { AllQueryClick(); }); });
    // Buttons without guarded here call handlers that wrap themselves in guarded.
    setPageButton(all, 2, tr8("传菜"), [this] { SendClick(); });
    const int local = addPage(tr8("F2 本地点单"), buildLocalPage());
    setPageButton(local, 1, tr8("查询"), [this] { guarded([this] { LocalQueryClick(); }); });
    setPageButton(local, 2, tr8("打印"), [this] { PrintListClick(); });
    setPageButton(local, 3, tr8("小票"), [this] { PrintOneClick(); });
    const int out = addPage(tr8("F5 酒菜出品"), buildOutPage());
    setPageButton(out, 1, tr8("出品"), [this] { OutClick(); });
    setPageButton(out, 2, tr8("全出"), [this] { AllOutClick(); });

    // Each shortcut works anywhere in this window and runs the given step.
    const auto key = [this](Qt::Key k, auto step) {
        auto *s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, step);
    };
    key(Qt::Key_F1, [this] { guarded([this] { setCurrentPage(AllPage); }); });
    key(Qt::Key_F2, [this] { guarded([this] { setCurrentPage(LocalPage); }); });
    key(Qt::Key_F5, [this] { guarded([this] { setCurrentPage(OutPage); }); });
    // F3 and F4 move the current page's grid cursor back or forward by one line.
    key(Qt::Key_F3, [this] { guarded([this] { grid(currentPage())->move(-1); }); });
    key(Qt::Key_F4, [this] { guarded([this] { grid(currentPage())->move(1); }); });

    // The runner must exist before any reprint can start. Its result is handled quietly in
    // runFinished.
    m_runner = new AutoTicketRunner(this);
    connect(m_runner, &AutoTicketRunner::finished, this,
            [this](const TicketRunResult &result) { guardedQuiet([&] { runFinished(result); }); });

    // All three pages are loaded at once. pageShown then sets the hint for the starting page.
    for (int n = AllPage; n <= OutPage; ++n)
        reload(n);
    pageShown(currentPage());
    resize(860, 560);
}

TfrmQyBar::~TfrmQyBar() = default;

QWidget *TfrmQyBar::buildAllPage() {
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    auto *row = new QHBoxLayout;
    m_allDesk = filterEdit(w, row, "edAllDeskNo", "房台编号");
    row->addStretch(1);
    auto *legend = new QLabel(tr8(SentLegend), w);
    legend->setObjectName(QStringLiteral("lbSentLegend"));
    row->addWidget(legend);
    v->addLayout(row);
    // m_grids holds the grid of page n at index n-1, the layout grid() relies on.
    m_grids[0] = std::make_unique<DispatchGrid>(w, lineColumns(true));
    m_grids[0]->view()->setObjectName(QStringLiteral("dbgAll"));
    v->addWidget(m_grids[0]->view(), 1);
    connect(m_allDesk, &QLineEdit::returnPressed, this, [this] { guarded([this] { AllQueryClick(); }); });
    return w;
}

QWidget *TfrmQyBar::buildLocalPage() {
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    auto *row = new QHBoxLayout;
    m_desk = filterEdit(w, row, "edDeskNo", "房台编号");
    m_dish = filterEdit(w, row, "edFoodNo", "酒菜编号");
    m_operator = filterEdit(w, row, "edBnNo", "员工编号");
    row->addStretch(1);
    v->addLayout(row);
    m_grids[1] = std::make_unique<DispatchGrid>(w, lineColumns(false));
    m_grids[1]->view()->setObjectName(QStringLiteral("dbgLocal"));
    v->addWidget(m_grids[1]->view(), 1);
    // Enter in any of the three edits applies the local filter.
    for (QLineEdit *e : {m_desk, m_dish, m_operator})
        connect(e, &QLineEdit::returnPressed, this, [this] { guarded([this] { LocalQueryClick(); }); });
    return w;
}

QWidget *TfrmQyBar::buildOutPage() {
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    auto *row = new QHBoxLayout;
    m_cbStation = new QCheckBox(tr8("选择出品方式"), w);
    m_cbStation->setObjectName(QStringLiteral("cbStation"));
    m_station = new QComboBox(w);
    m_station->setObjectName(QStringLiteral("lcbStation"));
    m_station->setMinimumContentsLength(10);
    // The station box stays disabled until the checkbox is ticked.
    m_station->setEnabled(false);
    row->addWidget(m_cbStation);
    row->addWidget(m_station);
    row->addStretch(1);
    v->addLayout(row);
    m_grids[2] = std::make_unique<DispatchGrid>(w, lineColumns(false));
    m_grids[2]->view()->setObjectName(QStringLiteral("dbgOut"));
    v->addWidget(m_grids[2]->view(), 1);

    auto &dm = TfrmBaseDataModule::instance();
    // The box lists this computer's local stations, showing OSNAME with OSNO as the item data. It
    // stays empty without a database.
    if (dm.Database) {
        guarded([this, &dm] {
            for (const LocalStation &s : LoadLocalStations(dm.db(), dm.Context.ComputerName))
                m_station->addItem(s.OSNAME, s.OSNO);
        });
    }
    // Ticking or unticking reloads the out page, with or without the station limit.
    connect(m_cbStation, &QCheckBox::toggled, this, [this](bool on) {
        guarded([this, on] {
            m_station->setEnabled(on);
            reload(OutPage);
        });
    });
    // A station change reloads only while the limit is on.
    connect(m_station, &QComboBox::currentIndexChanged, this, [this] {
        guarded([this] {
            if (m_cbStation->isChecked())
                reload(OutPage);
        });
    });
    return w;
}

DispatchGrid *TfrmQyBar::grid(int page) const {
    // Returns nullptr for page numbers outside AllPage..OutPage.
    return page >= AllPage && page <= OutPage ? m_grids[page - 1].get() : nullptr;
}

QLineEdit *TfrmQyBar::edit(const char *objectName) const {
    return findChild<QLineEdit *>(QLatin1String(objectName));
}

void TfrmQyBar::FormActivate() {
    if (DispatchGrid *g = grid(currentPage()))
        g->view()->setFocus();
}

void TfrmQyBar::pageShown(int n) {
    if (n >= AllPage && n <= OutPage && m_hint)
        m_hint->setText(tr8(Hints[n - 1]));
}

// Does nothing without a database. Errors inside the switch are handled by guarded.
void TfrmQyBar::reload(int page) {
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.Database)
        return;
    guarded([&] {
        switch (page) {
        case AllPage:
            m_allLines = LoadAllDayLines(dm.db());
            m_grids[0]->setLines(kept(m_allLines, m_allFilter)); // the filter last asked for
            break;
        case LocalPage:
            m_localLines = GetDispatchList(dm.db(), dm.Context.ComputerName, dm.Settings);
            m_grids[1]->setLines(kept(m_localLines, m_localFilter));
            break;
        case OutPage: {
            // An empty osno when the checkbox is off means no station limit.
            const QString osno = m_cbStation->isChecked() ? m_station->currentData().toString() : QString();
            m_grids[2]->setLines(GetDispatchList(dm.db(), dm.Context.ComputerName, dm.Settings, osno, true));
            break;
        }
        default:
            break;
        }
    });
}

// Replaces the filter and refilters the cached lines without reading the database. The filter is
// kept, so the next reload applies it again.
void TfrmQyBar::AllQueryClick() {
    m_allFilter = DispatchListFilter{};
    m_allFilter.deskPrefix = m_allDesk->text().trimmed();
    m_grids[0]->setLines(kept(m_allLines, m_allFilter));
}

DispatchListFilter TfrmQyBar::localFilter() const {
    DispatchListFilter f;
    f.deskPrefix = m_desk->text().trimmed();
    f.dishPrefix = m_dish->text().trimmed();
    f.operatorPrefix = m_operator->text().trimmed();
    return f;
}

// Stores the filter from the three edits, which later reloads reapply, and refilters the cached
// local lines.
void TfrmQyBar::LocalQueryClick() {
    m_localFilter = localFilter();
    m_grids[1]->setLines(kept(m_localLines, m_localFilter));
}

// An id of 0 means no current line, and nothing happens. After confirmation, the line is marked
// sent and the all-lines page is reread.
void TfrmQyBar::SendClick() {
    guarded([this] {
        const qint64 id = m_grids[0]->currentId();
        if (id == 0)
            return;
        const ActivationHold hold(this);
        if (!Messages::askYesNo(this, tr8(AskSend)))
            return;
        MarkLineSent(TfrmBaseDataModule::instance().db(), id);
        reload(AllPage);
    });
}

void TfrmQyBar::setTicketPrinters(TicketPrinterFactory printers) {
    m_runner->setTicketPrinters(std::move(printers));
}

bool TfrmQyBar::ticketRunning() const {
    return m_runner->running();
}

// Shows the run's result, then rereads the local page.
void TfrmQyBar::runFinished(const TicketRunResult &result) {
    ShowAskedTicketRun(this, m_failure, result);
    reload(LocalPage);
}

void TfrmQyBar::PrintListClick() {
    guarded([this] {
        // Exactly the lines on the screen: filter text typed since the last "查询" changes nothing.
        TicketRunOrder order;
        order.mode = TicketRunMode::ListedLines;
        // Takes the IDs of the lines the grid model holds now, in grid order.
        order.lineIds = idsOf(m_grids[1]->model()->lines());
        StartAskedReprint(this, m_runner, order, AskReprintList);
    });
}

void TfrmQyBar::PrintOneClick() {
    guarded([this] {
        TicketRunOrder order;
        order.mode = TicketRunMode::OneLine;
        // The current line's ID; this may be 0 when the grid has no current line.
        order.lineId = m_grids[1]->currentId();
        StartAskedReprint(this, m_runner, order, AskReprintOne);
    });
}

void TfrmQyBar::OutClick() {
    guarded([this] {
        // A null current line means nothing is selected, and nothing happens.
        const DispatchLine *l = m_grids[2]->current();
        if (!l)
            return;
        // The ID is copied before the modal question, so the later call does not use l.
        const qint64 id = l->ID;
        const ActivationHold hold(this);
        // The question names the line, for example "A1台" followed by the dish name and the
        // question text.
        if (!Messages::askYesNo(this, l->DESKNAME + tr8("台") + l->NAME + tr8(AskOut)))
            return;
        MarkLineOut(TfrmBaseDataModule::instance().db(), id);
        reload(OutPage);
    });
}

void TfrmQyBar::AllOutClick() {
    guarded([this] {
        // Every line currently listed on the out page is marked in one call. An empty list asks
        // nothing.
        const QList<qint64> ids = idsOf(m_grids[2]->model()->lines());
        if (ids.isEmpty())
            return;
        const ActivationHold hold(this);
        if (!Messages::askYesNo(this, tr8(AskAllOut)))
            return;
        MarkLinesOut(TfrmBaseDataModule::instance().db(), ids);
        reload(OutPage);
    });
}

// This is a factory that returns the dialog owned by the caller.
std::unique_ptr<QDialog> makeQyBar(QWidget *owner) {
    return std::make_unique<TfrmQyBar>(owner);
}

} // namespace vz
