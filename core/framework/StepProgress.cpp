/*
 * Shows a window-modal progress box with no cancel button for the lifetime of the object, with a
 * wait cursor pushed in the constructor and popped in the destructor. callback() hands the running
 * step a function that sets the range and value and serves non-input events so the box repaints.
 */
#include "StepProgress.h"

#include <QApplication>

namespace vz {

StepProgress::StepProgress(QWidget *parent, const QString &label, const QString &title, const QString &objectName)
    : m_box(label, QString(), 0, 1, parent) {
    m_box.setObjectName(objectName);
    m_box.setWindowTitle(title);
    m_box.setWindowModality(Qt::WindowModal);
    // A zero minimum duration plus setValue(0) makes the box appear at once instead of after the
    // default delay.
    m_box.setMinimumDuration(0);
    m_box.setCancelButton(nullptr);
    m_box.setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

StepProgress::~StepProgress() {
    QApplication::restoreOverrideCursor();
}

std::function<void(int, int)> StepProgress::callback() {
    return [this](int done, int total) {
        m_box.setMaximum(total);
        m_box.setValue(done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace vz
