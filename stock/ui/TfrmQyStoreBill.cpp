/*
 * Shows the stock ledger in four tabs: documents, the lines of the chosen document, one item's
 * movements, and consumption lines. Each tab has its own begin and end dates, kept equal across
 * tabs by shareDate, and every tab but the lines tab has a typed filter. QueryClick runs the query
 * for the current tab only. The documents grid is keyed by document number, and its current row
 * drives the lines tab through showDocumentLines. A tab's index equals its index in m_begin, m_end
 * and m_grids, because the pages are added in that order.
 */
#include "TfrmQyStoreBill.h"

#include "ConsumptionTexts.h"
#include "MaterialWidgets.h"
#include "StockStore.h"
#include "Texts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace {

namespace lt = texts::ledger;

// Translates each caption with tr8, keeping their order.
QStringList titles(std::initializer_list<const char *> words) {
    QStringList out;
    for (const char *w : words)
        out << tr8(w);
    return out;
}

// Month and day only, so 7 March shows as "03/07" and the year is dropped.
QString monthDay(const QDate &d) {
    return d.toString(QStringLiteral("MM/dd"));
}

// Nine cells in the order of the line titles built in the constructor: date, type, code, name,
// unit, price, quantity, amount, remark.
QStringList lineRow(const LedgerLine &l) {
    return {monthDay(l.BUSIDATE), l.DOCTYPENAME,   l.FOODNO,         l.FOODNAME, l.UNIT,
            l.DJ.toString(2),     l.SL.toString(), l.JE.toString(2), l.REMARK};
}

QList<QStringList> lineRows(const QList<LedgerLine> &lines) {
    QList<QStringList> rows;
    for (const LedgerLine &l : lines)
        rows.append(lineRow(l));
    return rows;
}

// An item's lines with the stock after each; the day's use rows show the change as quantity.
QList<QStringList> balanceRows(const QList<ItemBalanceRow> &balance) {
    QList<QStringList> rows;
    for (const ItemBalanceRow &b : balance) {
        // A row without a line is a day's use: its date, its type and the change in the quantity
        // cell at index 6, with the other cells blank. Every row then gets the balance as its
        // tenth cell, under the item page's extra balance column.
        QStringList row = b.line ? lineRow(*b.line) : QStringList{monthDay(b.day),     b.type, {}, {}, {}, {},
                                                                  b.change.toString(), {},     {}};
        rows.append(row << b.balance.toString());
    }
    return rows;
}

} // namespace

TfrmQyStoreBill::TfrmQyStoreBill(QWidget *parent) : TfrmBase(parent, tr8(lt::Caption)) {
    setObjectName(QStringLiteral("TfrmQyStoreBill"));
    setReportTitle(tr8(lt::Caption));
    setHelpTopic(tr8(lt::Help));
    // The system date is the fallback; CurrentBusiDate's business date replaces it, and every
    // page's two date edits start from it.
    QDate today = QDate::currentDate();
    guardedQuiet([&today] { today = CurrentBusiDate(shared()); });

    auto *outer = new QVBoxLayout(pnBaseHint());
    outer->setContentsMargins(4, 4, 4, 4);
    m_tabs = new QTabWidget(pnBaseHint());
    m_tabs->setObjectName(QStringLiteral("pcLedger"));
    outer->addWidget(m_tabs, 1);
    const QStringList lineTitles = titles({lt::ColDate, lt::ColType, lt::ColCode, lt::ColName, lt::ColUnit,
                                           lt::ColPrice, lt::ColQuantity, lt::ColAmount, lt::ColRemark});
    // One column list per page, in tab order; the item page repeats the line titles and adds a
    // balance column.
    const std::array<QStringList, 4> columns = {
        titles({lt::ColDate, lt::ColType, lt::ColStore, lt::ColDocument, lt::Supplier, lt::ColStaff,
                lt::ColTotal, lt::ColRemark}),
        lineTitles, QStringList(lineTitles) << tr8(lt::ColBalance),
        titles({lt::ColSerial, lt::ColStore, lt::ColCode, lt::ColName, lt::ColUnit, lt::ColQuantity,
                lt::ColCostPrice, lt::ColCost, lt::ColSellPrice, lt::ColSales, lt::ColHandler, lt::ColRemark,
                lt::ColOperator, lt::ColEntered})};
    const std::array<const char *, 4> captions = {lt::PageDocuments, lt::PageLines, lt::PageItem,
                                                  lt::PageConsumption};
    for (int i = 0; i < 4; ++i) {
        addLedgerPage(i, today, columns[i], captions[i]);
    }

    // Document numbers and entry times are read whole.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("J20250101001001")) + 16;
    // Column 3 of the documents page is the document number; columns 0 and 13 of the consumption
    // page are the serial and the entry time.
    m_grids[DocumentsPage]->setColumnWidth(3, numberWidth);
    m_grids[ConsumptionPage]->setColumnWidth(0, numberWidth);
    m_grids[ConsumptionPage]->setColumnWidth(
        13, fontMetrics().horizontalAdvance(QStringLiteral("2025-01-01 00:00")) + 16);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *help = new QPushButton(tr8(texts::HelpButton), pnBaseHint());
    m_switch = new QPushButton(tr8(lt::ToLines), pnBaseHint());
    m_switch->setObjectName(QStringLiteral("btnSwitch"));
    auto *query = new QPushButton(tr8(texts::QueryButton), pnBaseHint());
    query->setObjectName(QStringLiteral("btnQuery"));
    auto *exit = new QPushButton(tr8(texts::InputExit), pnBaseHint());
    for (QPushButton *b : {help, m_switch, query, exit})
        row->addWidget(b);
    outer->addLayout(row);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    connect(query, &QPushButton::clicked, this, &TfrmQyStoreBill::QueryClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // The switch moves only between the documents and lines tabs; pageChanged hides it on the
    // others.
    connect(m_switch, &QPushButton::clicked, this, [this] {
        m_tabs->setCurrentIndex(m_tabs->currentIndex() == DocumentsPage ? LinesPage : DocumentsPage);
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &TfrmQyStoreBill::pageChanged);
    // A new current document refills the lines tab.
    connect(m_grids[DocumentsPage], &QTableWidget::currentCellChanged, this,
            [this] { guarded([this] { showDocumentLines(); }); });
    // Called once directly so the switch's text and visibility match the first tab before any
    // change signal.
    pageChanged();
    // The first query runs at open, for the tab shown first.
    guardedQuiet([this] { QueryClick(); });
    resize(1000, 640);
}

// A page: its dates and typed filter above its grid.
void TfrmQyStoreBill::addLedgerPage(int i, const QDate &today, const QStringList &columns,
                                    const char *caption) {
    // Builds page i with both dates at today. The lines page has no typed filter, so typed stays
    // null there; the documents page filters by supplier, the others by item.
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    auto *filters = new QHBoxLayout;
    m_begin[i] = new QDateEdit(today, page);
    m_end[i] = new QDateEdit(today, page);
    for (QDateEdit *d : {m_begin[i], m_end[i]}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    filters->addWidget(new QLabel(tr8(lt::Begin), page));
    filters->addWidget(m_begin[i]);
    filters->addWidget(new QLabel(tr8(lt::End), page));
    filters->addWidget(m_end[i]);
    QLineEdit *typed = nullptr;
    if (i != LinesPage) {
        typed = new QLineEdit(page);
        filters->addWidget(new QLabel(tr8(i == DocumentsPage ? lt::Supplier : lt::Item), page));
        filters->addWidget(typed);
    }
    filters->addStretch(1);
    layout->addLayout(filters);
    // Grid object names carry the page index.
    m_grids[i] = MakeGrid(page, QStringLiteral("grPage%1").arg(i), columns);
    layout->addWidget(m_grids[i], 1);
    m_tabs->addTab(page, tr8(caption));
    // Each typed box is kept under the member its query reads.
    if (i == DocumentsPage)
        m_supplier = typed;
    else if (i == ItemPage)
        m_item = typed;
    else if (i == ConsumptionPage)
        m_consumedItem = typed;
    // The pages share their dates.
    connect(m_begin[i], &QDateEdit::dateChanged, this, [this](const QDate &d) { shareDate(m_begin, d); });
    connect(m_end[i], &QDateEdit::dateChanged, this, [this](const QDate &d) { shareDate(m_end, d); });
}

// Copies a date to the same edit on all four pages. Each setDate emits dateChanged, which comes
// back here; m_syncing makes those nested calls return at once.
void TfrmQyStoreBill::shareDate(const std::array<QDateEdit *, 4> &edits, const QDate &d) {
    if (m_syncing)
        return;
    m_syncing = true;
    for (QDateEdit *e : edits)
        e->setDate(d);
    m_syncing = false;
}

void TfrmQyStoreBill::pageChanged() {
    const int page = m_tabs->currentIndex();
    m_switch->setVisible(page == DocumentsPage || page == LinesPage);
    // The text names the other tab of the pair.
    m_switch->setText(tr8(page == DocumentsPage ? lt::ToLines : lt::ToDocuments));
}

void TfrmQyStoreBill::showDocumentLines() {
    const QString wlno = CurrentKey(m_grids[DocumentsPage]);
    // With no current document the lines grid is emptied.
    FillGrid(m_grids[LinesPage],
             wlno.isEmpty() ? QList<QStringList>{} : lineRows(QueryLedgerDocumentLines(shared(), wlno)));
}

void TfrmQyStoreBill::QueryClick() {
    guarded([this] {
        const int page = m_tabs->currentIndex();
        // The current page's own dates, which shareDate keeps equal to every other page's.
        const QDate begin = m_begin[page]->date(), end = m_end[page]->date();
        // Both tabs load the documents with the supplier filter, and the lines tab then follows
        // the current document. showDocumentLines is also called directly, because refilling may
        // leave the current cell where it was, and then no change signal is emitted.
        if (page == DocumentsPage || page == LinesPage) {
            m_documents = QueryLedgerDocuments(shared(), begin, end, m_supplier->text().trimmed());
            QList<QStringList> rows;
            QStringList keys;
            for (const LedgerDocument &d : m_documents) {
                rows.append({monthDay(d.BUSIDATE), d.DOCTYPENAME, d.STNAME, d.WLNO, d.UISHORTNAME, d.ZYNAME,
                             d.TOTALMONEY.toString(2), d.REMARK});
                keys << d.WLNO;
            }
            FillGrid(m_grids[DocumentsPage], rows, keys);
            showDocumentLines();
        } else if (page == ItemPage) {
            const QString item = m_item->text().trimmed();
            // One item has a running balance; the lines of every item have none.
            FillGrid(m_grids[ItemPage], item.isEmpty()
                                            ? lineRows(QueryLedgerItemLines(shared(), begin, end, item))
                                            : balanceRows(QueryItemBalance(shared(), begin, end, item)));
        } else {
            // Consumption rows get no keys; the fourteen cells follow the consumption page's
            // titles.
            QList<QStringList> rows;
            for (const ConsumptionLine &l :
                 QueryLedgerConsumption(shared(), begin, end, m_consumedItem->text().trimmed()))
                rows.append({l.XSNO, l.STNAME, l.FOODNO, l.FOODNAME, l.UNIT, l.SL.toString(),
                             l.DJ.toString(2), l.ZJE.toString(2), l.SJ.toString(2), l.SellMoney.toString(2),
                             l.ZYNAME, l.REMARK, l.BNNAME,
                             l.CZDATE.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
            FillGrid(m_grids[ConsumptionPage], rows);
        }
    });
}

// Builds the ledger dialog for owner.
std::unique_ptr<QDialog> makeStockLedger(QWidget *owner) {
    return std::make_unique<TfrmQyStoreBill>(owner);
}

} // namespace vz
