#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace vz {

SingleInstance::SingleInstance(const QString &folder) {
    const QString dir =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    QDir().mkpath(dir);
    m_path = dir + QLatin1Char('/') + QLatin1String(LockName) + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    // The program holds the lock for hours: only a dead holder makes it stale, never its age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (m_held)
        m_lock->unlock();
}

bool SingleInstance::tryAcquire() {
    if (!m_held)
        m_held = m_lock->tryLock(0);
    return m_held;
}

} // namespace vz
