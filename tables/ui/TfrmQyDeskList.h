#pragma once

#include "TfrmBase.h"

class QTableWidget;

namespace vz {

// "房台列表": the desks of one department with their type, capacity, status and the guests of
// their open record.
class TfrmQyDeskList : public TfrmBase {
    Q_OBJECT
public:
    TfrmQyDeskList(QWidget *parent, const QString &departNo);

    QTableWidget *dgDesks() const { return m_grid; }
    void Reload();

protected:
    void escapePressed() override { reject(); }

private:
    QString m_departNo;
    QTableWidget *m_grid = nullptr;
};

} // namespace vz
