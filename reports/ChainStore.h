#pragma once

#include "Connection.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

// The analyses of a chain's head office, read from its database: the venues' day sums as they
// arrived (CHAIN_* tables, every row under its venue code). A day counts once its venue closed it:
// a day a late bill reopened at the venue is left out until the venue sums it again, as the
// venue's own analyses read it from its bills meanwhile. Names are the venue's current ones.

struct ChainFilter {
    QDate from;
    QDate to;
    QStringList venues; // empty: every venue
};

// Each venue's latest closed day that arrived.
struct VenueArrived {
    QString venue;
    QDate lastDay;
};

// Takings of a venue over a day or a month (day: the first of the month).
struct VenueTakings {
    QString venue;
    QDate day;
    qint64 bills = 0;
    qint64 guests = 0;
    Money total, received, cost;
};

// A venue's amount under one key: a payment kind or a department.
struct VenueKeyAmount {
    QString venue;
    QString code;
    QString name;
    qint64 count = 0; // payments, or bills
    Money amount;     // paid, or received
};

// A dish's sales: per venue by dish code, or across venues by dish name (venue empty, code
// empty), since each venue numbers its own menu.
struct DishRank {
    QString venue;
    QString code;
    QString name;
    Money count;
    Money sales;
};

// A venue's range against the other venues and the same days a year before.
struct VenueComparison {
    QString venue;
    Money received;
    qint64 bills = 0;
    qint64 guests = 0;
    Money lastYear;
    // (received − lastYear) / lastYear × 100; none when last year took nothing.
    std::optional<Money> change;
    // The venue's part of the chain's takings in the range, percent; none when the chain took nothing.
    std::optional<Money> share;
};

class ChainStore {
public:
    explicit ChainStore(Connection &head) : m_c(head) {}

    QList<VenueArrived> Arrived();
    // In venue and date order.
    QList<VenueTakings> TakingsByDay(const ChainFilter &f);
    QList<VenueTakings> TakingsByMonth(const ChainFilter &f);
    // In venue and code order.
    QList<VenueKeyAmount> ByPayKind(const ChainFilter &f);
    QList<VenueKeyAmount> ByDepartment(const ChainFilter &f);
    // Best selling first (by sales, then name); at most `top` rows, 0: all.
    QList<DishRank> DishRanking(const ChainFilter &f, bool perVenue, int top = 0);
    // In venue order.
    QList<VenueComparison> CompareVenues(const ChainFilter &f);

    // Every analysis read from the copies row by row, as on a head office that keeps no sums of
    // its own (Arkwell makes them when it subscribes): what the kept sums are checked against.
    void ReadCopiesOnly(bool on = true) { m_kept = on ? std::optional<bool>(false) : std::nullopt; }

private:
    Connection &m_c;
    std::optional<bool> m_kept; // the head office keeps sums of its own; unknown until first read
    bool kept();
};

// (now − before) / before × 100, exact to 1/10000 and rounded half away from zero.
std::optional<Money> PercentChange(Money now, Money before);

} // namespace vz
