#pragma once

#include "DeskTabStore.h"
#include "TfrmBaseDesk.h"
#include "TfrmChangeDesk.h"

#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTimer;

namespace vz {

class BillCalc;

// "房台帐单": the cashier's window for one desk: its open record in three tabs, the confirmed
// lines, the running bill and the front-desk actions on function keys. The desk's status in the
// database decides what each key may do; every key reads it afresh.
class TfrmDeskTab : public TfrmBaseDesk {
    Q_OBJECT
public:
    TfrmDeskTab(QWidget *parent, const QString &deskNo);
    ~TfrmDeskTab() override;

    const QString &deskNo() const { return m_deskNo; }
    // Called after a step that changed the desk's status (opened, continued, cleared), so the
    // desk map behind the window rebuilds at once.
    void setDeskChanged(std::function<void()> changed) { m_deskChanged = std::move(changed); }
    // Re-reads everything for the current desk.
    void Show();
    // Re-runs the bill and the line list. A bill that cannot be computed blanks the amounts and
    // says why on lbBillMessage; a failing read of the lines throws DbError.
    void RefreshAmounts();
    // The one-minute refresh: its failures are shown on lbBillMessage, never in a box. The timer
    // is the slow fallback; changes made elsewhere arrive as notices (changesHeard).
    void timerRefresh();
    // Reloads at once when keys name this desk, the record shown, or anything: everything when
    // its status changed, else the bill and the lines. A record settled, cleared or moved away
    // elsewhere is said on lbBillMessage and the keys that change it are disabled until the
    // next desk is shown.
    void changesHeard(const QStringList &keys);
    // Whether the record shown was finished by another workstation.
    bool closedElsewhere() const { return m_closedElsewhere; }

    // The bill panel, in the order it shows the amounts.
    enum BillAmount { Food, Spec, Low, Room, Service, Rebate, Total, Received, BillAmountCount };

    QPushButton *btnSelect() const { return m_btnSelect; }
    QPushButton *btnOpen() const { return m_btnOpen; }
    QPushButton *btnOrder() const { return m_btnOrder; }
    QPushButton *btnMove() const { return m_btnMove; }
    QPushButton *btnCombine() const { return m_btnCombine; }
    QPushButton *btnCombineBills() const { return m_btnCombineBills; }
    QPushButton *btnSettle() const { return m_btnSettle; }
    QPushButton *btnClear() const { return m_btnClear; }
    QTabWidget *pcDesk() const { return m_tabs; }
    // The box of a tab captioned so ("手工单号", "人数", "会员卡号", ...).
    QLineEdit *field(const QString &caption) const { return m_fields.value(caption); }
    QComboBox *cbEmployee() const { return m_cbEmployee; }
    QComboBox *cbReward() const { return m_cbReward; }
    QCheckBox *chkNone() const { return m_chkNone; }
    QLabel *lbDeskNo() const { return m_lbDeskNo; }
    QLabel *lbStatus() const { return m_lbStatus; }
    QLabel *lbOrdered() const { return m_lbOrdered; }
    QLabel *lbDeskName() const { return m_lbDeskName; }
    QLabel *lbBill(BillAmount a) const { return m_bill[a]; }
    // A bill that cannot be computed says why here.
    QLabel *lbBillMessage() const { return m_lbBillMessage; }
    QStandardItemModel *lines() const { return m_lines; }
    // "新的手机点单" / "呼叫服务员" of this desk; hidden when the guests want nothing.
    QLabel *lbGuestNews() const { return m_lbGuestNews; }
    QPushButton *btnGuestOrders() const { return m_btnGuestOrders; }

    // Grid roles: the line's ID on every cell, and on the "处理" cell whether it was printed.
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr int PrintedRole = Qt::UserRole + 2;

    void SelectDeskClick();
    void OpenOrContinueClick();
    void OrderClick();
    void MoveClick();
    void CombineClick();
    void SettleClick();
    void ClearClick();
    void HurryClick(); // "催菜" (TfrmDeskTabHurry.cpp)
    // "手机点单": the confirm window of this desk.
    void GuestOrdersClick();
    // Double click or Enter on a grid row.
    void UpdateLineClick();

    // Leaving an editable box saves it on the open record.
    void edDocNoExit();
    void edRemarkExit();
    void edClientNameExit();
    void edClientCountExit();
    void cbEmployeeChange();
    void cbRewardChange();
    void chkNoneClick();

protected:
    void FormActivate() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DeskTabStore store();
    QString currentStatus();
    // Shows the refusal, if any; true when refused.
    bool refuse(const StepResult &r);
    bool ask(const QString &question);
    // "转台" / "并台": runs the dialog and, when done, follows the party to the other desk.
    void changeDesk(TfrmChangeDesk::Kind kind, const char *done);
    void buildTabs(QWidget *parent);
    void buildPanels(QWidget *info, QWidget *bill);
    // Follows the change notices of the workstation's connection (TfrmDeskTabLive.cpp).
    void followChanges();
    void loadTab(int index);
    void loadLines();
    void saveEdits();
    void showBillProblem(const QString &why);
    void showGuestNews();
    // The keys and boxes that change the record.
    void setEditsEnabled(bool on);
    void saveField(QLineEdit *edit, const std::function<StepResult(DeskTabStore &, const QString &)> &save,
                   const std::function<QString()> &stored);

    QLineEdit *addField(QWidget *parent, const char *caption, bool editable, int maxLength = 0);

    QString m_deskNo;
    // The status Show() last drew.
    QString m_shownStatus;
    // The open record Show() last drew (DeskTabStore::NoOpenRecord when none).
    QString m_shownSerial;
    bool m_closedElsewhere = false;
    std::function<void()> m_deskChanged;
    bool m_refreshing = false;
    std::unique_ptr<BillCalc> m_calc;
    QTimer *m_refreshTimer = nullptr;

    QPushButton *m_btnSelect = nullptr;
    QPushButton *m_btnOpen = nullptr;
    QPushButton *m_btnOrder = nullptr;
    QPushButton *m_btnMove = nullptr;
    QPushButton *m_btnCombine = nullptr;
    QPushButton *m_btnCombineBills = nullptr;
    QPushButton *m_btnSettle = nullptr;
    QPushButton *m_btnClear = nullptr;
    QTabWidget *m_tabs = nullptr;
    QHash<QString, QLineEdit *> m_fields;
    QComboBox *m_cbEmployee = nullptr;
    QComboBox *m_cbReward = nullptr;
    QCheckBox *m_chkNone = nullptr;
    QLabel *m_lbDeskNo = nullptr;
    QLabel *m_lbStatus = nullptr;
    QLabel *m_lbOrdered = nullptr;
    QLabel *m_lbDeskName = nullptr;
    QLabel *m_bill[BillAmountCount] = {};
    QLabel *m_lbBillMessage = nullptr;
    QLabel *m_lbGuestNews = nullptr;
    QPushButton *m_btnGuestOrders = nullptr;
    QStandardItemModel *m_lines = nullptr;
};

} // namespace vz
