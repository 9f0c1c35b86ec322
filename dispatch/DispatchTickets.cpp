/*
 * Builds kitchen tickets from the day's order lines and prints them in two phases.
 * ClaimDispatchTickets loads the lines and finds each (dish, desk) route. It then claims the
 * unprinted lines by flipping PrintFlag with a conditional UPDATE ... RETURNING, and composes
 * every ticket ahead of time into a TicketBatch. DeliverTickets prints that batch through printers
 * opened once per run, gives failed first prints back as new, and notifies the stations. Widths
 * count a character below 0x80 as one column and any other as two. Move notices reuse the routes
 * to tell stations that a party changed desks.
 */
#include "DispatchTickets.h"

#include "KitchenStore.h"
#include "Query.h"
#include "Routing.h"
#include "Settings.h"
#include "TicketTexts.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <map>

namespace vz {

namespace {

// Example: 'A' counts 1 and a Chinese character counts 2. Each half of a surrogate pair counts 2,
// so such a character counts 4.
int charWidth(QChar ch) {
    return ch.unicode() < 0x80 ? 1 : 2;
}

QString pad(const QString &text, int width) {
    // This always pads on the right: the text first, then the spaces.
    return PadText(text, QStringLiteral("right"), width);
}

QString spaces(int n) {
    return QString(n, QLatin1Char(' '));
}

// This is the first row of most tickets.
const QString FourSpaces = QStringLiteral("    ");

// The pieces every item ticket shares; the "two fields per line" styles join pairs with " ".
struct TicketFields {
    // Built once per line. Most are padded to 16 columns, so two fields joined with a space line
    // up in two columns.
    QString type, station, desk, count, guests, name, remark, id, time, staff, dishNo, price, amount, date;
};

TicketFields fieldsOf(const DispatchLine &line, const QString &station, const QDateTime &now) {
    // The name is cut to 12 columns before the unit goes on in parentheses. A name of 8 Chinese
    // characters (16 columns) keeps its first 6. An empty line remark leaves remark empty, so
    // addRemark adds no row.
    TicketFields f;
    f.type = pad(line.TYPE, 16);
    f.station = station;
    f.desk = pad(tr8(texts::TicketDesk) + line.DESKNAME, 16);
    f.count = tr8(texts::TicketCount) + line.ORDERCOUNT.toString();
    f.guests = tr8(texts::TicketGuests) + QString::number(line.CLIENTCOUNT);
    f.name =
        tr8(texts::TicketName) + LeftGbBytes(line.NAME, 12) + QLatin1Char('(') + line.UNIT + QLatin1Char(')');
    f.remark = line.REMARK.isEmpty() ? QString() : tr8(texts::TicketRemark) + line.REMARK;
    f.id = pad(tr8(texts::TicketId) + QString::number(line.ID), 16);
    f.time = tr8(texts::TicketTime) + line.OrderMoment();
    f.staff = pad(tr8(texts::TicketOperator) + line.BNNAME, 16);
    f.dishNo = tr8(texts::TicketDishNo) + line.FOODNO;
    f.price = pad(tr8(texts::TicketPrice) + line.PRICE.toString(), 16);
    f.amount = tr8(texts::TicketAmount) + line.TOTALMONEY.toString();
    // The format ends in a space, so text joined after the date stays apart from it.
    f.date = now.toString(QStringLiteral("yyyy-MM-dd "));
    return f;
}

void addRemark(QStringList &lines, const QString &remark) {
    if (!remark.isEmpty())
        lines << remark;
}

// Styles "4" and "6" (second pass): one row per item.
QStringList wideListRows(const DispatchLine &line, const QString &station, bool header,
                         const QString &columns, int remarkIndent, const QDateTime &now) {
    QStringList lines;
    // The header block is a blank-looking row, then the station and the time, then the column
    // header.
    if (header)
        lines << FourSpaces << station + FourSpaces + now.toString(QStringLiteral("MM-dd HH:mm")) << columns;
    // One row per item: the desk padded to 10 columns, then the name cut to 12 and padded to 18,
    // then a space and the count.
    lines << pad(line.DESKNAME, 10) + pad(LeftGbBytes(line.NAME, 12), 18) + QLatin1Char(' ') +
                 line.ORDERCOUNT.toString();
    // The remark goes on its own row, indented by remarkIndent spaces so it sits under the name.
    if (!line.REMARK.isEmpty())
        lines << spaces(remarkIndent) + line.REMARK;
    return lines;
}

// Styles "5" and "7" (second pass): three rows per item and a spacer.
QStringList narrowListRows(const DispatchLine &line, const QString &station, bool header, int remarkIndent,
                           const QDateTime &now) {
    QStringList lines;
    if (header)
        lines << FourSpaces << station + FourSpaces << now.toString(QStringLiteral("MM-dd HH:mm"));
    // Here the desk, the name and the count each get their own row.
    lines << pad(line.DESKNAME, 10) << pad(LeftGbBytes(line.NAME, 12), 18) << line.ORDERCOUNT.toString();
    if (!line.REMARK.isEmpty())
        lines << spaces(remarkIndent) + line.REMARK;
    // A row holding one space ends each item.
    lines << QStringLiteral(" ");
    return lines;
}

} // namespace

int GbByteLength(const QString &text) {
    // Example: "ab中" gives 1 + 1 + 2 = 4.
    int n = 0;
    for (const QChar ch : text)
        n += charWidth(ch);
    return n;
}

QString LeftGbBytes(const QString &text, int bytes) {
    // Stops before the first character that would pass the limit, so a wide character never half
    // fits. Example: "ab中文" with 5 gives "ab中" (4 columns), because adding 文 would make 6.
    int used = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const int w = charWidth(text.at(i));
        if (used + w > bytes)
            break;
        used += w;
    }
    return text.left(i);
}

QString PadText(const QString &text, const QString &side, int width) {
    // Text already at or over the width comes back unchanged and is never cut. Example: "中" with
    // width 5 is missing 3 columns, so 3 spaces follow it.
    const int missing = width - GbByteLength(text);
    if (missing <= 0)
        return text;
    // Only "left", in any case, pads in front. Every other side value pads behind.
    if (side.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0)
        return spaces(missing) + text;
    return text + spaces(missing);
}

int FindPrinterIndex(const QStringList &deviceNames, const QString &deviceName) {
    // This is an exact, case-sensitive match, and it gives -1 when the name is not there.
    return int(deviceNames.indexOf(deviceName));
}

TicketPrinterFactory NoTicketPrinters() {
    // Any printer name gets a FailedTicketPrinter built with the PrinterNotGiven text, so every
    // station of the run still reports a failure.
    return [](const QString &) -> std::unique_ptr<TicketPrinter> {
        return std::make_unique<FailedTicketPrinter>(tr8(texts::PrinterNotGiven));
    };
}

bool StyleHasSecondPass(const QString &ptno) {
    // Only these two styles add a running-list pass after a line's own ticket.
    return ptno == QLatin1String("6") || ptno == QLatin1String("7");
}

ComposedTicket ComposeTicket(const DispatchLine &line, const QString &station, const QString &ptno,
                             int ticketCount, bool secondPass, bool headerDue, const QDateTime &now) {
    ComposedTicket t;
    // Only a single digit from 2 to 9 is a style. Anything else returns no lines, and callers read
    // that as "no ticket".
    if (ptno.size() != 1 || ptno.at(0) < QLatin1Char('2') || ptno.at(0) > QLatin1Char('9'))
        return t;
    const int style = ptno.at(0).digitValue();
    // Even styles print at 10 points and odd styles at 8. For example, 6 gives 10 and 7 gives 8.
    t.pointSize = style % 2 == 0 ? 10 : 8;
    // Copies start at the station's ticket count, and the running-list layouts below set them to
    // 1.
    t.copies = ticketCount;
    const TicketFields f = fieldsOf(line, station, now);
    QStringList &l = t.lines;
    // The second pass is a one-copy running list. Style 6 uses the wide rows with a remark indent
    // of 9, and style 7 uses the narrow rows with an indent of 8.
    if (secondPass) {
        if (!StyleHasSecondPass(ptno))
            return t;
        t.copies = 1;
        t.runningList = true;
        t.withHeader = headerDue;
        l = style == 6 ? wideListRows(line, station, headerDue, tr8(texts::TicketListHeader), 9, now)
                       : narrowListRows(line, station, headerDue, 8, now);
        return t;
    }
    switch (style) {
    case 2:
        // Style 2 puts two fields on a row.
        l << FourSpaces << f.type + QLatin1Char(' ') + f.station << f.desk + QLatin1Char(' ') + f.count
          << f.guests << f.name;
        addRemark(l, f.remark);
        l << f.id + QLatin1Char(' ') + f.time << f.staff + QLatin1Char(' ') + f.dishNo;
        break;
    case 3:
        // Style 3 is style 2 with one field per row.
        l << FourSpaces << f.type << f.station << f.desk + QLatin1Char(' ') << f.count << f.guests << f.name;
        addRemark(l, f.remark);
        l << f.id + QLatin1Char(' ') << f.time << f.staff + QLatin1Char(' ') << f.dishNo;
        break;
    case 4:
        // Style 4 is a wide running list only. Its column header starts with one extra space, and
        // remarks are indented 11.
        t.copies = 1;
        t.runningList = true;
        t.withHeader = headerDue;
        l = wideListRows(line, station, headerDue, QLatin1Char(' ') + tr8(texts::TicketListHeader), 11, now);
        break;
    case 5:
        // Style 5 is a narrow running list only, with remarks indented 7.
        t.copies = 1;
        t.runningList = true;
        t.withHeader = headerDue;
        l = narrowListRows(line, station, headerDue, 7, now);
        break;
    case 6:
        // Style 6 prints its own ticket without the id and staff rows; its list comes in the
        // second pass.
        l << FourSpaces << f.type + QLatin1Char(' ') + f.station << f.desk + QLatin1Char(' ') + f.count
          << pad(f.guests, 16) + QLatin1Char(' ') + f.time << f.name;
        addRemark(l, f.remark);
        break;
    case 7:
        l << FourSpaces << f.type + QLatin1Char(' ') << f.station << f.desk + QLatin1Char(' ') << f.count
          << f.guests << f.time << f.name;
        addRemark(l, f.remark);
        break;
    case 8:
        // Style 8 is style 2 with the date in place of the station and an added price and amount
        // row.
        l << FourSpaces << f.type + QLatin1Char(' ') + f.date << f.desk + QLatin1Char(' ') + f.count
          << f.guests << f.name << f.price + QLatin1Char(' ') + f.amount;
        addRemark(l, f.remark);
        l << f.id + QLatin1Char(' ') + f.time << f.staff + QLatin1Char(' ') + f.dishNo;
        break;
    case 9:
        // Style 9 is style 8 with one field per row.
        l << FourSpaces << f.type + QLatin1Char(' ') << f.date << f.desk + QLatin1Char(' ') << f.count
          << f.guests << f.name << f.price + QLatin1Char(' ') << f.amount;
        addRemark(l, f.remark);
        l << f.id + QLatin1Char(' ') << f.time << f.staff + QLatin1Char(' ') << f.dishNo;
        break;
    default:
        l.clear();
        break;
    }
    return t;
}

bool DispatchListFilter::accepts(const DispatchLine &line) const {
    // An empty prefix accepts anything, and every prefix compares without case. All three prefixes
    // must match, so deskPrefix "a1" accepts DESKNO "A12".
    const auto starts = [](const QString &value, const QString &prefix) {
        return prefix.isEmpty() || value.startsWith(prefix, Qt::CaseInsensitive);
    };
    return starts(line.DESKNO, deskPrefix) && starts(line.FOODNO, dishPrefix) &&
           starts(line.BNNO, operatorPrefix);
}

QList<DispatchLine> LoadDispatchLines(Connection &c, const DispatchListQuery &query) {
    // The base filter keeps only lines with Valid = 1 and DisplayFlag = 1. SPECSORT is joined for
    // the dish's OUTNO. Each option below adds one more AND.
    QString sql = QStringLiteral(
        "SELECT C.ID, C.PrintFlag, O.DESKNO, O.CLIENTCOUNT, C.CONSUMETIME, D.NAME AS DESKNAME, C.FOODNO, "
        "F.NAME, F.UNIT, "
        "C.ORDERCOUNT, C.TYPE, C.PRICE, C.TOTALMONEY, B.BNNAME, B.BNNO, C.REMARK, C.REMARK1, S.OUTNO, "
        "C.OutFlag, C.SendFlag, S.SSName "
        "FROM DAYCONSUME C, OPENDESK O, DESK D, CONTENTS F, BMAN B, FOODTYPE T, SPECSORT S "
        "WHERE C.Valid = 1 AND C.DisplayFlag = 1 AND C.XFLSH = O.XFLSH AND O.DESKNO = D.DESKNO "
        "AND C.FOODNO = F.FOODNO AND O.BNNO = B.BNNO AND F.FTNO = T.FTNO AND F.SSNO = S.SSNO");
    // The pair (desk of the line, dispatch type of the dish) must be one a station here serves.
    if (query.workstationOnly)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM LOCALOUTROOMSET L, OUTDESK OD, OUTROOMSET R "
                              "WHERE L.WSNAME = :WSNAME AND L.OSNO = OD.OSNO AND L.OSNO = R.OSNO "
                              "AND OD.DESKNO = O.DESKNO AND R.OUTNO = S.OUTNO%1)")
                   .arg(query.osno.isEmpty() ? QString() : QStringLiteral(" AND L.OSNO = :OSNO"));
    if (query.unservedOnly)
        sql += QStringLiteral(" AND C.OutFlag = 0");
    if (query.unprintedOnly)
        sql += QStringLiteral(" AND C.PrintFlag = 0");
    // A lineId of 0 means no line filter.
    if (query.lineId != 0)
        sql += QStringLiteral(" AND C.ID = :ID");
    sql += QStringLiteral(" ORDER BY C.ID");
    Query q(c, sql);
    // Each bind matches a placeholder added above under the same condition, so OSNO is bound only
    // when the workstation filter is on.
    if (query.workstationOnly)
        q.bind(QStringLiteral(":WSNAME"), query.wsname);
    if (query.workstationOnly && !query.osno.isEmpty())
        q.bind(QStringLiteral(":OSNO"), query.osno);
    if (query.lineId != 0)
        q.bind(QStringLiteral(":ID"), query.lineId);
    q.exec();
    QList<DispatchLine> lines;
    while (q.next()) {
        DispatchLine l;
        l.ID = q.integer(QStringLiteral("ID"));
        l.PrintFlag = q.flag(QStringLiteral("PrintFlag"));
        l.DESKNO = q.text(QStringLiteral("DESKNO"));
        l.DESKNAME = q.text(QStringLiteral("DESKNAME"));
        l.FOODNO = q.text(QStringLiteral("FOODNO"));
        l.NAME = q.text(QStringLiteral("NAME"));
        l.UNIT = q.text(QStringLiteral("UNIT"));
        l.TYPE = q.text(QStringLiteral("TYPE")).trimmed();
        // An empty taste or method leaves no stray space, so "no remark" stays empty.
        QStringList remark;
        // The two remark columns are joined with one space. For example, " spicy " and "" give
        // "spicy".
        for (const char *column : {"REMARK", "REMARK1"}) {
            const QString part = q.text(QLatin1String(column)).trimmed();
            if (!part.isEmpty())
                remark << part;
        }
        l.REMARK = remark.join(QLatin1Char(' '));
        l.BNNO = q.text(QStringLiteral("BNNO"));
        l.BNNAME = q.text(QStringLiteral("BNNAME"));
        // CLIENTCOUNT is narrowed to int.
        l.CLIENTCOUNT = int(q.integer(QStringLiteral("CLIENTCOUNT")));
        l.OUTNO = q.text(QStringLiteral("OUTNO"));
        l.ORDERCOUNT = q.money(QStringLiteral("ORDERCOUNT"));
        l.PRICE = q.money(QStringLiteral("PRICE"));
        l.TOTALMONEY = q.money(QStringLiteral("TOTALMONEY"));
        l.CONSUMETIME = q.dateTime(QStringLiteral("CONSUMETIME"));
        l.OutFlag = q.flag(QStringLiteral("OutFlag"));
        l.SendFlag = q.flag(QStringLiteral("SendFlag"));
        l.SSName = q.text(QStringLiteral("SSName"));
        lines << l;
    }
    return lines;
}

QList<DispatchLine> GetDispatchList(Connection &c, const QString &wsname, const WorkstationSettings *settings,
                                    const QString &osno, bool unservedOnly) {
    DispatchListQuery query;
    query.wsname = wsname;
    // The workstation filter applies only when the stock-and-list mode is Part. The osno filter
    // works only together with it. Printed and unprinted lines are both listed.
    query.workstationOnly = LocalOutModeForStockAndList(settings) == LocalOutMode::Part;
    query.osno = osno;
    query.unservedOnly = unservedOnly;
    return LoadDispatchLines(c, query);
}

namespace {

// Marks many lines printed or new again in one statement each slice; gives back the lines the
// statement changed, so a line another run holds is never counted as this run's.
QList<qint64> flipPrintFlags(Connection &c, const QList<qint64> &ids, bool to) {
    QList<qint64> changed;
    // Each statement carries at most 200 id placeholders; 450 ids take three statements, of 200,
    // 200 and 50.
    constexpr int Slice = 200;
    for (int from = 0; from < ids.size(); from += Slice) {
        const QList<qint64> some = ids.mid(from, Slice);
        QStringList marks;
        for (int i = 0; i < some.size(); ++i)
            marks << QStringLiteral(":i%1").arg(i);
        // The update matches only rows whose flag is still the opposite value, and RETURNING gives
        // exactly the rows this statement changed.
        Query q(c, QStringLiteral("UPDATE DAYCONSUME SET PrintFlag = :to WHERE PrintFlag = :from AND ID IN (%1) "
                                  "RETURNING ID")
                       .arg(marks.join(QStringLiteral(", "))));
        q.bind(QStringLiteral(":to"), to).bind(QStringLiteral(":from"), !to);
        for (int i = 0; i < some.size(); ++i)
            q.bind(marks[i], some[i]);
        q.exec();
        while (q.next())
            changed << q.integer(QStringLiteral("ID"));
    }
    // The changed ids come back sorted ascending across all slices, whatever order they had.
    std::sort(changed.begin(), changed.end());
    return changed;
}

// Composes a run's tickets in printing order: each line's own ticket in line order, then the
// second passes. A list header is due at the first running-list ticket of each printer: a
// printer that fails it fails the rest of the run, so composing ahead prints what printing one
// by one did.
class TicketComposer {
public:
    TicketComposer(const TicketRunRequest &request, TicketBatch &batch) : m_batch(batch) {
        // Every ticket of the run shows one time.
        m_now = request.now.isValid() ? request.now : QDateTime::currentDateTime();
    }

    void compose(const QList<DispatchLine> &lines, const QHash<DishAtDesk, TicketRoute> &routes,
                 const QSet<qint64> &claimed) {
        QList<std::pair<const DispatchLine *, TicketRoute>> secondPass;
        for (const DispatchLine &line : lines) {
            // A line with no route here is skipped and never claimed.
            const auto route = routes.constFind({line.FOODNO, line.DESKNO});
            if (route == routes.cend())
                continue; // left for the workstation that serves it
            // An already printed line can be present only in OneLine or ListedLines runs. It
            // prints again with a reprint mark and needs no claim.
            const bool reprint = line.PrintFlag;
            if (!reprint && !claimed.contains(line.ID))
                continue; // another run has it
            if (!reprint)
                m_batch.result.markedIds << line.ID;
            const ComposedTicket t = ticketOf(line, route.value(), false);
            // A copies value of 0 prints no own ticket for the non-list styles, and a screen-only
            // route prints nothing at all.
            if (!t.lines.isEmpty() && t.copies >= 1 && route->paper)
                add(line, route.value(), t, reprint, false);
            // The second pass is queued for every paper route of style 6 or 7, even when its own
            // ticket was skipped. The queue keeps line order.
            if (route->paper && StyleHasSecondPass(route->PTNO))
                secondPass.append({&line, route.value()});
        }
        for (const auto &[line, route] : secondPass) {
            const ComposedTicket t = ticketOf(*line, route, true);
            if (!t.lines.isEmpty())
                add(*line, route, t, line->PrintFlag, true);
        }
    }

private:
    ComposedTicket ticketOf(const DispatchLine &line, const TicketRoute &route, bool second) {
        // A header is due on the first running-list ticket of each printer name, counted across
        // lines and stations.
        const bool headerDue = !m_headerDone.contains(route.PrintNo);
        ComposedTicket t = ComposeTicket(line, route.OSNAME, route.PTNO, route.TicketCount, second, headerDue, m_now);
        // The header counts as done only when a running-list ticket came out, so an empty result
        // leaves it due.
        if (t.runningList && !t.lines.isEmpty())
            m_headerDone.insert(route.PrintNo);
        return t;
    }

    void add(const DispatchLine &line, const TicketRoute &route, ComposedTicket t, bool reprint, bool second) {
        // The reprint mark becomes the third row, or the last row when the ticket has fewer than
        // two.
        if (reprint)
            t.lines.insert(std::min<qsizetype>(2, t.lines.size()), tr8(texts::TicketReprint));
        TicketBatch::Ticket ticket;
        ticket.lineId = line.ID;
        ticket.station = route.OSNAME;
        ticket.printer = route.PrintNo;
        // Only a claimed line's own ticket is a first print, so only such tickets are given back
        // when they fail.
        ticket.firstPrint = !reprint && !second;
        ticket.secondPass = second;
        ticket.job.title = tr8(texts::TicketJobTitle);
        ticket.job.fontFamily = tr8(texts::TicketFont);
        ticket.job.pointSize = t.pointSize;
        ticket.job.lines = t.lines;
        ticket.job.copies = t.copies;
        m_batch.tickets << ticket;
    }

    TicketBatch &m_batch;
    QDateTime m_now;
    QSet<QString> m_headerDone;
};

} // namespace

TicketBatch ClaimDispatchTickets(Connection &c, const TicketRunRequest &request) {
    TicketBatch batch;
    // In NewLines mode with the ticket mode All, one statement marks every unprinted DAYCONSUME
    // row as printed. There is no workstation filter and no printing, and the run reports
    // markedAll.
    if (request.mode == TicketRunMode::NewLines &&
        LocalOutModeForTickets(request.settings) == LocalOutMode::All) {
        Query q(c,
                QStringLiteral("UPDATE DAYCONSUME SET PrintFlag = :PrintFlag WHERE PrintFlag = :PrintFlag1"));
        q.bind(QStringLiteral(":PrintFlag"), true).bind(QStringLiteral(":PrintFlag1"), false).exec();
        batch.result.markedAll = true;
        return batch;
    }
    DispatchListQuery query;
    query.wsname = request.wsname;
    query.workstationOnly = LocalOutModeForStockAndList(request.settings) == LocalOutMode::Part;
    query.unprintedOnly = request.mode == TicketRunMode::NewLines;
    if (request.mode == TicketRunMode::OneLine) {
        // A OneLine request with id 0 yields an empty batch.
        if (request.lineId == 0)
            return batch;
        query.lineId = request.lineId;
    }
    QList<DispatchLine> lines = LoadDispatchLines(c, query);
    // All loaded lines are read first, and only the listed ids are kept. The order stays by C.ID,
    // and listed ids that were not loaded simply drop out.
    if (request.mode == TicketRunMode::ListedLines) {
        const QSet<qint64> listed(request.lineIds.cbegin(), request.lineIds.cend());
        QList<DispatchLine> kept;
        for (const DispatchLine &line : lines) {
            if (listed.contains(line.ID))
                kept << line;
        }
        lines = kept;
    }
    if (lines.isEmpty())
        return batch;
    QList<DishAtDesk> pairs;
    for (const DispatchLine &line : lines)
        pairs << DishAtDesk(line.FOODNO, line.DESKNO);
    QHash<DishAtDesk, TicketRoute> routes;
    try {
        routes = GetTicketRoutes(c, request.wsname, pairs);
    } catch (const DbError &e) {
        // Nothing claimed: the next run tries every line again.
        batch.result.failures << e.message();
        return batch;
    }
    QList<qint64> wanted;
    // Only unprinted lines that have a route are claimed. Lines that are already printed are never
    // flipped here.
    for (const DispatchLine &line : lines)
        if (!line.PrintFlag && routes.contains({line.FOODNO, line.DESKNO}))
            wanted << line.ID;
    // When no line is wanted, the claim statement is skipped.
    const QList<qint64> claimed = wanted.isEmpty() ? QList<qint64>() : flipPrintFlags(c, wanted, true);
    TicketComposer(request, batch).compose(lines, routes, QSet<qint64>(claimed.cbegin(), claimed.cend()));
    return batch;
}

TicketRunResult DeliverTickets(Connection &c, TicketBatch batch, const TicketPrinterFactory &printers) {
    TicketRunResult &result = batch.result;
    const TicketPrinterFactory factory = printers ? printers : NoTicketPrinters();
    // Printers opened once per run; a failed one is skipped for the rest of the run, so that a
    // dead printer costs one time-out, not one per line.
    std::map<QString, std::unique_ptr<TicketPrinter>> opened;
    QHash<QString, QString> failedPrinters;
    QSet<qint64> failedLines;
    QList<qint64> giveBack;
    for (const TicketBatch::Ticket &t : std::as_const(batch.tickets)) {
        // A line whose own ticket failed gets no list row either.
        if (t.secondPass && failedLines.contains(t.lineId))
            continue;
        QString why;
        bool printed = false;
        // A printer that failed earlier in this run is not tried again. Its first reason is
        // reused.
        if (failedPrinters.contains(t.printer)) {
            why = failedPrinters.value(t.printer);
        } else {
            auto &printer = opened[t.printer];
            // A null from the factory counts as a failure with an empty reason.
            if (!printer)
                printer = factory(t.printer);
            printed = printer && printer->print(t.job, &why);
            if (!printed)
                failedPrinters.insert(t.printer, why);
        }
        if (printed) {
            // The log gets the rows once per copy. For example, 2 copies of a 5-row ticket add 10
            // rows.
            for (int copy = 0; copy < t.job.copies; ++copy)
                result.log << t.job.lines;
            // Only a line's own tickets count as printed, reprints included; list rows do not.
            if (!t.secondPass)
                result.printedIds << t.lineId;
            continue;
        }
        // A failed reprint is reported but stays printed, and only a failed first print goes back.
        if (!t.secondPass) {
            failedLines.insert(t.lineId);
            if (t.firstPrint)
                giveBack << t.lineId;
        }
        const QString message = tr8(texts::TicketStationFailed).arg(t.station, t.printer, why);
        // Each station, printer and reason gives one message, however many tickets failed on it.
        if (!result.failures.contains(message))
            result.failures << message;
    }
    // A failed ticket's line is new again, so it prints on the next run.
    if (!giveBack.isEmpty()) {
        try {
            // Only ids that the conditional flip really set back leave markedIds.
            for (const qint64 id : flipPrintFlags(c, giveBack, false))
                result.markedIds.removeAll(id);
        } catch (const DbError &e) {
            result.failures << e.message();
        }
    }
    // The tickets are out and marked whatever happens to the notice: a screen that misses it
    // catches up on its slow timer, so a failure here must not read as a failed run.
    try {
        if (!result.markedIds.isEmpty())
            NotifyStationsOfLines(c, result.markedIds);
    } catch (const DbError &) {
    }
    return result;
}

TicketRunResult PrintDispatchTickets(Connection &c, const TicketRunRequest &request) {
    // Claiming and printing run back to back on one connection.
    return DeliverTickets(c, ClaimDispatchTickets(c, request), request.printers);
}

QStringList MoveNoticeLines(const QString &station, const QString &fromDeskName, const QString &toDeskName,
                            int guests, const QDateTime &now) {
    // Five rows: a blank-looking row, the title with the station, the old desk, the new desk, and
    // the guests with the time.
    return {FourSpaces, pad(tr8(texts::MoveNoticeTitle), 16) + QLatin1Char(' ') + station,
            tr8(texts::MoveNoticeFrom) + fromDeskName, tr8(texts::MoveNoticeTo) + toDeskName,
            pad(tr8(texts::TicketGuests) + QString::number(guests), 16) + QLatin1Char(' ') +
                tr8(texts::TicketTime) + now.toString(QStringLiteral("MM-dd HH:mm"))};
}

TicketRunResult PrintMoveNotices(Connection &c, const MoveNoticeRequest &request) {
    TicketRunResult result;
    const QDateTime now = request.now.isValid() ? request.now : QDateTime::currentDateTime();
    // Reads the valid, printed lines of the open party now at toDesk. The LEFT JOIN still yields
    // rows when fromDesk has no DESK row, with FROMNAME then empty.
    Query party(c,
                QStringLiteral("SELECT C.FOODNO, O.CLIENTCOUNT, D.NAME AS TONAME, F.NAME AS FROMNAME "
                               "FROM OPENDESK O JOIN DAYCONSUME C ON C.XFLSH = O.XFLSH "
                               "JOIN DESK D ON D.DESKNO = O.DESKNO LEFT JOIN DESK F ON F.DESKNO = :FROM "
                               "WHERE O.DESKNO = :TO AND O.BALAFLAG = :F AND C.Valid = 1 AND C.PrintFlag = 1 "
                               "ORDER BY C.ID"));
    party.bind(QStringLiteral(":FROM"), request.fromDesk)
        .bind(QStringLiteral(":TO"), request.toDesk)
        .bind(QStringLiteral(":F"), false)
        .exec();
    QStringList dishes;
    QString fromName, toName;
    int guests = 0;
    // The names and the guest count are taken from the last row.
    while (party.next()) {
        dishes << party.text(QStringLiteral("FOODNO"));
        fromName = party.text(QStringLiteral("FROMNAME")).trimmed();
        toName = party.text(QStringLiteral("TONAME")).trimmed();
        guests = int(party.integer(QStringLiteral("CLIENTCOUNT")));
    }
    // The stations that printed the party's lines, each once, in the order of its first line.
    QList<TicketRoute> stations;
    for (const QString &dish : std::as_const(dishes)) {
        // The route is looked up against fromDesk, the desk the tickets were printed for.
        const TicketRoute route = GetTicketRoute(c, request.wsname, dish, request.fromDesk);
        // Not this workstation's, a screen-only station or a style that prints no ticket: that
        // station got nothing.
        if (!route.found || !route.paper ||
            ComposeTicket({}, {}, route.PTNO, 1, false, false, now).lines.isEmpty())
            continue;
        // Stations are told apart by station name and printer.
        const bool known = std::any_of(stations.cbegin(), stations.cend(), [&route](const TicketRoute &r) {
            return r.OSNAME == route.OSNAME && r.PrintNo == route.PrintNo;
        });
        if (!known)
            stations << route;
    }
    const TicketPrinterFactory factory = request.printers ? request.printers : NoTicketPrinters();
    std::map<QString, std::unique_ptr<TicketPrinter>> printers;
    for (const TicketRoute &route : stations) {
        TicketJob job;
        job.title = tr8(texts::MoveNoticeTitle);
        job.fontFamily = tr8(texts::TicketFont);
        job.lines = MoveNoticeLines(route.OSNAME, fromName, toName, guests, now);
        // Printers are opened once per name. A failed notice does not skip later notices to the
        // same printer, and nothing is marked in the database.
        auto &printer = printers[route.PrintNo];
        if (!printer)
            printer = factory(route.PrintNo);
        QString why;
        if (printer && printer->print(job, &why))
            result.log << job.lines;
        else
            result.failures << tr8(texts::TicketStationFailed).arg(route.OSNAME, route.PrintNo, why);
    }
    return result;
}

QString TicketFailureText(const TicketRunResult &result) {
    // An ok result gives an empty string. Otherwise the TicketsFailed text is followed by the
    // failures, one per line.
    return result.ok() ? QString() : tr8(texts::TicketsFailed) + result.failures.join(QLatin1Char('\n'));
}

} // namespace vz
