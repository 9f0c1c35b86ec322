/*
 * Presents the table to widgets: entry fields and check boxes bound to the current row, and the
 * QAbstractTableModel interface the grid uses. Bound widgets refresh on fieldsChanged and
 * stateChanged, and they write user changes back through setFieldText or setFieldValue. Grid
 * sections map to the inGrid columns in declaration order. flags and setData decide which cells
 * may change, and setData moves the current row before applying a cell edit.
 */
#include "EditableTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

// What the screens show of the table: entry fields bound to the current row and the grid's model.
namespace vz {

void EditableTable::bindLineEdit(QLineEdit *edit, const QString &column) {
    // Length is limited only for text columns with a positive maximum.
    if (const ColumnDef *def = this->column(column);
        def && def->kind == ColumnKind::Text && def->maxLength > 0)
        edit->setMaxLength(def->maxLength);
    auto refresh = [this, edit, column] {
        // Blocking keeps the refresh from reaching the edit's other listeners; only user edits,
        // through textEdited, are written back.
        const QSignalBlocker block(edit);
        const QString t = fieldText(column);
        // Setting the text only when it differs leaves the cursor where the user typed when the
        // refresh follows their own edit.
        if (edit->text() != t)
            edit->setText(t);
        edit->setEnabled(isOpen() && m_current >= 0);
        edit->setReadOnly(m_readOnly);
    };
    // The edit is the connection context, so these connections end when it is destroyed.
    connect(this, &EditableTable::fieldsChanged, edit, refresh);
    connect(this, &EditableTable::stateChanged, edit, refresh);
    connect(edit, &QLineEdit::textEdited, this,
            [this, column](const QString &t) { setFieldText(column, t); });
    refresh();
}

void EditableTable::bindCheckBox(QCheckBox *box, const QString &column) {
    auto refresh = [this, box, column] {
        // The blocker matters here: toggled also fires for setChecked and would write the
        // refreshed value straight back to the table.
        const QSignalBlocker block(box);
        box->setChecked(value(column).toBool());
        box->setEnabled(isOpen() && m_current >= 0 && !m_readOnly);
    };
    connect(this, &EditableTable::fieldsChanged, box, refresh);
    connect(this, &EditableTable::stateChanged, box, refresh);
    connect(box, &QCheckBox::toggled, this, [this, column](bool on) { setFieldValue(column, on); });
    refresh();
}

QList<const ColumnDef *> EditableTable::gridColumns() const {
    QList<const ColumnDef *> out;
    // Rebuilt on each call; section n is the nth inGrid column, so with a and c in the grid and b
    // not, section 1 is c.
    for (const ColumnDef &c : m_columns)
        if (c.inGrid)
            out.append(&c);
    return out;
}

QString EditableTable::gridColumnName(int section) const {
    const auto cols = gridColumns();
    return section >= 0 && section < cols.size() ? cols[section]->name : QString();
}

int EditableTable::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}
int EditableTable::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(gridColumns().size());
}

QVariant EditableTable::data(const QModelIndex &index, int role) const {
    const auto cols = gridColumns();
    if (!index.isValid() || index.column() >= cols.size())
        return {};
    const ColumnDef *def = cols[index.column()];
    const QVariant v = rowValue(index.row(), def->name);
    switch (role) {
    case Qt::DisplayRole:
        if (def->display)
            return def->display(v);
        // Plain yes/no columns show no text, which leaves the check box as their only display.
        return def->kind == ColumnKind::YesNo ? QVariant() : QVariant(textOf(def->name, v));
    case Qt::EditRole:
        return textOf(def->name, v);
    case Qt::CheckStateRole:
        if (def->kind == ColumnKind::YesNo && !def->display)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // Money and integer columns are right aligned.
        if (def->kind == ColumnKind::Money || def->kind == ColumnKind::Integer)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant EditableTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto cols = gridColumns();
    return section >= 0 && section < cols.size() ? cols[section]->caption : QVariant();
}

Qt::ItemFlags EditableTable::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const auto cols = gridColumns();
    // Read-only tables, columns not editable in the grid, and columns with a display function keep
    // the base flags.
    if (!index.isValid() || m_readOnly || index.column() >= cols.size() ||
        !cols[index.column()]->gridEditable || cols[index.column()]->display)
        return f;
    // While an edit is pending, only the current row's cells can change.
    if (index.row() != m_current && isEditing())
        return f;
    return cols[index.column()]->kind == ColumnKind::YesNo ? f | Qt::ItemIsUserCheckable
                                                           : f | Qt::ItemIsEditable;
}

bool EditableTable::setData(const QModelIndex &index, const QVariant &v, int role) {
    const QString name = gridColumnName(index.column());
    if (name.isEmpty() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    // Editing another row first moves to it; if setCurrentRow refuses, the edit is dropped.
    if (index.row() != m_current && !setCurrentRow(index.row()))
        return false;
    if (role == Qt::CheckStateRole)
        setFieldValue(name, v.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        setFieldText(name, v.toString());
    else
        return false;
    return true;
}

} // namespace vz
