#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace vz {

// An entry whose typed characters show as "*", as every password entry of the system does.
QLineEdit *newPasswordEdit(QWidget *parent, const QString &objectName);

} // namespace vz
