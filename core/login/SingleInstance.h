#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace vz {

// One running program per user: a lock file named Halvicor_Mezzor in the user's runtime folder,
// held until the process ends. A lock left by a process that died is taken over.
class SingleInstance {
public:
    static constexpr const char *LockName = "Halvicor_Mezzor";

    // folder: where the lock lives; empty means the user's runtime folder.
    explicit SingleInstance(const QString &folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process now holds the lock (or already held it).
    bool tryAcquire();
    bool held() const { return m_held; }
    const QString &lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

} // namespace vz
