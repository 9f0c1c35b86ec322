// The analyses and the bill queries over a business day of the demo venue with a dozen settled
// bills (one archived already), each queried before the grab.

#include "Query.h"
#include "ShotRegistry.h"
#include "SysVariables.h"
#include "TfrmAccountList.h"
#include "TfrmBaseDataModule.h"
#include "TfrmQuerygz.h"
#include "TfrmQueryhy.h"
#include "TfrmQyBill.h"
#include "TfrmQyOper.h"
#include "TfrmQyOrder.h"
#include "TfrmQyOrderStat.h"
#include "TfrmQySell.h"

#include <QDateEdit>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace vz;

namespace {

// Parses the BusiDate system variable as an ISO date; a value in another form gives an invalid
// QDate.
QDate businessDay() {
    return QDate::fromString(GetSysVariable(TfrmBaseDataModule::instance().db(), QStringLiteral("BusiDate")),
                             Qt::ISODate);
}

// Twelve bills settled and cleared on the business day: paid in cash, by bank card, on a member
// card or signed to an account; the first is archived already. Added once.
void settleDemoBills() {
    // The flag is set before any insert, so later shots in the same run reuse the rows instead of
    // inserting the serials Q001 to Q012 a second time.
    static bool done = false;
    if (done)
        return;
    done = true;
    Connection &db = TfrmBaseDataModule::instance().db();
    const QDate day = businessDay();
    // One desk per bill, indexed by i; dishes are reused in turn by i % 4.
    const char *desks[] = {"101", "104", "105", "106", "201", "203",
                           "204", "301", "303", "402", "403", "107"};
    const char *dishes[] = {"1001", "1002", "1003", "1004"};
    for (int i = 0; i < 12; ++i) {
        // Only bill 0 goes to the archive tables ALLRECEMONEY, ALLSKMXB, ALLOPENDESK and CONSUME;
        // bills 1 to 11 go to the day tables.
        const bool archived = i == 0;
        // Zero-padded to three digits: i = 0 gives Q001 and R001, and i = 11 gives Q012 and R012.
        const QString x = QStringLiteral("Q%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        const QString s = QStringLiteral("R%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        // The raw amount grows by 97 * 10000 per bill. For i = 2 it is 574 * 10000 = 5,740,000
        // raw; COST is 2/5 of that (2,296,000) and REWARDMONEY 1/50 (114,800).
        const qint64 food = (380 + 97 * i) * 10000LL;
        // The kind cycles 01, 02, 01, 03. Bills with i % 4 == 3 have kind 03, a VIP number and
        // their own remark. The VIP numbers are GZ001 for i = 3, GZ002 for i = 7 and GZ003 for i =
        // 11. A card number is set only when i % 5 == 2: 88002 for i = 2 and 88007 for i = 7.
        const QString kind = QStringList{"01", "02", "01", "03"}.at(i % 4);
        // Bills open two per hour from 11:00; i = 11 opens at 16:17 ((11 * 7) % 60 = 17) and is
        // paid 80 minutes later, at 17:37.
        const QDateTime opened(day, QTime(11 + i / 2, (i * 7) % 60)), paid = opened.addSecs(80 * 60);
        // The table name is spliced in with %1 because only values can be bound. The first six
        // bills get NMNO 01 and the rest 02.
        Query(db, QStringLiteral(
                      "INSERT INTO %1 (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, "
                      "REWARDMONEY, CARDNO, VIPNO, Remark, PAYFLAG, NMNO, BNNO, CZDATE) VALUES (:s, :d, "
                      ":m, :m2, :c, :m3, :w, :card, :vip, :rem, 1, :n, '001', :t)")
                      .arg(archived ? "ALLRECEMONEY" : "RECEMONEY"))
            .bind(QStringLiteral(":s"), s)
            .bind(QStringLiteral(":d"), day)
            .bind(QStringLiteral(":m"), Money::fromRaw(food))
            .bind(QStringLiteral(":m2"), Money::fromRaw(food))
            .bind(QStringLiteral(":m3"), Money::fromRaw(food))
            .bind(QStringLiteral(":c"), Money::fromRaw(food * 2 / 5))
            .bind(QStringLiteral(":w"), Money::fromRaw(food / 50))
            .bindTextOrNull(QStringLiteral(":card"), i % 5 == 2 ? QStringLiteral("8800%1").arg(i) : QString())
            .bindTextOrNull(QStringLiteral(":vip"),
                            i % 4 == 3 ? QStringLiteral("GZ00%1").arg(i % 3 + 1) : QString())
            .bind(QStringLiteral(":rem"), QString::fromUtf8(i % 4 == 3     ? "挂帐"
                                                            : kind == "01" ? "现金"
                                                                           : "银行卡"))
            .bind(QStringLiteral(":n"), i < 6 ? QStringLiteral("01") : QStringLiteral("02"))
            .bind(QStringLiteral(":t"), paid)
            .exec();
        // One payment line per bill, for the full amount under the bill's kind.
        Query(db, QStringLiteral("INSERT INTO %1 (SKLSH, PSNO, SKMONEY) VALUES (:s, :p, :m)")
                      .arg(archived ? "ALLSKMXB" : "SKMXB"))
            .bind(QStringLiteral(":s"), s)
            .bind(QStringLiteral(":p"), kind)
            .bind(QStringLiteral(":m"), Money::fromRaw(food))
            .exec();
        // Links the consume serial x to the receipt serial s. Guests run 2 to 8 (2 + i % 7);
        // ORDERNO is 002 when i % 3 == 0 and 003 otherwise; ZYBH cycles 0001 to 0003.
        Query(db, QStringLiteral(
                      "INSERT INTO %1 (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, "
                      "isMainDesk, BNNO, ORDERNO, ZYBH, REWARD, CZDATE) VALUES (:x, :d, :s, :k, :g, 1, 1, "
                      "'001', :o, :z, '001', :t)")
                      .arg(archived ? "ALLOPENDESK" : "OPENDESK"))
            .bind(QStringLiteral(":x"), x)
            .bind(QStringLiteral(":d"), day)
            .bind(QStringLiteral(":s"), s)
            .bind(QStringLiteral(":k"), desks[i])
            .bind(QStringLiteral(":g"), 2 + i % 7)
            .bind(QStringLiteral(":o"), i % 3 == 0 ? QStringLiteral("002") : QStringLiteral("003"))
            .bind(QStringLiteral(":z"), QStringLiteral("000%1").arg(i % 3 + 1))
            .bind(QStringLiteral(":t"), opened)
            .exec();
        // INSERT ... SELECT copies name, unit, price, cost and TC from CONTENTS, so a dish number
        // missing there inserts no line. The day table DAYCONSUME also gets Valid = 1; the archive
        // table CONSUME gets no Valid column.
        Query line(
            db,
            QStringLiteral("INSERT INTO %1 (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                           "ORDERCOUNT, TOTALMONEY, COST, TYPE, ZYNO, TC, REWARDMONEY%2) SELECT :i, :x, "
                           ":t, FOODNO, NAME, UNIT, PRICE, 10000, PRICE, COST, '点单', :z, TC, "
                           "PRICE / 50%3 FROM CONTENTS WHERE FOODNO = :f")
                .arg(archived ? "CONSUME" : "DAYCONSUME", archived ? "" : ", Valid", archived ? "" : ", 1"));
        // IDs run from 9000 to 9011; each line is taken ten minutes after its desk opened.
        line.bind(QStringLiteral(":i"), 9000 + i)
            .bind(QStringLiteral(":x"), x)
            .bind(QStringLiteral(":t"), opened.addSecs(600))
            .bind(QStringLiteral(":z"), QStringLiteral("000%1").arg(i % 3 + 1))
            .bind(QStringLiteral(":f"), dishes[i % 4])
            .exec();
    }
}

// The window over the business day (or the days given), queried.
template <class W> QImage queried(W *w, int page = 1, QDate from = {}, QDate to = {}) {
    // A missing start date makes both ends the business day. A valid from with a default to leaves
    // to invalid.
    if (!from.isValid())
        from = to = businessDay();
    // Pages are numbered from 1 while the tab index starts at 0.
    w->pcPage()->setCurrentIndex(page - 1);
    // Screens derived from StaffQueryScreen keep a pair of date edits per page; the others have a
    // single pair.
    if constexpr (std::is_base_of_v<StaffQueryScreen, W>) {
        w->dtBeg(page)->setDate(from);
        w->dtEnd(page)->setDate(to);
    } else {
        w->dtBeg()->setDate(from);
        w->dtEnd()->setDate(to);
    }
    w->btnQuery()->click();
    // The chart lays its titles and axes out on later events.
    QEventLoop settle;
    // Runs the event loop for 300 ms before the grab, so the chart's later layout shows in the
    // picture.
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    return w->grab().toImage();
}

// The factory seeds the bills before building the window; the grab step queries the given page and
// date window.
template <class W> void add(const char *name, int page = 1) {
    render::ShotRegistry::add(
        QLatin1String(name),
        [] {
            settleDemoBills();
            return new W;
        },
        [page](QWidget *w) { return queried(static_cast<W *>(w), page); });
}

// Runs once during static initialization, so every shot is in the registry before main looks it
// up.
const bool registered = [] {
    add<TfrmQySell>("query-sell");
    add<TfrmQyOper>("query-oper-bills", 2);
    add<TfrmQyOrderStat>("query-staff-totals", 4);
    add<TfrmQyBill>("query-bill");
    // The last week: finished days, listed from the bills kept when they were summed.
    render::ShotRegistry::add(
        QStringLiteral("query-bill-week"), [] { return new TfrmQyBill; },
        [](QWidget *w) {
            // Seven finished days: with a business day of the 10th, the window runs from the 3rd
            // to the 9th. This factory does not seed the day's bills.
            return queried(static_cast<TfrmQyBill *>(w), 1, businessDay().addDays(-7), businessDay().addDays(-1));
        });
    add<TfrmQyOrder>("query-order");
    add<TfrmQueryhy>("query-member");
    add<TfrmQuerygz>("query-credit");
    // Registered without a grab step. Q004 is bill i = 3, which stays in the day tables and
    // carries the VIP number GZ001.
    render::ShotRegistry::add(QStringLiteral("query-billdetail"), [] {
        settleDemoBills();
        return new TfrmAccountList(nullptr, QStringLiteral("Q004"));
    });
    return true;
}();

} // namespace
