/*
 * Catches exceptions that escape event handlers, writes them to stderr and shows them in an error
 * box, then returns false as if the event went unhandled.
 */
#include "GuardedApplication.h"

#include "DbHealth.h"
#include "Messages.h"
#include "Sql.h"

#include <QTextStream>

namespace vz {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        // A lost connection claims the outage report before the message is shown.
        if (e.kind() == DbError::Kind::Lost)
            DbHealth::claimOutageReport();
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("未知错误"));
    }
    return false;
}

void GuardedApplication::report(const QString &text) {
    QTextStream(stderr) << "vavazavi: " << text << '\n';
    // A failure while the box of another is up goes to the log only.
    if (m_reporting)
        return;
    m_reporting = true;
    Messages::error(activeWindow(), text);
    m_reporting = false;
}

} // namespace vz
