#pragma once

#include "RowExists.h"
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

// The row label (for example "部门") and key another workstation removed meanwhile.
inline StepResult RowMissingRefusal(const QString &label, const QString &no) {
    return StepResult::refused(QString::fromUtf8(texts::RowMissing).arg(label, no));
}

// What a delete of a master row tells the user.
inline StepResult DeleteResult(DeleteOutcome outcome, const QString &label, const QString &no) {
    switch (outcome) {
    case DeleteOutcome::Deleted:
        return StepResult::done();
    case DeleteOutcome::InUse:
        return StepResult::refused(QString::fromUtf8(texts::CannotDelete));
    case DeleteOutcome::Missing:
        break;
    }
    return RowMissingRefusal(label, no);
}

} // namespace vz
