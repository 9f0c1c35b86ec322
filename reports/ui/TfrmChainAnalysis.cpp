/*
 * Builds the head-office analysis window. At the top are a line of arrived days, a date range, a
 * drop-down of checkable venue actions and a top-N spin box. Below them is one tab per chain
 * section: a grid, plus a chart beside it for every section except dishes-per-venue. Each tab
 * keeps a Page with its last ChainTable and a stale flag. Changing the dates, the top count or the
 * ticked venues marks every page stale, and showSection reads only the shown tab, so other tabs
 * are read when they are selected. CSV export writes the shown grid, while PDF and printing build
 * a TfrmRepChain from reportArguments.
 */
#include "TfrmChainAnalysis.h"

#include "AnalysisChart.h"
#include "AnalysisWidgets.h"
#include "GridExport.h"
#include "HeadOfficeTexts.h"
#include "Messages.h"
#include "PreviewDialogs.h"
#include "QueryWidgets.h"
#include "ReportPreview.h"
#include "TfrmRepChain.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vz {

namespace t = texts::chain;

namespace {
// The top count the spin box starts with; its range is 1 to 999.
constexpr int DefaultTop = 20;
} // namespace

TfrmChainAnalysis::TfrmChainAnalysis(Connection &head, QWidget *parent)
    : TfrmBase(parent, tr8(t::Caption)), m_head(head) {
    setObjectName(QStringLiteral("frmChainAnalysis"));
    setHelpTopic(tr8(t::Help));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    // The printed sections read this window's head office, not a venue's shared connection.
    RegisterReport(QLatin1String(t::ReportName),
                   [w = QPointer<TfrmChainAnalysis>(this)](const QVariantMap &a) -> std::unique_ptr<TfrmBaseReport> {
                       // The window may be gone by the time the preview builds the report; the
                       // QPointer is then null and no report is made.
                       if (!w)
                           return nullptr;
                       return std::make_unique<TfrmRepChain>(w->head(), a);
                   });

    // All controls sit in one column on the base's hint panel: the arrived line first, then the
    // criteria row, then the tabs.
    auto *column = new QVBoxLayout(pnBaseHint());
    m_arrived = new QLabel(pnBaseHint());
    m_arrived->setObjectName(QStringLiteral("lbArrived"));
    m_arrived->setWordWrap(true);
    m_arrived->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_arrived);

    auto *row = new QHBoxLayout;
    column->addLayout(row);
    m_beg = analysis::addDate(row, pnBaseHint(), tr8(t::BegDate), QStringLiteral("dtBeg"));
    m_end = analysis::addDate(row, pnBaseHint(), tr8(t::EndDate), QStringLiteral("dtEnd"));
    // The venue menu starts empty and is filled by readArrived, so until the first query the
    // button shows the all-venues caption.
    m_venueButton = new QToolButton(pnBaseHint());
    m_venueButton->setObjectName(QStringLiteral("btnVenues"));
    m_venueButton->setPopupMode(QToolButton::InstantPopup);
    m_venueButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_venueMenu = new QMenu(m_venueButton);
    m_venueButton->setMenu(m_venueMenu);
    row->addWidget(new QLabel(tr8(t::Venues), pnBaseHint()));
    row->addWidget(m_venueButton);
    row->addWidget(new QLabel(tr8(t::Top), pnBaseHint()));
    m_top = new QSpinBox(pnBaseHint());
    m_top->setObjectName(QStringLiteral("edTop"));
    m_top->setRange(1, 999);
    m_top->setValue(DefaultTop);
    row->addWidget(m_top);
    row->addWidget(new QLabel(tr8(t::TopSuffix), pnBaseHint()));
    row->addStretch(1);
    auto button = [&](const char *caption, const char *name) {
        auto *b = new QPushButton(tr8(caption), pnBaseHint());
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    m_query = button(t::Query, "btnQuery");
    m_csv = button(t::ExportCsv, "btnExportCsv");
    m_pdf = button(t::ExportPdf, "btnExportPdf");
    m_print = button(t::Print, "btnPrint");

    m_tabs = new QTabWidget(pnBaseHint());
    m_tabs->setObjectName(QStringLiteral("pcSections"));
    column->addWidget(m_tabs, 1);
    // m_pages, the tabs and the grids share the section number as index, so currentSection can
    // index m_pages by the tab index.
    for (int i = 0; i < ChainTables::SectionCount; ++i) {
        Page &p = m_pages[i];
        // The headers come with the first table; the grids start with none.
        p.grid = analysis::grid({}, m_tabs);
        p.grid->setObjectName(QStringLiteral("grid%1").arg(i));
        const auto s = Section(i);
        // This section gets a bare grid, and its Page keeps a null chart, which showSection checks
        // before drawing bars.
        if (s == Section::DishesPerVenue) {
            m_tabs->addTab(p.grid, tr8(t::Sections[i]));
            continue;
        }
        auto *split = new QSplitter(Qt::Horizontal, m_tabs);
        split->addWidget(p.grid);
        p.chart = new AnalysisChart(split);
        split->addWidget(p.chart);
        // The chart as wide as the grid: its bars' names must show whole.
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 1);
        // Starting widths for grid and chart; the equal stretch factors share any later resize
        // evenly.
        split->setSizes({430, 550});
        m_tabs->addTab(split, tr8(t::Sections[i]));
    }

    connect(m_query, &QPushButton::clicked, this, [this] { guarded([this] { QueryClick(); }); });
    // Switching tabs reads the newly shown section only if it is stale; otherwise its kept table
    // stays on screen.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { guarded([this] { showSection(); }); });
    connect(m_csv, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The suggested file name is the title of the table last read for the shown section.
            const QString path = PreviewDialogs::exportFileName(
                this, tr8(t::ExportCsv), m_pages[int(currentSection())].table.title + QStringLiteral(".csv"),
                tr8(t::CsvFilter));
            // An empty path writes nothing.
            if (!path.isEmpty())
                exportCsv(path);
        });
    });
    connect(m_pdf, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const QString path = PreviewDialogs::exportFileName(
                this, tr8(t::ExportPdf), m_pages[int(currentSection())].table.title + QStringLiteral(".pdf"),
                tr8(t::PdfFilter));
            if (!path.isEmpty())
                exportPdf(path);
        });
    });
    connect(m_print, &QPushButton::clicked, this, [this] { guarded([this] { PrintClick(); }); });
    // Edits of the range or the top count only mark pages stale; nothing is read until the query
    // button or a tab switch.
    for (QDateEdit *d : {m_beg, m_end})
        connect(d, &QDateEdit::dateChanged, this, [this] { markStale(); });
    connect(m_top, &QSpinBox::valueChanged, this, [this] { markStale(); });
    showVenueChoice();
    resize(1000, 680);
}

// The first activation runs a full query, which also sets the range; once m_rangeSet is true,
// later activations leave the tables as they are.
void TfrmChainAnalysis::FormActivate() {
    if (m_rangeSet)
        return;
    QueryClick();
}

void TfrmChainAnalysis::readArrived() {
    const QList<VenueArrived> arrived = ChainTables(m_head).arrived();
    m_arrived->setText(ChainTables::arrivedLine(arrived));
    // Venues new since the last reading join the choice, ticked.
    QStringList known;
    // Venues are matched by their menu text, so a listed venue keeps its tick and is not added
    // twice; no venue is taken out of the menu here.
    for (QAction *a : m_venueMenu->actions())
        known << a->text();
    for (const VenueArrived &a : arrived) {
        if (known.contains(a.venue))
            continue;
        QAction *action = m_venueMenu->addAction(a.venue);
        action->setCheckable(true);
        action->setChecked(true);
        // A tick change alters the filter, so the caption is redrawn and every page must be read
        // again.
        connect(action, &QAction::toggled, this, [this] {
            showVenueChoice();
            markStale();
        });
    }
    showVenueChoice();
    if (!m_rangeSet) {
        // At first: the month of the latest day that arrived.
        QDate last;
        // The range covers the month of the latest valid day: if that day is the 20th of a month,
        // the range runs from the 1st to the 20th of that month.
        for (const VenueArrived &a : arrived)
            if (a.lastDay.isValid() && (!last.isValid() || a.lastDay > last))
                last = a.lastDay;
        // With no valid arrived day, the current month up to today is used.
        if (!last.isValid())
            last = QDate::currentDate();
        // Blocked so that these dates do not reach markStale through dateChanged; QueryClick marks
        // the pages stale itself.
        const QSignalBlocker b1(m_beg), b2(m_end);
        m_beg->setDate(QDate(last.year(), last.month(), 1));
        m_end->setDate(last);
        // Set only once, so later queries keep the range the user chose.
        m_rangeSet = true;
    }
}

void TfrmChainAnalysis::showVenueChoice() {
    const QStringList chosen = filter().venues;
    // An empty venue list stands for the whole chain, so the button then shows the all-venues
    // caption instead of names.
    m_venueButton->setText(chosen.isEmpty() ? tr8(t::AllVenues) : chosen.join(QLatin1Char(',')));
    // Room for the text beside the drop-down mark.
    m_venueButton->setMinimumWidth(m_venueButton->fontMetrics().horizontalAdvance(m_venueButton->text()) + 28);
}

// Each action's signals are blocked so its toggled handler does not run once per venue; caption
// and staleness are updated once at the end. Names not in the menu are ignored.
void TfrmChainAnalysis::chooseVenues(const QStringList &venues) {
    for (QAction *a : m_venueMenu->actions()) {
        const QSignalBlocker block(a);
        a->setChecked(venues.isEmpty() || venues.contains(a->text()));
    }
    showVenueChoice();
    markStale();
}

// Example: with menu A, B, C and B unticked, venues is {A, C}. With all ticked, or with no
// actions, venues stays empty. With none ticked it is empty as well, so showSection has to find
// that case itself.
ChainFilter TfrmChainAnalysis::filter() const {
    ChainFilter f{m_beg->date(), m_end->date(), {}};
    QStringList ticked;
    bool all = true;
    for (QAction *a : m_venueMenu->actions()) {
        if (a->isChecked())
            ticked << a->text();
        else
            all = false;
    }
    // Every venue ticked is the whole chain, also the venues arriving later.
    if (!all)
        f.venues = ticked;
    return f;
}

TfrmChainAnalysis::Section TfrmChainAnalysis::currentSection() const {
    // currentIndex is -1 when there are no tabs; clamping to 0 keeps the index into m_pages in
    // range.
    return Section(std::max(0, m_tabs->currentIndex()));
}

void TfrmChainAnalysis::markStale() {
    for (Page &p : m_pages)
        p.stale = true;
}

// The pages are marked stale after readArrived, so the shown section is read again even when
// nothing changed.
void TfrmChainAnalysis::QueryClick() {
    readArrived();
    markStale();
    showSection();
}

void TfrmChainAnalysis::showSection() {
    Page &p = m_pages[int(currentSection())];
    if (!p.stale)
        return;
    const ChainFilter f = filter();
    // Starts false for an empty menu, so a chain with no venues yet still reads its table.
    bool noneTicked = !m_venueMenu->actions().isEmpty();
    for (QAction *a : m_venueMenu->actions())
        noneTicked = noneTicked && !a->isChecked();
    // No venue ticked chooses nothing: show nothing rather than the whole chain.
    if (noneTicked) {
        p.table = {};
    } else {
        // The report statement timeout is held by this object for the time of the read.
        StatementTimeout longer(m_head, TfrmBaseReport::ReportStatementTimeoutMs);
        p.table = ChainTables(m_head).table(currentSection(), f, m_top->value());
    }
    // Cleared for the empty table too, so the section is not read again until something marks it
    // stale.
    p.stale = false;
    QStringList captions;
    for (const ChainTable::Column &c : p.table.columns)
        captions << c.caption;
    // Columns and headers are rebuilt from each table, because an empty table carries no columns
    // and leaves the grid without headers.
    p.grid->clear();
    p.grid->setColumnCount(int(captions.size()));
    p.grid->setHorizontalHeaderLabels(captions);
    p.grid->setRowCount(int(p.table.rows.size()));
    for (int r = 0; r < p.table.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < p.table.columns.size(); ++c)
            cells << p.table.text(r, c);
        analysis::fillRow(p.grid, r, cells, int(cells.size()));
        // Figures to the right, names to the left, wherever the columns stand.
        for (int c = 0; c < p.table.columns.size(); ++c)
            if (p.table.columns.at(c).kind != ChainTable::Kind::Text)
                p.grid->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Figures and codes as wide as they need; the last name takes the rest of the grid.
    QHeaderView *header = p.grid->horizontalHeader();
    // Every column first fits its content. Then, scanning from the right, only the last Text
    // column stretches; for example, kinds Text, Text, Number stretch the second column. Without
    // any Text column, all columns keep their content width.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int c = int(p.table.columns.size()) - 1; c >= 0; --c)
        if (p.table.columns.at(c).kind == ChainTable::Kind::Text) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            header->setStretchLastSection(false);
            break;
        }
    // Only sections built with a chart have one.
    if (p.chart)
        p.chart->setBars(p.table.chartTitle, p.table.bars);
}

// Dates go as ISO text, and the venue list is the filter's, so an empty list prints the whole
// chain.
QVariantMap TfrmChainAnalysis::reportArguments() const {
    const ChainFilter f = filter();
    return {{QStringLiteral("Section"), int(currentSection())},
            {QStringLiteral("BegDate"), f.from.toString(Qt::ISODate)},
            {QStringLiteral("EndDate"), f.to.toString(Qt::ISODate)},
            {QStringLiteral("Venues"), f.venues},
            {QStringLiteral("Top"), m_top->value()}};
}

void TfrmChainAnalysis::exportCsv(const QString &path) {
    // The shown section is read first if stale, so the file matches the current filter; the CSV
    // comes from the grid's model, not from the table.
    showSection();
    QString error;
    if (!GridExport::writeCsv(path, GridExport::rowsOf(*grid(currentSection())->model()), &error))
        Messages::error(this, tr8(t::ExportFailed).arg(error));
}

void TfrmChainAnalysis::exportPdf(const QString &path) {
    // The PDF is laid out by a TfrmRepChain on this window's head connection, from the same
    // arguments as printing.
    TfrmRepChain report(m_head, reportArguments());
    QString error;
    if (!GridExport::writeReportPdf(path, report, &error))
        Messages::error(this, tr8(t::ExportFailed).arg(error));
}

void TfrmChainAnalysis::PrintClick() {
    // The preview looks the report up by name; the factory registered in the constructor builds
    // it.
    ShowReportPreview(QLatin1String(t::ReportName), this, reportArguments());
}

} // namespace vz
