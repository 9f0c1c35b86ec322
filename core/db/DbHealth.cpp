#include "DbHealth.h"

#include <QAtomicInt>
#include <QCoreApplication>

namespace vz {

namespace {
QAtomicInt g_lost;     // 1 while unreachable
QAtomicInt g_outage;   // number of outages so far
QAtomicInt g_reported; // outage number last reported to the user
} // namespace

DbHealth &DbHealth::instance() {
    static DbHealth *health = [] {
        auto *h = new DbHealth;
        // Workers may be the first to ask; the signal's home is the user-interface thread.
        if (QCoreApplication::instance())
            h->moveToThread(QCoreApplication::instance()->thread());
        return h;
    }();
    return *health;
}

bool DbHealth::reachable() {
    return g_lost.loadRelaxed() == 0;
}

int DbHealth::outage() {
    return g_outage.loadRelaxed();
}

void DbHealth::noteLost() {
    if (g_lost.testAndSetOrdered(0, 1)) {
        g_outage.fetchAndAddOrdered(1);
        emit instance().reachabilityChanged(false);
    }
}

void DbHealth::noteAnswered() {
    if (g_lost.loadRelaxed() != 0 && g_lost.testAndSetOrdered(1, 0))
        emit instance().reachabilityChanged(true);
}

bool DbHealth::claimOutageReport() {
    const int current = g_outage.loadAcquire();
    int reported = g_reported.loadAcquire();
    while (reported != current) {
        if (g_reported.testAndSetOrdered(reported, current))
            return true;
        reported = g_reported.loadAcquire();
    }
    return false;
}

} // namespace vz
