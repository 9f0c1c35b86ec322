/*
 * Declares the stock ledger window: a tab widget with four pages (documents, lines, item and
 * consumption), each with its own begin and end date edits and its own table. It also holds a
 * supplier box, two item boxes and a switch button. shareDate takes all four date edits of one
 * kind and a date, and m_documents holds the loaded LedgerDocument list.
 */
#pragma once

#include "LedgerQueries.h"
#include "TfrmBase.h"

#include <array>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vz {

// The stock ledger: executed documents, the lines of the current one, an item's lines and the
// executed consumption lines, over dates that all four pages share.
class TfrmQyStoreBill : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmQyStoreBill(QWidget *parent = nullptr);

    enum PageIndex { DocumentsPage, LinesPage, ItemPage, ConsumptionPage };
    QTabWidget *pages() const { return m_tabs; }
    // std::array::at throws std::out_of_range for any page outside 0 to 3, and so does endDate and
    // grid.
    QDateEdit *beginDate(int page) const { return m_begin.at(page); }
    QDateEdit *endDate(int page) const { return m_end.at(page); }
    QLineEdit *supplier() const { return m_supplier; }
    // Only ItemPage gets m_item; every other page, DocumentsPage and LinesPage included, gets
    // m_consumedItem.
    QLineEdit *item(int page) const { return page == ItemPage ? m_item : m_consumedItem; }
    QTableWidget *grid(int page) const { return m_grids.at(page); }
    QPushButton *btnSwitch() const { return m_switch; }

    void QueryClick();

private:
    void addLedgerPage(int i, const QDate &today, const QStringList &columns, const char *caption);
    void shareDate(const std::array<QDateEdit *, 4> &edits, const QDate &d);
    void showDocumentLines();
    void pageChanged();

    QTabWidget *m_tabs = nullptr;
    std::array<QDateEdit *, 4> m_begin{};
    std::array<QDateEdit *, 4> m_end{};
    std::array<QTableWidget *, 4> m_grids{};
    QLineEdit *m_supplier = nullptr;
    QLineEdit *m_item = nullptr;
    QLineEdit *m_consumedItem = nullptr;
    QPushButton *m_switch = nullptr;
    QList<LedgerDocument> m_documents;
    bool m_syncing = false;
};

std::unique_ptr<QDialog> makeStockLedger(QWidget *owner);

} // namespace vz
