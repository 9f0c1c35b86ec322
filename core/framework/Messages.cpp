/*
 * Every message box is routed through one handler stored in a function-local static. When a
 * handler is installed, show() passes the request to it and returns its answer instead of opening
 * a box; otherwise it runs a modal QMessageBox. info, error and askYesNo fill in the icon, caption
 * and buttons and then go through show. MessageRecorder installs a recording handler for its
 * lifetime and puts the previous one back when destroyed, so recorders nest in stack order.
 */
#include "Messages.h"

#include "Texts.h"

namespace vz {

namespace {
Messages::Handler &handler() {
    static Messages::Handler h;
    return h;
}
} // namespace

QMessageBox::StandardButton Messages::show(QWidget *parent, const MessageRequest &r) {
    if (handler())
        return handler()(r);
    QMessageBox box(r.icon, r.caption, r.text, r.buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void Messages::info(QWidget *parent, const QString &text) {
    show(parent, {text, QString::fromUtf8(texts::InfoCaption), QMessageBox::Information, QMessageBox::Ok});
}

void Messages::error(QWidget *parent, const QString &text, const QString &caption) {
    // An empty caption falls back to the shared error caption.
    show(parent, {text, caption.isEmpty() ? QString::fromUtf8(texts::ErrorCaption) : caption,
                  QMessageBox::Critical, QMessageBox::Ok});
}

bool Messages::askYesNo(QWidget *parent, const QString &text) {
    return show(parent, {text, QString::fromUtf8(texts::InfoCaption), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

Messages::Handler Messages::setHandler(Handler h) {
    Handler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

MessageRecorder::MessageRecorder(QMessageBox::StandardButton answer) : m_answer(answer) {
    // The lambda captures this, so it is valid only while the recorder lives; the destructor
    // restores m_previous before that ends.
    m_previous = Messages::setHandler([this](const MessageRequest &r) {
        m_messages.append(r);
        return m_answer;
    });
}

MessageRecorder::~MessageRecorder() {
    Messages::setHandler(std::move(m_previous));
}

} // namespace vz
