#pragma once

#include "EditableTable.h"
#include "StepResult.h"
#include "TfrmBasePageInput.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vz {

class DbGrid;
class EditableTable;

// The menu master data ("酒菜设置"): dishes, dish categories, discount schemes, big categories,
// dispatch types, the item type and composition of dishes, and units. Saves and deletions run
// through the menu routines, which keep codes carried and rows in use in one transaction.
// Each page is built in its own file beside this one (FoodPageDishes.cpp, FoodPageMakeup.cpp, ...).
class TfrmpageInputFood : public TfrmBasePageInput {
    Q_OBJECT
public:
    enum Page {
        DishesPage = 1,
        CategoriesPage,
        SchemesPage,
        BigCategoriesPage,
        OutTypesPage,
        MakeupPage,
        UnitsPage
    };

    explicit TfrmpageInputFood(QWidget *parent = nullptr);
    ~TfrmpageInputFood() override;

    // The lists on the left of the pages: big categories and the categories of the selected one.
    EditableTable *qyBrand() const { return m_brandList; }
    EditableTable *qySpec() const { return m_specList; }
    // qy<n>: the table of page n.
    EditableTable *qy1() const { return m_dishes; }
    EditableTable *qy2() const { return m_categories; }
    EditableTable *qy3() const { return m_schemes; }
    EditableTable *qy4() const { return m_bigCategories; }
    EditableTable *qy5() const { return m_outTypes; }
    EditableTable *qy6() const { return m_typeDishes; }
    EditableTable *qy7() const { return m_units; }
    EditableTable *qyRebateDetail() const { return m_schemeLines; }
    EditableTable *qyMakeup() const { return m_makeup; }
    QComboBox *cbUnit() const { return m_unitBox; }
    QComboBox *cbOutType() const { return m_outTypeBox; }
    QComboBox *cbFoodType() const { return m_typeBox; }
    QPushButton *btnMakeup() const { return m_makeupButton; }
    QPushButton *btnDishMakeup() const { return m_dishMakeupButton; }
    QPushButton *btnLineAdd() const { return m_lineAdd; }
    QPushButton *btnLineDelete() const { return m_lineDelete; }
    DbGrid *gridRebateDetail() const { return m_linesGrid; }

    // Leaving the name box: the quick code follows the name.
    void edNameExit();
    // Leaving the price box: the cost follows the price at the category's cost rate.
    void edPriceExit();
    // "&A价格" and "&D成本" of the composition page.
    void PriceFromComponentsClick();
    void CostFromComponentsClick();
    // The type drop-down closed on code (composition page).
    void cbFoodTypeCloseUp(const QString &code);
    // "组成设置".
    void MakeupClick();
    // From the dishes page to the selected dish's components.
    void DishMakeupClick();
    // The scheme lines' own buttons and the post of a pending line.
    void LineAddClick();
    void LineDeleteClick();
    void PostSchemeLine();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void pageShown(int n) override;

private:
    EditableTable *makeTable(const QString &name, const QString &table, const QStringList &keys,
                             const QString &select);
    // Reopens detail whenever master moves or opens again, as long as detail is wanted open.
    void follow(EditableTable *detail, EditableTable *master);
    bool wantsOpen(EditableTable *t) const;
    QWidget *listBox(QWidget *page, const QString &title, EditableTable *list, bool first,
                     const QString &name);
    QWidget *leftLists(int n, bool withCategories);
    // The page's grid in a column of its own, and that column beside the lists on the left.
    QVBoxLayout *gridColumn(int n, const QList<int> &widths);
    void besideLists(int n, QVBoxLayout *column, bool withCategories);
    void buildDishesPage();
    void layoutDishesPage(int n);
    StepResult saveDish(const QString &original);
    void buildCategoriesPage();
    void buildSchemesPage();
    using CodeSave = std::function<StepResult(Connection &, const QString &original, const QString &no,
                                              const QString &name)>;
    using CodeDelete = std::function<StepResult(Connection &, const QString &key)>;
    int buildCodePage(EditableTable *table, int pageIndex, const char *pageTitle, const ColumnDef &code,
                      const ColumnDef &name, const char *noteText, const CodeSave &save, const CodeDelete &remove,
                      const std::function<void()> &afterChange);
    void buildBigCategoriesPage();
    void buildOutTypesPage();
    void buildMakeupPage();
    void makeMakeupTables();
    void layoutMakeupPage(int n);
    void buildUnitsPage();
    void loadLookups();
    void refreshPage(int n);
    void refreshMakeupFields();
    void finishLineEditor();
    void askComponentSum(bool cost);
    QString selectedBigCategory() const;

    EditableTable *m_brandList = nullptr;
    EditableTable *m_specList = nullptr;
    EditableTable *m_dishes = nullptr;
    EditableTable *m_categories = nullptr;
    EditableTable *m_schemes = nullptr;
    EditableTable *m_schemeLines = nullptr;
    EditableTable *m_bigCategories = nullptr;
    EditableTable *m_outTypes = nullptr;
    EditableTable *m_typeDishes = nullptr;
    EditableTable *m_makeup = nullptr;
    EditableTable *m_units = nullptr;

    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_priceEdit = nullptr;
    QComboBox *m_unitBox = nullptr;
    QComboBox *m_outTypeBox = nullptr;
    QComboBox *m_typeBox = nullptr;
    QList<QLineEdit *> m_makeupFields;
    QPushButton *m_makeupButton = nullptr;
    QPushButton *m_dishMakeupButton = nullptr;
    QPushButton *m_lineAdd = nullptr;
    QPushButton *m_lineDelete = nullptr;
    DbGrid *m_linesGrid = nullptr;

    // Shown by the grids and drop-downs: code -> name.
    std::shared_ptr<QHash<QString, QString>> m_outTypeNames;
    std::shared_ptr<QStringList> m_categoryNames;
    // Drop-downs set again from their rows after their items were read.
    QList<std::function<void()>> m_refreshers;
    // The row each page returns to when it is shown again.
    QHash<int, QVariantList> m_bookmarks;
    // Type of the current dish on the composition page when it became current.
    QString m_rememberedType;
    bool m_namesRefreshed = false;
};

// The screen of the main window's action miFoodSet.
std::unique_ptr<QDialog> makeFoodSet(QWidget *owner);

} // namespace vz
