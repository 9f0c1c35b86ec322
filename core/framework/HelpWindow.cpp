/*
 * Opens help pages in a text-browser window, keeping one window per window name. helpRoot picks
 * the first existing folder among the environment override, the program's folder, the installed
 * share folder and a build-time source path. topicFile resolves a topic under that folder. show
 * reuses or recreates the window, then loads the page or a not-found message.
 */
#include "HelpWindow.h"

#include "Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vz {

namespace {
// One help window per window name, as the help viewer keeps them.
QHash<QString, QPointer<QWidget>> &windows() {
    // A QPointer slot turns null once its window closes and deletes itself, so show then builds a
    // new one.
    static QHash<QString, QPointer<QWidget>> w;
    return w;
}
} // namespace

QString HelpWindow::helpRoot() {
    QStringList candidates;
    if (const QString env = qEnvironmentVariable("VAVAZAVI_HELP_DIR"); !env.isEmpty())
        candidates << env;
    // Beside the program in its build folder; in share/ when installed from the package.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/help")
                   << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vavazavi/help");
#ifdef VZ_SOURCE_HELP_DIR
    candidates << QStringLiteral(VZ_SOURCE_HELP_DIR);
#endif
    for (const QString &dir : candidates)
        if (QFileInfo(dir).isDir())
            return QDir(dir).absolutePath();
    return {};
}

QString HelpWindow::topicFile(const QString &topic) {
    const QString root = helpRoot();
    if (root.isEmpty())
        return {};
    // Backslashes become slashes, so htm\a.htm and htm/a.htm name the same file; a blank topic
    // means index.htm.
    QString relative = QString(topic).replace(QLatin1Char('\\'), QLatin1Char('/')).trimmed();
    if (relative.isEmpty())
        relative = QStringLiteral("index.htm");
    const QFileInfo file(QDir(root).filePath(relative));
    // Only an existing file is returned; a missing one gives an empty string.
    return file.isFile() ? file.absoluteFilePath() : QString();
}

void HelpWindow::show(QWidget *parent, const QString &windowName, const QString &topic) {
    // A child of the asking window, so that it stays usable while that window is modal.
    QWidget *owner = parent ? parent->window() : nullptr;
    QPointer<QWidget> &slot = windows()[windowName];
    // A window held by a different owner is deleted, so the new one can be parented to the asking
    // window.
    if (slot && slot->parentWidget() != owner)
        delete slot.data();
    if (!slot) {
        slot = new QWidget(owner, Qt::Window);
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->setObjectName(QStringLiteral("HelpWindow"));
        slot->setWindowTitle(QString::fromUtf8(texts::HelpTitle));
        auto *layout = new QVBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *browser = new QTextBrowser(slot);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
        slot->resize(720, 560);
    }
    auto *browser = slot->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    const QString file = topicFile(topic);
    if (file.isEmpty()) {
        // The topic is escaped before it goes into the HTML message.
        const QString shown = topic.isEmpty() ? QStringLiteral("index.htm") : topic;
        browser->setHtml(QStringLiteral("<h3>%1</h3><p>%2</p>")
                             .arg(QString::fromUtf8(texts::HelpMissing) + shown.toHtmlEscaped(),
                                  QString::fromUtf8(texts::HelpMissingHint)));
    } else {
        // The search paths let relative links and images resolve from the page's folder or from
        // the help root.
        browser->setSearchPaths({QFileInfo(file).absolutePath(), helpRoot()});
        browser->setSource(QUrl::fromLocalFile(file));
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

} // namespace vz
