#pragma once

#include "TfrmBase.h"

class QPushButton;
class QTableWidget;

namespace vz {

// "收银统计": settled and open desks of the business date per department, read again on each
// activation and by "刷新".
class TfrmQyPosStat : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmQyPosStat(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QPushButton *btnRefresh() const { return m_refresh; }

    void RefreshClick();

protected:
    void FormActivate() override;

private:
    QTableWidget *m_grid = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace vz
