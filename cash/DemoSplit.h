#pragma once

#include "Connection.h"

#include <QDate>

namespace vz {

// The demo evening's birthday party in the KTV room (401) paying AA: its bill split into four
// equal shares, the first two already paid by 李晓燕, in cash and by WeChat, the other two open.
// Runs inside the demo's transaction; DbError if the split or a payment is refused.
void AddDemoSplit(Connection &c, const QDate &today);

// Every demo venue made from now on gets the split party.
void RegisterSplitDemo();

} // namespace vz
