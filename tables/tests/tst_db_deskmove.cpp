// Moving a party to another desk and combining two desks, on the back end of VZ_TEST_BACKEND.
#include "CheckoutTexts.h"
#include "DeskMoveStore.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "Query.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QSqlRecord>
#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

using Outcome = CombineResult::Outcome;

// Desk number -> serial of its open record in the fixture.
// One case of the status tables: the current desk's status, the typed desk and its status, and
// what the step answers.
void addRow(const QString &name, const char *from, const char *target, const char *targetStatus,
            Outcome outcome, const QString &message) {
    // The outcome goes into an int column, because the data columns are declared with int and
    // compared as int.
    QTest::newRow(qPrintable(name)) << QString::fromLatin1(from) << QString::fromLatin1(target)
                                    << QString::fromLatin1(targetStatus) << int(outcome) << message;
}

// Each desk has one fixed serial: a fixed prefix plus the desk number, so "001" gives
// "Y20261213001001". A desk can therefore hold at most one fixture record.
QString serialOf(const QString &desk) {
    return QStringLiteral("Y20261213001") + desk;
}

} // namespace

class TestDeskMove : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }
    // A false from SetDeskStatus fails the test. QVERIFY returns only from this helper, so the
    // caller carries on.
    void setStatus(const QString &desk, const QString &s) { QVERIFY(SetDeskStatus(*m_c, desk, s)); }
    // An open record with `guests`, one confirmed and one staged line.
    void open(const QString &desk, int guests, const QString &receipt = {}) {
        // Opens the record with BALAFLAG false and as main desk. An empty receipt is stored as
        // NULL through bindTextOrNull.
        Query q(*m_c,
                QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, REMARK, "
                               "BALAFLAG, isMainDesk) VALUES (:x, :d, :s, :desk, :n, :r, :f, :t)"));
        q.bind(QStringLiteral(":x"), serialOf(desk))
            .bind(QStringLiteral(":d"), QDate(2026, 12, 13))
            .bindTextOrNull(QStringLiteral(":s"), receipt)
            .bind(QStringLiteral(":desk"), desk)
            .bind(QStringLiteral(":r"), u8("靠窗"))
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true);
        q.bind(QStringLiteral(":n"), guests).exec();
        for (int i = 1; i <= 2; ++i)
            Query(*m_c,
                  QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                                 "TOTALMONEY, TYPE, Valid) VALUES (:id, :x, 'F1', 'N', 'U', 10000, 10000, "
                                 "10000, :t, :v)"))
                .bind(QStringLiteral(":id"), desk.toInt() * 10 + i)
                .bind(QStringLiteral(":x"), serialOf(desk))
                .bind(QStringLiteral(":t"), u8("点单"))
                .bind(QStringLiteral(":v"), i == 1)
                .exec();
    }
    // Desks, open records and lines, to show that a refused step wrote nothing.
    QString snapshot() {
        // Reads desks, open records and lines in a fixed order. Each row becomes comma-joined
        // trimmed values, so two snapshots compare equal only if nothing in them changed.
        QStringList out;
        for (const char *sql :
             {"SELECT DESKNO, STATUS FROM DESK ORDER BY DESKNO",
              "SELECT XFLSH, DESKNO, CLIENTCOUNT, REMARK, SKLSH, CombineTime FROM OPENDESK ORDER BY XFLSH",
              "SELECT ID, XFLSH FROM DAYCONSUME ORDER BY ID"}) {
            Query q(*m_c, QString::fromLatin1(sql));
            q.exec();
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.raw().record().count(); ++i)
                    row << q.raw().value(i).toString().trimmed();
                out << row.join(QLatin1Char(','));
            }
        }
        return out.join(QLatin1Char('|'));
    }
    // Serials of the desk's open records.
    QStringList records(const QString &desk) {
        // Only records still open (BALAFLAG false) count, so cleared history does not break the
        // one-record rule.
        Query q(*m_c, QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f"));
        q.bind(QStringLiteral(":d"), desk).bind(QStringLiteral(":f"), false).exec();
        QStringList xs;
        while (q.next())
            xs << q.text(QStringLiteral("XFLSH"));
        return xs;
    }
    QStringList lineSerials() {
        Query q(*m_c, QStringLiteral("SELECT DISTINCT XFLSH FROM DAYCONSUME ORDER BY XFLSH"));
        q.exec();
        QStringList xs;
        while (q.next())
            xs << q.text(QStringLiteral("XFLSH"));
        return xs;
    }
    // Every desk in use has exactly one open record, every other desk none.
    void checkInvariant() {
        // All desks are read before records() runs its own queries for each one. A free desk must
        // have no open record; a desk in any other status must have exactly one.
        Query q(*m_c, QStringLiteral("SELECT DESKNO, STATUS FROM DESK"));
        q.exec();
        QList<std::pair<QString, QString>> desks;
        while (q.next())
            desks.append(
                {q.text(QStringLiteral("DESKNO")).trimmed(), q.text(QStringLiteral("STATUS")).trimmed()});
        for (const auto &[desk, status] : desks)
            QCOMPARE(records(desk).size(), status == DeskStatusCode::Free ? 0 : 1);
    }

    // Workstation one runs `mine` and holds its transaction while workstation two runs `theirs`;
    // two's result is what it found once one committed.
    template <typename Step> std::pair<CombineResult, CombineResult> atOnce(Step mine, Step theirs) {
        // Workstation one opens its transaction and runs its step before the second thread starts.
        // The second step can then only wait on one's locks or find them released.
        auto first = m_db->connect();
        CombineResult one, two;
        Transaction held(*first);
        one = mine(*first);
        QThread *t = QThread::create([&] {
            auto c = m_db->connect();
            two = theirs(*c);
        });
        t->start();
        // Commits only once the second workstation is blocked or already done. Otherwise the
        // commit could land before the second step even starts.
        waitUntilBlockedOrDone(*first, t);
        held.commit();
        // The thread has to finish before one and two are read and the lambda's references go out
        // of scope.
        t->wait();
        delete t;
        return {one, two};
    }

private slots:
    // Logs which back end the run uses, so a failure can be matched to it.
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        // Six desks, 001 to 006, all of type '01' in department '01', start free with ORDERNO 1 to
        // 6.
        const char *names[] = {"大厅01", "大厅02", "大厅03", "牡丹厅", "芙蓉厅", "雅座1"};
        for (int i = 0; i < 6; ++i)
            Query(*m_c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) "
                                       "VALUES (:no, :name, '01', '01', '0', :o)"))
                .bind(QStringLiteral(":no"), QStringLiteral("00%1").arg(i + 1))
                .bind(QStringLiteral(":name"), u8(names[i]))
                .bind(QStringLiteral(":o"), i + 1)
                .exec();
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Free ('0') and reserved ('4') targets accept a move. Targets in statuses 1, 2, 3 and 5
    // answer NotInUse, with the desk number before the NotFree text. A current desk in status 0, 2
    // or 3 is refused.
    void moveByStatus_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("targetStatus");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const QString notFree = u8(texts::deskmove::NotFree);
        addRow(QStringLiteral("in use to free"), "1", "002", "0", Outcome::Done, {});
        addRow(QStringLiteral("in use to reserved"), "1", "002", "4", Outcome::Done, {});
        addRow(QStringLiteral("continued to free"), "5", "002", "0", Outcome::Done, {});
        for (const char *s : {"1", "2", "3", "5"})
            addRow(QStringLiteral("target %1").arg(QLatin1String(s)), "1", "002", s, Outcome::NotInUse,
                   QStringLiteral("002") + notFree);
        addRow(QStringLiteral("no such desk"), "1", "999", "0", Outcome::NoSuchDesk,
               QStringLiteral("999") + u8(texts::combine::NoSuchDesk));
        addRow(QStringLiteral("own number"), "1", "001", "1", Outcome::SameDesk, {});
        // The window checks the current desk first; the store checks it again under the lock.
        for (const char *s : {"0", "2", "3"})
            addRow(QStringLiteral("current %1").arg(QLatin1String(s)), s, "002", "0", Outcome::Refused,
                   u8(texts::deskstatus::OnlyInUseMoves));
    }
    void moveByStatus() {
        QFETCH(QString, from);
        QFETCH(QString, target);
        QFETCH(QString, targetStatus);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        // A desk in status Continued ("5") already has receipt S1, which the move must keep.
        open(QStringLiteral("001"), 3, from == DeskStatusCode::Continued ? QStringLiteral("S1") : QString());
        setStatus(QStringLiteral("001"), from);
        // Neither 999 nor the current desk gets a target status. 999 does not exist, and setting
        // 001 would overwrite `from`.
        if (target != QLatin1String("999") && target != QLatin1String("001"))
            setStatus(target, targetStatus);
        const QString before = snapshot();

        const CombineResult r = DeskMoveStore(*m_c).MoveDesk(QStringLiteral("001"), target);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.step.message, message);
        // Any refusal must leave desks, records and lines exactly as they were.
        if (!r.step.ok) {
            QCOMPARE(snapshot(), before);
            return;
        }
        // After a move the old desk is free and the target occupied, even when the target was
        // reserved.
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("001")), DeskStatusCode::Free);
        QCOMPARE(GetDeskStatus(*m_c, target), DeskStatusCode::Occupied);
        QCOMPARE(records(QStringLiteral("001")), QStringList());
        QCOMPARE(records(target), QStringList{serialOf(QStringLiteral("001"))});
        Query q(*m_c, QStringLiteral("SELECT SKLSH, CLIENTCOUNT FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        // The record keeps its receipt and guests; lines stay on their serial.
        QCOMPARE(q.text(QStringLiteral("SKLSH")).trimmed(),
                 from == DeskStatusCode::Continued ? QStringLiteral("S1") : QString());
        QCOMPARE(q.integer(QStringLiteral("CLIENTCOUNT")), 3);
        QCOMPARE(lineSerials(), QStringList{serialOf(QStringLiteral("001"))});
    }

    // A free desk that still carries an open record (left by a crash) never receives a second.
    void moveOntoStrayRecordRefused() {
        // Desk 002 stays free yet holds an open record. The move is refused with OneRecordEach
        // instead of giving 002 two records.
        open(QStringLiteral("001"), 2);
        setStatus(QStringLiteral("001"), DeskStatusCode::Occupied);
        open(QStringLiteral("002"), 2);
        const QString before = snapshot();
        const CombineResult r = DeskMoveStore(*m_c).MoveDesk(QStringLiteral("001"), QStringLiteral("002"));
        QCOMPARE(int(r.outcome), int(Outcome::Refused));
        QCOMPARE(r.step.message, u8(texts::deskmove::OneRecordEach));
        QCOMPARE(snapshot(), before);
    }

    // A combine target must be in use ('1'). Statuses 0, 2, 3 and 5 answer NotInUse. A current
    // desk in status 2 or 5 is refused.
    void combineByStatus_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("targetStatus");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const QString notInUse = QStringLiteral("005") + u8(texts::combine::NotInUse);
        addRow(QStringLiteral("in use into in use"), "1", "005", "1", Outcome::Done, {});
        for (const char *s : {"0", "2", "3", "5"})
            addRow(QStringLiteral("target %1").arg(QLatin1String(s)), "1", "005", s, Outcome::NotInUse,
                   notInUse);
        addRow(QStringLiteral("no such desk"), "1", "999", "1", Outcome::NoSuchDesk,
               QStringLiteral("999") + u8(texts::combine::NoSuchDesk));
        addRow(QStringLiteral("own number"), "1", "002", "1", Outcome::SameDesk, {});
        for (const char *s : {"2", "5"})
            addRow(QStringLiteral("current %1").arg(QLatin1String(s)), s, "005", "1", Outcome::Refused,
                   u8(texts::deskstatus::OnlyOccupiedCombines));
    }
    void combineByStatus() {
        QFETCH(QString, from);
        QFETCH(QString, target);
        QFETCH(QString, targetStatus);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        // Desk 002 with 3 guests combines into 005 with 4. Each has one confirmed and one staged
        // line.
        open(QStringLiteral("002"), 3);
        setStatus(QStringLiteral("002"), from);
        if (target == QLatin1String("005")) {
            open(target, 4);
            setStatus(target, targetStatus);
        }
        const QString before = snapshot();

        // The given time is written into the target's remark.
        const CombineResult r =
            DeskMoveStore(*m_c).CombineDesk(QStringLiteral("002"), target, QTime(20, 15, 3));
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.step.message, message);
        if (!r.step.ok) {
            QCOMPARE(snapshot(), before);
            return;
        }
        Query q(*m_c, QStringLiteral("SELECT XFLSH, CLIENTCOUNT, REMARK, CombineTime FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("XFLSH")), serialOf(QStringLiteral("005")));
        // Guests add up: 3 + 4 = 7.
        QCOMPARE(q.integer(QStringLiteral("CLIENTCOUNT")), 7);
        // The remark holds the combine time followed by the name of the source desk 002.
        QCOMPARE(q.text(QStringLiteral("REMARK")), u8("20:15:03由大厅02并入;"));
        QVERIFY(q.dateTime(QStringLiteral("CombineTime")).isValid());
        QVERIFY(!q.next());
        // Every line now sits on 005's serial, and only 005's record remains.
        QCOMPARE(lineSerials(), QStringList{serialOf(QStringLiteral("005"))});
        Query n(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME"));
        n.exec();
        QVERIFY(n.next());
        QCOMPARE(n.integer(QStringLiteral("N")), 4); // staged lines go along too
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("002")), DeskStatusCode::Free);
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("005")), DeskStatusCode::Occupied);
        checkInvariant();
    }

    // Refusals found only inside the transaction: nothing moves.
    void combineRefusedOnRecords_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("pre-billed") << "prebill" << u8(texts::deskmove::PreBilled);
        QTest::newRow("record gone") << "gone" << u8(texts::deskmove::OneRecordEach);
        QTest::newRow("target record gone") << "targetGone" << u8(texts::deskmove::OneRecordEach);
        QTest::newRow("carries combined bills") << "carries" << u8(texts::combine::IsMainDesk);
    }
    void combineRefusedOnRecords() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        open(QStringLiteral("002"), 3, setup == QLatin1String("prebill") ? QStringLiteral("S9") : QString());
        open(QStringLiteral("005"), 4);
        setStatus(QStringLiteral("002"), DeskStatusCode::Occupied);
        setStatus(QStringLiteral("005"), DeskStatusCode::Occupied);
        if (setup == QLatin1String("gone"))
            exec(QStringLiteral("DELETE FROM OPENDESK WHERE DESKNO = '002'"));
        if (setup == QLatin1String("targetGone"))
            exec(QStringLiteral("DELETE FROM OPENDESK WHERE DESKNO = '005'"));
        if (setup == QLatin1String("carries")) {
            open(QStringLiteral("003"), 2);
            // Desk 003 is tied to 002's serial as a non-main record, so 002 carries a combined
            // bill.
            exec(QStringLiteral("UPDATE OPENDESK SET RELATIONNO = '%1', isMainDesk = 0 WHERE DESKNO = '003'")
                     .arg(serialOf(QStringLiteral("002"))));
            setStatus(QStringLiteral("003"), DeskStatusCode::Settled);
        }
        const QString before = snapshot();
        const CombineResult r =
            DeskMoveStore(*m_c).CombineDesk(QStringLiteral("002"), QStringLiteral("005"), QTime(20, 0));
        QCOMPARE(int(r.outcome), int(Outcome::Refused));
        QCOMPARE(r.step.message, message);
        QCOMPARE(snapshot(), before);
    }

    // Two workstations move two parties onto one free desk: the second finds it taken.
    void concurrentMovesOntoOneDesk() {
        open(QStringLiteral("001"), 2);
        open(QStringLiteral("002"), 5);
        setStatus(QStringLiteral("001"), DeskStatusCode::Occupied);
        setStatus(QStringLiteral("002"), DeskStatusCode::Occupied);
        // Both lambdas are wrapped in std::function, so they share the single Step type the
        // template takes.
        const auto [one, two] = atOnce<std::function<CombineResult(Connection &)>>(
            [](Connection &c) {
                return DeskMoveStore(c).MoveDesk(QStringLiteral("001"), QStringLiteral("004"));
            },
            [](Connection &c) {
                return DeskMoveStore(c).MoveDesk(QStringLiteral("002"), QStringLiteral("004"));
            });
        QVERIFY(one.step.ok);
        // Workstation two waited for one's commit, then found 004 occupied. It answers NotInUse
        // with 004 and the NotFree text, and its own record stays on 002.
        QCOMPARE(int(two.outcome), int(Outcome::NotInUse));
        QCOMPARE(two.step.message, QStringLiteral("004") + u8(texts::deskmove::NotFree));
        QCOMPARE(records(QStringLiteral("004")), QStringList{serialOf(QStringLiteral("001"))});
        QCOMPARE(records(QStringLiteral("002")), QStringList{serialOf(QStringLiteral("002"))});
        checkInvariant();
    }

    // A into B while B into A, both ways round the desk numbers: the first wins, the second finds
    // its target freed and stops; every desk keeps one record or none.
    void concurrentCrossCombine_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("lower into higher first") << "002"
                                                 << "005";
        QTest::newRow("higher into lower first") << "005"
                                                 << "002";
    }
    void concurrentCrossCombine() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        open(a, 2);
        open(b, 3);
        setStatus(a, DeskStatusCode::Occupied);
        setStatus(b, DeskStatusCode::Occupied);
        // One combines a into b and holds. Two tries b into a, finds a freed after the commit, and
        // is refused.
        const auto [one, two] = atOnce<std::function<CombineResult(Connection &)>>(
            [&](Connection &c) { return DeskMoveStore(c).CombineDesk(a, b, QTime(20, 0)); },
            [&](Connection &c) { return DeskMoveStore(c).CombineDesk(b, a, QTime(20, 0)); });
        QVERIFY(one.step.ok);
        QVERIFY(!two.step.ok);
        QCOMPARE(records(a), QStringList());
        QCOMPARE(records(b), QStringList{serialOf(b)});
        QCOMPARE(lineSerials(), QStringList{serialOf(b)});
        Query q(*m_c, QStringLiteral("SELECT CLIENTCOUNT FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        // b's record keeps both parties' guests: 2 + 3 = 5. Both desk orders run, so neither
        // locking order breaks this.
        QCOMPARE(q.integer(QStringLiteral("CLIENTCOUNT")), 5);
        checkInvariant();
    }
};

QTEST_GUILESS_MAIN(TestDeskMove)
#include "tst_db_deskmove.moc"
