#pragma once

#include "SplitStore.h"
#include "TfrmBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vz {

// "分单": splits the desk's bill by lines, by seat or into equal shares, shows each part's amount
// and settles one part at a time. settledDesk() tells whether the last part settled the desk.
class TfrmSplitBill : public TfrmBase {
    Q_OBJECT
public:
    TfrmSplitBill(QWidget *parent, const QString &deskNo);

    // In the order of SplitKind, one less.
    enum How { ByLines, BySeat, Equal };
    enum LineColumn { LineName, LineType, LineCount, LineTotal, LineSeat, LinePart, LineMoveCount };
    enum PartColumn { PartNo, PartSeat, PartFood, PartService, PartRebate, PartDue, PartState, PartReceipt };

    QComboBox *cbHow() const { return m_cbHow; }
    QSpinBox *edParts() const { return m_edParts; }
    QCheckBox *cbShareUnseated() const { return m_cbShare; }
    QTableWidget *dgLines() const { return m_dgLines; }
    QTableWidget *dgParts() const { return m_dgParts; }
    QComboBox *cbPayKind() const { return m_cbPayKind; }
    QTableWidget *sgPay() const { return m_sgPay; }
    QLabel *lbCredit() const { return m_lbCredit; }
    QPushButton *btnCredit() const { return m_btnCredit; }
    QLabel *lbWhole() const { return m_lbWhole; }
    QPushButton *btnSplit() const { return m_btnSplit; }
    QPushButton *btnUndo() const { return m_btnUndo; }
    QPushButton *btnSettle() const { return m_btnSettle; }
    bool settledDesk() const { return m_settledDesk; }
    const SplitView &view() const { return m_view; }

    void SplitClick();
    void UndoClick();
    // Settles the part of the current row of the parts table: in the chosen payment kind when the
    // payment grid is empty, else in the amounts typed there, as the checkout settles a bill.
    void SettleClick();
    void CreditClick();
    // The credit account of the parts settled next, as "挂帐人" picks it.
    void setCredit(const QString &vipNo);
    void reload();

private:
    SplitStore store();
    void showLines();
    void showParts();
    void refuse(const StepResult &r);
    PayParties parties() const;
    void clearPayment();

    QString m_deskNo;
    SplitView m_view;
    bool m_settledDesk = false;
    QComboBox *m_cbHow = nullptr;
    QSpinBox *m_edParts = nullptr;
    QCheckBox *m_cbShare = nullptr;
    QTableWidget *m_dgLines = nullptr;
    QTableWidget *m_dgParts = nullptr;
    QComboBox *m_cbPayKind = nullptr;
    QTableWidget *m_sgPay = nullptr;
    QLabel *m_lbCredit = nullptr;
    QPushButton *m_btnCredit = nullptr;
    QString m_vipNo;
    QLabel *m_lbWhole = nullptr;
    QPushButton *m_btnSplit = nullptr;
    QPushButton *m_btnUndo = nullptr;
    QPushButton *m_btnSettle = nullptr;
};

// Runs the split window for the desk; true when its last part settled the desk.
bool OpenSplitBill(QWidget *parent, const QString &deskNo);

} // namespace vz
