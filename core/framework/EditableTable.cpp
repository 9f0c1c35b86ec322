/*
 * Holds the rows read by a bound select as lists of values indexed by m_fields, with one current
 * row. During an edit or insert, reads and writes go to a separate buffer instead of the row. open
 * fills m_fields from the select's result plus any declared or key columns it lacked, normalises
 * each value by its column kind, and moves to the first row. followMaster chains detail tables to
 * a master's moves and open or close. Typed text is converted by kind, and text that fails
 * conversion is kept as a BadInput marker that shows as typed and throws SaveRefused when bound.
 */
#include "EditableTable.h"

#include "Query.h"
#include "Texts.h"
#include "TfrmBase.h"
#include "TfrmBaseDataModule.h"

#include <QSqlRecord>

// The reading half of the table: rows and the current one, the edit buffer and field values. The
// save is in EditableTableSave.cpp, entry fields and the grid's model in EditableTableView.cpp.
namespace vz {

namespace {
// Marks typed text that is not a value of its column; posting it fails.
struct BadInput {
    // The text exactly as typed, untrimmed, so the entry field can show it back unchanged.
    QString text;
};
} // namespace

EditableTable::EditableTable(QObject *parent) : QAbstractTableModel(parent) {}

void EditableTable::setTable(const QString &table, const QStringList &keyColumns) {
    m_table = table;
    m_keys = keyColumns;
}

void EditableTable::setSelect(const QString &portableSql) {
    m_select = SqlPair{portableSql, portableSql};
}
void EditableTable::setSelect(const SqlPair &pair) {
    m_select = pair;
}
void EditableTable::setParameters(std::function<SqlParams()> parameters) {
    m_parameters = std::move(parameters);
}

void EditableTable::setColumns(const QList<ColumnDef> &columns) {
    // The reset tells attached views that the column set, and with it the grid's columns, changed.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void EditableTable::addColumn(const ColumnDef &column) {
    beginResetModel();
    m_columns.append(column);
    endResetModel();
}

void EditableTable::openFollowing() {
    // This runs from a master's signal, which no exception may leave. The window holding the
    // list names the failure (once while the server stays away) and the list stays empty until
    // the next move; a list held by no window just stays empty.
    for (QObject *o = parent(); o; o = o->parent())
        if (auto *w = qobject_cast<TfrmBase *>(o)) {
            w->guardedQuiet([this] { open(); });
            return;
        }
    // Without a window, a database failure is swallowed and the table stays closed.
    try {
        open();
    } catch (const DbError &) {
    }
}

void EditableTable::followMaster(EditableTable *master) {
    // Any pending edit is dropped, not posted, before the detail reopens on the master's new row.
    connect(master, &EditableTable::currentRowChanged, this, [this] {
        if (!isOpen())
            return;
        if (isEditing())
            cancel();
        close();
        openFollowing();
    });
    connect(master, &EditableTable::stateChanged, this, [this](State s) {
        if (s == State::Inactive && isOpen()) {
            if (isEditing())
                cancel();
            close();
            // The flag lets the Browse branch tell a close caused by the master from one the
            // screen asked for. close() clears it, so a later explicit close stops the automatic
            // reopen.
            m_closedWithMaster = true;
        } else if (s == State::Browse && m_closedWithMaster && !isOpen()) {
            // A chain (area -> team -> employee) opens again link by link with its master.
            m_closedWithMaster = false;
            openFollowing();
        }
    });
}

void EditableTable::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    if (readOnly && isEditing())
        cancel();
}

void EditableTable::addInUseQuery(const QString &portableSql) {
    m_inUseQueries.append(portableSql);
}

const ColumnDef *EditableTable::column(const QString &name) const {
    for (const ColumnDef &c : m_columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Connection &EditableTable::conn() const {
    // A table without its own connection looks up the data module's shared one on each call.
    return m_conn ? *m_conn : TfrmBaseDataModule::instance().db();
}

int EditableTable::fieldIndex(const QString &column) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Adds a field the select did not return and pads every row, and the buffer while editing, with a
// null. This keeps every value list as long as m_fields. Names are stored upper-case and matched
// case-insensitively.
int EditableTable::ensureField(const QString &column) {
    int i = fieldIndex(column);
    if (i >= 0)
        return i;
    m_fields.append(column.toUpper());
    for (auto &row : m_rows)
        row.append(QVariant());
    if (isEditing())
        m_buffer.append(QVariant());
    return int(m_fields.size()) - 1;
}

// Brings a value to the one type its kind is held in: Text as QString, Money as its raw qlonglong,
// YesNo as bool, Integer as qlonglong, Date as QDate, DateTime as QDateTime. A null of a non-text
// kind stays invalid, and without a column definition the value passes through unchanged.
QVariant EditableTable::normalised(const ColumnDef *def, const QVariant &v) const {
    if (!def)
        return v;
    if (v.isNull())
        return def->kind == ColumnKind::Text ? QVariant(QString()) : QVariant();
    switch (def->kind) {
    case ColumnKind::Text:
        return v.toString();
    case ColumnKind::Money:
        if (v.metaType() == QMetaType::fromType<Money>())
            return QVariant::fromValue<qlonglong>(v.value<Money>().raw());
        return QVariant::fromValue<qlonglong>(Money::fromSql(v).raw());
    case ColumnKind::YesNo:
        // A bool is taken as is. Any other value counts as yes when its integer is non-zero, so 1
        // or -1 give yes and 0 gives no.
        return v.metaType().id() == QMetaType::Bool ? v.toBool() : v.toInt() != 0;
    case ColumnKind::Integer:
        return QVariant::fromValue<qlonglong>(v.toLongLong());
    case ColumnKind::Date:
        return parseSqlDateTime(v).date();
    case ColumnKind::DateTime:
        return parseSqlDateTime(v);
    }
    return v;
}

QVariant EditableTable::fromSql(const QString &name, const QVariant &v) const {
    return normalised(column(name), v);
}

void EditableTable::open() {
    if (isOpen())
        return;
    Query q(conn(), m_select);
    if (m_parameters) {
        // Each parameter is bound with a typed call chosen by its variant type. Null or invalid
        // values bind SQL NULL, and any other type goes as text; for example, a double 2.5 binds
        // "2.5".
        for (const auto &[name, v] : m_parameters()) {
            if (v.isNull() || !v.isValid())
                q.bindNull(name);
            else if (v.metaType().id() == QMetaType::Bool)
                q.bind(name, v.toBool());
            else if (v.metaType().id() == QMetaType::Int)
                q.bind(name, v.toInt());
            else if (v.metaType().id() == QMetaType::LongLong)
                q.bind(name, qint64(v.toLongLong()));
            else if (v.metaType().id() == QMetaType::QDate)
                q.bind(name, v.toDate());
            else if (v.metaType().id() == QMetaType::QDateTime)
                q.bind(name, v.toDateTime());
            else
                q.bind(name, v.toString());
        }
    }
    q.exec();
    // The reset begins only after exec succeeds, so a failing select throws before anything in the
    // model changes and the table stays Inactive.
    beginResetModel();
    const QSqlRecord rec = q.raw().record();
    m_fields.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_fields.append(rec.fieldName(i).toUpper());
    // Counted before the declared and key columns below are appended by ensureField.
    m_selected = int(m_fields.size());
    m_rows.clear();
    while (q.next()) {
        QList<QVariant> row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row.append(fromSql(m_fields[i], q.raw().value(i)));
        m_rows.append(row);
    }
    for (const ColumnDef &c : m_columns)
        ensureField(c.name);
    for (const QString &k : m_keys)
        ensureField(k);
    // An empty result leaves no current row (-1).
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    setState(State::Browse);
    emit currentRowChanged(m_current);
    emit fieldsChanged();
}

void EditableTable::close() {
    // The flag is cleared even when the table is already closed, so an explicit close cancels a
    // pending reopen with the master.
    m_closedWithMaster = false;
    if (!isOpen())
        return;
    beginResetModel();
    m_rows.clear();
    m_buffer.clear();
    m_current = -1;
    endResetModel();
    setState(State::Inactive);
    emit currentRowChanged(-1);
    emit fieldsChanged();
}

void EditableTable::reopen() {
    // The key is read before closing, because close clears the rows and with them the current
    // values.
    const QVariantList key = keyValues();
    if (isEditing())
        cancel();
    close();
    open();
    // When the old row is gone, locate fails quietly and the table stays on the first row, or on
    // -1 if it is empty.
    if (!key.isEmpty())
        locate(key);
}

void EditableTable::setState(State s) {
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void EditableTable::changeCurrent(int row) {
    if (row == m_current)
        return;
    const int old = m_current;
    m_current = row;
    // The old row's cells are reported changed so views redraw it. The guard skips a row that no
    // longer exists.
    if (old >= 0 && old < count())
        emit dataChanged(index(old, 0), index(old, columnCount() - 1));
    emit currentRowChanged(row);
    emit fieldsChanged();
}

bool EditableTable::setCurrentRow(int row) {
    // While editing, closed or empty, the move is refused, and only a request for the row already
    // current reports success.
    if (!isOpen() || isEditing() || m_rows.isEmpty())
        return row == m_current;
    // Out-of-range requests are clamped, so next() on the last row stays there. For example, with
    // 5 rows a request for row 7 gives row 4.
    changeCurrent(std::clamp(row, 0, count() - 1));
    return true;
}

const QList<QVariant> &EditableTable::currentValues() const {
    static const QList<QVariant> none;
    // While editing, reads go to the buffer, so value and keyValues see changes that are not yet
    // posted.
    if (isEditing())
        return m_buffer;
    return m_current >= 0 && m_current < count() ? m_rows[m_current] : none;
}

QStringList EditableTable::identity() const {
    if (!m_keys.isEmpty())
        return m_keys;
    // A list without a key is found again by everything it shows.
    QStringList all;
    for (const ColumnDef &c : m_columns)
        all.append(c.name);
    return all;
}

QVariantList EditableTable::keyValues() const {
    const auto &vals = currentValues();
    if (vals.isEmpty())
        return {};
    QVariantList key;
    for (const QString &k : identity()) {
        const int i = fieldIndex(k);
        // A key column missing from the fields yields a null in its place, keeping positions
        // aligned with identity().
        key.append(i >= 0 && i < vals.size() ? vals[i] : QVariant());
    }
    return key;
}

bool EditableTable::locate(const QVariantList &keyValues) {
    if (!isOpen() || isEditing())
        return false;
    const QStringList columns = identity();
    for (int r = 0; r < count(); ++r) {
        bool same = true;
        for (int k = 0; k < columns.size() && same; ++k)
            same = k < keyValues.size() && m_rows[r].value(fieldIndex(columns[k])) == keyValues[k];
        if (same) {
            changeCurrent(r);
            return true;
        }
    }
    return false;
}

void EditableTable::append() {
    if (!isOpen() || m_readOnly || isEditing())
        return;
    m_buffer.clear();
    // The buffer starts with each field's normalised null: a QString for text columns and an
    // invalid value for the others.
    for (const QString &f : m_fields)
        m_buffer.append(normalised(column(f), QVariant()));
    m_originalKey.clear();
    const int row = count();
    beginInsertRows({}, row, row);
    // A placeholder row is appended at the end so the grid shows the new record. cancel removes
    // the last row, so the placeholder must stay last.
    m_rows.append(m_buffer);
    endInsertRows();
    m_current = row;
    setState(State::Insert);
    emit currentRowChanged(row);
    // The hook runs once the state is Insert, so its setFieldValue calls write into the buffer.
    if (m_onNewRecord)
        m_onNewRecord();
    emit fieldsChanged();
}

void EditableTable::edit() {
    if (!isOpen() || m_readOnly || isEditing() || m_current < 0)
        return;
    m_buffer = m_rows[m_current];
    // The key as read is saved before any change, so it is still known after key columns are
    // edited.
    m_originalKey = keyValues();
    setState(State::Edit);
}

void EditableTable::cancel() {
    if (m_state == State::Insert) {
        const int row = count() - 1;
        beginRemoveRows({}, row, row);
        m_rows.removeLast();
        endRemoveRows();
        m_buffer.clear();
        // The result is -1 when the placeholder was the only row.
        m_current = std::min(m_current, count() - 1);
        setState(State::Browse);
        emit currentRowChanged(m_current);
        emit fieldsChanged();
    } else if (m_state == State::Edit) {
        m_buffer.clear();
        setState(State::Browse);
        // The row in m_rows was never changed, so redrawing it shows the stored values again in
        // place of the buffer.
        emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
        emit fieldsChanged();
    }
}

void EditableTable::bindValue(Query &q, const QString &param, const ColumnDef *def, const QVariant &v) const {
    // The save is refused before anything is bound. The message names the column's caption, or the
    // parameter when the column has none, and the text as typed.
    if (v.metaType() == QMetaType::fromType<BadInput>())
        throw SaveRefused(
            QString::fromUtf8(texts::BadValue)
                .arg(def && !def->caption.isEmpty() ? def->caption : param, v.value<BadInput>().text));
    const ColumnKind kind = def ? def->kind : ColumnKind::Text;
    // Text never takes this branch; its value is always bound through toString.
    if (kind != ColumnKind::Text && (v.isNull() || !v.isValid())) {
        q.bindNull(param);
        return;
    }
    switch (kind) {
    case ColumnKind::Text:
        q.bind(param, v.toString());
        break;
    case ColumnKind::Money:
        // Money is held as its raw integer and turned back into Money for binding.
        q.bind(param, Money::fromRaw(v.toLongLong()));
        break;
    case ColumnKind::YesNo:
        q.bind(param, v.toBool());
        break;
    case ColumnKind::Integer:
        q.bind(param, qint64(v.toLongLong()));
        break;
    case ColumnKind::Date:
        q.bind(param, v.toDate());
        break;
    case ColumnKind::DateTime:
        q.bind(param, v.toDateTime());
        break;
    }
}

QVariant EditableTable::value(const QString &column) const {
    const int i = fieldIndex(column);
    const auto &vals = currentValues();
    return i >= 0 && i < vals.size() ? vals[i] : QVariant();
}

QVariant EditableTable::rowValue(int row, const QString &column) const {
    const int i = fieldIndex(column);
    if (row < 0 || row >= count() || i < 0)
        return {};
    // While editing, the current row shows the buffer, so the grid displays changes that are not
    // yet posted.
    if (row == m_current && isEditing())
        return m_buffer.value(i);
    return m_rows[row].value(i);
}

QString EditableTable::text(const QString &column) const {
    return value(column).toString();
}
Money EditableTable::money(const QString &column) const {
    return Money::fromRaw(value(column).toLongLong());
}
bool EditableTable::flag(const QString &column) const {
    return value(column).toBool();
}

void EditableTable::setFieldValue(const QString &column, const QVariant &v) {
    if (!isOpen() || m_readOnly)
        return;
    if (m_state == State::Browse) {
        if (m_current < 0)
            return;
        // Setting a field on a browsed row starts an edit implicitly; with no current row there is
        // nothing to edit.
        edit();
        // A read-only page cancels the edit at once: nothing to write into.
        if (!isEditing())
            return;
    }
    const int i = ensureField(column);
    const ColumnDef *def = this->column(column);
    // A BadInput marker is stored as is so it lasts until the post; anything else is normalised to
    // its column's type.
    QVariant nv = v.metaType() == QMetaType::fromType<BadInput>() ? v : normalised(def, v);
    // Text longer than maxLength is cut; for example, maxLength 3 turns "ABCD" into "ABC".
    if (def && def->kind == ColumnKind::Text && def->maxLength > 0)
        nv = nv.toString().left(def->maxLength);
    // Both value and type must match, since QVariant equality can hold across numeric types, for
    // example an int 5 and a qlonglong 5.
    if (m_buffer[i] == nv && m_buffer[i].metaType() == nv.metaType())
        return;
    m_buffer[i] = nv;
    emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    emit fieldsChanged();
}

void EditableTable::setFieldText(const QString &column, const QString &text) {
    const ColumnDef *def = this->column(column);
    const ColumnKind kind = def ? def->kind : ColumnKind::Text;
    // The trimmed text is used for parsing, while Text columns keep the original with its spaces.
    const QString t = text.trimmed();
    QVariant v;
    bool ok = true;
    switch (kind) {
    case ColumnKind::Text:
        v = text;
        break;
    case ColumnKind::Money:
        if (t.isEmpty()) {
            // Empty money means zero, not null, and an empty integer likewise means zero.
            v = QVariant::fromValue<qlonglong>(0);
        } else if (auto m = Money::parse(t)) {
            v = QVariant::fromValue<qlonglong>(m->raw());
        } else {
            ok = false;
        }
        break;
    case ColumnKind::Integer:
        // toLongLong sets ok to false for text that is not a number, for example "12a".
        v = QVariant::fromValue<qlonglong>(t.isEmpty() ? 0 : t.toLongLong(&ok));
        break;
    case ColumnKind::YesNo:
        // Only "1" or "是" count as yes. Any other text, including empty, is no and never becomes
        // BadInput.
        v = t == QLatin1String("1") || t == QStringLiteral("是");
        break;
    case ColumnKind::Date:
        // Dates are read only in the yyyy-MM-dd form, and empty text clears the field to null
        // instead of failing.
        v = t.isEmpty() ? QVariant() : QVariant(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")));
        ok = t.isEmpty() || v.toDate().isValid();
        break;
    case ColumnKind::DateTime:
        v = t.isEmpty() ? QVariant() : QVariant(parseSqlDateTime(t));
        ok = t.isEmpty() || v.toDateTime().isValid();
        break;
    }
    // A failed conversion keeps the untrimmed text as a BadInput, so the field shows what was
    // typed.
    setFieldValue(column, ok ? v : QVariant::fromValue(BadInput{text}));
}

QString EditableTable::textOf(const QString &column, const QVariant &v) const {
    if (v.metaType() == QMetaType::fromType<BadInput>())
        return v.value<BadInput>().text;
    const ColumnDef *def = this->column(column);
    if (!def || v.isNull())
        return v.toString();
    switch (def->kind) {
    case ColumnKind::Money:
        return Money::fromRaw(v.toLongLong()).toString();
    case ColumnKind::YesNo:
        // YesNo shows as "1" or "0"; "1" is text that setFieldText reads back as yes.
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnKind::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ColumnKind::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

QString EditableTable::fieldText(const QString &column) const {
    return textOf(column, value(column));
}

} // namespace vz
