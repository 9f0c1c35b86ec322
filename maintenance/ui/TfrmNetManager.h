#pragma once

#include "TfrmBasePage.h"

class QLabel;
class QTableWidget;

namespace vz {

// "网络管理": what each workstation did last; a row can be removed. Above, on PostgreSQL: which
// server is the primary and how far its standby is behind.
class TfrmNetManager : public TfrmBasePage {
    Q_OBJECT
public:
    explicit TfrmNetManager(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QLabel *serversLabel() const { return m_servers; }

    void DeleteClick();
    void RefreshClick();
    // Reloads the rows at once when keys name the workstations, or anything
    // (TfrmNetManagerLive.cpp).
    void changesHeard(const QStringList &keys);

protected:
    void FormActivate() override;

private:
    void followChanges();

    QTableWidget *m_grid = nullptr;
    QLabel *m_servers = nullptr;
};

} // namespace vz
