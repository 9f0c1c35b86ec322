#pragma once

#include "DeskDishStore.h"
#include "TfrmBaseQueryOther.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

namespace vz {

class AnalysisChart;

// "酒菜分析": how much of each dish was ordered, given, returned and sold in a range of business
// days, on five pages filtered by big category, department, dispatch type, shift or one dish, with
// a chart of the best sellers beside each page's grid. The pages share their dates and sort.
class TfrmQyContents : public TfrmBaseQueryOther {
    Q_OBJECT
public:
    explicit TfrmQyContents(QWidget *parent = nullptr);

    static constexpr int PageCount = 5;
    struct Page {
        QDateEdit *beg = nullptr;
        QDateEdit *end = nullptr;
        QComboBox *sort = nullptr;
        QCheckBox *filter = nullptr;
        QComboBox *choice = nullptr; // none on the dish page
        QLineEdit *dishNo = nullptr; // the dish page only
        QTableWidget *grid = nullptr;
        AnalysisChart *chart = nullptr;
        QPushButton *exportButton = nullptr;
        QList<DishRow> rows;
        bool hasResult = false;
    };
    // 0 to 4, in page order.
    const Page &page(int index) const { return m_pages[index]; }
    // Arguments of the report for the current page, also what its query reads.
    QVariantMap reportArguments() const;

    // Writes the current page's grid to a CSV file, or its printed report to a PDF file.
    void exportTo(const QString &path);

protected:
    void FormActivate() override;
    void QueryClick() override;
    void PrintClick() override;

private:
    void buildPage(int index);
    int current() const { return currentPage() - 1; }

    Page m_pages[PageCount];
    bool m_choicesFilled = false;
};

} // namespace vz
