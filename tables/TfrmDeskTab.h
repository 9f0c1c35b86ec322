#pragma once

#include "TfrmBase.h"

namespace vz {

// "房台帐单": the cashier's window for one desk. (Being built.)
class TfrmDeskTab : public TfrmBase {
    Q_OBJECT
public:
    TfrmDeskTab(QWidget *parent, const QString &deskNo);

    const QString &deskNo() const { return m_deskNo; }
    // Re-reads everything for the current desk.
    void Show();
    // Re-runs the bill and the line list.
    void RefreshAmounts();

private:
    QString m_deskNo;
};

} // namespace vz
