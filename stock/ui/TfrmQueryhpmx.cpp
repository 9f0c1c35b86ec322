/*
 * Edits the lines of one pending material document, named by the wlno given to the constructor.
 * The item list on the left comes from LoadDocumentItems, and a code typed with Enter or a
 * double-click adds a line through AddPendingLine. The lines grid is always read back from scratch
 * storage by LoadPendingLines. showLine reloads the current line's fields from that storage rather
 * than keeping a copy, and OK writes quantity, price and remark back with SavePendingLine. The
 * amount box is recalculated on the spot by LineAmount, which also takes the document kind.
 */
#include "TfrmQueryhpmx.h"

#include "MaterialTexts.h"
#include "MaterialWidgets.h"
#include "Messages.h"
#include "StockLimits.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace {

namespace mt = texts::material;

// Places in the quantity box; quantity() formats with the box's decimals, so a value never carries
// more places than this.
constexpr int QuantityDecimals = 3;

// Line edit with an object name, read-only for the fields that only display a line.
QLineEdit *field(QWidget *parent, const char *name, bool readOnly) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

TfrmQueryhpmx::TfrmQueryhpmx(const QString &wlno, DocKind kind, QWidget *parent)
    : TfrmBase(parent, tr8(mt::LinesCaption)), m_wlno(wlno), m_kind(kind) {
    setObjectName(QStringLiteral("TfrmQueryhpmx"));
    setHelpTopic(tr8(mt::LinesHelp));
    auto *outer = new QHBoxLayout(pnBaseHint());
    outer->setContentsMargins(4, 4, 4, 4);

    auto *left = new QGroupBox(tr8(mt::ItemsBox), pnBaseHint());
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    m_items = MakeGrid(left, QStringLiteral("grItems"), {tr8(mt::ColNo), tr8(mt::ColName)});
    m_items->setColumnWidth(0, CodeColumnWidth);
    leftLayout->addWidget(m_items, 1);
    leftLayout->addWidget(new QLabel(tr8(mt::CodeBox), left));
    m_code = field(left, "edCode", false);
    leftLayout->addWidget(m_code);
    // The item panel has a fixed width, and the right column takes the stretch.
    left->setFixedWidth(220);
    outer->addWidget(left);

    auto *right = new QVBoxLayout;
    auto *form = new QGridLayout;
    m_foodNo = field(pnBaseHint(), "edFoodNo", true);
    m_name = field(pnBaseHint(), "edName", true);
    m_unit = field(pnBaseHint(), "edUnit", true);
    m_quantity = new QDoubleSpinBox(pnBaseHint());
    m_quantity->setObjectName(QStringLiteral("edQuantity"));
    m_quantity->setDecimals(QuantityDecimals);
    m_quantity->setRange(0, 99999);
    m_price = field(pnBaseHint(), "edPrice", false);
    m_amount = field(pnBaseHint(), "edAmount", true);
    m_remark = field(pnBaseHint(), "edRemark", false);
    m_remark->setMaxLength(limits::MaterialLineRemarkLength);
    const QList<std::pair<const char *, QWidget *>> cells = {
        {mt::ColNo, m_foodNo},     {mt::ColName, m_name},     {mt::ColUnit, m_unit},
        {mt::EntryPrice, m_price}, {mt::ColAmount, m_amount}, {mt::ColRemark, m_remark}};
    // Six fields, two per row: field i goes to row i / 2, caption at column (i % 2) * 2. The
    // amount, i = 4, sits in row 2 with its caption at column 0 and box at column 1. The quantity
    // then takes row 3.
    for (int i = 0; i < cells.size(); ++i) {
        form->addWidget(new QLabel(tr8(cells[i].first), pnBaseHint()), i / 2, (i % 2) * 2);
        form->addWidget(cells[i].second, i / 2, (i % 2) * 2 + 1);
    }
    form->addWidget(new QLabel(tr8(mt::ColQuantity), pnBaseHint()), 3, 0);
    form->addWidget(m_quantity, 3, 1);
    right->addLayout(form);
    right->addWidget(new QLabel(tr8(mt::LinesListBox), pnBaseHint()));
    m_lines = MakeGrid(pnBaseHint(), QStringLiteral("grLines"),
                       {tr8(mt::ColNo), tr8(mt::ColName), tr8(mt::ColUnit), tr8(mt::EntryPrice),
                        tr8(mt::ColQuantity), tr8(mt::ColAmount), tr8(mt::ColRemark)});
    right->addWidget(m_lines, 1);
    auto *note = new QLabel(tr8(mt::LinesNote), pnBaseHint());
    note->setWordWrap(true);
    right->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *help = new QPushButton(tr8(texts::HelpButton), pnBaseHint());
    m_delete = new QPushButton(tr8(texts::InputDelete), pnBaseHint());
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_ok = new QPushButton(tr8(texts::InputOk), pnBaseHint());
    m_ok->setObjectName(QStringLiteral("btnOk"));
    auto *exit = new QPushButton(tr8(texts::InputExit), pnBaseHint());
    exit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton *b : {help, m_delete, m_ok, exit})
        buttons->addWidget(b);
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    connect(m_code, &QLineEdit::returnPressed, this, &TfrmQueryhpmx::CodeEntered);
    connect(m_items, &QTableWidget::cellDoubleClicked, this, &TfrmQueryhpmx::AddSelectedItem);
    connect(m_ok, &QPushButton::clicked, this, &TfrmQueryhpmx::OkClick);
    connect(m_delete, &QPushButton::clicked, this, &TfrmQueryhpmx::DeleteClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // Moving in the lines grid refreshes the fields; reloadLines blocks this signal and calls
    // showLine itself.
    connect(m_lines, &QTableWidget::currentCellChanged, this, [this] { guarded([this] { showLine(); }); });
    // Quantity and price edits recompute the amount at once; the remark has no part in it.
    connect(m_quantity, &QDoubleSpinBox::valueChanged, this, [this] { updateAmount(); });
    connect(m_price, &QLineEdit::textEdited, this, [this] { updateAmount(); });

    guardedQuiet([this] {
        // Kept in the grid's row order, which AddSelectedItem indexes by row.
        m_itemList = LoadDocumentItems(shared());
        QList<QStringList> rows;
        for (const DocumentItem &i : m_itemList)
            rows << QStringList{i.FOODNO, i.NAME};
        FillGrid(m_items, rows);
        reloadLines();
    });
    resize(860, 560);
}

// The box holds at most QuantityDecimals places, so its value reads back exactly.
std::optional<Money> TfrmQueryhpmx::quantity() const {
    return Money::parse(QString::number(m_quantity->value(), 'f', m_quantity->decimals()));
}

void TfrmQueryhpmx::updateAmount() {
    // The amount shows only when both quantity and price parse; a price such as "abc" leaves it
    // blank.
    const std::optional<Money> q = quantity();
    const std::optional<Money> p = Money::parse(m_price->text().trimmed());
    m_amount->setText(q && p ? LineAmount(m_kind, *q, *p).toString(2) : QString());
}

// Fills the grid from scratch storage, keyed by line ID. With signals blocked it makes the last
// row current and then, if select is given, moves to that line; with three lines and no select,
// row 2 becomes current. Blocking keeps each move from reloading the fields, and the single
// showLine afterwards does it once. With no lines nothing is current, and showLine clears the
// fields.
void TfrmQueryhpmx::reloadLines(const QString &select) {
    QList<QStringList> rows;
    QStringList keys;
    for (const MaterialLine &l : LoadPendingLines(scratch(), m_wlno)) {
        rows << QStringList{l.FOODNO,        l.FOODNAME,       l.UNIT,  l.DJ.toString(2),
                            l.SL.toString(), l.JE.toString(2), l.REMARK};
        keys << l.ID;
    }
    FillGrid(m_lines, rows, keys);
    if (!rows.isEmpty()) {
        const QSignalBlocker block(m_lines);
        m_lines->setCurrentCell(int(rows.size()) - 1, 0);
        if (!select.isEmpty())
            SelectKey(m_lines, select);
    }
    showLine();
}

void TfrmQueryhpmx::showLine() {
    // The current key is looked up among freshly loaded lines; with no match every field clears
    // and OK and delete turn off.
    const QString id = CurrentKey(m_lines);
    std::optional<MaterialLine> line;
    for (const MaterialLine &l : LoadPendingLines(scratch(), m_wlno))
        if (l.ID == id)
            line = l;
    m_foodNo->setText(line ? line->FOODNO : QString());
    m_name->setText(line ? line->FOODNAME : QString());
    m_unit->setText(line ? line->UNIT : QString());
    {
        // Blocked so setting the quantity does not call updateAmount, and the amount box keeps the
        // stored JE.
        const QSignalBlocker block(m_quantity);
        m_quantity->setValue(line ? line->SL.toString().toDouble() : 0);
    }
    m_price->setText(line ? line->DJ.toString(2) : QString());
    m_amount->setText(line ? line->JE.toString(2) : QString());
    m_remark->setText(line ? line->REMARK : QString());
    m_ok->setEnabled(line.has_value());
    m_delete->setEnabled(line.has_value());
}

void TfrmQueryhpmx::addLine(const DocumentItem &item) {
    QString id;
    // Reads the item through the shared store, writes the line to scratch storage and returns its
    // ID; on failure only the message is shown.
    const StepResult r = AddPendingLine(shared(), scratch(), m_wlno, item, &id);
    if (!r) {
        Messages::info(this, r.message);
        return;
    }
    // The new line becomes current and focus goes to its quantity.
    reloadLines(id);
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void TfrmQueryhpmx::CodeEntered() {
    guarded([this] {
        // The code is trimmed before lookup; on a match the item is also selected in the item
        // grid.
        const std::optional<DocumentItem> item = FindDocumentItem(shared(), m_code->text().trimmed());
        if (!item) {
            Messages::info(this, tr8(mt::ItemNotUsable));
        } else {
            SelectKey(m_items, item->FOODNO);
            addLine(*item);
        }
        // In both cases the code box is refocused with its text selected, so the next code
        // replaces it.
        m_code->setFocus();
        m_code->selectAll();
    });
}

void TfrmQueryhpmx::AddSelectedItem() {
    guarded([this] {
        const int row = m_items->currentRow();
        // Grid rows match m_itemList order, so the current row indexes it directly; with no
        // current row nothing is added.
        if (row >= 0 && row < m_itemList.size())
            addLine(m_itemList.at(row));
    });
}

void TfrmQueryhpmx::OkClick() {
    guarded([this] {
        const QString id = CurrentKey(m_lines);
        if (id.isEmpty())
            return;
        // Quantity is checked before price, and focus moves to whichever fails to parse.
        const std::optional<Money> quantity = this->quantity();
        if (!quantity) {
            Messages::info(this, tr8(mt::BadQuantity));
            m_quantity->setFocus();
            return;
        }
        const std::optional<Money> price = Money::parse(m_price->text().trimmed());
        if (!price) {
            Messages::info(this, tr8(mt::BadPrice));
            m_price->setFocus();
            return;
        }
        // The remark is saved trimmed; after saving, the same line stays current.
        const StepResult r = SavePendingLine(scratch(), id, *quantity, *price, m_remark->text().trimmed());
        if (!r) {
            Messages::info(this, r.message);
            return;
        }
        reloadLines(id);
    });
}

void TfrmQueryhpmx::DeleteClick() {
    guarded([this] {
        const QString id = CurrentKey(m_lines);
        if (id.isEmpty())
            return;
        if (Messages::show(this, {tr8(texts::AskDelete), tr8(texts::QuestionCaption), QMessageBox::Question,
                                  QMessageBox::Ok | QMessageBox::Cancel}) != QMessageBox::Ok)
            return;
        // The reload has no selection, so the last remaining line becomes current.
        DeletePendingLine(scratch(), id);
        reloadLines();
    });
}

} // namespace vz
