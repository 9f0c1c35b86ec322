/*
 * Reads the words of a PDF with their boxes by running `pdftotext -bbox` and walking its XML
 * output as a stream. Each page element opens a new PrintedSheet sized from its width and height
 * attributes, and each word element after it is added to the most recent sheet.
 * PrintedSheet::texts then gives the words of one sheet in reading order, without their boxes.
 */
#include "PdfText.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace vz::test {

QStringList PrintedSheet::texts() const {
    QStringList out;
    for (const PrintedWord &w : words)
        out << w.text;
    return out;
}

QList<PrintedSheet> ReadPdf(const QString &path, QString *why) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A run that is not over within 60 seconds, or that exits with a non-zero code, gives an empty
    // list and the error output as the reason; why is written without a check, so it must not be
    // null.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *why = QStringLiteral("pdftotext %1: %2").arg(path, QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    QList<PrintedSheet> sheets;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // An attribute that is missing or is not a number reads as 0.
        auto number = [&](const char *name) { return a.value(QLatin1String(name)).toDouble(); };
        // A word seen before any page has no sheet to go to and is skipped.
        if (xml.name() == QLatin1String("page")) {
            sheets.append({QSizeF(number("width"), number("height")), {}});
        } else if (xml.name() == QLatin1String("word") && !sheets.isEmpty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            // poppler gives some ideographs as their radicals (⼀ for 一).
            sheets.last().words.append({xml.readElementText().normalized(QString::NormalizationForm_KC), box});
        }
    }
    return sheets;
}

} // namespace vz::test
