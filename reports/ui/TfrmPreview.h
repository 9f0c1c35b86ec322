#pragma once

#include "TfrmBase.h"

#include <QVariantMap>
#include <memory>

class QTimer;

namespace vz {

class PageStore;
class ReportGenerator;
class TfraRpView;
class TfrmBaseReport;

// "打印预览": the one preview window. Once on screen it creates the named report and makes its
// pages while the user already pages, zooms and prints; the report lives while the window is open.
class TfrmPreview : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget *parent = nullptr);
    ~TfrmPreview() override;

    // The open preview window, if any.
    static TfrmPreview *current();

    void setReportName(const QString &name) { m_reportName = name; }
    const QString &reportName() const { return m_reportName; }
    void setArguments(const QVariantMap &arguments) { m_arguments = arguments; }

    TfraRpView *fraRpView1() const { return m_frame; }
    QTimer *Timer1() const { return m_timer; }
    TfrmBaseReport *report() const { return m_report.get(); }
    PageStore *pages() const { return m_pages.get(); }
    bool isGenerating() const;

    // Starts the report unless it is already running.
    void Timer1Timer();

    void done(int result) override;

signals:
    void generationFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void escapePressed() override;

private:
    void endReport();

    TfraRpView *m_frame;
    QTimer *m_timer;
    QString m_reportName;
    QVariantMap m_arguments;
    std::unique_ptr<TfrmBaseReport> m_report;
    std::unique_ptr<PageStore> m_pages;
    std::unique_ptr<ReportGenerator> m_generator;
};

} // namespace vz
