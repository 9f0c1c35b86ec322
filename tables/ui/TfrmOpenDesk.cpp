/*
 * Opens a desk: an info form, a grid of the desk's reservations, and open and exit keys. Each new
 * showing sets m_freshRow, and the next FormActivate consumes it to reset the form (startRow) and
 * reload the reservations. Transfer copies a chosen reservation's guests, name, remark, order
 * number and id into the form, and the member card is set only through the card picker. OpenClick
 * gathers the form into an OpenDeskInput for OpenDeskStore::OpenDesk; on success m_opened holds
 * the new record's serial and the dialog is accepted.
 */
#include "TfrmOpenDesk.h"

#include "FrontDeskLimits.h"
#include "MemberDialogs.h"
#include "Messages.h"
#include "TablesTexts.h"
#include "Texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace tt = texts::tables;

namespace {

// Passed through tr8 to setHelpTopic and opened by the help key.
const char *const HelpTopic = "htm\\开台窗口.htm";

QLineEdit *readOnly(QWidget *parent, const char *name, bool yellow) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    // No focus, so Tab passes over the box; yellow marks the desk number, card and operator.
    e->setFocusPolicy(Qt::NoFocus);
    if (yellow)
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff99; }"));
    return e;
}

QLineEdit *editable(QWidget *parent, const char *name, int maxLength) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // The box counts UTF-16 units, the store characters: room for the longest text it takes.
    e->setMaxLength(2 * maxLength);
    return e;
}

} // namespace

TfrmOpenDesk::TfrmOpenDesk(QWidget *parent, const QString &deskNo)
    : TfrmBase(parent, tr8(texts::opendesk::Caption)), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmOpenDesk"));
    setReportTitle(tr8(texts::opendesk::Caption));
    setHelpTopic(tr8(HelpTopic));

    auto *client = pnBaseHint();
    auto *outer = new QVBoxLayout(client);
    outer->addWidget(buildInfoBox(client));
    outer->addWidget(buildReserveBox(client), 1);
    outer->addLayout(buildButtons(client));

    resize(900, 600);
}

QGroupBox *TfrmOpenDesk::buildInfoBox(QWidget *client) {
    auto *info = new QGroupBox(tr8("开台信息"), client);
    auto *form = new QFormLayout(info);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_edDeskNo = readOnly(info, "edDESKNO", true);
    m_edDeskName = readOnly(info, "edDeskName", false);
    m_edDepart = readOnly(info, "edDepart", false);
    m_edDocNo = editable(info, "edDOCNO", limits::DocNoLength);
    m_edDocNo->setToolTip(tr8(texts::opendesk::DocNoHint));
    m_edClientCount = new QSpinBox(info);
    m_edClientCount->setObjectName(QStringLiteral("edCLIENTCOUNT"));
    // startRow resets the count to 1, the lowest value in the range.
    m_edClientCount->setRange(1, limits::MaxGuests);
    m_edClientName = editable(info, "edCLIENTNAME", limits::GuestNameLength);
    m_cbConsumeSort = new QComboBox(info);
    m_cbConsumeSort->setObjectName(QStringLiteral("cbCSNO"));
    m_cbConsumeSort->setMaxVisibleItems(10);
    m_edRemark = editable(info, "edREMARK", limits::OpenRemarkLength);
    // Only the member verification fills the card number: a typed number would give a card's
    // discount without its card.
    m_edCardNo = readOnly(info, "edCARDNO", true);
    m_btnCard = new QPushButton(tr8("．．．"), info);
    m_btnCard->setObjectName(QStringLiteral("btnCard"));
    connect(m_btnCard, &QPushButton::clicked, this, [this] { guarded([this] { CardClick(); }); });
    // Filled by startRow with the operator number and name.
    m_edOperator = readOnly(info, "edBNNO", true);

    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(m_edCardNo, 1);
    cardRow->addWidget(m_btnCard);
    // Row captions follow the form's order; the card row pairs the read-only number with its
    // picker key.
    form->addRow(tr8(tt::No), m_edDeskNo);
    form->addRow(tr8(tt::Name), m_edDeskName);
    form->addRow(tr8(tt::Department), m_edDepart);
    form->addRow(tr8("手工单号"), m_edDocNo);
    form->addRow(tr8(tt::Guests), m_edClientCount);
    form->addRow(tr8("客人"), m_edClientName);
    form->addRow(tr8("消费方式"), m_cbConsumeSort);
    form->addRow(tr8(tt::Remark), m_edRemark);
    form->addRow(tr8("会员卡号"), cardRow);
    form->addRow(tr8("操作员"), m_edOperator);
    return info;
}

QGroupBox *TfrmOpenDesk::buildReserveBox(QWidget *client) {
    auto *reserve = new QGroupBox(tr8("预定信息"), client);
    auto *reserveLayout = new QVBoxLayout(reserve);
    // Eight columns, in the same order as the cells loadReservations writes.
    m_dgReserve = new QTableWidget(0, 8, reserve);
    m_dgReserve->setObjectName(QStringLiteral("dgReserve"));
    m_dgReserve->setHorizontalHeaderLabels({tr8(tt::Name), tr8("客人"), tr8(tt::GuestUnit), tr8(tt::Guests),
                                            tr8("预订时间"), tr8("电话"), tr8(tt::Remark), tr8("操作日期")});
    m_dgReserve->setToolTip(tr8(texts::opendesk::ReservationHint));
    m_dgReserve->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dgReserve->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited; a double click transfers the row instead.
    m_dgReserve->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgReserve->verticalHeader()->hide();
    m_dgReserve->horizontalHeader()->setStretchLastSection(true);
    m_dgReserve->setMinimumHeight(130);
    connect(m_dgReserve, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded([this] { TransferClick(); }); });
    reserveLayout->addWidget(m_dgReserve);
    m_btnTransfer = new QPushButton(tr8("转入"), reserve);
    m_btnTransfer->setObjectName(QStringLiteral("btnTransfer"));
    connect(m_btnTransfer, &QPushButton::clicked, this, [this] { guarded([this] { TransferClick(); }); });
    auto *transferRow = new QHBoxLayout;
    transferRow->addStretch(1);
    transferRow->addWidget(m_btnTransfer);
    reserveLayout->addLayout(transferRow);
    return reserve;
}

QHBoxLayout *TfrmOpenDesk::buildButtons(QWidget *client) {
    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(tr8(texts::HelpButton), client);
    help->setObjectName(QStringLiteral("btnHelp"));
    // Not an auto-default, so focus on a box never makes help the key that Enter presses.
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    m_btnOpen = new QPushButton(tr8("&Y开台"), client);
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_btnExit = new QPushButton(tr8(texts::InputExit), client);
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    // No key here becomes the default on focus, so Enter in a box does not press Open, Exit,
    // Transfer or the card key.
    for (auto *b : {m_btnOpen, m_btnExit, m_btnTransfer, m_btnCard})
        b->setAutoDefault(false);
    connect(m_btnOpen, &QPushButton::clicked, this, [this] { guarded([this] { OpenClick(); }); });
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOpen);
    buttons->addWidget(m_btnExit);
    return buttons;
}

void TfrmOpenDesk::CardClick() {
    const ActivationHold hold(this);
    // Cancelling the picker keeps the card and rebate already set; the rebate is kept as text.
    if (const std::optional<MemberCard> card = PickMemberCard(this, MemberPickCaller::OpenDesk))
        setVerifiedCard(card->cardNo, QString::number(card->rebate));
}

OpenDeskStore TfrmOpenDesk::store() {
    // Built afresh on every call from the workstation's data module.
    return OpenDeskStore::forWorkstation(TfrmBaseDataModule::instance());
}

void TfrmOpenDesk::showEvent(QShowEvent *event) {
    // Marks a new showing for FormActivate; activations without a showing leave the row alone.
    m_freshRow = true;
    TfrmBase::showEvent(event);
}

void TfrmOpenDesk::FormActivate() {
    // Activation comes back after other windows too; only a new showing starts a new row.
    if (!m_freshRow)
        return;
    m_freshRow = false;
    guardedQuiet([this] {
        startRow();
        loadReservations();
    });
    // Focus moves to the document number even when the quiet reload failed.
    m_edDocNo->setFocus();
}

void TfrmOpenDesk::startRow() {
    OpenDeskStore s = store();
    // Cleared so a cancel after an earlier opening reports no record.
    m_opened.clear();
    m_orderNo.clear();
    m_reservationId.clear();
    // Taken when the row starts and sent unchanged with the opening.
    m_czDate = QDateTime::currentDateTime();

    m_edDeskNo->setText(m_deskNo);
    const auto names = s.DeskNames(m_deskNo);
    m_edDeskName->setText(names ? names->deskName : QString());
    m_edDepart->setText(names ? names->departName : QString());
    m_edDocNo->clear();
    m_edClientCount->setValue(1);
    m_edClientName->clear();
    m_edRemark->clear();
    m_edCardNo->clear();
    m_cardNo.clear();
    // The verified card and its rebate are cleared together with the box that shows them.
    m_rebate.clear();

    m_cbConsumeSort->clear();
    for (const ConsumeSortItem &cs : s.ConsumeSorts())
        m_cbConsumeSort->addItem(cs.csname, cs.csno);
    // A default that names no existing sort leaves the box empty: the operator must choose.
    m_cbConsumeSort->setCurrentIndex(m_cbConsumeSort->findData(s.DefaultConsumeSort(m_deskNo)));

    const auto &ctx = TfrmBaseDataModule::instance().Context;
    // The session's operator name comes first; the store supplies one only when it is empty. The
    // box shows number, two spaces, name.
    const QString name = ctx.OperatorName.isEmpty() ? s.OperatorName() : ctx.OperatorName;
    m_edOperator->setText(ctx.OperatorNo + QStringLiteral("  ") + name);
}

void TfrmOpenDesk::loadReservations() {
    // Kept, because grid row n is m_reservations[n] and TransferClick reads the row back by index.
    m_reservations = store().Reservations(m_deskNo);
    m_dgReserve->setRowCount(int(m_reservations.size()));
    for (int row = 0; row < m_reservations.size(); ++row) {
        const DeskReservation &r = m_reservations[row];
        const QStringList cells = {r.deskName,   r.clientName,
                                   r.clientUnit, QString::number(r.manCount),
                                   r.orderDate,  r.tel,
                                   r.remark,     r.czDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        for (int col = 0; col < cells.size(); ++col)
            m_dgReserve->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
    m_dgReserve->resizeColumnsToContents();
    // The first reservation is preselected, so Transfer acts without a click; with none, Transfer
    // is disabled.
    if (!m_reservations.isEmpty())
        m_dgReserve->selectRow(0);
    m_btnTransfer->setEnabled(!m_reservations.isEmpty());
}

void TfrmOpenDesk::setVerifiedCard(const QString &cardNo, const QString &rebate) {
    m_cardNo = cardNo;
    m_rebate = rebate;
    m_edCardNo->setText(cardNo);
}

void TfrmOpenDesk::TransferClick() {
    const int row = m_dgReserve->currentRow();
    // currentRow() is -1 when no row is current; out-of-range rows do nothing and ask nothing.
    if (row < 0 || row >= m_reservations.size())
        return;
    ActivationHold hold(this);
    if (!Messages::askYesNo(this, tr8(texts::opendesk::AskTransfer)))
        return;
    const DeskReservation &r = m_reservations[row];
    // The spin box starts at 1, so a reservation for 0 guests fills in 1.
    m_edClientCount->setValue(qMax(1, r.manCount));
    m_edClientName->setText(r.clientName);
    m_edRemark->setText(r.remark);
    m_orderNo = r.bnno;
    // Marked used together with the opening, so leaving the dialog keeps the reservation.
    m_reservationId = r.id;
    m_edDocNo->setFocus();
}

void TfrmOpenDesk::OpenClick() {
    ActivationHold hold(this);
    const QString csno = m_cbConsumeSort->currentData().toString();
    // An empty value means no sort is chosen, e.g. when the desk's default named none.
    if (csno.isEmpty()) {
        Messages::info(this, tr8(texts::opendesk::ChooseConsumeSort));
        m_cbConsumeSort->setFocus();
        return;
    }
    OpenDeskInput in;
    in.deskNo = m_deskNo;
    // Typed texts are trimmed before they reach the store.
    in.docNo = m_edDocNo->text().trimmed();
    in.clientCount = m_edClientCount->value();
    in.clientName = m_edClientName->text().trimmed();
    in.csno = csno;
    in.remark = m_edRemark->text().trimmed();
    // The card comes from the verified value, not from the box's text.
    in.cardNo = m_cardNo;
    in.rebate = m_rebate;
    in.orderNo = m_orderNo;
    in.reservationId = m_reservationId;
    in.czDate = m_czDate;
    const OpenDeskResult r = store().OpenDesk(in);
    if (!r.ok) {
        // The icon is Critical when the store's caption equals the error caption, and Information
        // otherwise; the dialog stays open for another try.
        Messages::show(
            this, {r.message, r.caption,
                   r.caption == tr8(texts::ErrorCaption) ? QMessageBox::Critical : QMessageBox::Information,
                   QMessageBox::Ok});
        return;
    }
    // The serial of the opened record, read by whoever ran the dialog.
    m_opened = r.xflsh;
    accept();
}

} // namespace vz
