/*
 * Implements the start check that is switched on by the environment. installFromEnvironment reads
 * the variable, prints the help root and installs one filter on the whole application. The filter
 * prints each top-level window as it is shown and ends the process as soon as the awaited window
 * or a message box appears.
 */
#include "StartCheck.h"

#include "HelpWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace vz {

namespace {
void print(const QString &line) {
    // The flush is needed because _exit skips the stdio buffers, and without it a piped reader
    // would lose the last lines.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}
} // namespace

// The application is the parent, so the filter lives as long as the application without any
// explicit delete.
StartCheck::StartCheck(const QString &awaited) : QObject(qApp), m_awaited(awaited) {}

void StartCheck::installFromEnvironment() {
    const QString awaited = qEnvironmentVariable(EnvVar);
    if (awaited.isEmpty())
        return;
    print(QStringLiteral("help %1").arg(HelpWindow::helpRoot()));
    qApp->installEventFilter(new StartCheck(awaited));
}

bool StartCheck::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!w->isWindow())
        return false;
    print(QStringLiteral("window %1 %2").arg(w->objectName(), w->windowTitle()));
    // Ended at once: the windows below would otherwise wait for a person.
    if (w->objectName() == m_awaited)
        _exit(0);
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        print(QStringLiteral("message %1").arg(box->text()));
        _exit(1);
    }
    return false;
}

} // namespace vz
