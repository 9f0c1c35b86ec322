#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vz::test {

struct PrintedWord {
    QString text;
    QRectF box; // points from the sheet's top left corner
};

struct PrintedSheet {
    QSizeF size; // points
    QList<PrintedWord> words;

    QStringList texts() const;
};

// The sheets of a PDF as `pdftotext -bbox` reads them; empty with a reason when it cannot.
QList<PrintedSheet> ReadPdf(const QString &path, QString *why);

} // namespace vz::test
