#pragma once

#include "Connection.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

// The bill layouts of BILLSTYLE. An empty style is A4; a style the program does not know builds
// no lines.
enum class BillLayout { A4, Roll58, Roll80, Unknown };
BillLayout BillLayoutOf(const QString &style);

// The text of a bill, as printed and as shown on screen.
struct BillText {
    QStringList lines;
    QList<int> largeLines; // indexes of the lines in the large font (business name, custom texts)
    bool cashPaid = false; // the receipt has a cash payment line: the drawer may open
    bool isLarge(int index) const { return largeLines.contains(index); }
};

// A pre-bill (预结单) is handed to the guest before paying: it says so, and what is not yet true
// (who settled, when, how it was paid, the change, the balances after paying) stays off it.
enum class BillStage { PreBill, Final };

// The cash the guest handed over at the checkout and the change given back. Only the checkout that
// took it knows: the payment lines keep the cash net of the change.
struct CashTender {
    Money tendered;
    Money change;
};

// One part of a split bill: its receipt, its lines (SPLITPART) and the mark "分单 k/n" under the
// title. The lines on no part are shared, so they print on every part's bill.
struct BillPart {
    QString sklsh;
    int partNo = 0;
    QString mark;
};

// Whether a BILLCONTENTS item is switched on; a missing item is off.
bool IsBillLinePrinted(Connection &c, const QString &bno);

// The payment description without "0".."9" and ":": "现金:100;微信支付:50;" -> "现金;微信支付;".
QString StripDigits(const QString &text);

// The first n characters of a name, a character outside the 16-bit range counting as one.
QString FirstCharacters(const QString &text, int n);

// The bill of the desk's unsettled record and its receipt in a layout. The head, the amount due
// and the amount collected print even when the record has no lines, no receipt operator or no
// shift; the totals are the receipt's (all combined records), the item lines the desk's own
// record's. `today` is the date printed as the business date. Errors throw DbError.
//
// 80 mm rolls take 48 columns at 12 cpi: the pairs stay on one line as on A4 with narrower
// widths (left half 26, items 18/10/8), and headings start at the left edge as on 58 mm.
//
// A part's bill carries the part's receipt instead of the record's and the lines of the part.
BillText BuildBillText(Connection &c, const QString &deskNo, BillLayout layout, const QDate &today,
                       BillStage stage = BillStage::Final, const std::optional<CashTender> &tender = {},
                       const std::optional<BillPart> &part = {});

} // namespace vz
