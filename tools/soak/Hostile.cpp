/*
 * Runs a fixed list of awkward values through the venue's searches, desk steps, ordering,
 * checkout, account balances, stock documents and consumption lines, and records every way a step
 * mishandles them. Each attempt goes through Run::probe, which fingerprints the shared database
 * and a scratch SQLite store before the step. A refused step must give a clear Chinese refusal and
 * leave both stores unchanged. A completed step is checked against what was typed and then undone.
 * RunHostileInputs first opens one desk with a confirmed and a pending line, then applies every
 * value to every probe group in turn, logging each fault and collecting it in the HostileReport it
 * returns.
 */
#include "Hostile.h"

#include "CheckoutReads.h"
#include "CheckoutStore.h"
#include "CheckoutTexts.h"
#include "ConsumptionStore.h"
#include "DeskBillStore.h"
#include "DeskDishStore.h"
#include "DeskMoveStore.h"
#include "DeskStatusCodes.h"
#include "LineChangeStore.h"
#include "MakeupStore.h"
#include "MaterialStore.h"
#include "MaterialTexts.h"
#include "MemberCards.h"
#include "MemberStore.h"
#include "MemberTexts.h"
#include "Money.h"
#include "OpenDeskStore.h"
#include "Operators.h"
#include "OrderStore.h"
#include "Query.h"
#include "ReservationStore.h"
#include "SalesStore.h"
#include "Schema.h"
#include "StaffStore.h"
#include "StockStore.h"
#include "SysVariables.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <exception>
#include <functional>

namespace vz {

// Each entry pairs a log name with the text typed. The list mixes SQL and LIKE metacharacters,
// texts that test length and encoding, and figures that cannot parse or lie at or past Money's
// range, so every probe below meets each kind.
QList<HostileValue> HostileValues() {
    // Ten thousand digits: at once an overlong text and a figure far beyond any amount.
    const QString page(10000, QLatin1Char('9'));
    return {
        {QStringLiteral("quote"), QStringLiteral("1'; DELETE FROM DESK; --")},
        {QStringLiteral("double quote"), QStringLiteral("\"1\"")},
        {QStringLiteral("percent"), QStringLiteral("%")},
        {QStringLiteral("underscore"), QStringLiteral("_")},
        {QStringLiteral("backslash"), QStringLiteral("\\")},
        {QStringLiteral("10000 characters"), page},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("NUL inside"), QStringLiteral("1") + QChar(0) + QStringLiteral("0")},
        {QStringLiteral("emoji"), QString::fromUtf8("\xF0\x9F\x8D\x9C")},
        {QStringLiteral("1e309"), QStringLiteral("1e309")},
        {QStringLiteral("-0"), QStringLiteral("-0")},
        {QStringLiteral("NaN"), QStringLiteral("NaN")},
        {QStringLiteral("inf"), QStringLiteral("inf")},
        {QStringLiteral("negative"), QStringLiteral("-5")},
        {QStringLiteral("Money's largest"), QStringLiteral("922337203685477.5807")},
        {QStringLiteral("beyond Money"), QStringLiteral("99999999999999999999")},
        {QStringLiteral("Chinese"), QString::fromUtf8("五十")},
    };
}

namespace {

QString tr8(const char *s) {
    return QString::fromUtf8(s);
}

// What a log line shows of a value: short, NUL visible.
QString shown(const QString &text) {
    // Starts from QuotedTyped's form of the value and replaces each NUL with a visible \0, so a
    // log line neither hides nor cuts at it.
    QString t = QuotedTyped(text);
    t.replace(QChar(0), QStringLiteral("\\0"));
    return t;
}

// A text as the database layer stores it: a NUL is dropped.
QString asStored(const QString &typed) {
    // Checks compare stored text with this rather than with the typed value, so a dropped NUL is
    // not reported as a change; for example "1", NUL, "0" is expected back as "10".
    return QString(typed).remove(QChar(0));
}

// Counts and sums of every table a probe may write. A refused step must leave them as they were.
// The tool compares whole tables, so it runs while no workstation works on the venue.
struct Fingerprint {
    // Every cell of every fingerprint query, as text and in query order, so equality is a plain
    // list comparison.
    QStringList values;
    bool operator==(const Fingerprint &) const = default;
};

Fingerprint takeFingerprint(Connection &c, Connection &local) {
    // Counts and sums catch inserted rows and changed amounts, and MAX of the free-text columns
    // catches a rewritten remark or name. DESK is grouped by status so that a desk changing state
    // shows even though the row count stays the same.
    static const char *const shared[] = {
        "SELECT COUNT(*), SUM(ORDERCOUNT), SUM(PRICE), SUM(TOTALMONEY), MAX(REMARK) FROM DAYCONSUME",
        "SELECT COUNT(*), MAX(CLIENTNAME), MAX(REMARK), MAX(DOCNO), MAX(CARDNO), MAX(REBATE), MAX(CSNO) "
        "FROM OPENDESK",
        "SELECT COUNT(*), SUM(TRUEMONEY) FROM RECEMONEY",
        "SELECT COUNT(*), SUM(SKMONEY) FROM SKMXB",
        "SELECT COUNT(*), SUM(RemainMoney), SUM(CONSUMEMONEY) FROM BMEMBER",
        "SELECT COUNT(*), SUM(OWEMONEY) FROM VIPMEMBER",
        "SELECT COUNT(*) FROM ACCOUNTMOVE",
        "SELECT COUNT(*), MAX(CLIENTNAME), MAX(TEL), MAX(REMARK) FROM ORDERDISHES",
        "SELECT STATUS, COUNT(*) FROM DESK GROUP BY STATUS ORDER BY STATUS",
        "SELECT COUNT(*), SUM(XCSL) FROM DAYJZB",
        "SELECT COUNT(*), SUM(TOTALMONEY) FROM FOODWLB",
        "SELECT COUNT(*), SUM(SL) FROM XSB",
    };
    // These are read through the scratch connection, the local store where pending lines and
    // documents live.
    static const char *const scratch[] = {
        "SELECT COUNT(*), SUM(ORDERCOUNT), SUM(PRICE), MAX(REMARK) FROM DayCONSUME",
        "SELECT COUNT(*), SUM(TOTALMONEY), MAX(REMARK), MAX(JHNO) FROM FOODWLB",
        "SELECT COUNT(*), SUM(SL), SUM(DJ), MAX(REMARK) FROM FOODWLMXB",
    };
    Fingerprint f;
    // Appends each column of each row in order; the same query order every time keeps two
    // fingerprints aligned cell for cell.
    auto read = [&f](Connection &on, const char *sql) {
        Query q(on, QString::fromUtf8(sql));
        q.exec();
        while (q.next())
            for (int i = 0; i < q.raw().record().count(); ++i)
                f.values << q.raw().value(i).toString();
    };
    for (const char *sql : shared)
        read(c, sql);
    for (const char *sql : scratch)
        read(local, sql);
    return f;
}

// A refusal the user can act on: the system's Chinese sentence, never a database message, and not
// "系统正忙" for a value that will fail the same way every time.
QString unclearRefusal(const QString &message, const QString &typed) {
    // Returns empty when the refusal is acceptable, otherwise the reason probe logs as a fault.
    // The tests run in order, so a message is blamed only for the first problem found.
    if (message.trimmed().isEmpty())
        return QStringLiteral("refused without a message");
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // Word-bounded and case-insensitive: SQL verbs, driver names and database error wording all
    // mark a message as database text.
    static const QRegularExpression database(
        QStringLiteral("\\b(SELECT|INSERT|UPDATE|DELETE|ERROR|QPSQL|QSQLITE|syntax|constraint|violates|"
                       "invalid byte|too long|driver)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The value itself, quoted in a refusal, is no database text.
    QString own = message;
    // Removes the value both quoted and bare before the keyword test, so the quote value "1';
    // DELETE FROM DESK; --" echoed in a refusal does not trip on its own DELETE.
    if (!typed.isEmpty())
        own.remove(QuotedTyped(typed)).remove(typed);
    if (database.match(own).hasMatch())
        return QStringLiteral("database text shown: ") + shown(message);
    // This test runs on the whole message, the echoed value included.
    if (!han.match(message).hasMatch())
        return QStringLiteral("not the system's words: ") + shown(message);
    // Only an exact match with the busy text counts; any other Chinese sentence passes.
    if (message == tr8(texts::SystemBusy))
        return QStringLiteral("a database failure shown as busy");
    return {};
}

// The outcome of one call: refused with a message, or done (checked by the probe itself).
struct Outcome {
    // True means the step reported success, and the probe then runs its check and undo.
    bool done = false;
    QString message;
    static Outcome ok() { return {true, {}}; }
    static Outcome refused(const QString &why) { return {false, why}; }
    // Carries over the StepResult's ok flag and message unchanged.
    static Outcome of(const StepResult &r) { return {r.ok, r.message}; }
};

// Holds the report, the shared connection, the log, and a scratch SQLite database in a temporary
// directory that lives as long as the Run.
class Run {
public:
    Run(Connection &c, QTextStream &log) : m_c(c), m_log(log) {
        // The scratch database file sits in m_dir, which is removed with the Run.
        // Schema::openLocal prepares it before any probe uses local().
        m_local = Connection::openSqlite(m_dir.filePath(QStringLiteral("hostile-local.db")));
        Schema::openLocal(*m_local);
    }

    // tried counts every probe, refusedClearly only acceptable refusals, and faults keeps each
    // fault line in order.
    HostileReport report;

    // One input with one value: call runs the step; on a refusal nothing may have changed, when
    // done check says what is wrong with what it did (empty: right) and undo takes it back.
    void probe(const QString &input, const HostileValue &v, const std::function<Outcome()> &call,
               const std::function<QString()> &check = {}, const std::function<void()> &undo = {}) {
        // Counted before the step runs, so a probe that ends in an exception still counts as
        // tried.
        ++report.tried;
        const QString where = input + QStringLiteral(" <- ") + v.name + QStringLiteral(" \"") +
                              shown(v.text) + QLatin1Char('"');
        // Taken before the call and compared only after a refusal, because a completed step is
        // meant to change tables.
        const Fingerprint before = takeFingerprint(m_c, *m_local);
        Outcome out;
        try {
            out = call();
        } catch (const MoneyRangeError &e) {
            out = Outcome::refused(e.message());
        } catch (const DbError &e) {
            fault(where, QStringLiteral("database error escaped: ") + shown(e.message()));
            return;
        } catch (const std::exception &e) {
            fault(where, QStringLiteral("exception: ") + QString::fromUtf8(e.what()));
            return;
        }
        if (!out.done) {
            if (const QString bad = unclearRefusal(out.message, v.text); !bad.isEmpty())
                fault(where, bad);
            else
                ++report.refusedClearly;
            // Any differing cell fails the probe; for example, an OPENDESK row written before the
            // refusal raises its count.
            if (!(takeFingerprint(m_c, *m_local) == before))
                fault(where, QStringLiteral("refused but the database changed"));
            return;
        }
        try {
            // The check runs before the undo so it reads what the step stored. An exception in
            // either becomes a fault instead of ending the whole run.
            if (check)
                if (const QString bad = check(); !bad.isEmpty())
                    fault(where, bad);
            if (undo)
                undo();
        } catch (const std::exception &e) {
            fault(where, QStringLiteral("checking or undoing failed: ") + QString::fromUtf8(e.what()));
        }
    }

    // A read: it may return nothing, but never what does not fit the value (what body says).
    void look(const QString &input, const HostileValue &v, const std::function<QString()> &body) {
        // bad is shared by reference: the call fills it and the check returns it, relying on probe
        // calling the check right after a completed call. Because the call always reports done, a
        // read is never judged as a refusal.
        QString bad;
        probe(
            input, v,
            [&] {
                bad = body();
                return Outcome::ok();
            },
            [&] { return bad; });
    }

    void fault(const QString &where, const QString &what) {
        // Each fault goes to the report and at once to the log with a FAULT prefix, so a long run
        // shows faults as they happen.
        const QString line = where + QStringLiteral(": ") + what;
        report.faults << line;
        m_log << "FAULT " << line << Qt::endl;
    }

    Connection &c() { return m_c; }
    Connection &local() { return *m_local; }

private:
    Connection &m_c;
    QTextStream &m_log;
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_local;
};

// Operator and Station are the operator code and station name every step below runs under.
const QString Operator = QStringLiteral("001");
const QString Station = QStringLiteral("HOSTILE");

// Returns the first column of the first row as text, or an empty QString when the query yields no
// row; parameters are bound by name.
QString one(Connection &c, const QString &sql, const QList<std::pair<QString, QString>> &params = {}) {
    Query q(c, sql);
    for (const auto &[k, v] : params)
        q.bind(k, v);
    q.exec();
    return q.next() ? q.raw().value(0).toString() : QString();
}

// A free desk with no record on it, for the probes to open and clear again.
QString freeDesk(Connection &c, const QString &except = {}) {
    // Picks the highest-numbered desk with status '0' and no OPENDESK row, skipping except. It
    // returns empty when none is left, and callers then skip their probes.
    Query q(c, QStringLiteral("SELECT DESKNO FROM DESK D WHERE STATUS = '0' AND DESKNO <> :x AND NOT EXISTS "
                              "(SELECT 1 FROM OPENDESK O WHERE O.DESKNO = D.DESKNO) ORDER BY DESKNO DESC"));
    q.bind(QStringLiteral(":x"), except).exec();
    return q.next() ? q.text(QStringLiteral("DESKNO")) : QString();
}

// The dishes whose code or quick code starts with typed, as a plain comparison of texts: what a
// search may return at most.
QStringList dishesStartingWith(Connection &c, const QString &typed, Qt::CaseSensitivity cs) {
    // Reads every dish and compares in C++ rather than with SQL LIKE, so % and _ count as plain
    // characters: typed "%" allows only dishes whose code or quick code really starts with "%".
    Query q(c, QStringLiteral("SELECT FOODNO, SHORTCAT FROM CONTENTS"));
    q.exec();
    QStringList out;
    while (q.next())
        if (q.text(QStringLiteral("FOODNO")).startsWith(typed, cs) ||
            q.text(QStringLiteral("SHORTCAT")).startsWith(typed, cs))
            out << q.text(QStringLiteral("FOODNO"));
    return out;
}

QString notAllowed(const QStringList &found, const QStringList &allowed) {
    // The first found code outside allowed becomes the fault text; an empty result always passes.
    for (const QString &no : found)
        if (!allowed.contains(no))
            return QStringLiteral("search matched ") + no +
                   QStringLiteral(" which does not start with the text");
    return {};
}

void searches(Run &run, const HostileValue &v) {
    Connection &c = run.c();
    OrderStore order(c, run.local(), Station, LocalOutMode::All);
    // Computed once per value, from the stored form and case-insensitively, before any of the
    // searches below runs.
    const QStringList allowed = dishesStartingWith(c, asStored(v.text), Qt::CaseInsensitive);
    run.look(QStringLiteral("点菜搜索"), v, [&] {
        QStringList found;
        for (const DishListItem &d : order.SearchDishes(v.text))
            found << d.foodNo;
        return notAllowed(found, allowed);
    });
    run.look(QStringLiteral("点菜编号"), v, [&] {
        const auto d = order.FindDish(v.text);
        return d ? notAllowed({d->foodNo}, allowed) : QString();
    });
    run.look(QStringLiteral("原料编号"), v, [&] {
        const auto d = FindDocumentItem(c, v.text);
        // A code equal to the stored text is accepted as well as any allowed one.
        return d && d->FOODNO != asStored(v.text) && !allowed.contains(d->FOODNO)
                   ? QStringLiteral("found ") + d->FOODNO
                   : QString();
    });
    run.look(QStringLiteral("库存编号"), v, [&] {
        const auto d = FindStockItem(c, v.text);
        return d && !allowed.contains(*d) ? QStringLiteral("found ") + *d : QString();
    });
    run.look(QStringLiteral("领用搜索"), v, [&] {
        QStringList found;
        for (const ConsumptionItem &i : FilterConsumptionItems(c, v.text))
            found << i.FOODNO;
        if (const auto i = FindConsumptionItem(c, v.text))
            found << i->FOODNO;
        return notAllowed(found, allowed);
    });
    run.look(QStringLiteral("配料搜索"), v, [&] {
        QStringList found;
        for (const DishFound &d : FindCandidates(c, QStringLiteral("03"), v.text))
            found << d.FOODNO;
        if (const auto d = LookUpDish(c, v.text))
            found << d->FOODNO;
        return notAllowed(found, allowed);
    });
    run.look(QStringLiteral("会员卡号"), v, [&] {
        // No card or credit account is expected to match a hostile value, so any find or
        // verification at all is a fault. The fixed card "880001" is also tried with the value as
        // its second argument.
        if (FindMemberCard(c, v.text) || VerifyMemberCard(c, v.text, v.text) ||
            VerifyMemberCard(c, QStringLiteral("880001"), v.text))
            return QStringLiteral("a card was found or verified");
        if (FindCreditAccount(c, v.text))
            return QStringLiteral("a credit account was found");
        return QString();
    });
    run.look(QStringLiteral("操作员登录"), v, [&] {
        LoginContext ctx;
        // Tried with the value as both operator code and second argument, then with the real
        // Operator code; any successful login is a fault.
        if (CheckOperatorLogin(c, ctx, v.text, v.text) || CheckOperatorLogin(c, ctx, Operator, v.text))
            return QStringLiteral("logged in");
        return QString();
    });
    run.look(QStringLiteral("查询条件"), v, [&] {
        // A range wide enough to cover any bill, so only the text filter can narrow the rows.
        const QDate from(2000, 1, 1), to(2100, 1, 1);
        const qsizetype n = ReadMemberBills(c, from, to, v.text).rows.size() +
                            ReadCreditBills(c, from, to, v.text).rows.size() +
                            ReadBillLines(c, from, to, v.text).rows.size() +
                            ReadStaffPage(c, StaffPage::OperBills, from, to, v.text).rows.size();
        // An empty key means everybody.
        return n > 0 && !v.text.isEmpty() ? QStringLiteral("a filter matched %1 rows").arg(n) : QString();
    });
    // The analyses' department, shift, category, dispatch, dish and person choices: no code of the
    // venue is such a value, so a choice of it finds nothing (an empty one chooses everything).
    run.look(QStringLiteral("分析条件"), v, [&] {
        if (v.text.isEmpty())
            return QString();
        const QDate from(2000, 1, 1), to(2100, 1, 1);
        // AnalyseSales runs twice, with the value in each of its two text positions. ReadBills
        // gets the value in both of its text positions.
        qint64 n = AnalyseSales(c, {from, to, v.text, {}}).totals.bills +
                   AnalyseSales(c, {from, to, {}, v.text}).totals.bills +
                   ReadBills(c, BillFilter::of(from, to, true, v.text, true, v.text)).rows.size();
        for (const DishFilterKind kind : {DishFilterKind::BigCategory, DishFilterKind::Department,
                                          DishFilterKind::Dispatch, DishFilterKind::Shift, DishFilterKind::Dish})
            n += AnalyseDishes(c, {from, to, kind, v.text, DishSort::FoodNo}).size();
        for (const StaffPage page : {StaffPage::OperDishes, StaffPage::StaffDishes, StaffPage::StaffBillTotals})
            n += ReadStaffPage(c, page, from, to, v.text).rows.size();
        return n > 0 ? QStringLiteral("a choice matched %1 rows").arg(n) : QString();
    });
}

void deskNumbers(Run &run, const HostileValue &v, const QString &openDesk) {
    Connection &c = run.c();
    // Every desk-number step must refuse a hostile number. Each check returns a fault text
    // unconditionally, so any completion is reported. The move and combine probes use the
    // evening's own desk as source.
    run.probe(
        QStringLiteral("开台台号"), v,
        [&] {
            OpenDeskStore open(c, Operator, Station);
            OpenDeskInput in;
            in.deskNo = v.text;
            in.csno = QStringLiteral("01");
            const OpenDeskResult r = open.OpenDesk(in);
            return r.ok ? Outcome::ok() : Outcome::refused(r.message);
        },
        [] { return QStringLiteral("a desk opened under a hostile number"); });
    run.probe(
        QStringLiteral("预订台号"), v,
        [&] {
            QString name;
            return Outcome::of(ReservationStore(c).DeskName(v.text, &name));
        },
        [] { return QStringLiteral("a desk found"); });
    run.probe(
        QStringLiteral("续单台号"), v,
        [&] { return Outcome::of(DeskBillStore(c, Operator).ContinueBill(v.text)); },
        [] { return QStringLiteral("continued"); });
    run.probe(
        QStringLiteral("清台台号"), v,
        [&] { return Outcome::of(DeskBillStore(c, Operator).ClearDesk(v.text)); },
        [] { return QStringLiteral("cleared"); });
    run.probe(
        QStringLiteral("强制清台台号"), v,
        [&] { return Outcome::of(DeskBillStore(c, Operator).ForceClearDesk(v.text)); },
        [] { return QStringLiteral("cleared"); });
    run.probe(
        QStringLiteral("禁用台号"), v, [&] { return Outcome::of(ReservationStore(c).DisableDesk(v.text)); },
        [] { return QStringLiteral("disabled"); });
    run.probe(
        QStringLiteral("转台台号"), v,
        [&] {
            // A refusal here must also leave the own desk where it was, which the fingerprint of
            // DESK and OPENDESK confirms.
            const CombineResult r = DeskMoveStore(c).MoveDesk(openDesk, v.text);
            return Outcome::of(r.step);
        },
        [] { return QStringLiteral("moved"); });
    run.probe(
        QStringLiteral("并台台号"), v,
        [&] {
            const CombineResult r =
                CheckoutStore(c, Operator, Station).CombineBills(openDesk, v.text, QTime(20, 0));
            return Outcome::of(r.step);
        },
        [] { return QStringLiteral("combined"); });
}

// Opening a desk with a hostile guest name, document number, remark, card or discount: refused,
// or opened with exactly that text.
void openingFields(Run &run, const HostileValue &v) {
    Connection &c = run.c();
    const QString desk = freeDesk(c);
    // With no free desk the whole group is skipped, not faulted.
    if (desk.isEmpty())
        return;
    // Each row gives a log label, the OPENDESK column to read back, and a pointer to the
    // OpenDeskInput member. The loop fills one member at a time, so each field is probed alone.
    const struct {
        const char *label, *column;
        QString OpenDeskInput::*field;
    } fields[] = {{"开台客人", "CLIENTNAME", &OpenDeskInput::clientName},
                  {"开台单号", "DOCNO", &OpenDeskInput::docNo},
                  {"开台说明", "REMARK", &OpenDeskInput::remark},
                  {"开台卡号", "CARDNO", &OpenDeskInput::cardNo},
                  {"开台折扣", "REBATE", &OpenDeskInput::rebate}};
    for (const auto &f : fields) {
        // Filled by the call so that the check and undo find the row just opened.
        QString xflsh;
        run.probe(
            tr8(f.label), v,
            [&] {
                OpenDeskInput in;
                in.deskNo = desk;
                in.csno = QStringLiteral("01");
                in.*f.field = v.text;
                const OpenDeskResult r = OpenDeskStore(c, Operator, Station).OpenDesk(in);
                xflsh = r.xflsh;
                return r.ok ? Outcome::ok() : Outcome::refused(r.message);
            },
            [&] {
                // The column name comes from the fixed table above, never from the value; the
                // value is bound as a parameter.
                const QString stored = one(
                    c,
                    QStringLiteral("SELECT %1 FROM OPENDESK WHERE XFLSH = :x").arg(QLatin1String(f.column)),
                    {{QStringLiteral(":x"), xflsh}});
                return stored == asStored(v.text) ? QString()
                                                  : QStringLiteral("stored as \"%1\"").arg(shown(stored));
            },
            [&] { DeskBillStore(c, Operator).ForceClearDesk(desk); });
    }
}

void reservationFields(Run &run, const HostileValue &v) {
    Connection &c = run.c();
    const QString desk = freeDesk(c);
    if (desk.isEmpty())
        return;
    // Each field in turn gets the value in a reservation for tomorrow at 18:00 on a free desk. The
    // reservation is then listed back, compared and deleted.
    const struct {
        const char *label;
        QString Reservation::*field;
    } fields[] = {{"预订客人", &Reservation::clientName},
                  {"预订电话", &Reservation::tel},
                  {"预订单位", &Reservation::clientUnit},
                  {"预订备注", &Reservation::remark},
                  {"预订时间", &Reservation::orderTime}};
    for (const auto &f : fields) {
        // Declared per field and captured by reference by all three lambdas, so the undo deletes
        // the id the save returned.
        Reservation saved;
        ReservationStore store(c);
        run.probe(
            tr8(f.label), v,
            [&] {
                Reservation r;
                r.deskNo = desk;
                r.orderDate = QDate::currentDate().addDays(1);
                // Set before the field assignment, so the 预订时间 row overwrites it with the value.
                r.orderTime = QStringLiteral("18:00:00");
                r.*f.field = v.text;
                return Outcome::of(store.Save(r, &saved));
            },
            [&] {
                // Searches the whole list for the saved id; a missing row is its own fault.
                for (const Reservation &r : store.List())
                    if (r.id == saved.id)
                        return r.*f.field == asStored(v.text)
                                   ? QString()
                                   : QStringLiteral("stored as \"%1\"").arg(shown(r.*f.field));
                return QStringLiteral("saved but not listed");
            },
            [&] { store.Delete(saved.id); });
    }
    run.look(QStringLiteral("预订查询"), v, [&] {
        // The value goes into all four filter fields. No reservation should be kept, except when
        // the value is empty, which keeps them all.
        ReservationFilter filter{v.text, v.text, v.text, v.text};
        const auto rows = ReservationStore::Filter(ReservationStore(c).List(), filter);
        return rows.isEmpty() || v.text.isEmpty() ? QString() : QStringLiteral("the filter kept rows");
    });
}

// The evening's own desk: open with one pending line, for the ordering and checkout probes.
struct OwnDesk {
    // xflsh comes from the desk's OpenDeskResult. pendingId is the desk's one pending line, and 0
    // when adding it failed.
    QString deskNo, xflsh;
    qint64 pendingId = 0;
};

void ordering(Run &run, const HostileValue &v, OwnDesk &d) {
    Connection &c = run.c();
    OrderStore order(c, run.local(), Station, LocalOutMode::All);
    // Looks the pending line up by id on every call and returns a default PendingRow when it is
    // gone.
    const auto pending = [&] {
        for (const PendingRow &r : order.PendingLines(d.xflsh))
            if (r.id == d.pendingId)
                return r;
        return PendingRow{};
    };
    // Read once before any probe; every undo restores count, price and remark from it.
    const PendingRow base = pending();
    const auto edit = [&](Money count, Money price, const QString &remark) {
        // Type, remark1 and zyno are kept from base, so each edit changes only what the probe
        // varies.
        return PendingEdit{count, price, base.type, remark, base.remark1, base.zyno};
    };
    // The figure the call actually parsed, so the check compares with the parsed value rather than
    // the raw text; for example, "-0" is compared as its parsed Money.
    std::optional<Money> typed;
    run.probe(
        QStringLiteral("点菜数量"), v,
        [&] {
            // ReadPendingCount is the dialog's own reading of the text. Its refusal text is judged
            // by unclearRefusal like any other.
            const TypedFigure t = ReadPendingCount(v.text);
            if (!t.value)
                return Outcome::refused(t.refusal);
            typed = t.value;
            return Outcome::of(order.UpdatePendingLine(d.pendingId, edit(*t.value, base.price, base.remark)));
        },
        [&] {
            const PendingRow r = pending();
            return r.count == *typed ? QString() : QStringLiteral("stored %1").arg(r.count.toString());
        },
        [&] { order.UpdatePendingLine(d.pendingId, edit(base.count, base.price, base.remark)); });
    run.probe(
        QStringLiteral("点菜价格"), v,
        [&] {
            const TypedFigure t = ReadPendingPrice(v.text);
            if (!t.value)
                return Outcome::refused(t.refusal);
            typed = t.value;
            return Outcome::of(order.UpdatePendingLine(d.pendingId, edit(base.count, *t.value, base.remark)));
        },
        [&] {
            const PendingRow r = pending();
            return r.price == *typed ? QString() : QStringLiteral("stored %1").arg(r.price.toString());
        },
        [&] { order.UpdatePendingLine(d.pendingId, edit(base.count, base.price, base.remark)); });
    // A remark goes through the confirmation into the shared lines.
    run.probe(
        QStringLiteral("点菜备注"), v,
        [&] {
            // The remark is saved on the pending line first and then confirmed. A failed
            // confirmation puts the old remark back, so the scratch fingerprint, which takes
            // MAX(REMARK), matches again.
            if (StepResult r = order.UpdatePendingLine(d.pendingId, edit(base.count, base.price, v.text)); !r)
                return Outcome::of(r);
            const StepResult r = order.ConfirmOrder(d.xflsh);
            if (!r)
                order.UpdatePendingLine(d.pendingId, edit(base.count, base.price, base.remark));
            return Outcome::of(r);
        },
        [&] {
            // The newest DAYCONSUME line of this desk's record is the one just confirmed.
            const QString stored =
                one(c, QStringLiteral("SELECT REMARK FROM DAYCONSUME WHERE XFLSH = :x ORDER BY ID DESC"),
                    {{QStringLiteral(":x"), d.xflsh}});
            return stored == asStored(v.text) ? QString()
                                              : QStringLiteral("stored as \"%1\"").arg(shown(stored));
        },
        [&] {
            // Confirming used up the pending line, so the undo adds a new one for the same dish.
            // Later probes reach the new id through d.
            const auto id = order.AddPendingLine(d.xflsh, base.foodNo);
            d.pendingId = id.value_or(0);
        });
    // No check: a completed return-order step is not a fault; only the refusal wording and
    // unchanged tables are judged.
    run.probe(QStringLiteral("退单数量"), v, [&] {
        const TypedFigure t = ReadPendingCount(v.text);
        if (!t.value)
            return Outcome::refused(t.refusal);
        return Outcome::of(order.CheckOrderCount(d.xflsh, base.foodNo, tr8("退单"), *t.value));
    });
    // A confirmed line changed afterwards.
    const QString lineId = one(c, QStringLiteral("SELECT ID FROM DAYCONSUME WHERE XFLSH = :x ORDER BY ID"),
                               {{QStringLiteral(":x"), d.xflsh}});
    LineChangeStore lines(c);
    // Read once; each probe varies the count or the price and passes the other as it was.
    const auto before = lines.Line(lineId.toLongLong());
    for (const bool isCount : {true, false}) {
        run.probe(
            isCount ? QStringLiteral("改单数量") : QStringLiteral("改单价格"), v,
            [&] {
                const QString count = isCount ? v.text : before->count.toString();
                const QString price = isCount ? before->price.toString() : v.text;
                // CheckTyped is the dialog's test of the two texts. The parses below are
                // dereferenced only after it accepts them.
                if (const QString why = LineChangeStore::CheckTyped(before->type, count, price);
                    !why.isEmpty())
                    return Outcome::refused(why);
                const LineChangeResult r =
                    lines.SaveLineChange(before->id, {*Money::parse(count.trimmed()),
                                                      *Money::parse(price.trimmed()), before->zyno});
                return r.ok ? Outcome::ok() : Outcome::refused(r.message);
            },
            [&] {
                const auto after = lines.Line(before->id);
                // Only a market-price dish takes a new price.
                const Money want =
                    isCount || before->timePrice ? *Money::parse(v.text.trimmed()) : before->price;
                return (isCount ? after->count : after->price) == want ? QString()
                                                                       : QStringLiteral("stored otherwise");
            },
            [&] {
                // Writes the line back exactly as read before the probes.
                lines.SaveLineChange(before->id, {before->count, before->price, before->zyno});
            });
    }
}

void checkout(Run &run, const HostileValue &v, const OwnDesk &d) {
    Connection &c = run.c();
    CheckoutStore store(c, Operator, Station);
    // A pre-bill with the value as cash and as what was collected.
    run.probe(
        QStringLiteral("付款金额"), v,
        [&] {
            // An unparseable amount is refused with the checkout's own BadAmount text before the
            // store is touched.
            const std::optional<Money> trueMoney = Money::parse(v.text.trimmed());
            if (!trueMoney)
                return Outcome::refused(tr8(texts::checkout::BadAmount));
            PayGrid grid{ReadPayKinds(c)};
            // The first pay kind gets the raw text, while the parsed figure goes in as the
            // collected money.
            grid.rows[0].amount = v.text;
            const ReceiptResult r = store.SaveReceipt(d.deskNo, false, {grid, *trueMoney, Money(), {}, {}});
            return r.ok ? Outcome::ok() : Outcome::refused(r.message);
        },
        [&] {
            // Follows the receipt number from OPENDESK to the receipt lines and to RECEMONEY. Both
            // the sum of the lines and the collected money must equal the parsed value, so a "5"
            // must show 5 in each.
            const QString sklsh = one(c, QStringLiteral("SELECT SKLSH FROM OPENDESK WHERE XFLSH = :x"),
                                      {{QStringLiteral(":x"), d.xflsh}});
            Money paid;
            for (const auto &[kind, amount] : ReadReceiptLines(c, sklsh))
                paid += amount;
            const Money collected =
                Money::fromSql(one(c, QStringLiteral("SELECT TRUEMONEY FROM RECEMONEY WHERE SKLSH = :s"),
                                   {{QStringLiteral(":s"), sklsh}}));
            const Money want = *Money::parse(v.text.trimmed());
            if (collected != want || paid != want)
                return QStringLiteral("receipt collected %1, lines %2")
                    .arg(collected.toString(), paid.toString());
            return QString();
        });
    run.probe(
        QStringLiteral("折扣率"), v, [&] { return Outcome::of(store.ApplyDiscount(d.deskNo, v.text)); },
        [&] {
            const QString stored = one(c, QStringLiteral("SELECT REBATE FROM OPENDESK WHERE XFLSH = :x"),
                                       {{QStringLiteral(":x"), d.xflsh}});
            // Both sides are trimmed, so surrounding spaces in the stored column do not count as a
            // change.
            return stored.trimmed() == asStored(v.text).trimmed()
                       ? QString()
                       : QStringLiteral("stored \"%1\"").arg(shown(stored));
        },
        [&] { store.ApplyDiscount(d.deskNo, QString()); });
    run.probe(
        QStringLiteral("会员卡折扣"), v,
        [&] { return Outcome::of(store.ApplyMemberCard(d.deskNo, v.text, 10)); },
        [] { return QStringLiteral("a hostile card number was taken"); });
    run.probe(
        QStringLiteral("挂帐单位"), v, [&] { return Outcome::of(store.PickCredit(d.deskNo, v.text)); },
        [&] {
            // Empty takes the choice back.
            return v.text.isEmpty() ? QString() : QStringLiteral("a hostile credit account was taken");
        });
    run.probe(
        QStringLiteral("消费方式"), v, [&] { return Outcome::of(store.ChangeConsumeSort(d.deskNo, v.text)); },
        [] { return QStringLiteral("a hostile sort was taken"); });
    run.probe(
        QStringLiteral("结帐客人"), v,
        [&] { return Outcome::of(store.SaveGuests(d.deskNo, {v.text, 2, v.text})); },
        [&] {
            // Only the guest name is read back, although the value is also passed as the last
            // field.
            const QString stored = one(c, QStringLiteral("SELECT CLIENTNAME FROM OPENDESK WHERE XFLSH = :x"),
                                       {{QStringLiteral(":x"), d.xflsh}});
            return stored == asStored(v.text) ? QString()
                                              : QStringLiteral("stored \"%1\"").arg(shown(stored));
        });
}

// Top-up, deduction and repayment: the dialog's reading of the amount, then the step; the balance
// moves by exactly the amount and is moved back.
void balances(Run &run, const HostileValue &v) {
    Connection &c = run.c();
    // Each row gives a fixed account, the query for its balance column, the step and the direction
    // the column must move. For example, DeductCard on 880008 with 50 must move CONSUMEMONEY by
    // -50.
    const struct {
        const char *label, *account, *balanceSql;
        // Every step takes the connection, the account, the amount, a payment kind (empty is cash)
        // and the operator.
        StepResult (*step)(Connection &, const QString &, Money, const QString &, const QString &);
        int sign;
    } steps[] = {
        {"会员续钱", "880006", "SELECT RemainMoney FROM BMEMBER WHERE CARDNO = :a", &TopUpCard, 1},
        {"会员扣减", "880008", "SELECT CONSUMEMONEY FROM BMEMBER WHERE CARDNO = :a", &DeductCard, -1},
        {"挂帐归还", "GZ001", "SELECT OWEMONEY FROM VIPMEMBER WHERE VIPNO = :a", &RepayCredit, -1},
    };
    for (const auto &s : steps) {
        const QString account = QString::fromLatin1(s.account);
        // Re-reads the balance from the database on every call.
        const auto balance = [&] {
            return Money::fromSql(one(c, QString::fromUtf8(s.balanceSql), {{QStringLiteral(":a"), account}}));
        };
        // Read before this step's probes, so the check measures only the probe's movement.
        const Money before = balance();
        Money amount;
        run.probe(
            tr8(s.label), v,
            [&] {
                // ParseAmount is the member dialog's reading; refusing with membertexts::BadAmount
                // mirrors that dialog.
                const std::optional<Money> a = ParseAmount(v.text);
                if (!a)
                    return Outcome::refused(tr8(membertexts::BadAmount));
                amount = *a;
                return Outcome::of(s.step(c, account, amount, QString(), Operator));
            },
            [&] {
                const Money moved = balance() - before;
                // The movement must equal the amount times sign, exactly.
                return moved == amount.timesInt(s.sign)
                           ? QString()
                           : QStringLiteral("balance moved by %1").arg(moved.toString());
            },
            [&] {
                // A top-up or deduction is taken back by its opposite; a repayment stays, as paid.
                if (s.step != &RepayCredit)
                    s.step(c, account, -amount, QString(), Operator);
            });
        run.probe(
            tr8(s.label) + QStringLiteral("卡号"), v,
            [&] { return Outcome::of(s.step(c, v.text, Money::units(1), QString(), Operator)); },
            [] { return QStringLiteral("moved a hostile account"); });
        // Empty is cash.
        run.probe(
            tr8(s.label) + QStringLiteral("付款方式"), v,
            [&] { return Outcome::of(s.step(c, account, Money::units(1), v.text, Operator)); },
            [&] { return v.text.isEmpty() ? QString() : QStringLiteral("took a hostile payment kind"); },
            [&] {
                // Takes the one unit back for a top-up or a deduction, as in the first probe.
                if (s.step != &RepayCredit)
                    s.step(c, account, -Money::units(1), QString(), Operator);
            });
    }
}

void documents(Run &run, const HostileValue &v) {
    Connection &c = run.c();
    Connection &local = run.local();
    // Purchase document header on store "1" and the lowest unit in UNITINFO, reused by all the
    // probes below.
    MaterialDocument doc;
    doc.kind = DocKind::Purchase;
    doc.STNO = QStringLiteral("1");
    doc.UINO = one(c, QStringLiteral("SELECT MIN(UINO) FROM UNITINFO"));
    doc.DJDATE = QDate::currentDate();
    for (const bool remark : {true, false}) {
        // A copy per pass, so the header probes leave doc itself untouched. d.WLNO, filled by the
        // save, is what the check and undo use.
        MaterialDocument d = doc;
        (remark ? d.REMARK : d.JHNO) = v.text;
        run.probe(
            remark ? QStringLiteral("单据备注") : QStringLiteral("单据经手"), v,
            [&] { return Outcome::of(SavePendingDocument(c, local, d, Operator)); },
            [&] {
                // Pending documents live in the scratch store, so the header is read back from
                // local.
                const auto stored = LoadPendingDocument(local, d.WLNO);
                const QString text = stored ? (remark ? stored->REMARK : stored->JHNO) : QString();
                return text == asStored(v.text) ? QString()
                                                : QStringLiteral("stored \"%1\"").arg(shown(text));
            },
            [&] { DeletePendingDocument(local, d.WLNO); });
    }
    // A clean document for the line probes; if it cannot be saved or given a line, the rest is
    // skipped.
    if (!SavePendingDocument(c, local, doc, Operator))
        return;
    const auto item =
        FindDocumentItem(c, one(c, QStringLiteral("SELECT MIN(FOODNO) FROM CONTENTS WHERE FTNO = '01'")));
    QString lineId;
    if (!item || !AddPendingLine(c, local, doc.WLNO, *item, &lineId))
        return;
    for (const int field : {0, 1, 2}) {
        const char *label = field == 0 ? "单据数量" : field == 1 ? "单据单价" : "单据明细备注";
        run.probe(
            tr8(label), v,
            [&] {
                // One field takes the value while the others keep 1 and 2 units, so each probe
                // varies one thing.
                std::optional<Money> quantity = Money::units(1), price = Money::units(2);
                QString remark;
                if (field == 0)
                    quantity = Money::parse(v.text.trimmed());
                else if (field == 1)
                    price = Money::parse(v.text.trimmed());
                else
                    remark = v.text;
                if (!quantity)
                    return Outcome::refused(tr8(texts::material::BadQuantity));
                if (!price)
                    return Outcome::refused(tr8(texts::material::BadPrice));
                if (StepResult r = SavePendingLine(local, lineId, *quantity, *price, remark); !r)
                    return Outcome::of(r);
                // Totals the pending document before execution, so the header carries the line's
                // amount.
                TotalPendingDocument(local, doc.WLNO);
                // Executed, the document moves the stock and the payable by its amounts.
                const ExecuteResult e = ExecuteDocument(c, local, doc.WLNO, Operator, false);
                // A failed step gives its message; a step that succeeded without executing gives
                // the note.
                if (!e.executed())
                    return Outcome::refused(e.step ? e.note : e.step.message);
                return Outcome::ok();
            },
            [&] {
                // Compares the shared database's line amounts with the header total for the same
                // WLNO; lines summing to 6 against a header of 6 pass.
                const Money je =
                    Money::fromSql(one(c, QStringLiteral("SELECT SUM(JE) FROM FOODWLMXB WHERE WLNO = :w"),
                                       {{QStringLiteral(":w"), doc.WLNO}}));
                const Money total =
                    Money::fromSql(one(c, QStringLiteral("SELECT TOTALMONEY FROM FOODWLB WHERE WLNO = :w"),
                                       {{QStringLiteral(":w"), doc.WLNO}}));
                return je == total ? QString()
                                   : QStringLiteral("document total %1, lines %2")
                                         .arg(total.toString(), je.toString());
            });
        // A refused execution keeps the pending document; an executed one is gone from the scratch
        // store, so the next value starts a new one.
        if (!LoadPendingDocument(local, doc.WLNO)) {
            doc.WLNO.clear();
            if (!SavePendingDocument(c, local, doc, Operator) ||
                !AddPendingLine(c, local, doc.WLNO, *item, &lineId))
                return;
        } else {
            // Resets the pending line to 1 unit at 2 with no remark, so the next field starts from
            // the same line.
            SavePendingLine(local, lineId, Money::units(1), Money::units(2), QString());
        }
    }
    // Removes the last pending document from the scratch store.
    DeletePendingDocument(local, doc.WLNO);
}

// A consumption line (领用) with the value as its quantity, remark or store: refused, or saved as
// given and deleted again.
void consumption(Run &run, const HostileValue &v) {
    Connection &c = run.c();
    // The lowest dish code with FTNO '01'; without one the group is skipped.
    const std::optional<ConsumptionItem> item =
        FindConsumptionItem(c, one(c, QStringLiteral("SELECT MIN(FOODNO) FROM CONTENTS WHERE FTNO = '01'")));
    if (!item)
        return;
    const struct {
        const char *label;
        int field; // 0 quantity, 1 remark, 2 store
    } fields[] = {{"领用数量", 0}, {"领用备注", 1}, {"领用仓库", 2}};
    for (const auto &f : fields) {
        // A fresh line per field. The call fills it, and the check and undo then use line.ID from
        // the save.
        ConsumptionLine line = NewConsumptionLine(*item, Operator);
        run.probe(
            tr8(f.label), v,
            [&] {
                if (f.field == 0) {
                    // Trimmed before parsing; an unparseable quantity is refused with the material
                    // texts' BadQuantity.
                    const std::optional<Money> sl = Money::parse(v.text.trimmed());
                    if (!sl)
                        return Outcome::refused(tr8(texts::material::BadQuantity));
                    line.SL = *sl;
                } else if (f.field == 1) {
                    line.REMARK = v.text;
                } else {
                    line.STNO = v.text;
                }
                QString documentNo;
                return Outcome::of(SaveConsumptionLine(c, line, &documentNo, Operator));
            },
            [&] {
                for (const ConsumptionLine &l : LoadPendingConsumption(c))
                    if (l.ID == line.ID)
                        return l.SL == line.SL && l.REMARK == asStored(line.REMARK) && l.STNO == line.STNO
                                   ? QString()
                                   : QStringLiteral("stored otherwise");
                return QStringLiteral("saved but not pending");
            },
            [&] { DeleteConsumptionLine(c, line.ID); });
    }
}

} // namespace

HostileReport RunHostileInputs(Connection &c, QTextStream &log) {
    Run run(c, log);
    // The evening's own desk, with one confirmed and one pending line.
    OwnDesk own;
    // freeDesk may return empty; OpenDesk then refuses and the set-up fault ends the run.
    own.deskNo = freeDesk(c);
    OpenDeskInput in;
    in.deskNo = own.deskNo;
    in.csno = QStringLiteral("01");
    const OpenDeskResult opened = OpenDeskStore(c, Operator, Station).OpenDesk(in);
    if (!opened.ok) {
        run.fault(QStringLiteral("set-up"), QStringLiteral("no desk to open: ") + opened.message);
        return run.report;
    }
    own.xflsh = opened.xflsh;
    OrderStore order(c, run.local(), Station, LocalOutMode::All);
    // The lowest non-market-price dish with FTNO '02'. The change-price probe therefore expects
    // the confirmed line's price to stay.
    const QString dish =
        one(c, QStringLiteral("SELECT MIN(FOODNO) FROM CONTENTS WHERE FTNO = '02' AND TIMEPRICE = 0"));
    // This line is confirmed into DAYCONSUME; the second one added stays pending and its id goes
    // to pendingId, or 0 if adding failed.
    order.AddPendingLine(own.xflsh, dish);
    if (StepResult r = order.ConfirmOrder(own.xflsh); !r) {
        run.fault(QStringLiteral("set-up"), QStringLiteral("no order: ") + r.message);
        return run.report;
    }
    own.pendingId = order.AddPendingLine(own.xflsh, dish).value_or(0);

    // All groups run for one value before the next value starts. ordering may replace
    // own.pendingId, and later values use the new id.
    for (const HostileValue &v : HostileValues()) {
        searches(run, v);
        deskNumbers(run, v, own.deskNo);
        openingFields(run, v);
        reservationFields(run, v);
        ordering(run, v, own);
        checkout(run, v, own);
        balances(run, v);
        documents(run, v);
        consumption(run, v);
    }
    // Reached only after a successful set-up: discards the remaining pending lines and
    // force-clears the own desk.
    order.DiscardPending(own.xflsh);
    DeskBillStore(c, Operator).ForceClearDesk(own.deskNo);
    // One summary line; the individual faults were already logged as they were found.
    log << "hostile inputs tried: " << run.report.tried << ", refused clearly: " << run.report.refusedClearly
        << ", faults: " << run.report.faults.size() << Qt::endl;
    return run.report;
}

} // namespace vz
