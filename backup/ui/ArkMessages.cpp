/*
 * Routes every message box through one replaceable handler. When a handler is set, show passes the
 * message to it and returns its answer; otherwise it builds a modal QMessageBox and returns the
 * button pressed.
 */
#include "ArkMessages.h"

namespace arkwell {

namespace {
// Function-local static, created on first use and shared by show and setHandler.
ArkMessages::Handler &handler() {
    static ArkMessages::Handler h;
    return h;
}
} // namespace

QMessageBox::StandardButton ArkMessages::show(QWidget *parent, const ArkMessage &m) {
    if (handler())
        return handler()(m);
    QMessageBox box(m.icon, m.caption, m.text, m.buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

ArkMessages::Handler ArkMessages::setHandler(Handler h) {
    // The old handler is moved out before the new one is stored, so the caller can put it back
    // later.
    Handler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace arkwell
