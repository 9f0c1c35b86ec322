// The head office's window (Mezzor in head-office mode), one shot per section, and the preview of
// its printed comparison. The head office is made from the demo venue's own day sums, shipped as
// by two venues: SH01 as they are and BJ02 with three quarters of them (whole dishes).

#include "Query.h"
#include "ShotPreview.h"
#include "ShotRegistry.h"
#include "TfrmBaseDataModule.h"
#include "TfrmChainAnalysis.h"
#include "TfrmPreview.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <QTabWidget>

using namespace vz;

namespace {

// The copies as the head office holds them, as temporary tables of the shot's connection: they
// hide a PostgreSQL venue's own (empty) copies and leave the demo as it was.
void shipDemoSums(Connection &db) {
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString venues = QStringLiteral("(SELECT 'SH01' AS CODE, 4 AS K UNION ALL SELECT 'BJ02', 3) V");
    const QString copies[] = {
        QStringLiteral("CREATE TEMP TABLE CHAIN_SUMDAY AS SELECT V.CODE AS VENUECODE, S.BusiDate, 1 AS SEQ, "
                       "S.PENDING FROM SUMDAY S CROSS JOIN %1"),
        QStringLiteral("CREATE TEMP TABLE CHAIN_SUMBILL AS SELECT V.CODE AS VENUECODE, S.BusiDate, 1 AS SEQ, "
                       "S.DEPARTNO, S.BILLS * V.K / 4 AS BILLS, S.GUESTS * V.K / 4 AS GUESTS, "
                       "S.TOTAL * V.K / 4 AS TOTAL, S.RECEIVED * V.K / 4 AS RECEIVED, S.COST * V.K / 4 AS COST "
                       "FROM SUMBILL S CROSS JOIN %1"),
        QStringLiteral("CREATE TEMP TABLE CHAIN_SUMPAY AS SELECT V.CODE AS VENUECODE, S.BusiDate, 1 AS SEQ, "
                       "S.PSNO, S.PAYS * V.K / 4 AS PAYS, S.AMOUNT * V.K / 4 AS AMOUNT FROM SUMPAY S CROSS JOIN %1"),
        QStringLiteral("CREATE TEMP TABLE CHAIN_SUMFOOD AS SELECT V.CODE AS VENUECODE, S.BusiDate, 1 AS SEQ, "
                       "S.MONTHLY, S.FOODNO, S.NAME, S.CNT * V.K / 40000 * 10000 AS CNT, S.SELLMONEY * V.K / 4 AS SELLMONEY "
                       "FROM SUMFOOD S CROSS JOIN %1"),
        QStringLiteral("CREATE TEMP TABLE CHAIN_NAME AS "
                       "SELECT V.CODE AS VENUECODE, 'DEPART' AS KIND, D.DEPARTNO AS CODE, D.DSName AS NAME "
                       "FROM DEPARTSORT D CROSS JOIN %1 "
                       "UNION ALL SELECT V.CODE, 'PAY', P.PSNO, P.PSNAME FROM PAYSORT P CROSS JOIN %1 "
                       "UNION ALL SELECT V.CODE, 'DISH', C.FOODNO, C.NAME FROM CONTENTS C CROSS JOIN %1")};
    // Sent as they are: PostgreSQL prepares no CREATE TABLE … AS.
    for (const QString &sql : copies) {
        QSqlQuery q(db.db());
        if (!q.exec(sql.arg(venues)))
            throw DbError(q.lastError().text());
    }
}

QWidget *chainWindow(int section) {
    Connection &db = TfrmBaseDataModule::instance().db();
    shipDemoSums(db);
    auto *w = new TfrmChainAnalysis(db);
    w->pcSections()->setCurrentIndex(section);
    return w;
}

QWidget *chainPreview() {
    render::keepArchivesAside();
    // The window registers its report and lends it its head office while the pages are made.
    std::unique_ptr<TfrmChainAnalysis> window(
        static_cast<TfrmChainAnalysis *>(chainWindow(int(ChainTables::Section::Compare))));
    window->QueryClick();
    return render::finishedPreview(QStringLiteral("frmRepChain"), window->reportArguments());
}

const bool registered = [] {
    const char *names[] = {"chain-days", "chain-months", "chain-paykinds", "chain-departments",
                           "chain-dishes", "chain-dishes-venue", "chain-compare"};
    for (int i = 0; i < ChainTables::SectionCount; ++i)
        render::ShotRegistry::add(QLatin1String(names[i]), [i] { return chainWindow(i); });
    render::ShotRegistry::add(QStringLiteral("preview-chain"), [] { return chainPreview(); });
    return true;
}();

} // namespace
