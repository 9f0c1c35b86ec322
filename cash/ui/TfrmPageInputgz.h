#pragma once

#include "TfrmBasePageInput.h"

#include <memory>

class QLineEdit;

namespace vz {

class EditableTable;

// "挂帐管理": credit guests and their limits with repayments. The debt is only shown; it moves
// through the member store alone.
class TfrmPageInputgz : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmPageInputgz(QWidget *parent = nullptr);

    static constexpr int GuestsPage = 1;
    static constexpr int CreditPage = 2;

    EditableTable *guests() const { return m_guests; }
    EditableTable *credit() const { return m_credit; }
    QLineEdit *edVipNo() const { return m_edVipNo; }

protected:
    void pageShown(int n) override;

private:
    void buildGuests();
    void buildCredit();
    void repay();
    void openQuery();

    EditableTable *m_guests = nullptr;
    EditableTable *m_credit = nullptr;
    QLineEdit *m_edVipNo = nullptr;
};

// Opened by the main window's action miVip.
std::unique_ptr<QDialog> makeCreditSet(QWidget *owner);

} // namespace vz
