/*
 * Helpers shared by the dish screen's pages: tick columns, an entry grid that lays fields out two
 * per row, combo binding and filling, wrapped notes, and parsers for typed numbers. The grid
 * creates line edits and check boxes and binds each to a column of an EditableTable. The parsers
 * report failure through the caller's StepResult, so a caller can parse several fields and check
 * the result once.
 */
#include "FoodPageKit.h"

#include "FoodTexts.h"
#include "Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace vz::foodpage {

namespace ft = texts::food;

// True values show as the Tick text; false values show as an empty cell.
ColumnDef tickColumn(const QString &name, const char *caption) {
    return {.name = name,
            .caption = tr8(caption),
            .kind = ColumnKind::YesNo,
            .display = [](const QVariant &v) { return v.toBool() ? tr8(ft::Tick) : QString(); }};
}

// The grid has four columns in the order label, field, label, field; only the two field columns, 1
// and 3, stretch.
EntryGrid::EntryGrid(QWidget *parent) : m_panel(new QWidget(parent)), m_grid(new QGridLayout(m_panel)) {
    m_grid->setContentsMargins(0, 4, 0, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

void EntryGrid::add(const QString &label, QWidget *field, int span) {
    // m_count counts half-rows. The third item (m_count 2) lands at row 1, column 0, and the
    // fourth (m_count 3) at row 1, column 2.
    const int row = m_count / 2, col = (m_count % 2) * 2;
    if (!label.isEmpty())
        m_grid->addWidget(new QLabel(label, m_panel), row, col);
    // A span-2 field covers columns 1 to 3 and advances m_count by two, taking the whole row.
    m_grid->addWidget(field, row, col + 1, 1, span == 2 ? 3 : 1);
    m_count += span;
}

QLineEdit *EntryGrid::line(EditableTable *t, const QString &column, const QString &label, const char *hint) {
    auto *edit = new QLineEdit(m_panel);
    // The "ed" plus column name is what the pages' focus lookups search for, such as edSSNO.
    edit->setObjectName(QStringLiteral("ed") + column);
    t->bindLineEdit(edit, column);
    if (hint)
        edit->setToolTip(tr8(hint));
    add(label, edit);
    return edit;
}

QCheckBox *EntryGrid::check(EditableTable *t, const QString &column, const char *caption, const char *hint) {
    auto *box = new QCheckBox(tr8(caption), m_panel);
    box->setObjectName(QStringLiteral("cb") + column);
    t->bindCheckBox(box, column);
    if (hint)
        box->setToolTip(tr8(hint));
    add(QString(), box);
    return box;
}

void bindCombo(EditableTable *t, QComboBox *box, const QString &column, bool editsRow,
               QList<std::function<void()>> &refreshers) {
    auto refresh = [t, box, column] {
        // The box's signals are blocked while it is set from the row. findData returns -1 when no
        // item carries the value, which clears the shown choice.
        const QSignalBlocker block(box);
        box->setCurrentIndex(box->findData(t->value(column).toString()));
        // The box is disabled when the table is closed or has no current row.
        box->setEnabled(t->isOpen() && t->currentRow() >= 0);
    };
    QObject::connect(t, &EditableTable::fieldsChanged, box, refresh);
    QObject::connect(t, &EditableTable::stateChanged, box, refresh);
    // activated is emitted only on a user's choice, not on the setCurrentIndex in refresh, so
    // syncing from the row never writes back to it.
    if (editsRow)
        QObject::connect(box, &QComboBox::activated, t,
                         [t, box, column](int i) { t->setFieldValue(column, box->itemData(i)); });
    // Callers keep the refresher so they can re-sync the box after refilling its items or
    // rejecting a choice.
    refreshers.append(refresh);
    refresh();
}

void fillCombo(QComboBox *box, const QList<QPair<QString, QString>> &items) {
    const QSignalBlocker block(box);
    box->clear();
    // Codes go in as item data and names as text, which is what bindCombo's findData and itemData
    // read.
    for (const auto &[code, name] : items)
        box->addItem(name, code);
}

QLabel *note(const char *text, QWidget *parent, bool warning) {
    auto *label = new QLabel(tr8(text), parent);
    label->setWordWrap(true);
    if (warning)
        label->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    return label;
}

std::optional<Money> typedMoney(EditableTable *t, const QString &column, const char *label, StepResult &why) {
    const QString typed = t->fieldText(column).trimmed();
    // An empty entry counts as a default Money, not as an error.
    if (typed.isEmpty())
        return Money();
    if (auto m = Money::parse(typed))
        return m;
    // why is only ever set on failure, so a later successful parse does not clear an earlier
    // refusal.
    why = StepResult::refused(tr8(ft::NotANumber).arg(tr8(label), typed));
    return std::nullopt;
}

std::optional<qint64> typedNumber(EditableTable *t, const QString &column, const char *label,
                                  StepResult &why) {
    const QString typed = t->fieldText(column).trimmed();
    if (typed.isEmpty())
        return 0;
    bool ok = false;
    // toLongLong accepts only a whole number in base 10, so "12.5" or "1,000" sets ok to false.
    const qint64 n = typed.toLongLong(&ok);
    if (ok)
        return n;
    why = StepResult::refused(tr8(ft::NotANumber).arg(tr8(label), typed));
    return std::nullopt;
}

} // namespace vz::foodpage
