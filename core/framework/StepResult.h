#pragma once

#include "Texts.h"

#include <QString>

namespace vz {

// Outcome of a master-data step: done, or refused with the sentence the user reads.
struct StepResult {
    bool ok = true;
    QString message;

    static StepResult done() { return {}; }
    static StepResult refused(const QString &why) { return {false, why}; }
    explicit operator bool() const { return ok; }
};

// A key typed by the user: present and no longer than its column.
inline StepResult CheckKey(const QString &label, const QString &value, int maxLength)
{
    if (value.trimmed().isEmpty())
        return StepResult::refused(QString::fromUtf8(texts::KeyRequired).arg(label));
    if (value.size() > maxLength)
        return StepResult::refused(QString::fromUtf8(texts::KeyTooLong).arg(label, value).arg(maxLength));
    return StepResult::done();
}

} // namespace vz
