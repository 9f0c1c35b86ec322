/*
 * Runs one simulated workstation against a shared venue database until a stop file appears.
 * RunWorker opens the venue connection, retrying while the server is away, and a local SQLite
 * scratch store, then hands both to Workstation::run. run reads the menu lists once, then loops: a
 * weighted random roll picks a step, the step runs through a member-function pointer, and its
 * outcome (ok, refused, failed or lost) and time go to stdout as one "S" line. Most steps read the
 * current DESK statuses, pick a random desk in the right state and drive one venue store; Idle
 * outcomes are never reported. Ticket batches claimed by a step are held in m_unprinted and
 * delivered afterwards by printClaimed.
 */
#include "SoakWorker.h"

#include "BenchSupport.h"
#include "BillCalc.h"
#include "CheckoutStore.h"
#include "DbHealth.h"
#include "DemoData.h"
#include "DeskBillStore.h"
#include "DeskMapStore.h"
#include "DeskMoveStore.h"
#include "DeskStatusCodes.h"
#include "DispatchTickets.h"
#include "MaterialStore.h"
#include "MemberCards.h"
#include "OpenDeskStore.h"
#include "OrderStore.h"
#include "Printers.h"
#include "Query.h"
#include "ReservationStore.h"
#include "Routing.h"
#include "Schema.h"
#include "ShiftStore.h"
#include "TicketPrinter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <optional>
#include <random>

namespace vz::soak {

// A comma in the host means a server list; that form carries no separate port, since each host
// keeps its own port inside the list.
VenueAddress VenueAddress::postgres(const PostgresParams &p) {
    if (p.host.contains(QLatin1Char(',')))
        return {QStringLiteral("pglist:%1:%2:%3").arg(p.user, p.database, p.host)};
    // Single server: the spec is "pg:" followed by host, port, user and database, joined by
    // colons.
    return {QStringLiteral("pg:%1:%2:%3:%4").arg(p.host).arg(p.port).arg(p.user, p.database)};
}

std::unique_ptr<Connection> VenueAddress::open() const {
    // Any spec not starting with "pg" is taken as "sqlite:PATH", and mid(7) drops the seven
    // characters of "sqlite:".
    if (!isPostgres())
        return Connection::openSqlite(spec.mid(7), VerType::Single);
    if (spec.startsWith(QLatin1String("pglist:"))) {
        // Ports in the host list also contain colons, so a split gives more than four parts.
        const QStringList parts = spec.split(QLatin1Char(':'));
        PostgresParams p;
        p.user = parts.value(1);
        p.database = parts.value(2);
        // Everything after the database is joined back: "pglist:U:D:h1:5432,h2:5432" splits into
        // pglist, U, D, h1, "5432,h2", 5432, and parts 3 onward rejoin as "h1:5432,h2:5432".
        p.host = parts.mid(3).join(QLatin1Char(':'));
        p.sslmode = QStringLiteral("disable");
        return Connection::openPostgres(p);
    }
    // mid(3) drops "pg:" and leaves "HOST:PORT:USER:DATABASE" for PostgresAddress to parse.
    return Connection::openPostgres(bench::PostgresAddress(spec.mid(3)));
}

QString WorkstationName(int k) {
    // The number is padded to at least two digits: k = 7 gives "SOAK07", and k = 123 gives
    // "SOAK123".
    return QStringLiteral("SOAK%1").arg(k, 2, 10, QLatin1Char('0'));
}

QString OperatorOf(int k) {
    // Each workstation gets its own operator number: k = 5 gives "105". MostWorkstations keeps the
    // highest number at 999.
    return QString::number(FirstWorkstationOperator + k);
}

namespace {

// What a step came to; Idle when there was nothing for it to do (no desk in the right state).
struct Outcome {
    // A default-built Outcome is Done with empty text, which is what done() returns.
    enum Kind { Done, Refused, Idle } kind = Done;
    QString text;
    static Outcome done() { return {}; }
    static Outcome refused(const QString &why) { return {Refused, why}; }
    static Outcome idle() { return {Idle, {}}; }
    // Converts a store's StepResult: ok becomes Done, and anything else becomes Refused with the
    // store's message.
    static Outcome of(const StepResult &r) { return r.ok ? done() : refused(r.message); }
};

class Workstation {
public:
    // m_o is held by reference, so the options must outlive the Workstation. m_rng is seeded from
    // o.seed, which fixes the sequence of rolls. The desks those rolls land on still depend on
    // what the other workstations have done to the shared database.
    Workstation(const WorkerOptions &o, Connection &db, Connection &local)
        : m_o(o), m_db(db), m_local(local), m_rng(o.seed), m_ws(WorkstationName(o.index)),
          m_op(OperatorOf(o.index)), m_pdfDir(QDir(o.scratchDir).filePath(QStringLiteral("tickets"))),
          m_out(stdout) {
        // mkpath also creates scratchDir if it is missing, and does nothing when the folder
        // already exists.
        QDir().mkpath(m_pdfDir);
    }

    int run();

private:
    using Step = Outcome (Workstation::*)();
    // One entry of the step table: name is printed in the report, weight is the step's share of
    // the rolls, and step is the member function to call.
    struct Kind {
        const char *name;
        int weight;
        Step step;
    };

    // Returns a value from 0 to n-1, for example 0 to 3 for pick(4). n of zero or less returns 0
    // rather than dividing by zero.
    int pick(int n) { return n <= 0 ? 0 : int(m_rng() % quint32(n)); }
    // True for 0 to percent-1 of the 100 possible rolls, so chance(15) succeeds on 15 of them.
    bool chance(int percent) { return pick(100) < percent; }
    void report(const char *kind, const char *outcome, double ms, qint64 started, const QString &text = {});
    void loadMenu();

    // Reads the desk map of one department as the map window does; desks by status.
    QStringList desks(std::initializer_list<const QString *> statuses);
    QString openRecord(const QString &desk);
    BillFigures bill(const QString &desk);
    PayGrid emptyGrid();

    Outcome map();
    Outcome open();
    Outcome order();
    Outcome tickets();
    void printClaimed();
    Outcome move();
    Outcome combine();
    Outcome prebill();
    Outcome card();
    Outcome checkout();
    Outcome continueBill();
    Outcome clear();
    Outcome forceClear();
    Outcome reserve();
    Outcome disable();
    Outcome material();
    Outcome handover();

    const WorkerOptions &m_o;
    Connection &m_db;
    Connection &m_local;
    std::mt19937 m_rng;
    QString m_ws, m_op, m_pdfDir;
    QTextStream m_out;
    // These pools are filled once by loadMenu and never refreshed, so rows added to the database
    // later are never drawn.
    QStringList m_departs, m_dishes, m_cards, m_accounts, m_suppliers;
    QList<std::pair<QString, QString>> m_payKinds;
    QList<DocumentItem> m_items;
    // Set by tickets() when a batch has tickets or marked ids, and emptied by printClaimed once
    // the step's report line is out.
    std::optional<TicketBatch> m_unprinted;
};

void Workstation::report(const char *kind, const char *outcome, double ms, qint64 started,
                         const QString &text) {
    // Newlines become spaces so that each step stays on one line; the text is also cut to 300
    // characters.
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_out << "S " << kind << ' ' << outcome << ' ' << QString::number(ms, 'f', 2) << ' ' << started;
    if (!t.isEmpty())
        m_out << ' ' << t.left(300);
    // Qt::endl flushes the stream, so the parent reads the line even if this process is killed
    // right after.
    m_out << Qt::endl;
}

// Returns the first column of every row as text, in query order.
QStringList column(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.raw().value(0).toString();
    return out;
}

// Can throw on a lost server; run repeats the whole load until it succeeds. Each list is assigned
// or appended only here.
void Workstation::loadMenu() {
    m_departs = column(m_db, QStringLiteral("SELECT DEPARTNO FROM DEPARTSORT ORDER BY DEPARTNO"));
    OrderStore orders(m_db, m_local, m_ws, LocalOutModeForStockAndList(nullptr));
    // Dishes are collected across every category. A food number listed in two categories would
    // appear twice and be drawn twice as often.
    for (const CodeName &c : orders.DishCategories())
        for (const DishListItem &d : orders.DishesOfCategory(c.code))
            m_dishes << d.foodNo;
    m_cards = column(m_db, QStringLiteral("SELECT CARDNO FROM BMEMBER ORDER BY CARDNO"));
    // Only accounts with VALID = 1 are used for on-account payment.
    m_accounts = column(m_db, QStringLiteral("SELECT VIPNO FROM VIPMEMBER WHERE VALID = 1 ORDER BY VIPNO"));
    m_suppliers = column(m_db, QStringLiteral("SELECT UINO FROM UNITINFO ORDER BY UINO"));
    Query q(m_db, QStringLiteral("SELECT PSNO, PSNAME FROM PAYSORT ORDER BY PSNO"));
    q.exec();
    while (q.next())
        m_payKinds.append({q.text(QStringLiteral("PSNO")), q.text(QStringLiteral("PSNAME"))});
    m_items = LoadDocumentItems(m_db);
}

QStringList Workstation::desks(std::initializer_list<const QString *> statuses) {
    // The whole DESK table is read on every call, so each step sees other workstations' changes as
    // of that moment.
    Query q(m_db, QStringLiteral("SELECT DESKNO, STATUS FROM DESK ORDER BY DESKNO"));
    q.exec();
    QStringList out;
    // A desk is listed once for each status pointer its STATUS equals. The status sets passed here
    // hold distinct codes, so each desk appears at most once.
    while (q.next())
        for (const QString *s : statuses)
            if (q.text(QStringLiteral("STATUS")) == *s)
                out << q.text(QStringLiteral("DESKNO"));
    return out;
}

QString Workstation::openRecord(const QString &desk) {
    // Looks up the desk's open record, with BALAFLAG false. When no such row exists the result is
    // an empty string, and callers treat that as "no open record".
    Query q(m_db, QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f"));
    q.bind(QStringLiteral(":d"), desk).bind(QStringLiteral(":f"), false).exec();
    return q.next() ? q.text(QStringLiteral("XFLSH")) : QString();
}

BillFigures Workstation::bill(const QString &desk) {
    BillCalc calc(m_db);
    // The bill is recomputed from the database on each call, not cached.
    calc.CalcBill(desk, QStringLiteral("1"));
    return calc.figures();
}

PayGrid Workstation::emptyGrid() {
    // One row per pay kind, in PSNO order, with a blank amount. Steps fill rows by code through
    // rowOf.
    PayGrid g;
    for (const auto &[no, name] : m_payKinds)
        g.rows << PayRow{no, name, {}};
    return g;
}

// Cents of an amount, cut toward zero: what a cashier types.
Money cents(Money m) {
    // Integer division drops the last two raw digits: raw 123456 becomes 123400, and a negative
    // raw is also cut toward zero.
    return Money::fromRaw(m.raw() / 100 * 100);
}

Outcome Workstation::map() {
    if (m_departs.isEmpty())
        return Outcome::idle();
    // The map is built for a random department and then thrown away; only the load and the time
    // count.
    DeskMapStore(m_db).Build(m_departs.at(pick(int(m_departs.size()))));
    return Outcome::done();
}

Outcome Workstation::open() {
    // Another workstation may open the same desk between this read and OpenDesk; that case comes
    // back as a refusal.
    const QStringList free = desks({&DeskStatusCode::Free});
    if (free.isEmpty())
        return Outcome::idle();
    const QString desk = free.at(pick(int(free.size())));
    OpenDeskStore store(m_db, m_op, m_ws);
    OpenDeskInput in;
    in.deskNo = desk;
    // One to eight guests, and a name numbered 0 to 999.
    in.clientCount = 1 + pick(8);
    in.clientName = QStringLiteral("客人%1").arg(pick(1000));
    in.csno = store.DefaultConsumeSort(desk);
    const OpenDeskResult r = store.OpenDesk(in);
    return r.ok ? Outcome::done() : Outcome::refused(r.message);
}

Outcome Workstation::order() {
    const QStringList busy = desks({&DeskStatusCode::Occupied, &DeskStatusCode::Continued});
    if (busy.isEmpty() || m_dishes.isEmpty())
        return Outcome::idle();
    const QString desk = busy.at(pick(int(busy.size())));
    const QString xflsh = openRecord(desk);
    if (xflsh.isEmpty())
        return Outcome::refused(QStringLiteral("no open record"));
    OrderStore orders(m_db, m_local, m_ws, LocalOutModeForStockAndList(nullptr));
    const AskYesNoFn yes = [](const QString &) { return true; };
    // Adds one to four lines, each with a count of one to three units.
    for (int i = 1 + pick(4); i > 0; --i) {
        const QString food = m_dishes.at(pick(int(m_dishes.size())));
        const Money count = Money::units(1 + pick(3));
        // The callback says yes to every question the stock check asks. A dish that fails the
        // check, or a line that cannot be added, is skipped without failing the step.
        if (!orders.CheckFoodStore(food, count, yes))
            continue;
        const std::optional<qint64> id = orders.AddPendingLine(xflsh, food);
        if (!id)
            continue;
        PendingEdit edit;
        edit.count = count;
        edit.price = Money();
        edit.type = QStringLiteral("点单");
        // Copies the price that AddPendingLine gave the new row. If the row is not found, the
        // price stays at an empty Money.
        for (const PendingRow &row : orders.PendingLines(xflsh))
            if (row.id == *id)
                edit.price = row.price;
        if (const StepResult r = orders.UpdatePendingLine(*id, edit); !r.ok)
            return Outcome::refused(r.message);
    }
    // Now and then a dish goes back: one portion of what the desk has confirmed.
    if (chance(15)) {
        QStringList ordered;
        // Only valid, confirmed lines of the order type can be returned, one unit at a time, and
        // only after CheckOrderCount allows it.
        Query q(m_db, QStringLiteral("SELECT FOODNO FROM DAYCONSUME WHERE XFLSH = :x AND Valid = :v AND "
                                     "TYPE = :t ORDER BY ID"));
        q.bind(QStringLiteral(":x"), xflsh)
            .bind(QStringLiteral(":v"), true)
            .bind(QStringLiteral(":t"), "点单")
            .exec();
        while (q.next())
            ordered << q.text(QStringLiteral("FOODNO"));
        if (!ordered.isEmpty()) {
            const QString food = ordered.at(pick(int(ordered.size())));
            if (orders.CheckOrderCount(xflsh, food, QStringLiteral("退单"), Money::units(1)).ok) {
                if (const std::optional<qint64> id = orders.AddPendingLine(xflsh, food)) {
                    PendingEdit edit;
                    edit.count = Money::units(1);
                    edit.type = QStringLiteral("退单");
                    for (const PendingRow &row : orders.PendingLines(xflsh))
                        if (row.id == *id)
                            edit.price = row.price;
                    // The return line's result is not checked; ConfirmOrder below decides the
                    // step's outcome.
                    orders.UpdatePendingLine(*id, edit);
                }
            }
        }
    }
    const StepResult r = orders.ConfirmOrder(xflsh);
    // A failed confirm discards the pending lines, so they are not confirmed later along with
    // another order on the same record.
    if (!r.ok)
        orders.DiscardPending(xflsh);
    return Outcome::of(r);
}

// The step claims and composes the tickets, as the ticket worker's run does before it draws them.
Outcome Workstation::tickets() {
    // Any earlier batch is dropped first, so a batch is never delivered twice.
    m_unprinted.reset();
    TicketRunRequest req;
    req.wsname = m_ws;
    TicketBatch batch = ClaimDispatchTickets(m_db, req);
    const Outcome o = batch.result.ok() ? Outcome::done() : Outcome::refused(TicketFailureText(batch.result));
    // A failed claim is still kept when it marked ids or built tickets, so that printClaimed
    // delivers what was claimed.
    if (!batch.tickets.isEmpty() || !batch.result.markedIds.isEmpty())
        m_unprinted = std::move(batch);
    return o;
}

// Drawing and printing what the step claimed, off the step's path, timed as a kind of its own.
void Workstation::printClaimed() {
    if (!m_unprinted)
        return;
    // The batch is moved out and the slot cleared before delivery, so an exception cannot leave it
    // behind for a second delivery.
    TicketBatch batch = std::move(*m_unprinted);
    m_unprinted.reset();
    const QString folder = m_pdfDir;
    // Network printers are opened by name; every other printer draws to a PDF in the tickets
    // folder, whose path the lambda captures by value.
    const TicketPrinterFactory printers = [folder](const QString &name) -> std::unique_ptr<TicketPrinter> {
        if (TicketPrinterKind(name) == PrinterKind::Network)
            return OpenTicketPrinter(name, nullptr);
        return std::make_unique<PdfTicketPrinter>(folder);
    };
    QElapsedTimer clock;
    clock.start();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    const char *outcome = "ok";
    QString text;
    try {
        const TicketRunResult r = DeliverTickets(m_db, std::move(batch), printers);
        if (!r.ok()) {
            outcome = "refused";
            text = TicketFailureText(r);
        }
    } catch (const DbError &e) {
        // A database error counts as lost when the connection is broken or the server cannot be
        // reached, and as failed otherwise.
        outcome = m_db.isBroken() || !DbHealth::reachable() ? "lost" : "failed";
        text = e.message();
    }
    // The time is taken before the PDFs are removed, so the cleanup is not counted in it.
    const double ms = clock.nsecsElapsed() / 1e6;
    // The PDFs are not kept: thousands of files would fill the scratch folder.
    for (const QFileInfo &f : QDir(m_pdfDir).entryInfoList(QDir::Files))
        QFile::remove(f.filePath());
    report("ticket-print", outcome, ms, started, text);
}

Outcome Workstation::move() {
    const QStringList busy = desks({&DeskStatusCode::Occupied, &DeskStatusCode::Continued});
    const QStringList free = desks({&DeskStatusCode::Free});
    if (busy.isEmpty() || free.isEmpty())
        return Outcome::idle();
    const QString from = busy.at(pick(int(busy.size()))), to = free.at(pick(int(free.size())));
    DeskMoveStore store(m_db);
    // The move is tried only when the target check passes. A refusal without a message is reported
    // as "target".
    CombineResult r = store.CheckMoveTarget(from, to);
    if (r.step)
        r = store.MoveDesk(from, to);
    return r.step ? Outcome::done()
                  : Outcome::refused(r.step.message.isEmpty() ? QStringLiteral("target") : r.step.message);
}

Outcome Workstation::combine() {
    const QStringList busy = desks({&DeskStatusCode::Occupied});
    if (busy.size() < 2)
        return Outcome::idle();
    // The two picks are independent and may land on the same desk; that is idle, not refused. With
    // two occupied desks, that happens on about half of the rolls.
    const QString from = busy.at(pick(int(busy.size()))), to = busy.at(pick(int(busy.size())));
    if (from == to)
        return Outcome::idle();
    DeskMoveStore store(m_db);
    CombineResult r = store.CheckCombineTarget(from, to);
    if (r.step)
        r = store.CombineDesk(from, to, QTime::currentTime());
    return r.step ? Outcome::done()
                  : Outcome::refused(r.step.message.isEmpty() ? QStringLiteral("target") : r.step.message);
}

Outcome Workstation::prebill() {
    const QStringList busy = desks({&DeskStatusCode::Occupied});
    if (busy.isEmpty())
        return Outcome::idle();
    const QString desk = busy.at(pick(int(busy.size())));
    const BillFigures f = bill(desk);
    PayGrid grid = emptyGrid();
    // The whole of BillTrue goes into row "01". SaveReceipt is then called with false, where
    // checkout passes true.
    grid.rows[grid.rowOf(QStringLiteral("01"))].amount = f.BillTrue.toString(2);
    const ReceiptResult r =
        CheckoutStore(m_db, m_op, m_ws).SaveReceipt(desk, false, {grid, f.BillTrue, f.BillTotal, {}, {}});
    return r.ok ? Outcome::done() : Outcome::refused(r.message);
}

Outcome Workstation::checkout() {
    const QStringList busy = desks({&DeskStatusCode::Occupied, &DeskStatusCode::Continued});
    if (busy.isEmpty())
        return Outcome::idle();
    const QString desk = busy.at(pick(int(busy.size())));
    CheckoutStore store(m_db, m_op, m_ws);
    PayGrid grid = emptyGrid();
    QString vipNo;
    // One roll from 0 to 99 picks the payment split below. Rolls that match no branch leave all of
    // the bill in row "01".
    const int how = pick(100);
    // The member card the desk carries pays part of the bill when it holds value.
    std::optional<MemberCard> card;
    {
        Query q(m_db, QStringLiteral("SELECT CARDNO FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f"));
        q.bind(QStringLiteral(":d"), desk).bind(QStringLiteral(":f"), false).exec();
        if (q.next() && !q.text(QStringLiteral("CARDNO")).isEmpty())
            card = FindMemberCard(m_db, q.text(QStringLiteral("CARDNO")));
    }
    const BillFigures f = bill(desk);
    Money rest = f.BillTrue;
    // The card pays when the roll is under 70, but no more than half the bill, in cents. A card
    // holding 20.00 against a bill of 75.00 pays 20.00 and leaves 55.00. Without a usable card,
    // the rolls fall through to the branches below.
    if (card && card->storedValue() && card->remaining > Money() && how < 70) {
        const Money byCard = cents(std::min(card->remaining, Money::fromRaw(rest.raw() / 2)));
        if (byCard > Money()) {
            grid.rows[grid.rowOf(QStringLiteral("12"))].amount = byCard.toString(2);
            rest -= byCard;
        }
    } else if (how >= 30 && how < 50 && !m_accounts.isEmpty()) {
        vipNo = m_accounts.at(pick(int(m_accounts.size())));
        const Money onAccount = cents(Money::fromRaw(rest.raw() / 2));
        grid.rows[grid.rowOf(QStringLiteral("11"))].amount = onAccount.toString(2);
        rest -= onAccount;
    } else if (how >= 50 && how < 70) {
        // Rolls 50 to 69 put a third in row "03": a bill of 100.01 gives 33.33, leaving 66.68.
        const Money byPhone = cents(Money::fromRaw(rest.raw() / 3));
        grid.rows[grid.rowOf(QStringLiteral("03"))].amount = byPhone.toString(2);
        rest -= byPhone;
    }
    // Row "01" takes whatever is left, so the rows always sum exactly to BillTrue.
    grid.rows[grid.rowOf(QStringLiteral("01"))].amount = rest.toString(2);
    const ReceiptResult r = store.SaveReceipt(desk, true, {grid, f.BillTrue, f.BillTotal, vipNo, {}});
    if (!r.ok)
        return Outcome::refused(r.message);
    // Its commit came back: the receipt must outlive whatever happens to the server now.
    m_out << "R " << r.sklsh << Qt::endl;
    return Outcome::done();
}

// The member dialog: the guest's card and its password, then the card's discount on the desk.
Outcome Workstation::card() {
    const QStringList busy = desks({&DeskStatusCode::Occupied, &DeskStatusCode::Continued});
    if (busy.isEmpty() || m_cards.isEmpty())
        return Outcome::idle();
    const QString desk = busy.at(pick(int(busy.size())));
    // Any card from BMEMBER is tried with the demo password. A card whose password differs comes
    // back empty and is reported as refused.
    const std::optional<MemberCard> card =
        VerifyMemberCard(m_db, m_cards.at(pick(int(m_cards.size()))), QString::fromLatin1(DemoCardPassword));
    if (!card)
        return Outcome::refused(QStringLiteral("password"));
    return Outcome::of(CheckoutStore(m_db, m_op, m_ws).ApplyMemberCard(desk, card->cardNo, card->rebate));
}

Outcome Workstation::continueBill() {
    const QStringList settled = desks({&DeskStatusCode::Settled});
    if (settled.isEmpty())
        return Outcome::idle();
    // Continuing a bill and clearing both act only on Settled desks; the clear steps get five
    // times the weight.
    return Outcome::of(DeskBillStore(m_db, m_op).ContinueBill(settled.at(pick(int(settled.size())))));
}

Outcome Workstation::clear() {
    const QStringList settled = desks({&DeskStatusCode::Settled});
    if (settled.isEmpty())
        return Outcome::idle();
    return Outcome::of(DeskBillStore(m_db, m_op).ClearDesk(settled.at(pick(int(settled.size())))));
}

Outcome Workstation::forceClear() {
    const QStringList busy = desks({&DeskStatusCode::Occupied, &DeskStatusCode::Continued});
    if (busy.isEmpty())
        return Outcome::idle();
    // Force-clearing takes Occupied or Continued desks. Its weight is zero on a failover evening,
    // so it is never rolled then.
    return Outcome::of(DeskBillStore(m_db, m_op).ForceClearDesk(busy.at(pick(int(busy.size())))));
}

Outcome Workstation::reserve() {
    ReservationStore store(m_db);
    // Four rolls in ten delete a random existing reservation. An empty list is idle.
    if (chance(40)) {
        const QList<Reservation> all = store.List();
        if (all.isEmpty())
            return Outcome::idle();
        return Outcome::of(store.Delete(all.at(pick(int(all.size()))).id));
    }
    const QStringList all = desks({&DeskStatusCode::Free, &DeskStatusCode::Occupied});
    if (all.isEmpty())
        return Outcome::idle();
    Reservation r;
    r.deskNo = all.at(pick(int(all.size())));
    if (const StepResult named = store.DeskName(r.deskNo, &r.deskName); !named.ok)
        return Outcome::refused(named.message);
    r.clientName = QStringLiteral("预订%1").arg(pick(1000));
    // Two to eleven people, one to three days ahead, at a fixed time. The phone number ends in
    // four zero-padded digits from 0 to 9999.
    r.manCount = 2 + pick(10);
    r.orderDate = QDate::currentDate().addDays(1 + pick(3));
    r.orderTime = QStringLiteral("18:30:00");
    r.tel = QStringLiteral("1380013%1").arg(pick(10000), 4, 10, QLatin1Char('0'));
    r.bnno = m_op;
    return Outcome::of(store.Save(r));
}

Outcome Workstation::disable() {
    const QStringList free = desks({&DeskStatusCode::Free});
    if (free.isEmpty())
        return Outcome::idle();
    ReservationStore store(m_db);
    const QString desk = free.at(pick(int(free.size())));
    // The desk is disabled and re-enabled within one step. If enabling fails, the desk stays
    // disabled and the step is refused.
    if (const StepResult r = store.DisableDesk(desk); !r.ok)
        return Outcome::refused(r.message);
    return Outcome::of(store.EnableDesk(desk));
}

Outcome Workstation::material() {
    if (m_items.isEmpty() || m_suppliers.isEmpty())
        return Outcome::idle();
    MaterialDocument doc;
    const int kind = pick(10);
    // A roll of 0 to 9 gives Purchase for 0 to 5, Transfer for 6 and 7, Return for 8, and WriteOff
    // for 9.
    doc.kind = kind < 6   ? DocKind::Purchase
               : kind < 8 ? DocKind::Transfer
               : kind < 9 ? DocKind::Return
                          : DocKind::WriteOff;
    doc.STNO = QStringLiteral("1");
    // Documents always start in store "1"; a transfer goes into store "2".
    if (doc.kind == DocKind::Transfer)
        doc.inSTNO = QStringLiteral("2");
    if (KindNeedsSupplier(doc.kind))
        doc.UINO = m_suppliers.at(pick(int(m_suppliers.size())));
    doc.DJDATE = QDate::currentDate();
    if (const StepResult r = SavePendingDocument(m_db, m_local, doc, m_op); !r.ok)
        return Outcome::refused(r.message);
    for (int i = 1 + pick(3); i > 0; --i) {
        const DocumentItem &item = m_items.at(pick(int(m_items.size())));
        QString lineId;
        if (const StepResult r = AddPendingLine(m_db, m_local, doc.WLNO, item, &lineId); !r.ok)
            return Outcome::refused(r.message);
        // Each line gets two amounts of one to 20 and one to 50 units. The result of
        // SavePendingLine is not checked.
        SavePendingLine(m_local, lineId, Money::units(1 + pick(20)), Money::units(1 + pick(50)), {});
    }
    TotalPendingDocument(m_local, doc.WLNO);
    const ExecuteResult r = ExecuteDocument(m_db, m_local, doc.WLNO, m_op, false);
    if (!r.step) {
        // A document that fails to execute is removed from the scratch store, so it does not pile
        // up across steps.
        DeletePendingDocument(m_local, doc.WLNO);
        return Outcome::refused(r.step.message);
    }
    return Outcome::done();
}

Outcome Workstation::handover() {
    HandoverRequest req;
    req.operatorNo = m_op;
    req.workstation = m_ws;
    // The shift report is read just before HandOver is called. A Changed status means the figures
    // moved in between, and any other status other than Done is reported as "no serial".
    req.shown = LoadShiftReport(m_db, m_op);
    const HandoverResult r = HandOver(m_db, req);
    if (r.status == HandoverResult::Status::Done)
        return Outcome::done();
    return Outcome::refused(r.status == HandoverResult::Status::Changed ? QStringLiteral("figures changed")
                                                                        : QStringLiteral("no serial"));
}

int Workstation::run() {
    // The weights add up to 102, or 101 on a failover evening. Ordering takes 24 of them, about 23
    // percent of the steps.
    const Kind kinds[] = {
        {"map", 10, &Workstation::map},           {"open", 12, &Workstation::open},
        {"order", 24, &Workstation::order},       {"tickets", 8, &Workstation::tickets},
        {"move", 3, &Workstation::move},          {"combine", 2, &Workstation::combine},
        {"prebill", 5, &Workstation::prebill},    {"card", 4, &Workstation::card},
        {"checkout", 12, &Workstation::checkout}, {"continue", 2, &Workstation::continueBill},
        {"clear", 10, &Workstation::clear},       {"forceclear", m_o.failover ? 0 : 1, &Workstation::forceClear},
        {"reserve", 4, &Workstation::reserve},    {"disable", 1, &Workstation::disable},
        {"material", 3, &Workstation::material},  {"handover", 1, &Workstation::handover},
    };
    int totalWeight = 0;
    for (const Kind &k : kinds)
        totalWeight += k.weight;

    // The menu is read once, as the ordering window does; an outage at start waits it out.
    for (;;) {
        try {
            loadMenu();
            break;
        } catch (const std::exception &) {
            // Any exception retries the load every 500 ms with no limit and no check of the stop
            // file.
            QThread::msleep(500);
        }
    }

    QElapsedTimer clock;
    // The stop file is checked between steps only, so a running step always finishes first.
    while (!QFileInfo::exists(m_o.stopFile)) {
        int roll = pick(totalWeight);
        const Kind *k = kinds;
        // Walks the table, subtracting weights until the roll falls inside one. A roll of 30
        // passes map (leaving 20) and open (leaving 8) and stops at order. A zero weight is never
        // chosen.
        while (roll >= k->weight)
            roll -= (k++)->weight;
        clock.start();
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        const char *outcome = "ok";
        QString text;
        bool idle = false;
        try {
            const Outcome o = (this->*(k->step))();
            idle = o.kind == Outcome::Idle;
            if (o.kind == Outcome::Refused) {
                outcome = "refused";
                text = o.text;
            }
        } catch (const DbError &e) {
            text = e.message();
            // A lost connection is lost; busy and timeout errors count as refused, as another
            // workstation holding rows would cause; anything else is failed.
            outcome = e.kind() == DbError::Kind::Lost                                         ? "lost"
                      : e.kind() == DbError::Kind::Busy || e.kind() == DbError::Kind::Timeout ? "refused"
                                                                                              : "failed";
        } catch (const std::exception &e) {
            text = QString::fromUtf8(e.what());
            outcome = "failed";
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        if (idle) {
            // Idle steps are not reported. The step only sleeps 10 ms plus up to thinkMs-1, so
            // that an empty venue is not polled in a tight loop.
            QThread::msleep(10 + (m_o.thinkMs > 0 ? pick(m_o.thinkMs) : 0));
            continue;
        }
        // During an outage every kind of failure is the outage's.
        if (qstrcmp(outcome, "ok") != 0 && (m_db.isBroken() || !DbHealth::reachable()))
            outcome = "lost";
        report(k->name, outcome, ms, started, text);
        // Tickets are delivered after the step's line is out, so the delivery time is reported
        // separately and not added to the tickets step.
        printClaimed();
        if (qstrcmp(outcome, "lost") == 0)
            QThread::msleep(200);
        // The operator reads the screen before the next step.
        if (m_o.thinkMs > 0)
            QThread::msleep(pick(2 * m_o.thinkMs + 1));
    }
    return 0;
}

} // namespace

int RunWorker(const WorkerOptions &options) {
    std::unique_ptr<Connection> db;
    // A restarted workstation may come up while the server is away: it waits for it.
    for (int tries = 0; !db; ++tries) {
        try {
            db = options.venue.open();
        } catch (const DbError &e) {
            if (tries > 600 || QFileInfo::exists(options.stopFile)) {
                QTextStream(stderr) << e.message() << Qt::endl;
                return 2;
            }
            QThread::msleep(100);
        }
    }
    // The scratch store outlives the process, as a workstation's file does across a crash.
    auto local = Connection::openSqlite(QDir(options.scratchDir).filePath(QStringLiteral("scratch.db")));
    Schema::openLocal(*local);
    // The Workstation holds references to options, db and local; all of them live until run
    // returns.
    Workstation ws(options, *db, *local);
    return ws.run();
}

} // namespace vz::soak
