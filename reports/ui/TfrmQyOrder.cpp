/*
 * Lists the consumption lines of settled bills for a date range, narrowed to one bill when a
 * number is given. The base BillQueryScreen runs the query and gets its rows from read.
 */
#include "TfrmQyOrder.h"

#include "TfrmBaseDataModule.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace vz {

namespace t = texts::staff;

TfrmQyOrder::TfrmQyOrder(QWidget *parent, const QString &xflsh, const QDate &from, const QDate &to)
    : BillQueryScreen(parent, tr8(t::LineCaption), t::LineColumns, {}, false) {
    setObjectName(QStringLiteral("frmQyOrder"));
    setHelpTopic(tr8(t::LineHelp));
    setReportTitle(tr8(t::LineScreen));
    addCriteria(new QLabel(tr8(t::BillNo), this));
    m_bill = new QLineEdit(xflsh, this);
    m_bill->setObjectName(QStringLiteral("edtBill"));
    addCriteria(m_bill);
    // Invalid dates leave the base screen's own dates in place.
    if (from.isValid())
        dtBeg()->setDate(from);
    if (to.isValid())
        dtEnd()->setDate(to);
}

void TfrmQyOrder::FormActivate() {
    // The query runs as soon as the screen is activated, so a screen opened with a bill number
    // shows its lines without a click.
    QueryClick();
}

ResultRows TfrmQyOrder::read() {
    // The bill number is trimmed, so stray spaces around a typed number do not change the result.
    return ReadBillLines(TfrmBaseDataModule::instance().db(), dtBeg()->date(), dtEnd()->date(),
                         m_bill->text().trimmed());
}

} // namespace vz
