/*
 * The opening-stock screen. On the left, a code box sits over the list of what may be added; on
 * the right is the list of items flagged for stock, with read-only fields for the current item and
 * an editable quantity with up and down arrows. Each add, removal or quantity change calls a step
 * on the database, then reopens the list at that item, so the grid shows only stored values.
 * Adjust first commits a quantity still being typed, then asks, runs the opening stock and closes.
 * The opening list is cleared in done whichever way the screen closes.
 */
#include "TfrmPageInputStore.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "Messages.h"
#include "StockStore.h"
#include "StockTexts.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {

namespace st = texts::stock;

// The range of the up-down control; larger quantities are typed.
constexpr int UpDownMax = 99999;

// A read-only line edit with the given object name, for the current item's fields.
QLineEdit *shownField(QWidget *parent, const QString &name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

// The base class builds a page with a grid and an entry panel stacked. Here both are taken out of
// that stack and put into a two-column layout, with the candidates beside them.
TfrmPageInputStore::TfrmPageInputStore(QWidget *parent) : TfrmBasePageInput(parent, tr8(st::StoreCaption)) {
    setObjectName(QStringLiteral("TfrmPageInputStore"));
    setHelpTopic(tr8(st::StoreHelp));

    makeTables();

    const int n = addPage(tr8(st::PageOpening), m_list, false);
    QWidget *p = page(n);
    QVBoxLayout *layout = pageLayout(n);
    DbGrid *listGrid = pageGrid(n);
    // The base page names its entry panel "pnEntry" followed by the page index.
    QWidget *entries = p->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n));
    layout->removeWidget(listGrid);
    layout->removeWidget(entries);

    auto *columns = new QHBoxLayout;
    columns->addWidget(candidatesBox(p));

    auto *right = new QVBoxLayout;
    auto *listBox = new QGroupBox(tr8(st::OpeningListBox), p);
    auto *listLayout = new QVBoxLayout(listBox);
    listGrid->horizontalHeader()->setDefaultSectionSize(62);
    listGrid->setColumnWidth(1, 130);
    listLayout->addWidget(listGrid);
    right->addWidget(listBox, 1);

    layoutEntries(n, entries);
    right->addWidget(entries);

    auto *note = new QLabel(tr8(st::StoreNote), p);
    note->setObjectName(QStringLiteral("lbNote"));
    note->setWordWrap(true);
    auto *storeNote = new QLabel(tr8(st::MainStoreNote), p);
    storeNote->setObjectName(QStringLiteral("lbStoreNote"));
    storeNote->setStyleSheet(QStringLiteral("color: #b03020;"));
    right->addWidget(note);
    right->addWidget(storeNote);
    columns->addLayout(right, 1);
    layout->insertLayout(0, columns, 1);

    // Add takes the selected candidate instead of inserting a blank row. OK is relabelled to run
    // the adjustment.
    PageButtons buttons;
    buttons.ok = tr8(st::AdjustButton);
    buttons.onAdd = [this] { AddCandidate(); };
    buttons.onDelete = [this] { DeleteFromList(); };
    buttons.onOk = [this] { AdjustClick(); };
    setPageButtons(n, buttons);
    btnCancel()->hide();

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    // Help goes to the far left of the button panel. The cast relies on that panel's layout being
    // a QHBoxLayout.
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });

    // A double-click adds the candidate, but only when the candidate list has rows.
    connect(m_candidateGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!m_candidates->isEmpty())
            AddCandidate();
    });
    connect(m_code, &QLineEdit::returnPressed, this, &TfrmPageInputStore::CodeEntered);
    connect(m_up, &QToolButton::clicked, this, [this] { UpDownClick(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { UpDownClick(-1); });
    connect(m_addCount, &QLineEdit::editingFinished, this, &TfrmPageInputStore::AddCountExit);
    // Each move or reload of the list refreshes the shown fields and the arrows' start position.
    connect(m_list, &EditableTable::fieldsChanged, this, &TfrmPageInputStore::showCurrent);
    showCurrent();
    resize(860, 600);
}

// What may be added (ingredients, single dishes not begun) and the opening stock list.
void TfrmPageInputStore::makeTables() {
    // The single dishes drop out once begun; ingredients stay, so that they can be added again.
    m_candidates = new EditableTable(this);
    m_candidates->setObjectName(QStringLiteral("qyCandidates"));
    m_candidates->setTable(QStringLiteral("CONTENTS"), {QStringLiteral("FOODNO")});
    // The sort is by SSNO and then by code.
    m_candidates->setSelect(QStringLiteral("SELECT FOODNO, NAME FROM CONTENTS WHERE FTNO = '01' "
                                           "OR (FTNO = '02' AND BeginFlag = 0) ORDER BY SSNO, FOODNO"));
    m_candidates->setColumns({{.name = QStringLiteral("FOODNO"), .caption = tr8(st::ColNo)},
                              {.name = QStringLiteral("NAME"), .caption = tr8(st::ColName)}});

    m_list = new EditableTable(this);
    m_list->setObjectName(QStringLiteral("qy1"));
    m_list->setTable(QStringLiteral("CONTENTS"), {QStringLiteral("FOODNO")});
    // The opening list is the rows with StoreFlag 1. It is read-only here, and changes only
    // through the steps called in addItem, DeleteFromList and postQuantity.
    m_list->setSelect(
        QStringLiteral("SELECT FOODNO, NAME, UNIT, PRICE, COST, STORECOUNT, ADDCOUNT FROM CONTENTS "
                       "WHERE StoreFlag = 1 ORDER BY FOODNO"));
    m_list->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(st::ColNo)},
         {.name = QStringLiteral("NAME"), .caption = tr8(st::ColName)},
         {.name = QStringLiteral("UNIT"), .caption = tr8(st::ColUnit)},
         {.name = QStringLiteral("PRICE"), .caption = tr8(st::ColUnitPrice), .kind = ColumnKind::Money},
         {.name = QStringLiteral("COST"), .caption = tr8(st::ColCost), .kind = ColumnKind::Money},
         {.name = QStringLiteral("STORECOUNT"), .caption = tr8(st::ColStock), .kind = ColumnKind::Money},
         {.name = QStringLiteral("ADDCOUNT"), .caption = tr8(st::ColAddCount), .kind = ColumnKind::Money}});
    m_list->setReadOnly(true);
}

// The code box over the list of what may be added.
QGroupBox *TfrmPageInputStore::candidatesBox(QWidget *p) {
    auto *left = new QGroupBox(tr8(st::CandidatesBox), p);
    left->setObjectName(QStringLiteral("gbCandidates"));
    auto *leftLayout = new QVBoxLayout(left);
    auto *codeLabel = new QLabel(tr8(st::CodeBoxLabel), left);
    m_code = new QLineEdit(left);
    m_code->setObjectName(QStringLiteral("edCode"));
    // The code box takes at most ten characters.
    m_code->setMaxLength(10);
    leftLayout->addWidget(codeLabel);
    leftLayout->addWidget(m_code);
    // The grid is created by the base class for the candidates table and placed in the left box.
    m_candidateGrid = addMasterList(m_candidates, left);
    m_candidateGrid->setObjectName(QStringLiteral("dgCandidates"));
    m_candidateGrid->setColumnWidth(0, 60);
    // Room for three-digit row numbers in the long list.
    m_candidateGrid->verticalHeader()->setFixedWidth(
        m_candidateGrid->fontMetrics().horizontalAdvance(QStringLiteral("999")) + 8);
    leftLayout->addWidget(m_candidateGrid, 1);
    left->setFixedWidth(230);
    return left;
}

// The current item's fields, read only but for the quantity and its arrows.
void TfrmPageInputStore::layoutEntries(int n, QWidget *entries) {
    QFormLayout *form = entryForm(n);
    m_no = shownField(entries, QStringLiteral("edFOODNO"));
    m_unit = shownField(entries, QStringLiteral("edUNIT"));
    m_name = shownField(entries, QStringLiteral("edNAME"));
    m_cost = shownField(entries, QStringLiteral("edCOST"));
    m_stock = shownField(entries, QStringLiteral("edSTORECOUNT"));
    auto *pair1 = new QHBoxLayout;
    pair1->addWidget(m_no);
    pair1->addWidget(new QLabel(tr8(st::ColUnit), entries));
    pair1->addWidget(m_unit);
    form->addRow(tr8(st::ColNo), pair1);
    form->addRow(tr8(st::ColName), m_name);
    auto *pair2 = new QHBoxLayout;
    pair2->addWidget(m_cost);
    pair2->addWidget(new QLabel(tr8(st::ColStock), entries));
    pair2->addWidget(m_stock);
    form->addRow(tr8(st::ColCost), pair2);

    m_addCount = new QLineEdit(entries);
    m_addCount->setObjectName(QStringLiteral("edADDCOUNT"));
    m_up = new QToolButton(entries);
    m_up->setObjectName(QStringLiteral("btnUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(entries);
    m_down->setObjectName(QStringLiteral("btnDown"));
    m_down->setArrowType(Qt::DownArrow);
    auto *quantity = new QHBoxLayout;
    quantity->setSpacing(2);
    quantity->addWidget(m_addCount, 1);
    quantity->addWidget(m_up);
    quantity->addWidget(m_down);
    form->addRow(tr8(st::ColCount), quantity);
}

// With no open list or no current row, the fields are cleared and the quantity and arrows are
// disabled. m_position is the whole-unit part of ADDCOUNT, clamped to 0..99999: for 12.5 it is 12,
// so the up arrow posts 13.
void TfrmPageInputStore::showCurrent() {
    const bool has = m_list->isOpen() && m_list->currentRow() >= 0;
    m_no->setText(has ? m_list->text(QStringLiteral("FOODNO")) : QString());
    m_unit->setText(has ? m_list->text(QStringLiteral("UNIT")) : QString());
    m_name->setText(has ? m_list->text(QStringLiteral("NAME")) : QString());
    m_cost->setText(has ? m_list->money(QStringLiteral("COST")).toString() : QString());
    m_stock->setText(has ? m_list->money(QStringLiteral("STORECOUNT")).toString() : QString());
    const Money quantity = has ? m_list->money(QStringLiteral("ADDCOUNT")) : Money();
    m_addCount->setText(has ? quantity.toString() : QString());
    m_addCount->setEnabled(has);
    m_up->setEnabled(has);
    m_down->setEnabled(has);
    m_position = int(std::clamp<qint64>(quantity.raw() / Money::Scale, 0, UpDownMax));
}

// The page index is ignored. Adjust stays disabled until an item has been added on this screen,
// and nothing here disables it again.
void TfrmPageInputStore::adjustButtons(int n) {
    Q_UNUSED(n);
    btnOk()->setEnabled(m_adjustEnabled);
}

// After the reopen, the list is positioned on the given item; an empty code leaves it where the
// reopen puts it.
void TfrmPageInputStore::reopenListAt(const QString &foodNo) {
    guarded([&] {
        m_list->reopen();
        if (!foodNo.isEmpty())
            m_list->locate({foodNo});
    });
}

// A refusal from the step is shown as its message. A database error that is not an outage is
// reported as "cannot save". Only a success reopens the list at the item and enables Adjust.
void TfrmPageInputStore::addItem(const QString &foodNo) {
    const ActivationHold hold(this);
    try {
        const StepResult r = AddToOpeningList(database(), foodNo, operatorNo());
        if (!r.ok) {
            Messages::info(this, r.message);
            return;
        }
    } catch (const DbError &e) {
        // The list's own refusal (an incomplete or repeated row); an outage goes on to be named.
        RethrowOutage(e);
        Messages::error(this, tr8(texts::CannotSave), tr8(texts::ErrorCaption));
        return;
    }
    reopenListAt(foodNo);
    m_adjustEnabled = true;
    updateButtons();
}

void TfrmPageInputStore::AddCandidate() {
    if (!m_candidates->isOpen() || m_candidates->currentRow() < 0)
        return;
    addItem(m_candidates->text(QStringLiteral("FOODNO")));
}

// The typed code is looked up. If it is not found, or the lookup failed inside guarded, the "not a
// stock item" message shows. Otherwise the candidate grid moves to the item before it is added.
// Either way the box keeps its text, selected, ready for the next code.
void TfrmPageInputStore::CodeEntered() {
    const ActivationHold hold(this);
    const QString typed = m_code->text().trimmed();
    std::optional<QString> found;
    guarded([&] { found = FindStockItem(database(), typed); });
    if (!found) {
        Messages::info(this, tr8(st::NotStockItem));
    } else {
        m_candidates->locate({*found});
        addItem(*found);
    }
    m_code->setFocus();
    m_code->selectAll();
}

// The question is asked before the row is checked. The list is reopened without a position even
// after a refusal or an error.
void TfrmPageInputStore::DeleteFromList() {
    const ActivationHold hold(this);
    const auto answer = Messages::show(this, {tr8(texts::AskDelete), tr8(texts::QuestionCaption),
                                              QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel});
    if (answer != QMessageBox::Ok || !m_list->isOpen() || m_list->currentRow() < 0)
        return;
    try {
        const StepResult r =
            RemoveFromOpeningList(database(), m_list->text(QStringLiteral("FOODNO")), operatorNo());
        if (!r.ok)
            Messages::info(this, r.message);
    } catch (const DbError &e) {
        RethrowOutage(e);
        Messages::error(this, tr8(texts::CannotDelete), tr8(texts::ErrorCaption));
    }
    reopenListAt({});
}

// The item's code is read before anything can change the current row. The list is reopened at that
// item even after a failure, so the quantity shown is always the stored one.
void TfrmPageInputStore::postQuantity(Money quantity) {
    const QString foodNo = m_list->text(QStringLiteral("FOODNO"));
    const ActivationHold hold(this);
    try {
        const StepResult r = SetOpeningQuantity(database(), foodNo, quantity, operatorNo());
        if (!r.ok)
            Messages::info(this, r.message);
    } catch (const DbError &e) {
        RethrowOutage(e);
        Messages::error(this, tr8(texts::CannotSave), tr8(texts::ErrorCaption));
    }
    reopenListAt(foodNo);
}

// Each arrow step moves one whole unit from m_position and posts the result. Pressing down at 0
// posts 0 again, and up stops at 99999.
void TfrmPageInputStore::UpDownClick(int step) {
    if (!m_list->isOpen() || m_list->currentRow() < 0)
        return;
    const int position = std::clamp(m_position + step, 0, UpDownMax);
    postQuantity(Money::units(position));
}

// Returns false only for text that is not a number. In that case focus goes back to the box and
// the typed text is left there for correcting. With no current row, or text equal to the stored
// quantity in Money's own format, nothing is posted. Empty text posts zero.
bool TfrmPageInputStore::AddCountExit() {
    if (!m_list->isOpen() || m_list->currentRow() < 0)
        return true;
    const QString typed = m_addCount->text().trimmed();
    if (typed == m_list->money(QStringLiteral("ADDCOUNT")).toString())
        return true;
    const std::optional<Money> quantity =
        typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
    if (!quantity) {
        const ActivationHold hold(this);
        Messages::info(this, tr8(st::QuantityNotNumber).arg(typed));
        // The typed text stays for correcting.
        m_addCount->setFocus();
        m_addCount->selectAll();
        return false;
    }
    postQuantity(*quantity);
    return true;
}

// If a typed quantity is rejected, the adjustment does not run.
void TfrmPageInputStore::AdjustClick() {
    const ActivationHold hold(this);
    // A quantity still being typed belongs to the run.
    if (!AddCountExit())
        return;
    const auto answer = Messages::show(this, {tr8(st::AskAdjust), tr8(texts::QuestionCaption),
                                              QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel});
    if (answer != QMessageBox::Ok)
        return;
    try {
        Connection &c = database();
        // A lock wait while this runs is shown as busy and the screen stays open; other database
        // errors pass on.
        RunOpeningStock(c, operatorNo());
    } catch (const DbError &e) {
        // A lock wait is told as busy; any other failure goes on to be named.
        Messages::info(this, BusyOrRethrow(e));
        return;
    }
    // Closing goes through done, which clears the opening list.
    close();
}

// The clear runs whatever result the dialog closes with, before the base class finishes closing.
void TfrmPageInputStore::done(int result) {
    // However the screen closes, the list does not outlive it.
    guarded([&] { ClearOpeningList(database()); });
    TfrmBasePageInput::done(result);
}

} // namespace vz
