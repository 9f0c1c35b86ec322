/*
 * Defines the runner's constructor, which only passes the parent on to QObject.
 */
#include "AutoTicketRunner.h"

namespace vz {

AutoTicketRunner::AutoTicketRunner(QObject *parent) : QObject(parent) {}

void AutoTicketRunner::tick() {}

} // namespace vz
