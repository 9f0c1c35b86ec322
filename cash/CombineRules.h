#pragma once

#include "StepResult.h"

#include <QString>
#include <QTime>
#include <optional>

namespace vz {

// Outcome of combining one desk's bill into another's (or of moving a party to another desk).
struct CombineResult {
    // Which refusal, for the window to choose what follows: the same desk closes quietly, an
    // unknown desk is asked for again, any other closes with its sentence.
    enum class Outcome { Done, SameDesk, NoSuchDesk, NotInUse, Refused };
    Outcome outcome = Outcome::Done;
    StepResult step; // refused unless Done; the same desk is refused without a sentence

    static CombineResult refused(Outcome why, const QString &message) {
        return {why, StepResult::refused(message)};
    }
};

// The unsettled records of the two desks, as the combination reads them holding both desks.
struct CombineRecords {
    int oldCount = 0, newCount = 0; // unsettled records of each desk
    QString oldXflsh, oldSklsh, oldName;
    QString newXflsh, newRebate;
    bool newScot = false;
};

// What the combination finds, read in stages; a stage not read yet is unset and judged later.
struct CombineFacts {
    QString oldDesk, newDesk;
    QString oldStatus, newStatus; // as the pair lock holds them; empty: no such desk
    std::optional<CombineRecords> records;
    std::optional<bool> othersJoined; // other records already combined into the old desk's bill
};

// Why the bill of oldDesk cannot go into newDesk's, as far as the facts read so far tell;
// unset: go on.
std::optional<CombineResult> JudgeCombine(const CombineFacts &f);

// "HH:mm:ss由<old desk name>并入;": the new desk's remark.
QString CombinedRemark(const QTime &at, const QString &oldName);

} // namespace vz
