// Built from every business library, whole, with Qt Core and Sql only: a business file that needs
// the window system does not link. Run, it makes the demo venue with no display at all.
#include "Connection.h"
#include "DemoData.h"
#include "Query.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTemporaryDir dir;
    try {
        auto c = vz::Connection::openSqlite(dir.filePath(QStringLiteral("venue.db")));
        vz::CreateDemoDatabase(*c, QStringLiteral("business-check"));
        vz::Query q(*c, QStringLiteral("SELECT COUNT(*) FROM MENU"));
        q.exec();
        if (!q.next() || q.value(0).toInt() == 0) {
            err << "the demo venue has no dishes\n";
            return 1;
        }
    } catch (const vz::DbError &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
