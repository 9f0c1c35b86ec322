// vz_render [--out DIR] [--screen WxH] [names...]: renders the registered windows over a fresh demo
// database, logged in as operator "001", to DIR/<name>.png (default: the source tree's shots
// folder). With --screen each window is drawn framed on a screen of that size, so that a window
// too large for it shows cut off (and is named on stderr).

#include "DemoData.h"
#include "Messages.h"
#include "Schema.h"
#include "ShotRegistry.h"
#include "SysVariables.h"
#include "TfrmBaseDataModule.h"
#include "Workstation.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QPainter>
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
    // VZ_RENDER_NEW_VENUE: the windows as a new owner first sees them, over an empty venue.
    if (qEnvironmentVariableIsSet("VZ_RENDER_NEW_VENUE"))
        CreateEmptyDatabase(*db, QStringLiteral("demo"), QString::fromUtf8("新开酒家"));
    else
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

// A frame as a desktop draws one: borders of this width and a caption bar of this height.
constexpr int FrameBorder = 8;
constexpr int FrameCaption = 31;

bool onScreen(const QImage &window, const QSize &screen) {
    const QSize logical = window.deviceIndependentSize().toSize();
    return logical.width() + 2 * FrameBorder <= screen.width() &&
           logical.height() + FrameCaption + FrameBorder <= screen.height();
}

// The window in a plain frame at the top left of an empty screen of the given size.
QImage framed(const QImage &window, const QString &title, const QSize &screen) {
    QImage out(screen, QImage::Format_ARGB32);
    out.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter p(&out);
    const QSize logical = window.deviceIndependentSize().toSize();
    const QRect frame(0, 0, logical.width() + 2 * FrameBorder, logical.height() + FrameCaption + FrameBorder);
    p.fillRect(frame, QColor(0x20, 0x40, 0x80));
    p.setPen(Qt::white);
    QFont f = QApplication::font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(FrameBorder, 0, frame.width() - 2 * FrameBorder, FrameCaption),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    p.drawImage(QRect(QPoint(FrameBorder, FrameCaption), logical), window);
    return out;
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
    QSize screen;
    if (const int i = names.indexOf(QStringLiteral("--screen")); i >= 0 && i + 1 < names.size()) {
        const QStringList wh = names.at(i + 1).split(QLatin1Char('x'));
        screen = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
        names.remove(i, 2);
        if (screen.isEmpty()) {
            std::fprintf(stderr, "vz_render: --screen wants WIDTHxHEIGHT\n");
            return 1;
        }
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

    // Nothing may wait for an answer offscreen (leaving the ordering window with its lines asks):
    // every question is answered No and said on stderr.
    Messages::setHandler([](const MessageRequest &m) {
        std::fprintf(stderr, "vz_render: message \"%s\" answered No\n", qPrintable(m.text));
        return QMessageBox::No;
    });

    int rendered = 0;
    for (const render::Shot &shot : render::ShotRegistry::all()) {
        if (!names.isEmpty() && !names.contains(shot.name))
            continue;
        QWidget *w = shot.create();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        settle(300);
        QImage image = shot.grab ? shot.grab(w) : w->grab().toImage();
        if (!screen.isEmpty()) {
            if (!onScreen(image, screen))
                std::fprintf(stderr, "vz_render: %s (%dx%d) does not fit %dx%d with its frame\n",
                             qPrintable(shot.name), image.width(), image.height(), screen.width(),
                             screen.height());
            image = framed(image, w->windowTitle(), screen);
        }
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
