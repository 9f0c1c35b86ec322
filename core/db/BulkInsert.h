#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vz {

// Multi-row INSERTs of one table, bound positionally, a few dozen rows per statement: for
// writing many generated rows fast. Rows still waiting are written by flush() or on
// destruction; throws DbError with the table's name when a statement fails.
class BulkInsert {
public:
    BulkInsert(Connection &c, QString table, QStringList columns);
    ~BulkInsert() noexcept(false);
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    void add(const QVariantList &row);
    void flush();

private:
    Connection &m_c;
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_perStatement;
};

} // namespace vz
