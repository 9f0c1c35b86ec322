/*
 * Forwards serial-number and order-ID requests to their routines on the base module's venue
 * database.
 */
#include "TfrmDM.h"

#include "SerialNumbers.h"

namespace vz {

QString TfrmDM::NextSerial(const QString &operatorNo, QChar typeLetter)
{
    return vz::NextSerial(m_base.db(), operatorNo, typeLetter);
}

qint64 TfrmDM::NextOrderID() { return vz::NextOrderID(m_base.db()); }

} // namespace vz
