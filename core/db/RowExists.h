#pragma once

#include "Connection.h"

#include <QList>
#include <QString>

namespace vz {

// True when the statement finds a row; param (":NO") is bound to value.
bool RowExists(Connection &c, const QString &sql, const QString &param, const QString &value);
bool RowExists(Connection &c, const QString &sql, const QString &param, qint64 value);

// A table and column that refer to a master row: by its key, or by another of its columns
// (byColumn) whose value the referring rows copy, such as a unit's name in the dish rows.
// Table and column names come from the program, never from typed text.
struct RowUse {
    QString table;
    QString column;
    QString byColumn{};
};

// True when any use refers to the master row masterTable.keyColumn = key. Run it inside the
// transaction of the delete it guards.
bool MasterRowInUse(Connection &c, const QString &masterTable, const QString &keyColumn, const QString &key,
                    const QList<RowUse> &uses);

enum class DeleteOutcome { Deleted, InUse, Missing };

// Deletes the row table.keyColumn = key unless a use refers to it, checked in the delete's own
// transaction; logs the delete in RZ under operatorNo. Missing: no such row (another
// workstation deleted or re-keyed it).
DeleteOutcome DeleteUnusedRow(Connection &c, const QString &table, const QString &keyColumn,
                              const QString &key, const QList<RowUse> &uses, const QString &operatorNo);

} // namespace vz
