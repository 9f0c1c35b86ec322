#pragma once

#include "OrderStore.h"
#include "TfrmBase.h"

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vz {

// "点菜": composes an order for one open record. Lines are held as pending lines in the
// workstation's scratch store until "&Y落单" confirms them into the shared table.
// Accepted when the order was confirmed, Rejected when the operator left.
class TfrmOrder : public TfrmBase {
    Q_OBJECT
public:
    TfrmOrder(QWidget *parent, const QString &xflsh, const QString &deskNo);
    ~TfrmOrder() override;

    QTableWidget *gridPending() const { return m_grid; }
    QLineEdit *edFoodNo() const { return m_edFoodNo; }
    QLineEdit *edName() const { return m_edName; }
    QLineEdit *edUnit() const { return m_edUnit; }
    QLineEdit *edTC() const { return m_edTC; }
    QLineEdit *edCount() const { return m_edCount; }
    QToolButton *udCountUp() const { return m_up; }
    QToolButton *udCountDown() const { return m_down; }
    QLineEdit *edPrice() const { return m_edPrice; }
    QComboBox *cbRemark() const { return m_cbRemark; }
    QComboBox *cbRemark1() const { return m_cbRemark1; }
    QComboBox *cbType() const { return m_cbType; }
    QComboBox *cbStaff() const { return m_cbStaff; }
    // The seat the dishes added next are for: 不分座位, then 1..the record's guests.
    QComboBox *cbSeat() const { return m_cbSeat; }
    QLabel *lbTotal() const { return m_lbTotal; }
    QListWidget *lbCategories() const { return m_categories; }
    QTableWidget *gridDishes() const { return m_dishes; }
    QLineEdit *edSearch() const { return m_edSearch; }
    QPushButton *btnAdd() const { return m_btnAdd; }
    QPushButton *btnDelete() const { return m_btnDelete; }
    QPushButton *btnConfirm() const { return m_btnConfirm; }
    QPushButton *btnDiscard() const { return m_btnDiscard; }

    // The id of the pending line in the edit panel; 0 when there is none.
    qint64 currentLineId() const { return m_line.id; }

    // "&A增加": the dish highlighted in the dish list.
    void AddClick();
    void DeleteClick();
    // "&Y落单"; runs once even when pressed again while it runs.
    void ConfirmClick();
    // "&X放弃"; leaving by Esc or the frame is the same step: pending lines are thrown away only
    // after the operator agrees, and No keeps the window and its lines.
    void DiscardClick();
    // Enter in the search field.
    void SearchEnter();
    // The spinner: +1 or -1, kept within 0 and the line limit.
    void UpDownClick(int step);
    // The quantity typed into the field, when the operator leaves it.
    void CountEdited();
    void PriceEdited();
    // F11: the next seat, after the last one back to none.
    void NextSeat();
    // The type list, or F5/F6/F7.
    void TypeChosen(const QString &type);
    // Reads the dish list again when keys name the dishes, the stock or anything, keeping the
    // dish highlighted (TfrmOrderLive.cpp).
    void changesHeard(const QStringList &keys);

protected:
    void FormActivate() override;
    void keyPressEvent(QKeyEvent *event) override;
    void escapePressed() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The constructor's groups of widgets, each built in the order the window shows them.
    QGroupBox *buildPendingBox(QWidget *client);
    QGroupBox *buildEditPanel(QWidget *client);
    QHBoxLayout *buildTotalRow(QWidget *client);
    QGroupBox *buildPickBox(QWidget *client);
    QHBoxLayout *buildButtons(QWidget *client);
    void wireSignals();
    // Follows the change notices of the workstation's connection (TfrmOrderLive.cpp).
    void followChanges();
    // Grid and list moves the window makes itself (m_loading) show nothing new.
    void lineRowChanged(int row);
    void categoryRowChanged(int row);
    void dishDoubleClicked(int row);
    void searchEdited(const QString &text);

    OrderStore store();
    // True when the window may close: no pending lines, or the operator agreed to discard them.
    bool mayLeave();
    // After the confirm: names the dishes no station will make for this desk.
    void tellUnroutedDishes(const QStringList &dishNos);
    void loadLists();
    void showCategory(int row);
    void fillDishes(const QList<DishListItem> &dishes);
    void searchChanged(const QString &text);
    void pickDish(const QString &foodNo, const QString &ssno);
    void addDish(const QString &foodNo);
    void reloadLines(qint64 selectId);
    void showLine(int row);
    // Writes the edit panel into the current pending line, then refreshes the grid and the total.
    void saveLine();
    bool testCount(Money count);
    void setCountText(Money count);
    void dishListEnter();

    QString m_xflsh;
    QString m_deskNo;
    QList<CodeName> m_categoryRows;
    QList<DishListItem> m_dishRows;
    QList<PendingRow> m_rows;
    PendingRow m_line;       // the pending line in the edit panel, as last saved
    bool m_filtered = false; // the dish list shows the search result, not a category
    bool m_loading = false;  // the window itself is filling the panel: no tests, no saving
    bool m_confirming = false;
    bool m_listsLoaded = false;

    QTableWidget *m_grid = nullptr;
    QLineEdit *m_edFoodNo = nullptr;
    QLineEdit *m_edName = nullptr;
    QLineEdit *m_edUnit = nullptr;
    QLineEdit *m_edTC = nullptr;
    QLineEdit *m_edCount = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QLineEdit *m_edPrice = nullptr;
    QComboBox *m_cbRemark = nullptr;
    QComboBox *m_cbRemark1 = nullptr;
    QComboBox *m_cbType = nullptr;
    QComboBox *m_cbStaff = nullptr;
    QComboBox *m_cbSeat = nullptr;
    QLabel *m_lbTotal = nullptr;
    QListWidget *m_categories = nullptr;
    QTableWidget *m_dishes = nullptr;
    QLineEdit *m_edSearch = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    QPushButton *m_btnDiscard = nullptr;
};

} // namespace vz
