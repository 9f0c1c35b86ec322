#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace vz {

// Busy window: a borderless box centred on the screen with a message and a small animation,
// shown during long steps (day begin, day close). Closing it stops the animation and frees it.
//
//   auto *busy = new TInfo_form;
//   busy->makesplash("正在进行日结，请稍候……");
//   ... long step ...
//   busy->close();
class TInfo_form : public QWidget {
    Q_OBJECT
public:
    explicit TInfo_form(QWidget *parent = nullptr);
    void makesplash(const QString &text);
    QString message() const;
    bool animating() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_text = nullptr;
    class BusyAnimation *m_animation = nullptr;
};

} // namespace vz
