/*
 * Shows one desk's record and running bill, and runs the front-desk steps on it. Show resets the
 * window for the current desk number: status, open serial, first tab and amounts. RefreshAmounts
 * recomputes the bill, guest news, line grid and ordered count; it is called after each step, by a
 * one-minute timer, and is kept from re-entering by m_refreshing. Edits in the tab fields are
 * saved through saveField on editingFinished, on tab change, before each function-key step and on
 * close, and the box reverts when the store refuses. After a step that changed the desk, the
 * window reloads and then calls m_deskChanged.
 */
#include "TfrmDeskTab.h"

#include "BillCalc.h"
#include "DbGrid.h"
#include "DeskBillStore.h"
#include "DeskMoveStore.h"
#include "DeskStatusLook.h"
#include "DeskTabTexts.h"
#include "GuestInbox.h"
#include "GuestInboxTexts.h"
#include "TfrmGuestOrders.h"
#include "FrontDeskLimits.h"
#include "Messages.h"
#include "Sql.h"
#include "TablesTexts.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmCheckAccount.h"
#include "TfrmOpenDesk.h"
#include "TfrmOrder.h"
#include "TfrmSelDesk.h"
#include "TfrmUpdateFood.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace vz {

namespace tt = texts::tables;

namespace {

// Handed to setHelpTopic in the constructor; the help key reads it back through helpTopic().
const char *const HelpTopic = "htm\\房台帐单窗口.htm";
// Milliseconds between timer refreshes; 60000 is one minute. timerRefresh skips a tick while the
// window is inactive or a refresh is running.
const int RefreshInterval = 60000;

// Header captions in grid column order. LineColumn and the constructor's width table follow the
// same twelve positions.
const char *const LineColumns[] = {"处理", tt::No,       "消费项目", "单位",    "单价", tt::Count,
                                   "金额", tt::Category, "时间",     tt::Staff, "说明", "操作员工"};
// Indexes into LineColumns and into the cells loadLines builds for each line; all three must keep
// the same order.
enum LineColumn {
    ColPrinted,
    ColId,
    ColName,
    ColUnit,
    ColPrice,
    ColCount,
    ColTotal,
    ColType,
    ColTime,
    ColEmployee,
    ColRemark,
    ColOperator
};

using texts::desktab::BillCaptions;
// buildPanels indexes these captions by the bill's amount positions, so their count must equal the
// number of amounts the running bill carries.
static_assert(std::size(BillCaptions) == DeskRunningBill::Count);

// Draws a tick centred in the "处理" cell of a printed line.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base paint draws the cell's normal background and selection first. The tick goes on top
    // only in rows whose first cell holds PrintedRole true.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyledItemDelegate::paint(p, option, index);
        if (!index.data(TfrmDeskTab::PrintedRole).toBool())
            return;
        const QRectF r = option.rect;
        // The tick spans 55% of the cell's shorter side. In a 20 px high, 40 px wide cell, s is
        // 11: the tick starts 5.5 px left of centre, dips to 3.7 px below, then rises to 5.5 px
        // right and 3.7 px above.
        const qreal s = qMin(r.height(), r.width()) * 0.55;
        const QPointF c = r.center();
        QPainterPath tick;
        tick.moveTo(c.x() - s / 2, c.y());
        tick.lineTo(c.x() - s / 8, c.y() + s / 3);
        tick.lineTo(c.x() + s / 2, c.y() - s / 3);
        // save and restore keep the antialiasing and green pen from carrying over to later cells
        // painted with the same painter.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawPath(tick);
        p->restore();
    }
};

// Sunken white value box used in the status panel and the bill. Callers set its text, and the bill
// boxes are given their own object names afterwards.
QLabel *valueLabel(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(90);
    l->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 1px 4px; }"));
    return l;
}

} // namespace

TfrmDeskTab::TfrmDeskTab(QWidget *parent, const QString &deskNo)
    : TfrmBaseDesk(parent, tr8(texts::deskbill::Caption)), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmDeskTab"));
    setReportTitle(tr8(texts::deskbill::Caption));
    setHelpTopic(tr8(HelpTopic));
    // The calculator lives as long as the window and is passed to every RunningBill call in
    // RefreshAmounts.
    m_calc = std::make_unique<BillCalc>(TfrmBaseDataModule::instance().db());

    using namespace texts::desktab;
    // Every step runs guarded: a database failure is shown and the window lives on.
    const auto step = [this](void (TfrmDeskTab::*handler)()) {
        // The returned slot captures this and the member pointer by value, so each button gets its
        // own handler, run through guarded.
        return [this, handler] { guarded([this, handler] { (this->*handler)(); }); };
    };
    m_btnSelect = addFunctionButton(tr8(ButtonSelect), Qt::Key_F1, step(&TfrmDeskTab::SelectDeskClick));
    m_btnOpen = addFunctionButton(tr8(ButtonOpen), Qt::Key_F2, step(&TfrmDeskTab::OpenOrContinueClick));
    m_btnOrder = addFunctionButton(tr8(ButtonOrder), Qt::Key_F3, step(&TfrmDeskTab::OrderClick));
    m_btnMove = addFunctionButton(tr8(ButtonMove), Qt::Key_F4, step(&TfrmDeskTab::MoveClick));
    m_btnCombine = addFunctionButton(tr8(ButtonCombine), Qt::Key_F5, step(&TfrmDeskTab::CombineClick));
    // Bills are combined at checkout in this version; the key stays unbound.
    m_btnCombineBills = addFunctionButton(tr8(ButtonCombineBills), Qt::Key_unknown, {});
    // With no handler, this button stays disabled and hidden; it still receives its object name
    // below.
    m_btnCombineBills->setEnabled(false);
    m_btnCombineBills->setVisible(false);
    m_btnSettle = addFunctionButton(tr8(ButtonSettle), Qt::Key_F7, step(&TfrmDeskTab::SettleClick));
    m_btnClear = addFunctionButton(tr8(ButtonClear), Qt::Key_F8, step(&TfrmDeskTab::ClearClick));
    addFunctionButton(tr8(ButtonHurry), Qt::Key_F6, step(&TfrmDeskTab::HurryClick))
        ->setObjectName(QStringLiteral("btnHurry"));
    auto *help = addFunctionButton(tr8(texts::HelpButton), Qt::Key_Help,
                                   [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    help->setObjectName(QStringLiteral("btnHelp"));
    // Object names are set in one table after the buttons exist. The hurry and help buttons got
    // theirs above.
    const QList<std::pair<QPushButton *, const char *>> names = {
        {m_btnSelect, "btnSelect"}, {m_btnOpen, "btnOpen"},       {m_btnOrder, "btnOrder"},
        {m_btnMove, "btnMove"},     {m_btnCombine, "btnCombine"}, {m_btnCombineBills, "btnCombineBills"},
        {m_btnSettle, "btnSettle"}, {m_btnClear, "btnClear"}};
    for (const auto &[b, name] : names)
        b->setObjectName(QLatin1String(name));

    // Tabs and the desk's information above the grid, the bill below it.
    auto *upper = new QWidget(pnBaseHint());
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    buildTabs(upper);
    upperLayout->addWidget(m_tabs, 1);
    auto *info = new QGroupBox(tr8("房台状态"), upper);
    upperLayout->addWidget(info);
    // The panel goes in at position 1 of the hint panel's layout; the cast requires that layout to
    // be a QVBoxLayout.
    static_cast<QVBoxLayout *>(pnBaseHint()->layout())->insertWidget(1, upper);
    buildPanels(info, pnBottom());

    // One model column per caption; loadLines rebuilds the rows from the store on every refresh.
    m_lines = new QStandardItemModel(0, int(std::size(LineColumns)), this);
    for (int c = 0; c < m_lines->columnCount(); ++c)
        m_lines->setHeaderData(c, Qt::Horizontal, tr8(LineColumns[c]));
    DbGrid *grid = dgBase();
    grid->setModel(m_lines);
    grid->setItemDelegateForColumn(ColPrinted, new TickDelegate(grid));
    grid->setToolTip(tr8(GridHint));
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(ColRemark, QHeaderView::Stretch);
    // Fixed columns are sized in widths of one CJK character plus 12 px. For example, ColId at 4
    // gets 4 × charWidth + 12. The name and remark columns stretch instead, so their entries are
    // skipped.
    const QFontMetrics fm = grid->fontMetrics();
    const int charWidth = fm.horizontalAdvance(QStringLiteral("汉"));
    const int widths[] = {3, 4, 9, 3, 4, 4, 4, 3, 4, 5, 7, 5};
    for (int c = 0; c < m_lines->columnCount(); ++c)
        if (c != ColName && c != ColRemark)
            grid->setColumnWidth(c, widths[c] * charWidth + 12);
    // No column can be dragged narrower than two characters plus padding.
    grid->horizontalHeader()->setMinimumSectionSize(2 * charWidth + 12);
    // A double-click opens the current line for change, as plain Enter does in eventFilter.
    connect(grid, &QAbstractItemView::doubleClicked, this, step(&TfrmDeskTab::UpdateLineClick));

    // The timer is a child of the window, so it stops when the window goes.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    m_refreshTimer->setInterval(RefreshInterval);
    connect(m_refreshTimer, &QTimer::timeout, this, &TfrmDeskTab::timerRefresh);
    m_refreshTimer->start();
    followChanges();

    // Fits a 1024×768 screen with its frame.
    resize(1000, 700);
}

TfrmDeskTab::~TfrmDeskTab() = default;

QLineEdit *TfrmDeskTab::addField(QWidget *parent, const char *caption, bool editable, int maxLength) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("ed") + tr8(caption));
    // Every field starts read-only. loadTab makes the editable ones writable only when the desk
    // has a record to save to; the editable flag here decides only focus and the grey look.
    e->setReadOnly(true);
    if (!editable) {
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #f0f0f0; }"));
    }
    // The box counts UTF-16 units, the store counts characters as the user does (an emoji is
    // one): room for the longest text the store takes, and its refusal for anything longer.
    if (maxLength > 0)
        e->setMaxLength(2 * maxLength);
    // Fields are found later by caption through m_fields and field(), so each caption may be used
    // for one field only.
    m_fields.insert(tr8(caption), e);
    return e;
}

void TfrmDeskTab::buildTabs(QWidget *parent) {
    m_tabs = new QTabWidget(parent);
    m_tabs->setObjectName(QStringLiteral("pcDesk"));
    // Places a caption and its widget side by side. Logical column col takes grid columns 2·col
    // and 2·col+1, so col 2 lands in columns 4 and 5.
    auto pair = [](QGridLayout *g, int row, int col, QWidget *owner, const char *caption, QWidget *w) {
        auto *l = new QLabel(tr8(caption), owner);
        g->addWidget(l, row, col * 2);
        g->addWidget(w, row, col * 2 + 1);
    };

    auto *desk = new QWidget(m_tabs);
    auto *g0 = new QGridLayout(desk);
    pair(g0, 0, 0, desk, "台号", addField(desk, "台号", false));
    pair(g0, 0, 1, desk, "房台类别", addField(desk, "房台类别", false));
    pair(g0, 0, 2, desk, tt::Department, addField(desk, tt::Department, false));
    pair(g0, 1, 0, desk, "开台时间", addField(desk, "开台时间", false));
    pair(g0, 1, 1, desk, "单号", addField(desk, "单号", false));
    QLineEdit *docNo = addField(desk, "手工单号", true, limits::DocNoLength);
    docNo->setToolTip(tr8(texts::desktab::DocNoHint));
    pair(g0, 1, 2, desk, "手工单号", docNo);
    QLineEdit *remark = addField(desk, tt::Remark, true, limits::OpenRemarkLength);
    g0->addWidget(new QLabel(tr8(tt::Remark), desk), 2, 0);
    // The remark spans five columns from column 1, the width of the other two pairs on its tab.
    g0->addWidget(remark, 2, 1, 1, 5);
    g0->setRowStretch(3, 1);
    m_tabs->addTab(desk, tr8("房台信息"));
    // editingFinished fires both on Enter and on focus loss. saveField clears the modified flag
    // first, so the second signal for the same edit saves nothing.
    connect(docNo, &QLineEdit::editingFinished, this, [this] { guarded([this] { edDocNoExit(); }); });
    connect(remark, &QLineEdit::editingFinished, this, [this] { guarded([this] { edRemarkExit(); }); });

    auto *guests = new QWidget(m_tabs);
    auto *g1 = new QGridLayout(guests);
    QLineEdit *clientName = addField(guests, "客人", true, limits::GuestNameLength);
    // With addField's doubling, a length of 9 lets the guest count box take 18 UTF-16 units.
    QLineEdit *clientCount = addField(guests, tt::Guests, true, 9);
    pair(g1, 0, 0, guests, "客人", clientName);
    pair(g1, 0, 1, guests, tt::Guests, clientCount);
    pair(g1, 0, 2, guests, "会员卡号", addField(guests, "会员卡号", false));
    pair(g1, 1, 0, guests, "会员姓名", addField(guests, "会员姓名", false));
    pair(g1, 1, 1, guests, tt::GuestUnit, addField(guests, tt::GuestUnit, false));
    pair(g1, 1, 2, guests, "卡类型", addField(guests, "卡类型", false));
    pair(g1, 2, 0, guests, "已消费", addField(guests, "已消费", false));
    pair(g1, 2, 1, guests, "剩余金额", addField(guests, "剩余金额", false));
    g1->setRowStretch(3, 1);
    m_tabs->addTab(guests, tr8("客人信息"));
    connect(clientName, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { edClientNameExit(); }); });
    connect(clientCount, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { edClientCountExit(); }); });

    auto *checkout = new QWidget(m_tabs);
    auto *g2 = new QGridLayout(checkout);
    pair(g2, 0, 0, checkout, "结帐时间", addField(checkout, "结帐时间", false));
    pair(g2, 0, 1, checkout, "结帐员工", addField(checkout, "结帐员工", false));
    pair(g2, 0, 2, checkout, texts::ColPayKind, addField(checkout, texts::ColPayKind, false));
    pair(g2, 1, 0, checkout, "提成金额", addField(checkout, "提成金额", false));
    pair(g2, 1, 1, checkout, "收税金额", addField(checkout, "收税金额", false));
    pair(g2, 1, 2, checkout, "消费类型", addField(checkout, "消费类型", false));
    m_cbEmployee = new QComboBox(checkout);
    m_cbEmployee->setObjectName(QStringLiteral("cbZYBH"));
    m_cbReward = new QComboBox(checkout);
    m_cbReward->setObjectName(QStringLiteral("cbREWARD"));
    m_chkNone = new QCheckBox(tr8("无"), checkout);
    m_chkNone->setObjectName(QStringLiteral("chkNone"));
    auto *employeeRow = new QHBoxLayout;
    employeeRow->addWidget(m_chkNone);
    employeeRow->addWidget(m_cbEmployee, 1);
    g2->addWidget(new QLabel(tr8(tt::Staff), checkout), 2, 0);
    // The none box and the staff combo share grid column 1. The reward pair below, at logical
    // column 1, takes grid columns 2 and 3.
    g2->addLayout(employeeRow, 2, 1);
    pair(g2, 2, 1, checkout, "提成方式", m_cbReward);
    g2->setRowStretch(3, 1);
    m_tabs->addTab(checkout, tr8("结帐信息"));
    // activated fires only on a user's choice, not on loadTab's setCurrentIndex calls, so loading
    // the tab writes nothing.
    connect(m_cbEmployee, &QComboBox::activated, this, [this] { guarded([this] { cbEmployeeChange(); }); });
    connect(m_cbReward, &QComboBox::activated, this, [this] { guarded([this] { cbRewardChange(); }); });
    connect(m_chkNone, &QCheckBox::clicked, this, [this] { guarded([this] { chkNoneClick(); }); });

    // Value columns 1, 3 and 5 share the spare width; caption columns keep their natural size.
    for (QGridLayout *g : {g0, g1, g2})
        for (int c : {1, 3, 5})
            g->setColumnStretch(c, 1);
    // Pending edits on the tab being left are stored before the new tab is read from the store.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        guarded([this, index] {
            saveEdits();
            loadTab(index);
        });
    });
}

void TfrmDeskTab::buildPanels(QWidget *info, QWidget *bill) {
    auto *g = new QGridLayout(info);
    m_lbDeskNo = valueLabel(info, "lbDeskNo");
    m_lbStatus = valueLabel(info, "lbStatus");
    m_lbOrdered = valueLabel(info, "lbOrdered");
    m_lbDeskName = valueLabel(info, "lbDeskName");
    const std::pair<const char *, QLabel *> rows[] = {
        {"台号", m_lbDeskNo}, {"状态", m_lbStatus}, {"已点", m_lbOrdered}, {"房台", m_lbDeskName}};
    int row = 0;
    for (const auto &[caption, label] : rows) {
        g->addWidget(new QLabel(tr8(caption), info), row, 0);
        g->addWidget(label, row++, 1);
    }
    // What the guests' phones sent to this desk, with the way to the confirm window.
    m_lbGuestNews = new QLabel(info);
    m_lbGuestNews->setObjectName(QStringLiteral("lbGuestNews"));
    m_lbGuestNews->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c62828; padding: 2px 4px; "
                                                "font-weight: bold; }"));
    m_lbGuestNews->hide();
    g->addWidget(m_lbGuestNews, row++, 0, 1, 2);
    m_btnGuestOrders = new QPushButton(tr8(texts::guestinbox::OpenInbox), info);
    m_btnGuestOrders->setObjectName(QStringLiteral("btnGuestOrders"));
    // The button never takes keyboard focus, so Enter keeps going where it was.
    m_btnGuestOrders->setAutoDefault(false);
    m_btnGuestOrders->setFocusPolicy(Qt::NoFocus);
    g->addWidget(m_btnGuestOrders, row++, 0, 1, 2);
    connect(m_btnGuestOrders, &QPushButton::clicked, this, [this] { guarded([this] { GuestOrdersClick(); }); });
    g->setRowStretch(row, 1);

    auto *outer = new QVBoxLayout(bill);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(tr8("帐单"), bill);
    auto *b = new QGridLayout(box);
    // Four amounts per row, two grid columns each. Amount 5, for example, goes to row 1, with its
    // caption in column 2 and its value in column 3.
    for (int i = 0; i < BillAmountCount; ++i) {
        m_bill[i] = valueLabel(box, "lbBill");
        m_bill[i]->setObjectName(QStringLiteral("lbBill%1").arg(i));
        m_bill[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int r = i / 4, c = (i % 4) * 2;
        b->addWidget(new QLabel(tr8(BillCaptions[i]), box), r, c);
        b->addWidget(m_bill[i], r, c + 1);
        b->setColumnStretch(c + 1, 1);
    }
    QFont strong = m_bill[Total]->font();
    strong.setBold(true);
    m_bill[Total]->setFont(strong);
    m_bill[Received]->setFont(strong);
    m_lbBillMessage = new QLabel(box);
    m_lbBillMessage->setObjectName(QStringLiteral("lbBillMessage"));
    m_lbBillMessage->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    m_lbBillMessage->setWordWrap(true);
    m_lbBillMessage->hide();
    // The message sits on row 2 across all eight columns of the four pairs. Only showBillProblem
    // shows or hides it.
    b->addWidget(m_lbBillMessage, 2, 0, 1, 8);
    outer->addWidget(box);
}

// A new store on the shared database for each call; nothing is cached between steps.
DeskTabStore TfrmDeskTab::store() {
    return DeskTabStore(TfrmBaseDataModule::instance().db());
}

// Read fresh from the database each time, so every status check sees what other workstations have
// committed.
QString TfrmDeskTab::currentStatus() {
    return GetDeskStatus(TfrmBaseDataModule::instance().db(), m_deskNo);
}

// Returns true when the step was refused, after showing its message. Callers write if
// (refuse(...)) return.
bool TfrmDeskTab::refuse(const StepResult &r) {
    if (!r.ok) {
        ActivationHold hold(this);
        Messages::info(this, r.message);
    }
    return !r.ok;
}

bool TfrmDeskTab::ask(const QString &question) {
    ActivationHold hold(this);
    return Messages::askYesNo(this, question);
}

// Each time the window is shown, it reloads the desk from scratch through Show.
void TfrmDeskTab::showEvent(QShowEvent *event) {
    TfrmBaseDesk::showEvent(event);
    guardedQuiet([this] { Show(); });
}

void TfrmDeskTab::FormActivate() {
    dgBase()->setFocus();
}

void TfrmDeskTab::closeEvent(QCloseEvent *event) {
    // Pending field edits are stored before the base close runs. A failure is reported by guarded,
    // and the close still goes ahead.
    guarded([this] { saveEdits(); });
    TfrmBaseDesk::closeEvent(event);
}

bool TfrmDeskTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == dgBase() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only plain Enter or Return on the grid, with the keypad modifier allowed, opens the
        // line. The event is consumed so the base filter does not act on it too.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            guarded([this] { UpdateLineClick(); });
            return true;
        }
    }
    return TfrmBaseDesk::eventFilter(watched, event);
}

void TfrmDeskTab::Show() {
    m_lbDeskNo->setText(m_deskNo);
    const QString status = currentStatus();
    // The status and serial read here are kept in members as the state this window last showed.
    m_shownStatus = status;
    m_shownSerial = store().OpenSerial(m_deskNo);
    // A newly shown desk starts writable and without the finished-elsewhere note.
    m_closedElsewhere = false;
    setEditsEnabled(true);
    const DeskStatusLook *look = FindDeskStatusLook(status);
    m_lbStatus->setText(look ? look->caption : QString());
    m_lbStatus->setStyleSheet(look ? QStringLiteral("QLabel { background: %1; color: %2; padding: 1px 4px; }")
                                         .arg(look->colour.name(), look->text.name())
                                   : QStringLiteral("QLabel { background: white; padding: 1px 4px; }"));
    // The caption is also the switch OpenOrContinueClick reads: Settled gives the continue
    // caption, and any other status gives the open one.
    m_btnOpen->setText(
        tr8(status == DeskStatusCode::Settled ? texts::desktab::ButtonContinue : texts::desktab::ButtonOpen));
    m_lbDeskName->setText(store().DeskName(m_deskNo));
    {
        // Blocking the tab's signals stops currentChanged from running saveEdits and loadTab
        // during the reset; tab 0 is loaded explicitly just after.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    loadTab(0);
    RefreshAmounts();
}

void TfrmDeskTab::RefreshAmounts() {
    // If a dialog or the timer starts a refresh while one is running, it returns at once. The
    // scope guard clears the flag even when a read throws.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] { m_refreshing = false; });

    QString why;
    try {
        const DeskRunningBill bill = store().RunningBill(*m_calc, m_deskNo);
        // A bill the calculator cannot compute comes back with a problem text. The amount labels
        // are then left for showBillProblem to clear.
        why = bill.problem;
        if (why.isEmpty())
            for (int i = 0; i < BillAmountCount; ++i)
                m_bill[i]->setText(bill.amounts[size_t(i)].toString());
    } catch (const DbError &e) {
        // A database failure of the bill read goes into the bill message rather than a box.
        // Failures of the reads after it are not caught here.
        why = e.message();
    }
    showBillProblem(why);
    showGuestNews();
    // Lines and the ordered count are reloaded even when the bill failed.
    loadLines();
    m_lbOrdered->setText(QString::number(store().OrderedCount(m_deskNo)));
}

void TfrmDeskTab::showGuestNews() {
    GuestInbox inbox(TfrmBaseDataModule::instance().db());
    QStringList news;
    // Unconfirmed orders and a waiter call each add one line; with neither, the label is hidden.
    if (!inbox.Orders(m_deskNo, true).isEmpty())
        news << tr8(texts::guestinbox::NewOrders);
    if (inbox.CallOf(m_deskNo))
        news << tr8(texts::guestinbox::WaiterCalled);
    m_lbGuestNews->setText(news.join(QLatin1Char('\n')));
    m_lbGuestNews->setVisible(!news.isEmpty());
}

void TfrmDeskTab::GuestOrdersClick() {
    TfrmGuestOrders inbox(this, m_deskNo);
    inbox.exec();
    // When the inbox window changed nothing, nothing is reloaded and nobody is told.
    if (inbox.changedAny()) {
        RefreshAmounts();
        if (m_deskChanged)
            m_deskChanged();
    }
}

void TfrmDeskTab::showBillProblem(const QString &why) {
    // Amounts that could not be computed are blank: figures of another desk, or of an earlier
    // moment, must never stand under this desk's number.
    if (!why.isEmpty())
        for (QLabel *l : m_bill)
            l->clear();
    // Finished elsewhere stays said until another desk is shown.
    const QString said = why.isEmpty() && m_closedElsewhere ? tr8(texts::desktab::ClosedElsewhere) : why;
    m_lbBillMessage->setText(said);
    m_lbBillMessage->setVisible(!said.isEmpty());
}

void TfrmDeskTab::timerRefresh() {
    // Skips while another window is active or a refresh is already in progress.
    if (!isActiveWindow() || m_refreshing)
        return;
    try {
        RefreshAmounts();
    } catch (const DbError &e) {
        // Every 20 seconds: a box each time would bury the cashier, so the bill says it instead.
        qWarning().noquote() << "desk bill refresh" << m_deskNo << e.message();
        showBillProblem(e.message());
    }
}

void TfrmDeskTab::loadLines() {
    DbGrid *grid = dgBase();
    const QModelIndex cur = grid->currentIndex();
    // The current line's id and column are kept so the cursor returns to the same line after the
    // rows are rebuilt. With no current line, or when that line is gone, row 0 is used.
    const qint64 keep = cur.isValid() ? cur.siblingAtColumn(ColId).data(IdRole).toLongLong() : 0;
    const int keepColumn = cur.isValid() ? cur.column() : 0;

    DeskTabStore s = store();
    // Only the lines of the desk's current open serial are listed.
    const QList<DeskTabLine> lines = s.Lines(s.OpenSerial(m_deskNo));
    m_lines->setRowCount(0);
    int keepRow = 0;
    for (const DeskTabLine &l : lines) {
        const QStringList cells = {
            QString(),          QString::number(l.id), l.name, l.unit,      l.price.toString(),
            l.count.toString(), l.total.toString(),    l.type, l.orderTime, l.zyName,
            l.remark,           l.operatorName};
        QList<QStandardItem *> row;
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QStandardItem(cells[c]);
            item->setEditable(false);
            // Every cell carries the line id, so any selected cell yields it.
            item->setData(l.id, IdRole);
            if (c == ColPrice || c == ColCount || c == ColTotal)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << item;
        }
        // The printed flag is stored only on the first cell, which is the one TickDelegate paints.
        row[ColPrinted]->setData(l.printed, PrintedRole);
        if (l.id == keep)
            keepRow = m_lines->rowCount();
        m_lines->appendRow(row);
    }
    // An empty bill leaves no current index; UpdateLineClick then does nothing.
    if (m_lines->rowCount() > 0)
        grid->setCurrentIndex(m_lines->index(keepRow, keepColumn));
}

void TfrmDeskTab::loadTab(int index) {
    DeskTabStore s = store();
    auto show = [this](const char *caption, const QString &text) {
        // Captions must match those registered by addField.
        m_fields.value(tr8(caption))->setText(text);
    };
    auto editable = [this](const char *caption, bool on) {
        QLineEdit *e = m_fields.value(tr8(caption));
        // A field is writable only when its record exists and the desk was not finished elsewhere.
        // Clearing the modified flag makes the loaded text count as unchanged for saveField.
        e->setReadOnly(!on || m_closedElsewhere);
        e->setModified(false);
    };
    switch (index) {
    case 0: {
        const auto i = s.DeskInfo(m_deskNo);
        show("台号", i ? i->deskNo : QString());
        show("房台类别", i ? i->typeName : QString());
        show(tt::Department, i ? i->departName : QString());
        show("开台时间", i ? i->czDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
        show("单号", i ? i->xflsh : QString());
        show("手工单号", i ? i->docNo : QString());
        show(tt::Remark, i ? i->remark : QString());
        editable("手工单号", bool(i));
        editable(tt::Remark, bool(i));
        break;
    }
    case 1: {
        const auto g = s.Guests(m_deskNo);
        show("客人", g ? g->clientName : QString());
        show(tt::Guests, g ? QString::number(g->clientCount) : QString());
        editable("客人", bool(g));
        editable(tt::Guests, bool(g));
        const auto m = s.Member(m_deskNo);
        show("会员卡号", m ? m->cardNo : QString());
        show("会员姓名", m ? m->cardName : QString());
        show(tt::GuestUnit, m ? m->memUnit : QString());
        show("卡类型", m ? m->cardType : QString());
        show("已消费", m ? m->consumed.toString() : QString());
        show("剩余金额", m ? m->remaining.toString() : QString());
        break;
    }
    case 2: {
        const auto c = s.Checkout(m_deskNo);
        show("结帐时间", c ? c->time : QString());
        show("结帐员工", c ? c->operatorName : QString());
        show(texts::ColPayKind, c ? c->payRemark : QString());
        show("提成金额", c ? c->reward.toString() : QString());
        show("收税金额", c ? c->scot.toString() : QString());
        show("消费类型", s.ConsumeKind(m_deskNo));
        const auto k = s.Commission(m_deskNo);
        // The lists are refilled from the store each time the tab opens, then the stored code is
        // selected. A code missing from a list, or no commission record at all, leaves nothing
        // selected.
        m_cbEmployee->clear();
        for (const CodeName &e : s.Employees())
            m_cbEmployee->addItem(e.name, e.code);
        m_cbReward->clear();
        for (const CodeName &r : s.RewardModes())
            m_cbReward->addItem(r.name, r.code);
        m_cbEmployee->setCurrentIndex(k ? m_cbEmployee->findData(k->zybh) : -1);
        m_cbReward->setCurrentIndex(k ? m_cbReward->findData(k->reward) : -1);
        // Without a commission record, none of the three controls can be used.
        for (QWidget *w : {static_cast<QWidget *>(m_cbEmployee), static_cast<QWidget *>(m_cbReward),
                           static_cast<QWidget *>(m_chkNone)})
            w->setEnabled(bool(k));
        // The none box always starts unchecked, with the staff combo shown.
        m_chkNone->setChecked(false);
        m_cbEmployee->setVisible(true);
        break;
    }
    default:
        break;
    }
}

void TfrmDeskTab::saveField(QLineEdit *edit,
                            const std::function<StepResult(DeskTabStore &, const QString &)> &save,
                            const std::function<QString()> &stored) {
    // Nothing to do for a read-only box or one the user did not change.
    if (!edit || edit->isReadOnly() || !edit->isModified())
        return;
    // Cleared before saving, so a second editingFinished for the same edit finds nothing to save,
    // even if this save fails.
    edit->setModified(false);
    DeskTabStore s = store();
    const StepResult r = save(s, edit->text());
    if (r.ok) {
        // Guests, discounts and charges may follow from any field: the bill shows it at once.
        RefreshAmounts();
        return;
    }
    ActivationHold hold(this);
    Messages::info(this, r.message);
    // Nothing was written: show what the record holds.
    edit->setText(stored());
}

void TfrmDeskTab::edDocNoExit() {
    // The text is trimmed before it reaches the store. The second lambda rereads the record's
    // value for the box when the store refuses.
    saveField(
        field(tr8("手工单号")),
        [this](DeskTabStore &s, const QString &t) { return s.SaveDocNo(m_deskNo, t.trimmed()); },
        [this] {
            const auto i = store().DeskInfo(m_deskNo);
            return i ? i->docNo : QString();
        });
}

void TfrmDeskTab::edRemarkExit() {
    saveField(
        field(tr8(tt::Remark)),
        [this](DeskTabStore &s, const QString &t) { return s.SaveRemark(m_deskNo, t.trimmed()); },
        [this] {
            const auto i = store().DeskInfo(m_deskNo);
            return i ? i->remark : QString();
        });
}

void TfrmDeskTab::edClientNameExit() {
    saveField(
        field(tr8("客人")),
        [this](DeskTabStore &s, const QString &t) { return s.SaveClientName(m_deskNo, t.trimmed()); },
        [this] {
            const auto g = store().Guests(m_deskNo);
            return g ? g->clientName : QString();
        });
}

void TfrmDeskTab::edClientCountExit() {
    // The count goes to the store untrimmed; the store alone judges the text.
    saveField(
        field(tr8(tt::Guests)),
        [this](DeskTabStore &s, const QString &t) { return s.SaveClientCount(m_deskNo, t); },
        [this] {
            const auto g = store().Guests(m_deskNo);
            return g ? QString::number(g->clientCount) : QString();
        });
}

void TfrmDeskTab::cbEmployeeChange() {
    // Index −1 means nothing is chosen, and nothing is saved.
    if (m_cbEmployee->currentIndex() >= 0 &&
        !refuse(store().SaveCommissionEmployee(m_deskNo, m_cbEmployee->currentData().toString())))
        RefreshAmounts();
}

void TfrmDeskTab::cbRewardChange() {
    if (m_cbReward->currentIndex() >= 0 &&
        !refuse(store().SaveRewardMode(m_deskNo, m_cbReward->currentData().toString())))
        RefreshAmounts();
}

void TfrmDeskTab::chkNoneClick() {
    // Checking none clears the commission record and both choices. Unchecking only shows the staff
    // combo again and stores nothing.
    if (m_chkNone->isChecked()) {
        if (refuse(store().ClearCommission(m_deskNo)))
            return;
        m_cbEmployee->setCurrentIndex(-1);
        m_cbReward->setCurrentIndex(-1);
        RefreshAmounts();
    }
    m_cbEmployee->setVisible(!m_chkNone->isChecked());
}

void TfrmDeskTab::saveEdits() {
    // Each call is a no-op unless its box was changed, so this can run before every step.
    edDocNoExit();
    edRemarkExit();
    edClientNameExit();
    edClientCountExit();
}

void TfrmDeskTab::SelectDeskClick() {
    saveEdits();
    // An empty answer means the choice was cancelled, and the window stays on its desk.
    const QString no = AskDeskNo(this);
    if (no.isEmpty())
        return;
    m_deskNo = no;
    // Clearing the cursor makes loadLines start the new desk on its first line instead of looking
    // for a line id from the old desk.
    dgBase()->setCurrentIndex({});
    Show();
}

void TfrmDeskTab::OpenOrContinueClick() {
    saveEdits();
    // The caption tells which of the two steps the operator chose.
    if (m_btnOpen->text() == tr8(texts::desktab::ButtonOpen)) {
        // Opening is checked against the status before the dialog. Afterwards Show reloads the
        // desk, and m_deskChanged runs only when a serial was opened.
        if (refuse(DeskTabStore::StatusAllows(DeskAction::Open, currentStatus())))
            return;
        TfrmOpenDesk dialog(this, m_deskNo);
        dialog.exec();
        Show();
        if (!dialog.openedSerial().isEmpty() && m_deskChanged)
            m_deskChanged();
        return;
    }
    // Continuing needs the miXD right, an allowed status and a yes answer, checked in that order.
    if (!CheckRight(QStringLiteral("miXD")))
        return;
    if (refuse(DeskTabStore::StatusAllows(DeskAction::Continue, currentStatus())))
        return;
    if (!ask(m_deskNo + tr8(texts::deskbill::AskContinue)))
        return;
    const StepResult r = DeskBillStore::forWorkstation(TfrmBaseDataModule::instance()).ContinueBill(m_deskNo);
    // Show runs before the result is reported, so the window shows the record as it stands even
    // when continuing failed.
    Show();
    if (r.ok && m_deskChanged)
        m_deskChanged();
    refuse(r);
}

void TfrmDeskTab::OrderClick() {
    saveEdits();
    // Here the status is checked before the right. The dialog works on the open serial read at
    // this moment.
    if (refuse(DeskTabStore::StatusAllows(DeskAction::Order, currentStatus())))
        return;
    if (!CheckRight(QStringLiteral("miOrderFood")))
        return;
    TfrmOrder dialog(this, store().OpenSerial(m_deskNo), m_deskNo);
    dialog.exec();
    RefreshAmounts();
}

void TfrmDeskTab::MoveClick() {
    saveEdits();
    if (refuse(DeskTabStore::StatusAllows(DeskAction::Move, currentStatus())))
        return;
    // Moved and Combined are the confirmation texts changeDesk shows after success.
    changeDesk(TfrmChangeDesk::Kind::Move, texts::deskmove::Moved);
}

void TfrmDeskTab::CombineClick() {
    saveEdits();
    if (refuse(DeskTabStore::StatusAllows(DeskAction::Combine, currentStatus())))
        return;
    changeDesk(TfrmChangeDesk::Kind::Combine, texts::deskmove::Combined);
}

void TfrmDeskTab::changeDesk(TfrmChangeDesk::Kind kind, const char *done) {
    TfrmChangeDesk dialog(this, m_deskNo, kind);
    // Cancel, or a failure the dialog already reported, leaves this window on its own desk.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The party sits at the other desk now: the window follows it.
    m_deskNo = dialog.otherDesk();
    dgBase()->setCurrentIndex({});
    Show();
    if (m_deskChanged)
        m_deskChanged();
    ActivationHold hold(this);
    Messages::info(this, tr8(done));
}

void TfrmDeskTab::SettleClick() {
    saveEdits();
    // Settling needs the miChecked right, a status that allows it and CheckSettlesHere, all before
    // the checkout window opens.
    if (!CheckRight(QStringLiteral("miChecked")))
        return;
    if (refuse(DeskTabStore::StatusAllows(DeskAction::Settle, currentStatus())))
        return;
    if (refuse(store().CheckSettlesHere(m_deskNo)))
        return;
    TfrmCheckAccount dialog(this, m_deskNo);
    dialog.exec();
    // The desk is reloaded whether or not checkout finished; listeners are told only when it did.
    Show();
    if (dialog.settled() && m_deskChanged)
        m_deskChanged();
}

void TfrmDeskTab::ClearClick() {
    saveEdits();
    DeskBillStore bill = DeskBillStore::forWorkstation(TfrmBaseDataModule::instance());
    StepResult r;
    // A settled desk gets an ordinary clear. Any other status takes the force clear, behind its
    // own question.
    if (currentStatus() == DeskStatusCode::Settled) {
        if (!ask(tr8(texts::deskbill::AskClear)))
            return;
        r = bill.ClearDesk(m_deskNo);
    } else {
        if (!ask(tr8(texts::deskbill::AskForceClear)))
            return;
        r = bill.ForceClearDesk(m_deskNo);
    }
    // Show runs before any refusal is shown, so the window reflects the record even when clearing
    // failed.
    Show();
    if (refuse(r))
        return;
    if (m_deskChanged)
        m_deskChanged();
    ActivationHold hold(this);
    Messages::info(this, tr8(texts::deskbill::Cleared));
}

void TfrmDeskTab::UpdateLineClick() {
    const QModelIndex cur = dgBase()->currentIndex();
    if (!cur.isValid())
        return;
    const qint64 id = cur.siblingAtColumn(ColId).data(IdRole).toLongLong();
    // The store decides from the desk, the line id and the operator's level whether the line may
    // change. Only then does the line editor open, and the amounts are reloaded after it.
    if (refuse(store().CheckLineChange(m_deskNo, id, TfrmBaseDataModule::instance().Context.LevelNo)))
        return;
    TfrmUpdateFood dialog(this, id);
    dialog.exec();
    RefreshAmounts();
}

} // namespace vz
