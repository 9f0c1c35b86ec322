/*
 * Builds a dialog that lists the credit accounts in a combo box and shows the chosen account's
 * address, unit, remark, credit limit, amount owed and available amount in read-only labels.
 * reload() reads the accounts from the database and refills the combo, keeping the earlier choice
 * when it still exists. showAccount() fills the labels by the combo's current index, which matches
 * the index in m_accounts. OK closes the dialog only when an account is chosen, and Manage opens
 * the management screen and then reloads.
 */
#include "TfrmVipVerify.h"

#include "MemberTexts.h"
#include "MenuScreens.h"
#include "StorePage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace mt = membertexts;

namespace {
// The labels are filled by position, so this order must match the order of values in showAccount.
// The first string of each pair is the label's object name, which info() looks up.
const std::pair<const char *, const char *> InfoFields[] = {
    {"lbAddress", "地址"}, {"lbUnit", "单位"},      {"lbRemark", "备注"},        {"lbMaxOwe", "挂帐上限"},
    {"lbOwe", "已挂金额"}, {"lbTelephone", "电话"}, {"lbAvailable", "可挂金额"},
};
} // namespace

TfrmVipVerify::TfrmVipVerify(QWidget *parent) : TfrmBase(parent, tr8(mt::VipCaption)) {
    setObjectName(QStringLiteral("frmVipVerify"));
    setHelpTopic(tr8(mt::VipHelp));
    auto *outer = new QVBoxLayout(pnBaseHint());
    auto *pick = new QHBoxLayout;
    pick->addWidget(new QLabel(tr8(mt::VipLabel), pnBaseHint()));
    m_cbVip = new QComboBox(pnBaseHint());
    m_cbVip->setObjectName(QStringLiteral("cbVip"));
    pick->addWidget(m_cbVip, 1);
    outer->addLayout(pick);

    auto *box = new QGroupBox(pnBaseHint());
    auto *grid = new QGridLayout(box);
    int row = 0;
    for (const auto &[name, label] : InfoFields) {
        auto *value = new QLabel(box);
        value->setObjectName(QString::fromLatin1(name));
        value->setFrameShape(QFrame::StyledPanel);
        value->setMinimumWidth(300);
        grid->addWidget(new QLabel(tr8(label), box), row, 0);
        grid->addWidget(value, row, 1);
        m_info.append(value);
        ++row;
    }
    outer->addWidget(box);

    auto *buttons = new QHBoxLayout;
    m_btnOk = new QPushButton(tr8(mt::Ok), pnBaseHint());
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnManage = new QPushButton(tr8(mt::Manage), pnBaseHint());
    m_btnManage->setObjectName(QStringLiteral("btnManage"));
    m_btnCancel = new QPushButton(tr8(mt::Cancel), pnBaseHint());
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    for (QPushButton *b : {m_btnOk, m_btnManage, m_btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    connect(m_cbVip, &QComboBox::currentIndexChanged, this, [this] { showAccount(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] {
        // With no accounts nothing is chosen, so OK does nothing and only Cancel closes the
        // dialog.
        if (!chosenVipNo().isEmpty())
            accept();
    });
    // Building the management screen reads the database.
    connect(m_btnManage, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const ActivationHold hold(this);
            MenuScreens::open(QStringLiteral("miVip"), this);
            // Reloading picks up accounts added or edited on the management screen, and keeps the
            // current choice if that account still exists.
            reload();
        });
    });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    guardedQuiet([this] { reload(); });
}

QLabel *TfrmVipVerify::info(const QString &name) const {
    for (QLabel *l : m_info)
        if (l->objectName() == name)
            return l;
    return nullptr;
}

QString TfrmVipVerify::chosenVipNo() const {
    return m_cbVip->currentData().toString();
}

void TfrmVipVerify::reload() {
    const QString was = chosenVipNo();
    m_accounts = CreditAccounts(database());
    // clear() and addItem() would each emit currentIndexChanged and call showAccount. Blocking the
    // signals means showAccount runs only once, at the end.
    const QSignalBlocker block(m_cbVip);
    m_cbVip->clear();
    for (const CreditAccount &a : m_accounts)
        m_cbVip->addItem(a.vipName.isEmpty() ? a.vipNo : a.vipName, a.vipNo);
    const int at = m_cbVip->findData(was);
    // For example, if the earlier account is gone and three accounts remain, index 0 is chosen.
    // With no accounts the index is -1 and every label is cleared.
    m_cbVip->setCurrentIndex(at >= 0 ? at : (m_accounts.isEmpty() ? -1 : 0));
    showAccount();
}

void TfrmVipVerify::showAccount() {
    const int i = m_cbVip->currentIndex();
    // This list starts as empty strings, one per label, so labels are cleared when nothing is
    // chosen.
    QStringList values(m_info.size());
    if (i >= 0 && i < m_accounts.size()) {
        const CreditAccount &a = m_accounts[i];
        values = {a.address,
                  a.memUnit,
                  a.remark,
                  a.maxOwe.toString(2),
                  a.owe.toString(2),
                  a.telephone,
                  a.available().toString(2)};
    }
    for (int k = 0; k < m_info.size(); ++k)
        m_info[k]->setText(values.value(k));
}

} // namespace vz
