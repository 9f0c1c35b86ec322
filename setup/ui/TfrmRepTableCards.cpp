/*
 * Builds the table-card sheet. Prepare reads the guest link base, fetches the cards of the desks
 * in the "Desks" argument, and turns each desk's key into a link and a QR symbol. It refuses the
 * whole sheet with a DbError when the base cannot be loaded, a desk has no key, a link does not
 * fit a symbol, or no card results. NextBands then hands the preview one band per row of Columns
 * cards, and each band draws its cards side by side through paintCard. NextRow yields nothing, so
 * the sheet is made of bands alone.
 */
#include "TfrmRepTableCards.h"

#include "DeskSetupTexts.h"
#include "PageStore.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "SysVariables.h"
#include "TfrmBaseDataModule.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vz {

namespace {
// U turns millimetres into page units; every size below is in millimetres and is multiplied by U
// when drawn.
const double U = PageStore::UnitsPerMm;

// The lines of a card from the top of its padded inside, in millimetres: height, point size.
constexpr double VenueHeight = 7, VenuePoints = 11;
constexpr double DeskHeight = 9, DeskPoints = 16;
constexpr double Gap = 1;
constexpr double ScanHeight = 8, ScanPoints = 14;
} // namespace

void TfrmRepTableCards::Prepare() {
    setRepTitle(tr8(texts::CardsTitle));
    Connection &db = TfrmBaseDataModule::instance().db();
    // The report's own title names the venue when it is set; otherwise the system variable "Unit"
    // does.
    m_venue = lbTitle().isEmpty() ? GetSysVariable(db, QStringLiteral("Unit")) : lbTitle();
    // All four are reset, so preparing the report again starts the sheet from the first card.
    m_cards.clear();
    m_links.clear();
    m_drawn.clear();
    m_next = 0;
    // The window checks these before it opens the preview; another workstation may have changed
    // them since, and a card must never hold a link that opens nothing.
    QString base;
    if (const StepResult r = LoadGuestLinkBase(db, &base); !r)
        throw DbError(r.message);
    const QStringList desks = arguments().value(QStringLiteral("Desks")).toStringList();
    for (const DeskCard &desk : GuestKeys(db).CardsOf(desks)) {
        if (desk.key.isEmpty())
            throw DbError(tr8(texts::CardNoKey).arg(desk.deskNo));
        const QString link = GuestDeskLink(base, desk.key);
        QrSymbol symbol = QrSymbol::encode(link);
        // A null symbol means the link would not fit, and the sheet is refused rather than
        // printing a card without a code.
        if (symbol.isNull())
            throw DbError(tr8(texts::CardLinkTooLong).arg(desk.deskNo));
        m_links.insert(desk.deskNo, link);
        m_cards.append({desk, std::move(symbol)});
    }
    if (m_cards.isEmpty())
        throw DbError(tr8(texts::CardsNoDesk));
}

bool TfrmRepTableCards::NextRow(ReportRow &) {
    return false;
}

bool TfrmRepTableCards::NextBands(QList<ReportBand> &out) {
    if (m_next >= m_cards.size())
        return false;
    // mid takes at most Columns cards, so with 5 desks the rows hold 2, 2 and 1.
    const QList<Card> row = m_cards.mid(m_next, Columns);
    m_next += int(row.size());
    ReportBand band;
    band.height = CardHeight;
    // The row is captured by value, so the band paints the same cards however often it is painted,
    // whatever m_next has become.
    band.paint = [this, row](QPainter &p, const QRectF &r) {
        const double width = r.width() / Columns;
        for (int i = 0; i < row.size(); ++i)
            paintCard(p, QRectF(r.left() + i * width, r.top(), width, r.height()), row.at(i));
    };
    out.append(band);
    // The band holding the last row is still appended; false only says no further bands follow.
    return m_next < m_cards.size();
}

void TfrmRepTableCards::paintCard(QPainter &p, const QRectF &cell, const Card &card) {
    p.save();
    p.setPen(QPen(Qt::gray, CutLineWidth * U, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(cell);

    const QRectF inside = cell.adjusted(CardPadding * U, CardPadding * U, -CardPadding * U, -CardPadding * U);
    // The lines take 7+9+1+48+1+8 = 74 mm, centred in the padded inside; a cell 85 mm high is 77
    // mm inside, leaving 1.5 mm above and below.
    const double used = VenueHeight + DeskHeight + Gap + QrSide + Gap + ScanHeight;
    double y = inside.top() + (inside.height() - used * U) / 2;
    p.setPen(Qt::black);
    auto line = [&](const QString &text, double points, double height) {
        const QFont font = reportFont(points, true);
        p.setFont(font);
        const QRectF r(inside.left(), y, inside.width(), height * U);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(text, Qt::ElideRight, r.width()));
        y += height * U;
    };
    line(m_venue, VenuePoints, VenueHeight);
    line(tr8(texts::CardDeskLine).arg(card.desk.deskNo, card.desk.name).trimmed(), DeskPoints, DeskHeight);
    y += Gap * U;
    const QRectF symbol =
        card.symbol.paint(p, QRectF(inside.center().x() - QrSide * U / 2, y, QrSide * U, QrSide * U));
    // paint returns the symbol's rectangle, which is divided by U back into millimetres; a later
    // painting of the same desk overwrites it.
    m_drawn.insert(card.desk.deskNo, QRectF(symbol.topLeft() / U, symbol.size() / U));
    y += (QrSide + Gap) * U;
    line(tr8(texts::CardScanLine), ScanPoints, ScanHeight);
    p.restore();
}

void RegisterTableCards() {
    RegisterReport(QString::fromLatin1(texts::CardsReportName), [](const QVariantMap &arguments) {
        return std::make_unique<TfrmRepTableCards>(arguments);
    });
}

} // namespace vz
