/*
 * Settled-bill query with optional department and shift filters. Each filter is a check box paired
 * with a combo, and the combos are filled on the first activation. filter builds a BillFilter from
 * the dates and both pairs, and read and reportArguments both use it. mayRead asks BillListFits
 * about the date range before a read.
 */
#include "TfrmQyBill.h"

#include "QueryWidgets.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

namespace vz {

namespace t = texts::staff;

TfrmQyBill::TfrmQyBill(QWidget *parent)
    : BillQueryScreen(parent, tr8(t::BillCaption), t::BillColumns, QStringLiteral("frmRepBillDetail"), true) {
    setObjectName(QStringLiteral("frmQyBill"));
    setHelpTopic(tr8(t::BillHelp));
    auto choice = [&](const char *caption, QCheckBox *&box, QComboBox *&combo) {
        CheckedChoice(this, tr8(caption), box, combo);
        addCriteria(box);
        addCriteria(combo);
    };
    choice(t::ChooseDepart, m_cbDepart, m_cmbDepart);
    choice(t::ChooseShift, m_cbShift, m_cmbShift);
}

void TfrmQyBill::FormActivate() {
    // No query is run here on activation, and later activations do nothing.
    if (!firstActivation())
        return;
    FillChoices(m_cmbDepart, QStringLiteral("Select * from DEPARTSORT order by DEPARTNO"),
                QStringLiteral("DEPARTNO"), QStringLiteral("DSName"));
    FillChoices(m_cmbShift, QStringLiteral("Select * From NUMBERSHIFT order by NMNO"), QStringLiteral("NMNO"),
                QStringLiteral("NMNAME"));
}

BillFilter TfrmQyBill::filter() const {
    auto key = [](const QComboBox *box) {
        // A combo with nothing selected gives an empty key.
        return box->currentIndex() >= 0 ? box->currentData().toString() : QString();
    };
    return BillFilter::of(dtBeg()->date(), dtEnd()->date(), m_cbDepart->isChecked(), key(m_cmbDepart),
                          m_cbShift->isChecked(), key(m_cmbShift));
}

StepResult TfrmQyBill::mayRead() {
    return BillListFits(TfrmBaseDataModule::instance().db(), dtBeg()->date(), dtEnd()->date());
}

ResultRows TfrmQyBill::read() {
    return ReadBills(TfrmBaseDataModule::instance().db(), filter());
}

QVariantMap TfrmQyBill::reportArguments() const {
    const BillFilter f = filter();
    QVariantMap a = BillQueryScreen::reportArguments();
    a.insert(QStringLiteral("List"), QStringLiteral("bills"));
    a.insert(QStringLiteral("DEPARTNO"), f.departNo);
    a.insert(QStringLiteral("NMNO"), f.shiftNo);
    // Names are sent only when the filter holds a key, so the report never shows a name without
    // its number.
    a.insert(QStringLiteral("DepartName"), f.departNo.isEmpty() ? QString() : m_cmbDepart->currentText());
    a.insert(QStringLiteral("ShiftName"), f.shiftNo.isEmpty() ? QString() : m_cmbShift->currentText());
    return a;
}

} // namespace vz
