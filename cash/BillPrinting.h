#pragma once

#include <QString>

class QWidget;

namespace vz {

enum class BillPrintMode { Print, Preview };

// The bill of a desk on the bill printer or in the preview; the checkout calls it after a save.
void PrintBill(QWidget *owner, const QString &deskNo, BillPrintMode mode);

} // namespace vz
