/*
 * Credit-account bill query built on BillQueryScreen. It adds an account combo, fills it from
 * VIPMEMBER on the first activation and preselects the account given to the constructor. Every
 * activation then queries. read and reportArguments both use accountKey, which is empty while no
 * account is selected.
 */
#include "TfrmQuerygz.h"

#include "QueryWidgets.h"
#include "Sql.h"
#include "TfrmBaseDataModule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>

namespace vz {

namespace t = texts::staff;

TfrmQuerygz::TfrmQuerygz(QWidget *parent, const QString &vipNo)
    : BillQueryScreen(parent, tr8(t::CreditCaption), t::PersonBillColumns, QStringLiteral("frmRepVipOrder"),
                      true),
      m_preset(vipNo) {
    setObjectName(QStringLiteral("frmQuerygz"));
    setHelpTopic(tr8(t::CreditHelp));
    // The grid's bill number is the consumption serial here.
    grid()->horizontalHeaderItem(1)->setText(tr8(t::CreditBillNo));
    addCriteria(new QLabel(tr8(t::Account), this));
    m_account = new QComboBox(this);
    m_account->setObjectName(QStringLiteral("cmbAccount"));
    m_account->setMinimumWidth(120);
    addCriteria(m_account);
}

void TfrmQuerygz::FormActivate() {
    if (firstActivation()) {
        FillChoices(m_account, QStringLiteral("Select * from VIPMEMBER order by VIPNO"),
                    QStringLiteral("VIPNO"), QStringLiteral("VIPNAME"));
        // findData returns -1 for an empty or unlisted preset, which leaves no account selected
        // and an empty key.
        m_account->setCurrentIndex(m_account->findData(m_preset));
    }
    QueryClick();
}

QString TfrmQuerygz::accountKey() const {
    return m_account->currentIndex() >= 0 ? m_account->currentData().toString() : QString();
}

ResultRows TfrmQuerygz::read() {
    return ReadCreditBills(TfrmBaseDataModule::instance().db(), dtBeg()->date(), dtEnd()->date(),
                               accountKey());
}

QVariantMap TfrmQuerygz::reportArguments() const {
    QVariantMap a = BillQueryScreen::reportArguments();
    a.insert(QStringLiteral("List"), QStringLiteral("credits"));
    a.insert(QStringLiteral("VIPNO"), accountKey());
    // The name goes with the key only, so an empty selection carries no account name to the
    // report.
    a.insert(QStringLiteral("KeyName"), accountKey().isEmpty() ? QString() : m_account->currentText());
    return a;
}

} // namespace vz
