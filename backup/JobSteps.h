#pragma once

#include "BackupTarget.h"

// The small pieces every Arkwell job reports with.
namespace arkwell::steps {

inline QString u8(const char *s) {
    return QString::fromUtf8(s);
}

inline Outcome fail(const QString &message) {
    return {false, message, {}, {}};
}

inline void report(const Progress &progress, const char *stage, int percent) {
    if (progress)
        progress(u8(stage), percent);
}

} // namespace arkwell::steps
