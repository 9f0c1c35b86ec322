#pragma once

#include "GuestKeys.h"
#include "QrSymbol.h"
#include "TfrmBaseReport.h"

#include <QHash>

namespace vz {

// "桌牌": a sheet of table cards for the desks in argument "Desks" (a list of desk numbers), two
// across and three down on an A4 page, the first page under the report's title. A card shows the
// venue's name, the desk's number and name, the QR code of the desk's link and "扫码点餐", inside
// a dashed cut line with a margin all round. Refused when the link base is not set or a desk has
// no key.
class TfrmRepTableCards : public TfrmBaseReport {
    Q_OBJECT
public:
    static constexpr int Columns = 2;
    static constexpr double CardHeight = 85;    // mm: three rows under the title and on every other page
    static constexpr double CardPadding = 4;    // mm inside the cut line
    static constexpr double QrSide = 48;        // mm, with the quiet zone
    static constexpr double CutLineWidth = 0.2; // mm

    using TfrmBaseReport::TfrmBaseReport;

    // The link a desk's card holds, as prepared.
    QString linkOf(const QString &deskNo) const { return m_links.value(deskNo); }
    // Where the last page made drew a desk's symbol (without the quiet zone), in millimetres from
    // the paper's top left corner; null before.
    QRectF symbolRectOf(const QString &deskNo) const { return m_drawn.value(deskNo); }

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    bool NextBands(QList<ReportBand> &out) override;

private:
    struct Card {
        DeskCard desk;
        QrSymbol symbol;
    };
    void paintCard(QPainter &p, const QRectF &cell, const Card &card);

    QString m_venue;
    QList<Card> m_cards;
    QHash<QString, QString> m_links;
    QHash<QString, QRectF> m_drawn;
    int m_next = 0;
};

// Makes the sheet known to the preview under texts::CardsReportName.
void RegisterTableCards();

} // namespace vz
