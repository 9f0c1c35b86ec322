#pragma once

#include <QApplication>

namespace vz {

// The last guard around the event loop: an exception that a handler let through is logged and
// shown instead of ending the program in the middle of an evening.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(const QString &text);
    bool m_reporting = false;
};

} // namespace vz
