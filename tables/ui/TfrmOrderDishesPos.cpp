/*
 * Builds the front desk's desk-map window on top of the shared order-dishes base. The constructor
 * adds the opening checklist, the open-desk totals, the shift picker, the mode buttons, the button
 * bar, the ticket-failure label and the guests' panel. It then starts a one-second timer that
 * drives the automatic kitchen ticket runner. rebuilt() refreshes the checklist, the guest news,
 * the auto-confirm box and, in mode "1", the totals. A double click or "选台" reaches OpenDesk,
 * which shows the desk bill window and rebuilds the map afterwards; mode totals and shifts go
 * through DeskMapStore, and guest orders through GuestInbox.
 */
#include "TfrmOrderDishesPos.h"

#include "AutoTicketRunner.h"
#include "DeskMapTexts.h"
#include "GuestInbox.h"
#include "Rights.h"
#include "GuestInboxTexts.h"
#include "TfrmGuestOrders.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "OpeningChecklistPanel.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmDeskTab.h"
#include "TfrmQyPosStat.h"
#include "TfrmSelDesk.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {

// The cycle of the mode button, in order.
constexpr DeskMapMode Modes[] = {
    {"0", texts::deskmap::ModeTypes}, {"1", texts::deskmap::ModeOpen}, {"3", texts::deskmap::ModeAmount}};

} // namespace

TfrmOrderDishesPos::TfrmOrderDishesPos(QWidget *parent)
    : TfrmBaseOrderDishes(parent, tr8(texts::deskmap::PosCaption)) {
    setObjectName(QStringLiteral("TfrmOrderDishesPos"));
    setReportTitle(tr8(texts::deskmap::PosCaption));
    setHelpTopic(tr8(texts::deskmap::PosHelp));
    dgDesk()->setToolTip(tr8(texts::deskmap::GridHint));

    // A new venue's map is empty until its premises, menu and printers are set up.
    m_opening = new OpeningChecklistPanel(this, 2);
    // Inserted at index 0 so the checklist sits above the map in its column; any change to it
    // reloads the departments.
    mapColumn()->insertWidget(0, m_opening);
    connect(m_opening, &OpeningChecklistPanel::changed, this, &TfrmOrderDishesPos::reloadDepartments);

    sidePanel()->addWidget(buildTotals());
    sidePanel()->addLayout(buildShiftRow());
    buildModeButtons();
    buildButtonBar();

    // Needs m_cbShift, which buildShiftRow has just made.
    loadShift();
    // applyMode writes m_btnMode, the mode actions and m_totals, so it must follow buildTotals and
    // buildModeButtons; starting in mode "0" leaves the totals hidden.
    applyMode(QStringLiteral("0"));

    // A kitchen that gets no ticket must not go unnoticed at the front desk: the lines stay
    // unprinted for the next run, and the map says which printer failed.
    sidePanel()->addWidget(buildTicketFailure());
    sidePanel()->addWidget(buildGuestNews());
    m_chkGuestAuto = new QCheckBox(tr8(texts::guestinbox::AutoConfirm), pnBaseHint());
    m_chkGuestAuto->setObjectName(QStringLiteral("chkGuestAuto"));
    m_chkGuestAuto->setToolTip(tr8(texts::guestinbox::AutoConfirmHint));
    m_chkGuestAuto->setFocusPolicy(Qt::NoFocus);
    sidePanel()->addWidget(m_chkGuestAuto);
    // Wired to clicked rather than toggled, so the setChecked calls in showGuestAuto never feed
    // back into GuestAutoClicked; only the operator's click writes the setting.
    connect(m_chkGuestAuto, &QCheckBox::clicked, this, [this](bool on) { guarded([this, on] { GuestAutoClicked(on); }); });
    // Started after m_ticketFailure exists, because each finished run writes to that label.
    startTicketRunner();

    resize(1000, 640);
    // Runs after every panel above exists, so the refresh can reach the guests' panel, the
    // auto-confirm box and the totals.
    Rebuild();
}

QGroupBox *TfrmOrderDishesPos::buildTotals() {
    m_totals = new QGroupBox(pnBaseHint());
    m_totals->setObjectName(QStringLiteral("gbOpenTotals"));
    auto *totalsGrid = new QGridLayout(m_totals);
    const char *totalCaptions[4] = {texts::deskmap::TotalOpen, texts::deskmap::TotalGuests,
                                    texts::deskmap::DepartOpen, texts::deskmap::DepartGuests};
    for (int i = 0; i < 4; ++i) {
        m_totalValues[i] = new QLabel(m_totals);
        m_totalValues[i]->setObjectName(QStringLiteral("lbTotal%1").arg(i));
        m_totalValues[i]->setFrameShape(QFrame::Panel);
        m_totalValues[i]->setFrameShadow(QFrame::Sunken);
        m_totalValues[i]->setAlignment(Qt::AlignCenter);
        m_totalValues[i]->setMinimumWidth(44);
        // Fills a 2×4 grid of caption and value pairs: i=0 goes to row 0, columns 0–1; i=1 to row
        // 1, columns 0–1; i=2 to row 0, columns 2–3; i=3 to row 1, columns 2–3. So slots 0–1 hold
        // the whole venue and slots 2–3 the department, matching showTotals.
        const int row = i % 2, col = (i / 2) * 2;
        totalsGrid->addWidget(new QLabel(tr8(totalCaptions[i]), m_totals), row, col);
        totalsGrid->addWidget(m_totalValues[i], row, col + 1);
    }
    // applyMode shows the box only in mode "1".
    m_totals->hide();
    return m_totals;
}

QHBoxLayout *TfrmOrderDishesPos::buildShiftRow() {
    auto *shiftRow = new QHBoxLayout;
    shiftRow->addWidget(new QLabel(tr8(texts::deskmap::Shift), pnBaseHint()));
    m_cbShift = new QComboBox(pnBaseHint());
    m_cbShift->setObjectName(QStringLiteral("lcbShift"));
    shiftRow->addWidget(m_cbShift, 1);
    connect(m_cbShift, &QComboBox::activated, this,
            [this](int index) { guarded([&] { ShiftChosen(index); }); });
    return shiftRow;
}

// The mode button and the menu beside it that picks a mode directly.
void TfrmOrderDishesPos::buildModeButtons() {
    // Created without a caption; applyMode sets its text to the current mode's caption.
    m_btnMode = DeskMapButton(pnBaseHint(), "btnMode", {});
    m_btnMode->setMinimumWidth(100);
    m_btnModeMenu = new QToolButton(pnBaseHint());
    m_btnModeMenu->setObjectName(QStringLiteral("btnModeMenu"));
    m_btnModeMenu->setArrowType(Qt::DownArrow);
    m_btnModeMenu->setPopupMode(QToolButton::InstantPopup);
    m_btnModeMenu->setFixedWidth(22);
    m_modeMenu = new QMenu(m_btnModeMenu);
    m_modeActions = new QActionGroup(m_modeMenu);
    // Exclusive, so checking one mode's action in applyMode unchecks the previous one.
    m_modeActions->setExclusive(true);
    for (const DeskMapMode &m : Modes) {
        QAction *a = m_modeMenu->addAction(tr8(m.caption));
        a->setCheckable(true);
        // The action carries the mode code that the triggered handler passes to applyMode. The
        // actions are added in the order of Modes, which lets applyMode pick an action by the
        // mode's index.
        a->setData(QLatin1String(m.code));
        m_modeActions->addAction(a);
    }
    m_btnModeMenu->setMenu(m_modeMenu);
    connect(m_btnMode, &QPushButton::clicked, this, &TfrmOrderDishesPos::ModeClick);
    connect(m_modeActions, &QActionGroup::triggered, this,
            [this](QAction *a) { applyMode(a->data().toString()); });
}

void TfrmOrderDishesPos::buildButtonBar() {
    auto *bar = buttonBar();
    bar->setSpacing(6);
    bar->addWidget(m_btnMode);
    bar->addWidget(m_btnModeMenu);
    bar->addSpacing(12);
    auto *sel = DeskMapButton(pnBaseHint(), "btnSelDesk", tr8(texts::deskmap::SelectDesk));
    auto *stat = DeskMapButton(pnBaseHint(), "btnStat", tr8(texts::deskmap::Statistics));
    auto *query = DeskMapButton(pnBaseHint(), "btnQuery", tr8(texts::deskmap::Query));
    auto *help = DeskMapButton(pnBaseHint(), "btnHelp", tr8(texts::HelpButton));
    auto *exit = DeskMapButton(pnBaseHint(), "btnExit", tr8(texts::EscExit));
    connect(sel, &QPushButton::clicked, this, [this] { guarded([this] { SelDeskClick(); }); });
    connect(stat, &QPushButton::clicked, this, &TfrmOrderDishesPos::StatClick);
    connect(query, &QPushButton::clicked, this, &TfrmOrderDishesPos::QueryClick);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    // Same effect as Escape, which the header routes to reject().
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    m_btnGuestOrders = DeskMapButton(pnBaseHint(), "btnGuestOrders", tr8(texts::guestinbox::OpenInbox));
    m_btnClearCall = DeskMapButton(pnBaseHint(), "btnClearCall", tr8(texts::guestinbox::ClearCall));
    connect(m_btnGuestOrders, &QPushButton::clicked, this, [this] { guarded([this] { GuestOrdersClick(); }); });
    connect(m_btnClearCall, &QPushButton::clicked, this, [this] { guarded([this] { ClearCallClick(); }); });
    for (auto *b : {sel, stat, query, m_btnGuestOrders, m_btnClearCall})
        bar->addWidget(b);
    // The stretch pushes help and exit to the far end of the bar.
    bar->addStretch(1);
    bar->addWidget(help);
    bar->addWidget(exit);
}

QLabel *TfrmOrderDishesPos::buildTicketFailure() {
    m_ticketFailure = new QLabel(pnBaseHint());
    m_ticketFailure->setObjectName(QStringLiteral("lbTicketFailure"));
    m_ticketFailure->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_ticketFailure->setWordWrap(true);
    m_ticketFailure->hide();
    return m_ticketFailure;
}

void TfrmOrderDishesPos::startTicketRunner() {
    m_runner = new AutoTicketRunner(this);
    connect(m_runner, &AutoTicketRunner::finished, this, &TfrmOrderDishesPos::showTicketRun);
    m_ticketTimer = new QTimer(this);
    m_ticketTimer->setObjectName(QStringLiteral("tmAutoBar"));
    // Every second a timeout calls the runner's tick; the runner reports each run through
    // finished.
    m_ticketTimer->setInterval(1000);
    connect(m_ticketTimer, &QTimer::timeout, m_runner, &AutoTicketRunner::tick);
    m_ticketTimer->start();
}

void TfrmOrderDishesPos::showTicketRun(const TicketRunResult &result) {
    m_ticketFailure->setText(TicketFailureText(result));
    // The text is replaced on every run, but the label shows only while the last run was not ok,
    // so a later good run hides an earlier failure.
    m_ticketFailure->setVisible(!result.ok());
}

QLabel *TfrmOrderDishesPos::buildGuestNews() {
    m_guestNews = new QLabel(pnBaseHint());
    m_guestNews->setObjectName(QStringLiteral("lbGuestNews"));
    m_guestNews->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c62828; padding: 4px; "
                                              "font-weight: bold; }"));
    m_guestNews->setWordWrap(true);
    m_guestNews->hide();
    return m_guestNews;
}

void TfrmOrderDishesPos::showGuestNews() {
    QStringList ordering, calling;
    // Collects desk numbers in map order. For example, A1 with two guest orders and B3 calling
    // give one line for A1 and one for B3; several desks in a line are joined with "、".
    for (int i = 0; i < deskCount(); ++i) {
        const TDeskStatus &d = desks().at(i);
        if (d.GuestOrders > 0)
            ordering << d.DeskNo;
        if (d.GuestCall)
            calling << d.DeskNo;
    }
    QStringList lines;
    if (!ordering.isEmpty())
        lines << tr8(texts::guestinbox::NewOrdersOf).arg(ordering.join(QStringLiteral("、")));
    if (!calling.isEmpty())
        lines << tr8(texts::guestinbox::CallsOf).arg(calling.join(QStringLiteral("、")));
    m_guestNews->setText(lines.join(QLatin1Char('\n')));
    // Hidden when no desk has guest orders or a call.
    m_guestNews->setVisible(!lines.isEmpty());
}

QString TfrmOrderDishesPos::guestDesk() const {
    // The desk chosen on the map, else the first desk the guests are waiting at.
    if (const TDeskStatus *d = currentDesk(); d && (d->GuestOrders > 0 || d->GuestCall))
        return d->DeskNo;
    // Example: the chosen desk A1 wants nothing and B2 is calling, so B2 is returned.
    for (int i = 0; i < deskCount(); ++i)
        if (desks().at(i).GuestOrders > 0 || desks().at(i).GuestCall)
            return desks().at(i).DeskNo;
    // No desk wants anything: falls back to the chosen desk, or to an empty string when none is
    // chosen, which makes GuestOrdersClick do nothing.
    const TDeskStatus *d = currentDesk();
    return d ? d->DeskNo : QString();
}

void TfrmOrderDishesPos::GuestOrdersClick() {
    const QString deskNo = guestDesk();
    if (deskNo.isEmpty())
        return;
    TfrmGuestOrders inbox(this, deskNo);
    inbox.exec();
    // The map is rebuilt only when the inbox reports a change.
    if (inbox.changedAny())
        Rebuild();
}

void TfrmOrderDishesPos::showGuestAuto() {
    auto &dm = TfrmBaseDataModule::instance();
    const QString depart = departNo();
    // Without a database or a shown department the box is both unchecked and disabled.
    const bool known = dm.Database && !depart.isEmpty();
    m_chkGuestAuto->setChecked(known && GuestInbox(dm.db()).DepartmentAutoConfirms(depart));
    // A setting of the department: for those who may set up the desks.
    m_chkGuestAuto->setEnabled(known && HasRight(dm.db(), dm.Context.LevelNo, QStringLiteral("miDeskSet")));
}

void TfrmOrderDishesPos::GuestAutoClicked(bool on) {
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.Database || departNo().isEmpty())
        return;
    const StepResult r = GuestInbox(dm.db()).SetAutoConfirm(departNo(), on);
    if (!r) {
        ActivationHold hold(this);
        Messages::info(this, r.message);
    }
    // Re-reads the stored setting, so after a failed write the box shows what is actually stored,
    // not the click.
    showGuestAuto();
}

void TfrmOrderDishesPos::ClearCallClick() {
    const TDeskStatus *d = currentDesk();
    auto &dm = TfrmBaseDataModule::instance();
    if (!d || !dm.Database)
        return;
    // A false result means the desk had no call to clear; the map is rebuilt in either case.
    if (!GuestInbox(dm.db()).ClearCall(d->DeskNo)) {
        ActivationHold hold(this);
        Messages::info(this, tr8(texts::guestinbox::NoCall));
    }
    Rebuild();
}

TfrmOrderDishesPos::~TfrmOrderDishesPos() = default;

void TfrmOrderDishesPos::rebuilt() {
    m_opening->refresh();
    // The first build runs before the constructor has made the guests' panel.
    if (m_guestNews) {
        showGuestNews();
        showGuestAuto();
    }
    if (mode() == QLatin1String("1"))
        showTotals();
}

void TfrmOrderDishesPos::applyMode(const QString &code) {
    // setMode stores the code taken from Modes, not the argument, and the same index selects the
    // caption and the menu action.
    const int i = DeskMapModeIndex(Modes, code);
    setMode(QLatin1String(Modes[i].code));
    m_btnMode->setText(tr8(Modes[i].caption));
    m_modeActions->actions().at(i)->setChecked(true);
    m_totals->setVisible(mode() == QLatin1String("1"));
    // The totals are read only while they are visible.
    if (mode() == QLatin1String("1"))
        guarded([this] { showTotals(); });
}

void TfrmOrderDishesPos::ModeClick() {
    // Steps to the next entry and wraps round: from "1" (index 1) the result is index 2, "3"; from
    // "3" (index 2), (2+1)%3 gives index 0, "0".
    applyMode(QLatin1String(Modes[(DeskMapModeIndex(Modes, mode()) + 1) % std::size(Modes)].code));
}

void TfrmOrderDishesPos::showTotals() {
    // Cleared first, so no old number stays when there is no database or no open desk.
    for (QLabel *l : m_totalValues)
        l->clear();
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.Database)
        return;
    DeskMapStore store(dm.db());
    const auto show = [this](const OpenDeskTotals &t, int first) {
        // No open desk: blank, not zero.
        if (t.openCount == 0)
            return;
        m_totalValues[first]->setText(QString::number(t.openCount));
        m_totalValues[first + 1]->setText(QString::number(t.clientCount));
    };
    show(store.OpenTotals(), 0);
    // The department pair is filled only when a department is shown; otherwise slots 2–3 stay
    // blank.
    if (!departNo().isEmpty())
        show(store.OpenTotals(departNo()), 2);
}

void TfrmOrderDishesPos::loadShift() {
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.Database)
        return;
    // Without its shift row the map still works; opening a desk reads the shift itself.
    guardedQuiet([this, &dm] {
        DeskMapStore store(dm.db());
        // Reads this computer's current shift code, which is then looked up among the combo's item
        // data.
        const QString current = store.EnsureWorkShift(dm.Context.ComputerName);
        m_cbShift->clear();
        for (const ShiftItem &s : store.Shifts())
            m_cbShift->addItem(s.name, s.nmno);
        // When the code is not among the listed shifts, findData gives -1 and the combo shows no
        // selection.
        m_cbShift->setCurrentIndex(m_cbShift->findData(current));
    });
}

void TfrmOrderDishesPos::ShiftChosen(int index) {
    auto &dm = TfrmBaseDataModule::instance();
    if (index < 0 || !dm.Database)
        return;
    guarded([&] {
        // Stores the choice for this computer; the loadShift that follows re-reads it, so the
        // combo shows what was stored.
        DeskMapStore(dm.db()).SetWorkShift(dm.Context.ComputerName, m_cbShift->itemData(index).toString());
    });
    loadShift();
}

void TfrmOrderDishesPos::OpenDesk(const QString &deskNo) {
    auto &dm = TfrmBaseDataModule::instance();
    // Only desks whose status IsDeskStatus accepts get a bill window; any other number is ignored
    // without a message.
    if (!dm.Database || !IsDeskStatus(GetDeskStatus(dm.db(), deskNo)))
        return;
    {
        // Scoped so the bill window is destroyed before the final rebuild.
        TfrmDeskTab tab(this, deskNo);
        // The map behind the bill window shows each opening, continuing and clearing at once.
        tab.setDeskChanged([this] { Rebuild(); });
        tab.exec();
    }
    // Runs once more after the window closes, even if the callback already rebuilt the map.
    Rebuild();
}

void TfrmOrderDishesPos::cellDoubleClicked(const TDeskStatus &desk) {
    OpenDesk(desk.DeskNo);
}

void TfrmOrderDishesPos::SelDeskClick() {
    // An empty answer means no desk was chosen.
    const QString deskNo = AskDeskNo(this);
    if (!deskNo.isEmpty())
        OpenDesk(deskNo);
}

void TfrmOrderDishesPos::StatClick() {
    TfrmQyPosStat stat(this);
    stat.exec();
}

void TfrmOrderDishesPos::QueryClick() {
    MenuScreens::open(QStringLiteral("miQyBill"), this);
}

void TfrmOrderDishesPos::FormActivate() {
    TfrmBaseOrderDishes::FormActivate();
    // Gives keyboard focus to the desk grid after the base's own activation step.
    dgDesk()->setFocus();
}

std::unique_ptr<QDialog> makeOrderDishesPos(QWidget *owner) {
    // The dialog is owned by the returned pointer, with owner as its Qt parent.
    return std::make_unique<TfrmOrderDishesPos>(owner);
}

} // namespace vz
