#include "UiTest.h"

#include "CleanupStore.h"
#include "DbTexts.h"
#include "DeskBillStore.h"
#include "DeskSetupStore.h"
#include "DeskStatusCodes.h"
#include "MaterialStore.h"
#include "MaterialTexts.h"
#include "Messages.h"
#include "Routing.h"
#include "ShiftStore.h"
#include "StaffStore.h"
#include "StepResult.h"
#include "StockStore.h"
#include "SysVariables.h"
#include "Texts.h"
#include "TfrmBase.h"

#include <QSqlRecord>
#include <QThread>

using namespace vz;
using namespace vz::test;

// A database failure in a step of any folder reaches the window's guarded step, which names its
// kind, and the step leaves the database as it was. On PostgreSQL the failures are real: a second
// workstation holds the desk row (or the whole table for a read), a third ends the waiting
// connection. SQLite has no dropped connection and no statement time limit: there the
// connection's test fault stands in for those two.
namespace {

enum class Fault { Lost, TimedOut, RowHeld, Duplicate };

struct Step {
    const char *folder;
    const char *table; // what the step reads or writes first
    // The status the step writes to desk "101" (empty: the step only reads).
    QString writes;
    std::function<StepResult(Connection &)> run;
    // A lock wait told in the step's own words instead of the general sentence.
    const char *busyText = dbtexts::Busy;
    // A step that writes another table than DESK: the rows it needs, and the rows and unique
    // index UX_TEST after which its own write is refused. The snapshot compares the whole table.
    QStringList needs = {};
    QStringList clash = {};
    // Further tables the step writes, compared whole.
    QStringList watch = {};
    // Done once the rows are in, before the fault: what the step needs beside rows.
    std::function<void(Connection &, test::TestDatabase &)> prepare = {};
    // A step that only deletes writes no value the database could refuse.
    bool onlyDeletes = false;
    // One statement outside a transaction: it waits for the row while being prepared, before
    // anything was sent, and is then prepared again on a new connection by design.
    bool outsideTransaction = false;

    bool isWrite() const { return !writes.isEmpty() || !clash.isEmpty() || onlyDeletes; }
};

// A purchase of the stock folder waiting on a workstation's scratch store, for its execution.
struct PendingPurchase {
    std::unique_ptr<Connection> local;
    QString wlno;

    void prepare(Connection &c, test::TestDatabase &db) {
        QVERIFY(SetSysVariable(c, QStringLiteral("BusiDate"), QStringLiteral("2024-05-06")));
        local = db.connectLocal();
        MaterialDocument doc;
        doc.STNO = QStringLiteral("01");
        doc.UINO = QStringLiteral("001");
        doc.ZYNO = QStringLiteral("0001");
        doc.DJDATE = QDate(2024, 5, 6);
        QVERIFY(SavePendingDocument(c, *local, doc, QStringLiteral("001")).ok);
        wlno = doc.WLNO;
        const std::optional<DocumentItem> item = FindDocumentItem(c, QStringLiteral("9001"));
        QVERIFY(item);
        QString id;
        QVERIFY(AddPendingLine(c, *local, wlno, *item, &id).ok);
        QVERIFY(SavePendingLine(*local, id, Money::units(2), Money::units(3), {}).ok);
        TotalPendingDocument(*local, wlno);
    }
};

// A cashier's handover of a shift with nothing taken, against the figures shown to them.
struct EmptyHandover {
    ShiftReport shown;

    void prepare(Connection &c) {
        QVERIFY(SetSysVariable(c, QStringLiteral("BusiDate"), QStringLiteral("2024-05-06")));
        shown = LoadShiftReport(c, QStringLiteral("001"));
    }
};

QList<Step> steps() {
    const QDate day(2024, 5, 6);
    const auto purchase = std::make_shared<PendingPurchase>();
    const auto handover = std::make_shared<EmptyHandover>();
    return {
        {"core: desk status", "DESK", {},
         [](Connection &c) {
             GetDeskStatus(c, QStringLiteral("101"));
             return StepResult::done();
         }},
        {"tables: open the desk", "DESK", DeskStatusCode::Occupied,
         [](Connection &c) {
             Transaction t(c);
             if (!ChangeDeskStatus(c, QStringLiteral("101"), {DeskStatusCode::Free}, DeskStatusCode::Occupied))
                 return StepResult::refused(QStringLiteral("not free"));
             t.commit();
             return StepResult::done();
         }},
        {"tables: continue the bill", "DESK", DeskStatusCode::Continued,
         [](Connection &c) { return DeskBillStore(c, QStringLiteral("001")).ContinueBill(QStringLiteral("101")); },
         texts::SystemBusy},
        {"dispatch: stations", "OUTROOMSET", {},
         [](Connection &c) {
             GetStationCount(c);
             return StepResult::done();
         }},
        {"reports: credit bills", "vwVIP", {},
         [day](Connection &c) {
             ReadCreditBills(c, day, day, {});
             return StepResult::done();
         }},
        {"cash: opening floats", "INITMONEY", {},
         [](Connection &c) {
             SaveFloats(c, QStringLiteral("001"), {{QStringLiteral("01"), Money::units(100)}});
             return StepResult::done();
         },
         dbtexts::Busy,
         {QStringLiteral("INSERT INTO INITMONEY (BNNO, PSNO, StartMoney) VALUES ('001', '01', 0)")},
         {QStringLiteral("INSERT INTO INITMONEY (BNNO, PSNO, StartMoney) VALUES ('002', '01', %1)")
              .arg(Money::units(100).raw()),
          QStringLiteral("CREATE UNIQUE INDEX UX_TEST ON INITMONEY (StartMoney)")}},
        {"setup: new department", "DEPARTSORT", {},
         [](Connection &c) {
             return SaveDepartment(c, {}, {QStringLiteral("02"), u("二楼")}, QStringLiteral("001"));
         },
         dbtexts::Busy,
         {},
         {QStringLiteral("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('09', '二楼')"),
          QStringLiteral("CREATE UNIQUE INDEX UX_TEST ON DEPARTSORT (DSName)")}},
        {"cash: shift handover", "SYSVARIABLE", {},
         [handover](Connection &c) {
             const HandoverResult h =
                 HandOver(c, {QStringLiteral("001"), QStringLiteral("WS1"), {}, {}, handover->shown});
             return h.status == HandoverResult::Status::Done ? StepResult::done()
                                                             : StepResult::refused(QStringLiteral("changed"));
         },
         dbtexts::Busy,
         {QStringLiteral("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', 'a'), ('02', 'b')"),
          QStringLiteral("INSERT INTO WORKSHIFT (WSNAME, NMNO) VALUES ('WS1', '01')")},
         // The handover's record of a shift with nothing taken is refused after this one.
         {QStringLiteral("INSERT INTO PAY (JKLSH, RECCOUNT) VALUES ('J0', 0)"),
          QStringLiteral("CREATE UNIQUE INDEX UX_TEST ON PAY (RECCOUNT)")},
         {QStringLiteral("PAY"), QStringLiteral("PAYLIST"), QStringLiteral("WORKSHIFT"),
          QStringLiteral("INITMONEY")},
         [handover](Connection &c, test::TestDatabase &) { handover->prepare(c); }},
        {"maintenance: workstation monitor", "WORKSTATIONSTATUS", {},
         [](Connection &c) {
             LoadWorkstations(c);
             return StepResult::done();
         }},
        {"maintenance: delete a workstation's row", "WORKSTATIONSTATUS", {},
         [](Connection &c) {
             DeleteWorkstationRow(c, QStringLiteral("WS9"));
             return StepResult::done();
         },
         dbtexts::Busy,
         {QStringLiteral("INSERT INTO WORKSTATIONSTATUS (WSNAME, BNNO) VALUES ('WS9', '001')")},
         {},
         {},
         {},
         true,
         true},
        {"stock: execute a purchase", "SYSVARIABLE", {},
         [purchase](Connection &c) {
             const ExecuteResult r =
                 ExecuteDocument(c, *purchase->local, purchase->wlno, QStringLiteral("001"), false);
             return r.executed() ? StepResult::done() : StepResult::refused(r.step ? r.note : r.step.message);
         },
         texts::material::SystemBusy,
         {QStringLiteral("INSERT INTO STORE (STNO, STNAME) VALUES ('01', 'main')"),
          QStringLiteral("INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (2, 1, 'veg')"),
          QStringLiteral("INSERT INTO UNITINFO (UINO, UINAME, UISHORTNAME, UTNO, NOPAY) VALUES "
                         "('001', 'fish co', 'fish', 2, 0)"),
          QStringLiteral("INSERT INTO GZRYB (ZYNO, NAME) VALUES ('0001', 'li')"),
          QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, UNIT, FTNO, PRICE, COST) VALUES "
                         "('9001', 'pork', 'jin', '01', 300000, 250000)")},
         // The posted document's header is refused after this one of the same store.
         {QStringLiteral("INSERT INTO FOODWLB (WLNO, STNO, VALIDFLAG) VALUES ('X1', '01', 1)"),
          QStringLiteral("CREATE UNIQUE INDEX UX_TEST ON FOODWLB (STNO)")},
         {QStringLiteral("FOODWLB"), QStringLiteral("FOODWLMXB"), QStringLiteral("DAYJZB"),
          QStringLiteral("UNITINFO"), QStringLiteral("GYSJSWLB")},
         [purchase](Connection &c, test::TestDatabase &db) { purchase->prepare(c, db); }},
        {"stock: opening list", "CONTENTS", {},
         [](Connection &c) { return AddToOpeningList(c, QStringLiteral("F1"), QStringLiteral("001")); },
         dbtexts::Busy,
         {QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, FTNO) VALUES ('F1', 'A', '01')")},
         {QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, FTNO, StoreFlag) VALUES ('F9', 'B', '01', 1)"),
          QStringLiteral("CREATE UNIQUE INDEX UX_TEST ON CONTENTS (StoreFlag)")}},
    };
}

const char *faultName(Fault f) {
    switch (f) {
    case Fault::Lost:
        return "connection dropped";
    case Fault::TimedOut:
        return "statement time-out";
    case Fault::RowHeld:
        return "row held by another workstation";
    case Fault::Duplicate:
        return "unique violation";
    }
    return "";
}

class Probe : public TfrmBase {
public:
    Probe() : TfrmBase(nullptr, u("探测")) {}
};

void exec(Connection &c, const QString &sql) {
    QSqlQuery q(c.db());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

// Every row of a table, in a fixed order.
QString tableRows(Connection &c, const QString &table) {
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("SELECT * FROM ") + table))
        return q.lastError().text();
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows.join(QLatin1Char(';'));
}

QString snapshot(Connection &c, const Step &s) {
    Query q(c, QStringLiteral("SELECT DESKNO, STATUS FROM DESK ORDER BY DESKNO"));
    q.exec();
    QStringList rows;
    while (q.next())
        rows << q.text(QStringLiteral("DESKNO")) + QLatin1Char('=') + q.text(QStringLiteral("STATUS")).trimmed();
    for (const char *table : {"OPENDESK", "ACCOUNTMOVE", "DAYCONSUME"}) {
        Query n(c, QStringLiteral("SELECT COUNT(*) AS N FROM ") + QLatin1String(table));
        n.exec();
        rows << QString::number(n.next() ? n.integer(QStringLiteral("N")) : -1);
    }
    if (!s.needs.isEmpty() || !s.clash.isEmpty())
        rows << tableRows(c, QLatin1String(s.table));
    for (const QString &table : s.watch)
        rows << tableRows(c, table);
    return rows.join(QLatin1Char(' '));
}

} // namespace

class TestUiFailures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    void failureIsNamedAndChangesNothing_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("fault");
        const QList<Step> all = steps();
        for (int s = 0; s < all.size(); ++s)
            for (Fault f : {Fault::Lost, Fault::TimedOut, Fault::RowHeld, Fault::Duplicate}) {
                // A read waits for no row and writes no value; a delete writes no value.
                if (!all[s].isWrite() && (f == Fault::RowHeld || f == Fault::Duplicate))
                    continue;
                if (all[s].onlyDeletes && f == Fault::Duplicate)
                    continue;
                QTest::addRow("%s, %s", all[s].folder, faultName(f)) << s << int(f);
            }
    }
    void failureIsNamedAndChangesNothing() {
        QFETCH(int, step);
        QFETCH(int, fault);
        const Step s = steps().at(step);
        const Fault f = Fault(fault);
        const bool pg = backendUnderTest() == VerType::Net;

        TestDatabase db;
        db.createSchema();
        auto c = db.connect();
        exec(*c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
                                "('101', 'A1', '01', '01', '%1')")
                     .arg(s.writes == DeskStatusCode::Continued ? DeskStatusCode::Settled : DeskStatusCode::Free));
        for (const QString &sql : s.needs)
            exec(*c, sql);
        if (f == Fault::Duplicate && !s.clash.isEmpty()) {
            for (const QString &sql : s.clash)
                exec(*c, sql);
        } else if (f == Fault::Duplicate) {
            // A rule the venue's database does not have, so that the step's own write is refused.
            exec(*c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
                                    "('109', 'A9', '01', '01', '%1')")
                         .arg(s.writes));
            exec(*c, QStringLiteral("CREATE UNIQUE INDEX UX_TEST ON DESK (STATUS)"));
        }
        if (s.prepare) {
            s.prepare(*c, db);
            if (QTest::currentTestFailed())
                return;
        }
        const QString before = snapshot(*c, s);

        // Another workstation in the way: the row (for a write) or the whole table (for a read).
        auto holder = db.connect();
        const bool hold = f == Fault::RowHeld || (pg && f != Fault::Duplicate);
        if (hold) {
            holder->begin();
            if (!pg)
                exec(*holder, QStringLiteral("UPDATE DESK SET NAME = NAME WHERE DESKNO = '109'"));
            else if (!s.isWrite())
                exec(*holder, QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(s.table));
            else if (s.writes.isEmpty())
                // Reads pass, every write of the table waits (a new row as well as a changed one).
                exec(*holder, QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(s.table));
            else
                exec(*holder, QStringLiteral("SELECT STATUS FROM DESK WHERE DESKNO = '101' FOR UPDATE"));
        }
        if (f == Fault::RowHeld) {
            if (pg)
                exec(*c, QStringLiteral("SELECT set_config('lock_timeout', '300', false)"));
            else
                c->setBusyTimeout(100);
        }
        if (f == Fault::TimedOut) {
            if (pg) {
                c->setStatementTimeout(300);
                exec(*c, QStringLiteral("SELECT set_config('lock_timeout', '20000', false)"));
            } else {
                c->failNextStatementForTest(DbError::Kind::Timeout, QLatin1String(s.table));
            }
        }
        // A read that lost its connection is sent once more on a new one by design (as is a lone
        // statement that was not sent yet); the fault stands for a server that stays away. A write
        // is ended while it waits for the row.
        QThread *killer = nullptr;
        if (f == Fault::Lost) {
            if (pg && s.isWrite() && !s.outsideTransaction) {
                killer = QThread::create([&db] {
                    auto k = db.connect();
                    for (int i = 0; i < 500; ++i) {
                        QSqlQuery q(k->db());
                        // Only this test's database: a test running beside it may be waiting on a lock too.
                        if (q.exec(QStringLiteral("SELECT l.pid FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                                  "WHERE NOT l.granted AND a.datname = current_database()")) &&
                            q.next()) {
                            QSqlQuery(k->db()).exec(
                                QStringLiteral("SELECT pg_terminate_backend(%1)").arg(q.value(0).toInt()));
                            return;
                        }
                        QThread::msleep(20);
                    }
                });
                killer->start();
            } else {
                if (pg)
                    holder->rollback();
                c->failNextStatementForTest(DbError::Kind::Lost, QLatin1String(s.table));
            }
        }

        MessageRecorder messages;
        Probe w;
        w.guarded([&] {
            if (const StepResult r = s.run(*c); !r)
                Messages::info(&w, r.message);
        });
        if (killer) {
            killer->wait();
            delete killer;
        }
        holder->rollback();

        QCOMPARE(messages.messages().size(), 1);
        const QString shown = messages.lastText();
        const char *expected = f == Fault::Lost       ? dbtexts::Lost
                               : f == Fault::TimedOut ? dbtexts::TimedOut
                               : f == Fault::RowHeld  ? s.busyText
                                                      : dbtexts::Refused;
        // A write whose answer was lost may have been done: that sentence differs after the comma.
        const QString first = shown.section(QLatin1Char('\n'), 0, 0);
        if (f == Fault::Lost)
            QVERIFY2(first == u(dbtexts::Lost) || first == u(dbtexts::LostUnsure), qPrintable(shown));
        else
            QVERIFY2(first == u(expected), qPrintable(shown));

        if (f == Fault::Duplicate)
            exec(*c, QStringLiteral("DROP INDEX UX_TEST"));
        c->setStatementTimeout(Connection::DefaultStatementTimeoutMs);
        QCOMPARE(snapshot(*c, s), before);
    }

    // How the drivers' error codes are read: the kind decides the sentence the user sees.
    void failureKinds_data() {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        const auto row = [](const char *name, bool pg, const char *code, const char *text, DbError::Kind k) {
            QTest::newRow(name) << pg << QString::fromLatin1(code) << QString::fromLatin1(text) << int(k);
        };
        row("pg lock timeout", true, "55P03", "", DbError::Kind::Busy);
        row("pg deadlock", true, "40P01", "", DbError::Kind::Busy);
        row("pg serialisation", true, "40001", "", DbError::Kind::Busy);
        row("pg statement timeout", true, "57014", "", DbError::Kind::Timeout);
        row("pg unique", true, "23505", "", DbError::Kind::Refused);
        row("pg foreign key", true, "23503", "", DbError::Kind::Refused);
        row("pg not null", true, "23502", "", DbError::Kind::Refused);
        row("pg check", true, "23514", "", DbError::Kind::Refused);
        row("pg text too long", true, "22001", "", DbError::Kind::Refused);
        row("pg syntax", true, "42601", "", DbError::Kind::Other);
        row("sqlite busy", false, "5", "", DbError::Kind::Busy);
        row("sqlite locked", false, "6", "", DbError::Kind::Busy);
        row("sqlite busy snapshot", false, "517", "", DbError::Kind::Busy);
        row("sqlite locked by text", false, "", "database is locked", DbError::Kind::Busy);
        row("sqlite constraint", false, "19", "", DbError::Kind::Refused);
        row("sqlite unique", false, "2067", "", DbError::Kind::Refused);
        row("sqlite foreign key", false, "787", "", DbError::Kind::Refused);
        row("sqlite no table", false, "1", "no such table: X", DbError::Kind::Other);
    }
    void failureKinds() {
        QFETCH(bool, postgres);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(int, kind);
        const QSqlError e(QString(), text, QSqlError::StatementError, code);
        QCOMPARE(int(Connection::kindOf(e, postgres)), kind);
    }
};

QTEST_MAIN(TestUiFailures)
#include "tst_ui_failures.moc"
