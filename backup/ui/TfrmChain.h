#pragma once

#include "BackupTarget.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace arkwell {

// "总部汇总": the venue code of the chosen database, set once, and publishing the venue's day sums
// for the head office, with what the server's settings still need.
class TfrmChain : public QDialog {
    Q_OBJECT
public:
    TfrmChain(const Target &venue, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QPlainTextEdit *answerView() const { return m_answer; }

    // Reads the database's venue code into the window.
    void Load();
    void SaveClick();
    void PublishClick();

private:
    void tell(const Outcome &o);

    Target m_venue;
    QLineEdit *m_code = nullptr;
    QPlainTextEdit *m_answer = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_publish = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace arkwell
