#pragma once

#include "StaffQueryScreen.h"

namespace vz {

// "员工操作分析" the dishes each operator ordered, the bills each settled and the bills of the reservations
// each took.
class TfrmQyOper : public StaffQueryScreen {
    Q_OBJECT
public:
    explicit TfrmQyOper(QWidget *parent = nullptr);
};

} // namespace vz
