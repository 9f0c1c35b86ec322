#pragma once

#include "DeskMapStore.h"
#include "TfrmBase.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QSize>
#include <QStringList>
#include <cstddef>
#include <functional>

class QComboBox;
class QGroupBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace vz {

// The cells of a desk map: 8 per row, each the desk at row * 8 + column or a spare entry.
class DeskMapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int Columns = 8;
    static constexpr int RowHeight = 64;
    // Role of the cell's index into the array (int).
    static constexpr int IndexRole = Qt::UserRole + 1;

    explicit DeskMapModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setDesks(int deskCount) {
        beginResetModel();
        m_count = deskCount;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int m_count = 0;
};

// How one text of a desk cell is drawn: the largest font from 12 pixels down that shows it whole
// in its box, on one row or, for a long name, on as many rows as the box holds. Only a text that
// fits no way is cut short (the cell's tooltip then carries it whole).
struct CellText {
    int pixelSize = 12;
    int rowHeight = 0;
    QStringList rows;
};
CellText FitCellText(const QString &text, const QFont &font, const QSize &box);

// One display mode of a map's mode button: its code and the caption the button shows.
struct DeskMapMode {
    const char *code;
    const char *caption;
};
// Where code stands in the cycle; the first mode for an unknown code.
template <std::size_t N> int DeskMapModeIndex(const DeskMapMode (&modes)[N], const QString &code) {
    for (int i = 0; i < int(N); ++i)
        if (code == QLatin1String(modes[i].code))
            return i;
    return 0;
}
// A button under a desk map: Enter on the grid never presses it.
QPushButton *DeskMapButton(QWidget *parent, const char *name, const QString &caption);

// "点菜收银基类": the desk map of one department, its legend with counters, the desk information
// panel, the clock, the changes made elsewhere and the one-minute refresh. Descendants add their actions.
class TfrmBaseOrderDishes : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseOrderDishes(QWidget *parent = nullptr, const QString &caption = {});

    // Fills the array for the current department; the number of desks.
    int Build();
    // Builds, sizes the grid, repaints it and refreshes the information panel. Database errors
    // are shown; the map keeps its last picture. Does nothing while a build runs.
    virtual void Rebuild();
    // The timer's step: rebuilds while the window is active and no build is running. The timer
    // is the slow fallback; changes made elsewhere arrive as notices (changesHeard).
    void RefreshTick();
    // Follows what keys name at once: the named desks' tiles, the whole map on anything, on a
    // change of the desks or departments themselves, or on a named desk that left or joined
    // the shown department.
    void changesHeard(const QStringList &keys);
    // Called at the end of every rebuild (by Rebuild, the timer or a department change), for
    // the descendants' own panels; database errors throw DbError.
    virtual void rebuilt() {}

    // '0' types, '1' opening, '2' reservations, '3' amounts: picks each cell's third line.
    const QString &mode() const { return m_mode; }
    void setMode(const QString &mode);

    QString departNo() const;
    void setDepartNo(const QString &departNo);
    // PageUp / PageDown: the previous or next department of the list.
    void stepDepart(int step);

    int deskCount() const { return m_deskCount; }
    const QList<TDeskStatus> &desks() const { return m_desks; }
    // Null for a spare cell.
    const TDeskStatus *deskAt(const QModelIndex &cell) const;
    const TDeskStatus *currentDesk() const;
    QColor cellColour(const QModelIndex &cell) const;
    QColor cellTextColour(const QModelIndex &cell) const;
    // Desk number, desk name and the mode's third line; empty for a spare cell.
    QStringList cellLines(const QModelIndex &cell) const;
    // "新的手机点单" and "呼叫服务员" when the desk has them; the tile draws them as marks.
    QStringList cellMarks(const QModelIndex &cell) const;
    // The box each of the three lines of a cell is drawn in, relative to the cell's corner.
    static QRect cellLineBox(int line);

    QTableView *dgDesk() const { return m_grid; }
    DeskMapModel *deskModel() const { return m_model; }
    QComboBox *cbDepart() const { return m_cbDepart; }
    QLabel *counter(int statusCode) const { return m_counters[statusCode]; }
    QLabel *infoCaption(int i) const { return m_infoCaptions[i]; }
    QLabel *infoValue(int i) const { return m_infoValues[i]; }
    QLabel *lbOperator() const { return m_lbOperator; }
    QLabel *lbBusiDate() const { return m_lbBusiDate; }
    QLabel *lbClock() const { return m_lbClock; }
    QTableWidget *dgTypeCount() const { return m_typeCounts; }
    QTimer *refreshTimer() const { return m_refresh; }
    bool building() const { return m_building; }
    // Runs inside every build, after the reads (for tests of the re-entry guard).
    void setBuildObserver(std::function<void()> observer) { m_buildObserver = std::move(observer); }

protected:
    virtual DeskMap readMap(DeskMapStore &store, const QString &departNo);
    // The named desks as readMap reads them (DeskMapStore::Tiles).
    virtual QList<TDeskStatus> readTiles(DeskMapStore &store, const QStringList &deskNos);
    virtual void cellDoubleClicked(const TDeskStatus &) {}
    void FormActivate() override;
    void showEvent(QShowEvent *event) override;
    // Enter on a desk opens it, as a double click does.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showInfo();
    void loadTypeCounts();

    // Room for the descendants: the buttons under the map and panels under the legend.
    QHBoxLayout *buttonBar() const { return m_buttonBar; }
    QVBoxLayout *sidePanel() const { return m_side; }
    // The column of the map itself, for panels above it.
    QVBoxLayout *mapColumn() const { return m_mapColumn; }
    // After the departments or desks were changed from this window.
    void reloadDepartments();

private:
    // The constructor's groups of widgets, each built in the order the window shows them.
    QHBoxLayout *buildTopRow();
    QVBoxLayout *buildMapColumn();
    QGroupBox *buildLegend();
    QGroupBox *buildInfoPanel();
    QTableWidget *buildTypeCounts();
    void wireSignals();
    void startTimers();
    void deskDoubleClicked(const QModelIndex &cell);
    // Follows the change notices of the workstation's connection (TfrmBaseOrderDishesLive.cpp).
    void followChanges();
    void buildClock();
    void departSelected();
    // Errors throw DbError.
    void loadDepartments();
    // Rebuild without the error display; errors throw DbError.
    void refresh();
    // The named desks' tiles read again, the counters and panels after them; false (nothing
    // changed) when a named desk left or joined the department. Errors throw DbError.
    bool refreshTiles(const QStringList &deskNos);

    QString m_mode = QStringLiteral("0");
    QList<TDeskStatus> m_desks;
    int m_deskCount = 0;
    bool m_building = false;
    bool m_built = false;
    std::function<void()> m_buildObserver;

    QTableView *m_grid = nullptr;
    DeskMapModel *m_model = nullptr;
    QComboBox *m_cbDepart = nullptr;
    QLabel *m_counters[6] = {};
    QLabel *m_infoCaptions[4] = {};
    QLabel *m_infoValues[4] = {};
    QLabel *m_lbOperator = nullptr;
    QLabel *m_lbBusiDate = nullptr;
    QLabel *m_lbClock = nullptr;
    QTableWidget *m_typeCounts = nullptr;
    QTimer *m_refresh = nullptr;
    QTimer *m_clock = nullptr;
    QHBoxLayout *m_buttonBar = nullptr;
    QVBoxLayout *m_side = nullptr;
    QVBoxLayout *m_mapColumn = nullptr;
};

} // namespace vz
