/*
 * Holds registered shots in one process-wide list and hands out a copy sorted by name.
 */
#include "ShotRegistry.h"

#include <algorithm>

namespace vz::render {

namespace {
// A function-local static, so registration from other files' static initialisers finds it built.
QList<Shot> &shots() {
    static QList<Shot> s;
    return s;
}
} // namespace

bool ShotRegistry::add(const QString &name, std::function<QWidget *()> create,
                       std::function<QImage(QWidget *)> grab) {
    shots().append({name, std::move(create), std::move(grab)});
    return true;
}

QList<Shot> ShotRegistry::all() {
    QList<Shot> sorted = shots();
    std::sort(sorted.begin(), sorted.end(), [](const Shot &a, const Shot &b) { return a.name < b.name; });
    return sorted;
}

} // namespace vz::render
