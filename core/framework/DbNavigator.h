#pragma once

#include <QWidget>

namespace vz {

class EditableTable;

// First / previous / next / last over an EditableTable.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DbNavigator(QWidget *parent = nullptr, EditableTable *table = nullptr);
    void setTable(EditableTable *table) { m_table = table; }

private:
    EditableTable *m_table = nullptr;
};

} // namespace vz
