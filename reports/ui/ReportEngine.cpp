/*
 * Lays report bands out on pages for a PageStore. ReportGenerator runs on a single-shot,
 * zero-interval timer: the first tick calls the report's prepare and emits prepared, and every
 * tick after that makes one page and re-arms the timer while bands remain. Bands come from the
 * report's nextBands into the m_pending queue. Title bands appear only on the first page, the
 * column header on every page. A database error ends the run through fail. reportFont caches fonts
 * by pixel size and weight.
 */
#include "ReportEngine.h"

#include "PageStore.h"
#include "Sql.h"
#include "TfrmBaseReport.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPicture>
#include <QTimer>

namespace vz {

namespace {
constexpr double LabelPadding = 0.8; // mm inside each side of a label
constexpr double RuleWidth = 0.2;    // mm
// Page units per millimetre; every layout value below is in mm and is multiplied by U to paint.
const double U = PageStore::UnitsPerMm;
} // namespace

QFont reportFont(double pointSize, bool bold) {
    // Every label asks for one of a handful of fonts; building them once keeps the pages cheap.
    static QHash<int, QFont> fonts;
    // Sized in page units and unhinted, so the text scales with the page on every device.
    const int pixels = qRound(pointSize * 25.4 / 72.0 * U);
    // Packs the pixel size and the bold flag into one key, e.g. 40 px bold gives 81 and 40 px
    // regular gives 80, so no two combinations collide. The pixel size itself is points times
    // 25.4/72 (10 pt ≈ 3.53 mm), then times U.
    const int key = pixels * 2 + (bold ? 1 : 0);
    if (const auto it = fonts.constFind(key); it != fonts.constEnd())
        return *it;
    // The substitutions are registered only once, when the first font is built, so the face name
    // falls back to an installed CJK face.
    if (fonts.isEmpty())
        QFont::insertSubstitutions(QStringLiteral("宋体"),
                                   {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("WenQuanYi Micro Hei")});
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setBold(bold);
    fonts.insert(key, f);
    return f;
}

ReportGenerator::ReportGenerator(TfrmBaseReport &report, PageStore &store, QObject *parent)
    : QObject(parent), m_report(report), m_store(store), m_timer(new QTimer(this)) {
    // A zero, single-shot interval lets each page run in its own turn of the event loop.
    m_timer->setInterval(0);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ReportGenerator::tick);
}

ReportGenerator::~ReportGenerator() = default;

void ReportGenerator::start() {
    // Resets the run state and the band queue; the store keeps whatever pages it already holds.
    m_pending.clear();
    m_started = true;
    m_prepared = false;
    m_bandsDone = false;
    m_finished = false;
    m_timer->start();
}

void ReportGenerator::stop() {
    m_timer->stop();
    // m_finished guards EndPrint, so stopping after the end or after a failure does not call it a
    // second time.
    if (!m_finished) {
        m_finished = true;
        m_report.EndPrint();
    }
}

void ReportGenerator::tick() {
    // prepare runs exactly once. prepared is emitted even when it threw, so listeners always see
    // the titles.
    if (!m_prepared) {
        m_prepared = true;
        QString error;
        try {
            m_report.prepare();
        } catch (const DbError &e) {
            error = e.message();
        }
        emit prepared();
        if (!error.isEmpty()) {
            fail(error);
            return;
        }
        // A listener to prepared may have called stop; in that case no page is made.
        if (m_finished)
            return;
    }
    bool more = false;
    try {
        more = producePage();
    } catch (const DbError &e) {
        fail(e.message());
        return;
    }
    // The timer is single-shot: a modal window opened by a page's listener holds the next page
    // back instead of spinning the loop.
    if (m_finished)
        return;
    if (more)
        m_timer->start();
    else
        end();
}

// Normal completion: EndPrint, then finished.
void ReportGenerator::end() {
    m_timer->stop();
    m_finished = true;
    m_report.EndPrint();
    emit finished();
}

void ReportGenerator::fail(const QString &message) {
    // With no page made yet, a page carrying only the title bands is added, so the preview shows
    // at least the heading.
    if (m_store.count() == 0) {
        // Only the title band with the business name.
        QPicture picture;
        QStringList text;
        {
            QPainter p(&picture);
            // Bands stack downward from the top of the printable area, in mm.
            double y = m_store.pageLayout().paintRect(QPageLayout::Millimeter).top();
            for (const ReportBand &b : m_report.titleBands()) {
                drawBand(p, b, y, text);
                y += b.height;
            }
        }
        m_store.append(picture, text);
    }
    // After cleanup, failed is emitted first and finished follows, so listeners to finished see
    // the failure already reported.
    m_timer->stop();
    m_finished = true;
    m_report.EndPrint();
    emit failed(message);
    emit finished();
}

// Paints the band's own painter, then its labels, then rules across the span the labels cover. The
// labels' texts, joined with '|', are appended to text as one entry per band.
void ReportGenerator::drawBand(QPainter &p, const ReportBand &band, double y, QStringList &text) const {
    const double left = m_store.pageLayout().paintRect(QPageLayout::Millimeter).left();
    QStringList texts;
    if (band.paint) {
        const double width = m_store.pageLayout().paintRect(QPageLayout::Millimeter).width();
        p.save();
        band.paint(p, QRectF(left * U, y * U, width * U, band.height * U));
        p.restore();
    }
    // The span from the leftmost label start to the rightmost label end, in mm relative to the
    // left margin; from is seeded by the first label.
    double from = 0, to = 0;
    for (const ReportLabel &l : band.labels) {
        const QFont font = reportFont(l.pointSize, l.bold);
        p.setFont(font);
        // The text rectangle is inset by LabelPadding on each side, so a 30 mm label leaves 28.4
        // mm for text.
        const QRectF r((left + l.x + LabelPadding) * U, y * U, (l.width - 2 * LabelPadding) * U,
                       band.height * U);
        // A text longer than its cell is cut with "…" rather than written over the next figure.
        p.drawText(r, int(l.align | Qt::AlignVCenter | Qt::TextSingleLine),
                   QFontMetricsF(font).elidedText(l.text, Qt::ElideRight, r.width()));
        texts.append(l.text);
        from = texts.size() == 1 ? l.x : std::min(from, l.x);
        to = std::max(to, l.x + l.width);
    }
    // Rules need a label span of positive width, so a band without labels never gets a rule.
    if ((band.ruleAbove || band.ruleBelow) && to > from) {
        p.setPen(QPen(Qt::black, RuleWidth * U));
        for (const bool below : {false, true}) {
            if (below ? band.ruleBelow : band.ruleAbove) {
                // Each rule sits one rule width inside the band's top or bottom edge.
                const double ry = (below ? y + band.height - RuleWidth : y + RuleWidth) * U;
                p.drawLine(QPointF((left + from) * U, ry), QPointF((left + to) * U, ry));
            }
        }
    }
    // A band without labels adds no entry to the page text.
    if (!texts.isEmpty())
        text.append(texts.join(QLatin1Char('|')));
}

// Builds one page: title bands if the store is empty, then the header, then queued bands until one
// would overrun the bottom. It returns whether any band is left.
bool ReportGenerator::producePage() {
    const QPageLayout &layout = m_store.pageLayout();
    const QRectF content = layout.paintRect(QPageLayout::Millimeter);
    QPicture picture;
    QStringList text;
    {
        QPainter p(&picture);
        double y = content.top();
        auto place = [&](const ReportBand &b) {
            drawBand(p, b, y, text);
            y += b.height;
        };
        if (m_store.count() == 0)
            for (const ReportBand &b : m_report.titleBands())
                place(b);
        // The column header is repeated on every page, but only when it has labels.
        if (const ReportBand header = m_report.columnHeaderBand(); !header.labels.isEmpty())
            place(header);
        int placed = 0;
        for (;;) {
            // When the queue runs dry, nextBands refills it; a false return marks the source
            // exhausted, but the loop still places whatever that last call queued.
            if (m_pending.isEmpty()) {
                if (m_bandsDone)
                    break;
                if (!m_report.nextBands(m_pending))
                    m_bandsDone = true;
                continue;
            }
            const ReportBand &b = m_pending.first();
            // A band taller than a whole page still goes somewhere rather than stalling.
            if (placed > 0 && y + b.height > content.bottom() + 1e-6)
                break;
            // A band that does not fit stays at the head of the queue for the next page. For
            // example, with the bottom at 280 mm, y at 270 and a 15 mm band, the loop breaks.
            place(b);
            m_pending.removeFirst();
            ++placed;
        }
    }
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    // The bounding rect is the whole sheet in page units, so the picture plays back at the paper's
    // origin and size.
    picture.setBoundingRect(QRect(0, 0, qRound(paper.width() * U), qRound(paper.height() * U)));
    // More remains unless the source is exhausted and the queue is empty.
    const bool more = !(m_bandsDone && m_pending.isEmpty());
    m_store.append(picture, text);
    return more;
}

} // namespace vz
