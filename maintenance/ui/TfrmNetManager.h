#pragma once

#include "TfrmBasePage.h"

class QTableWidget;

namespace vz {

// "网络管理": what each workstation did last; a row can be removed.
class TfrmNetManager : public TfrmBasePage {
    Q_OBJECT
public:
    explicit TfrmNetManager(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }

    void DeleteClick();
    void RefreshClick();

protected:
    void FormActivate() override;

private:
    QTableWidget *m_grid = nullptr;
};

} // namespace vz
