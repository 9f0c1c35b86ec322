#pragma once

#include "PayGrid.h"

class QTableWidget;
class QWidget;

namespace vz {

// The checkout's payment grid as a table: 付款代号 (hidden), 付款方式 and 付款金额, where only the
// amount takes keys (digits, one decimal point, two decimals). The checkout window and the
// checkout of a split bill's part show the same table.
enum PayColumn { PayCode, PayName, PayAmount };
QTableWidget *NewPayTable(QWidget *parent);
PayGrid GridOfTable(const QTableWidget *t);
void ShowGrid(QTableWidget *t, const PayGrid &grid);

} // namespace vz
