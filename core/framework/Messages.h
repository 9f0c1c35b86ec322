#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace vz {

struct MessageRequest {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Every message box goes through here, so that a test can answer it and read its text.
class Messages {
public:
    using Handler = std::function<QMessageBox::StandardButton(const MessageRequest &)>;

    static QMessageBox::StandardButton show(QWidget *parent, const MessageRequest &request);
    static void info(QWidget *parent, const QString &text);
    static void error(QWidget *parent, const QString &text, const QString &caption = {});
    // Yes/No question with the caption "信息提示"; true on Yes.
    static bool askYesNo(QWidget *parent, const QString &text);

    // Installs a handler instead of real message boxes; returns the previous one.
    static Handler setHandler(Handler handler);
};

// Test helper: answers every message with a fixed button and keeps what was asked.
class MessageRecorder {
public:
    explicit MessageRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~MessageRecorder();
    void setAnswer(QMessageBox::StandardButton a) { m_answer = a; }
    const QList<MessageRequest> &messages() const { return m_messages; }
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    void clear() { m_messages.clear(); }

private:
    QMessageBox::StandardButton m_answer;
    QList<MessageRequest> m_messages;
    Messages::Handler m_previous;
};

} // namespace vz
