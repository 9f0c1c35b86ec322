#pragma once

#include "TfrmBase.h"

class QProgressBar;

namespace vz {

// "自动日始日结": opened by the main window on the first start of a new calendar day; closes the
// business day and begins the next one by itself, once, and closes.
class TfrmAutoDayOver : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmAutoDayOver(QWidget *parent = nullptr);

    QProgressBar *progressBar() const { return m_bar; }
    void RunOnce();

private:
    QProgressBar *m_bar = nullptr;
    bool m_started = false;
};

} // namespace vz
