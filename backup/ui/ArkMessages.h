#pragma once

#include <QMessageBox>
#include <functional>

namespace arkwell {

// Every message box of Arkwell goes through here, so that a test can answer it and read it.
struct ArkMessage {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

class ArkMessages {
public:
    using Handler = std::function<QMessageBox::StandardButton(const ArkMessage &)>;
    static QMessageBox::StandardButton show(QWidget *parent, const ArkMessage &m);
    // Installs a handler instead of real boxes; returns the previous one.
    static Handler setHandler(Handler h);
};

} // namespace arkwell
