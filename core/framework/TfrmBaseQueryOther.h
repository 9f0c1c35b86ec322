#pragma once

#include "TfrmBase.h"

class QPushButton;
class QTabWidget;

namespace vz {

class DbGrid;
class EditableTable;

// Query screen: pages in pcPage, each a criteria panel above a read-only grid, and the buttons
// "查询" "打印" "预览" "退出". The concrete screen adds its pages and overrides the three steps:
//
//   int n = addPage("按日期", table);      // criteriaPanel(n) takes the date edits
//   void QueryClick() override { pageTable(currentPage())->reopen(); }
class TfrmBaseQueryOther : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseQueryOther(QWidget *parent = nullptr, const QString &caption = {});

    int addPage(const QString &title, EditableTable *table = nullptr);
    QWidget *criteriaPanel(int n) const;
    DbGrid *pageGrid(int n) const;
    EditableTable *pageTable(int n) const;
    QTabWidget *pcPage() const { return m_pages; }
    int currentPage() const;
    QPushButton *btnQuery() const { return m_query; }
    QPushButton *btnPrint() const { return m_print; }
    QPushButton *btnPreview() const { return m_preview; }
    QPushButton *btnExit() const { return m_exit; }

protected:
    virtual void QueryClick() {}
    virtual void PrintClick() {}
    virtual void PreviewClick() {}

private:
    QTabWidget *m_pages = nullptr;
    QPushButton *m_query = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace vz
