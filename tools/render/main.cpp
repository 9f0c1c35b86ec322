// vz_render [--out DIR] [names...]: renders the registered windows over a fresh demo database,
// logged in as operator "001", to DIR/<name>.png (default: the source tree's shots folder).

#include "DemoData.h"
#include "Schema.h"
#include "ShotRegistry.h"
#include "SysVariables.h"
#include "TfrmBaseDataModule.h"
#include "Workstation.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <cstdio>

using namespace vz;

namespace {

void settle(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool login(TfrmBaseDataModule &dm, const QTemporaryDir &dir) {
    auto db = Connection::openSqlite(dir.filePath(QStringLiteral("demo.db")));
    CreateDemoDatabase(*db, QStringLiteral("demo"), true);
    auto local = Connection::openSqlite(dir.filePath(QStringLiteral("local.db")));
    Schema::openLocal(*local);
    dm.adopt(std::move(db), std::move(local));
    dm.ConnectOK = true;
    dm.Context.VerType = QStringLiteral("single");
    dm.Context.ComputerName = LocalHostName();
    if (!dm.CheckOperatorLogin(QStringLiteral("001"), QStringLiteral("demo")))
        return false;
    dm.Context.UnitName = GetSysVariable(dm.db(), QStringLiteral("Unit"));
    dm.Context.BusiDate = GetSysVariable(dm.db(), QStringLiteral("BusiDate"));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));

    QStringList names = app.arguments().mid(1);
    QString outDir = QStringLiteral(VZ_SOURCE_DIR "/shots");
    if (const int i = names.indexOf(QStringLiteral("--out")); i >= 0 && i + 1 < names.size()) {
        outDir = names.at(i + 1);
        names.remove(i, 2);
    }
    QDir().mkpath(outDir);

    QTemporaryDir dir;
    TfrmBaseDataModule dm;
    try {
        if (!login(dm, dir)) {
            std::fprintf(stderr, "vz_render: login of operator 001 failed\n");
            return 1;
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "vz_render: %s\n", qPrintable(e.message()));
        return 1;
    }

    int rendered = 0;
    for (const render::Shot &shot : render::ShotRegistry::all()) {
        if (!names.isEmpty() && !names.contains(shot.name))
            continue;
        QWidget *w = shot.create();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        settle(300);
        const QImage image = shot.grab ? shot.grab(w) : w->grab().toImage();
        const QString path = QDir(outDir).filePath(shot.name + QStringLiteral(".png"));
        if (!image.save(path)) {
            std::fprintf(stderr, "vz_render: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
        w->close();
        delete w;
        settle(50);
        ++rendered;
    }
    if (rendered == 0) {
        std::fprintf(stderr, "vz_render: no window named %s\n", qPrintable(names.join(QLatin1Char(' '))));
        return 1;
    }
    return 0;
}
