#pragma once

#include "StaffQueryScreen.h"

namespace vz {

// "业绩分析" the dishes and bills credited to each commission employee, with totals against the standard.
class TfrmQyOrderStat : public StaffQueryScreen {
    Q_OBJECT
public:
    explicit TfrmQyOrderStat(QWidget *parent = nullptr);
};

} // namespace vz
