/*
 * Turns sales totals into their fourteen display strings: two counts, eleven amounts at two places
 * and the margin with a percent sign.
 */
#include "SalesFigures.h"

namespace vz {

QStringList SalesValueTexts(const SalesTotals &t) {
    // Fourteen empty strings keep every column present when no bill was settled.
    if (!t.hasBills)
        return QStringList(14);
    QStringList v{QString::number(t.bills), QString::number(t.guests)};
    for (Money m :
         {t.food, t.spec, t.lowTopUp(), t.room, t.service, t.rebate, t.total, t.received, t.scot, t.reward,
          t.cost})
        v << m.toString(2);
    v << (t.rate ? t.rate->toString(2) + QLatin1Char('%') : QString());
    return v;
}

} // namespace vz
