/*
 * Writes the table's edit buffer back to the database and removes rows, each inside a transaction
 * that also writes the operation log line. post checks the required key fields and refuses a key
 * another row already holds. It then runs postInsert or postUpdate, and only after the commit does
 * it copy the buffer into the cached row and return to Browse. postUpdate and deleteCurrent detect
 * rows that others changed or removed and raise RowChangedError, while failureCause turns driver
 * constraint messages into refusal texts. keyWhere and bindKey share the numbered :k parameter
 * scheme that every key query here uses.
 */
#include "EditableTable.h"

#include "OperationLog.h"
#include "Query.h"
#include "Texts.h"

#include <QRegularExpression>

// The writing half of the table: post (insert or update), delete with its in-use check, and the
// refusals a save can meet in the system's words.
namespace vz {

void EditableTable::post() {
    if (!isEditing())
        return;
    // The hook runs before the key check, so the check sees any fields it sets.
    if (m_beforePost)
        m_beforePost();
    // Each key column must be non-blank after trimming; the first blank one refuses the save,
    // named by its caption.
    for (const QString &k : m_keys)
        if (text(k).trimmed().isEmpty())
            throw SaveRefused(QString::fromUtf8(texts::FieldRequired).arg(captionOf(k)));
    try {
        // The change and its log line stand or fall together.
        Transaction t(conn());
        // A key in use is named before the insert or update tries it.
        if ((m_state == State::Insert || keyValues() != m_originalKey) && keyTaken())
            throw SaveRefused(keyTakenText());
        if (m_state == State::Insert)
            postInsert();
        else
            postUpdate();
        // The log takes the key from the buffer, so an update that changed the key is logged under
        // the new one.
        logChange(m_state == State::Insert ? QStringLiteral("增加") : QStringLiteral("修改"), m_buffer);
        t.commit();
    } catch (const SaveRefused &) {
        // Refusals and row conflicts pass on unchanged, ahead of the DbError handler, so
        // failureCause never rewrites them.
        throw;
    } catch (const RowChangedError &) {
        throw;
    } catch (const DbError &e) {
        // Other database errors become a refusal when failureCause recognises them; otherwise they
        // propagate as they are.
        if (const QString cause = failureCause(e); !cause.isEmpty())
            throw SaveRefused(cause);
        throw;
    }
    // Reached only after the commit; a throw above leaves the row in edit with its buffer intact,
    // so the user can correct it.
    m_rows[m_current] = m_buffer;
    m_buffer.clear();
    setState(State::Browse);
    emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    emit fieldsChanged();
}

void EditableTable::postInsert() {
    QStringList names, params;
    QList<const ColumnDef *> defs;
    for (const ColumnDef &c : m_columns) {
        if (!c.stored)
            continue;
        names.append(c.name);
        // Parameters are numbered by position among stored columns: stored a and b with c unstored
        // give INSERT INTO T (a, b) VALUES (:v0, :v1).
        params.append(QStringLiteral(":v%1").arg(defs.size()));
        defs.append(&c);
    }
    Query q(conn(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(m_table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (int i = 0; i < defs.size(); ++i)
        bindValue(q, params[i], defs[i], m_buffer[fieldIndex(defs[i]->name)]);
    q.exec();
}

QString EditableTable::captionOf(const QString &name) const {
    const ColumnDef *def = column(name);
    return def && !def->caption.isEmpty() ? def->caption : name;
}

QString EditableTable::keyTakenText() const {
    QStringList captions, values;
    for (const QString &k : m_keys) {
        const ColumnDef *def = column(k);
        // If any key column lacks a caption, the generic row-taken text replaces a partial list.
        if (!def || def->caption.isEmpty())
            return QString::fromUtf8(texts::RowTaken);
        captions.append(def->caption);
        values.append(text(k));
    }
    // Example: keys captioned Code and Name with values 7 and X give the captions joined by the
    // ideographic comma and the values as 7/X.
    return QString::fromUtf8(texts::KeyTaken)
        .arg(captions.join(QStringLiteral("、")), values.join(QLatin1Char('/')));
}

bool EditableTable::keyTaken() {
    // With no keys or no table name there is nothing to test, so the key counts as free.
    if (m_keys.isEmpty() || m_table.isEmpty())
        return false;
    Query q(conn(), QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(m_table, keyWhere(QStringLiteral("k"))));
    QVariantList key;
    for (const QString &k : m_keys)
        key.append(value(k));
    bindKey(q, QStringLiteral("k"), key);
    // Any returned row means the key exists; in post this runs inside the save's transaction.
    return q.exec().next();
}

QString EditableTable::failureCause(const DbError &e) const {
    const QString text = e.message();
    // The drivers' own words: SQLite "UNIQUE constraint failed: T.C" / "NOT NULL constraint
    // failed: T.C", PostgreSQL "duplicate key value violates unique constraint" / "null value in
    // column "c"".
    if (text.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("duplicate key value"), Qt::CaseInsensitive))
        return keyTakenText();
    static const QRegularExpression notNull(
        QStringLiteral("NOT NULL constraint failed: \\w+\\.(\\w+)|null value in column \"(\\w+)\""),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = notNull.match(text); m.hasMatch()) {
        // Group 1 holds the SQLite column (after the table and dot), group 2 the PostgreSQL one;
        // NOT NULL constraint failed: goods.name yields name, shown by its caption.
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        return QString::fromUtf8(texts::FieldRequired).arg(captionOf(name));
    }
    // An empty result tells callers the error is not a known refusal.
    return {};
}

QString EditableTable::keyWhere(const QString &prefix) const {
    QStringList where;
    for (int k = 0; k < m_keys.size(); ++k)
        where.append(QStringLiteral("%1 = :%2%3").arg(m_keys[k], prefix).arg(k));
    return where.join(QStringLiteral(" AND "));
}

void EditableTable::bindKey(Query &q, const QString &prefix, const QVariantList &key) const {
    for (int k = 0; k < m_keys.size(); ++k)
        bindValue(q, QStringLiteral(":%1%2").arg(prefix).arg(k), column(m_keys[k]), key.value(k));
}

void EditableTable::postUpdate() {
    QStringList sets, read;
    QList<const ColumnDef *> defs;
    for (const ColumnDef &c : m_columns) {
        if (!c.stored)
            continue;
        sets.append(QStringLiteral("%1 = :v%2").arg(c.name).arg(defs.size()));
        defs.append(&c);
        const int i = fieldIndex(c.name);
        // Only fields the select read (index below m_selected) are compared for conflicts; fields
        // beyond that are written but not checked.
        if (i >= 0 && i < m_selected)
            read.append(c.name);
    }
    // With no stored columns there is nothing to write, and no conflict check runs.
    if (sets.isEmpty())
        return;
    const QString tooLate = QStringLiteral("%1 的记录已被其他工作站修改或删除").arg(m_table);
    // The row is read again under a lock: any written column that differs from what this
    // screen read was changed elsewhere, and saving would overwrite that change.
    const QString columns =
        read.isEmpty() ? m_keys.join(QStringLiteral(", ")) : read.join(QStringLiteral(", "));
    const QString current =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, m_table, keyWhere(QStringLiteral("k")));
    // The pair hands Query both a FOR UPDATE form and a plain form of the same select.
    Query now(conn(), SqlPair{current + QStringLiteral(" FOR UPDATE"), current});
    // The original key finds the row even when the edit changed key fields.
    bindKey(now, QStringLiteral("k"), m_originalKey);
    now.exec();
    if (!now.next())
        throw RowChangedError(tooLate);
    // The cached row still holds the values as read, since edits live in m_buffer until post
    // succeeds.
    const QList<QVariant> &was = m_rows[m_current];
    for (const QString &name : read)
        if (fromSql(name, now.value(name)) != was.value(fieldIndex(name)))
            throw RowChangedError(tooLate);

    Query q(conn(), QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(m_table, sets.join(QStringLiteral(", ")), keyWhere(QStringLiteral("k"))));
    for (int i = 0; i < defs.size(); ++i)
        bindValue(q, QStringLiteral(":v%1").arg(i), defs[i], m_buffer[fieldIndex(defs[i]->name)]);
    bindKey(q, QStringLiteral("k"), m_originalKey);
    q.exec();
    // A count other than one means the row vanished or the key matched otherwise between the
    // locked read and the update.
    if (q.rowsAffected() != 1)
        throw RowChangedError(tooLate);
}

void EditableTable::logChange(const QString &action, const QVariantList &values) {
    QStringList key;
    for (const QString &k : m_keys)
        key.append(values.value(fieldIndex(k)).toString());
    LogOperation(conn(), m_operatorNo, action, m_table, key.join(QLatin1Char('/')));
}

bool EditableTable::isInUse() {
    if (m_current < 0 || !isOpen())
        return false;
    // The custom check runs first, and a true answer ends the search before any query runs.
    if (m_inUseCheck && m_inUseCheck())
        return true;
    // Each named parameter in an in-use query is bound from the current row's column of that name;
    // a name used twice is bound once.
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (const QString &sql : m_inUseQueries) {
        Query q(conn(), sql);
        QStringList bound;
        for (auto it = param.globalMatch(sql); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (bound.contains(name))
                continue;
            bound.append(name);
            bindValue(q, QLatin1Char(':') + name, column(name), value(name));
        }
        // Any row from any query means the current row is referenced.
        if (q.exec().next())
            return true;
    }
    return false;
}

bool EditableTable::deleteCurrent() {
    if (!isOpen() || m_readOnly || m_current < 0)
        return false;
    // A pending edit is dropped, so the delete and its log line use the stored row.
    if (isEditing())
        cancel();
    {
        // Checked inside the delete's transaction, so a use added meanwhile is not lost.
        Transaction t(conn());
        // A refusal here returns before the commit, so nothing is deleted or logged.
        if (isInUse())
            return false;
        Query q(conn(),
                QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, keyWhere(QStringLiteral("k"))));
        bindKey(q, QStringLiteral("k"), keyValues());
        q.exec();
        if (q.rowsAffected() != 1)
            throw RowChangedError(QStringLiteral("%1 的记录已被其他工作站修改或删除").arg(m_table));
        logChange(QStringLiteral("删除"), m_rows[m_current]);
        t.commit();
    }
    const int row = m_current;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // The selection keeps its index or falls back to the new last row: deleting row 4 of 5 leaves
    // row 3, and deleting the only row gives -1.
    m_current = std::min(row, count() - 1);
    emit currentRowChanged(m_current);
    emit fieldsChanged();
    return true;
}

} // namespace vz
