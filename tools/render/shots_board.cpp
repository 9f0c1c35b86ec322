// The dispatch board and the dispatch query over a few of the evening's ordered lines.

#include "Query.h"
#include "Routing.h"
#include "ShotRegistry.h"
#include "TfrmBaseDataModule.h"
#include "TfrmOutRoom.h"
#include "TfrmQyBar.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace vz;

namespace {

QString u(const char *s) {
    return QString::fromUtf8(s);
}

// Ordered lines are not demo rows: they belong to one evening. This computer runs the hot and
// the cold kitchen; a few lines are printed, one is delivered, one served out.
void sampleLines() {
    static bool done = false;
    if (done)
        return;
    done = true;
    auto &dm = TfrmBaseDataModule::instance();
    Connection &c = dm.db();
    const QString ws = dm.Context.ComputerName;
    Query have(c, QStringLiteral("SELECT COUNT(*) AS N FROM LOCALOUTROOMSET WHERE WSNAME = :WS"));
    have.bind(QStringLiteral(":WS"), ws).exec();
    if (have.next() && have.integer(QStringLiteral("N")) == 0) {
        int n = 0;
        for (const char *osno : {"02", "03"})
            Query(c,
                  QStringLiteral(
                      "INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES(:ID, :OSNO, '', :WS)"))
                .bind(QStringLiteral(":ID"), QStringLiteral("2026121318000%1").arg(n++))
                .bind(QStringLiteral(":OSNO"), QLatin1String(osno))
                .bind(QStringLiteral(":WS"), ws)
                .exec();
    }
    if (!dm.Settings) {
        static QTemporaryDir dir;
        static WorkstationSettings settings(dir.filePath(QStringLiteral("Mezzor.ini")));
        dm.Settings = &settings;
    }
    WriteLocalOutType(dm.Settings, LocalOutMode::Part);

    for (const auto &[xflsh, desk] :
         {std::pair{"Y20261213001001", "101"}, std::pair{"Y20261213001002", "103"}})
        Query(c,
              QStringLiteral("INSERT INTO OPENDESK(XFLSH, DESKNO, BNNO, BALAFLAG) VALUES(:X, :D, '001', 0)"))
            .bind(QStringLiteral(":X"), QLatin1String(xflsh))
            .bind(QStringLiteral(":D"), QLatin1String(desk))
            .exec();
    struct Line {
        int id;
        const char *xflsh, *food, *time, *remark;
        int count;
        bool printed, sent, out;
    };
    const Line lines[] = {
        {101, "Y20261213001001", "1001", "18:05", "少辣", 1, true, true, true},
        {102, "Y20261213001001", "2001", "18:05", "", 1, true, false, true},
        {103, "Y20261213001001", "1101", "18:06", "走葱", 1, true, false, false},
        {104, "Y20261213001002", "1202", "18:12", "", 2, false, false, false},
        {105, "Y20261213001002", "2002", "18:12", "要例牌", 1, false, false, false},
        {106, "Y20261213001002", "1004", "18:13", "", 1, false, false, false},
    };
    for (const Line &l : lines) {
        Query(c,
              QStringLiteral("INSERT INTO DAYCONSUME(ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                             "ORDERCOUNT, TOTALMONEY, TYPE, REMARK, REMARK1, Valid, PrintFlag, DisplayFlag, "
                             "SendFlag, OutFlag) "
                             "SELECT :ID, :X, :T, FOODNO, NAME, UNIT, PRICE, :N, PRICE * :K, :TYPE, :R, '', "
                             "1, :P, 1, :S, :O FROM CONTENTS WHERE FOODNO = :F"))
            .bind(QStringLiteral(":ID"), l.id)
            .bind(QStringLiteral(":X"), QLatin1String(l.xflsh))
            .bind(QStringLiteral(":T"),
                  QDateTime(QDate::currentDate(),
                            QTime::fromString(QLatin1String(l.time), QStringLiteral("HH:mm"))))
            .bind(QStringLiteral(":N"), Money::units(l.count))
            .bind(QStringLiteral(":K"), l.count)
            .bind(QStringLiteral(":TYPE"), u("点单"))
            .bind(QStringLiteral(":R"), u(l.remark))
            .bind(QStringLiteral(":P"), l.printed)
            .bind(QStringLiteral(":S"), l.sent)
            .bind(QStringLiteral(":O"), l.out)
            .bind(QStringLiteral(":F"), QLatin1String(l.food))
            .exec();
    }
}

QWidget *board() {
    sampleLines();
    auto *w = new TfrmOutRoom;
    w->timer()->stop(); // a picture, not a ticket run
    return w;
}

QWidget *query(int page) {
    sampleLines();
    auto *w = new TfrmQyBar;
    w->setCurrentPage(page);
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("board"), board);
    render::ShotRegistry::add(QStringLiteral("board-query-all"), [] { return query(TfrmQyBar::AllPage); });
    render::ShotRegistry::add(QStringLiteral("board-query-local"),
                              [] { return query(TfrmQyBar::LocalPage); });
    render::ShotRegistry::add(QStringLiteral("board-query-out"), [] { return query(TfrmQyBar::OutPage); });
    return true;
}();

} // namespace
