// Change notices between workstations: what one connection commits is heard on another's
// listener without any screen's timer, on both back ends.
#include "ChangeNotice.h"
#include "ChangeSpy.h"
#include "DeskStatusCodes.h"
#include "Query.h"
#include "TestDb.h"

#include <QSignalSpy>
#include <QTest>

using namespace vz;
using namespace vz::test;

enum class Step { StatusChange, DeskHeld, DayReset };
Q_DECLARE_METATYPE(Step)

namespace {
const QString A01 = QStringLiteral("A01");
const QString A02 = QStringLiteral("A02");

// One business step on c, committed: a desk's status changes, a step holds a desk while it
// changes its record, or a step changes every desk (as the day close does).
void runStep(Connection &c, Step step, const QString &desk) {
    Transaction t(c);
    switch (step) {
    case Step::StatusChange:
        QVERIFY(ChangeDeskStatus(c, desk, {DeskStatusCode::Free}, DeskStatusCode::Occupied));
        break;
    case Step::DeskHeld:
        QCOMPARE(LockDeskStatus(c, desk), DeskStatusCode::Free);
        Query(c, QStringLiteral("UPDATE DESK SET NAME = 'X' WHERE DESKNO = :d")).bind(QStringLiteral(":d"), desk).exec();
        break;
    case Step::DayReset:
        Query(c, QStringLiteral("UPDATE DESK SET STATUS = '3'")).exec();
        NotifyAllChanged(c);
        break;
    }
    t.commit();
}

bool postgres() {
    return backendUnderTest() == VerType::Net;
}
} // namespace

class TestDbChanges : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The listening workstation and the one that changes things.
    std::unique_ptr<Connection> m_listening;
    std::unique_ptr<Connection> m_other;

private slots:
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_listening = m_db->connect();
        m_other = m_db->connect();
        for (const QString &d : {A01, A02})
            Query(*m_other, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) "
                                           "VALUES (:d, :n, '01', '01', '0')"))
                .bind(QStringLiteral(":d"), d)
                .bind(QStringLiteral(":n"), d)
                .exec();
    }

    void cleanup() {
        m_listening.reset();
        m_other.reset();
        m_db.reset();
    }

    void committedStepIsHeard_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("heard");
        QTest::newRow("status change") << Step::StatusChange << QStringLiteral("desk:A01");
        QTest::newRow("desk held by a step") << Step::DeskHeld << QStringLiteral("desk:A01");
        QTest::newRow("every desk changed") << Step::DayReset << AllChanged;
    }
    void committedStepIsHeard() {
        QFETCH(Step, step);
        QFETCH(QString, heard);
        QSignalSpy spy(&ChangesOn(*m_listening), &ChangeListener::changed);
        runStep(*m_other, step, A01);
        // SQLite tells only that another connection committed.
        QCOMPARE(OnlyChangeSignal(spy), QStringList{postgres() ? heard : AllChanged});
    }

    // Two steps committed back to back reach the screens as one signal naming both desks.
    void burstIsOneSignal() {
        QSignalSpy spy(&ChangesOn(*m_listening), &ChangeListener::changed);
        runStep(*m_other, Step::StatusChange, A01);
        runStep(*m_other, Step::StatusChange, A02);
        QCOMPARE(OnlyChangeSignal(spy),
                 postgres() ? QStringList({QStringLiteral("desk:A01"), QStringLiteral("desk:A02")})
                            : QStringList{AllChanged});
    }

    // A step rolled back tells nobody; the workstation's own commits are shown by its own window.
    void nothingHeard_data() {
        QTest::addColumn<bool>("rolledBack");
        QTest::newRow("rolled back elsewhere") << true;
        QTest::newRow("committed by the listener") << false;
    }
    void nothingHeard() {
        QFETCH(bool, rolledBack);
        QSignalSpy spy(&ChangesOn(*m_listening), &ChangeListener::changed);
        if (rolledBack) {
            Transaction t(*m_other);
            QVERIFY(ChangeDeskStatus(*m_other, A01, {DeskStatusCode::Free}, DeskStatusCode::Occupied));
        } else {
            runStep(*m_listening, Step::StatusChange, A01);
        }
        QTest::qWait(3 * ChangeListener::CheckMs + 2 * ChangeListener::GatherMs);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(GetDeskStatus(*m_other, A01), rolledBack ? DeskStatusCode::Free : DeskStatusCode::Occupied);
    }

    // The server ends the listening session while the workstation is idle: the connection is
    // opened again without any step of its own, the screens are told to reload what they show
    // (notices sent meanwhile are lost), and the next notice is heard.
    void heardAgainAfterReconnect() {
        if (!postgres())
            QSKIP("an SQLite file has no session to lose");
        QSignalSpy spy(&ChangesOn(*m_listening), &ChangeListener::changed);
        const int generation = m_listening->generation();
        Query pid(*m_listening, QStringLiteral("SELECT pg_backend_pid() AS P"));
        QVERIFY(pid.exec().next());
        Query end(*m_other, QStringLiteral("SELECT pg_terminate_backend(:p)"));
        end.bind(QStringLiteral(":p"), pid.integer(QStringLiteral("P"))).exec();

        QCOMPARE(OnlyChangeSignal(spy), QStringList{AllChanged});
        QVERIFY(m_listening->generation() > generation);
        runStep(*m_other, Step::StatusChange, A01);
        QCOMPARE(OnlyChangeSignal(spy), QStringList{QStringLiteral("desk:A01")});
    }
};

QTEST_GUILESS_MAIN(TestDbChanges)
#include "tst_db_changes.moc"
