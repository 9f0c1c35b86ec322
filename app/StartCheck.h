#pragma once

#include <QObject>
#include <QString>

namespace vz {

// VZ_START_CHECK=<window object name>: a check that the program starts as far as that window,
// for the package test and for whoever installs it on a machine without a person at the screen.
// Prints the help folder in use and every top-level window as it is shown, then ends the program
// with 0 once the named window shows, or with 1 at the first message box (its text printed), since
// the start then waits for an answer.
class StartCheck : public QObject {
    Q_OBJECT
public:
    static constexpr const char *EnvVar = "VZ_START_CHECK";
    // Installs the check on the running application when the variable is set.
    static void installFromEnvironment();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit StartCheck(const QString &awaited);
    QString m_awaited;
};

} // namespace vz
