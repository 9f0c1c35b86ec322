/*
 * Checkout screen for one desk. It shows a header, a figures panel with an editable true-money
 * field, tabbed pages (detail, payment, member card, VIP credit, rebate, guests, consume sort),
 * remarks and action buttons. showAll reads the checkout record, fills the pay page and header,
 * then CalcClick recomputes every figure through BillCalc. The other pages are loaded only when
 * their tab is entered, through pageChanged. Each cashier change goes to the database through a
 * fresh CheckoutStore from store(), is followed by CalcClick, and shows any refusal through
 * refuse. SettleClick plans the payments, saves the receipt, re-plans when a time charge has moved
 * since it was shown, prints, and accepts.
 */
#include "TfrmCheckAccount.h"

#include "BillCalc.h"
#include "BillPrintTexts.h"
#include "BillPrinting.h"
#include "CheckoutTexts.h"
#include "CheckoutWidgets.h"
#include "MemberDialogs.h"
#include "Messages.h"
#include "PayKinds.h"
#include "SysVariables.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmSplitBill.h"
#include "SplitTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace vz {

namespace {

using namespace texts::checkout;
using namespace checkoutui;

// The cashier has agreed to the checkout already: its questions answer yes, what it tells is told.
class AgreeingDialogue : public CheckoutDialogue {
public:
    // Wraps another dialogue: every ask answers yes without showing anything, while each tell is
    // passed on to the wrapped one.
    explicit AgreeingDialogue(CheckoutDialogue &told) : m_told(told) {}
    bool ask(const QString &) override { return true; }
    void tell(const QString &m) override { m_told.tell(m); }

private:
    CheckoutDialogue &m_told;
};

// Indexes the widget array by the enum's value; the array is sized by Line::Count, so every value
// below Count has a slot.
template <class Line>
QString textOf(const std::array<QLineEdit *, std::size_t(Line::Count)> &lines, Line line) {
    return lines[std::size_t(line)]->text();
}

} // namespace

TfrmCheckAccount::TfrmCheckAccount(QWidget *parent, const QString &deskNo)
    : TfrmBase(parent, tr8(Caption)), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmCheckAccount"));
    setReportTitle(tr8(ScreenName));
    setHelpTopic(tr8(HelpTopic));

    auto *client = pnBaseHint();
    auto *outer = new QVBoxLayout(client);
    outer->addWidget(buildHeader(client));
    auto *middle = new QHBoxLayout;
    middle->addWidget(buildFigures(client));
    m_pages = new QTabWidget(client);
    m_pages->setObjectName(QStringLiteral("pcPages"));
    m_pages->addTab(buildDetailPage(), tr8("明细"));
    m_pages->addTab(buildPayPage(), tr8("F5付款"));
    m_pages->addTab(
        buildInfoPage<MemberLine>(MemberCaptions, m_member, ButtonMember, &TfrmCheckAccount::MemberClick),
        tr8("会员卡"));
    m_pages->addTab(buildInfoPage<VipLine>(VipCaptions, m_vip, ButtonVip, &TfrmCheckAccount::VipClick),
                    tr8("VIP卡"));
    m_pages->addTab(buildRebatePage(), tr8("F6折扣"));
    m_pages->addTab(buildGuestsPage(), tr8("客人"));
    m_pages->addTab(buildSortPage(), tr8("方式"));
    middle->addWidget(m_pages, 1);
    outer->addLayout(middle, 1);
    outer->addLayout(buildRemarks(client));
    outer->addLayout(buildButtons(client));
    buildPreview();
    bindPageKeys();

    resize(1000, 680);
    // Loads the record, pay page, header and figures before the dialog is shown. Failures go
    // through guarded instead of escaping the constructor.
    guarded([this] { showAll(); });
    // The first addTab already made the detail page current. This switch happens before
    // currentChanged is connected, so it does not run pageChanged and the pay page is filled by
    // showAll alone.
    m_pages->setCurrentIndex(PagePay);
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int i) { guarded([this, i] { pageChanged(i); }); });
}

QWidget *TfrmCheckAccount::buildHeader(QWidget *client) {
    // Keeps the captions and the enum the same length, so the loop over m_header gives every
    // header line both a caption and an edit.
    static_assert(std::size(HeaderCaptions) == std::size_t(HeaderLine::Count));
    auto *header = new QGroupBox(client);
    auto *hl = new QHBoxLayout(header);
    for (std::size_t i = 0; i < m_header.size(); ++i) {
        hl->addWidget(new QLabel(tr8(HeaderCaptions[i]), header));
        m_header[i] = readOnly(header, true);
        hl->addWidget(m_header[i], 1);
    }
    return header;
}

QWidget *TfrmCheckAccount::buildFigures(QWidget *client) {
    static_assert(std::size(FigureCaptions) == std::size_t(FigureLine::Count));
    auto *figures = new QGroupBox(client);
    auto *fl = new QFormLayout(figures);
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        // Only the Total figure gets the second readOnly argument set.
        auto *e = readOnly(figures, i == std::size_t(FigureLine::Total));
        e->setAlignment(Qt::AlignRight);
        fl->addRow(tr8(FigureCaptions[i]), e);
        m_figures[i] = e;
    }
    m_edTrue = new QLineEdit(figures);
    m_edTrue->setObjectName(QStringLiteral("edTrueMoney"));
    m_edTrue->setAlignment(Qt::AlignRight);
    m_edTrue->setToolTip(tr8(TrueMoneyHint));
    m_edTrue->setValidator(new QRegularExpressionValidator(amountPattern(), m_edTrue));
    m_edTrue->setStyleSheet(QStringLiteral("QLineEdit { font-weight: bold; color: #c00000; }"));
    // textEdited fires only on the cashier's typing, not on setText. That is why CalcClick and
    // recalcKeepingTyped call updatePercent themselves.
    connect(m_edTrue, &QLineEdit::textEdited, this, [this] { updatePercent(); });
    m_lbPercent = new QLabel(figures);
    m_lbPercent->setObjectName(QStringLiteral("lbPercent"));
    // The label is sized for "100.00" so the row does not resize as the percentage changes.
    roomFor(m_lbPercent, QStringLiteral("100.00"));
    auto *trueRow = new QHBoxLayout;
    trueRow->addWidget(m_edTrue, 1);
    trueRow->addWidget(m_lbPercent);
    trueRow->addWidget(new QLabel(tr8(Percent), figures));
    fl->addRow(tr8("F7 实 收"), trueRow);
    figures->setFixedWidth(280);
    return figures;
}

QWidget *TfrmCheckAccount::buildDetailPage() {
    // No parent here: the tab widget takes ownership when the page is added.
    m_dgDetail = new QTableWidget(0, 7);
    m_dgDetail->setObjectName(QStringLiteral("dgDetail"));
    m_dgDetail->setHorizontalHeaderLabels(
        {tr8("消费项目"), tr8("类别"), tr8("数量"), tr8("单价"), tr8("金额"), tr8("折扣"), tr8("服务费")});
    m_dgDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgDetail->verticalHeader()->hide();
    m_dgDetail->horizontalHeader()->setStretchLastSection(true);
    return m_dgDetail;
}

// The member card and the credit account pages: read-only lines and the button that picks one.
template <class Line>
QWidget *TfrmCheckAccount::buildInfoPage(const char *const (&captions)[std::size_t(Line::Count)],
                                         Lines<Line> &into, const char *buttonText,
                                         void (TfrmCheckAccount::*click)()) {
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    for (std::size_t i = 0; i < into.size(); ++i) {
        into[i] = readOnly(page);
        form->addRow(tr8(captions[i]), into[i]);
    }
    v->addLayout(form);
    auto *b = new QPushButton(tr8(buttonText), page);
    b->setAutoDefault(false);
    // The member-function pointer is captured by value and called through guarded, so the member
    // and VIP pages share one builder.
    connect(b, &QPushButton::clicked, this, [this, click] { guarded([this, click] { (this->*click)(); }); });
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(b);
    v->addLayout(row);
    v->addStretch(1);
    return page;
}

QWidget *TfrmCheckAccount::buildRebatePage() {
    auto *rebate = new QWidget;
    auto *rl = new QFormLayout(rebate);
    m_edRebate = new QLineEdit(rebate);
    m_edRebate->setObjectName(QStringLiteral("edRebate"));
    m_edRebate->setToolTip(tr8(RebateHint));
    m_edRebate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_edRebate));
    // editingFinished also fires on focus loss without a change; rebateEdited checks isModified to
    // skip those.
    connect(m_edRebate, &QLineEdit::editingFinished, this, &TfrmCheckAccount::rebateEdited);
    m_cbScheme = new QComboBox(rebate);
    m_cbScheme->setObjectName(QStringLiteral("cbRebateScheme"));
    // activated fires only on the cashier's choice, so the setCurrentIndex in loadRebatePage does
    // not apply a discount.
    connect(m_cbScheme, &QComboBox::activated, this, &TfrmCheckAccount::schemeActivated);
    rl->addRow(tr8("折 扣 率"), m_edRebate);
    rl->addRow(tr8("折扣方案"), m_cbScheme);
    rl->addRow(new QLabel(tr8(RebateHint), rebate));
    return rebate;
}

QWidget *TfrmCheckAccount::buildGuestsPage() {
    auto *guests = new QWidget;
    auto *gl = new QFormLayout(guests);
    m_edClientName = new QLineEdit(guests);
    m_edClientName->setObjectName(QStringLiteral("edClientName"));
    m_edClientName->setMaxLength(GuestNameLength);
    m_edClientCount = new QSpinBox(guests);
    m_edClientCount->setObjectName(QStringLiteral("edClientCount"));
    m_edClientCount->setRange(0, 9999);
    gl->addRow(tr8("客人姓名"), m_edClientName);
    gl->addRow(tr8("人数"), m_edClientCount);
    connect(m_edClientName, &QLineEdit::editingFinished, this, &TfrmCheckAccount::clientNameEdited);
    // The spin box has no modified flag; clientCountEdited compares with the last saved count
    // instead.
    connect(m_edClientCount, &QSpinBox::editingFinished, this, &TfrmCheckAccount::clientCountEdited);
    return guests;
}

QWidget *TfrmCheckAccount::buildSortPage() {
    auto *sort = new QWidget;
    auto *sl = new QFormLayout(sort);
    m_cbSort = new QComboBox(sort);
    m_cbSort->setObjectName(QStringLiteral("cbConsumeSort"));
    connect(m_cbSort, &QComboBox::activated, this, [this] { guarded([this] { loadSortPage(true); }); });
    m_edSortType = readOnly(sort);
    m_edSortRate = readOnly(sort);
    m_lbSortPrice = new QLabel(tr8("消费金额"), sort);
    m_edSortPrice = readOnly(sort);
    m_dgSegments = new QTableWidget(0, 3, sort);
    m_dgSegments->setHorizontalHeaderLabels({tr8("开始时间"), tr8("结束时间"), tr8("单价")});
    m_dgSegments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgSegments->verticalHeader()->hide();
    sl->addRow(tr8("消费方式名称"), m_cbSort);
    sl->addRow(tr8("消费类型"), m_edSortType);
    sl->addRow(tr8("服务费率%"), m_edSortRate);
    sl->addRow(m_lbSortPrice, m_edSortPrice);
    sl->addRow(m_dgSegments);
    return sort;
}

QLayout *TfrmCheckAccount::buildRemarks(QWidget *client) {
    auto *bottom = new QFormLayout;
    m_edRemark = new QLineEdit(client);
    m_edRemark->setObjectName(QStringLiteral("edRemark"));
    m_edRemark->setMaxLength(OpenRemarkLength);
    m_edPayRemark = new QLineEdit(client);
    bottom->addRow(tr8("开台说明"), m_edRemark);
    bottom->addRow(tr8("付款说明"), m_edPayRemark);
    connect(m_edRemark, &QLineEdit::editingFinished, this, &TfrmCheckAccount::remarkEdited);
    return bottom;
}

QLayout *TfrmCheckAccount::buildButtons(QWidget *client) {
    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(tr8(texts::HelpButton), client);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    buttons->addWidget(help);
    buttons->addStretch(1);
    // Builds one action button. Its step always runs through guarded. A key other than Key_unknown
    // adds a shortcut that clicks the button, so the key and the mouse take the same path.
    const auto button = [&](const char *text, const char *name, Qt::Key key, std::function<void()> step) {
        auto *b = new QPushButton(tr8(text), client);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, step] { guarded(step); });
        if (key != Qt::Key_unknown)
            connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, b, &QPushButton::click);
        buttons->addWidget(b);
        return b;
    };
    m_btnSettle = button(ButtonSettle, "btnSettle", Qt::Key_F1, [this] { SettleClick(); });
    m_btnPrint = button(ButtonPrint, "btnPrint", Qt::Key_F2, [this] { PrintClick(); });
    m_btnCalc = button(ButtonCalc, "btnCalc", Qt::Key_F3, [this] { CalcClick(); });
    m_btnPreview = button(ButtonPreview, "btnPreview", Qt::Key_F4, [this] { PreviewClick(); });
    button(texts::split::Caption, "btnSplit", Qt::Key_unknown, [this] { SplitClick(); });
    m_btnExit = button(ButtonExit, "btnExit", Qt::Key_unknown, [this] { close(); });
    return buttons;
}

// The bill text over the pages, shown by "F4 预览".
void TfrmCheckAccount::buildPreview() {
    // Parented to the dialog rather than a layout, so PreviewClick can lay it over the tab pages.
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("billPreview"));
    m_preview->setReadOnly(true);
    m_preview->setStyleSheet(QStringLiteral("QPlainTextEdit { background: yellow; color: black; }"));
    m_preview->setFont(QFont(TicketFontFamily(tr8(texts::billprint::Font)), 11));
    m_preview->hide();
}

void TfrmCheckAccount::bindPageKeys() {
    // Changing the tab emits currentChanged, so F5 and F6 load the page through pageChanged like a
    // mouse click.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            [this] { m_pages->setCurrentIndex(PagePay); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this,
            [this] { m_pages->setCurrentIndex(PageRebate); });
    connect(new QShortcut(QKeySequence(Qt::Key_F7), this), &QShortcut::activated, this, [this] {
        m_edTrue->setFocus();
        m_edTrue->selectAll();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this,
            [this] { guarded([this] { MemberClick(); }); });
    connect(new QShortcut(QKeySequence(Qt::Key_F9), this), &QShortcut::activated, this,
            [this] { guarded([this] { VipClick(); }); });
}

void TfrmCheckAccount::rebateEdited() {
    if (m_edRebate->isModified())
        guarded([this] { discountChanged(); });
}

void TfrmCheckAccount::schemeActivated(int index) {
    guarded([this, index] {
        // The scheme's item data is written into the rebate edit as it stands. It is the same
        // value loadRebatePage matches against the record's rebate.
        m_edRebate->setText(m_cbScheme->itemData(index).toString());
        discountChanged();
    });
}

// The figures follow at once, as the guests count can change them.
void TfrmCheckAccount::saveGuests(const GuestChanges &changes) {
    guarded([this, changes] {
        // Each caller fills one of the three fields (name, count, remark) and leaves the others
        // empty.
        const StepResult r = store().SaveGuests(m_deskNo, changes);
        refuse(r);
        // The saved count moves only on success. Example: saved 4, cashier enters 6, the store
        // refuses; the count stays 4, so finishing again with 6 retries the save.
        if (r && changes.clientCount)
            m_savedClientCount = changes.clientCount;
        // Recalculates even after a refusal, so the figures show what the database holds.
        CalcClick();
    });
}

void TfrmCheckAccount::clientNameEdited() {
    if (!m_edClientName->isModified())
        return;
    // The flag is cleared before saving, so a second editingFinished (Enter, then focus loss)
    // saves only once.
    m_edClientName->setModified(false);
    saveGuests({m_edClientName->text(), {}, {}});
}

void TfrmCheckAccount::remarkEdited() {
    if (!m_edRemark->isModified())
        return;
    m_edRemark->setModified(false);
    saveGuests({{}, {}, m_edRemark->text()});
}

void TfrmCheckAccount::clientCountEdited() {
    // m_savedClientCount stays empty until loadGuests has read a record. Until the guests page has
    // loaded, count edits are not saved.
    if (m_savedClientCount && *m_savedClientCount != m_edClientCount->value())
        saveGuests({{}, m_edClientCount->value(), {}});
}

// Built for each call from the data module's connection, operator number and computer name.
CheckoutStore TfrmCheckAccount::store() {
    auto &dm = TfrmBaseDataModule::instance();
    return CheckoutStore(dm.db(), dm.Context.OperatorNo, dm.Context.ComputerName);
}

void TfrmCheckAccount::refuse(const StepResult &r) {
    if (r)
        return;
    ActivationHold hold(this);
    Messages::info(this, r.message);
}

// Each accessor reads the current text of one line of its widget array.
QString TfrmCheckAccount::headerText(HeaderLine line) const {
    return textOf(m_header, line);
}
QString TfrmCheckAccount::figureText(FigureLine line) const {
    return textOf(m_figures, line);
}
QString TfrmCheckAccount::memberText(MemberLine line) const {
    return textOf(m_member, line);
}
QString TfrmCheckAccount::vipText(VipLine line) const {
    return textOf(m_vip, line);
}

void TfrmCheckAccount::showAll() {
    Connection &db = TfrmBaseDataModule::instance().db();
    if (const auto rec = ReadCheckoutRecord(db, m_deskNo)) {
        m_edRemark->setText(rec->remark);
        m_cbScot->setChecked(rec->isScot);
    }
    fillPayPage();
    loadHeader();
    CalcClick();
}

void TfrmCheckAccount::loadHeader() {
    const auto h = ReadCheckoutHeader(TfrmBaseDataModule::instance().db(), m_deskNo);
    // Without a header record, the header lines and m_cardNo keep their previous values.
    if (!h)
        return;
    const auto set = [this](HeaderLine line, const QString &v) { m_header[std::size_t(line)]->setText(v); };
    set(HeaderLine::DeskNo, h->deskNo);
    set(HeaderLine::DeskName, h->deskName);
    set(HeaderLine::BillNo, h->billNo);
    set(HeaderLine::OpenTime, h->openTime);
    set(HeaderLine::ConsumeType, h->consumeName);
    // SettleClick and loadMember use this card number to look up the member card.
    m_cardNo = h->cardNo;
}

void TfrmCheckAccount::CalcClick() {
    // The time charged to is kept, so the save can tell a charge that ticked on since.
    const QDateTime now = QDateTime::currentDateTime();
    // The clock always returns the one captured instant, so every charge in this calculation uses
    // the same time; calc.now() then records it in m_shownAt.
    BillCalc calc(TfrmBaseDataModule::instance().db(), [now] { return now; });
    const BillCalcResult r = calc.CalcBill(m_deskNo, QStringLiteral("1"));
    // A failure with an empty message is silent; the figures shown stay as they were.
    if (!r) {
        if (!r.message.isEmpty())
            refuse(StepResult::refused(r.message));
        return;
    }
    // BillReward comes from a saved receipt, not from BillCalc, so it is carried across the
    // recalculation.
    const Money reward = m_fig.BillReward;
    m_fig = calc.figures();
    m_fig.BillReward = reward;
    // The total and the time it was charged to travel with SaveReceipt, which reports
    // timeChargeChanged when the total no longer matches.
    m_shownTotal = m_fig.BillTotal;
    m_shownAt = calc.now();
    // Overwrites whatever the cashier typed with the calculated true money; recalcKeepingTyped
    // puts a hand-typed amount back.
    m_edTrue->setText(m_fig.BillTrue.toString());
    showFigures();
}

void TfrmCheckAccount::showFigures() {
    const auto set = [this](FigureLine line, Money m) {
        m_figures[std::size_t(line)]->setText(m.toString());
    };
    set(FigureLine::Food, m_fig.BillFood);
    set(FigureLine::Spec, m_fig.BillSpec);
    set(FigureLine::Low, m_fig.BillLow);
    set(FigureLine::Room, m_fig.BillRoom);
    set(FigureLine::Consume, m_fig.BillConsume);
    set(FigureLine::Service, m_fig.BillService);
    set(FigureLine::Rebate, m_fig.BillRebate);
    set(FigureLine::Total, m_fig.BillTotal);
    set(FigureLine::Scot, m_fig.BillScot);
    set(FigureLine::Reward, m_fig.BillReward);
    updatePercent();
}

void TfrmCheckAccount::updatePercent() {
    const std::optional<Money> t = Money::parse(m_edTrue->text());
    // The label is cleared when the typed text does not parse as Money.
    m_lbPercent->setText(t ? CollectedPercent(*t, m_fig.BillTotal) : QString());
    updateChange();
}

ReceiptResult TfrmCheckAccount::saveReceipt(bool settle) {
    const std::optional<Money> trueMoney = Money::parse(m_edTrue->text().trimmed());
    if (!trueMoney) {
        refuse(StepResult::refused(tr8(BadAmount)));
        return {};
    }
    // The receipt carries the pay grid, the typed true money, and the total and time the cashier
    // saw.
    ReceiptResult r = store().SaveReceipt(m_deskNo, settle,
                                          {gridFromTable(), *trueMoney, m_shownTotal, m_vipNo, m_shownAt});
    // A pre-bill collects nothing: a time charge that ticked on is just shown and saved anew.
    if (!settle && !r.ok && r.timeChargeChanged) {
        recalcKeepingTyped();
        // Tries once more with the typed amount. If the amount no longer parses, the fresh
        // calculated true money is used.
        r = store().SaveReceipt(m_deskNo, false,
                                {gridFromTable(),
                                 Money::parse(m_edTrue->text().trimmed()).value_or(m_fig.BillTrue),
                                 m_shownTotal, m_vipNo, m_shownAt});
    }
    if (r.ok) {
        m_fig.BillReward = r.figures.BillReward;
        showFigures();
    } else if (!r.timeChargeChanged || !settle) {
        refuse(StepResult::refused(r.message));
    }
    return r;
}

void TfrmCheckAccount::recalcKeepingTyped() {
    const QString typed = m_edTrue->text();
    // Example: BillTrue 120.00 with "100.00" typed counts as typed by hand, and 100.00 is restored
    // after the recalculation. With "120.00" shown, the new calculated amount (say 125.00) is
    // kept.
    const bool typedByHand = typed.trimmed() != m_fig.BillTrue.toString();
    CalcClick();
    if (typedByHand)
        m_edTrue->setText(typed);
    // Needed because setText does not emit textEdited, so the percentage and change would
    // otherwise lag.
    updatePercent();
}

void TfrmCheckAccount::SettleClick() {
    Connection &db = TfrmBaseDataModule::instance().db();
    // The card and credit account are read again just before planning, so the plan works on
    // current balances.
    m_card = m_cardNo.isEmpty() ? std::nullopt : FindMemberCard(db, m_cardNo);
    m_credit = m_vipNo.isEmpty() ? std::nullopt : FindCreditAccount(db, m_vipNo);
    const std::optional<Money> trueMoney = Money::parse(m_edTrue->text().trimmed());
    if (!trueMoney) {
        refuse(StepResult::refused(tr8(BadAmount)));
        return;
    }
    // The cashier's own grid is kept so a declined or failed re-plan can put it back unchanged.
    const PayGrid typed = gridFromTable();
    const int selected = m_sgPay->currentRow();
    PayGrid grid = typed;
    WindowDialogue dialogue(this);
    // PlanCheckout may rewrite the grid; the result is shown even when the plan does not settle.
    CheckoutPlan plan = PlanCheckout(grid, *trueMoney, selected, parties(), dialogue);
    gridToTable(grid);
    setPayTotal(grid.total());
    if (!plan.settle)
        return;
    // A refused save keeps the screen with the cashier's entries; nothing is printed.
    ReceiptResult saved = saveReceipt(true);
    // A time charge that ticked on since the bill was shown: the new amount and one question,
    // then the cashier's entries planned again on it.
    while (!saved.ok && saved.timeChargeChanged) {
        const Money before = m_shownTotal;
        recalcKeepingTyped();
        const std::optional<Money> newTrue = Money::parse(m_edTrue->text().trimmed());
        // A new amount that does not parse, or a "no" from the cashier, restores the typed grid
        // and leaves the desk unsettled.
        if (!newTrue ||
            !dialogue.ask(tr8(TimeChargeChanged).arg(before.toString(), m_shownTotal.toString()))) {
            gridToTable(typed);
            setPayTotal(typed.total());
            return;
        }
        // Each re-plan starts again from the cashier's entries, not from the previous plan's
        // output.
        grid = typed;
        // The cashier has just accepted the new total, so the plan's own questions are not asked
        // again.
        AgreeingDialogue agreed(dialogue);
        plan = PlanCheckout(grid, *newTrue, selected, parties(), agreed);
        gridToTable(grid);
        setPayTotal(grid.total());
        if (!plan.settle)
            return;
        saved = saveReceipt(true);
    }
    if (!saved.ok)
        return;
    m_settled = true;
    hidePreview();
    {
        ActivationHold hold(this);
        std::optional<CashTender> tender;
        // Tender and change are passed to the printout only when some cash was tendered.
        if (plan.cashTendered > Money())
            tender = CashTender{plan.cashTendered, plan.change};
        PrintBill(this, m_deskNo, BillPrintMode::Checkout, tender);
    }
    accept();
}

void TfrmCheckAccount::SplitClick() {
    // Settled desks close the screen. Otherwise everything is reloaded, since the split may have
    // changed the bill.
    m_settled = OpenSplitBill(this, m_deskNo);
    if (m_settled)
        accept();
    else
        showAll();
}

void TfrmCheckAccount::PrintClick() {
    if (!saveReceipt(false).ok)
        return;
    fillPayPage();
    hidePreview();
    ActivationHold hold(this);
    PrintBill(this, m_deskNo, BillPrintMode::Print);
}

void TfrmCheckAccount::hidePreview() {
    m_preview->hide();
    m_preview->clear();
    m_btnPreview->setText(tr8(ButtonPreview));
}

void TfrmCheckAccount::PreviewClick() {
    // The button's text tells which state the preview is in; while it reads Hide, a click only
    // hides.
    if (m_btnPreview->text() == tr8(ButtonHide)) {
        hidePreview();
        return;
    }
    // A pre-bill save runs first; if it is refused, nothing is previewed.
    if (!saveReceipt(false).ok)
        return;
    fillPayPage();
    hidePreview();
    QString text;
    {
        ActivationHold hold(this);
        text = PrintBill(this, m_deskNo, BillPrintMode::Preview);
    }
    if (text.isEmpty())
        return;
    m_preview->setPlainText(text);
    // Covers exactly the tab widget's area, mapped into the dialog's coordinates.
    m_preview->setGeometry(QRect(m_pages->mapTo(this, QPoint(0, 0)), m_pages->size()));
    m_preview->show();
    m_preview->raise();
    m_btnPreview->setText(tr8(ButtonHide));
}

void TfrmCheckAccount::MemberClick() {
    const std::optional<MemberCard> card = PickMemberCard(this, MemberPickCaller::CheckAccount);
    if (!card)
        return;
    // On a refused card, m_cardNo and m_card keep the previous card.
    const StepResult r = store().ApplyMemberCard(m_deskNo, card->cardNo, card->rebate);
    if (!r) {
        refuse(r);
        return;
    }
    m_cardNo = card->cardNo;
    m_card = card;
    loadMember();
    CalcClick();
}

void TfrmCheckAccount::VipClick() {
    const std::optional<QString> vipNo = PickCreditAccount(this);
    if (!vipNo)
        return;
    // The picked number is trimmed and shown on the VIP page before the store is told.
    m_vipNo = vipNo->trimmed();
    loadVip();
    refuse(store().PickCredit(m_deskNo, m_vipNo));
}

void TfrmCheckAccount::discountChanged() {
    // The flag is cleared first, so an editingFinished that follows a scheme choice does not apply
    // the discount twice.
    m_edRebate->setModified(false);
    refuse(store().ApplyDiscount(m_deskNo, m_edRebate->text()));
    CalcClick();
}

void TfrmCheckAccount::loadDetail() {
    const QList<DetailLine> lines = ReadDetailLines(TfrmBaseDataModule::instance().db(), m_deskNo);
    // The rows were dropped when the detail page was last left, so each visit reads them afresh.
    m_dgDetail->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const DetailLine &l = lines[r];
        const QStringList values{l.name,
                                 l.type,
                                 l.count.toString(),
                                 l.price.toString(),
                                 l.total.toString(),
                                 l.rebate.toString(),
                                 l.service.toString()};
        for (int c = 0; c < values.size(); ++c)
            m_dgDetail->setItem(r, c, cell(values[c]));
    }
}

void TfrmCheckAccount::loadMember() {
    Connection &db = TfrmBaseDataModule::instance().db();
    if (const auto rec = ReadCheckoutRecord(db, m_deskNo))
        m_cardNo = rec->cardNo;
    m_card = m_cardNo.isEmpty() ? std::nullopt : FindMemberCard(db, m_cardNo);
    // Without a card, the default MemberCard gives empty texts, and the fields guarded by m_card
    // stay blank.
    const MemberCard c = m_card.value_or(MemberCard{});
    const auto set = [this](MemberLine line, const QString &v) { m_member[std::size_t(line)]->setText(v); };
    set(MemberLine::CardNo, c.cardNo);
    set(MemberLine::CardType, c.cardType);
    set(MemberLine::ConsumeType, !m_card ? QString() : tr8(c.storedValue() ? StoredValue : PointsCard));
    set(MemberLine::Name, c.cardName);
    set(MemberLine::IdCard, c.idCard);
    set(MemberLine::Unit, c.memUnit);
    set(MemberLine::Rebate, m_card ? QString::number(c.rebate) + QLatin1Char('%') : QString());
    set(MemberLine::Remaining, m_card ? c.remaining.toString() : QString());
    set(MemberLine::Consumed, m_card ? c.consumed.toString() : QString());
}

void TfrmCheckAccount::loadVip() {
    m_credit =
        m_vipNo.isEmpty() ? std::nullopt : FindCreditAccount(TfrmBaseDataModule::instance().db(), m_vipNo);
    const CreditAccount a = m_credit.value_or(CreditAccount{});
    const auto set = [this](VipLine line, const QString &v) { m_vip[std::size_t(line)]->setText(v); };
    set(VipLine::Customer, m_credit ? a.vipNo + QLatin1Char(' ') + a.vipName : QString());
    set(VipLine::Address, a.address);
    set(VipLine::Unit, a.memUnit);
    set(VipLine::Remark, a.remark);
    set(VipLine::MaxOwe, m_credit ? a.maxOwe.toString() : QString());
    set(VipLine::Owe, m_credit ? a.owe.toString() : QString());
    set(VipLine::Telephone, a.telephone);
    set(VipLine::Available, m_credit ? a.available().toString() : QString());
}

void TfrmCheckAccount::loadRebatePage() {
    Connection &db = TfrmBaseDataModule::instance().db();
    m_cbScheme->clear();
    // The scheme list is rebuilt on each visit to the rebate page.
    for (const RebateScheme &s : ReadRebateSchemes(db))
        m_cbScheme->addItem(s.rbname, s.rbno);
    if (const auto rec = ReadCheckoutRecord(db, m_deskNo)) {
        m_edRebate->setText(rec->rebate);
        // When the record's rebate matches no scheme, findData gives -1 and the combo shows no
        // selection.
        m_cbScheme->setCurrentIndex(m_cbScheme->findData(rec->rebate));
    }
    m_edRebate->setModified(false);
}

void TfrmCheckAccount::loadGuests() {
    if (const auto rec = ReadCheckoutRecord(TfrmBaseDataModule::instance().db(), m_deskNo)) {
        m_edClientName->setText(rec->clientName);
        m_edClientCount->setValue(rec->clientCount);
        m_savedClientCount = rec->clientCount;
    }
}

// true: the cashier picked a sort, so the store changes it and the header and figures follow.
// false: the list is read again and the record's sort is selected.
void TfrmCheckAccount::loadSortPage(bool changeSort) {
    Connection &db = TfrmBaseDataModule::instance().db();
    if (changeSort) {
        const QString csno = m_cbSort->currentData().toString();
        refuse(store().ChangeConsumeSort(m_deskNo, csno));
        loadHeader();
        CalcClick();
    } else {
        m_sorts = ReadConsumeSorts(db);
        m_cbSort->clear();
        for (const ConsumeSortChoice &s : m_sorts)
            m_cbSort->addItem(s.csname, s.csno);
        if (const auto rec = ReadCheckoutRecord(db, m_deskNo))
            m_cbSort->setCurrentIndex(m_cbSort->findData(rec->csno));
    }
    const int i = m_cbSort->currentIndex();
    // Stops when nothing is selected, e.g. an empty list or a record sort that matches no entry.
    if (i < 0 || i >= m_sorts.size())
        return;
    const ConsumeSortChoice &s = m_sorts[i];
    m_edSortType->setText(s.consumeName);
    m_edSortRate->setText(QString::number(s.serviceRate));
    m_lbSortPrice->setText(PriceCaption(s.consumeName));
    m_edSortPrice->setText(s.price.toString());
    // The time-segment table is shown and filled only for time-charged sorts.
    m_dgSegments->setVisible(s.isTime);
    if (s.isTime) {
        const QList<SegmentRow> rows = ReadSegments(db, s.csno);
        m_dgSegments->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            m_dgSegments->setItem(r, 0, cell(rows[r].begin));
            m_dgSegments->setItem(r, 1, cell(rows[r].end));
            m_dgSegments->setItem(r, 2, cell(rows[r].price.toString()));
        }
    }
}

void TfrmCheckAccount::pageChanged(int index) {
    // Leaving the detail page drops its rows.
    if (m_lastPage == PageDetail)
        m_dgDetail->setRowCount(0);
    m_lastPage = index;
    switch (index) {
    case PageDetail:
        loadDetail();
        break;
    case PageMember:
        loadMember();
        break;
    case PageVip:
        loadVip();
        break;
    case PageRebate:
        // Without the rebate right, both controls are disabled and nothing is loaded. m_lastPage
        // has already moved to this page.
        if (!CheckRight(QStringLiteral("miRebate"))) {
            m_edRebate->setEnabled(false);
            m_cbScheme->setEnabled(false);
            return;
        }
        m_edRebate->setEnabled(true);
        m_cbScheme->setEnabled(true);
        loadRebatePage();
        break;
    case PageGuests:
        loadGuests();
        break;
    case PageSort:
        loadSortPage(false);
        break;
    default:
        break;
    }
}

void TfrmCheckAccount::FormActivate() {
    // Only the first activation runs the invoice sync and service refresh below.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    guardedQuiet([this] {
        Connection &db = TfrmBaseDataModule::instance().db();
        const QString isScot = GetSysVariable(db, QStringLiteral("isScot")).trimmed();
        // Only "1" or "0" is acted on. Example: "1" with the box unchecked ticks it and sends
        // SetInvoice(true); any other value leaves the box alone.
        if ((isScot == QLatin1String("1") || isScot == QLatin1String("0")) &&
            m_cbScot->isChecked() != (isScot == QLatin1String("1"))) {
            m_cbScot->setChecked(isScot == QLatin1String("1"));
            refuse(store().SetInvoice(m_deskNo, m_cbScot->isChecked()));
        }
        // A failed refresh has rolled back; the cashier hears of it instead of a silent old figure.
        refuse(store().RefreshService(m_deskNo));
        // The figures are recalculated after the refresh whether or not it was refused.
        CalcClick();
    });
}

} // namespace vz
