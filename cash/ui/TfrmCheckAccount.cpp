#include "TfrmCheckAccount.h"

#include "BillCalc.h"
#include "BillPrintTexts.h"
#include "BillPrinting.h"
#include "CheckoutTexts.h"
#include "MemberDialogs.h"
#include "Messages.h"
#include "PayKinds.h"
#include "SysVariables.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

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
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace {

using namespace texts::checkout;

enum PayColumn { ColCode, ColName, ColAmount };

QLineEdit *readOnly(QWidget *parent, bool yellow = false) {
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (yellow)
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff99; }"));
    return e;
}

const QRegularExpression AmountPattern(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?"));

// Only the amount column takes keys: digits and one decimal point, two decimals at most.
class AmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *e = new QLineEdit(parent);
        e->setValidator(new QRegularExpressionValidator(AmountPattern, e));
        return e;
    }
};

// The questions of the checkout as message boxes titled "信息提示".
class WindowDialogue : public CheckoutDialogue {
public:
    explicit WindowDialogue(TfrmBase *w) : m_w(w) {}
    bool ask(const QString &q) override {
        TfrmBase::ActivationHold hold(m_w);
        return Messages::askYesNo(m_w, q);
    }
    void tell(const QString &m) override {
        TfrmBase::ActivationHold hold(m_w);
        Messages::info(m_w, m);
    }

private:
    TfrmBase *m_w;
};

// The cashier has agreed to the checkout already: its questions answer yes, what it tells is told.
class AgreeingDialogue : public CheckoutDialogue {
public:
    explicit AgreeingDialogue(CheckoutDialogue &told) : m_told(told) {}
    bool ask(const QString &) override { return true; }
    void tell(const QString &m) override { m_told.tell(m); }

private:
    CheckoutDialogue &m_told;
};

QTableWidgetItem *cell(const QString &text, bool editable = false) {
    auto *item = new QTableWidgetItem(text);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    item->setFlags(f);
    return item;
}

} // namespace

TfrmCheckAccount::TfrmCheckAccount(QWidget *parent, const QString &deskNo)
    : TfrmBase(parent, tr8(Caption)), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmCheckAccount"));
    setReportTitle(tr8(ScreenName));
    setHelpTopic(tr8(HelpTopic));

    auto *client = pnBaseHint();
    auto *outer = new QVBoxLayout(client);

    // Header of the desk.
    auto *header = new QGroupBox(client);
    auto *hl = new QHBoxLayout(header);
    for (const char *caption : {"房台编号", "房台名称", "帐单编号", "开台时间", "消费类型"}) {
        hl->addWidget(new QLabel(tr8(caption), header));
        auto *e = readOnly(header, true);
        hl->addWidget(e, 1);
        m_header.insert(tr8(caption), e);
    }
    outer->addWidget(header);

    auto *middle = new QHBoxLayout;
    // Figures of the bill.
    auto *figures = new QGroupBox(client);
    auto *fl = new QFormLayout(figures);
    for (const char *caption : {"酒菜消费", "特殊消费", "最低消费", "房 间 费", "总 消 费", "服 务 费",
                                "折扣金额", "应收金额", "收税金额", "提成金额"}) {
        auto *e = readOnly(figures, QByteArray(caption) == QByteArray("应收金额"));
        e->setAlignment(Qt::AlignRight);
        fl->addRow(tr8(caption), e);
        m_figures.insert(tr8(caption), e);
    }
    m_edTrue = new QLineEdit(figures);
    m_edTrue->setObjectName(QStringLiteral("edTrueMoney"));
    m_edTrue->setAlignment(Qt::AlignRight);
    m_edTrue->setToolTip(tr8(TrueMoneyHint));
    m_edTrue->setValidator(new QRegularExpressionValidator(AmountPattern, m_edTrue));
    m_edTrue->setStyleSheet(QStringLiteral("QLineEdit { font-weight: bold; color: #c00000; }"));
    connect(m_edTrue, &QLineEdit::textEdited, this, [this] { updatePercent(); });
    m_lbPercent = new QLabel(figures);
    m_lbPercent->setObjectName(QStringLiteral("lbPercent"));
    // Room for the widest figure, so a longer one is never cut before the layout catches up.
    const auto roomFor = [](QLabel *l, const QString &widest) {
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(widest) + 4);
    };
    roomFor(m_lbPercent, QStringLiteral("100.00"));
    auto *trueRow = new QHBoxLayout;
    trueRow->addWidget(m_edTrue, 1);
    trueRow->addWidget(m_lbPercent);
    trueRow->addWidget(new QLabel(tr8(Percent), figures));
    fl->addRow(tr8("F7 实 收"), trueRow);
    figures->setFixedWidth(280);
    middle->addWidget(figures);

    m_pages = new QTabWidget(client);
    m_pages->setObjectName(QStringLiteral("pcPages"));

    // 明细
    m_dgDetail = new QTableWidget(0, 7);
    m_dgDetail->setObjectName(QStringLiteral("dgDetail"));
    m_dgDetail->setHorizontalHeaderLabels(
        {tr8("消费项目"), tr8("类别"), tr8("数量"), tr8("单价"), tr8("金额"), tr8("折扣"), tr8("服务费")});
    m_dgDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgDetail->verticalHeader()->hide();
    m_dgDetail->horizontalHeader()->setStretchLastSection(true);
    m_pages->addTab(m_dgDetail, tr8("明细"));

    // F5付款
    auto *pay = new QWidget;
    auto *pl = new QVBoxLayout(pay);
    m_sgPay = new QTableWidget(0, 3, pay);
    m_sgPay->setObjectName(QStringLiteral("sgPay"));
    m_sgPay->setHorizontalHeaderLabels({tr8("付款代号"), tr8("付款方式"), tr8("付款金额")});
    m_sgPay->setColumnHidden(ColCode, true);
    m_sgPay->setItemDelegateForColumn(ColAmount, new AmountDelegate(m_sgPay));
    m_sgPay->verticalHeader()->hide();
    m_sgPay->horizontalHeader()->setStretchLastSection(true);
    m_sgPay->setColumnWidth(ColName, 160);
    m_sgPay->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sgPay->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sgPay->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(m_sgPay, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling && item->column() == ColAmount)
            guarded([this, item] { payEdited(item->row()); });
    });
    pl->addWidget(m_sgPay, 1);
    auto *sums = new QHBoxLayout;
    sums->addWidget(new QLabel(tr8("付款总额"), pay));
    m_lbPayTotal = new QLabel(QStringLiteral("0"), pay);
    m_lbPayTotal->setObjectName(QStringLiteral("lbPayTotal"));
    roomFor(m_lbPayTotal, QStringLiteral("99999999.99"));
    sums->addWidget(m_lbPayTotal);
    sums->addSpacing(20);
    sums->addWidget(new QLabel(tr8("已收金额"), pay));
    m_lbPaid = new QLabel(QStringLiteral("0"), pay);
    m_lbPaid->setObjectName(QStringLiteral("lbPaid"));
    roomFor(m_lbPaid, QStringLiteral("99999999.99"));
    sums->addWidget(m_lbPaid);
    sums->addSpacing(20);
    sums->addWidget(new QLabel(tr8(ChangeDueCaption), pay));
    m_lbChange = new QLabel(QStringLiteral("0"), pay);
    m_lbChange->setObjectName(QStringLiteral("lbChange"));
    QFont changeFont = m_lbChange->font();
    changeFont.setBold(true);
    m_lbChange->setFont(changeFont);
    roomFor(m_lbChange, QStringLiteral("99999999.99"));
    sums->addWidget(m_lbChange);
    sums->addStretch(1);
    m_cbScot = new QCheckBox(tr8("开票"), pay);
    m_cbScot->setObjectName(QStringLiteral("cbScot"));
    connect(m_cbScot, &QCheckBox::clicked, this, [this](bool on) {
        guarded([this, on] {
            refuse(store().SetInvoice(m_deskNo, on));
            CalcClick();
        });
    });
    sums->addWidget(m_cbScot);
    pl->addLayout(sums);
    auto *note = new QLabel(tr8(PayNote), pay);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
    pl->addWidget(note);
    m_pages->addTab(pay, tr8("F5付款"));

    const auto infoPage = [this](const QList<const char *> &captions, QHash<QString, QLineEdit *> &into,
                                 const QString &buttonText, const std::function<void()> &click) {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        auto *form = new QFormLayout;
        for (const char *c : captions) {
            auto *e = readOnly(page);
            form->addRow(tr8(c), e);
            into.insert(tr8(c), e);
        }
        v->addLayout(form);
        auto *b = new QPushButton(buttonText, page);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, click] { guarded(click); });
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(b);
        v->addLayout(row);
        v->addStretch(1);
        return page;
    };
    m_pages->addTab(
        infoPage({"卡号", "类别", "消费类型", "姓名", "身份证号", "单位", "折扣率", "剩余金额", "已消费金额"},
                 m_member, tr8(ButtonMember), [this] { MemberClick(); }),
        tr8("会员卡"));
    m_pages->addTab(infoPage({"VIP客户", "地址", "单位", "备注", "挂帐上限", "已挂金额", "电话", "可挂金额"},
                             m_vip, tr8(ButtonVip), [this] { VipClick(); }),
                    tr8("VIP卡"));

    // F6折扣
    auto *rebate = new QWidget;
    auto *rl = new QFormLayout(rebate);
    m_edRebate = new QLineEdit(rebate);
    m_edRebate->setObjectName(QStringLiteral("edRebate"));
    m_edRebate->setToolTip(tr8(RebateHint));
    m_edRebate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_edRebate));
    connect(m_edRebate, &QLineEdit::editingFinished, this, [this] {
        if (m_edRebate->isModified())
            guarded([this] { discountChanged(); });
    });
    m_cbScheme = new QComboBox(rebate);
    m_cbScheme->setObjectName(QStringLiteral("cbRebateScheme"));
    connect(m_cbScheme, &QComboBox::activated, this, [this](int i) {
        guarded([this, i] {
            m_edRebate->setText(m_cbScheme->itemData(i).toString());
            discountChanged();
        });
    });
    rl->addRow(tr8("折 扣 率"), m_edRebate);
    rl->addRow(tr8("折扣方案"), m_cbScheme);
    rl->addRow(new QLabel(tr8(RebateHint), rebate));
    m_pages->addTab(rebate, tr8("F6折扣"));

    // 客人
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
    m_pages->addTab(guests, tr8("客人"));

    // 方式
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
    m_pages->addTab(sort, tr8("方式"));

    middle->addWidget(m_pages, 1);
    outer->addLayout(middle, 1);

    auto *bottom = new QFormLayout;
    m_edRemark = new QLineEdit(client);
    m_edRemark->setObjectName(QStringLiteral("edRemark"));
    m_edRemark->setMaxLength(OpenRemarkLength);
    m_edPayRemark = new QLineEdit(client);
    bottom->addRow(tr8("开台说明"), m_edRemark);
    bottom->addRow(tr8("付款说明"), m_edPayRemark);
    outer->addLayout(bottom);
    // Each field saves on its own, so a field never loaded (the "客人" page not yet shown) is never
    // written; the figures follow at once, as the guests count can change them.
    const auto saveGuests = [this](const GuestChanges &changes) {
        guarded([this, changes] {
            const StepResult r = store().SaveGuests(m_deskNo, changes);
            refuse(r);
            if (r && changes.clientCount)
                m_savedClientCount = changes.clientCount;
            CalcClick();
        });
    };
    connect(m_edClientName, &QLineEdit::editingFinished, this, [this, saveGuests] {
        if (!m_edClientName->isModified())
            return;
        m_edClientName->setModified(false);
        saveGuests({m_edClientName->text(), {}, {}});
    });
    connect(m_edRemark, &QLineEdit::editingFinished, this, [this, saveGuests] {
        if (!m_edRemark->isModified())
            return;
        m_edRemark->setModified(false);
        saveGuests({{}, {}, m_edRemark->text()});
    });
    connect(m_edClientCount, &QSpinBox::editingFinished, this, [this, saveGuests] {
        if (m_savedClientCount && *m_savedClientCount != m_edClientCount->value())
            saveGuests({{}, m_edClientCount->value(), {}});
    });

    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(tr8(texts::HelpButton), client);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    buttons->addWidget(help);
    buttons->addStretch(1);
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
    m_btnExit = button(ButtonExit, "btnExit", Qt::Key_unknown, [this] { close(); });
    outer->addLayout(buttons);

    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("billPreview"));
    m_preview->setReadOnly(true);
    m_preview->setStyleSheet(QStringLiteral("QPlainTextEdit { background: yellow; color: black; }"));
    m_preview->setFont(QFont(TicketFontFamily(tr8(texts::billprint::Font)), 11));
    m_preview->hide();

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

    resize(1000, 680);
    guarded([this] { showAll(); });
    m_pages->setCurrentIndex(PagePay);
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int i) { guarded([this, i] { pageChanged(i); }); });
}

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

QString TfrmCheckAccount::figureText(const char *caption) const {
    const QLineEdit *e = m_figures.value(tr8(caption));
    return e ? e->text() : QString();
}
QString TfrmCheckAccount::headerText(const char *caption) const {
    const QLineEdit *e = m_header.value(tr8(caption));
    return e ? e->text() : QString();
}
QString TfrmCheckAccount::memberText(const char *caption) const {
    const QLineEdit *e = m_member.value(tr8(caption));
    return e ? e->text() : QString();
}
QString TfrmCheckAccount::vipText(const char *caption) const {
    const QLineEdit *e = m_vip.value(tr8(caption));
    return e ? e->text() : QString();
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

void TfrmCheckAccount::fillPayPage() {
    Connection &db = TfrmBaseDataModule::instance().db();
    PayGrid grid;
    grid.rows = ReadPayKinds(db);
    Money paid;
    if (const auto rec = ReadCheckoutRecord(db, m_deskNo); rec && !rec->sklsh.isEmpty()) {
        for (const auto &[psno, amount] : ReadReceiptLines(db, rec->sklsh)) {
            paid += amount;
            if (const int row = grid.rowOf(psno); row >= 0)
                grid.rows[row].amount = amount.toString();
        }
    }
    gridToTable(grid);
    m_lbPaid->setText(paid.toString());
    setPayTotal(grid.total());
}

void TfrmCheckAccount::loadHeader() {
    const auto h = ReadCheckoutHeader(TfrmBaseDataModule::instance().db(), m_deskNo);
    if (!h)
        return;
    m_header.value(tr8("房台编号"))->setText(h->deskNo);
    m_header.value(tr8("房台名称"))->setText(h->deskName);
    m_header.value(tr8("帐单编号"))->setText(h->billNo);
    m_header.value(tr8("开台时间"))->setText(h->openTime);
    m_header.value(tr8("消费类型"))->setText(h->consumeName);
    m_cardNo = h->cardNo;
}

void TfrmCheckAccount::CalcClick() {
    // The time charged to is kept, so the save can tell a charge that ticked on since.
    const QDateTime now = QDateTime::currentDateTime();
    BillCalc calc(TfrmBaseDataModule::instance().db(), [now] { return now; });
    const BillCalcResult r = calc.CalcBill(m_deskNo, QStringLiteral("1"));
    if (!r) {
        if (!r.message.isEmpty())
            refuse(StepResult::refused(r.message));
        return;
    }
    const Money reward = m_fig.BillReward;
    m_fig = calc.figures();
    m_fig.BillReward = reward;
    m_shownTotal = m_fig.BillTotal;
    m_shownAt = calc.now();
    m_edTrue->setText(m_fig.BillTrue.toString());
    showFigures();
}

void TfrmCheckAccount::showFigures() {
    const auto set = [this](const char *caption, Money m) {
        m_figures.value(tr8(caption))->setText(m.toString());
    };
    set("酒菜消费", m_fig.BillFood);
    set("特殊消费", m_fig.BillSpec);
    set("最低消费", m_fig.BillLow);
    set("房 间 费", m_fig.BillRoom);
    set("总 消 费", m_fig.BillConsume);
    set("服 务 费", m_fig.BillService);
    set("折扣金额", m_fig.BillRebate);
    set("应收金额", m_fig.BillTotal);
    set("收税金额", m_fig.BillScot);
    set("提成金额", m_fig.BillReward);
    updatePercent();
}

void TfrmCheckAccount::updatePercent() {
    const std::optional<Money> t = Money::parse(m_edTrue->text());
    m_lbPercent->setText(t ? CollectedPercent(*t, m_fig.BillTotal) : QString());
    updateChange();
}

void TfrmCheckAccount::updateChange() {
    if (!m_lbChange)
        return;
    const std::optional<Money> paid = Money::parse(m_lbPayTotal->text());
    const std::optional<Money> t = Money::parse(m_edTrue->text().trimmed());
    m_lbChange->setText(paid && t ? ChangeDue(*paid, *t).toString() : QStringLiteral("0"));
}

PayGrid TfrmCheckAccount::gridFromTable() const {
    PayGrid grid;
    for (int r = 0; r < m_sgPay->rowCount(); ++r)
        grid.rows << PayRow{m_sgPay->item(r, ColCode)->text(), m_sgPay->item(r, ColName)->text(),
                            m_sgPay->item(r, ColAmount)->text().trimmed()};
    return grid;
}

void TfrmCheckAccount::gridToTable(const PayGrid &grid) {
    m_filling = true;
    m_sgPay->setRowCount(int(grid.rows.size()));
    for (int r = 0; r < grid.rows.size(); ++r) {
        m_sgPay->setItem(r, ColCode, cell(grid.rows[r].psno));
        m_sgPay->setItem(r, ColName, cell(grid.rows[r].name));
        auto *amount = cell(grid.rows[r].amount, true);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_sgPay->setItem(r, ColAmount, amount);
    }
    m_filling = false;
}

void TfrmCheckAccount::setPayTotal(Money total) {
    m_lbPayTotal->setText(total.toString());
    updateChange();
}

PayParties TfrmCheckAccount::parties() const {
    return PayParties{m_cardNo, m_card, m_vipNo, m_credit};
}

void TfrmCheckAccount::payEdited(int row) {
    Connection &db = TfrmBaseDataModule::instance().db();
    if (!m_cardNo.isEmpty())
        m_card = FindMemberCard(db, m_cardNo);
    if (!m_vipNo.isEmpty())
        m_credit = FindCreditAccount(db, m_vipNo);
    PayGrid grid = gridFromTable();
    if (!ValidPayAmountText(grid.rows[row].amount)) {
        grid.rows[row].amount.clear();
        gridToTable(grid);
    }
    WindowDialogue dialogue(this);
    const PayCheck check = CheckPayGrid(grid, PayCheckMode::Edit, row, parties(), dialogue);
    if (!check.ok)
        gridToTable(grid);
    setPayTotal(check.total);
}

void TfrmCheckAccount::setPayAmount(const QString &psno, const QString &amount) {
    const int row = gridFromTable().rowOf(psno);
    if (row >= 0)
        m_sgPay->item(row, ColAmount)->setText(amount);
}

QString TfrmCheckAccount::payAmount(const QString &psno) const {
    const int row = gridFromTable().rowOf(psno);
    return row >= 0 ? m_sgPay->item(row, ColAmount)->text() : QString();
}

void TfrmCheckAccount::selectPayKind(const QString &psno) {
    const int row = gridFromTable().rowOf(psno);
    if (row >= 0)
        m_sgPay->setCurrentCell(row, ColName);
}

ReceiptResult TfrmCheckAccount::saveReceipt(bool settle) {
    const std::optional<Money> trueMoney = Money::parse(m_edTrue->text().trimmed());
    if (!trueMoney) {
        refuse(StepResult::refused(tr8(BadAmount)));
        return {};
    }
    ReceiptResult r = store().SaveReceipt(m_deskNo, settle,
                                          {gridFromTable(), *trueMoney, m_shownTotal, m_vipNo, m_shownAt});
    // A pre-bill collects nothing: a time charge that ticked on is just shown and saved anew.
    if (!settle && !r.ok && r.timeChargeChanged) {
        recalcKeepingTyped();
        r = store().SaveReceipt(m_deskNo, false, {gridFromTable(), Money::parse(m_edTrue->text().trimmed())
                                                                          .value_or(m_fig.BillTrue),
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
    const bool typedByHand = typed.trimmed() != m_fig.BillTrue.toString();
    CalcClick();
    if (typedByHand)
        m_edTrue->setText(typed);
    updatePercent();
}

void TfrmCheckAccount::SettleClick() {
    Connection &db = TfrmBaseDataModule::instance().db();
    m_card = m_cardNo.isEmpty() ? std::nullopt : FindMemberCard(db, m_cardNo);
    m_credit = m_vipNo.isEmpty() ? std::nullopt : FindCreditAccount(db, m_vipNo);
    const std::optional<Money> trueMoney = Money::parse(m_edTrue->text().trimmed());
    if (!trueMoney) {
        refuse(StepResult::refused(tr8(BadAmount)));
        return;
    }
    const PayGrid typed = gridFromTable();
    const int selected = m_sgPay->currentRow();
    PayGrid grid = typed;
    WindowDialogue dialogue(this);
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
        if (!newTrue || !dialogue.ask(tr8(TimeChargeChanged).arg(before.toString(), m_shownTotal.toString()))) {
            gridToTable(typed);
            setPayTotal(typed.total());
            return;
        }
        grid = typed;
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
        if (plan.cashTendered > Money())
            tender = CashTender{plan.cashTendered, plan.change};
        PrintBill(this, m_deskNo, BillPrintMode::Checkout, tender);
    }
    accept();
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
    if (m_btnPreview->text() == tr8(ButtonHide)) {
        hidePreview();
        return;
    }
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
    m_preview->setGeometry(QRect(m_pages->mapTo(this, QPoint(0, 0)), m_pages->size()));
    m_preview->show();
    m_preview->raise();
    m_btnPreview->setText(tr8(ButtonHide));
}

void TfrmCheckAccount::MemberClick() {
    const std::optional<MemberCard> card = PickMemberCard(this, MemberPickCaller::CheckAccount);
    if (!card)
        return;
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
    m_vipNo = vipNo->trimmed();
    loadVip();
    refuse(store().PickCredit(m_deskNo, m_vipNo));
}

void TfrmCheckAccount::discountChanged() {
    m_edRebate->setModified(false);
    refuse(store().ApplyDiscount(m_deskNo, m_edRebate->text()));
    CalcClick();
}

void TfrmCheckAccount::loadDetail() {
    const QList<DetailLine> lines = ReadDetailLines(TfrmBaseDataModule::instance().db(), m_deskNo);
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
    const MemberCard c = m_card.value_or(MemberCard{});
    const auto set = [this](const char *caption, const QString &v) {
        m_member.value(tr8(caption))->setText(v);
    };
    set("卡号", c.cardNo);
    set("类别", c.cardType);
    set("消费类型", !m_card ? QString() : tr8(c.storedValue() ? StoredValue : PointsCard));
    set("姓名", c.cardName);
    set("身份证号", c.idCard);
    set("单位", c.memUnit);
    set("折扣率", m_card ? QString::number(c.rebate) + QLatin1Char('%') : QString());
    set("剩余金额", m_card ? c.remaining.toString() : QString());
    set("已消费金额", m_card ? c.consumed.toString() : QString());
}

void TfrmCheckAccount::loadVip() {
    m_credit =
        m_vipNo.isEmpty() ? std::nullopt : FindCreditAccount(TfrmBaseDataModule::instance().db(), m_vipNo);
    const CreditAccount a = m_credit.value_or(CreditAccount{});
    const auto set = [this](const char *caption, const QString &v) { m_vip.value(tr8(caption))->setText(v); };
    set("VIP客户", m_credit ? a.vipNo + QLatin1Char(' ') + a.vipName : QString());
    set("地址", a.address);
    set("单位", a.memUnit);
    set("备注", a.remark);
    set("挂帐上限", m_credit ? a.maxOwe.toString() : QString());
    set("已挂金额", m_credit ? a.owe.toString() : QString());
    set("电话", a.telephone);
    set("可挂金额", m_credit ? a.available().toString() : QString());
}

void TfrmCheckAccount::loadRebatePage() {
    Connection &db = TfrmBaseDataModule::instance().db();
    m_cbScheme->clear();
    for (const RebateScheme &s : ReadRebateSchemes(db))
        m_cbScheme->addItem(s.rbname, s.rbno);
    if (const auto rec = ReadCheckoutRecord(db, m_deskNo)) {
        m_edRebate->setText(rec->rebate);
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
    if (i < 0 || i >= m_sorts.size())
        return;
    const ConsumeSortChoice &s = m_sorts[i];
    m_edSortType->setText(s.consumeName);
    m_edSortRate->setText(QString::number(s.serviceRate));
    m_lbSortPrice->setText(PriceCaption(s.consumeName));
    m_edSortPrice->setText(s.price.toString());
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
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    guardedQuiet([this] {
        Connection &db = TfrmBaseDataModule::instance().db();
        const QString isScot = GetSysVariable(db, QStringLiteral("isScot")).trimmed();
        if ((isScot == QLatin1String("1") || isScot == QLatin1String("0")) &&
            m_cbScot->isChecked() != (isScot == QLatin1String("1"))) {
            m_cbScot->setChecked(isScot == QLatin1String("1"));
            refuse(store().SetInvoice(m_deskNo, m_cbScot->isChecked()));
        }
        // A failed refresh has rolled back; the cashier hears of it instead of a silent old figure.
        refuse(store().RefreshService(m_deskNo));
        CalcClick();
    });
}

} // namespace vz
