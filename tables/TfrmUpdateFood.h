#pragma once

#include "TfrmBase.h"

namespace vz {

// "修改点单": corrects one confirmed line. (Being built.)
// Accepted when the line was saved.
class TfrmUpdateFood : public TfrmBase {
    Q_OBJECT
public:
    TfrmUpdateFood(QWidget *parent, qint64 lineId);

private:
    qint64 m_lineId;
};

} // namespace vz
