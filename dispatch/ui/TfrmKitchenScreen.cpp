/*
 * Shows one station's pending kitchen lines as a grid of cards, which cooks bump by tapping them
 * or pressing digit keys. reload reads the station's settings, desks and cards, beeps when an
 * unseen card arrives after the first load, and rebuilds the grid through showCards and
 * cardWidget. Change notices that concern the station and a fallback timer both trigger reloads;
 * bumps and recalls write to the database and then reload. Card width and column count follow the
 * viewport's size, and a resize rebuilds the grid only when either of them changes.
 */
#include "TfrmKitchenScreen.h"

#include "ChangeNotice.h"
#include "DispatchTexts.h"
#include "Messages.h"
#include "TfrmBaseDataModule.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr int CardWidth = 300; // a card column, readable from the pass at arm's length

// Late is red, Warn orange; Fresh and any other value fall through to green.
QString headerColour(WaitLevel level) {
    switch (level) {
    case WaitLevel::Late:
        return QStringLiteral("#c0392b");
    case WaitLevel::Warn:
        return QStringLiteral("#e67e22");
    case WaitLevel::Fresh:
        break;
    }
    return QStringLiteral("#27ae60");
}

// E.g. name "Soup", count 2, unit "bowl" and taste "mild" give "Soup  ×2bowl", then "mild" on a
// second line; taste and method are joined by a full-width comma when both are set.
QString lineText(const KitchenLine &l) {
    QString text = l.NAME + QStringLiteral("  ×") + l.ORDERCOUNT.toString();
    if (!l.UNIT.isEmpty())
        text += l.UNIT;
    QStringList notes;
    for (const QString &n : {l.taste, l.method}) {
        if (!n.isEmpty())
            notes << n;
    }
    if (!notes.isEmpty())
        text += QLatin1Char('\n') + notes.join(QStringLiteral("，"));
    return text;
}

// Pairs the card's XFLSH with its first line's ID, so reload treats a card as new when this pair
// was not on screen before; the card must have at least one line.
QString cardKey(const KitchenCard &c) {
    return c.XFLSH + QLatin1Char('/') + QString::number(c.lines.first().ID);
}

} // namespace

TfrmKitchenScreen::TfrmKitchenScreen(const QString &osno, QWidget *parent)
    : TfrmBase(parent, tr8(texts::KitchenScreenCaption)), m_osno(osno) {
    setObjectName(QStringLiteral("TfrmKitchenScreen"));
    setReportTitle(tr8(texts::KitchenScreenCaption));
    setHelpTopic(tr8(texts::KitchenScreenHelp));

    auto *layout = new QVBoxLayout(pnBaseHint());
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    m_title = new QLabel(pnBaseHint());
    m_title->setObjectName(QStringLiteral("lbStation"));
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_title->setFont(big);
    top->addWidget(m_title);
    m_count = new QLabel(pnBaseHint());
    m_count->setObjectName(QStringLiteral("lbCount"));
    m_count->setFont(big);
    top->addWidget(m_count);
    top->addStretch(1);
    auto *hint = new QLabel(tr8(texts::KitchenHint), pnBaseHint());
    hint->setWordWrap(true);
    top->addWidget(hint, 2);
    m_recall = new QPushButton(tr8(texts::KitchenRecall) + QStringLiteral(" (R)"), pnBaseHint());
    m_recall->setObjectName(QStringLiteral("btnRecall"));
    m_recall->setMinimumSize(110, 48);
    top->addWidget(m_recall);
    auto *full = new QPushButton(tr8(texts::KitchenFullScreen) + QStringLiteral(" (F11)"), pnBaseHint());
    full->setObjectName(QStringLiteral("btnFullScreen"));
    full->setMinimumSize(110, 48);
    top->addWidget(full);
    auto *exit = new QPushButton(tr8("Esc 退出"), pnBaseHint());
    exit->setObjectName(QStringLiteral("btnExit"));
    exit->setMinimumSize(110, 48);
    top->addWidget(exit);
    layout->addLayout(top);

    m_scroll = new QScrollArea(pnBaseHint());
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_board = new QWidget;
    m_board->setObjectName(QStringLiteral("pnCards"));
    m_grid = new QGridLayout(m_board);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_scroll->setWidget(m_board);
    // Kept so the destructor can remove the filter from the same viewport.
    m_viewport = m_scroll->viewport();
    m_viewport->installEventFilter(this);
    layout->addWidget(m_scroll, 1);

    connect(m_recall, &QPushButton::clicked, this, [this] { RecallClick(); });
    // The button and F11 share one toggle that flips only the full-screen bit of the window state.
    const auto toggleFull = [this] {
        guarded([this] { setWindowState(windowState() ^ Qt::WindowFullScreen); });
    };
    connect(full, &QPushButton::clicked, this, toggleFull);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F11), this), &QShortcut::activated, this, toggleFull);
    connect(new QShortcut(QKeySequence(Qt::Key_R), this), &QShortcut::activated, this,
            [this] { RecallClick(); });
    // The digits of the main keys and of a number pad (a bump bar is often one).
    for (int n = 1; n <= 9; ++n) {
        // Digit n bumps the card at index n-1, so key 1 takes the first card shown; 0 is not
        // bound.
        for (const int key : {Qt::Key_0 + n, int(Qt::KeypadModifier) | (Qt::Key_0 + n)})
            connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                    [this, n] { bumpCard(n - 1); });
    }

    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Database) {
        // If loading fails, m_settings keeps its defaults and the title shows the station code.
        guarded([this, &dm] { m_settings = LoadScreenSettings(dm.db(), m_osno); });
        // Every notice of this database reaches changesHeard, which reloads only when the notice
        // concerns this station.
        connect(&ChangesOn(dm.db()), &ChangeListener::changed, this, &TfrmKitchenScreen::changesHeard);
    }
    m_title->setText(
        tr8(texts::KitchenScreenTitle).arg(m_settings.OSNAME.isEmpty() ? m_osno : m_settings.OSNAME));

    m_timer = new QTimer(this);
    // Reloads every FallbackMs even when no notice arrives, so waiting minutes and header colours
    // keep advancing.
    m_timer->setInterval(FallbackMs);
    connect(m_timer, &QTimer::timeout, this, [this] { reload(); });
    m_timer->start();
    resize(1000, 720);
    reload();
}

// The viewport outlives this part of the window: its last events must not reach a half-gone filter.
TfrmKitchenScreen::~TfrmKitchenScreen() {
    m_viewport->removeEventFilter(this);
}

// A valid m_now replaces the clock, which fixes the waiting minutes and colours.
QDateTime TfrmKitchenScreen::now() const {
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

void TfrmKitchenScreen::changesHeard(const QStringList &keys) {
    // A confirmation names the desk; bumps, recalls and tickets name the station.
    if (NoticeConcernsStation(keys, m_osno, m_desks))
        reload();
}

void TfrmKitchenScreen::reload() {
    auto &dm = TfrmBaseDataModule::instance();
    // Without a database the screen keeps whatever cards it last showed.
    if (!dm.Database)
        return;
    // Heard or timed, not asked for: a failure is told once, and the next notice tries again.
    guardedQuiet([this, &dm] {
        // The station's settings and desks may have been changed in "吧厨设置" meanwhile.
        m_settings = LoadScreenSettings(dm.db(), m_osno);
        m_desks = StationDesks(dm.db(), m_osno);
        m_cards = LoadKitchenCards(dm.db(), m_osno);
        // fresh is set when any key is missing from the previous load's set: keys {A,B} followed
        // by {B,C} beep for C, while {A,B} followed by {B} do not.
        bool fresh = false;
        QSet<QString> seen;
        for (const KitchenCard &c : std::as_const(m_cards)) {
            seen.insert(cardKey(c));
            fresh = fresh || !m_seen.contains(cardKey(c));
        }
        // No beep on the first successful load, nor when the station's sound setting is off.
        if (fresh && m_loaded && m_settings.sound)
            QApplication::beep();
        // Replaced rather than merged, so a card that leaves the screen and comes back beeps
        // again.
        m_seen = seen;
        m_loaded = true;
        showCards();
    });
}

// A monitor taller than the smallest one gets bigger cards and letters, to be read from the stoves.
double TfrmKitchenScreen::zoom() const {
    // E.g. a viewport 1020 pixels high gives 1.5; below 680 the zoom stays 1.0, and above 1088 it
    // stops at 1.6.
    return std::clamp(m_scroll->viewport()->height() / 680.0, 1.0, 1.6);
}

int TfrmKitchenScreen::cardWidth() const {
    return int(CardWidth * zoom());
}

int TfrmKitchenScreen::columns() const {
    // E.g. a viewport 1000 wide at zoom 1.0 (300-pixel cards) with a spacing of 6 gives
    // (1000-8)/306 = 3 columns; a viewport narrower than one card still gets one.
    return std::max(1, (m_scroll->viewport()->width() - 8) / (cardWidth() + m_grid->horizontalSpacing()));
}

// The columns and the cards' size follow the room the cards get, known once the layout has sized the
// viewport.
bool TfrmKitchenScreen::eventFilter(QObject *watched, QEvent *event) {
    // Rebuilds only after the first load and only when the column count or card width would
    // change, so most resizes keep the existing widgets.
    if (watched == m_viewport && event->type() == QEvent::Resize && m_loaded &&
        (columns() != m_shownColumns || cardWidth() != m_shownCardWidth))
        guardedQuiet([this] { showCards(); });
    return TfrmBase::eventFilter(watched, event);
}

void TfrmKitchenScreen::showCards() {
    // A tap bumps from inside the button's own signal: the old cards go once it has returned.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // Detaching the widget takes it off the board at once, while deleteLater waits until
            // the signal that triggered the bump has returned.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    m_count->setText(QStringLiteral("（%1）").arg(m_cards.size()));
    // With no cards the shown column count and width keep their last values, so later resizes
    // compare against the last card layout.
    if (m_cards.isEmpty()) {
        auto *none = new QLabel(tr8(texts::KitchenNoCards), m_board);
        none->setObjectName(QStringLiteral("lbNoCards"));
        m_grid->addWidget(none, 0, 0);
        return;
    }
    // Set before cardWidget runs, since it sizes each frame from m_shownCardWidth.
    m_shownColumns = columns();
    m_shownCardWidth = cardWidth();
    // Cards fill the rows left to right: with 3 columns, index 4 goes to row 1, column 1.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(cardWidget(i, m_cards.at(i)), i / m_shownColumns, i % m_shownColumns, Qt::AlignTop);
}

QWidget *TfrmKitchenScreen::cardWidget(int index, const KitchenCard &card) {
    auto *frame = new QFrame(m_board);
    frame->setObjectName(QStringLiteral("card%1").arg(index + 1));
    frame->setFrameShape(QFrame::Box);
    frame->setFixedWidth(m_shownCardWidth);
    const double z = zoom();
    auto *v = new QVBoxLayout(frame);
    v->setContentsMargins(0, 0, 0, 4);
    v->setSpacing(2);
    // Whole minutes, rounded down and never negative, so an order time in the future shows 0.
    const qint64 minutes = std::max<qint64>(0, card.ORDERTIME.secsTo(now()) / 60);
    auto *header = new QPushButton(
        tr8(texts::KitchenCardHeader).arg(index + 1).arg(card.DESKNAME).arg(minutes) +
            (card.hurried() ? QStringLiteral("  【") + tr8(texts::KitchenHurried) + QStringLiteral("】")
                            : QString()) +
            QLatin1Char('\n') + card.ORDERTIME.toString(QStringLiteral("HH:mm")),
        frame);
    header->setObjectName(QStringLiteral("btnCard"));
    QFont hf = header->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.3 * z);
    hf.setBold(true);
    header->setFont(hf);
    header->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; padding: 6px; "
                       "text-align: left; }")
            .arg(headerColour(WaitLevelOf(m_settings, card.ORDERTIME, now()))));
    // Captures the card's index in m_cards at build time; every reload rebuilds the cards, which
    // keeps index and list in step.
    connect(header, &QPushButton::clicked, this, [this, index] { bumpCard(index); });
    v->addWidget(header);
    for (const KitchenLine &l : card.lines) {
        auto *b = new QPushButton(lineText(l), frame);
        b->setObjectName(QStringLiteral("btnLine%1").arg(l.ID));
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.2 * z);
        // A returned line is struck out, greyed and prefixed with a mark, and a hurried line is
        // bold on a pale red background.
        f.setStrikeOut(l.returned());
        f.setBold(l.hurried());
        b->setFont(f);
        QString style = QStringLiteral("QPushButton { text-align: left; padding: 4px 8px; border: none; ");
        if (l.hurried())
            style += QStringLiteral("background: #fdecea; color: #c0392b; ");
        if (l.returned())
            style += QStringLiteral("color: #7f8c8d; ");
        b->setStyleSheet(style + QLatin1Char('}'));
        if (l.returned())
            b->setText(QStringLiteral("【") + tr8(texts::KitchenReturned) + QStringLiteral("】") + b->text());
        // Copies the ID so the slot does not point into m_cards, which the next reload replaces.
        const qint64 id = l.ID;
        connect(b, &QPushButton::clicked, this, [this, id] { bumpLine(id); });
        v->addWidget(b);
    }
    return frame;
}

void TfrmKitchenScreen::bumpCard(int index) {
    guarded([this, index] {
        // A digit key beyond the cards shown does nothing.
        if (index < 0 || index >= m_cards.size())
            return;
        // Bumps all of the card's lines in one call, then reloads so they leave the screen.
        BumpLines(TfrmBaseDataModule::instance().db(), m_cards.at(index).ids(), m_osno);
        reload();
    });
}

void TfrmKitchenScreen::bumpLine(qint64 id) {
    guarded([this, id] {
        BumpLines(TfrmBaseDataModule::instance().db(), {id}, m_osno);
        reload();
    });
}

void TfrmKitchenScreen::RecallClick() {
    guarded([this] {
        // An empty result means there was nothing to recall, and the user is told so; the screen
        // reloads either way.
        if (RecallLastBump(TfrmBaseDataModule::instance().db(), m_osno).isEmpty()) {
            const ActivationHold hold(this);
            Messages::info(this, tr8(texts::KitchenNothingToRecall));
        }
        reload();
    });
}

std::unique_ptr<QDialog> makeKitchenScreen(QWidget *owner) {
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.Database)
        return nullptr;
    // A failure here reaches the main window's guarded action.
    const QList<ScreenSettings> stations = LoadScreenStations(dm.db());
    // With no station there is nothing to show, so the message is shown in place of the window.
    if (stations.isEmpty()) {
        Messages::info(owner, tr8(texts::KitchenNoStation));
        return nullptr;
    }
    QString osno = stations.first().OSNO;
    // A single station opens directly; with several, the user picks one by name, and cancelling
    // opens nothing.
    if (stations.size() > 1) {
        QStringList names;
        for (const ScreenSettings &s : stations)
            names << s.OSNAME;
        bool ok = false;
        const QString name = QInputDialog::getItem(owner, tr8(texts::KitchenScreenCaption),
                                                   tr8(texts::KitchenChooseStation), names, 0, false, &ok);
        if (!ok)
            return nullptr;
        // The chosen name is mapped back to its first match, so when two stations share a name,
        // the first of them opens.
        osno = stations.at(names.indexOf(name)).OSNO;
    }
    return std::make_unique<TfrmKitchenScreen>(osno, owner);
}

} // namespace vz
