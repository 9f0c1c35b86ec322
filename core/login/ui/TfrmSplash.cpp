/*
 * A frameless, always-on-top dialog that shows a generated picture and closes itself through
 * accept, either m_showMs milliseconds after it is shown or on any mouse press. showEvent centres
 * the window on the primary screen and then starts the timer. The static picture() draws the whole
 * 480×300 image from gradients, shapes and texts, and paintEvent copies it to the window's origin.
 */
#include "TfrmSplash.h"

#include "LoginTexts.h"
#include "Texts.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

namespace vz {

namespace {
// Width and Height fix both the window and the pixmap, so the picture fills the dialog exactly
// without scaling.
constexpr int Width = 480;
constexpr int Height = 300;
} // namespace

TfrmSplash::TfrmSplash(QWidget *parent, int showMs) : QDialog(parent), m_showMs(showMs) {
    setObjectName(QStringLiteral("frmSplash"));
    // Not Qt::SplashScreen: showing one of those runs events before the modal loop exists, and a
    // click in that moment would be lost with the window already gone.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(Width, Height);
    setCursor(Qt::PointingHandCursor);
}

void TfrmSplash::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centres on the available area: with 1920×1040 at the origin, the centre (959,519) minus
    // rect().center() (239,149) moves the window to (720,370). With no primary screen the position
    // is left as it is.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The delay counts from showing, not from construction, and the timer is bound to this, so it
    // does nothing once the dialog is gone.
    QTimer::singleShot(m_showMs, this, &QDialog::accept);
}

// Any button anywhere on the picture closes it, with the same accept result as the timer.
void TfrmSplash::mousePressEvent(QMouseEvent *) {
    accept();
}

void TfrmSplash::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // picture() rebuilds the whole pixmap on every paint event.
    p.drawPixmap(0, 0, picture());
}

QPixmap TfrmSplash::picture() {
    // The pixmap starts uninitialised; the sky fill below covers every pixel before anything else
    // is drawn.
    QPixmap pm(Width, Height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(0x7b1e1e));
    sky.setColorAt(1, QColor(0x3d0d0d));
    p.fillRect(pm.rect(), sky);

    // A plate with a bowl, chopsticks beside it.
    const QPointF plate(150, 170);
    QRadialGradient china(plate, 95);
    china.setColorAt(0, Qt::white);
    china.setColorAt(1, QColor(0xdfe6e9));
    p.setPen(QPen(QColor(0xf0b429), 4));
    p.setBrush(china);
    // The plate spans x 55–245 and y 110–230; the gradient radius of 95 reaches its edge colour at
    // the left and right rim.
    p.drawEllipse(plate, 95, 60);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0b429));
    QPainterPath bowl;
    bowl.moveTo(95, 150);
    // The curve runs from (95,150) to (205,150), and closeSubpath adds the straight top edge that
    // the 55-wide ellipse at (150,150) then covers exactly.
    bowl.cubicTo(100, 215, 200, 215, 205, 150);
    bowl.closeSubpath();
    p.drawPath(bowl);
    p.setBrush(QColor(0xfdf6e3));
    p.drawEllipse(QPointF(150, 150), 55, 12);
    p.setPen(QPen(QColor(0xe1b12c), 2));
    for (int i = 0; i < 3; ++i) {
        const qreal x = 120 + i * 25;
        // Angles are in sixteenths of a degree: each arc starts at 30° and spans 120°. The three
        // arcs sit at x 120, 145 and 170, each 6 px higher.
        p.drawArc(QRectF(x, 120 - i * 6, 22, 28), 30 * 16, 120 * 16); // steam
    }
    p.setPen(QPen(QColor(0x8e5b2c), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(262, 110), QPointF(232, 235));
    p.drawLine(QPointF(276, 112), QPointF(252, 236));

    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xf0b429));
    p.drawText(QRectF(250, 60, 220, 70), Qt::AlignCenter, QString::fromUtf8(texts::AppTitle));
    QFont sub(QStringLiteral("Noto Sans CJK SC"));
    sub.setPixelSize(20);
    p.setFont(sub);
    p.setPen(Qt::white);
    p.drawText(QRectF(290, 130, 180, 40), Qt::AlignCenter, QString::fromUtf8(texts::SplashSubtitle));
    p.setPen(QColor(0xdfe6e9));
    sub.setPixelSize(13);
    p.setFont(sub);
    p.drawText(QRectF(290, 250, 180, 30), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8(texts::VersionTag));
    p.setPen(QPen(QColor(0xf0b429), 2));
    p.setBrush(Qt::NoBrush);
    // The rectangle is inset by 1 px so that the 2 px pen lies wholly inside the pixmap.
    p.drawRect(QRectF(1, 1, Width - 2, Height - 2));
    return pm;
}

} // namespace vz
