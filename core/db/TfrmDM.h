#pragma once

#include "TfrmBaseDataModule.h"

namespace vz {

// The shared business routines of the front desk, each kept in the folder that owns it.
class TfrmDM {
public:
    explicit TfrmDM(TfrmBaseDataModule &base) : m_base(base) {}
    QString NextSerial(const QString &operatorNo, QChar typeLetter);
    qint64 NextOrderID();

private:
    TfrmBaseDataModule &m_base;
};

} // namespace vz
