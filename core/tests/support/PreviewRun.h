#pragma once

// Runs a report preview in the window tests.
#include <QSignalSpy>

namespace vz::test {

// Starts a report preview (TfrmPreview, of the reports folder) at once instead of after its
// one-second timer and runs it to its end; true when it completed.
template <class Preview> bool runToEnd(Preview &w)
{
    QSignalSpy done(&w, &Preview::generationFinished);
    w.Timer1Timer();
    return done.wait(60000);
}

} // namespace vz::test
