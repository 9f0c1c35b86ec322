#pragma once

#include <QString>

class QWidget;

namespace vz {

// Opens "数据库连接设置" on Mezzor's settings file; net: start on the server choice. True when
// the settings were written.
bool EditConnectionSettings(QWidget *parent, const QString &file, bool net = false);

} // namespace vz
