#pragma once

#include <QList>
#include <QString>

namespace vz {

// A code with its name, as drop-downs and lookups list them.
struct CodeName {
    QString code;
    QString name;
};
using CodeList = QList<CodeName>;

} // namespace vz
