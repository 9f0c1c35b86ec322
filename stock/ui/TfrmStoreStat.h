#pragma once

#include "StockStore.h"
#include "TfrmBaseQueryOther.h"

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;

namespace vz {

class EditableTable;

// Stock statistics: the stock of the business date, with the purchase suggestion, and the stock
// history of a date range, each filtered by store and big category, and their printed report.
class TfrmStoreStat : public TfrmBaseQueryOther {
    Q_OBJECT
public:
    explicit TfrmStoreStat(QWidget *parent = nullptr);

    // The controls of one page's filters.
    struct Filters {
        QCheckBox *chooseStore = nullptr;
        QComboBox *store = nullptr;
        QCheckBox *chooseBigCategory = nullptr;
        QComboBox *bigCategory = nullptr;
    };

    static constexpr int DayPage = 1;
    static constexpr int HistoryPage = 2;

    EditableTable *qyDay() const { return m_day; }
    EditableTable *qyHistory() const { return m_history; }
    const Filters &filters(int page) const { return page == DayPage ? m_dayFilters : m_historyFilters; }
    QRadioButton *rbAll() const { return m_all; }
    QRadioButton *rbPurchase() const { return m_purchase; }
    QDateEdit *dtBegin() const { return m_begin; }
    QDateEdit *dtEnd() const { return m_end; }

    // What the page's controls ask for now.
    StockQueryRequest chosenQuery(int page) const;
    // The last query run on a page, which "打印" repeats; none before the first one.
    std::optional<StockQueryRequest> lastQuery(int page) const;

    void QueryClick() override;
    void PrintClick() override;

private:
    Filters buildFilters(QWidget *panel, const QList<CodeName> &stores, const QList<CodeName> &bigCategories);

    EditableTable *m_day = nullptr;
    EditableTable *m_history = nullptr;
    Filters m_dayFilters;
    Filters m_historyFilters;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_purchase = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    std::optional<StockQueryRequest> m_lastDay;
    std::optional<StockQueryRequest> m_lastHistory;
};

// The screen of the main window's action miStoreStat.
std::unique_ptr<QDialog> makeStoreStat(QWidget *owner);

} // namespace vz
