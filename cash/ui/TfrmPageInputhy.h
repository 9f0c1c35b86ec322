#pragma once

#include "TfrmBasePageInput.h"

#include <memory>

class QLineEdit;
class QRadioButton;

namespace vz {

class EditableTable;

// "会员管理": card types, the cards' own details and their terms with top-up and deduction.
// Balances are only shown here; they move through the member store alone, so a screen opened
// before a checkout never writes an old balance back.
class TfrmPageInputhy : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmPageInputhy(QWidget *parent = nullptr);

    static constexpr int TypesPage = 1;
    static constexpr int CardsPage = 2;
    static constexpr int UsePage = 3;

    EditableTable *types() const { return m_types; }
    EditableTable *cards() const { return m_cards; }
    EditableTable *use() const { return m_use; }
    QLineEdit *edPassword() const { return m_edPassword; }
    QLineEdit *edCardNo() const { return m_edCardNo; }
    QRadioButton *rbStoredValue() const { return m_rbStoredValue; }
    QRadioButton *rbPoints() const { return m_rbPoints; }

protected:
    void adjustButtons(int n) override;
    void pageShown(int n) override;

private:
    void buildTypes();
    void buildCards();
    void buildUse();
    void addCard();
    void moveBalance();
    void openQuery();
    bool usePointsCard() const;

    EditableTable *m_types = nullptr;
    EditableTable *m_cards = nullptr;
    EditableTable *m_use = nullptr;
    QLineEdit *m_edPassword = nullptr;
    QLineEdit *m_edCardNo = nullptr;
    QRadioButton *m_rbStoredValue = nullptr;
    QRadioButton *m_rbPoints = nullptr;
    QString m_typeNo; // the type selected last on page 1, for new cards
    QString m_typeName;
};

// Opened by the main window's action miMember.
std::unique_ptr<QDialog> makeMemberSet(QWidget *owner);

} // namespace vz
