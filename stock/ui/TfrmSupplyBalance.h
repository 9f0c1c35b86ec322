/*
 * Declares the supplier settlement screen as a TfrmBase dialog whose widgets are held as raw
 * pointers, each null until the constructor builds it, and handed out unchanged through the
 * accessors. Each public handler stands for one step a user takes on the screen, from choosing the
 * supplier to printing. The factory returns the screen as a QDialog held in a unique_ptr.
 */
#pragma once

#include "CodeName.h"
#include "SettlementStore.h"
#include "TfrmBase.h"

#include <memory>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace vz {

// Supplier settlement: the supplier's unsettled documents, the ones chosen for this payment (held
// by this screen alone), the amount due and paid, saving the payment, and recording the payment
// method and voucher on a saved payment's ledger line.
class TfrmSupplyBalance : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSupplyBalance(QWidget *parent = nullptr);

    QComboBox *cbSupplier() const { return m_supplier; }
    QComboBox *cbMethod() const { return m_method; }
    QLineEdit *edVoucher() const { return m_voucher; }
    QLineEdit *edPaymentNo() const { return m_paymentNo; }
    QPushButton *btnSaveMethod() const { return m_saveMethod; }
    QListWidget *lbUnsettled() const { return m_unsettled; }
    QListWidget *lbSelected() const { return m_selected; }
    // i must lie in 0..3: it indexes the four-slot m_moves array directly, in the order the
    // trailing note gives.
    QPushButton *moveButton(int i) const { return m_moves[i]; } // >, >>, <, <<
    QTableWidget *grSelected() const { return m_selectedGrid; }
    QTableWidget *grLines() const { return m_linesGrid; }
    QLineEdit *edDue() const { return m_due; }
    QLineEdit *edPaid() const { return m_paid; }
    QLineEdit *edRemaining() const { return m_remaining; }
    QPushButton *btnSave() const { return m_save; }
    QPushButton *btnPrint() const { return m_print; }
    // Returns a reference to the member itself, so it is valid only while the screen lives and
    // follows later changes to it.
    const QString &lastPayment() const { return m_lastPayment; }

    void SupplierChosen();
    void Move(int which);
    void SaveClick();
    void NextClick();
    void PaymentNoEntered();
    void SaveMethodClick();
    void PrintClick();

private:
    QHBoxLayout *supplierRow();
    QHBoxLayout *documentLists();
    void paidTyped(const QString &text);
    void recompute();
    void showLines();
    void updateButtons();

    CodeList m_suppliers, m_methods;
    QComboBox *m_supplier = nullptr;
    QComboBox *m_method = nullptr;
    QLineEdit *m_voucher = nullptr;
    QLineEdit *m_paymentNo = nullptr;
    QPushButton *m_saveMethod = nullptr;
    QListWidget *m_unsettled = nullptr;
    QListWidget *m_selected = nullptr;
    // Value-initialised to four null pointers, filled in the order moveButton documents.
    QPushButton *m_moves[4] = {};
    QTableWidget *m_selectedGrid = nullptr;
    QTableWidget *m_linesGrid = nullptr;
    QLineEdit *m_due = nullptr;
    QLineEdit *m_paid = nullptr;
    QLineEdit *m_remaining = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_print = nullptr;
    QString m_lastPayment;
};

// Builds a TfrmSupplyBalance under owner and returns it typed as a QDialog.
std::unique_ptr<QDialog> makeSupplyBalance(QWidget *owner);

} // namespace vz
