#include "DeskMapStore.h"

namespace vz {

DeskMapStore::DeskMapStore(Connection &c) : m_c(c) {}

DeskMap DeskMapStore::Build(const QString &, std::optional<QDate>) {
    return {};
}

} // namespace vz
