#pragma once

#include "TfrmBaseOrderDishes.h"

#include <memory>

class QActionGroup;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QToolButton;

namespace vz {

class AutoTicketRunner;
class OpeningChecklistPanel;
struct TicketRunResult;

// "点菜收银": the front desk's desk map. Display modes, open-desk totals, the workstation's
// shift, the desk bill window on double click or "选台", and the automatic kitchen tickets.
class TfrmOrderDishesPos : public TfrmBaseOrderDishes {
    Q_OBJECT
public:
    explicit TfrmOrderDishesPos(QWidget *parent = nullptr);
    ~TfrmOrderDishesPos() override;

    // Mode '1' refreshes its open-desk totals with every rebuild.
    void rebuilt() override;

    // The display-mode button: '0' → '1' → '3' → '0'.
    void ModeClick();
    void SelDeskClick();
    void StatClick();
    void QueryClick();
    // Opens the desk bill window for a desk of a known status, then rebuilds the map.
    void OpenDesk(const QString &deskNo);
    void ShiftChosen(int index);
    // "手机点单": the confirm window of the chosen desk, or of the first desk with guest orders
    // or a call when the chosen one has none.
    void GuestOrdersClick();
    // "清除呼叫" of the chosen desk.
    void ClearCallClick();
    // "手机点单自动确认" of the department shown, for an operator with the right of the desk setup.
    void GuestAutoClicked(bool on);

    QPushButton *btnMode() const { return m_btnMode; }
    QToolButton *btnModeMenu() const { return m_btnModeMenu; }
    QMenu *modeMenu() const { return m_modeMenu; }
    QGroupBox *gbTotals() const { return m_totals; }
    QLabel *total(int i) const { return m_totalValues[i]; }
    QComboBox *cbShift() const { return m_cbShift; }
    QTimer *ticketTimer() const { return m_ticketTimer; }
    AutoTicketRunner *ticketRunner() const { return m_runner; }
    // Which printers failed in the last automatic ticket run; hidden when all printed.
    QLabel *lbTicketFailure() const { return m_ticketFailure; }
    OpeningChecklistPanel *openingChecklist() const { return m_opening; }
    // "新的手机点单：…" and "呼叫服务员：…" with the desks; hidden when the guests want nothing.
    QLabel *lbGuestNews() const { return m_guestNews; }
    QPushButton *btnGuestOrders() const { return m_btnGuestOrders; }
    QPushButton *btnClearCall() const { return m_btnClearCall; }
    QCheckBox *chkGuestAuto() const { return m_chkGuestAuto; }

protected:
    void cellDoubleClicked(const TDeskStatus &desk) override;
    void FormActivate() override;
    void escapePressed() override { reject(); }

private:
    // The constructor's groups of widgets, each built in the order the window shows them.
    QGroupBox *buildTotals();
    QHBoxLayout *buildShiftRow();
    void buildModeButtons();
    void buildButtonBar();
    QLabel *buildTicketFailure();
    void startTicketRunner();
    // Which printers failed in the run just finished; hidden when all printed.
    void showTicketRun(const TicketRunResult &result);
    void applyMode(const QString &mode);
    void showTotals();
    void loadShift();
    QLabel *buildGuestNews();
    void showGuestNews();
    QString guestDesk() const;
    void showGuestAuto();

    QPushButton *m_btnMode = nullptr;
    QToolButton *m_btnModeMenu = nullptr;
    QMenu *m_modeMenu = nullptr;
    QActionGroup *m_modeActions = nullptr;
    QGroupBox *m_totals = nullptr;
    QLabel *m_totalValues[4] = {};
    QComboBox *m_cbShift = nullptr;
    QTimer *m_ticketTimer = nullptr;
    AutoTicketRunner *m_runner = nullptr;
    QLabel *m_ticketFailure = nullptr;
    OpeningChecklistPanel *m_opening = nullptr;
    QLabel *m_guestNews = nullptr;
    QPushButton *m_btnGuestOrders = nullptr;
    QPushButton *m_btnClearCall = nullptr;
    QCheckBox *m_chkGuestAuto = nullptr;
};

// Main-window action miOrderPos.
std::unique_ptr<QDialog> makeOrderDishesPos(QWidget *owner);

} // namespace vz
