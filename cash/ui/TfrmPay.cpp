/*
 * Shows the logged-in cashier's shift figures per payment kind, lets the cashier set the starting
 * floats, and hands the shift over. LoadShiftReport feeds both grids. The report page keeps its
 * result in m_figures: showFigures paints it, showVariance compares it with the counted cash, and
 * HandoverClick and PrintClick send it on. The float page reads its own copy and writes back
 * through SaveFloats. FormActivate and pageShown re-read the store, so each visit to a page shows
 * current figures. A handover that finds the figures changed repaints them and stays open; a
 * finished one offers the printout and closes.
 */
#include "TfrmPay.h"

#include "Messages.h"
#include "ReportPreview.h"
#include "SerialNumbers.h"
#include "ShiftTexts.h"
#include "StorePage.h"
#include "TfrmBaseDataModule.h"
#include "TfrmRepPay.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace sh = texts::shift;

namespace {

// Column 0 holds the kind number and is hidden, yet SaveFloatsClick still reads it to key each
// float, so it must stay first in every titles list.
QTableWidget *grid(QWidget *parent, const QStringList &titles, const char *name) {
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setColumnHidden(0, true);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// Numbers align right and text left; unless editable is true the edit flag is cleared, so only the
// float column of the float grid accepts typing.
QTableWidgetItem *cell(const QString &text, bool number, bool editable = false) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString amountText(Money m) {
    return m.toString(2);
}

} // namespace

TfrmPay::TfrmPay(QWidget *parent) : TfrmBasePage(parent, tr8(sh::Caption)) {
    setObjectName(QStringLiteral("frmPay"));
    setReportTitle(tr8(sh::Caption));
    setHelpTopic(tr8(sh::HelpTopic));

    m_reportPage = addPage(tr8(sh::PageReport));
    auto *reportLayout = qobject_cast<QVBoxLayout *>(page(m_reportPage)->layout());
    auto *head = new QHBoxLayout;
    m_cashier = new QLabel(page(m_reportPage));
    m_cashier->setObjectName(QStringLiteral("lbCashier"));
    m_time = new QLabel(page(m_reportPage));
    m_time->setObjectName(QStringLiteral("lbTime"));
    head->addWidget(m_cashier);
    head->addStretch(1);
    head->addWidget(m_time);
    reportLayout->addLayout(head);
    m_report = grid(page(m_reportPage),
                    {tr8(sh::ColKindNo), tr8(sh::ColKind), tr8(sh::ColStart), tr8(sh::ColCount),
                     tr8(sh::ColIncome), tr8(sh::ColTotal)},
                    "dgReport");
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportLayout->addWidget(m_report, 1);

    // Row 0 pairs a title and a value per total: for index i the title sits in column 1 + 2i and
    // the value in 2 + 2i, so the last total (i = 3) fills columns 7 and 8, which the remark's
    // eight-column span from column 1 matches.
    auto *totals = new QGridLayout;
    totals->addWidget(new QLabel(tr8(sh::Totals), page(m_reportPage)), 0, 0);
    const char *titles[] = {sh::ColStart, sh::ColCount, sh::ColIncome, sh::ColTotal};
    for (int i = 0; i < 4; ++i) {
        totals->addWidget(new QLabel(tr8(titles[i]), page(m_reportPage)), 0, 1 + 2 * i);
        m_totals[i] = new QLabel(page(m_reportPage));
        m_totals[i]->setObjectName(QStringLiteral("lbTotal%1").arg(i));
        m_totals[i]->setFrameShape(QFrame::Panel);
        m_totals[i]->setFrameShadow(QFrame::Sunken);
        m_totals[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(m_totals[i], 0, 2 + 2 * i);
    }
    m_counted = new QLineEdit(page(m_reportPage));
    m_counted->setObjectName(QStringLiteral("edCounted"));
    m_variance = new QLabel(page(m_reportPage));
    m_variance->setObjectName(QStringLiteral("lbVariance"));
    totals->addWidget(new QLabel(tr8(sh::Counted), page(m_reportPage)), 1, 0);
    totals->addWidget(m_counted, 1, 1, 1, 2);
    totals->addWidget(new QLabel(tr8(sh::Variance), page(m_reportPage)), 1, 3);
    totals->addWidget(m_variance, 1, 4, 1, 4);
    m_remark = new QLineEdit(page(m_reportPage));
    m_remark->setObjectName(QStringLiteral("edRemark"));
    totals->addWidget(new QLabel(tr8(sh::Remark), page(m_reportPage)), 2, 0);
    totals->addWidget(m_remark, 2, 1, 1, 8);
    reportLayout->addLayout(totals);
    // The variance follows every keystroke in the counted box, against the figures already held in
    // m_figures.
    connect(m_counted, &QLineEdit::textChanged, this, [this] { showVariance(); });

    m_floatPage = addPage(tr8(sh::PageFloats));
    m_floats = grid(page(m_floatPage), {tr8(sh::ColKindNo), tr8(sh::ColKind), tr8(sh::ColFloat)}, "dgFloats");
    page(m_floatPage)->layout()->addWidget(m_floats);

    setPageButton(m_reportPage, 1, tr8(sh::HandoverButton), [this] { HandoverClick(); });
    setPageButton(m_reportPage, 2, tr8(sh::PrintButton), [this] { PrintClick(); });
    setPageButton(m_floatPage, 1, tr8(sh::SaveButton), [this] { SaveFloatsClick(); });
    resize(760, 520);
}

void TfrmPay::FormActivate() {
    const LoginContext &login = loginContext();
    // EnsureFloats runs before both loads, so the float grid and the report read the store after
    // it.
    EnsureFloats(database(), login.OperatorNo);
    m_cashier->setText(tr8(sh::Cashier) + QStringLiteral("：") + login.OperatorName);
    m_time->setText(tr8(sh::PayTime) + QStringLiteral("：") +
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    loadFloats();
    RefreshReport();
}

void TfrmPay::pageShown(int n) {
    // Adding the pages shows them before the grids exist.
    if (!m_report || !m_floats)
        return;
    // Any page other than the report page is the float page, which re-reads its floats.
    guardedQuiet([this, n] {
        if (n == m_reportPage)
            RefreshReport();
        else
            loadFloats();
    });
}

void TfrmPay::loadFloats() {
    // Reads its own report instead of m_figures, so editing floats never changes the figures a
    // handover would send; the report page picks up saved floats when RefreshReport next runs.
    const ShiftReport r = LoadShiftReport(database(), loginContext().OperatorNo);
    m_floats->setRowCount(int(r.rows.size()));
    for (int i = 0; i < r.rows.size(); ++i) {
        const ShiftKindRow &k = r.rows[i];
        m_floats->setItem(i, 0, cell(k.psno, false));
        m_floats->setItem(i, 1, cell(k.name, false));
        // A float of zero or less shows as an empty cell, which SaveFloatsClick reads back as
        // zero.
        m_floats->setItem(i, 2,
                          cell(k.startMoney > Money() ? k.startMoney.toString() : QString(), true, true));
    }
}

void TfrmPay::RefreshReport() {
    m_figures = LoadShiftReport(database(), loginContext().OperatorNo);
    showFigures();
}

void TfrmPay::showFigures() {
    const ShiftReport &r = m_figures;
    m_report->setRowCount(int(r.rows.size()));
    for (int i = 0; i < r.rows.size(); ++i) {
        const ShiftKindRow &k = r.rows[i];
        const QString cells[] = {k.psno,
                                 k.name,
                                 amountText(k.startMoney),
                                 QString::number(k.count),
                                 amountText(k.income),
                                 amountText(k.total())};
        // Columns 2 and up hold amounts or counts and align right.
        for (int col = 0; col < 6; ++col)
            m_report->setItem(i, col, cell(cells[col], col >= 2));
    }
    // Totals come from the report's own sums, in the order start, count, income, total laid out in
    // the constructor.
    m_totals[0]->setText(amountText(r.startMoney()));
    m_totals[1]->setText(QString::number(r.count()));
    m_totals[2]->setText(amountText(r.income()));
    m_totals[3]->setText(amountText(r.total()));
    // The variance depends on m_figures, so it is recomputed whenever they are repainted.
    showVariance();
}

// An empty box gives no value with ok still true, so a handover may go ahead without a count; text
// that fails the checks gives no value with ok false.
std::optional<Money> TfrmPay::counted(bool &ok) const {
    const QString text = m_counted->text().trimmed();
    ok = true;
    if (text.isEmpty())
        return std::nullopt;
    // The raw value must divide by 100: a raw 1250 is refused because 1250 % 100 is 50, while 1200
    // passes.
    const auto m = Money::parse(text);
    // Cents at most, never negative.
    if (!m || *m < Money() || (m->raw() % 100) != 0) {
        ok = false;
        return std::nullopt;
    }
    return m;
}

void TfrmPay::showVariance() {
    bool ok = true;
    const auto c = counted(ok);
    // An empty and a malformed count both leave the label blank, since counted returns no value in
    // either case.
    if (!c) {
        m_variance->clear();
        return;
    }
    const Money v = CashVariance(m_figures, *c);
    // A positive variance is labelled over and a negative one short and shown without its sign, so
    // -5 reads as the short word and 5.00; zero shows the bare amount.
    const QString word = v > Money() ? tr8(sh::Over) : v < Money() ? tr8(sh::Short) : QString();
    m_variance->setText(word.isEmpty() ? amountText(v)
                                       : word + QLatin1Char(' ') + amountText(v < Money() ? -v : v));
}

void TfrmPay::SaveFloatsClick() {
    QList<std::pair<QString, Money>> floats;
    for (int i = 0; i < m_floats->rowCount(); ++i) {
        const QString text = m_floats->item(i, 2) ? m_floats->item(i, 2)->text().trimmed() : QString();
        // An empty cell counts as a zero float; the first bad row stops the whole save with an
        // error, so nothing is written.
        const auto m = text.isEmpty() ? std::optional<Money>(Money()) : Money::parse(text);
        if (!m || *m < Money() || (m->raw() % 100) != 0) {
            Messages::error(this, tr8(sh::BadFloat));
            return;
        }
        // The hidden column 0 gives the kind number each float is saved against.
        floats << std::pair{m_floats->item(i, 0)->text(), *m};
    }
    SaveFloats(database(), loginContext().OperatorNo, floats);
    Messages::info(this, tr8(sh::Saved));
    // Reloading repaints the grid as stored, with zero floats blank again.
    loadFloats();
}

void TfrmPay::HandoverClick() {
    bool ok = true;
    const auto c = counted(ok);
    // Only a malformed count blocks; an empty one goes on with no counted value.
    if (!ok) {
        Messages::error(this, tr8(sh::BadCounted));
        return;
    }
    // With desks still open, the question names their count instead of the plain handover
    // question.
    const int open = OpenDeskCount(database());
    const QString question = open == 0
                                 ? tr8(sh::AskHandover)
                                 : tr8(sh::OpenDesksBefore) + QString::number(open) + tr8(sh::OpenDesksAfter);
    if (!Messages::askYesNo(this, question))
        return;
    const LoginContext &login = loginContext();
    HandoverResult h;
    try {
        // The figures as shown go with the handover; a Changed status brings back the newer report
        // instead of finishing.
        h = HandOver(database(), {login.OperatorNo, login.ComputerName, m_remark->text(), c, m_figures});
    } catch (const DbError &e) {
        // A lock wait is told in the handover's words; any other failure (the used-up numbers
        // too) goes on to guarded.
        Messages::error(this, BusyOrRethrow(e, sh::Busy));
        return;
    }
    // The figures moved since they were loaded: the new ones replace m_figures and are shown, and
    // the form stays open so the cashier can check them and hand over again.
    if (h.status == HandoverResult::Status::Changed) {
        m_figures = h.report;
        showFigures();
        Messages::info(this, tr8(sh::FiguresChanged));
        return;
    }
    // The printout uses the report the handover returned, not m_figures.
    if (Messages::askYesNo(this, tr8(sh::AskPrint)))
        preview(h.report, c);
    Messages::info(this, tr8(sh::Done));
    close();
}

void TfrmPay::PrintClick() {
    bool ok = true;
    const auto c = counted(ok);
    // Prints the figures on screen; a count that fails the checks prints as if none were typed.
    preview(m_figures, c);
}

void TfrmPay::preview(const ShiftReport &r, const std::optional<Money> &c) {
    // The time argument is the text after the full-width colon in m_time, which is the timestamp
    // FormActivate wrote.
    QVariantMap args{{QStringLiteral("time"), m_time->text().section(QStringLiteral("："), 1)},
                     {QStringLiteral("operator"), loginContext().OperatorName},
                     {QStringLiteral("report"), QVariant::fromValue(r)}};
    // The counted value is passed only when one was given; TfrmRepPay then adds its counted and
    // variance line.
    if (c)
        args.insert(QStringLiteral("counted"), c->toString());
    ShowReportPreview(QString::fromLatin1(sh::ReportName), this, args);
}

} // namespace vz
