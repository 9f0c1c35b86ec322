#pragma once

#include "RowExists.h"
#include "Sql.h"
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

// Inside the catch of a step that tells the user "系统正忙" when another workstation held its rows:
// that sentence (or busyText) for a lock wait; any other failure is thrown on, for guarded to name
// its kind.
inline QString BusyOrRethrow(const DbError &e, const char *busyText = texts::SystemBusy)
{
    if (e.kind() != DbError::Kind::Busy)
        throw;
    return QString::fromUtf8(busyText);
}

// Inside a catch that explains a failure of the step's own rows (which table, which value): a
// lost connection, a time limit or another workstation's lock says nothing about them and is
// thrown on, for guarded to name.
inline void RethrowOutage(const DbError &e)
{
    if (e.kind() == DbError::Kind::Lost || e.kind() == DbError::Kind::Timeout || e.kind() == DbError::Kind::Busy)
        throw;
}

// Characters as the user counts them and as the database's column widths count them: code
// points, so an emoji is one character, not two UTF-16 units.
inline qsizetype TypedLength(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

// What a refusal quotes of a typed value: its first characters, never a whole page of text.
inline QString QuotedTyped(const QString &text)
{
    constexpr qsizetype Shown = 20;
    qsizetype units = 0;
    for (qsizetype n = 0; n < Shown && units < text.size(); ++n)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units < text.size() ? text.left(units) + QStringLiteral("…") : text;
}

// A text typed by the user: no longer than its column, quoted short when refused.
inline StepResult CheckLength(const QString &label, const QString &value, int maxLength)
{
    if (TypedLength(value) > maxLength)
        return StepResult::refused(
            QString::fromUtf8(texts::KeyTooLong).arg(label, QuotedTyped(value)).arg(maxLength));
    return StepResult::done();
}

// A key typed by the user: present and no longer than its column.
inline StepResult CheckKey(const QString &label, const QString &value, int maxLength)
{
    if (value.trimmed().isEmpty())
        return StepResult::refused(QString::fromUtf8(texts::KeyRequired).arg(label));
    return CheckLength(label, value, maxLength);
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
