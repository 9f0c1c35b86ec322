// Time to the first page and to the last of long reports in the preview window, on SQLite:
//   vz_bench_reports [--pages N ...] [--no-archive]   (default: 50 and 500 pages)
// The preview writes its archive as the pages come, so the figures include it unless the archive
// is blocked. Run on demand; nothing asserts a speed.
#include "Connection.h"
#include "Messages.h"
#include "PageStore.h"
#include "ReportArchive.h"
#include "ReportPreview.h"
#include "Schema.h"
#include "TfraRpView.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseReport.h"
#include "TfrmPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

using namespace vz;

namespace {

// 49 lines on the first page, 54 on each further one.
int rowsFor(int pages) {
    return 49 + (pages - 1) * 54 - 5;
}

// Numbers with an amount, made by the database, as a list report reads them.
class BenchReport : public TfrmBaseReport {
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    void Prepare() override {
        setRepTitle(QStringLiteral("bench"));
        addColumn(QStringLiteral("No"), 30, ReportColumn::Kind::Number);
        addColumn(QStringLiteral("Text"), 80);
        addColumn(QStringLiteral("Amount"), 40, ReportColumn::Kind::Amount, true);
        openRep(
            QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :ROWS) "
                           "SELECT I, 'Line ' || I AS T, I * 12345 AS AMOUNT FROM N ORDER BY I"))
            .bind(QStringLiteral(":ROWS"), arguments().value(QStringLiteral("ROWS")).toInt())
            .exec();
    }
    bool NextRow(ReportRow &row) override {
        if (!qyRep->next())
            return false;
        row = {qyRep->value(QStringLiteral("I")), qyRep->value(QStringLiteral("T")),
               qyRep->value(QStringLiteral("AMOUNT"))};
        return true;
    }
};

void measure(QTextStream &out, int pages) {
    TfrmPreview w;
    w.setReportName(QStringLiteral("benchRep"));
    w.setArguments({{QStringLiteral("ROWS"), rowsFor(pages)}});
    w.show();
    QElapsedTimer t;
    qint64 first = -1;
    QEventLoop loop;
    QObject::connect(&w, &TfrmPreview::generationFinished, &loop, &QEventLoop::quit);
    t.start();
    w.Timer1Timer();
    QObject::connect(w.pages(), &PageStore::pageAvailable, &loop, [&](int n) {
        if (n == 1)
            first = t.elapsed();
    });
    loop.exec();
    const qint64 all = t.elapsed();
    const QString archive = w.fraRpView1()->archiveFileName();
    out << QStringLiteral("%1 pages (%2 lines): first page %3 ms, all pages %4 ms, archive %5 KB")
               .arg(w.pages()->count())
               .arg(rowsFor(pages))
               .arg(first)
               .arg(all)
               .arg(QFileInfo(archive).size() / 1024)
        << Qt::endl;
    w.close();
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> pages;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args.at(i) == QLatin1String("--pages"))
            pages.append(args.at(++i).toInt());
    if (pages.isEmpty())
        pages = {50, 500};

    QTemporaryDir dir;
    ReportArchive::setFolder(dir.filePath(QStringLiteral("documents")));
    if (args.contains(QLatin1String("--no-archive"))) {
        // A file where the folder should be: the archive fails once, its message is swallowed.
        QFile blocker(dir.filePath(QStringLiteral("documents")));
        blocker.open(QIODevice::WriteOnly);
        Messages::setHandler([](const MessageRequest &) { return QMessageBox::Ok; });
    }
    TfrmBaseDataModule dm;
    auto db = Connection::openSqlite(dir.filePath(QStringLiteral("bench.db")));
    FirstOperator first;
    first.password = QStringLiteral("bench");
    Schema::create(*db, first);
    dm.adopt(std::move(db), Connection::openSqlite(dir.filePath(QStringLiteral("local.db"))));
    dm.Context.UnitName = QStringLiteral("bench");
    RegisterReport(QStringLiteral("benchRep"),
                   [](const QVariantMap &arguments) { return std::make_unique<BenchReport>(arguments); });

    QTextStream out(stdout);
    for (int n : pages)
        measure(out, n);
    return 0;
}
