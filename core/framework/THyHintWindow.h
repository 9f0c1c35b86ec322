#pragma once

#include <QPixmap>
#include <QPolygon>
#include <QWidget>

class QTimer;

namespace vz {

// Where a balloon goes: the window on the screen, and inside it the body, the text and the tail.
struct HintGeometry {
    QRect window; // screen coordinates, shadow included
    QRect body;   // window coordinates
    QRect text;
    QPolygon tail;  // window coordinates; its first point is the tip
    int corner = 6; // diameter of the rounded corners
};

// Balloon hints: a rounded body in the hint colour with a tail towards the mouse pointer and a
// shadow, shown instead of the standard tool tips of the whole application.
class THyHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit THyHintWindow(QWidget *parent = nullptr);

    // Routes the application's tool tips to balloons; the first window created calls it.
    static void install();
    static THyHintWindow *instance();

    // Balloon with text whose tail points at cursor, kept inside screen.
    static HintGeometry layout(const QString &text, const QFont &font, const QPoint &cursor,
                               const QRect &screen);

    // area: where the balloon must stay (empty: the screen under the pointer).
    void activateHint(const QPoint &cursor, const QString &text, const QRect &area = {});
    // Shows the balloon over a picture of what lies beneath (renders and platforms without
    // window transparency); otherwise the screen is copied just before showing.
    void setScreenCopy(const QPixmap &copy) { m_screen = copy; }
    const HintGeometry &geometryOfHint() const { return m_geometry; }
    QString text() const { return m_text; }

    static QFont hintFont();
    static QColor hintColor();
    static QColor textColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_text;
    HintGeometry m_geometry;
    QPixmap m_screen;
    QTimer *m_hideTimer = nullptr;
};

} // namespace vz
