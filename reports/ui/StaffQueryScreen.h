#pragma once

#include "StaffStore.h"
#include "TfrmBaseQueryOther.h"

class QComboBox;
class QDateEdit;
class QTableWidget;

namespace vz {

class AnalysisChart;

// The frame of the operator and staff analyses: one page per StaffPage, each with the dates and
// the person choice (kept equal on every page), a grid, and the staff ranking chart beside it.
class StaffQueryScreen : public TfrmBaseQueryOther {
    Q_OBJECT
public:
    StaffQueryScreen(QWidget *parent, const QString &caption, const QList<StaffPage> &pages,
                     const char *personLabel, const QString &personSql, const QString &keyColumn,
                     const QString &nameColumn);

    QDateEdit *dtBeg(int page) const { return m_pages.at(page - 1).beg; }
    QDateEdit *dtEnd(int page) const { return m_pages.at(page - 1).end; }
    QComboBox *cmbPerson(int page) const { return m_pages.at(page - 1).person; }
    QTableWidget *grid(int page) const { return m_pages.at(page - 1).grid; }
    AnalysisChart *chart(int page) const { return m_pages.at(page - 1).chart; }
    // Whether the page has been queried since it was shown ("打印" needs that).
    bool isOpen(int page) const { return m_pages.at(page - 1).open; }
    const ResultRows &rows(int page) const { return m_pages.at(page - 1).rows; }
    QString personKey() const;
    QVariantMap reportArguments(int page) const;
    // Writes the current page's grid to a CSV file, or its printed report to a PDF file.
    void exportTo(const QString &path);

protected:
    void FormActivate() override;
    void QueryClick() override;
    void PrintClick() override;

private:
    struct Page {
        StaffPage kind;
        QDateEdit *beg, *end;
        QComboBox *person;
        QTableWidget *grid;
        AnalysisChart *chart;
        ResultRows rows;
        bool open = false;
    };
    void syncFrom(int page);
    QList<Page> m_pages;
    QString m_personSql, m_key, m_name;
    bool m_syncing = false;
};

} // namespace vz
