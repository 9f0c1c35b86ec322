#include "OpeningChecklist.h"

#include "Query.h"
#include "SysVariables.h"

namespace vz {

namespace {
struct PieceDef {
    OpeningStep::Piece piece;
    const char *caption;
    const char *where;
    const char *action;
    int page;
    // A row found means the piece is there; empty: decided in code.
    const char *found;
};

// Big category 9 holds the ingredients, which nobody orders.
const PieceDef Pieces[] = {
    {OpeningStep::Piece::Department, "部门（如大厅、包房）", "房台设置 › 部门设置", "miDeskSet", 1,
     "SELECT 1 AS X FROM DEPARTSORT LIMIT 1"},
    {OpeningStep::Piece::DeskType, "房台类别", "房台设置 › 房台类别", "miDeskSet", 2,
     "SELECT 1 AS X FROM DESKSORT LIMIT 1"},
    {OpeningStep::Piece::Desk, "房台", "房台设置 › 房台设置", "miDeskSet", 0, "SELECT 1 AS X FROM DESK LIMIT 1"},
    {OpeningStep::Piece::ConsumeMode, "消费方式", "房台设置 › 消费方式", "miDeskSet", 4,
     "SELECT 1 AS X FROM CONSUMESORT LIMIT 1"},
    {OpeningStep::Piece::DishCategory, "酒菜类别（先建酒菜大类）", "酒菜设置 › 酒菜类别", "miFoodSet", 1,
     "SELECT 1 AS X FROM SPECSORT WHERE BSNO <> '9' LIMIT 1"},
    {OpeningStep::Piece::Dish, "酒菜项目", "酒菜设置 › 酒菜项目", "miFoodSet", 0,
     "SELECT 1 AS X FROM CONTENTS WHERE FTNO <> '01' LIMIT 1"},
    // A station saved before the desks existed serves none of them until it is saved again.
    {OpeningStep::Piece::Station, "出品方式及其对应房台", "吧厨设置 › 所有出品", "miBarSet", 1,
     "SELECT 1 AS X FROM OUTROOMSET O WHERE EXISTS (SELECT 1 FROM OUTDESK D WHERE D.OSNO = O.OSNO) LIMIT 1"},
    {OpeningStep::Piece::StationPrinter, "出品小票打印机", "吧厨设置 › 本地设置",
     "miBarSet", 0,
     "SELECT 1 AS X FROM LOCALOUTROOMSET L WHERE EXISTS (SELECT 1 FROM OUTROOMSET O WHERE O.OSNO = L.OSNO) "
     "LIMIT 1"},
    {OpeningStep::Piece::BillPrinter, "帐单打印机", "收银设置 › 收银设置", "miPosSet", 0, nullptr},
};

bool found(Connection &c, const char *sql) {
    Query q(c, QString::fromUtf8(sql));
    q.exec();
    return q.next();
}

// A venue that never prints bills needs no printer for them.
bool billPrinterSet(Connection &c) {
    return !ReadSysVariable(c, QStringLiteral("PrintPort")).trimmed().isEmpty() ||
           ReadSysVariable(c, QStringLiteral("PrintSet")).trimmed() == QLatin1String("1");
}
} // namespace

QList<OpeningStep> LoadOpeningChecklist(Connection &c) {
    QList<OpeningStep> out;
    for (const PieceDef &d : Pieces) {
        OpeningStep s;
        s.piece = d.piece;
        s.caption = QString::fromUtf8(d.caption);
        s.where = QString::fromUtf8(d.where);
        s.action = QString::fromLatin1(d.action);
        s.page = d.page;
        s.done = d.found ? found(c, d.found) : billPrinterSet(c);
        out.append(s);
    }
    return out;
}

bool OpeningComplete(const QList<OpeningStep> &steps) {
    for (const OpeningStep &s : steps)
        if (!s.done)
            return false;
    return true;
}

} // namespace vz
