#pragma once

#include "Connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextStream>

namespace vz::soak {

// One rule of the venue's books and how many rows break it now.
struct InvariantCount {
    QString name;
    qint64 violations = 0;
};

// What the day close must do to the finished rows: the counts taken just before it.
struct CloseCounts {
    QDate day;
    qint64 records = 0, lines = 0, receipts = 0, payments = 0;
    qint64 archivedRecords = 0, archivedLines = 0, archivedReceipts = 0, archivedPayments = 0;
};

// The rules that must hold at every moment of an evening, whatever the workstations do, crash
// or lose: each is one query, read together in one snapshot. A stock row is compared with the
// documents and order lines that moved it; the demo venue writes its rows without them, so the
// difference each row starts with is taken once (takeBaseline) and must not change.
class Invariants {
public:
    explicit Invariants(Connection &c) : m_c(c) {}

    void takeBaseline();
    // The working-day rules; withStockMovements false after the day close, which archives the
    // order lines that moved the rows.
    QList<InvariantCount> check(bool withStockMovements = true);

    CloseCounts beforeClose();
    // Every finished row archived once, no open one archived, nothing finished left at work.
    QList<InvariantCount> afterClose(const CloseCounts &before);

    static qint64 total(const QList<InvariantCount> &counts);
    static void print(QTextStream &out, const QList<InvariantCount> &counts);

private:
    qint64 count(const QString &sql, const QDate &day = {});
    QHash<QString, QString> stockDifferences();

    Connection &m_c;
    QHash<QString, QString> m_stockBaseline;
};

} // namespace vz::soak
