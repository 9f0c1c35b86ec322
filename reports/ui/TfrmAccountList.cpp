/*
 * Shows one settled bill read by ReadBillDetail for the given bill number: caption and value
 * labels built from t::DetailFields, a payments table and a remark line, plus a page button that
 * opens TfrmQyOrder for the bill's business day. The constructor builds the labels, keyed by
 * caption in m_values, before showBill fills them; valueText reads them back by caption.
 * m_detail.found decides both whether anything is filled and whether openLines does anything.
 */
#include "TfrmAccountList.h"

#include "Money.h"
#include "Query.h"
#include "TfrmBaseDataModule.h"
#include "TfrmQyOrder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace t = texts::staff;

namespace {

// The money fields show "0.00"; the dates and times their short forms.
QString fieldText(const QString &column, const QVariant &v) {
    // These columns are read through Money::fromSql and shown with two decimals.
    static const QStringList money{"LOW",  "ROOM",        "FOOD",       "NORMAL",    "SPEC",       "SECIVE",
                                   "SCOT", "REBATEMONEY", "TOTALMONEY", "TRUEMONEY", "REWARDMONEY"};
    // A null value shows blank, not "0.00".
    if (v.isNull())
        return {};
    if (money.contains(column))
        return Money::fromSql(v).toString(2);
    // The business date shows as yyyy-MM-dd and the open and settle times as hh:mm.
    if (column == QLatin1String("CZDATE"))
        return parseSqlDateTime(v).date().toString(Qt::ISODate);
    if (column == QLatin1String("OPENTIME") || column == QLatin1String("BALATIME"))
        return parseSqlDateTime(v).toString(QStringLiteral("hh:mm"));
    return v.toString();
}

} // namespace

TfrmAccountList::TfrmAccountList(QWidget *parent, const QString &xflsh)
    : TfrmBasePage(parent, tr8(t::DetailCaption)), m_xflsh(xflsh) {
    setObjectName(QStringLiteral("frmAccountList"));
    setHelpTopic(tr8(t::DetailHelp));
    auto *content = new QWidget(this);
    auto *outer = new QVBoxLayout(content);
    auto *fields = new QGridLayout;
    outer->addLayout(fields);
    // Counts only the fields placed in the grid, three caption/value pairs per row: field i goes
    // to row i/3, columns (i%3)*2 and the next one, so i = 4 lands in row 1, columns 2 and 3.
    int i = 0;
    for (const auto &field : t::DetailFields) {
        const QString column = QLatin1String(field[1]);
        auto *value = new QLabel(content);
        value->setObjectName(QStringLiteral("lb") + column);
        value->setFrameShape(QFrame::StyledPanel);
        value->setMinimumWidth(110);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Every label, the remark's included, is keyed by its caption; the remark line below
        // fetches its label by t::DetailRemark, so that text must equal the REMARK field's
        // caption.
        m_values.insert(tr8(field[0]), value);
        // Skipped without advancing i, so the grid has no gap where the remark would be.
        if (column == QLatin1String("REMARK")) {
            // The remark takes a whole line below the payments.
            continue;
        }
        fields->addWidget(new QLabel(tr8(field[0]), content), i / 3, (i % 3) * 2);
        fields->addWidget(value, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    auto *payBox = new QGroupBox(tr8(t::PayGrid), content);
    m_payments = new QTableWidget(0, 2, payBox);
    m_payments->setHorizontalHeaderLabels({tr8(t::PayKind), tr8(t::PayMoney)});
    m_payments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_payments->verticalHeader()->hide();
    m_payments->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(payBox))->addWidget(m_payments);
    outer->addWidget(payBox, 1);
    auto *remark = new QHBoxLayout;
    remark->addWidget(new QLabel(tr8(t::DetailRemark), content));
    remark->addWidget(m_values.value(tr8(t::DetailRemark)), 1);
    outer->addLayout(remark);

    const int page = addPage(tr8(t::DetailPage), content);
    setPageButton(page, 1, tr8(t::Lines), [this] { openLines(); });
    resize(860, 560);
    guarded([this] { showBill(); });
}

void TfrmAccountList::showBill() {
    // When the bill is not found, every label and the payments table stay empty.
    m_detail = ReadBillDetail(TfrmBaseDataModule::instance().db(), m_xflsh);
    if (!m_detail.found)
        return;
    for (const auto &field : t::DetailFields) {
        const QString column = QLatin1String(field[1]);
        m_values.value(tr8(field[0]))->setText(fieldText(column, m_detail.values.value(column)));
    }
    // A short rebate text is the rate itself; a longer one stands for the scheme, shown by name.
    const QString rebate = m_detail.values.value(QStringLiteral("REBATE")).toString();
    // A rebate text of three or more characters is replaced by RBNAME; a shorter one stays as the
    // rate.
    if (rebate.size() >= 3)
        m_values.value(tr8(t::DetailRebate))
            ->setText(m_detail.values.value(QStringLiteral("RBNAME")).toString());
    // One row per payment, with the amount right-aligned to two decimals.
    m_payments->setRowCount(int(m_detail.payments.size()));
    for (int r = 0; r < m_detail.payments.size(); ++r) {
        m_payments->setItem(r, 0, new QTableWidgetItem(m_detail.payments.at(r).name));
        auto *amount = new QTableWidgetItem(m_detail.payments.at(r).amount.toString(2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_payments->setItem(r, 1, amount);
    }
}

QString TfrmAccountList::valueText(const QString &caption) const {
    const QLabel *l = m_values.value(caption);
    // An unknown caption gives an empty text instead of failing.
    return l ? l->text() : QString();
}

void TfrmAccountList::openLines() {
    if (!m_detail.found)
        return;
    // The business day is both ends of the range, so the line query covers that one day.
    const QDate day = parseSqlDateTime(m_detail.values.value(QStringLiteral("CZDATE"))).date();
    TfrmQyOrder lines(this, m_xflsh, day, day);
    lines.exec();
}

} // namespace vz
