/*
 * Builds a dialog where a member card number and password are typed and looked up through
 * CheckMemberCard. The card's figures are then shown in a two-column grid of labels. FindClick
 * does the lookup and passes the result to showCard, which keeps it in m_card and fills the
 * labels. OkClick runs that lookup itself when no card is held, and accepts only once one is. A
 * user edit in either box drops the held card, so Ok looks the card up again from what is typed
 * now. The caller reads the held card through chosen().
 */
#include "TfrmMemVerify.h"

#include "MemberStore.h"
#include "MemberTexts.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "StorePage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace mt = membertexts;

namespace {
// The card's figures shown under the number: object name and label.
const std::pair<const char *, const char *> InfoFields[] = {
    {"lbCardType", "类别"},   {"lbCardKind", "消费类型"},   {"lbCardName", "姓名"},
    {"lbIdCard", "身份证号"}, {"lbUnit", "单位"},           {"lbRebate", "折扣率"},
    {"lbRemain", "剩余金额"}, {"lbConsumed", "已消费金额"},
};
} // namespace

TfrmMemVerify::TfrmMemVerify(QWidget *parent, MemberPickCaller caller)
    : TfrmBase(parent, tr8(mt::VerifyCaption)), m_caller(caller) {
    setObjectName(QStringLiteral("frmMemVerify"));
    setHelpTopic(tr8(mt::VerifyHelp));
    auto *outer = new QVBoxLayout(pnBaseHint());
    auto *entry = new QGridLayout;
    m_edCardNo = new QLineEdit(pnBaseHint());
    m_edCardNo->setObjectName(QStringLiteral("edCardNo"));
    m_edCardNo->setMaxLength(memberlimits::CardNo);
    m_edPassword = new QLineEdit(pnBaseHint());
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_edPassword->setMaxLength(memberlimits::Password);
    entry->addWidget(new QLabel(tr8(mt::CardNo), pnBaseHint()), 0, 0);
    entry->addWidget(m_edCardNo, 0, 1);
    entry->addWidget(new QLabel(tr8(mt::Password), pnBaseHint()), 0, 2);
    entry->addWidget(m_edPassword, 0, 3);
    outer->addLayout(entry);

    auto *box = new QGroupBox(pnBaseHint());
    auto *grid = new QGridLayout(box);
    int i = 0;
    // Two figures per row: entry i goes to row i/2, with its label in column 0 or 2 and its value
    // one column right. For example, i = 5 (the rebate) lands in row 2, with the label in column 2
    // and the value in column 3. m_info is filled in InfoFields order, and showCard relies on that
    // order.
    for (const auto &[name, label] : InfoFields) {
        auto *value = new QLabel(box);
        value->setObjectName(QString::fromLatin1(name));
        value->setMinimumWidth(120);
        value->setFrameShape(QFrame::StyledPanel);
        grid->addWidget(new QLabel(tr8(label), box), i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
        m_info.append(value);
        ++i;
    }
    outer->addWidget(box);

    auto *buttons = new QHBoxLayout;
    m_btnFind = new QPushButton(tr8(mt::Find), pnBaseHint());
    m_btnFind->setObjectName(QStringLiteral("btnFind"));
    m_btnOk = new QPushButton(tr8(mt::Ok), pnBaseHint());
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnManage = new QPushButton(tr8(mt::Manage), pnBaseHint());
    m_btnManage->setObjectName(QStringLiteral("btnManage"));
    m_btnCancel = new QPushButton(tr8(mt::Cancel), pnBaseHint());
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    for (QPushButton *b : {m_btnFind, m_btnOk, m_btnManage, m_btnCancel}) {
        // No button turns into the default on focus, so Enter in the password box only runs the
        // returnPressed connection below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    connect(m_edPassword, &QLineEdit::returnPressed, this, [this] { guarded([this] { FindClick(); }); });
    connect(m_btnFind, &QPushButton::clicked, this, [this] { guarded([this] { FindClick(); }); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    // Building the management screen reads the database.
    connect(m_btnManage, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const ActivationHold hold(this);
            MenuScreens::open(QStringLiteral("miMember"), this);
        });
    });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A changed number or password no longer names the card found.
    for (QLineEdit *e : {m_edCardNo, m_edPassword})
        connect(e, &QLineEdit::textEdited, this, [this] {
            // The labels are reset only while a card is held; with none held they already show the
            // empty state.
            if (m_card)
                showCard(std::nullopt);
        });
    // Starts blank, with the rebate showing "0%".
    showCard(std::nullopt);
    setMinimumWidth(460);
}

// A linear search by object name over the InfoFields labels; a name not in that table gives
// nullptr.
QLabel *TfrmMemVerify::info(const QString &name) const {
    for (QLabel *l : m_info)
        if (l->objectName() == name)
            return l;
    return nullptr;
}

QString TfrmMemVerify::rebateText() const {
    // Unlike the rebate label, this has no percent sign.
    return QString::number(m_card ? m_card->rebate : 0);
}

void TfrmMemVerify::showCard(const std::optional<MemberCard> &card) {
    m_card = card;
    // The order must match InfoFields, since labels are filled by index. Without a card, only the
    // rebate slot shows "0%". Money figures are shown with two decimals.
    const QStringList values =
        card ? QStringList{card->cardType,
                           tr8(card->storedValue() ? mt::StoredValue : mt::Points),
                           card->cardName,
                           card->idCard,
                           card->memUnit,
                           QString::number(card->rebate) + QLatin1Char('%'),
                           card->remaining.toString(2),
                           card->consumed.toString(2)}
             : QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("0%"),
                           QString(), QString()};
    // values.value(i) gives an empty string past the list's end, so any label without a value is
    // blanked.
    for (int i = 0; i < m_info.size(); ++i)
        m_info[i]->setText(values.value(i));
}

void TfrmMemVerify::FindClick() {
    const ActivationHold hold(this);
    // The number is trimmed but the password is not, so spaces typed in the password count.
    const CardCheck check =
        CheckMemberCard(database(), m_edCardNo->text().trimmed(), m_edPassword->text(), operatorNo());
    // A refusal also goes through showCard, so a card found earlier is dropped.
    showCard(check.card);
    if (!m_card) {
        // After the refusal text, the number is selected so it can be retyped at once.
        Messages::info(this, check.refusal());
        m_edCardNo->setFocus();
        m_edCardNo->selectAll();
    }
}

void TfrmMemVerify::OkClick() {
    // Without a card found yet, the typed number and password are looked up first.
    if (!m_card)
        FindClick();
    // Checked again because the lookup just made may have been refused.
    if (m_card)
        accept();
}

} // namespace vz
