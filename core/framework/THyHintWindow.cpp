/*
 * Draws balloon hints in place of the application's tool tips. install() adds the single, lazily
 * created instance as an application-wide event filter. A ToolTip event on any widget then shows
 * the balloon with that widget's tool tip, or hides it when the tip is empty. Leaving a widget,
 * clicking, typing or turning the wheel also hides it. activateHint computes the geometry with the
 * pure static layout(), places the window and starts an eight-second hide timer. paintEvent then
 * draws the body and tail as one outlined path over an offset shadow.
 */
#include "THyHintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace vz {

namespace {
constexpr int MaxTextWidth = 280;
constexpr int Shadow = 2;
// QPointer becomes null if the window is deleted, so instance() then builds a new one.
QPointer<THyHintWindow> g_hint;
} // namespace

THyHintWindow::THyHintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("THyHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFont(hintFont());
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(8000);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

QFont THyHintWindow::hintFont() {
    return QFont(QStringLiteral("Noto Sans CJK SC"), 10);
}
QColor THyHintWindow::hintColor() {
    return QColor(0x00, 0xFF, 0xFF);
}
QColor THyHintWindow::textColor() {
    return QColor(0x00, 0x00, 0xFF);
}

THyHintWindow *THyHintWindow::instance() {
    if (!g_hint)
        g_hint = new THyHintWindow;
    return g_hint;
}

void THyHintWindow::install() {
    static bool installed = false;
    // Without a QApplication the flag stays unset, so a later call can still install the filter.
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(instance());
}

HintGeometry THyHintWindow::layout(const QString &text, const QFont &font, const QPoint &cursor,
                                   const QRect &screen) {
    HintGeometry g;
    const QFontMetrics fm(font);
    const QRect extent =
        fm.boundingRect(QRect(0, 0, MaxTextWidth, 10000), Qt::AlignCenter | Qt::TextWordWrap, text);
    // Worked example with text measuring 100x20: tw 108, th 24, corner 6, grow 1, body 110x26,
    // tail 14, window 118x42.
    const int tw = extent.width() + 8;
    const int th = extent.height() + 4;
    g.corner = std::max(6, std::min(tw, th) / 4);
    const int grow = g.corner / 4;
    const int bw = tw + 2 * grow;
    const int bh = th + 2 * grow;
    const int tail = std::max(14, std::min(bw, bh) / 2);
    const int w = bw + (tail - 8) + Shadow;
    const int h = bh + tail + Shadow;

    // Above and to the right of the pointer unless the screen's edge is in the way.
    const bool left = cursor.x() + 1 + w > screen.right() + 1;
    // The balloon flips left when it would pass the screen's right edge, and below the pointer
    // when it would pass the top.
    const bool below = cursor.y() - h < screen.top();
    const QPoint tip(left ? cursor.x() - 1 : cursor.x() + 1, below ? cursor.y() + 3 : cursor.y() - 3);
    QPoint origin(left ? tip.x() - (w - Shadow - 1) : tip.x(), below ? tip.y() : tip.y() - (h - Shadow - 1));
    // std::max keeps the clamp bounds ordered when the window is wider or taller than the area,
    // pinning it to the left or top edge.
    origin.setX(std::clamp(origin.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - w)));
    origin.setY(std::clamp(origin.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - h)));
    g.window = QRect(origin, QSize(w, h));

    // A balloon to the right leaves tail-8 pixels free on the left for the tail, and one below
    // leaves tail pixels free on top.
    const int bodyX = left ? 0 : tail - 8;
    const int bodyY = below ? tail : 0;
    g.body = QRect(bodyX, bodyY, bw, bh);
    g.text = QRect(bodyX + grow, bodyY + grow, tw, th);

    // The tail leaves the body near its corner closest to the pointer.
    const QPoint localTip = tip - origin;
    const int baseY = below ? g.body.top() + 1 : g.body.bottom() - 1;
    const int width = std::max(8, std::min(14, bw / 4));
    // The tail's base sits half a corner in from the body's side nearest the pointer, one pixel
    // inside the top or bottom edge.
    const int x0 = left ? g.body.right() - g.corner / 2 - width : g.body.left() + g.corner / 2;
    g.tail = QPolygon({localTip, QPoint(x0, baseY), QPoint(x0 + width, baseY)});
    return g;
}

void THyHintWindow::activateHint(const QPoint &cursor, const QString &text, const QRect &area) {
    QRect bounds = area;
    if (bounds.isEmpty()) {
        QScreen *screen = QGuiApplication::screenAt(cursor);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // If no screen is known at all, a fixed 1024x768 area is used as the bounds.
        bounds = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    m_text = text;
    m_geometry = layout(text, font(), cursor, bounds);
    setGeometry(m_geometry.window);
    m_hideTimer->start();
    show();
    update();
}

void THyHintWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // When a screen copy is set, it is drawn first so that the balloon appears over it.
    if (!m_screen.isNull())
        p.drawPixmap(0, 0, m_screen);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres; the radius is corner/2
    // because corner is a diameter.
    shape.addRoundedRect(QRectF(m_geometry.body).adjusted(0.5, 0.5, -0.5, -0.5), m_geometry.corner / 2.0,
                         m_geometry.corner / 2.0);
    QPainterPath tail;
    tail.addPolygon(QPolygonF(m_geometry.tail));
    tail.closeSubpath();
    shape = shape.united(tail);

    // The shadow is the same shape offset by Shadow pixels, which is why layout adds Shadow to the
    // window size.
    p.fillPath(shape.translated(Shadow, Shadow), QColor(0, 0, 0, 140));
    p.fillPath(shape, hintColor());
    p.setPen(QPen(textColor(), 1));
    p.drawPath(shape);
    p.setFont(font());
    // "&" is shown as it is, never as a mnemonic.
    p.drawText(m_geometry.text, Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

bool THyHintWindow::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        if (w->toolTip().isEmpty())
            hide();
        else
            activateHint(help->globalPos(), w->toolTip());
        // The event is consumed even when the tip is empty, so a standard tool tip never appears.
        return true; // no standard tool tip anywhere
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Events on the balloon itself are skipped so that its own Leave or press does not hide
        // it.
        if (isVisible() && watched != this)
            hide();
        return false;
    default:
        return false;
    }
}

} // namespace vz
