/*
 * The main window is built from four static tables. Actions defines each QAction by name, caption
 * and key. MenuGroups and ToolbarActions place those actions, by name, into the menu bar and the
 * toolbar. ListGroups drives the group tiles on the left and the entry tiles on the right. Every
 * action's trigger lands in execute, which dispatches by name inside guarded and then refreshes
 * the date, checklist and caption. FormActivate reports the workstation status, applies rights (or
 * locks everything when logged off) and then runs the first-time steps and the automatic day close
 * offer. The enabled state of entry tiles follows their actions through syncMenuList.
 */
#include "TfrmMenu.h"

#include "LoginSteps.h"
#include "LoginTexts.h"
#include "MenuIcons.h"
#include "MenuRights.h"
#include "MenuScreens.h"
#include "OpeningChecklistPanel.h"
#include "Messages.h"
#include "SysVariables.h"
#include "Texts.h"
#include "TfrmAgainLogin.h"
#include "TfrmBaseDataModule.h"
#include "TfrmUpdatePassword.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QStyle>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {
// An empty key means the action has no shortcut.
struct ActionDef {
    const char *name;
    const char *caption;
    QKeySequence key;
};

// The action list, in the order in which rights are applied.
const ActionDef Actions[] = {
    {"miDayOver", "日始日结", Qt::Key_F2},
    {"miOrderDishs", "接待预订", Qt::Key_F3},
    {"miOrderPos", "点菜收银", Qt::Key_F1},
    {"miPay", "银台交班", {}},
    {"miPosSet", "收银设置", {}},
    {"miPosStat", "收银统计", {}},
    {"miBarOut", "吧厨出品", Qt::Key_F4},
    {"miOutQuery", "出品查询", {}},
    {"miKitchenScreen", "厨房显示屏", {}},
    {"miBarSet", "吧厨设置", {}},
    // Two screens set stock up: each entry is named by the screen it opens.
    {"miStore", "库存管理", {}},
    {"miWL", "物流管理", {}},
    {"miSell", "销售管理", {}},
    {"miSupplyBalance", "供应商结算", {}},
    {"miStoreStat", "库存统计", {}},
    {"miQyStore", "库存查询", {}},
    {"miWLUnit", "库存基础设置", {}},
    {"miQySell", "销售分析", Qt::Key_F5},
    {"miQyDesk", "房台分析", Qt::Key_F6},
    {"miQyFood", "酒菜分析", Qt::Key_F7},
    {"miQyPrepTime", "出品时间分析", {}},
    {"miQyOper", "操作分析", {}},
    {"miOrderStat", "业绩分析", {}},
    {"miQyBill", "帐单查询", {}},
    {"miQyOrder", "点单查询", {}},
    {"miQyMem", "会员查询", {}},
    {"miQyVip", "挂帐查询", {}},
    {"miFoodSet", "酒菜设置", {}},
    {"miDeskSet", "房台设置", {}},
    {"miOtherSet", "其它设置", {}},
    {"miRight", "员工权限", Qt::Key_F8},
    {"miOper", "员工业绩", {}},
    {"miMember", "会员管理", {}},
    {"miVip", "挂帐管理", {}},
    {"miSysMantain", "系统维护", {}},
    {"miNetManager", "网络管理", {}},
    {"miDestoryOper", "注销用户", {}},
    {"miRelogin", "重新登录", Qt::Key_F9},
    {"miUpdatePass", "修改口令", {}},
    {"miExit", "退出系统", {}},
    {"miHelp", "使用说明", {}},
    {"miRefreshHelp", "快速入门", {}},
};

// Menu bar groups; "-" is a separator.
const struct {
    // The & marks the menu's keyboard mnemonic.
    const char *title;
    std::initializer_list<const char *> items;
} MenuGroups[] = {
    {"&O前台营业", {"miDayOver", "miOrderDishs", "miOrderPos", "miPay", "miPosSet", "miPosStat"}},
    {"&B吧厨出品", {"miBarOut", "miBarSet", "miOutQuery", "miKitchenScreen"}},
    {"&K库存管理", {"miStore", "miWL", "miSell", "miSupplyBalance", "miStoreStat", "miQyStore", "miWLUnit"}},
    {"&C营业分析", {"miQySell", "miQyDesk", "miQyFood", "miQyPrepTime", "miQyOper", "miOrderStat"}},
    {"&T营业查询", {"miQyBill", "miQyOrder", "miQyMem", "miQyVip"}},
    {"&M基础设置", {"miFoodSet", "miDeskSet", "miOtherSet"}},
    {"&Q其它管理", {"miRight", "miOper", "-", "miMember", "miVip"}},
    {"&S系统管理",
     {"miSysMantain", "miNetManager", "-", "miDestoryOper", "miRelogin", "miUpdatePass", "-", "miExit"}},
    {"&H帮助", {"miHelp", "miRefreshHelp"}},
};

// Left-to-right order of the toolbar; each name is looked up with findAction and added as it
// comes.
const char *const ToolbarActions[] = {"miOrderPos", "miFoodSet", "miDeskSet", "miOtherSet", "miQySell",
                                      "miQyDesk",   "miQyFood",  "miRight",   "miExit"};

// The action name is stored in the tile's Qt::UserRole data, and clicks find the action through
// it.
struct ListEntry {
    const char *caption;
    const char *action;
};

// The icon lists: a group on the left, its entries on the right.
const struct {
    const char *caption;
    // Used for the group's own tile and for every entry tile of that group.
    QRgb colour;
    std::initializer_list<ListEntry> entries;
} ListGroups[] = {
    {"前台营业",
     0xd9534f,
     {{"日始日结", "miDayOver"},
      {"接待预订", "miOrderDishs"},
      {"点菜收银", "miOrderPos"},
      {"银台交班", "miPay"},
      {"收银设置", "miPosSet"},
      {"收银统计", "miPosStat"}}},
    {"吧厨出品",
     0xe67e22,
     {{"吧厨出品", "miBarOut"},
      {"出品查询", "miOutQuery"},
      {"厨房显示屏", "miKitchenScreen"},
      {"吧厨设置", "miBarSet"}}},
    {"库存管理",
     0x8e6e3c,
     {{"库存管理", "miStore"},
      {"物流管理", "miWL"},
      {"销售管理", "miSell"},
      {"供应商结算", "miSupplyBalance"},
      {"库存统计", "miStoreStat"},
      {"库存查询", "miQyStore"},
      {"库存基础设置", "miWLUnit"}}},
    {"营业分析",
     0x2e86c1,
     {{"销售分析", "miQySell"},
      {"房台分析", "miQyDesk"},
      {"酒菜分析", "miQyFood"},
      {"出品时间分析", "miQyPrepTime"},
      {"操作分析", "miQyOper"},
      {"业绩分析", "miOrderStat"}}},
    {"营业查询",
     0x17a589,
     {{"帐单查询", "miQyBill"}, {"点单查询", "miQyOrder"}, {"会员查询", "miQyMem"}, {"挂帐查询", "miQyVip"}}},
    {"基础设置",
     0x6c5ce7,
     {{"酒菜设置", "miFoodSet"}, {"房台设置", "miDeskSet"}, {"其它设置", "miOtherSet"}}},
    {"其它管理",
     0xc0398a,
     {{"员工权限", "miRight"}, {"员工业绩", "miOper"}, {"会员管理", "miMember"}, {"挂帐管理", "miVip"}}},
    {"系统管理",
     0x566573,
     {{"系统维护", "miSysMantain"},
      {"网络管理", "miNetManager"},
      {"注销用户", "miDestoryOper"},
      {"重新登录", "miRelogin"},
      {"修改口令", "miUpdatePass"},
      {"退出系统", "miExit"}}},
    {"帮助信息", 0x27ae60, {{"使用说明", "miHelp"}, {"快速入门", "miRefreshHelp"}}},
};

// The character on an action's tile, told apart from the others of its group.
QString actionGlyph(const QString &action, const QString &caption) {
    // The glyph depends on the action's siblings: all captions of its group go to tileGlyphs
    // together, and the action picks the one at its index. For example, the third entry of a group
    // takes tileGlyphs(captions).at(2). An action listed in no group falls back to the first
    // character of its caption.
    for (const auto &g : ListGroups) {
        QStringList captions;
        qsizetype at = -1;
        for (const auto &e : g.entries) {
            // The index is taken before the append, so captions.size() is exactly this entry's
            // position.
            if (action == QLatin1String(e.action))
                at = captions.size();
            captions << tr8(e.caption);
        }
        if (at >= 0)
            return tileGlyphs(captions).at(at);
    }
    return caption.left(1);
}

// The colour of the first group listing the action; actions in no group get the fixed fallback.
QColor actionColour(const QString &action) {
    for (const auto &g : ListGroups)
        for (const auto &e : g.entries)
            if (action == QLatin1String(e.action))
                return QColor(g.colour);
    return QColor(0x566573);
}

const QString MainHelpTopic = QStringLiteral("htm\\主窗口.htm");
const QString QuickStartTopic = QStringLiteral("htm\\快速入门－启动并登录.htm");
} // namespace

// Order matters: the menu bar, toolbar and lists find their actions by name, so buildActions comes
// first. buildToolBar also creates the layout of pnBaseHint that buildLists appends to.
TfrmMenu::TfrmMenu(QWidget *parent) : TfrmBaseMenu(parent, QString::fromUtf8(texts::AppTitle)) {
    setObjectName(QStringLiteral("frmMenu"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setHelpTopic(MainHelpTopic);
    buildActions();
    buildMenuBar();
    buildToolBar();
    buildLists();
    resize(1000, 700);
}

void TfrmMenu::buildActions() {
    for (const ActionDef &d : Actions) {
        // The icon and the dispatch below use the action's objectName.
        QAction *a = addListAction(QLatin1String(d.name), tr8(d.caption), d.key);
        a->setIcon(drawnTileIcon(actionGlyph(a->objectName(), tr8(d.caption)), actionColour(a->objectName())));
        const QString name = a->objectName();
        // The name is captured by value, so each action's lambda dispatches its own name.
        connect(a, &QAction::triggered, this, [this, name] { execute(name); });
        // Rights change an action's enabled state, and this signal carries that change to the
        // entry tiles. It fires before the lists exist, which is why syncMenuList checks for
        // m_lvMenuList.
        connect(a, &QAction::changed, this, &TfrmMenu::syncMenuList);
    }
    // Help and exit work before the first rights lookup.
    findAction(QStringLiteral("miHelp"))->setEnabled(true);
    findAction(QStringLiteral("miExit"))->setEnabled(true);
}

void TfrmMenu::buildMenuBar() {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu"));
    for (const auto &g : MenuGroups) {
        QMenu *menu = m_menuBar->addMenu(tr8(g.title));
        for (const char *item : g.items) {
            // A "-" entry becomes a separator rather than an action lookup.
            if (qstrcmp(item, "-") == 0)
                menu->addSeparator();
            else
                menu->addAction(findAction(QLatin1String(item)));
        }
    }
    // The bar goes into the form's own layout, above pnBaseHint.
    layout()->setMenuBar(m_menuBar);
}

void TfrmMenu::buildToolBar() {
    auto *column = new QVBoxLayout(pnBaseHint());
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(4);

    auto *row = new QHBoxLayout;
    m_toolBar = new QToolBar(pnBaseHint());
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setMovable(false);
    for (const char *name : ToolbarActions)
        m_toolBar->addAction(findAction(QLatin1String(name)));
    // Styling is applied after addAction, because only then do the toolbar's buttons exist.
    for (QToolButton *b : m_toolBar->findChildren<QToolButton *>()) {
        b->setAutoRaise(true);
        b->setMinimumWidth(72);
    }
    row->addWidget(m_toolBar);
    row->addStretch(1);

    m_help = new QToolButton(pnBaseHint());
    m_help->setObjectName(QStringLiteral("btnHelp"));
    m_help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    m_help->setIconSize(QSize(32, 32));
    m_help->setAutoRaise(true);
    m_help->setToolTip(tr8(texts::HelpButtonHint));
    // helpTopic() is read at click time, so it follows any later setHelpTopic.
    connect(m_help, &QToolButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    row->addWidget(m_help);
    column->addLayout(row);
}

void TfrmMenu::buildLists() {
    auto *lists = new QHBoxLayout;
    lists->setSpacing(4);

    m_lvMenu = new QListWidget(pnBaseHint());
    m_lvMenu->setObjectName(QStringLiteral("lvMenu"));
    m_lvMenu->setViewMode(QListView::IconMode);
    m_lvMenu->setFlow(QListView::TopToBottom);
    m_lvMenu->setWrapping(false);
    m_lvMenu->setMovement(QListView::Static);
    // Nine groups must fit the height of the main window without scrolling.
    m_lvMenu->setIconSize(QSize(36, 36));
    // The cell is 4 px wider and 3 px taller than each item's 136x58 size hint, leaving a small
    // gap between group tiles.
    m_lvMenu->setGridSize(QSize(140, 61));
    m_lvMenu->setFixedWidth(144);
    m_lvMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lvMenu->setFrameShape(QFrame::NoFrame);
    m_lvMenu->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvMenu->setMouseTracking(true);
    m_lvMenu->viewport()->setCursor(Qt::PointingHandCursor);
    m_lvMenu->setStyleSheet(
        QStringLiteral("QListWidget#lvMenu { background: #34495e; color: white; }"
                       "QListWidget#lvMenu::item:hover { background: #4a6785; }"
                       "QListWidget#lvMenu::item:selected { background: #f0b429; color: black; }"));
    QStringList groupCaptions;
    for (const auto &g : ListGroups)
        groupCaptions << tr8(g.caption);
    // The glyphs are chosen across all group captions at once, so no two group tiles repeat a
    // glyph the way tileGlyphs assigns them.
    const QStringList groupGlyphs = tileGlyphs(groupCaptions);
    for (const auto &g : ListGroups) {
        auto *item = new QListWidgetItem(
            drawnTileIcon(groupGlyphs.at(m_lvMenu->count()), QColor(g.colour)), tr8(g.caption));
        item->setTextAlignment(Qt::AlignHCenter);
        item->setSizeHint(QSize(136, 58));
        m_lvMenu->addItem(item);
    }
    // Connected before setCurrentRow(0) below, so the initial selection fills the entry list with
    // group 0.
    connect(m_lvMenu, &QListWidget::itemSelectionChanged, this, &TfrmMenu::lvMenuSelectionChanged);

    m_lvMenuList = new QListWidget(pnBaseHint());
    m_lvMenuList->setObjectName(QStringLiteral("lvMenuList"));
    m_lvMenuList->setViewMode(QListView::IconMode);
    m_lvMenuList->setFlow(QListView::LeftToRight);
    m_lvMenuList->setWrapping(true);
    m_lvMenuList->setResizeMode(QListView::Adjust);
    m_lvMenuList->setMovement(QListView::Static);
    m_lvMenuList->setIconSize(QSize(64, 64));
    m_lvMenuList->setGridSize(QSize(128, 112));
    m_lvMenuList->setSpacing(8);
    m_lvMenuList->viewport()->setCursor(Qt::PointingHandCursor);
    m_lvMenuList->setStyleSheet(QStringLiteral("QListWidget#lvMenuList { background: #fdf6e3; }"));
    connect(m_lvMenuList, &QListWidget::itemClicked, this, &TfrmMenu::lvMenuListClick);

    lists->addWidget(m_lvMenu);
    lists->addWidget(m_lvMenuList, 1);
    // Third column of the lists row, with a fixed 330 px width.
    m_opening = new OpeningChecklistPanel(this, 1);
    m_opening->setFixedWidth(330);
    lists->addWidget(m_opening);
    // The cast relies on buildToolBar having installed a QVBoxLayout on pnBaseHint.
    static_cast<QVBoxLayout *>(pnBaseHint()->layout())->addLayout(lists, 1);

    // Trace: selecting row 0 emits itemSelectionChanged, and lvMenuSelectionChanged sees group 0
    // equal to m_lastGroup 0. The entry list is still empty, so it fills it anyway.
    m_lvMenu->setCurrentRow(0);
    m_lvMenu->setFocus();
}

void TfrmMenu::lvMenuSelectionChanged() {
    const QList<QListWidgetItem *> selected = m_lvMenu->selectedItems();
    if (selected.isEmpty()) {
        // A click beside the groups must not leave the entry list without its group.
        m_lvMenu->setCurrentRow(m_lastGroup);
        return;
    }
    const int group = m_lvMenu->row(selected.first());
    // Skips the refill when the same group is reselected. The count check lets the first selection
    // of group 0 through, since m_lastGroup also starts at 0.
    if (group == m_lastGroup && m_lvMenuList->count() > 0)
        return;
    m_lastGroup = group;
    fillMenuList(group);
}

void TfrmMenu::fillMenuList(int group) {
    // Clearing deletes the old items, so nothing may keep pointers to entry tiles across group
    // changes.
    m_lvMenuList->clear();
    for (const ListEntry &e : ListGroups[group].entries) {
        auto *item = new QListWidgetItem(
            drawnTileIcon(actionGlyph(QLatin1String(e.action), tr8(e.caption)), QColor(ListGroups[group].colour)),
            tr8(e.caption));
        item->setData(Qt::UserRole, QLatin1String(e.action));
        item->setTextAlignment(Qt::AlignHCenter);
        m_lvMenuList->addItem(item);
    }
    // New tiles take their enabled state from the actions as they are now, not as they were at
    // build time.
    syncMenuList();
}

void TfrmMenu::syncMenuList() {
    if (!m_lvMenuList)
        return;
    // Tiles stay selectable either way; ItemIsEnabled is set only when the action exists and is
    // enabled, so a name with no action gives a disabled tile.
    for (int i = 0; i < m_lvMenuList->count(); ++i) {
        QListWidgetItem *item = m_lvMenuList->item(i);
        const QAction *a = findAction(item->data(Qt::UserRole).toString());
        const Qt::ItemFlags base = Qt::ItemIsSelectable;
        item->setFlags(a && a->isEnabled() ? base | Qt::ItemIsEnabled : base);
    }
}

void TfrmMenu::lvMenuListClick(QListWidgetItem *item) {
    // The click goes through the action's trigger, so the tile ends in execute just as the menu,
    // toolbar and key do.
    QAction *a = findAction(item->data(Qt::UserRole).toString());
    if (a && a->isEnabled())
        a->trigger();
}

void TfrmMenu::execute(const QString &action) {
    // A failing screen ends its own action; the main window goes on.
    guarded([&] {
        if (action == QLatin1String("miOrderPos"))
            miOrderPosExecute();
        else if (action == QLatin1String("miDestoryOper"))
            miDestoryOperExecute();
        else if (action == QLatin1String("miRelogin"))
            miReloginExecute();
        else if (action == QLatin1String("miUpdatePass"))
            miUpdatePassExecute();
        else if (action == QLatin1String("miExit"))
            miExitExecute();
        else if (action == QLatin1String("miHelp"))
            OpenHelpTopic(QStringLiteral("main"), QString());
        else if (action == QLatin1String("miRefreshHelp"))
            OpenHelpTopic(QStringLiteral("main"), QuickStartTopic);
        else
            MenuScreens::open(action, this);
    });
    // What the screen changed shows at once: the business date after 日始, the operator after
    // 重新登录, the pieces the checklist still misses.
    afterScreen();
}

// rebuildCaption runs outside the quiet guard, so the caption is still updated when the refresh
// throws.
void TfrmMenu::afterScreen() {
    guardedQuiet([this] {
        refreshBusiDate();
        m_opening->refresh();
    });
    rebuildCaption();
}

void TfrmMenu::miOrderPosExecute() {
    // Order entry opens only while the day is not closed; otherwise the user gets a message and
    // nothing opens.
    if (DayIsClosed(TfrmBaseDataModule::instance().db())) {
        Messages::info(this, tr8(texts::DayNotBegun));
        return;
    }
    MenuScreens::open(QStringLiteral("miOrderPos"), this);
}

void TfrmMenu::miDestoryOperExecute() {
    // Only on a yes is the operator logged off; the caption then drops the operator and level.
    if (Messages::askYesNo(this, tr8(texts::AskLogOff))) {
        LogOff();
        rebuildCaption();
    }
}

void TfrmMenu::miReloginExecute() {
    // The dialog is modal; execute's afterScreen updates the caption with whoever logged in.
    TfrmAgainLogin dlg(this);
    dlg.exec();
}

void TfrmMenu::miUpdatePassExecute() {
    TfrmUpdatePassword dlg(this);
    dlg.exec();
}

void TfrmMenu::miExitExecute() {
    // close() leads to closeEvent, which reports the exit before the window goes.
    if (Messages::askYesNo(this, tr8(texts::AskExit)))
        close();
}

void TfrmMenu::escapePressed() {
    // Escape goes through the same action as the menu entry, so it asks the same confirmation.
    findAction(QStringLiteral("miExit"))->trigger();
}

void TfrmMenu::closeEvent(QCloseEvent *event) {
    // A DbError here is caught so the window still closes.
    try {
        ReportWorkstationStatus(tr8(texts::ExitReportTitle));
    } catch (const DbError &e) {
        // The program ends anyway; the log is the only place left to say so.
        QTextStream(stderr) << e.message() << '\n';
    }
    TfrmBaseMenu::closeEvent(event);
}

void TfrmMenu::FormActivate() {
    auto &dm = TfrmBaseDataModule::instance();
    // The first-time steps below run only when this report went through without error.
    const bool reported = guardedQuiet([this] { ReportWorkstationStatus(tr8(texts::MainReportTitle)); });
    // Rights first, whatever happened above: an error must not leave forbidden actions usable.
    if (loggedOff())
        LockMenuActions(*this);
    else
        ApplyMenuRights(*this);
    if (reported)
        guardedQuiet([&] {
            const QDate today = QDate::currentDate();
            // Runs before the date refresh and the day close check, so both see its effect.
            ApplyFirstTime(dm.db(), today);
            // The day may have been begun here or at another workstation meanwhile.
            refreshBusiDate();
            // Shows the offer for each business date at most once; see openAutoDayOver.
            if (NeedsAutoDayClose(dm.db(), today))
                openAutoDayOver();
            m_opening->refresh();
        });
    rebuildCaption();
}

// The date is recorded before the screen opens. When closing it re-activates this window,
// FormActivate finds the same date and returns without a second offer.
void TfrmMenu::openAutoDayOver() {
    // Offered once per business date: closing the offer re-activates this window.
    const QString busiDate = GetSysVariable(TfrmBaseDataModule::instance().db(), QStringLiteral("BusiDate"));
    if (busiDate == m_autoDayOfferedFor)
        return;
    m_autoDayOfferedFor = busiDate;
    MenuScreens::open(QLatin1String(MenuScreens::AutoDayOver), this);
}

void TfrmMenu::rebuildCaption() {
    auto &dm = TfrmBaseDataModule::instance();
    // Without an open database the unit part of the caption is left empty.
    const QString unit = dm.Database ? GetSysVariable(dm.db(), QStringLiteral("Unit")) : QString();
    QString caption = tr8(texts::AppTitle) + tr8(texts::VersionTag) + QStringLiteral("--") + unit;
    // Logged off, nobody works at this workstation until the next login.
    if (!loggedOff())
        caption += QStringLiteral("   ") + tr8(texts::CaptionOperator) + dm.Context.OperatorName +
                   QStringLiteral("  ") + tr8(texts::CaptionLevel) + dm.Context.LevelName;
    setWindowTitle(caption);
}

} // namespace vz
