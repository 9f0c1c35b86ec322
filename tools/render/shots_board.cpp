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

// The demo evening's ordered lines, seen from a computer that runs the hot and the cold kitchen.
void sampleLines() {
    // The board and each query shot call this; the flag makes only the first call do anything.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto &dm = TfrmBaseDataModule::instance();
    Connection &c = dm.db();
    const QString ws = dm.Context.ComputerName;
    Query have(c, QStringLiteral("SELECT COUNT(*) AS N FROM LOCALOUTROOMSET WHERE WSNAME = :WS"));
    have.bind(QStringLiteral(":WS"), ws).exec();
    // Rows go in only when this computer has none, so existing settings are left as they are.
    if (have.next() && have.integer(QStringLiteral("N")) == 0) {
        int n = 0;
        // Two rows, for OSNO 02 and 03; n++ makes their IDs end in 0 and 1.
        for (const char *osno : {"02", "03"})
            Query(c,
                  QStringLiteral(
                      "INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES(:ID, :OSNO, '', :WS)"))
                .bind(QStringLiteral(":ID"), QStringLiteral("2026121318000%1").arg(n++))
                .bind(QStringLiteral(":OSNO"), QLatin1String(osno))
                .bind(QStringLiteral(":WS"), ws)
                .exec();
    }
    // Static, so the pointer handed to the data module stays valid after this function returns;
    // used only when the module has no settings yet.
    if (!dm.Settings) {
        static QTemporaryDir dir;
        static WorkstationSettings settings(dir.filePath(QStringLiteral("Mezzor.ini")));
        dm.Settings = &settings;
    }
    WriteLocalOutType(dm.Settings, LocalOutMode::Part);
}

QWidget *board() {
    sampleLines();
    auto *w = new TfrmOutRoom;
    w->timer()->stop(); // a picture, not a ticket run
    return w;
}

// Each query shot opens the same window on a different page.
QWidget *query(int page) {
    sampleLines();
    auto *w = new TfrmQyBar;
    w->setCurrentPage(page);
    return w;
}

// Runs during static initialisation, before main, so the shots are in the registry when main lists
// them.
const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("board"), board);
    render::ShotRegistry::add(QStringLiteral("board-query-all"), [] { return query(TfrmQyBar::AllPage); });
    render::ShotRegistry::add(QStringLiteral("board-query-local"),
                              [] { return query(TfrmQyBar::LocalPage); });
    render::ShotRegistry::add(QStringLiteral("board-query-out"), [] { return query(TfrmQyBar::OutPage); });
    return true;
}();

} // namespace
