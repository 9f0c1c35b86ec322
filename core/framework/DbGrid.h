#pragma once

#include <QTableView>

namespace vz {

class EditableTable;

// Row-select grid of an EditableTable: the selected row is the table's current row and the
// other way round. Edits in place only where the table and the column allow it.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr, EditableTable *table = nullptr);
    void setTable(EditableTable *table);
    EditableTable *table() const { return m_table; }
    // Whether cells may be typed into (the screen's "edit in place" choice).
    void setEditInPlace(bool on);
    // Widths of the first columns, kept when the table is read again.
    void setColumnWidths(const QList<int> &widths);

private:
    void showCurrent();
    EditableTable *m_table = nullptr;
};

} // namespace vz
