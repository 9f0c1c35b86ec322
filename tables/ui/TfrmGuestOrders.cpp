/*
 * Lists one desk's pending phone orders as a tree: each order is a bold top row that carries its
 * client id, with its dishes as child rows. The desk's waiter call sits above the tree, and the
 * confirm, refuse and clear-call keys sit below it. Reload rebuilds all of it from GuestInbox: at
 * construction, after every action, and on notices naming this desk or everything. Actions find
 * their order through chosenOrder, and each success sets m_changed, which stays set so the caller
 * learns whether anything was handled.
 */
#include "TfrmGuestOrders.h"

#include "ButtonRow.h"
#include "ChangeNotice.h"
#include "GuestInbox.h"
#include "GuestInboxTexts.h"
#include "Messages.h"
#include "OrderStore.h"
#include "TfrmBaseDataModule.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vz {

namespace gi = texts::guestinbox;

namespace {
// Set only on column 0 of order rows; dish rows and the "none pending" row carry no id.
constexpr int IdRole = Qt::UserRole + 1;
}

TfrmGuestOrders::TfrmGuestOrders(QWidget *parent, const QString &deskNo)
    : TfrmBase(parent, tr8(gi::CaptionOfDesk).arg(deskNo)), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmGuestOrders"));
    setReportTitle(windowTitle());
    auto *outer = new QVBoxLayout(pnBaseHint());
    m_lbCall = new QLabel(pnBaseHint());
    m_lbCall->setObjectName(QStringLiteral("lbCall"));
    m_lbCall->setStyleSheet(QStringLiteral("QLabel { color: white; background: #e65100; padding: 4px 8px; "
                                           "font-weight: bold; }"));
    outer->addWidget(m_lbCall);

    m_orders = new QTreeWidget(pnBaseHint());
    m_orders->setObjectName(QStringLiteral("tvOrders"));
    m_orders->setHeaderLabels({tr8(gi::ColOrder), tr8(gi::ColTaste), tr8(gi::ColCount), tr8(gi::ColPrice)});
    m_orders->setRootIsDecorated(true);
    m_orders->setSelectionMode(QAbstractItemView::SingleSelection);
    m_orders->header()->setStretchLastSection(false);
    m_orders->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0 takes the spare width; taste, count and price fit their contents.
    for (int c = 1; c < 4; ++c)
        m_orders->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    outer->addWidget(m_orders, 1);

    auto *buttons = new ButtonRow(pnBaseHint());
    m_btnClearCall = buttons->add("btnClearCall", gi::ClearCall);
    m_btnRefuse = buttons->add("btnRefuse", gi::Refuse);
    m_btnConfirm = buttons->add("btnConfirm", gi::Confirm);
    m_btnClose = buttons->add("btnClose", gi::Close);
    outer->addWidget(buttons);
    connect(m_btnConfirm, &QPushButton::clicked, this, [this] { guarded([this] { ConfirmClick(); }); });
    connect(m_btnRefuse, &QPushButton::clicked, this, [this] { guarded([this] { RefuseClick(); }); });
    connect(m_btnClearCall, &QPushButton::clicked, this, [this] { guarded([this] { ClearCallClick(); }); });
    // Closing leaves m_changed as it is.
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto &dm = TfrmBaseDataModule::instance();
    // Without a Database no listener is connected, and the tree changes only through this window's
    // own actions.
    if (dm.Database)
        connect(&ChangesOn(dm.db()), &ChangeListener::changed, this, &TfrmGuestOrders::changesHeard);
    // First read at construction, so the window opens already filled.
    guarded([this] { Reload(); });
    resize(560, 420);
}

void TfrmGuestOrders::changesHeard(const QStringList &keys) {
    // Reloads on an AllChanged key or on a key naming this desk, and only while the window is
    // visible.
    if (isVisible() && (keys.contains(AllChanged) || ChangeListener::names(keys, ChangeKind::Desk, m_deskNo)))
        guardedQuiet([this] { Reload(); });
}

QString TfrmGuestOrders::chosenOrder() const {
    const QTreeWidgetItem *item = m_orders->currentItem();
    // A dish row resolves to its parent order; the placeholder row has no id and yields an empty
    // string.
    if (item && item->parent())
        item = item->parent();
    return item ? item->data(0, IdRole).toString() : QString();
}

void TfrmGuestOrders::Reload() {
    // Read before clear(), which destroys the current item.
    const QString keep = chosenOrder();
    GuestInbox inbox(TfrmBaseDataModule::instance().db());
    const QList<GuestInboxOrder> orders = inbox.Orders(m_deskNo, true);
    const auto call = inbox.CallOf(m_deskNo);
    // The call time shows as hours and minutes, e.g. a call at 19:05:42 reads 19:05.
    m_lbCall->setText(call ? tr8(gi::CalledAt).arg(call->toString(QStringLiteral("HH:mm"))) : QString());
    m_lbCall->setVisible(call.has_value());
    m_btnClearCall->setEnabled(call.has_value());

    m_orders->clear();
    QTreeWidgetItem *chosen = nullptr;
    for (const GuestInboxOrder &o : orders) {
        auto *top = new QTreeWidgetItem(m_orders, {tr8(gi::OrderRow)
                                                       .arg(o.time.toString(QStringLiteral("HH:mm")))
                                                       .arg(o.lines.size())});
        top->setData(0, IdRole, o.clientOrderId);
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        for (const GuestInboxLine &l : o.lines) {
            auto *line = new QTreeWidgetItem(top, {l.name, l.taste, QString::number(l.quantity) + l.unit,
                                                   l.price.toString(2)});
            for (int c = 2; c < 4; ++c)
                line->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        // The first order is the default, and an order whose id equals keep replaces it. Example:
        // keep "B" with orders A, B, C chooses A, then B, and C leaves B chosen. If keep is gone,
        // A stays chosen.
        if (!chosen || o.clientOrderId == keep)
            chosen = top;
    }
    m_orders->expandAll();
    if (chosen)
        m_orders->setCurrentItem(chosen);
    // Added after the selection, and with no flags, so the placeholder row can never be chosen.
    if (orders.isEmpty()) {
        auto *none = new QTreeWidgetItem(m_orders, {tr8(gi::NoPending)});
        none->setFlags(Qt::NoItemFlags);
    }
    // With no orders, only clear-call and close can act.
    m_btnConfirm->setEnabled(!orders.isEmpty());
    m_btnRefuse->setEnabled(!orders.isEmpty());
}

void TfrmGuestOrders::ConfirmClick() {
    const QString id = chosenOrder();
    ActivationHold hold(this);
    if (id.isEmpty()) {
        Messages::info(this, tr8(gi::ChooseOrder));
        return;
    }
    auto &dm = TfrmBaseDataModule::instance();
    OrderStore orders = OrderStore::forWorkstation(dm);
    const StepResult r = GuestInbox(dm.db()).Confirm(orders, m_deskNo, id);
    // Once true, m_changed stays true even if a later step fails.
    m_changed = m_changed || r.ok;
    if (!r)
        Messages::info(this, r.message);
    // Reloads even after a refusal, so the tree shows what the inbox now holds.
    Reload();
}

void TfrmGuestOrders::RefuseClick() {
    const QString id = chosenOrder();
    ActivationHold hold(this);
    if (id.isEmpty()) {
        Messages::info(this, tr8(gi::ChooseOrder));
        return;
    }
    // Declining the question leaves the order untouched and skips the reload.
    if (!Messages::askYesNo(this, tr8(gi::AskRefuse)))
        return;
    const StepResult r = GuestInbox(TfrmBaseDataModule::instance().db()).Refuse(m_deskNo, id);
    m_changed = m_changed || r.ok;
    if (!r)
        Messages::info(this, r.message);
    Reload();
}

void TfrmGuestOrders::ClearCallClick() {
    // ClearCall is evaluated before m_changed, so it runs even when m_changed is already true; the
    // reverse order would short-circuit it.
    m_changed = GuestInbox(TfrmBaseDataModule::instance().db()).ClearCall(m_deskNo) || m_changed;
    Reload();
}

} // namespace vz
