#include "HelpWindow.h"

namespace vz {

void HelpWindow::show(QWidget *, const QString &, const QString &) {}
QString HelpWindow::helpRoot() { return {}; }
QString HelpWindow::topicFile(const QString &) { return {}; }

} // namespace vz
