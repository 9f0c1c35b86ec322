#pragma once

#include "StepResult.h"
#include "TfrmBasePageInput.h"

#include <QDialog>
#include <QVariant>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTreeWidget;

namespace vz {

class EditableTable;

// Stores, suppliers, the supplier category tree and the settlement methods. One list of the
// categories drives both trees: choosing a node makes it the current category, whose suppliers
// the first two pages list.
class TfrmPageInputSupplySet : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmPageInputSupplySet(QWidget *parent = nullptr);

    // The category list behind both trees; its current row is the current category.
    EditableTable *qyType() const { return m_typeList; }
    EditableTable *qy1() const { return m_suppliers; }
    EditableTable *qy2() const { return m_types; }
    EditableTable *qy3() const { return m_stores; }
    EditableTable *qy4() const { return m_balaTypes; }
    // The suppliers listed under the tree of the category page.
    EditableTable *qyTypeSuppliers() const { return m_typeSuppliers; }
    QTreeWidget *tvType1() const { return m_trees[0]; }
    QTreeWidget *tvType2() const { return m_trees[1]; }
    QCheckBox *cbSetOpening() const { return m_setOpening; }
    QLineEdit *edOpening() const { return m_opening; }
    QLineEdit *edBeginNoPay() const { return m_beginNoPay; }
    QLineEdit *edNoPay() const { return m_noPay; }

    // Number of the current category; invalid without one.
    QVariant currentCategory() const;
    // Makes the category with this number current, as choosing its node does.
    bool selectCategory(int categoryNo);

protected:
    void pageShown(int n) override;

private:
    EditableTable *makeTable(const QString &name, const QString &table, const QString &key);
    QTreeWidget *makeTree(QWidget *page, int index);
    QGroupBox *boxed(QWidget *page, const char *title, QWidget *content);
    QLineEdit *entry(QWidget *page, const QString &column);
    void chainBeforeButtons(const QList<QWidget *> &widgets);
    void buildSuppliersPage();
    QWidget *supplierFields(QWidget *p);
    void setOpeningToggled(bool on);
    StepResult saveSupplier(const QString &original);
    void buildCategoriesPage();
    void buildStoresPage();
    void buildBalaTypesPage();
    void rebuildTrees();
    void showCurrentCategory();
    void followCategory();
    void supplierStateChanged();
    void showPayables();

    EditableTable *m_typeList = nullptr;
    EditableTable *m_suppliers = nullptr;
    EditableTable *m_types = nullptr;
    EditableTable *m_typeSuppliers = nullptr;
    EditableTable *m_stores = nullptr;
    EditableTable *m_balaTypes = nullptr;
    QTreeWidget *m_trees[2] = {};
    QCheckBox *m_setOpening = nullptr;
    QLineEdit *m_opening = nullptr;
    QLineEdit *m_beginNoPay = nullptr;
    QLineEdit *m_noPay = nullptr;
    // Category to show after a save or deletion on the category page.
    QVariant m_categoryAfterChange;
    bool m_syncing = false;
};

// The screen of the main window's action miWLUnit.
std::unique_ptr<QDialog> makeSupplySet(QWidget *owner);

} // namespace vz
