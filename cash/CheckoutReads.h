#pragma once

#include "Connection.h"
#include "Money.h"
#include "PayGrid.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

// What the checkout screen shows of the desk; reads only, database errors throw DbError.
struct CheckoutHeader {
    QString deskNo;
    QString cardNo;
    QString deskName;
    QString billNo;   // last six characters of XFLSH
    QString openTime; // "hh:mm"
    QString consumeName;
};

struct CheckoutRecord {
    QString xflsh;
    QString sklsh;
    QString rebate;
    QString clientName;
    int clientCount = 0;
    QString remark;
    QString csno;
    QString cardNo;
    bool isScot = false;
};

struct ConsumeSortChoice {
    QString csno;
    QString csname;
    QString consumeNo;
    QString consumeName;
    Money price;
    int serviceRate = 0;
    bool isTime = false;
};

struct DetailLine {
    QString name, type;
    Money count, price, total, rebate, service;
};

struct RebateScheme {
    QString rbno, rbname;
};

struct SegmentRow {
    QString begin, end; // "hh:mm:ss"
    Money price;
};

std::optional<CheckoutHeader> ReadCheckoutHeader(Connection &c, const QString &deskNo);
std::optional<CheckoutRecord> ReadCheckoutRecord(Connection &c, const QString &deskNo);
// The payment kinds in PSNO order, amounts empty.
QList<PayRow> ReadPayKinds(Connection &c);
// The payment lines of a receipt: kind and amount.
QList<std::pair<QString, Money>> ReadReceiptLines(Connection &c, const QString &sklsh);
// The desk's own lines ("明细").
QList<DetailLine> ReadDetailLines(Connection &c, const QString &deskNo);
QList<ConsumeSortChoice> ReadConsumeSorts(Connection &c);
QList<RebateScheme> ReadRebateSchemes(Connection &c);
// The time segments of a sort priced by segments, under the sort's code as the bill reads them.
QList<SegmentRow> ReadSegments(Connection &c, const QString &csno);

// The caption of a sort's price by its consumption type's name.
QString PriceCaption(const QString &consumeName);

} // namespace vz
