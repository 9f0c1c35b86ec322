#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace vz::render {

struct Shot {
    QString name;
    // Creates the window; the tool shows it, activates it, grabs it and deletes it.
    std::function<QWidget *()> create;
    // Optional: the picture instead of the plain grab (balloons over a window, several windows).
    std::function<QImage(QWidget *)> grab;
};

// Windows to render, registered by static initialisers of the shots_*.cpp files:
//
//   static const bool registered = vz::render::ShotRegistry::add("login", [] { return new TfrmLogin; });
class ShotRegistry {
public:
    static bool add(const QString &name, std::function<QWidget *()> create,
                    std::function<QImage(QWidget *)> grab = {});
    static QList<Shot> all();
};

} // namespace vz::render
