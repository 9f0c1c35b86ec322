// The ordering window of a private room with a few dishes being ordered (two for a guest's seat), and the line change of
// a confirmed market-price seafood line.

#include "OrderStore.h"
#include "Query.h"
#include "ShotRegistry.h"
#include "StockStore.h"
#include "TfrmBaseDataModule.h"
#include "TfrmOrder.h"
#include "TfrmUpdateFood.h"

using namespace vz;

namespace {

// The serial is "Y", then the business date as eight digits, then tail; with "001901" it has 15
// characters.
QString serialFor(const char *tail) {
    auto &dm = TfrmBaseDataModule::instance();
    return QStringLiteral("Y") + CurrentBusiDate(dm.db()).toString(QStringLiteral("yyyyMMdd")) +
           QLatin1String(tail);
}

// Opens the desk for the serial as its main desk, with 8 guests and not yet settled, then sets the
// desk's STATUS to '1'.
void openDesk(const QString &serial, const QString &deskNo) {
    auto &dm = TfrmBaseDataModule::instance();
    Query(dm.db(),
          QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
                         "BNNO) VALUES (:x, :d, :desk, 8, :f, :t, '001')"))
        .bind(QStringLiteral(":x"), serial)
        .bind(QStringLiteral(":d"), CurrentBusiDate(dm.db()))
        .bind(QStringLiteral(":desk"), deskNo)
        .bind(QStringLiteral(":f"), false)
        .bind(QStringLiteral(":t"), true)
        .exec();
    // Updates only the DESK row of deskNo.
    Query(dm.db(), QStringLiteral("UPDATE DESK SET STATUS = '1' WHERE DESKNO = :desk"))
        .bind(QStringLiteral(":desk"), deskNo)
        .exec();
}

qint64 pend(OrderStore &s, const QString &serial, const char *foodNo, const char *count, const char *type,
            const char *remark = "", const char *remark1 = "", const char *zyno = "", int seat = 0) {
    const qint64 id = *s.AddPendingLine(serial, QLatin1String(foodNo), seat);
    PendingEdit e;
    for (const PendingRow &r : s.PendingLines(serial))
        if (r.id == id)
            e.price = r.price;
    // count is decimal text, so "1.5" gives one and a half portions.
    e.count = *Money::parse(QLatin1String(count));
    e.type = QString::fromUtf8(type);
    e.remark = QString::fromUtf8(remark);
    e.remark1 = QString::fromUtf8(remark1);
    e.zyno = QString::fromUtf8(zyno);
    s.UpdatePendingLine(id, e);
    return id;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("order"), [] {
        const QString serial = serialFor("001901");
        openDesk(serial, QStringLiteral("201"));
        OrderStore s = OrderStore::forWorkstation(TfrmBaseDataModule::instance());
        pend(s, serial, "2002", "1", "点单", "", "", "0004");
        // Two guests' own dishes, for a split by seat.
        pend(s, serial, "4002", "1.5", "点单", "少辣", "白灼", "0004", 1);
        // Seat 2 gets the third line, just as seat 1 gets the second; seat 0 marks a line as the
        // table's.
        pend(s, serial, "1301", "2", "点单", "", "清炒", "", 2);
        // A gift line, with no remarks, employee or seat.
        pend(s, serial, "3001", "2", "赠单");
        pend(s, serial, "1201", "8", "点单");
        // Two limited dishes of the first category: one with three portions left, one sold out.
        auto &db = TfrmBaseDataModule::instance().db();
        // Both foods are marked limited, but only 1005 gets an opening stock of 3, so 1005 shows
        // three portions and 1007 shows none.
        Query(db, QStringLiteral("UPDATE CONTENTS SET \"limit\" = :l WHERE FOODNO IN ('1005', '1007')"))
            .bind(QStringLiteral(":l"), QString::fromUtf8("有限"))
            .exec();
        AddDayStock(db, StockMovement::Opening, QStringLiteral("1"), QStringLiteral("1005"),
                    CurrentBusiDate(db), Money::units(3));
        // Built after all the writes, so the window reads the desk, its lines and the stock as set
        // up above.
        return new TfrmOrder(nullptr, serial, QStringLiteral("201"));
    });
    render::ShotRegistry::add(QStringLiteral("updatefood"), [] {
        const QString serial = serialFor("001902");
        openDesk(serial, QStringLiteral("203"));
        OrderStore s = OrderStore::forWorkstation(TfrmBaseDataModule::instance());
        const qint64 id = pend(s, serial, "4002", "2", "点单", "", "", "0004");
        // The order is confirmed before the dialog opens, so the dialog changes a confirmed line.
        s.ConfirmOrder(serial);
        return new TfrmUpdateFood(nullptr, id);
    });
    return true;
}();

} // namespace
