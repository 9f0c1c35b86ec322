#pragma once

// What a workstation's change listener heard, for the tests of notices.
#include "ChangeNotice.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace vz::test {

// The keys of the only signal the spy caught, waiting for it without any timer of a screen; a
// text saying what went wrong otherwise (nothing heard, or a burst split in several signals).
inline QStringList OnlyChangeSignal(QSignalSpy &spy) {
    if (!QTest::qWaitFor([&spy] { return spy.count() > 0; }, 5000))
        return {QStringLiteral("(nothing heard)")};
    // Whatever else arrives within a gathering is part of the same burst.
    QTest::qWait(2 * ChangeListener::GatherMs);
    if (spy.count() != 1)
        return {QStringLiteral("(%1 signals)").arg(spy.count())};
    return spy.takeFirst().at(0).toStringList();
}

} // namespace vz::test
