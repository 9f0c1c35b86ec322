/*
 * Runs the consumption entry page: a category list and item grid on the left feed a line entry
 * panel, and the grid on the right lists the pending consumption lines loaded from the shared
 * store. Picking an item by double-click, by Enter on a code or through a typed filter builds a
 * new line and puts the page into editing, and OK saves it through SaveConsumptionLine, which also
 * receives a pointer to the document number member. While editing, the add, remove and execute
 * buttons are off and choosing another listed line is ignored. m_filling marks the entry being
 * refilled in code, so its change signals neither reprice the line nor start editing. Execute runs
 * the document of the selected line, and Print previews the last one executed.
 */
#include "TfrmPageSell.h"

#include "ConsumptionTexts.h"
#include "MaterialStore.h"
#include "MaterialTexts.h"
#include "MaterialWidgets.h"
#include "Messages.h"
#include "ReportPreview.h"
#include "StockLimits.h"
#include "StockStore.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace {

namespace ct = texts::consumption;

// Framed label for each read-only value of the entry panel, at least 70 pixels wide.
QLabel *valueLabel(QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(70);
    return l;
}

// Operator number from the shared data module's context; it is stamped on new lines and passed
// with each save.
QString operatorNo() {
    return TfrmBaseDataModule::instance().Context.OperatorNo;
}

} // namespace

TfrmPageSell::TfrmPageSell(QWidget *parent) : TfrmBase(parent, tr8(ct::Caption)) {
    setObjectName(QStringLiteral("TfrmPageSell"));
    setReportTitle(tr8(ct::Report));
    setHelpTopic(tr8(ct::Help));
    // Loaded before any widget is built, because itemPicker fills the category list from
    // m_categoryCodes and lineEntry fills the staff and store boxes from the other two lists.
    guardedQuiet([this] {
        m_categoryCodes = LoadConsumptionCategories(shared());
        m_staffNames = LoadStaffNames(shared());
        m_stores = LoadStores(shared());
    });

    auto *outer = new QVBoxLayout(pnBaseHint());
    outer->setContentsMargins(4, 4, 4, 4);
    auto *page = new QGroupBox(tr8(ct::Page), pnBaseHint());
    auto *pageRow = new QHBoxLayout(page);
    outer->addWidget(page, 1);

    // The picker takes one share of the row and the right column three.
    pageRow->addLayout(itemPicker(page), 1);

    auto *right = new QVBoxLayout;
    auto *list = new QGroupBox(tr8(ct::ListTitle), page);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(4, 4, 4, 4);
    m_lines =
        MakeGrid(list, QStringLiteral("grLines"),
                 {tr8(ct::ColCode), tr8(ct::ColName), tr8(ct::ColUnit), tr8(ct::ColCost), tr8(ct::ColPrice),
                  tr8(ct::ColQuantity), tr8(ct::ColTotalCost), tr8(ct::ColSales), tr8(ct::ColStaff),
                  tr8(ct::ColOperator), tr8(ct::ColEntered), tr8(ct::ColRemark), tr8(ct::ColDocument)});
    listLayout->addWidget(m_lines);
    right->addWidget(list, 3);

    right->addLayout(lineEntry(page));
    pageRow->addLayout(right, 3);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // Must come before setEditing below, which enables and disables the buttons returned here.
    m_buttons = AddEntryButtons(this, row, ct::ExecuteButton, ct::PrintButton);
    outer->addLayout(row);

    // Connected before the first row is chosen, so selecting row 0 below emits currentRowChanged
    // and shows that category's items.
    wireEntry();

    // Starts outside editing: add, remove and execute on, OK and cancel off.
    setEditing(false);
    if (m_categories->count() > 0)
        m_categories->setCurrentRow(0);
    // Loads the pending lines and shows the current one, or an empty entry when there are none.
    guardedQuiet([this] { reloadLines(); });
    resize(1000, 680);
}

// Categories, their items and the code box that picks an item.
QVBoxLayout *TfrmPageSell::itemPicker(QWidget *page) {
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(tr8(ct::Categories), page));
    m_categories = new QListWidget(page);
    m_categories->setObjectName(QStringLiteral("lbCategories"));
    // Row i of the list is category i of m_categoryCodes; showCategory and CodeEntered rely on
    // that order.
    for (const CodeName &c : m_categoryCodes)
        m_categories->addItem(c.name);
    left->addWidget(m_categories, 1);
    left->addWidget(new QLabel(tr8(ct::Items), page));
    m_items = MakeGrid(page, QStringLiteral("grItems"), {tr8(ct::ColCode), tr8(ct::ColName)});
    m_items->setToolTip(tr8(ct::ItemsHint));
    left->addWidget(m_items, 2);
    left->addWidget(new QLabel(tr8(ct::CodeBox), page));
    m_code = new QLineEdit(page);
    m_code->setObjectName(QStringLiteral("edCode"));
    m_code->setToolTip(tr8(ct::CodeBoxHint));
    left->addWidget(m_code);
    auto *note = new QLabel(tr8(ct::OnlyBegun), page);
    note->setWordWrap(true);
    left->addWidget(note);
    return left;
}

// The fields of the line being entered, in rows of four.
QGridLayout *TfrmPageSell::lineEntry(QWidget *page) {
    auto *entry = new QGridLayout;
    m_docNo = valueLabel(page);
    m_foodNo = valueLabel(page);
    m_name = valueLabel(page);
    m_unit = valueLabel(page);
    m_cost = valueLabel(page);
    m_price = valueLabel(page);
    m_costAmount = valueLabel(page);
    m_sales = valueLabel(page);
    m_quantity = new QDoubleSpinBox(page);
    m_quantity->setObjectName(QStringLiteral("edQuantity"));
    m_quantity->setDecimals(3);
    // Three decimals, the same number readEntry formats the value with before parsing it.
    m_quantity->setRange(0, 999999);
    m_staff = MakeCodeBox(page, QStringLiteral("cbStaff"), m_staffNames);
    m_store = MakeCodeBox(page, QStringLiteral("cbStore"), m_stores);
    m_remark = new QLineEdit(page);
    m_remark->setObjectName(QStringLiteral("edRemark"));
    m_remark->setMaxLength(limits::SaleRemarkLength);
    // Two cells share the code caption: the document number label and the item code label.
    const QList<std::pair<const char *, QWidget *>> cells = {{ct::ColCode, m_docNo},
                                                             {ct::ColCode, m_foodNo},
                                                             {ct::ColName, m_name},
                                                             {ct::ColUnit, m_unit},
                                                             {ct::EntryCost, m_cost},
                                                             {ct::ColPrice, m_price},
                                                             {ct::EntryCostAmount, m_costAmount},
                                                             {ct::EntrySales, m_sales},
                                                             {ct::ColQuantity, m_quantity},
                                                             {ct::EntryStaff, m_staff},
                                                             {ct::EntryStore, m_store}};
    // Eleven cells, four per row: cell i goes to row i / 4, caption at column (i % 4) * 2 and
    // widget just right of it. The staff box, i = 9, lands in row 2 with its caption at column 2
    // and the box at column 3. Rows 0 to 2 are used, so the remark takes row 3.
    for (int i = 0; i < cells.size(); ++i) {
        entry->addWidget(new QLabel(tr8(cells[i].first), page), i / 4, (i % 4) * 2);
        entry->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    entry->addWidget(new QLabel(tr8(ct::ColRemark), page), 3, 0);
    // The remark spans columns 1 to 7, the full width of the four caption and widget pairs.
    entry->addWidget(m_remark, 3, 1, 1, 7);
    return entry;
}

// Connects the entry's widgets and shortcuts; the constructor calls it once, after every widget
// exists.
void TfrmPageSell::wireEntry() {
    connect(m_categories, &QListWidget::currentRowChanged, this,
            [this] { guarded([this] { showCategory(); }); });
    connect(m_code, &QLineEdit::textEdited, this, &TfrmPageSell::codeTyped);
    connect(m_code, &QLineEdit::returnPressed, this, &TfrmPageSell::CodeEntered);
    connect(m_items, &QTableWidget::cellDoubleClicked, this, [this] { AddClick(); });
    // Enter in the remark sends focus back to the code box for the next item.
    connect(m_remark, &QLineEdit::returnPressed, this, [this] { m_code->setFocus(); });
    connect(m_lines, &QTableWidget::currentCellChanged, this, &TfrmPageSell::lineChosen);
    connect(m_quantity, &QDoubleSpinBox::valueChanged, this, &TfrmPageSell::quantityChanged);
    for (QComboBox *box : {m_staff, m_store})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            // showLine sets these boxes while m_filling is true, so a refill does not start
            // editing; an empty FOODNO means no line is loaded, and then a change starts nothing.
            if (!m_filling && !m_line.FOODNO.isEmpty())
                setEditing(true);
        });
    // textEdited fires only on typing, not on setText in showLine, so no m_filling check is needed
    // here.
    connect(m_remark, &QLineEdit::textEdited, this, [this] {
        if (!m_line.FOODNO.isEmpty())
            setEditing(true);
    });
    // Each shortcut focuses its target and, for a line edit, selects its text so typing replaces
    // it. F1 goes to the code box, F8 to the categories and F9 to the items.
    auto key = [this](QKeySequence k, QWidget *target) {
        connect(new QShortcut(k, this), &QShortcut::activated, target, [target] {
            target->setFocus();
            if (auto *edit = qobject_cast<QLineEdit *>(target))
                edit->selectAll();
        });
    };
    key(Qt::Key_F1, m_code);
    key(Qt::Key_F8, m_categories);
    key(Qt::Key_F9, m_items);
}

// Typing filters the item grid with FilterConsumptionItems, and clearing the text by hand restores
// the current category's items. clear() does not emit textEdited, so AddClick re-shows the
// category itself.
void TfrmPageSell::codeTyped(const QString &text) {
    guarded([this, text] {
        if (text.isEmpty())
            showCategory();
        else
            showItems(FilterConsumptionItems(shared(), text));
    });
}

// Loads the chosen pending line into the entry, except while editing, so an unsaved line is not
// replaced; m_pending is in grid row order.
void TfrmPageSell::lineChosen(int row) {
    if (!m_editing && row >= 0 && row < m_pending.size())
        showLine(m_pending.at(row));
}

// A new quantity prices the line again.
void TfrmPageSell::quantityChanged() {
    // showLine sets the quantity while filling, and returning here keeps a loaded line's stored
    // amounts.
    if (m_filling)
        return;
    // The whole entry is read into m_line first, so PriceConsumptionLine recomputes ZJE and
    // SellMoney from the current staff, store and quantity together.
    readEntry();
    PriceConsumptionLine(m_line);
    m_costAmount->setText(m_line.ZJE.toString(2));
    m_sales->setText(m_line.SellMoney.toString(2));
    // With no line loaded the amounts still update, but editing does not begin.
    if (!m_line.FOODNO.isEmpty())
        setEditing(true);
}

void TfrmPageSell::showItems(const QList<ConsumptionItem> &items) {
    // Kept in grid row order so currentItem can map the grid's current row straight to an item.
    m_shownItems = items;
    QList<QStringList> rows;
    for (const ConsumptionItem &i : items)
        rows.append({i.FOODNO, i.NAME});
    FillGrid(m_items, rows);
    // The first row is selected so a double-click or AddClick has an item without a click first.
    if (!rows.isEmpty())
        m_items->selectRow(0);
}

void TfrmPageSell::showCategory() {
    const int row = m_categories->currentRow();
    // A row of -1, when nothing is selected, or past the codes gives an empty item grid.
    showItems(row >= 0 && row < m_categoryCodes.size()
                  ? LoadCategoryItems(shared(), m_categoryCodes.at(row).code)
                  : QList<ConsumptionItem>{});
}

std::optional<ConsumptionItem> TfrmPageSell::currentItem() const {
    const int row = m_items->currentRow();
    // Nothing when no row is current or the row is past the shown items.
    if (row < 0 || row >= m_shownItems.size())
        return std::nullopt;
    return m_shownItems.at(row);
}

void TfrmPageSell::reloadLines(const QString &select) {
    // Replaced whole; its order matches the grid rows, which lineChosen and ExecuteClick index by
    // row.
    m_pending = LoadPendingConsumption(shared());
    QList<QStringList> rows;
    QStringList keys;
    for (const ConsumptionLine &l : m_pending) {
        rows.append({l.FOODNO, l.FOODNAME, l.UNIT, l.DJ.toString(2), l.SJ.toString(2), l.SL.toString(),
                     l.ZJE.toString(2), l.SellMoney.toString(2), l.ZYNAME, l.BNNAME,
                     l.CZDATE.toString(QStringLiteral("yyyy-MM-dd HH:mm")), l.REMARK, l.XSNO});
        keys << l.ID;
    }
    // Keys are line IDs, so CurrentKey and SelectKey work with IDs.
    FillGrid(m_lines, rows, keys);
    if (!select.isEmpty())
        SelectKey(m_lines, select);
    // With no current row, showLine({}) blanks the entry.
    const int r = m_lines->currentRow();
    if (r >= 0 && r < m_pending.size())
        showLine(m_pending.at(r));
    else
        showLine({});
}

void TfrmPageSell::showLine(const ConsumptionLine &line) {
    // m_filling stays set while every setter below runs, so the quantity and combo signals they
    // fire neither reprice the line nor start editing.
    m_filling = true;
    m_line = line;
    m_docNo->setText(line.XSNO);
    m_foodNo->setText(line.FOODNO);
    m_name->setText(line.FOODNAME);
    m_unit->setText(line.UNIT);
    // The price and amount labels stay blank when FOODNO is empty, so showLine({}) clears the
    // panel.
    m_cost->setText(line.FOODNO.isEmpty() ? QString() : line.DJ.toString(2));
    m_price->setText(line.FOODNO.isEmpty() ? QString() : line.SJ.toString(2));
    m_costAmount->setText(line.FOODNO.isEmpty() ? QString() : line.ZJE.toString(2));
    m_sales->setText(line.FOODNO.isEmpty() ? QString() : line.SellMoney.toString(2));
    // The quantity goes through its text form to a double; text that does not parse gives 0.
    m_quantity->setValue(line.SL.toString().toDouble());
    ChooseCode(m_staff, line.ZYNO);
    ChooseCode(m_store, line.STNO);
    m_remark->setText(line.REMARK);
    m_filling = false;
}

void TfrmPageSell::readEntry() {
    // Formatted to three places and parsed into Money, e.g. 2.5 becomes "2.500"; a failed parse
    // stores a default Money.
    m_line.SL = Money::parse(QString::number(m_quantity->value(), 'f', 3)).value_or(Money());
    m_line.ZYNO = ChosenCode(m_staff);
    m_line.STNO = ChosenCode(m_store);
    m_line.REMARK = m_remark->text();
}

// OK and cancel work only while editing, and add, remove and execute only outside it; print is
// left as it is.
void TfrmPageSell::setEditing(bool editing) {
    m_editing = editing;
    m_buttons.ok->setEnabled(editing);
    m_buttons.cancel->setEnabled(editing);
    m_buttons.add->setEnabled(!editing);
    m_buttons.remove->setEnabled(!editing);
    m_buttons.execute->setEnabled(!editing);
}

void TfrmPageSell::AddClick() {
    guarded([this] {
        const std::optional<ConsumptionItem> item = currentItem();
        // With no item selected only a message is shown and nothing changes.
        if (!item) {
            Messages::info(this, tr8(ct::NothingChosen));
            return;
        }
        showLine(NewConsumptionLine(*item, operatorNo()));
        // m_documentNo is passed by pointer to SaveConsumptionLine; until it holds a value the
        // label stays empty.
        m_docNo->setText(m_documentNo);
        setEditing(true);
        // Focus and selection on the quantity let the count be typed at once.
        m_quantity->setFocus();
        m_quantity->selectAll();
        // When the item came from a typed filter, the filter is cleared and the category's items
        // come back; clear() does not emit textEdited, so showCategory is called here.
        if (!m_code->text().isEmpty()) {
            m_code->clear();
            showCategory();
        }
    });
}

void TfrmPageSell::CodeEntered() {
    guarded([this] {
        // An unknown code stays in the box, selected for retyping.
        const std::optional<ConsumptionItem> item = FindConsumptionItem(shared(), m_code->text());
        if (!item) {
            Messages::info(this, tr8(ct::UnknownCode));
            m_code->setFocus();
            m_code->selectAll();
            return;
        }
        // Selects the item's category, the last match if several share its code. setCurrentRow
        // emits only when the row changes, so showCategory is also called directly.
        for (int i = 0; i < m_categoryCodes.size(); ++i)
            if (m_categoryCodes.at(i).code == item->SSNO)
                m_categories->setCurrentRow(i);
        showCategory();
        SelectKey(m_items, item->FOODNO);
        // Cleared before AddClick, so AddClick does not reload the category a second time.
        m_code->clear();
        AddClick();
    });
}

void TfrmPageSell::OkClick() {
    // Does nothing outside editing.
    if (!m_editing)
        return;
    guarded([this] {
        readEntry();
        // A failed save leaves the page in editing with the message shown, so the line can be
        // corrected. After a successful save the list reloads with the row keyed by the line's ID
        // selected.
        const StepResult r = SaveConsumptionLine(shared(), m_line, &m_documentNo, operatorNo());
        if (!r.ok) {
            Messages::info(this, r.message);
            return;
        }
        setEditing(false);
        reloadLines(m_line.ID);
    });
}

void TfrmPageSell::CancelClick() {
    // Leaving editing re-enables add, remove and execute; the reload then replaces the unsaved
    // entry with the stored version of the current line.
    setEditing(false);
    guarded([this] { reloadLines(CurrentKey(m_lines)); });
}

void TfrmPageSell::DeleteClick() {
    // Nothing happens when no line is current. After confirmation the list reloads even when
    // deletion fails, and the message gives the reason.
    const QString id = CurrentKey(m_lines);
    if (id.isEmpty())
        return;
    guarded([this, id] {
        if (Messages::show(this, {tr8(texts::AskDelete), tr8(texts::QuestionCaption), QMessageBox::Question,
                                  QMessageBox::Ok | QMessageBox::Cancel}) != QMessageBox::Ok)
            return;
        if (const StepResult r = DeleteConsumptionLine(shared(), id); !r.ok)
            Messages::info(this, r.message);
        reloadLines();
    });
}

void TfrmPageSell::ExecuteClick() {
    // Refused while editing; otherwise the document named by the selected line's XSNO runs after a
    // yes/no question.
    if (m_editing)
        return;
    guarded([this] {
        const int r = m_lines->currentRow();
        if (r < 0 || r >= m_pending.size())
            return;
        if (!Messages::askYesNo(this, tr8(ct::AskExecute)))
            return;
        const QString xsno = m_pending.at(r).XSNO;
        // The number PrintClick previews.
        m_lastExecuted = xsno;
        try {
            ExecuteConsumption(shared(), xsno);
        } catch (const DbError &e) {
            // A lock wait is told as busy; any other failure goes on to guarded.
            Messages::info(this, BusyOrRethrow(e, texts::material::SystemBusy));
            reloadLines();
            return;
        }
        Messages::info(this, tr8(ct::Executed));
        reloadLines();
    });
}

void TfrmPageSell::PrintClick() {
    // Inactive until a document has been executed in this dialog; the report gets that document
    // number as its XSNO parameter.
    if (m_lastExecuted.isEmpty())
        return;
    guarded([this] {
        ShowReportPreview(QString::fromLatin1(ct::RepStoreSell), this,
                          {{QStringLiteral("XSNO"), m_lastExecuted}});
    });
}

// Builds the consumption page for owner and hands it over as an owned dialog.
std::unique_ptr<QDialog> makeConsumption(QWidget *owner) {
    return std::make_unique<TfrmPageSell>(owner);
}

} // namespace vz
