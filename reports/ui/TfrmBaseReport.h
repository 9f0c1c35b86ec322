#pragma once

#include "Money.h"
#include "Query.h"
#include "ReportBand.h"

#include <QObject>
#include <QPageLayout>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace vz {

struct ReportColumn {
    // Text as it comes; Amount a Money (or a raw 1/10000 column value) printed "0.00"; Number a
    // whole number; Quantity a Money-scaled count printed without trailing zeros.
    enum class Kind { Text, Amount, Number, Quantity };
    QString caption;
    double width = 20; // millimetres
    Kind kind = Kind::Text;
    bool summed = false; // added up in the group footers and the summary
    double x = 0;        // set when the column is added
    Qt::Alignment align = Qt::AlignLeft;
    QString suffix; // after every non-empty value, as "%" after a margin
};

// One line of a list report, a value per column.
using ReportRow = QVariantList;

struct ReportTotals {
    int rows = 0;
    QList<Money> sums; // per column; whole numbers count in units
};

// The base of every report: an A4 page in millimetres with 10 mm margins, a title band with the
// business name (lbTitle) and the report's title (lbRepTitle), a column header repeated on each
// page, one detail line per row, a footer after each group and a summary. A concrete report says
// only its title, its columns, its rows (from its own bound statement on qyRep), its groups and
// totals; the engine lays them out page by page.
class TfrmBaseReport : public QObject {
    Q_OBJECT
public:
    explicit TfrmBaseReport(const QVariantMap &arguments = {});
    ~TfrmBaseReport() override;

    // The statement time limit while a report reads its rows.
    static constexpr int ReportStatementTimeoutMs = 120000;

    const QVariantMap &arguments() const { return m_arguments; }
    QString argument(const char *name) const { return m_arguments.value(QLatin1String(name)).toString(); }
    const QString &lbTitle() const { return m_title; }
    const QString &lbRepTitle() const { return m_repTitle; }
    const QStringList &headerLines() const { return m_headerLines; }
    const QList<ReportColumn> &columns() const { return m_columns; }
    const QPageLayout &pageLayout() const { return m_layout; }

    // The engine's side. prepare() runs the report's statements and may throw DbError.
    void prepare();
    QList<ReportBand> titleBands() const;
    // No labels when the report has no columns.
    ReportBand columnHeaderBand() const;
    // Appends the bands that follow; false once the report has given all of them.
    bool nextBands(QList<ReportBand> &out) { return NextBands(out); }
    // Called when the last page is made or the preview closes: frees the statement.
    virtual void EndPrint();

    // Texts of a line as printed.
    QString cellText(int column, const QVariant &value) const;
    static QString money(Money m) { return m.toString(2); }
    static QVariant amount(Money m) { return QVariant::fromValue(m); }

protected:
    // What a concrete report says, in Prepare().
    void setRepTitle(const QString &title) { m_repTitle = title; }
    void addHeaderLine(const QString &text) { m_headerLines.append(text); }
    void addColumn(const QString &caption, double widthMm, ReportColumn::Kind kind = ReportColumn::Kind::Text,
                   bool summed = false, const QString &suffix = {});
    // In the constructor: the preview takes the page layout before the report is prepared.
    void setLandscape(bool landscape);

    // Runs qyRep with the arguments and declares the title, header lines and columns.
    virtual void Prepare() = 0;
    // Fills the next line; false after the last.
    virtual bool NextRow(ReportRow &row) = 0;
    // Rows with the same key form a group closed by a footer; empty (the default) means none.
    virtual QString GroupKey(const ReportRow &row) const;
    virtual QList<ReportBand> GroupHeader(const ReportRow &firstRow) const;
    virtual QStringList GroupFooter(const ReportTotals &group) const;
    virtual QStringList Summary(const ReportTotals &all) const;
    // The stream of bands; a report that is not a list of rows may lay out its own bands here.
    virtual bool NextBands(QList<ReportBand> &out);

    // A line with a text per column; a left-aligned text runs on over the empty cells after it.
    ReportBand lineBand(const QStringList &cells, ReportBand::Kind kind, double height = 5) const;
    QStringList totalCells(const ReportTotals &totals, const QString &first) const;
    double contentWidth() const;

    // The report's own statement on the shared connection, to be bound and executed. Its rows are
    // kept on the client, since other statements run on that connection between two pages.
    Query &openRep(const QString &sql);
    Query &openRep(const SqlPair &sql);
    std::unique_ptr<Query> qyRep;

private:
    void addUp(ReportTotals &totals, const ReportRow &row) const;

    QVariantMap m_arguments;
    QString m_title;
    QString m_repTitle;
    QStringList m_headerLines;
    QList<ReportColumn> m_columns;
    QPageLayout m_layout;

    bool m_started = false;
    bool m_done = false;
    QString m_groupKey;
    ReportTotals m_group;
    ReportTotals m_all;
};

} // namespace vz
