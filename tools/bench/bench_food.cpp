// Speed of the dish screen over a large menu, on SQLite and PostgreSQL:
//   vz_bench_food [--pg host:port:user] [--rounds N]
// 5,000 dishes in 100 small categories: opening the dish screen with its lists, moving to another
// category, and each keystroke of the recipe dialog's search (the query alone, and query plus
// grid). Run on demand; nothing asserts a speed.
#include "BenchSupport.h"
#include "EditableTable.h"
#include "MakeupStore.h"
#include "Query.h"
#include "Schema.h"
#include "SysVariables.h"
#include "TfrmBaseDataModule.h"
#include "TfrmInputMakeup.h"
#include "TfrmpageInputFood.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace vz;
using bench::median;
using bench::timeEach;

namespace {

// Ten big categories numbered 11 to 20 and a hundred small ones numbered 100 to 199, ten under
// each big one: small category s goes under s / 10 + 11, so 0 to 9 land on 11 and 99 on 20. The
// 5,000 dishes are spread with d % 100, so each small category holds 50 of them.
constexpr int BigCategories = 10;
constexpr int Categories = 100;
constexpr int Dishes = 5000;

// Quick codes of two to five initials, spread like real ones.
QString quickCode(quint32 seed) {
    // The table holds 23 letters and the index below is taken modulo 23, so every pick falls
    // inside the letters and never on the closing zero.
    static const char letters[] = "ABCDEFGHJKLMNOPQRSTWXYZ";
    // The length comes from the seed before any mixing: seed % 4 gives 0 to 3, so codes run from
    // two to five letters.
    const int length = 2 + int(seed % 4);
    QString code;
    for (int i = 0; i < length; ++i) {
        // A linear congruential step. Each letter reads bits from 16 up, because the low bits of
        // such a generator repeat after a short cycle.
        seed = seed * 1103515245u + 12345u;
        code.append(QLatin1Char(letters[(seed >> 16) % 23]));
    }
    return code;
}

// Every category and dish row goes in under one transaction, committed only after the last dish.
void seed(Connection &c) {
    Transaction t(c);
    for (int b = 1; b <= BigCategories; ++b)
        Query(c, QStringLiteral("INSERT INTO BRANDSORT (BSNO, BSName) VALUES (:NO, :NAME)"))
            .bind(QStringLiteral(":NO"), QString::number(b + 10))
            .bind(QStringLiteral(":NAME"), QStringLiteral("大类%1").arg(b))
            .exec();
    for (int s = 0; s < Categories; ++s)
        Query(
            c,
            QStringLiteral(
                "INSERT INTO SPECSORT (SSNO, BSNO, SSName, COST, OUTNO) VALUES (:NO, :BS, :NAME, 40, '02')"))
            .bind(QStringLiteral(":NO"), QString::number(100 + s))
            .bind(QStringLiteral(":BS"), QString::number(s / (Categories / BigCategories) + 11))
            .bind(QStringLiteral(":NAME"), QStringLiteral("类别%1").arg(s))
            .exec();
    // One insert statement is prepared once and rebound for each of the 5,000 rows instead of
    // being rebuilt per row.
    Query dish(c,
               QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, SHORTCAT, COST, FTNO) "
                              "VALUES (:NO, :NAME, :SS, '例', :PRICE, :SC, :COST, :FT)"));
    for (int d = 0; d < Dishes; ++d) {
        // Mostly single dishes, a few composites and set meals.
        const QString type = d % 50 == 0   ? QStringLiteral("04")
                             : d % 25 == 0 ? QStringLiteral("03")
                                           : QStringLiteral("02");
        // Dish d gets number 10000 + d and small category 100 + d % 100, so dish 123 lands in
        // category 123. Its price runs from 10 to 99 units and its cost from 4 to 33.
        dish.bind(QStringLiteral(":NO"), QString::number(10000 + d))
            .bind(QStringLiteral(":NAME"), QStringLiteral("菜品%1").arg(d))
            .bind(QStringLiteral(":SS"), QString::number(100 + d % Categories))
            .bind(QStringLiteral(":PRICE"), Money::units(10 + d % 90))
            .bind(QStringLiteral(":SC"), quickCode(quint32(d) * 2654435761u))
            .bind(QStringLiteral(":COST"), Money::units(4 + d % 30))
            .bind(QStringLiteral(":FT"), type)
            .exec();
    }
    t.commit();
}

// One line per measurement: backend left-aligned in 10 columns, step in 44, then median and
// largest time to two decimals and the run count. ms must hold at least one value, because the
// largest is read through max_element.
void report(QTextStream &out, const QString &backend, const QString &what, const QList<double> &ms) {
    out << QStringLiteral("%1  %2  median %3 ms  max %4 ms  (%5 runs)")
               .arg(backend, -10)
               .arg(what, -44)
               .arg(median(ms), 7, 'f', 2)
               .arg(*std::max_element(ms.begin(), ms.end()), 7, 'f', 2)
               .arg(ms.size())
        << Qt::endl;
}

// Shows and activates a form, then runs the event loop until the form reports its first
// activation, giving up after 5 seconds so a form that never activates cannot stall the run. The
// timed steps include this wait. w must be a TfrmBase.
void activateNow(QWidget *w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QElapsedTimer t;
    t.start();
    while (!static_cast<TfrmBase *>(w)->activatedOnce() && t.elapsed() < 5000)
        QApplication::processEvents();
}

// The plan of the typed-text search, to see whether it reads an index. PostgreSQL before 16
// explains no statement with unbound parameters, and the text is never spliced in.
void explainSearch(QTextStream &out, Connection &c, const QString &backend) {
    // PostgreSQL is skipped, for the reason given above.
    if (c.isPostgres())
        return;
    // The search for kind 04 and typed text GL; its SQL and parameters are taken as they are and
    // bound, not pasted into the text.
    const CandidateQuery search = CandidateSearch(QStringLiteral("04"), QStringLiteral("GL"));
    QSqlQuery q(c.db());
    // The plan rows carry their readable detail in the last column, hence the record().count() - 1
    // read below.
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + search.sql);
    for (const auto &[name, value] : search.params)
        q.bindValue(name, value);
    if (!q.exec()) {
        out << backend << "  plan not available: " << q.lastError().text() << Qt::endl;
        return;
    }
    while (q.next())
        out << backend << "  plan: " << q.value(q.record().count() - 1).toString() << Qt::endl;
}

// Creates the schema, seeds and explains on the raw connection, then hands both connections to the
// data module. After that hand-over conn and local are empty, so every step that uses them
// directly has to come first.
void run(QTextStream &out, std::unique_ptr<Connection> conn, std::unique_ptr<Connection> local,
         const QString &backend, int rounds) {
    FirstOperator first;
    first.password = QStringLiteral("bench");
    Schema::create(*conn, first);
    // A fixed business date, so the seeded data and the screens do not depend on the day of the
    // run.
    SetSysVariable(*conn, QStringLiteral("BusiDate"), QStringLiteral("2026-12-13"));
    Schema::openLocal(*local);
    QElapsedTimer seeding;
    seeding.start();
    seed(*conn);
    out << QStringLiteral("%1  seeded %2 dishes in %3 categories in %4 ms")
               .arg(backend, -10)
               .arg(Dishes)
               .arg(Categories)
               .arg(seeding.elapsed())
        << Qt::endl;
    explainSearch(out, *conn, backend);

    TfrmBaseDataModule dm;
    dm.adopt(std::move(conn), std::move(local));
    dm.Context.OperatorNo = QStringLiteral("001");

    // Each round builds a fresh screen and destroys it at the end of the lambda, so the time
    // covers creation, first activation and teardown.
    report(out, backend, QStringLiteral("open dish screen (create + activate)"), timeEach(rounds, [](int) {
               TfrmpageInputFood w;
               activateNow(&w);
           }));

    {
        // One screen serves both list measurements: rounds * 5 category changes, wrapping through
        // the list with i % count.
        TfrmpageInputFood w;
        activateNow(&w);
        report(out, backend, QStringLiteral("select another category (dish list)"),
               timeEach(rounds * 5, [&](int i) { w.qySpec()->setCurrentRow(i % w.qySpec()->count()); }));
        // The composition list is walked only after switching to the makeup page.
        w.setCurrentPage(TfrmpageInputFood::MakeupPage);
        report(out, backend, QStringLiteral("select another dish (composition list)"),
               timeEach(rounds * 5, [&](int i) { w.qy6()->setCurrentRow(i % w.qy6()->count()); }));
    }

    // Keystrokes as typed: letters of quick codes and digits of codes, then erased again.
    QStringList typing;
    // Each word is typed one letter at a time and then erased back to empty: ABC gives A, AB, ABC,
    // AB, A and the empty text, 2 × length entries per word. The third word holds LIKE wildcards
    // and a quote.
    for (const QString &word :
         {quickCode(1234u * 2654435761u), QStringLiteral("1234"), QStringLiteral("GL%_'")}) {
        for (int n = 1; n <= word.size(); ++n)
            typing.append(word.left(n));
        for (int n = word.size() - 1; n >= 0; --n)
            typing.append(word.left(n));
    }
    // The query alone, through FindCandidates with the same kind and the same keystrokes, so its
    // time can be set against the dialog measurement below.
    report(out, backend, QStringLiteral("search query per keystroke"),
           timeEach(rounds * typing.size(), [&](int i) {
               FindCandidates(dm.db(), QStringLiteral("04"), typing[i % typing.size()]);
           }));
    // Dish 10000 is dish 0, which the seeding made a set meal (0 % 50 == 0), matching kind 04.
    TfrmInputMakeup dialog(nullptr, QStringLiteral("10000"), QStringLiteral("04"), QStringLiteral("bench"));
    activateNow(&dialog);
    report(out, backend, QStringLiteral("search keystroke in recipe dialog (with grid)"),
           timeEach(rounds * typing.size(), [&](int i) {
               // processEvents after each setText lets any work queued by the text change finish
               // inside the timed span.
               dialog.edCode()->setText(typing[i % typing.size()]);
               QApplication::processEvents();
           }));
}

} // namespace

int main(int argc, char *argv[]) {
    // Without a platform set by the caller, Qt runs offscreen, so no display is needed. A value
    // the caller set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    // Twenty rounds unless --rounds says otherwise.
    const int rounds = bench::intOption(args, QStringLiteral("--rounds"), 20);

    // Both SQLite files live in a temporary directory that is removed at exit.
    QTemporaryDir dir;
    try {
        // SQLite always runs. PostgreSQL runs only when the arguments name a server, and it gets
        // its own local file so it starts from an empty local database.
        run(out, Connection::openSqlite(dir.filePath(QStringLiteral("bench.db"))),
            Connection::openSqlite(dir.filePath(QStringLiteral("local.db"))), QStringLiteral("SQLite"),
            rounds);
        if (auto pg = bench::ScratchPostgres::fromArguments(args, QStringLiteral("vz_bench_food")))
            run(out, Connection::openPostgres(pg->params()),
                Connection::openSqlite(dir.filePath(QStringLiteral("local-pg.db"))), QStringLiteral("PostgreSQL"),
                rounds);
    } catch (const DbError &e) {
        // A database error in either run ends the program with status 1 after printing the
        // message.
        out << "vz_bench_food: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
