/*
 * Builds the stock statistics window on the base query form. It has a day page, whose table has a
 * purchase-suggestion column and an all or purchase-only choice, and a history page with a begin
 * and end date. Both pages have optional store and big-category filters. The constructor loads
 * stores, big categories and the business date once and shares them between both pages. QueryClick
 * turns the current page's controls into a StockQueryRequest through chosenQuery, reopens that
 * page's table with the request's statement, and keeps the request per page only when this works.
 * PrintClick previews the report from that kept request, so printing follows the last successful
 * query, not what the controls show now.
 */
#include "TfrmStoreStat.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "ReportPreview.h"
#include "StockTexts.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vz {

namespace {

namespace st = texts::stock;

// Three text columns come first, then ten quantity columns of ColumnKind::Money. With
// withSuggestion a JHSL column is appended last, so the day table has 14 columns and the history
// table 13.
QList<ColumnDef> stockColumns(bool withSuggestion) {
    auto quantity = [](const char *name, const char *caption) {
        return ColumnDef{.name = QLatin1String(name), .caption = tr8(caption), .kind = ColumnKind::Money};
    };
    QList<ColumnDef> cols = {{.name = QStringLiteral("FOODNO"), .caption = tr8(st::ColNo)},
                             {.name = QStringLiteral("NAME"), .caption = tr8(st::ColName)},
                             {.name = QStringLiteral("UNIT"), .caption = tr8(st::ColUnit)},
                             quantity("JZSL", st::ColJZSL),
                             quantity("RKSL", st::ColRKSL),
                             quantity("DRSL", st::ColDRSL),
                             quantity("YYSL", st::ColYYSL),
                             quantity("XHSL", st::ColXHSL),
                             quantity("WXSL", st::ColWXSL),
                             quantity("DCSL", st::ColDCSL),
                             quantity("THSL", st::ColTHSL),
                             quantity("BSSL", st::ColBSSL),
                             quantity("XCSL", st::ColXCSL)};
    if (withSuggestion) {
        // A tick where the lower limit is reached: the item needs buying.
        ColumnDef jhsl{.name = QStringLiteral("JHSL"), .caption = tr8(st::ColJHSL)};
        // The raw JHSL value is read as Money and compared with a default-constructed Money. At or
        // above it the tick shows, and below it the cell is blank.
        jhsl.display = [](const QVariant &v) {
            return Money::fromRaw(v.toLongLong()) >= Money() ? tr8(st::PurchaseTick) : QString();
        };
        cols.append(jhsl);
    }
    return cols;
}

EditableTable *stockTable(QObject *owner, const QString &name, bool withSuggestion) {
    auto *t = new EditableTable(owner);
    t->setObjectName(name);
    // Both pages' tables read DAYJZB, with FOODNO as the key column.
    t->setTable(QStringLiteral("DAYJZB"), {QStringLiteral("FOODNO")});
    t->setColumns(stockColumns(withSuggestion));
    return t;
}

void fill(QComboBox *box, const QList<CodeName> &rows) {
    for (const CodeName &r : rows)
        box->addItem(r.name, r.code);
    // No item is left chosen, so a ticked filter box still filters nothing until the user picks an
    // entry; chosenQuery checks currentIndex >= 0.
    box->setCurrentIndex(-1);
}

QDateEdit *dateBox(QWidget *parent, const QString &name, const QDate &date) {
    auto *d = new QDateEdit(date, parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// The number, name and unit columns get fixed widths and the rest 54 px. The row-number header is
// wide enough for "999" plus 8 px, which fits three-digit row numbers.
void sizeColumns(DbGrid *grid) {
    grid->horizontalHeader()->setDefaultSectionSize(54);
    grid->setColumnWidth(0, 56);
    grid->setColumnWidth(1, 120);
    grid->setColumnWidth(2, 40);
    grid->verticalHeader()->setFixedWidth(grid->fontMetrics().horizontalAdvance(QStringLiteral("999")) + 8);
}

} // namespace

TfrmStoreStat::TfrmStoreStat(QWidget *parent) : TfrmBaseQueryOther(parent, tr8(st::StatCaption)) {
    setObjectName(QStringLiteral("TfrmStoreStat"));
    setHelpTopic(tr8(st::StatHelp));
    btnPreview()->hide();

    QList<CodeName> stores, bigCategories;
    // Today is kept as the fallback in case the business date cannot be read below.
    QDate busiDate = QDate::currentDate();
    // Failing, the window still opens with empty drop-downs and today's date.
    guardedQuiet([&] {
        stores = LoadStores(database());
        bigCategories = LoadBigCategories(database());
        busiDate = CurrentBusiDate(database());
    });

    m_day = stockTable(this, QStringLiteral("qyDay"), true);
    // Elsewhere pages are told apart only by DayPage and HistoryPage, so the indices addPage
    // returns here are expected to match those constants.
    const int day = addPage(tr8(st::PageOfDay), m_day);
    QWidget *dayPanel = criteriaPanel(day);
    m_dayFilters = buildFilters(dayPanel, stores, bigCategories);
    auto *range = new QGroupBox(tr8(st::Range), dayPanel);
    range->setObjectName(QStringLiteral("gbRange"));
    auto *rangeRow = new QHBoxLayout(range);
    rangeRow->setContentsMargins(6, 2, 6, 2);
    m_all = new QRadioButton(tr8(st::RangeAll), range);
    m_all->setObjectName(QStringLiteral("rbAll"));
    m_purchase = new QRadioButton(tr8(st::RangePurchase), range);
    m_purchase->setObjectName(QStringLiteral("rbPurchase"));
    // With "all" checked at start, chosenQuery sends purchaseOnly false until the user picks the
    // purchase button.
    m_all->setChecked(true);
    rangeRow->addWidget(m_all);
    rangeRow->addWidget(m_purchase);
    // The criteria panel is taken to carry a horizontal layout. The filters, the range box and a
    // final stretch are appended to it in that order.
    auto *dayRow = static_cast<QHBoxLayout *>(dayPanel->layout());
    dayRow->addWidget(range);
    dayRow->addStretch(1);
    sizeColumns(pageGrid(day));

    m_history = stockTable(this, QStringLiteral("qyHistory"), false);
    const int history = addPage(tr8(st::PageHistory), m_history);
    QWidget *historyPanel = criteriaPanel(history);
    auto *historyRow = static_cast<QHBoxLayout *>(historyPanel->layout());
    historyRow->addWidget(new QLabel(tr8(st::BeginDate), historyPanel));
    // Both dates start on the business date, so a first history query covers a single day.
    m_begin = dateBox(historyPanel, QStringLiteral("dtBegin"), busiDate);
    historyRow->addWidget(m_begin);
    historyRow->addWidget(new QLabel(tr8(st::EndDate), historyPanel));
    m_end = dateBox(historyPanel, QStringLiteral("dtEnd"), busiDate);
    historyRow->addWidget(m_end);
    historyRow->addSpacing(12);
    m_historyFilters = buildFilters(historyPanel, stores, bigCategories);
    historyRow->addStretch(1);
    sizeColumns(pageGrid(history));

    auto *help = new QPushButton(tr8(texts::HelpButton), btnQuery()->parentWidget());
    help->setObjectName(QStringLiteral("btnHelp"));
    // Inserting at index 0 puts the help button first in the row that holds the query button.
    static_cast<QHBoxLayout *>(btnQuery()->parentWidget()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    resize(960, 560);
}

// Both pages share the same store and category lists but get separate widgets.
TfrmStoreStat::Filters TfrmStoreStat::buildFilters(QWidget *panel, const QList<CodeName> &stores,
                                                   const QList<CodeName> &bigCategories) {
    auto *row = static_cast<QHBoxLayout *>(panel->layout());
    Filters f;
    f.chooseStore = new QCheckBox(tr8(st::ChooseStore), panel);
    f.chooseStore->setObjectName(QStringLiteral("cbChooseStore"));
    f.store = new QComboBox(panel);
    f.store->setObjectName(QStringLiteral("cbStore"));
    f.store->setMinimumWidth(110);
    fill(f.store, stores);
    f.chooseBigCategory = new QCheckBox(tr8(st::ChooseBigCategory), panel);
    f.chooseBigCategory->setObjectName(QStringLiteral("cbChooseBigCategory"));
    f.bigCategory = new QComboBox(panel);
    f.bigCategory->setObjectName(QStringLiteral("cbBigCategory"));
    f.bigCategory->setMinimumWidth(110);
    fill(f.bigCategory, bigCategories);
    for (auto [box, choice] :
         {std::pair{f.chooseStore, f.store}, std::pair{f.chooseBigCategory, f.bigCategory}}) {
        // Each combo stays hidden until its check box is ticked. Unticking hides it again but
        // keeps its current item, and chosenQuery ignores it then because the box is unticked.
        choice->setVisible(false);
        connect(box, &QCheckBox::toggled, choice, &QWidget::setVisible);
        row->addWidget(box);
        row->addWidget(choice);
    }
    return f;
}

// The page decides which extras are set. History requests get the two dates, and day requests get
// purchaseOnly from the radio buttons. For example, on the day page with the store box ticked and
// store "S1" chosen, store is set to S1's code, its name goes into storeName, and no dates are
// set.
StockQueryRequest TfrmStoreStat::chosenQuery(int page) const {
    const Filters &f = filters(page);
    StockQueryRequest r;
    r.history = page == HistoryPage;
    // A ticked box without a choice filters nothing.
    if (f.chooseStore->isChecked() && f.store->currentIndex() >= 0) {
        r.filter.store = f.store->currentData().toString();
        r.storeName = f.store->currentText();
    }
    if (f.chooseBigCategory->isChecked() && f.bigCategory->currentIndex() >= 0) {
        r.filter.bigCategory = f.bigCategory->currentData().toString();
        r.bigCategoryName = f.bigCategory->currentText();
    }
    if (r.history) {
        r.begin = m_begin->date();
        r.end = m_end->date();
    } else {
        r.filter.purchaseOnly = m_purchase->isChecked();
    }
    return r;
}

// Any page other than DayPage returns the history request.
std::optional<StockQueryRequest> TfrmStoreStat::lastQuery(int page) const {
    return page == DayPage ? m_lastDay : m_lastHistory;
}

void TfrmStoreStat::QueryClick() {
    const int page = currentPage();
    StockQueryRequest request = chosenQuery(page);
    EditableTable *table = pageTable(page);
    const bool opened = guarded([&] {
        // The day page takes the business date fresh at query time, not the value read in the
        // constructor.
        if (!request.history)
            request.busiDate = CurrentBusiDate(database());
        const StockStatement s = request.statement();
        // The table is closed before its statement and parameters are replaced, then opened again
        // with them.
        table->close();
        table->setSelect(s.sql);
        const SqlParams params = s.params;
        // The parameters are copied into the lambda by value, so the table keeps them after
        // request goes out of scope.
        table->setParameters([params] { return params; });
        table->open();
    });
    // If opening fails, the page's earlier request stays, and printing repeats that earlier query.
    if (!opened)
        return;
    (page == DayPage ? m_lastDay : m_lastHistory) = request;
}

void TfrmStoreStat::PrintClick() {
    const std::optional<StockQueryRequest> request = lastQuery(currentPage());
    // Before the first successful query on the current page nothing is printed.
    if (!request)
        return;
    ShowReportPreview(QString::fromLatin1(st::RepStock), this, request->toArguments());
}

std::unique_ptr<QDialog> makeStoreStat(QWidget *owner) {
    return std::make_unique<TfrmStoreStat>(owner);
}

} // namespace vz
