#pragma once

#include <QProgressDialog>
#include <functional>

namespace vz {

// The box a long database step shows while it runs (day run, clean-up): statements done of all,
// no cancel, a wait cursor, and the window's events served between the statements so it paints.
class StepProgress {
public:
    StepProgress(QWidget *parent, const QString &label, const QString &title, const QString &objectName);
    ~StepProgress();
    StepProgress(const StepProgress &) = delete;
    StepProgress &operator=(const StepProgress &) = delete;

    // For the step to call with (done, total) between its statements.
    std::function<void(int, int)> callback();

private:
    QProgressDialog m_box;
};

} // namespace vz
