// The desk bill window for a private room of the demo venue in the middle of a dinner: the demo's
// business dinner in 芙蓉厅 when the demo evening has it, otherwise a birthday dinner in 牡丹厅.

#include "DeskStatus.h"
#include "Query.h"
#include "ShotRegistry.h"
#include "TfrmBaseDataModule.h"
#include "TfrmDeskTab.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

using namespace vz;

namespace {

// One ordered line of the sample dinner, turned into a DAYCONSUME row by openDinner.
struct ShotLine {
    const char *foodNo;
    const char *name;
    const char *unit;
    qint64 price; // 1/10000
    int count;
    const char *type;
    const char *remark;
    const char *remark1;
    const char *zyno;
    bool printed;
    int minute; // after 18:00
};

void openDinner(Connection &db) {
    // The serial is Y, today's date as yyyyMMdd and 001001, the same for the desk and every line,
    // which ties them together through XFLSH.
    const QString serial =
        QStringLiteral("Y%1001001").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // Opened at 18:02 today; each line's time is this plus minute*60-120 seconds, so minute 31
    // gives 18:31.
    const QDateTime opened(QDate::currentDate(), QTime(18, 2, 0));
    // Opens desk 201 for ten guests, not yet settled (BALAFLAG false) and marked as the main desk.
    Query(db, QStringLiteral(
                  "INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, DOCNO, CLIENTCOUNT, CLIENTNAME, "
                  "REMARK, BALAFLAG, isMainDesk, ZYBH, REWARD, BNNO, CZDATE) VALUES (:x, :d, '201', '02', "
                  "'A0815', 10, :name, :remark, :f, :t, '0004', '002', '001', :cz)"))
        .bind(QStringLiteral(":x"), serial)
        .bind(QStringLiteral(":d"), QDate::currentDate())
        .bind(QStringLiteral(":name"), QString::fromUtf8("陈先生"))
        .bind(QStringLiteral(":remark"), QString::fromUtf8("寿宴，七点半上长寿面"))
        .bind(QStringLiteral(":f"), false)
        .bind(QStringLiteral(":t"), true)
        .bind(QStringLiteral(":cz"), opened)
        .exec();
    // The desk is marked occupied as well, so a later createDinner finds 201 no longer free and
    // does not open it twice.
    SetDeskStatus(db, QStringLiteral("201"), DeskStatusCode::Occupied);

    // Prices are in ten-thousandths, so 880000 is 88.00; the first seven lines go in printed, the
    // last two with PrintFlag false.
    const ShotLine lines[] = {
        {"2006", "卤水拼盘", "例", 880000, 1, "点单", "", "", "0004", true, 5},
        {"2002", "烧鹅", "例", 780000, 1, "点单", "", "", "0004", true, 5},
        {"1001", "豉汁蒸排骨", "例", 480000, 2, "点单", "少辣", "", "0004", true, 6},
        {"1005", "XO酱炒带子", "例", 880000, 1, "点单", "", "", "0004", true, 6},
        {"1104", "支竹羊腩煲", "煲", 980000, 1, "点单", "", "走葱", "", true, 7},
        {"1203", "花旗参炖鸡汤", "位", 380000, 10, "点单", "", "", "0004", true, 7},
        {"1301", "蒜蓉炒菜心", "例", 280000, 2, "点单", "", "", "", true, 8},
        {"1303", "白灼芥兰", "例", 280000, 1, "赠单", "", "", "", false, 31},
        {"1002", "咕噜肉", "例", 420000, 1, "点单", "少甜", "", "", false, 32},
    };
    // IDs continue from the table's highest, starting at 1 on an empty table, and count up one per
    // line.
    Query next(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 AS N FROM DAYCONSUME"));
    next.exec();
    int id = next.next() ? int(next.integer(QStringLiteral("N"))) : 1;
    for (const ShotLine &l : lines) {
        const bool gift = QString::fromUtf8(l.type) == QString::fromUtf8("赠单");
        Query(db,
              QStringLiteral(
                  "INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                  "TOTALMONEY, TYPE, REMARK, REMARK1, ZYNO, Valid, PrintFlag) VALUES (:id, :x, :time, "
                  ":f, :n, :u, :p, :c, :t, :type, :r, :r1, :z, :v, :pf)"))
            .bind(QStringLiteral(":id"), id++)
            .bind(QStringLiteral(":x"), serial)
            .bind(QStringLiteral(":time"), opened.addSecs(l.minute * 60 - 120))
            .bind(QStringLiteral(":f"), QString::fromUtf8(l.foodNo))
            .bind(QStringLiteral(":n"), QString::fromUtf8(l.name))
            .bind(QStringLiteral(":u"), QString::fromUtf8(l.unit))
            .bind(QStringLiteral(":p"), Money::fromRaw(l.price))
            .bind(QStringLiteral(":c"), Money::units(l.count))
            .bind(QStringLiteral(":t"), gift ? Money() : Money::fromRaw(l.price * l.count))
            .bind(QStringLiteral(":type"), QString::fromUtf8(l.type))
            .bind(QStringLiteral(":r"), QString::fromUtf8(l.remark))
            .bind(QStringLiteral(":r1"), QString::fromUtf8(l.remark1))
            .bind(QStringLiteral(":z"), QString::fromUtf8(l.zyno))
            .bind(QStringLiteral(":v"), true)
            .bind(QStringLiteral(":pf"), l.printed)
            .exec();
    }
}

// Prefers desk 202 when it is already occupied; otherwise uses 201, opening the sample dinner
// there only if 201 is free.
TfrmDeskTab *createDinner() {
    Connection &db = TfrmBaseDataModule::instance().db();
    if (GetDeskStatus(db, QStringLiteral("202")) == DeskStatusCode::Occupied)
        return new TfrmDeskTab(nullptr, QStringLiteral("202"));
    if (GetDeskStatus(db, QStringLiteral("201")) == DeskStatusCode::Free)
        openDinner(db);
    return new TfrmDeskTab(nullptr, QStringLiteral("201"));
}

// The other two tabs of the same desk, one above the other.
QImage grabOtherTabs(QWidget *w) {
    // Grabs tabs 1 and 2 in turn and stacks them, tab 1 on top, in one image as wide as tab 1's
    // grab.
    auto *tabs = static_cast<TfrmDeskTab *>(w)->pcDesk();
    QList<QImage> parts;
    for (int i : {1, 2}) {
        tabs->setCurrentIndex(i);
        parts << tabs->grab().toImage();
    }
    // The white fill covers the area beside the lower part wherever it is narrower than the upper
    // one.
    QImage out(parts[0].width(), parts[0].height() + parts[1].height(), QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, parts[0]);
    p.drawImage(0, parts[0].height(), parts[1]);
    return out;
}

// Both shots build the same dinner; the second replaces the plain grab with the stacked other
// tabs.
const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("desktab"), [] { return createDinner(); });
    render::ShotRegistry::add(
        QStringLiteral("desktab_tabs"), [] { return createDinner(); }, grabOtherTabs);
    return true;
}();

} // namespace
