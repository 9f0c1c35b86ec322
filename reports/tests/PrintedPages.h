#pragma once

// A printed file against the pages the preview made: the same paper, and the title and every
// figure of a page printed inside that page, as poppler reads them back.
#include "PageStore.h"
#include "PdfText.h"

#include <QHash>
#include <QMultiHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace vz::test {

// The figures of a page as the preview shows them: cells that are a number, "1,234.50" or "12%".
inline QStringList figuresOf(const QStringList &pageText) {
    static const QRegularExpression figure(QStringLiteral("^-?\\d[\\d,]*(\\.\\d+)?%?$"));
    QStringList out;
    for (const QString &line : pageText)
        for (const QString &cell : line.split(QLatin1Char('|')))
            if (figure.match(cell.trimmed()).hasMatch())
                out << cell.trimmed();
    return out;
}

// A word as printed, whichever code point the font's table gives its glyph back as: the Kangxi
// radicals fold under NFKC, the simplified radicals (门 read as ⻔) by this table.
inline QString foldedWord(const QString &word) {
    static const QHash<QChar, QChar> radicals = [] {
        const QString from = QString::fromUtf8("⻔⻓⻋⻅⻚⻛⻜⻢⻥⻦⻩⻬⻮⻰⻉");
        const QString to = QString::fromUtf8("门长车见页风飞马鱼鸟黄齐齿龙贝");
        QHash<QChar, QChar> map;
        for (int i = 0; i < from.size(); ++i)
            map.insert(from.at(i), to.at(i));
        return map;
    }();
    QString out = word.normalized(QString::NormalizationForm_KC);
    for (QChar &c : out)
        c = radicals.value(c, c);
    return out;
}

// What is wrong with a printed file against the pages the preview made; empty when nothing.
inline QString comparePrinted(const QString &path, const PageStore &store, const QString &title) {
    QString why;
    const QList<PrintedSheet> sheets = ReadPdf(path, &why);
    if (!why.isEmpty())
        return why;
    if (sheets.size() != store.count())
        return QStringLiteral("%1 sheets, the preview has %2 pages").arg(sheets.size()).arg(store.count());
    const QSizeF paper = store.pageLayout().fullRectPoints().size();
    for (int i = 0; i < sheets.size(); ++i) {
        const PrintedSheet &sheet = sheets.at(i);
        if (qAbs(sheet.size.width() - paper.width()) > 1 || qAbs(sheet.size.height() - paper.height()) > 1)
            return QStringLiteral("sheet %1 is %2 x %3 pt, the paper %4 x %5 pt")
                .arg(i + 1)
                .arg(sheet.size.width())
                .arg(sheet.size.height())
                .arg(paper.width())
                .arg(paper.height());
        QStringList expected = figuresOf(store.pageText(i));
        if (i == 0)
            expected.prepend(title);
        const QRectF page(QPointF(0, 0), sheet.size);
        QMultiHash<QString, QRectF> printed;
        for (const PrintedWord &w : sheet.words)
            printed.insert(foldedWord(w.text), w.box);
        for (const QString &word : expected) {
            const QList<QRectF> boxes = printed.values(foldedWord(word));
            if (boxes.isEmpty())
                return QStringLiteral("\"%1\" is not on sheet %2").arg(word).arg(i + 1);
            if (!std::any_of(boxes.begin(), boxes.end(), [&](const QRectF &b) { return page.contains(b); }))
                return QStringLiteral("\"%1\" lies outside sheet %2").arg(word).arg(i + 1);
        }
    }
    return {};
}

} // namespace vz::test
