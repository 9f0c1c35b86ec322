/*
 * Lists one department's desks. Prepare looks up the department's name for the header, defines
 * five columns and opens the desk query through the base class's qyRep. NextRow then reads qyRep
 * row by row, and the summary counts the desks.
 */
#include "TfrmRepDeskList.h"

#include "ReportTexts.h"
#include "TfrmBaseDataModule.h"

namespace vz {

void TfrmRepDeskList::Prepare() {
    const QString department = argument("DEPARTNO");
    setRepTitle(tr8(texts::DeskListTitle));
    Query name(TfrmBaseDataModule::instance().db(),
               QStringLiteral("SELECT DSName FROM DEPARTSORT WHERE DEPARTNO = :DEPARTNO"));
    // When no department matches, next() fails and the header prints an empty name.
    name.bind(QStringLiteral(":DEPARTNO"), department).exec();
    addHeaderLine(
        tr8(texts::DeskListDepartment).arg(name.next() ? name.text(QStringLiteral("DSName")) : QString()));

    addColumn(tr8(texts::DeskNo), 18);
    addColumn(tr8(texts::DeskName), 50);
    addColumn(tr8(texts::DeskSortName), 40);
    addColumn(tr8(texts::DeskManCount), 28);
    // Only the position column is numeric; the others are text.
    addColumn(tr8(texts::DeskOrderNo), 20, ReportColumn::Kind::Number);

    // Desks without a type are listed too; desks without a position come last on both back ends.
    openRep(QStringLiteral("SELECT D.DESKNO, D.NAME, S.DSName, S.ManCount, D.ORDERNO FROM DESK D "
                           "LEFT JOIN DESKSORT S ON S.DSNO = D.TYPE WHERE D.DEPARTNO = :DEPARTNO "
                           "ORDER BY CASE WHEN D.ORDERNO IS NULL THEN 1 ELSE 0 END, D.ORDERNO, D.DESKNO"))
        .bind(QStringLiteral(":DEPARTNO"), department)
        .exec();
}

bool TfrmRepDeskList::NextRow(ReportRow &row) {
    // Without an opened query there are no rows.
    if (!qyRep || !qyRep->next())
        return false;
    row = {qyRep->text(QStringLiteral("DESKNO")), qyRep->text(QStringLiteral("NAME")),
           qyRep->text(QStringLiteral("DSName")), qyRep->text(QStringLiteral("ManCount")),
           qyRep->value(QStringLiteral("ORDERNO"))};
    return true;
}

QStringList TfrmRepDeskList::Summary(const ReportTotals &all) const {
    return totalCells(all, tr8(texts::DeskListTotal).arg(all.rows));
}

} // namespace vz
