#pragma once

#include "ChainTables.h"
#include "TfrmBase.h"

#include <array>

class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vz {

class AnalysisChart;

// "总部汇总分析": Mezzor's main window in head-office mode. Reads only the head office's own
// database (the venues' day sums as they arrived): no front desk, no venue menus. Each section
// is read when its tab is shown after the range or the venues changed.
class TfrmChainAnalysis : public TfrmBase {
    Q_OBJECT
public:
    using Section = ChainTables::Section;

    explicit TfrmChainAnalysis(Connection &head, QWidget *parent = nullptr);

    Connection &head() const { return m_head; }
    QLabel *lbArrived() const { return m_arrived; }
    QDateEdit *dtBeg() const { return m_beg; }
    QDateEdit *dtEnd() const { return m_end; }
    QSpinBox *edTop() const { return m_top; }
    QToolButton *btnVenues() const { return m_venueButton; }
    QTabWidget *pcSections() const { return m_tabs; }
    QTableWidget *grid(Section s) const { return m_pages[int(s)].grid; }
    // None for a section without a chart.
    AnalysisChart *chart(Section s) const { return m_pages[int(s)].chart; }
    QPushButton *btnQuery() const { return m_query; }
    QPushButton *btnExportCsv() const { return m_csv; }
    QPushButton *btnExportPdf() const { return m_pdf; }
    QPushButton *btnPrint() const { return m_print; }

    ChainFilter filter() const;
    // Ticks exactly these venues (empty: all).
    void chooseVenues(const QStringList &venues);
    Section currentSection() const;
    const ChainTable &table(Section s) const { return m_pages[int(s)].table; }
    // The printed report's arguments for the shown section.
    QVariantMap reportArguments() const;

    // Reads the arrived days and the venues, then the shown section; the steps of the buttons.
    void QueryClick();
    void exportCsv(const QString &path);
    void exportPdf(const QString &path);
    void PrintClick();

protected:
    void FormActivate() override;
    bool decoratesCaption() const override { return false; }

private:
    struct Page {
        QTableWidget *grid = nullptr;
        AnalysisChart *chart = nullptr;
        ChainTable table;
        bool stale = true;
    };
    void readArrived();
    void showSection();
    void showVenueChoice();
    void markStale();

    Connection &m_head;
    QLabel *m_arrived;
    QDateEdit *m_beg, *m_end;
    QSpinBox *m_top;
    QToolButton *m_venueButton;
    QMenu *m_venueMenu;
    QTabWidget *m_tabs;
    QPushButton *m_query, *m_csv, *m_pdf, *m_print;
    std::array<Page, ChainTables::SectionCount> m_pages;
    bool m_rangeSet = false;
};

} // namespace vz
