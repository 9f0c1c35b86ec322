#pragma once

#include "ReportBand.h"

#include <QFont>
#include <QObject>
#include <QStringList>

class QPainter;
class QTimer;

namespace vz {

class PageStore;
class TfrmBaseReport;

// The reports' "宋体", on an installed Chinese serif face.
QFont reportFont(double pointSize, bool bold);

// Lays the bands of a report out on pages and adds them to a page store, one page per turn of
// the event loop, so the preview stays usable and shows the first page as soon as it exists.
class ReportGenerator : public QObject {
    Q_OBJECT
public:
    ReportGenerator(TfrmBaseReport &report, PageStore &store, QObject *parent = nullptr);
    ~ReportGenerator() override;

    // Starts making pages; the first turn prepares the report (its statements run there).
    void start();
    // Stops after the page in hand; the pages made so far stay in the store.
    void stop();
    bool isRunning() const { return m_started && !m_finished; }
    bool isFinished() const { return m_finished; }

    // Makes one page; false when the report is complete. start() calls it from a zero timer.
    bool producePage();

signals:
    // The report has run its statements and set its titles (also when that failed).
    void prepared();
    void finished();
    // A database failure while preparing or reading; the pages made so far stay.
    void failed(const QString &message);

private:
    void tick();
    void fail(const QString &message);
    void end();
    void drawBand(QPainter &p, const ReportBand &band, double y, QStringList &text) const;

    TfrmBaseReport &m_report;
    PageStore &m_store;
    QTimer *m_timer;
    QList<ReportBand> m_pending;
    bool m_started = false;
    bool m_prepared = false;
    bool m_bandsDone = false;
    bool m_finished = false;
};

} // namespace vz
