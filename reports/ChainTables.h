#pragma once

#include "ChainStore.h"
#include "NamedAmount.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vz {

// The head office's analyses as tables of cells: one grid on the screen and one printed list
// read the same table, so the two show the same figures.
struct ChainTable {
    // Amount: Money "0.00"; Quantity: Money as a count without trailing zeros; Number: whole;
    // Percent: Money "0.00%", empty when none.
    enum class Kind { Text, Amount, Quantity, Number, Percent };
    struct Column {
        QString caption;
        Kind kind = Kind::Text;
    };
    QString title;
    QList<Column> columns;
    QList<QVariantList> rows;
    // The chart beside the grid and under the printed list; none when empty.
    QString chartTitle;
    QList<NamedAmount> bars;

    // A cell as shown and printed.
    QString text(int row, int column) const;
    static QString format(Kind kind, const QVariant &value);
};

class ChainTables {
public:
    enum class Section { Days, Months, PayKinds, Departments, Dishes, DishesPerVenue, Compare };
    static constexpr int SectionCount = 7;

    explicit ChainTables(Connection &head) : m_store(head) {}

    // top: the dish rankings' rows (per venue in DishesPerVenue); 0 all.
    ChainTable table(Section section, const ChainFilter &filter, int top);
    // "SH01 已到 2026-12-12；BJ02 已到 2026-12-13".
    static QString arrivedLine(const QList<VenueArrived> &arrived);
    QList<VenueArrived> arrived() { return m_store.Arrived(); }

private:
    ChainStore m_store;
};

} // namespace vz
