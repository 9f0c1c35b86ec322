/*
 * Builds a borderless, always-on-top busy box holding a drawn animation and a word-wrapped
 * message. makesplash sets the text, using the default wait text when it is empty. It then sizes
 * the box to fit, centres it on its screen, starts the animation and paints at once. Closing stops
 * the animation timer, and WA_DeleteOnClose frees the widget. BusyAnimation moves through 16
 * steps, one every 80 ms, redrawing a sheet with a lens circling over it.
 */
#include "TInfo_form.h"

#include "Texts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

// A magnifying glass circling over a sheet: the system's "searching" picture, drawn by us.
class BusyAnimation : public QWidget {
public:
    explicit BusyAnimation(QWidget *parent) : QWidget(parent) {
        setFixedSize(64, 48);
        m_timer = new QTimer(this);
        m_timer->setInterval(80);
        connect(m_timer, &QTimer::timeout, this, [this] {
            // The modulo keeps the step in 0..15, so one full circle takes 16 ticks, or 1.28
            // seconds.
            m_step = (m_step + 1) % 16;
            update();
        });
    }
    void start() { m_timer->start(); }
    void stop() { m_timer->stop(); }
    bool running() const { return m_timer->isActive(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10.5, 6.5, 30, 36));
        p.setPen(QPen(QColor(0xA0, 0xA0, 0xC0), 2));
        for (int y = 14; y <= 36; y += 6)
            p.drawLine(15, y, 36, y);
        // Example: step 4 gives an angle of π/2, so the lens centre is at (32, 33) on an ellipse
        // of radii 12 and 9 around (32, 24).
        const double angle = m_step * 2 * M_PI / 16;
        const QPointF centre(32 + 12 * std::cos(angle), 24 + 9 * std::sin(angle));
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 3, Qt::SolidLine, Qt::RoundCap));
        // The handle is drawn before the lens so the translucent lens lies over its inner end.
        p.drawLine(centre + QPointF(6, 6), centre + QPointF(13, 13));
        p.setPen(QPen(QColor(0x20, 0x20, 0x60), 2));
        p.setBrush(QColor(0xC0, 0xE0, 0xFF, 160));
        p.drawEllipse(centre, 8, 8);
    }

private:
    QTimer *m_timer = nullptr;
    int m_step = 0;
};

TInfo_form::TInfo_form(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Info_form"));
    // After close() the widget deletes itself, so a caller must not use its pointer again.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    panel->setCursor(Qt::WaitCursor);
    outer->addWidget(panel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 12, 20, 12);
    row->setSpacing(12);
    m_animation = new BusyAnimation(panel);
    row->addWidget(m_animation);
    m_text = new QLabel(panel);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(220);
    row->addWidget(m_text, 1);
}

void TInfo_form::makesplash(const QString &text) {
    m_text->setText(text.isEmpty() ? QString::fromUtf8(texts::PleaseWait) : text);
    // adjustSize runs before centring so that rect() already has the final size.
    adjustSize();
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    m_animation->start();
    show();
    // repaint paints immediately rather than queueing, since the caller's long step may keep the
    // event loop from running.
    repaint();
}

QString TInfo_form::message() const {
    return m_text->text();
}
bool TInfo_form::animating() const {
    return m_animation->running();
}

void TInfo_form::closeEvent(QCloseEvent *event) {
    m_animation->stop();
    QWidget::closeEvent(event);
}

} // namespace vz
