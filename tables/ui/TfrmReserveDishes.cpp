/*
 * Specializes the order-dishes desk map for reservations. It adds a choice between all
 * reservations and one day, a mode button that cycles through three map modes, and buttons to
 * reserve a desk, disable or free it, and list desks. In mode "2" with one day chosen, readMap and
 * readTiles pass the picked date to the store; every other case builds the map without a date.
 * Reserving opens TfrmPgDeskOrder for the current desk and rebuilds the map once it closes. The
 * look-only dialog disables the four action buttons and ignores double clicks.
 */
#include "TfrmReserveDishes.h"

#include "DeskMapTexts.h"
#include "Messages.h"
#include "ReservationStore.h"
#include "ReserveTexts.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmPgDeskOrder.h"
#include "TfrmQyDeskList.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vz {

namespace {

// Mode codes in the order the mode button steps through them.
constexpr DeskMapMode Modes[] = {{"0", texts::deskmap::ModeTypes},
                                 {"1", texts::deskmap::ModeOpen},
                                 {"2", texts::reserve::ModeReservations}};

} // namespace

TfrmReserveDishes::TfrmReserveDishes(QWidget *parent, bool lookOnly)
    : TfrmBaseOrderDishes(parent, tr8(texts::reserve::ReceptionCaption)), m_lookOnly(lookOnly) {
    using namespace texts::reserve;
    setObjectName(QStringLiteral("TfrmReserveDishes"));
    setReportTitle(tr8(ReceptionCaption));
    setHelpTopic(tr8(ReceptionHelp));
    dgDesk()->setToolTip(tr8(GridHint));

    auto *show = new QGroupBox(tr8(ShowGroup), pnBaseHint());
    show->setObjectName(QStringLiteral("rgShow"));
    auto *showLayout = new QVBoxLayout(show);
    auto *choice = new QHBoxLayout;
    m_rbAll = new QRadioButton(tr8(ShowAll), show);
    m_rbAll->setObjectName(QStringLiteral("rbAll"));
    m_rbDay = new QRadioButton(tr8(ShowDay), show);
    m_rbDay->setObjectName(QStringLiteral("rbDay"));
    m_rbAll->setChecked(true);
    auto *group = new QButtonGroup(show);
    group->addButton(m_rbAll);
    group->addButton(m_rbDay);
    choice->addWidget(m_rbAll);
    choice->addWidget(m_rbDay);
    showLayout->addLayout(choice);
    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(tr8(Day), show));
    m_dtDay = new QDateEdit(QDate::currentDate(), show);
    m_dtDay->setObjectName(QStringLiteral("dtDay"));
    m_dtDay->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtDay->setCalendarPopup(true);
    m_dtDay->setEnabled(false);
    dayRow->addWidget(m_dtDay, 1);
    showLayout->addLayout(dayRow);
    sidePanel()->addWidget(show);
    // The two radio buttons share a group, so choosing the all button also fires this with false,
    // and setOneDay then disables the date.
    connect(m_rbDay, &QRadioButton::toggled, this, [this](bool on) { setOneDay(on); });
    connect(m_dtDay, &QDateEdit::dateChanged, this, [this](const QDate &d) { setDay(d); });

    // The caption starts empty because applyMode sets it.
    m_btnMode = DeskMapButton(pnBaseHint(), "btnMode", {});
    m_btnMode->setMinimumWidth(100);
    connect(m_btnMode, &QPushButton::clicked, this, &TfrmReserveDishes::ModeClick);
    m_btnReserve = DeskMapButton(pnBaseHint(), "btnReserve", tr8(Reserve));
    m_btnDisable = DeskMapButton(pnBaseHint(), "btnDisable", tr8(Disable));
    m_btnList = DeskMapButton(pnBaseHint(), "btnList", tr8(List));
    auto *help = DeskMapButton(pnBaseHint(), "btnHelp", tr8(texts::HelpButton));
    auto *exit = DeskMapButton(pnBaseHint(), "btnExit", tr8(texts::EscExit));
    connect(m_btnReserve, &QPushButton::clicked, this, [this] { guarded([this] { ReserveClick(); }); });
    connect(m_btnDisable, &QPushButton::clicked, this, [this] { guarded([this] { DisableClick(); }); });
    connect(m_btnList, &QPushButton::clicked, this, [this] { guarded([this] { ListClick(); }); });
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *bar = buttonBar();
    bar->setSpacing(6);
    bar->addWidget(m_btnMode);
    bar->addSpacing(12);
    for (QPushButton *b : {m_btnReserve, m_btnDisable, m_btnList})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(help);
    bar->addWidget(exit);
    if (m_lookOnly)
        for (QPushButton *b : {m_btnMode, m_btnReserve, m_btnDisable, m_btnList})
            b->setEnabled(false);

    resize(1000, 640);
    // applyMode also sets the button caption and draws the map.
    applyMode(QStringLiteral("0"));
}

void TfrmReserveDishes::ModeClick() {
    // Example: from mode "2" at index 2, the next index is (2+1)%3 = 0, which is mode "0".
    applyMode(QLatin1String(Modes[(DeskMapModeIndex(Modes, mode()) + 1) % std::size(Modes)].code));
}

void TfrmReserveDishes::applyMode(const QString &code) {
    const int i = DeskMapModeIndex(Modes, code);
    // A new mode starts from every reservation, so no day filter is left on unseen.
    const QSignalBlocker block(m_rbDay);
    m_rbAll->setChecked(true);
    m_dtDay->setEnabled(false);
    setMode(QLatin1String(Modes[i].code));
    m_btnMode->setText(tr8(Modes[i].caption));
    Rebuild();
}

void TfrmReserveDishes::setOneDay(bool oneDay) {
    // Keeps the radio buttons in step when this is called directly rather than from a toggle.
    if (m_rbDay->isChecked() != oneDay)
        (oneDay ? m_rbDay : m_rbAll)->setChecked(true);
    m_dtDay->setEnabled(oneDay);
    // Only mode "2" reads the day, so other modes skip the rebuild.
    if (mode() == QLatin1String("2"))
        Rebuild();
}

// A different date is put on the picker and comes back here through dateChanged, where the second
// branch rebuilds once. A date equal to the picker's rebuilds directly, when the day choice is on
// in mode "2".
void TfrmReserveDishes::setDay(const QDate &day) {
    if (m_dtDay->date() != day)
        m_dtDay->setDate(day); // comes back here through the signal
    else if (m_rbDay->isChecked() && mode() == QLatin1String("2"))
        Rebuild();
}

DeskMap TfrmReserveDishes::readMap(DeskMapStore &store, const QString &departNo) {
    // The null check covers calls made before the constructor creates the radio buttons.
    if (mode() == QLatin1String("2") && m_rbDay && m_rbDay->isChecked())
        return store.Build(departNo, m_dtDay->date());
    return store.Build(departNo);
}

QList<TDeskStatus> TfrmReserveDishes::readTiles(DeskMapStore &store, const QStringList &deskNos) {
    if (mode() == QLatin1String("2") && m_rbDay && m_rbDay->isChecked())
        return store.Tiles(deskNos, m_dtDay->date());
    return store.Tiles(deskNos);
}

void TfrmReserveDishes::cellDoubleClicked(const TDeskStatus &) {
    if (!m_lookOnly)
        ReserveClick();
}

void TfrmReserveDishes::ReserveClick() {
    const TDeskStatus *d = currentDesk();
    // With no desk chosen, it tells the user and stops.
    if (!d) {
        const ActivationHold hold(this);
        Messages::info(this, tr8(texts::reserve::NoDeskChosen));
        return;
    }
    {
        // The entry dialog lives only in this block, so it is destroyed before the map is rebuilt
        // to show the new reservations.
        TfrmPgDeskOrder entry(this, d->DeskNo);
        entry.exec();
    }
    Rebuild();
}

void TfrmReserveDishes::DisableClick() {
    using namespace texts::reserve;
    const TDeskStatus *d = currentDesk();
    if (!d)
        return;
    const QString deskNo = d->DeskNo;
    const QString status = d->Status;
    const ActivationHold hold(this);
    ReservationStore store(TfrmBaseDataModule::instance().db());
    StepResult r;
    // Free or reserved desks can be disabled, and disabled desks freed, each after a yes/no
    // question. Any other status is refused with the in-use message and no question is asked.
    if (status == DeskStatusCode::Free || status == DeskStatusCode::Reserved) {
        if (!Messages::askYesNo(this, tr8(AskDisablePrefix) + d->DeskName.trimmed() + tr8(AskDisableSuffix)))
            return;
        r = store.DisableDesk(deskNo);
    } else if (status == DeskStatusCode::Disabled) {
        if (!Messages::askYesNo(this, tr8(AskDisablePrefix) + d->DeskName.trimmed() + tr8(AskFreeSuffix)))
            return;
        r = store.EnableDesk(deskNo);
    } else {
        r = StepResult::refused(tr8(InUse));
    }
    // After any attempt, including a refusal, the map is rebuilt before a failure message is
    // shown; answering no returns without rebuilding.
    Rebuild();
    if (!r.ok)
        Messages::info(this, r.message);
}

void TfrmReserveDishes::ListClick() {
    // The list covers the department the map is showing.
    TfrmQyDeskList list(this, departNo());
    list.exec();
}

std::unique_ptr<QDialog> makeReserveDishes(QWidget *owner) {
    return std::make_unique<TfrmReserveDishes>(owner);
}

// Same dialog opened look-only: action buttons disabled, double clicks ignored.
std::unique_ptr<QDialog> makeReserveDishesLookOnly(QWidget *owner) {
    return std::make_unique<TfrmReserveDishes>(owner, true);
}

} // namespace vz
