#pragma once

#include "Connection.h"
#include "TfrmBase.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace vz {

class BackgroundQuery;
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
    QProgressBar *queryProgress() const { return m_progress; }
    QPushButton *btnCancelQuery() const { return m_cancel; }

    // Runs work on a thread with a connection of its own to the screen's database, then done on
    // this window; the window stays responsive meanwhile. A run longer than ProgressDelayMs shows
    // a busy bar and a cancel button. A failure shows its message; a cancelled run calls nothing.
    // 查询 waits while a run is going.
    void runQuery(std::function<void(Connection &)> work, std::function<void()> done);
    bool queryRunning() const { return m_running != nullptr; }
    void cancelQuery();
    static constexpr int ProgressDelayMs = 500;

protected:
    virtual void QueryClick() {}
    virtual void PrintClick() {}
    virtual void PreviewClick() {}

private:
    void queryFinished();

    QTabWidget *m_pages = nullptr;
    QWidget *m_busy = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    BackgroundQuery *m_running = nullptr;
    QPushButton *m_query = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace vz
