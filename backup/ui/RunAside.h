#pragma once

#include <functional>

namespace arkwell {

// Runs work on a thread of its own while the windows go on handling their events; returns when
// the work is done. A long backup or copy never freezes the window.
void RunAside(const std::function<void()> &work);

} // namespace arkwell
