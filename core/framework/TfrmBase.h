#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QStatusBar;
class QTimer;
class QVBoxLayout;

namespace vz {

class DbError;

// Every window of the program: the status bar with system and business date, the caption
// suffix on first activation, Enter moving the focus, help, the right check and the report of
// the current window to the workstation table.
class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget *parent = nullptr, const QString &caption = {});

    // Client area that holds the window's own controls.
    QWidget *pnBaseHint() const { return m_client; }
    QStatusBar *sbHintInfo() const { return m_status; }
    QString statusPanelText(int panel) const;

    void OpenHelpTopic(const QString &windowName, const QString &topic);
    bool CheckRight(const QString &code);
    void ReportWorkstationStatus(const QString &window);
    void ClearEdits();
    // Re-reads the business date into the status bar.
    void refreshBusiDate();

    // Title reported to the workstation table on each activation (empty: none).
    void setReportTitle(const QString &title) { m_reportTitle = title; }
    // Help page opened by the help key/button of this window.
    void setHelpTopic(const QString &topic) { m_helpTopic = topic; }
    const QString &helpTopic() const { return m_helpTopic; }
    bool activatedOnce() const { return m_activated; }

    // Shows a database failure in the system's words; used by handlers that catch one.
    void showDbError(const DbError &e);

    // Every handler of a window runs its work through one of these: a database failure (or
    // any other exception) is shown in one message and never leaves the handler, so the
    // program lives on. False when the step failed.
    // A step the user asked for: each failure is shown.
    bool guarded(const std::function<void()> &step);
    // A step the window runs by itself (activation, timers): a failure is shown once until
    // the database answers again, so a dead server never fills the screen with boxes.
    bool guardedQuiet(const std::function<void()> &step);

    // While one is alive, the activation changes that the window's own message boxes cause are
    // not treated as leaving the window, so a question about the current row keeps it open.
    class ActivationHold {
    public:
        explicit ActivationHold(TfrmBase *w) : m_w(w) { ++m_w->m_activationHold; }
        ~ActivationHold() { --m_w->m_activationHold; }
        ActivationHold(const ActivationHold &) = delete;
        ActivationHold &operator=(const ActivationHold &) = delete;

    private:
        TfrmBase *m_w;
    };

protected:
    // Called after the base's own activation steps; errors reach the default error display.
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    // The login and main windows build their own captions.
    virtual bool decoratesCaption() const { return true; }
    // Esc leaves a window the way its frame and its exit button do, through close(), so that a
    // window's question before leaving applies to all three. A window may give Esc its own step.
    virtual void escapePressed() { close(); }
    // Asked before the window closes; false keeps it open (the user chose to stay).
    virtual bool mayClose() { return true; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitPanels();
    // At the first showing: over the window that opened it, inside the screen.
    void placeOverOpener();
    void activate();
    void tick();
    void showReachability(bool reachable);

    QWidget *m_client = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_panels[3] = {};
    QTimer *m_timer = nullptr;
    QString m_baseCaption;
    QString m_reportTitle;
    QString m_helpTopic;
    bool m_activated = false;
    bool m_placed = false;
    bool m_active = false;
    int m_activationHold = 0;
    bool m_quietFailureShown = false;
    bool m_quietRunFailed = false;
    int m_quietDepth = 0;
};

} // namespace vz
