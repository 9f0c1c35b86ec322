#pragma once

#include "AutoTicketRunner.h"

#include "DispatchTickets.h"
#include "TfrmBase.h"

#include <QAbstractTableModel>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace vz {

// The dispatch lines of a grid, with the columns a screen asks for by field name
// ("SendFlag", "ID", "OrderTime", "DESKNAME", "FOODNO", "NAME", "UNIT", "ORDERCOUNT", "TYPE",
// "BNNAME", "REMARK").
class DispatchLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
    };
    explicit DispatchLineModel(QList<Column> columns, QObject *parent = nullptr);
    void setLines(QList<DispatchLine> lines);
    const QList<DispatchLine> &lines() const { return m_lines; }
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Column> m_columns;
    QList<DispatchLine> m_lines;
};

// A read-only, row-select grid of dispatch lines that keeps the selected line across reloads.
class DispatchGrid {
public:
    DispatchGrid(QWidget *parent, QList<DispatchLineModel::Column> columns);
    QTableView *view() const { return m_view; }
    DispatchLineModel *model() const { return m_model; }
    void setLines(QList<DispatchLine> lines); // keeps the selected line when it is still listed
    const DispatchLine *current() const;
    qint64 currentId() const;
    void move(int step); // F3 up, F4 down

private:
    QTableView *m_view;
    DispatchLineModel *m_model;
};

// "吧厨出品": the lines this workstation handles, refreshed as notices arrive (a minute at most), printing
// the tickets of new lines on its own; reprints one line and clears printed lines off the list.
class TfrmOutRoom : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmOutRoom(QWidget *parent = nullptr);
    ~TfrmOutRoom() override;

    // The printers of the ticket runs; null: the computer's printers.
    void setTicketPrinters(TicketPrinterFactory printers);

    // The timer's step: nothing unless the board is the active window and no run is going on.
    void timerTick();
    // Re-reads the list and starts printing the new lines on the ticket runner; does nothing while
    // a run is in progress. The list is read again when the run has finished.
    void refreshAndPrint();
    void reloadList(); // errors ignored: the list stays as it was

    DispatchGrid *grid() const { return m_grid.get(); }
    QTimer *timer() const { return m_timer; }
    QLabel *lbPrintFailure() const { return m_failure; }
    QLabel *detail(const QString &field) const;
    QPushButton *button(const char *objectName) const;
    bool ticketRunning() const { return m_runner->running(); }
    AutoTicketRunner *ticketRunner() const { return m_runner; }

    void PrintTicketClick(); // F2 小票
    void DeskMapClick();     // F5 房态
    void ClearClick();       // F6 清空

protected:
    void FormActivate() override;
    void escapePressed() override { reject(); }

private:
    void followChanges();
    void showDetail();
    void showRun(const TicketRunResult &result);
    void runFinished(const TicketRunResult &result);

    std::unique_ptr<DispatchGrid> m_grid;
    QHash<QString, QLabel *> m_details;
    QLabel *m_failure = nullptr;
    QTimer *m_timer = nullptr;
    AutoTicketRunner *m_runner = nullptr; // every run of the board, off the window's thread
    bool m_asked = false;                 // the run going on is a reprint the user asked for
    QHash<QString, QStringList> m_stations; // this workstation's stations and their desks
};

// A ticket run the user asked for is starting: false (and a message) when the runner is busy.
bool StartAskedTicketRun(TfrmBase *w, AutoTicketRunner *runner, const TicketRunOrder &order);
// A reprint the user asked for: says when there is nothing to print, checks the right, asks the
// question and starts the run; false when it did not start.
bool StartAskedReprint(TfrmBase *w, AutoTicketRunner *runner, const TicketRunOrder &order, const char *question);
// What a finished run the user asked for tells: its failures on the label, or that it printed
// nothing.
void ShowAskedTicketRun(TfrmBase *w, QLabel *failure, const TicketRunResult &result);

// Main-window action miBarOut.
std::unique_ptr<QDialog> makeOutRoom(QWidget *owner);

} // namespace vz
