// The preview window with the desk list of the demo venue, at zoom 100 and 50.

#include "Query.h"
#include "ShotPreview.h"
#include "ShotRegistry.h"
#include "TfraRpView.h"
#include "TfrmBaseDataModule.h"
#include "TfrmPreview.h"

#include <QPushButton>

using namespace vz;

namespace {

// Builds a QString from a UTF-8 literal, for SQL and names holding Chinese text.
QString u(const char *s) {
    return QString::fromUtf8(s);
}

// The demo's first department that has desks; a hall with a few desks when the demo has none.
QString deskDepartment() {
    Connection &db = TfrmBaseDataModule::instance().db();
    // Ordered so the first row is the lowest department holding the lowest desk number.
    Query q(db, QStringLiteral("SELECT DEPARTNO FROM DESK ORDER BY DEPARTNO, DESKNO"));
    q.exec();
    if (q.next())
        return q.text(QStringLiteral("DEPARTNO"));
    // The WHERE NOT EXISTS guards make the department and desk-sort inserts add nothing when a row
    // with that number already exists.
    Query(db, u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) SELECT '01', '一楼大厅' "
                "WHERE NOT EXISTS (SELECT 1 FROM DEPARTSORT WHERE DEPARTNO = '01')"))
        .exec();
    // Each entry holds the sort number, its name and the seat count; the count is text, so a range
    // such as 8-10 fits.
    const char *sorts[][3] = {{"01", "四人台", "4"}, {"02", "圆桌", "8-10"}, {"03", "卡座", "6"}};
    for (const auto &s : sorts)
        Query(db, QStringLiteral(
                      "INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) SELECT :NO, :NAME, '', :MEN "
                      "WHERE NOT EXISTS (SELECT 1 FROM DESKSORT WHERE DSNO = :NO2)"))
            .bind(QStringLiteral(":NO"), s[0])
            .bind(QStringLiteral(":NAME"), s[1])
            .bind(QStringLiteral(":MEN"), s[2])
            .bind(QStringLiteral(":NO2"), s[0])
            .exec();
    // Twelve desks, 101 to 112, all in department 01; the third field is the desk-sort number
    // above. These inserts have no guard, and are reached only when DESK has no rows.
    const char *desks[][3] = {{"101", "A1", "01"},     {"102", "A2", "01"},     {"103", "A3", "01"},
                              {"104", "A4", "01"},     {"105", "B1卡座", "03"}, {"106", "B2卡座", "03"},
                              {"107", "B3卡座", "03"}, {"108", "C1圆桌", "02"}, {"109", "C2圆桌", "02"},
                              {"110", "C3圆桌", "02"}, {"111", "C5圆桌", "02"}, {"112", "靠窗大圆台", "02"}};
    // Display order follows the list: desk 101 gets 1 and desk 112 gets 12.
    int order = 1;
    for (const auto &d : desks)
        Query(db, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) "
                                 "VALUES (:NO, :NAME, :TYPE, '01', '0', :ORDERNO)"))
            .bind(QStringLiteral(":NO"), d[0])
            .bind(QStringLiteral(":NAME"), d[1])
            .bind(QStringLiteral(":TYPE"), d[2])
            .bind(QStringLiteral(":ORDERNO"), order++)
            .exec();
    // The department seeded above.
    return QStringLiteral("01");
}

// Each click zooms out one step from the preview's start; preview-desklist-50 uses two clicks.
QWidget *preview(int zoomOutClicks) {
    TfrmPreview *w =
        render::finishedPreview(QStringLiteral("frmRepDeskList"), {{QStringLiteral("DEPARTNO"), deskDepartment()}});
    for (int i = 0; i < zoomOutClicks; ++i)
        w->fraRpView1()->btnZoomOut()->click();
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("preview-desklist"), [] { return preview(0); });
    render::ShotRegistry::add(QStringLiteral("preview-desklist-50"), [] { return preview(2); });
    return true;
}();

} // namespace
