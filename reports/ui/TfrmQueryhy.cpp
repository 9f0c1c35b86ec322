/*
 * Member-card bill query: a card-number box, prefilled from the constructor, filters both the
 * bills read and the printed report, each using the trimmed text. Every activation queries again.
 */
#include "TfrmQueryhy.h"

#include "Sql.h"
#include "TfrmBaseDataModule.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace vz {

namespace t = texts::staff;

TfrmQueryhy::TfrmQueryhy(QWidget *parent, const QString &cardNo)
    : BillQueryScreen(parent, tr8(t::MemberCaption), t::PersonBillColumns, QStringLiteral("frmRepMemOrder"),
                      true) {
    setObjectName(QStringLiteral("frmQueryhy"));
    setHelpTopic(tr8(t::MemberHelp));
    addCriteria(new QLabel(tr8(t::CardNo), this));
    m_card = new QLineEdit(cardNo, this);
    m_card->setObjectName(QStringLiteral("edtCard"));
    addCriteria(m_card);
}

void TfrmQueryhy::FormActivate() {
    // Its result is not used here; this screen has no choices to fill.
    firstActivation();
    QueryClick();
}

ResultRows TfrmQueryhy::read() {
    return ReadMemberBills(TfrmBaseDataModule::instance().db(), dtBeg()->date(), dtEnd()->date(),
                               m_card->text().trimmed());
}

QVariantMap TfrmQueryhy::reportArguments() const {
    QVariantMap a = BillQueryScreen::reportArguments();
    a.insert(QStringLiteral("List"), QStringLiteral("members"));
    // Trimmed as in read, so the report and the grid use the same card number.
    a.insert(QStringLiteral("CARDNO"), m_card->text().trimmed());
    return a;
}

} // namespace vz
