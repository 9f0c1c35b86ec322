#pragma once

#include "TfrmBasePageInput.h"

namespace vz {

class EditableTable;
class StorePage;

// Commission staff in the chain area -> team -> employee; each page saves its rows under the
// current row of the list above it.
class TfrmPageInputEmployee : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmPageInputEmployee(QWidget *parent = nullptr);

    // Lists that drive the first two pages.
    EditableTable *qyArea() const { return m_areaList; }
    EditableTable *qyTeam() const { return m_teamList; }
    EditableTable *qy1() const { return m_employees; }
    EditableTable *qy2() const { return m_teams; }
    EditableTable *qy3() const { return m_areas; }

private:
    EditableTable *makeTable(const QString &name, const QString &table, const QString &key, const QString &select);
    QWidget *listBox(QWidget *page, const QString &title, EditableTable *list, bool first);
    void buildEmployeesPage();
    void buildTeamsPage();
    void buildAreasPage();

    EditableTable *m_areaList = nullptr;
    EditableTable *m_teamList = nullptr;
    EditableTable *m_employees = nullptr;
    EditableTable *m_teams = nullptr;
    EditableTable *m_areas = nullptr;
};

} // namespace vz
