#pragma once

#include <QObject>

namespace vz {

// Whether the database server answered the last statement, for the whole process: windows show
// an outage in their status bar, and a step that runs by itself reports an outage only once.
class DbHealth : public QObject {
    Q_OBJECT
public:
    static DbHealth &instance();

    static bool reachable();
    // Counts outages; a new one starts when a lost connection is noted while reachable.
    static int outage();
    static void noteLost();
    static void noteAnswered();
    // True the first time it is asked during an outage: the one report the user sees of it.
    static bool claimOutageReport();

signals:
    void reachabilityChanged(bool reachable);

private:
    DbHealth() = default;
};

} // namespace vz
