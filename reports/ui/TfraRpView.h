#pragma once

#include "ReportArchive.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;

namespace vz {

class PageStore;
class ReportPageView;

// The preview frame: the preview control rpView, the page label LPage and the buttons "首页"
// "上页" "下页" "尾页" "放大" "缩小" "打印" "设置" "退出". It counts the pages as they are announced
// and keeps them in the report's archive file.
class TfraRpView : public QWidget {
    Q_OBJECT
public:
    explicit TfraRpView(QWidget *parent = nullptr);
    ~TfraRpView() override;

    ReportPageView *rpView() const { return m_view; }
    QLabel *LPage() const { return m_label; }
    QPushButton *btnFirst() const { return m_first; }
    QPushButton *btnPrior() const { return m_prior; }
    QPushButton *btnNext() const { return m_next; }
    QPushButton *btnLast() const { return m_last; }
    QPushButton *btnZoomIn() const { return m_zoomIn; }
    QPushButton *btnZoomOut() const { return m_zoomOut; }
    QPushButton *btnPrint() const { return m_print; }
    QPushButton *btnSetup() const { return m_setup; }
    QPushButton *btnExit() const { return m_exit; }

    int totalPages() const { return m_total; }
    const QString &archiveFileName() const { return m_archiveName; }

    // Binds the preview control to the pages of a report (nullptr unbinds); their announcements
    // arrive at rpViewPageAvailable.
    void bind(PageStore *store);
    // Names the printed document and the archive's PDF.
    void setDocumentTitle(const QString &title) { m_title = title; }
    void rpViewPageAvailable(int pageNumber);
    // Completes the archive with the pages made so far; later pages are not archived.
    void finishArchive();
    // Created on first use with the report's paper.
    QPrinter &printer();
    // While pages are still being made, "打印" waits for the last one.
    void setGenerating(bool generating);
    bool printPending() const { return m_printPending; }

signals:
    void exitClicked();

private:
    void FirstClick();
    void PriorClick();
    void NextClick();
    void LastClick();
    void ZoomInClick();
    void ZoomOutClick();
    void PrintClick();
    void SetupClick();
    void ExitClick();
    void moveTo(int page);
    void refreshLabel();
    void archiveFailed();

    ReportPageView *m_view;
    QLabel *m_label;
    QPushButton *m_first, *m_prior, *m_next, *m_last, *m_zoomIn, *m_zoomOut, *m_print, *m_setup, *m_exit;
    QPointer<PageStore> m_store;
    QString m_title;
    int m_total = 0;
    QString m_archiveName;
    ArchiveWriter m_archive;
    std::unique_ptr<QPrinter> m_printer;
    bool m_generating = false;
    bool m_printPending = false;
};

} // namespace vz
