#pragma once

#include <QString>

class QWidget;

namespace vz {

// Shows a page of the help folder shipped with the program ("htm/主窗口.htm").
class HelpWindow {
public:
    static void show(QWidget *parent, const QString &windowName, const QString &topic);
    // Folder of the help pages: next to the executable, else the source tree's copy.
    static QString helpRoot();
    // The file a topic path ("htm\主窗口.htm") names; empty when it does not exist.
    static QString topicFile(const QString &topic);
};

} // namespace vz
