/*
 * Reads each served-out kitchen line of a range of business days with its order and bump times,
 * then groups those lines by dish, station or hour of order and reports each group's count, median
 * and 90th percentile of preparation seconds. The loader's samples are the summariser's input;
 * Quantile is shared by both percentiles.
 */
#include "PrepTimeStore.h"

#include "PrepTimeTexts.h"
#include "Query.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vz {

QList<PrepSample> LoadPrepSamples(Connection &c, const QDate &from, const QDate &to) {
    // The left joins keep a line whose dish or station is no longer defined, with the dish name
    // falling back to the bump row's own; ORDERCOUNT > 0 drops returns.
    Query q(c, QStringLiteral(
                   "SELECT K.FOODNO, COALESCE(F.NAME, K.NAME) AS DISHNAME, K.OSNO, R.OSNAME, "
                   "K.ORDERTIME, K.BUMPTIME FROM KITCHENBUMP K "
                   "LEFT JOIN CONTENTS F ON F.FOODNO = K.FOODNO LEFT JOIN OUTROOMSET R ON R.OSNO = K.OSNO "
                   "WHERE K.BusiDate BETWEEN :FROM AND :TO AND K.ORDERCOUNT > 0 "
                   "ORDER BY K.BUMPTIME, K.XFLSH, K.ID"));
    q.bind(QStringLiteral(":FROM"), from).bind(QStringLiteral(":TO"), to).exec();
    QList<PrepSample> samples;
    while (q.next())
        samples << PrepSample{
            q.text(QStringLiteral("FOODNO")),        q.text(QStringLiteral("DISHNAME")),
            q.text(QStringLiteral("OSNO")),          q.text(QStringLiteral("OSNAME")),
            q.dateTime(QStringLiteral("ORDERTIME")), q.dateTime(QStringLiteral("BUMPTIME"))};
    return samples;
}

double Quantile(const QList<qint64> &sorted, double p) {
    if (sorted.isEmpty())
        return 0;
    // Worked example: four sorted values and p = 0.5 give at = 1.5, so the result is the second
    // value plus half the gap to the third; p = 1 gives at = size − 1, and above is clamped so it
    // never reads past the end.
    const double at = p * double(sorted.size() - 1);
    const auto below = qsizetype(std::floor(at));
    const qsizetype above = std::min(below + 1, sorted.size() - 1);
    return double(sorted.at(below)) + (at - double(below)) * double(sorted.at(above) - sorted.at(below));
}

QList<PrepTimeRow> SummarisePrepTimes(const QList<PrepSample> &samples, PrepTimeBy by) {
    struct Group {
        QString name;
        QList<qint64> seconds;
    };
    std::map<QString, Group> groups; // by key, so the rows come in code order
    for (const PrepSample &s : samples) {
        QString key, name;
        switch (by) {
        case PrepTimeBy::Dish:
            key = s.foodNo;
            name = s.dishName;
            break;
        case PrepTimeBy::Station:
            key = s.osno;
            // A line without a station code gets the shared placeholder name instead of an empty
            // one.
            name = s.osno.isEmpty() ? tr8(texts::prep::NoStation) : s.stationName;
            break;
        case PrepTimeBy::Hour: {
            const int h = s.ordered.time().hour();
            // Zero-padded so the map's string order matches hour order: "09" sorts before "18".
            key = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
            // Hour 23 gives "23:00-00:00" because the end wraps modulo 24.
            name = tr8(texts::prep::Hour)
                       .arg(h, 2, 10, QLatin1Char('0'))
                       .arg((h + 1) % 24, 2, 10, QLatin1Char('0'));
            break;
        }
        }
        Group &g = groups[key];
        // Every sample of the group overwrites the name, so the last sample's name is the one
        // shown.
        g.name = name;
        // A bump earlier than the order counts as zero seconds rather than a negative time.
        g.seconds << std::max<qint64>(0, s.ordered.secsTo(s.bumped));
    }
    QList<PrepTimeRow> rows;
    for (auto &[key, g] : groups) {
        // Quantile requires sorted values; sorting here is what makes the median and p90 correct.
        std::sort(g.seconds.begin(), g.seconds.end());
        rows << PrepTimeRow{key, g.name, int(g.seconds.size()), Quantile(g.seconds, 0.5),
                            Quantile(g.seconds, 0.9)};
    }
    return rows;
}

} // namespace vz
