#pragma once

#include <QList>
#include <QString>
#include <Qt>
#include <functional>

class QPainter;
class QRectF;

namespace vz {

// A label placed on a band at run time; x and width in millimetres from the left margin.
struct ReportLabel {
    QString text;
    double x = 0;
    double width = 0;
    Qt::Alignment align = Qt::AlignLeft;
    double pointSize = 10;
    bool bold = false;
};

// One horizontal strip of a page. Bands never split: one that does not fit goes to the next page.
struct ReportBand {
    enum class Kind { Title, ColumnHeader, Detail, GroupHeader, GroupFooter, Summary };
    Kind kind = Kind::Detail;
    double height = 5; // millimetres
    QList<ReportLabel> labels;
    // Thin rules across the labels, the only lines the reports draw.
    bool ruleAbove = false;
    bool ruleBelow = false;
    // A drawing across the band (a chart), given the band's rectangle in page units.
    std::function<void(QPainter &, const QRectF &)> paint;
};

} // namespace vz
