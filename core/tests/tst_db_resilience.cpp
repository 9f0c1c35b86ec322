#include "UiTest.h"

#include "DbHealth.h"
#include "DbTexts.h"
#include "GuardedApplication.h"
#include "Messages.h"
#include "Texts.h"
#include "TfrmBaseDesk.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <csignal>
#include <thread>

using namespace vz;
using namespace vz::test;

namespace {

// A desk window with one step that writes two areas in one transaction and an activation that
// reads them, as the front desk's windows do.
class ProbeWindow : public TfrmBaseDesk {
public:
    explicit ProbeWindow(std::function<void()> save) : TfrmBaseDesk(nullptr, u("探测")) {
        setReportTitle(u("探测"));
        saveButton = addFunctionButton(u("F2 保存"), Qt::Key_F2, std::move(save));
    }
    std::function<void()> onActivate;
    QPushButton *saveButton = nullptr;

protected:
    void FormActivate() override {
        if (onActivate)
            onActivate();
    }
};

void insertArea(Connection &c, const QString &no) {
    Query(c, QStringLiteral("INSERT INTO AREA (ANO, ANAME) VALUES (:ANO, :ANO)"))
        .bind(QStringLiteral(":ANO"), no)
        .exec();
}

// Two rows that belong together; between runs after the first is written.
void insertPair(Connection &c, const QString &a, const QString &b,
                const std::function<void()> &between = {}) {
    Transaction t(c);
    insertArea(c, a);
    if (between)
        between();
    insertArea(c, b);
    t.commit();
}

QStringList areas(Connection &c) {
    Query q(c, QStringLiteral("SELECT ANO FROM AREA ORDER BY ANO"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("ANO"));
    return out;
}

QString setting(Connection &c, const char *name) {
    Query q(c, QStringLiteral("SELECT current_setting(:N) AS V"));
    q.bind(QStringLiteral(":N"), name).exec();
    return q.next() ? q.text(QStringLiteral("V")) : QString();
}

// A PostgreSQL server of this test alone: the shared test server serves other tests meanwhile.
class PrivateServer {
public:
    PrivateServer() {
        run(QStringLiteral("start"));
        const auto m = QRegularExpression(QStringLiteral("VZ_TEST_PG_PORT=(\\d+)")).match(m_output);
        if (m.hasMatch())
            m_port = m.captured(1).toInt();
        for (const char *name : {"VZ_TEST_PG_HOST", "VZ_TEST_PG_PORT", "VZ_TEST_PG_USER"})
            m_saved.append({name, qgetenv(name)});
        qputenv("VZ_TEST_PG_HOST", "127.0.0.1");
        qputenv("VZ_TEST_PG_PORT", QByteArray::number(m_port));
        qputenv("VZ_TEST_PG_USER", "postgres");
    }
    ~PrivateServer() {
        run(QStringLiteral("stop"));
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
    }
    bool up() const { return m_port > 0; }
    bool stop() { return run(QStringLiteral("stop")); }
    bool resume() { return run(QStringLiteral("resume")); }

private:
    // The script's waits are bounded by pg_ctl's own time-out.
    bool run(const QString &command) {
        QProcess p;
        p.start(QStringLiteral("bash"),
                {QStringLiteral(VZ_SOURCE_DIR "/scripts/pg-test-server.sh"), command, m_dir.path()});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("pg-test-server.sh %s: %s", qPrintable(command), p.readAllStandardError().constData());
            return false;
        }
        m_output = QString::fromUtf8(p.readAllStandardOutput());
        return true;
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_output;
    QList<std::pair<const char *, QByteArray>> m_saved;
};

} // namespace

class TestResilience : public QObject {
    Q_OBJECT

private slots:
    // An activation that fails says so once, not at every activation that closing the box
    // brings; the window stays usable, and a new failure after a good activation shows again.
    void activationFailureShownOncePerEpisode() {
        TestDatabase tdb;
        tdb.createSchema();
        auto dm = adoptLoggedIn(tdb, u("管理员"), u("经理"));
        bool failing = true;
        ProbeWindow w([&] { insertPair(dm->db(), QStringLiteral("01"), QStringLiteral("02")); });
        w.onActivate = [&] {
            if (failing)
                Query(dm->db(), QStringLiteral("SELECT * FROM NO_SUCH_TABLE")).exec();
        };
        MessageRecorder rec;
        QVERIFY(activate(&w));
        QCOMPARE(rec.messages().size(), 1);
        for (int i = 0; i < 3; ++i)
            QVERIFY(reactivate(&w));
        QCOMPARE(rec.messages().size(), 1);

        w.saveButton->click();
        QCOMPARE(areas(dm->db()), (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
        QCOMPARE(rec.messages().size(), 1);

        failing = false;
        QVERIFY(reactivate(&w));
        failing = true;
        QVERIFY(reactivate(&w));
        QCOMPARE(rec.messages().size(), 2);
        QVERIFY(rec.lastText().contains(QStringLiteral("NO_SUCH_TABLE"), Qt::CaseInsensitive));
    }

    // The server goes away under an open window and comes back: one message, nothing half
    // written, no box at each activation, the status bar tells, and the same connection works
    // again once the server is back.
    void serverStoppedAndStartedAgain() {
        if (backendUnderTest() != VerType::Net)
            QSKIP("an SQLite file has no server to lose");
        PrivateServer server;
        QVERIFY(server.up());
        TestDatabase tdb;
        tdb.createSchema();
        auto dm = adoptLoggedIn(tdb, u("管理员"), u("经理"));
        Connection &c = dm->db();
        auto idleReader = tdb.connect();
        auto idleWriter = tdb.connect();
        // Statements prepared before the outage and sent after it.
        Query pendingRead(*idleReader, QStringLiteral("SELECT ANO FROM AREA ORDER BY ANO"));
        Query pendingWrite(*idleWriter, QStringLiteral("INSERT INTO AREA (ANO, ANAME) VALUES ('P1', 'P1')"));

        bool stopInside = true;
        QStringList keys{QStringLiteral("H1"), QStringLiteral("H2")};
        ProbeWindow w([&] {
            insertPair(c, keys[0], keys[1], [&] {
                if (stopInside)
                    QVERIFY(server.stop());
            });
        });
        w.onActivate = [&] { areas(c); };
        MessageRecorder rec;
        QVERIFY(activate(&w));
        QVERIFY(rec.messages().isEmpty());
        QCOMPARE(w.statusPanelText(0), QString());

        // The server stops between the two rows of one step.
        w.saveButton->click();
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY2(rec.lastText().startsWith(u(dbtexts::Lost)), qPrintable(rec.lastText()));
        QCOMPARE(w.statusPanelText(0), u(texts::DatabaseUnreachable));

        for (int i = 0; i < 3; ++i)
            QVERIFY(reactivate(&w));
        QVERIFY(!w.guardedQuiet([&] { areas(c); }));
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(w.statusPanelText(0), u(texts::DatabaseUnreachable));

        // A user's step during the outage is told each time.
        stopInside = false;
        w.saveButton->click();
        QCOMPARE(rec.messages().size(), 2);

        QVERIFY(rec.lastText().startsWith(u(dbtexts::Lost)));

        QVERIFY(server.resume());
        // The window's clock finds the server back and opens the connection again.
        QTRY_COMPARE_WITH_TIMEOUT(w.statusPanelText(0), QString(), 30000);
        QVERIFY(!c.isBroken());
        keys = QStringList{QStringLiteral("K1"), QStringLiteral("K2")};
        w.saveButton->click();
        QCOMPARE(rec.messages().size(), 2);
        // Nothing of the pair the outage broke half-way.
        QCOMPARE(areas(c), keys);
        QCOMPARE(w.statusPanelText(0), QString());

        // Connections that slept through the restart answer their first statement.
        QCOMPARE(areas(*idleReader), keys);
        QCOMPARE(pendingRead.exec().next(), true);
        QCOMPARE(pendingRead.text(QStringLiteral("ANO")), keys[0]);
        // A write whose answer was lost is not sent again: it might have been done.
        try {
            pendingWrite.exec();
            QFAIL("a write was sent again on a reopened connection");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Lost);
            QVERIFY(e.message().startsWith(u(dbtexts::LostUnsure)));
        }
        QVERIFY(!areas(c).contains(QStringLiteral("P1")));
        insertArea(*idleWriter, QStringLiteral("W1"));
        QCOMPARE(areas(c).size(), 3);
        QCOMPARE(setting(c, "statement_timeout"), QStringLiteral("8s"));
    }

    // The PostgreSQL driver closes a connection whose session the server ended (as when the
    // server shuts down while the connection is being opened again), and then fails every
    // statement without an error: the next statement, read or step, opens it again.
    void connectionClosedByTheDriverIsOpenedAgain_data() {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("read") << false;
        QTest::newRow("step") << true;
    }
    void connectionClosedByTheDriverIsOpenedAgain() {
        QFETCH(bool, inTransaction);
        if (backendUnderTest() != VerType::Net)
            QSKIP("an SQLite file has no session to lose");
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        insertArea(*c, QStringLiteral("A1"));
        c->db().close();
        try {
            if (inTransaction) {
                Transaction t(*c);
                insertArea(*c, QStringLiteral("A2"));
                t.commit();
            }
            QVERIFY(!areas(*c).isEmpty());
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY(!c->isBroken());
        QCOMPARE(areas(*c).size(), inTransaction ? 2 : 1);
    }

    // Another workstation holds the file's write lock past the wait: one message in the
    // system's words, nothing written; once it lets go the same step works.
    void lockedDatabaseGivesOneClearMessage() {
        if (backendUnderTest() != VerType::Single)
            QSKIP("the SQLite file lock");
        TestDatabase tdb;
        tdb.createSchema();
        auto dm = adoptLoggedIn(tdb, u("管理员"), u("经理"));
        dm->db().setBusyTimeout(100);
        ProbeWindow w([&] { insertPair(dm->db(), QStringLiteral("01"), QStringLiteral("02")); });
        MessageRecorder rec;
        QVERIFY(activate(&w));
        QVERIFY(rec.messages().isEmpty());

        auto other = tdb.connect();
        other->begin();
        w.saveButton->click();
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(rec.lastText().startsWith(u(dbtexts::Busy)));
        QCOMPARE(w.statusPanelText(0), QString());
        other->rollback();
        QCOMPARE(areas(dm->db()), QStringList());

        w.saveButton->click();
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(areas(dm->db()), (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    }

    // A statement that runs past its limit ends with the time-out error; a long report may
    // raise the limit for a while.
    void statementTimeLimits() {
        if (backendUnderTest() != VerType::Net)
            QSKIP("SQLite statements have no time limit");
        TestDatabase tdb;
        auto c = tdb.connect();
        QCOMPARE(setting(*c, "statement_timeout"), QStringLiteral("8s"));
        QCOMPARE(setting(*c, "lock_timeout"), QStringLiteral("5s"));
        {
            StatementTimeout shortLimit(*c, 200);
            try {
                Query(*c, QStringLiteral("SELECT pg_sleep(30)")).exec();
                QFAIL("the sleep outlived its time limit");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::Kind::Timeout);
                QVERIFY(e.message().startsWith(u(dbtexts::TimedOut)));
            }
        }
        QCOMPARE(setting(*c, "statement_timeout"), QStringLiteral("8s"));
        QCOMPARE(c->statementTimeout(), Connection::DefaultStatementTimeoutMs);
    }

    void frozenServerIsAbandonedWithinTheLimit_data() { connectionClosedByTheDriverIsOpenedAgain_data(); }

    // The server process of the session is paused (as by a stalled disk or a paused virtual
    // machine: its machine still acknowledges every packet): the statement fails as a lost
    // connection soon after its limit instead of waiting for the pause, and once the server
    // goes on the same connection works again.
    void frozenServerIsAbandonedWithinTheLimit() {
        QFETCH(bool, inTransaction);
        if (backendUnderTest() != VerType::Net)
            QSKIP("an SQLite file has no server to pause");
        TestDatabase tdb;
        tdb.createSchema();
        auto c = tdb.connect();
        insertArea(*c, QStringLiteral("F1"));
        pid_t server = 0;
        {
            Query backend(*c, QStringLiteral("SELECT pg_backend_pid() AS P"));
            QVERIFY(backend.exec().next());
            server = pid_t(backend.integer(QStringLiteral("P")));
        }
        {
            StatementTimeout shortLimit(*c, 2000);
            QCOMPARE(::kill(server, SIGSTOP), 0);
            // The pause ends by itself after 30 s, so that a statement waiting for it fails the
            // bound below instead of hanging the test.
            QSemaphore resumed;
            std::thread pauseEnds([&resumed, server] {
                if (!resumed.tryAcquire(1, 30000))
                    ::kill(server, SIGCONT);
            });
            const auto resume = qScopeGuard([&] {
                ::kill(server, SIGCONT);
                resumed.release();
                pauseEnds.join();
            });
            QElapsedTimer waited;
            waited.start();
            try {
                if (inTransaction)
                    insertPair(*c, QStringLiteral("F2"), QStringLiteral("F3"));
                else
                    areas(*c);
                QFAIL("the statement waited for the paused server");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::Kind::Lost);
                QVERIFY2(e.message().startsWith(u(dbtexts::Lost)), qPrintable(e.message()));
            }
            // Bound only to show it did not wait for the pause to end.
            QVERIFY2(waited.elapsed() < 20000, qPrintable(QString::number(waited.elapsed())));
        }
        QCOMPARE(areas(*c), QStringList{QStringLiteral("F1")});
        QVERIFY(!c->isBroken());
        QCOMPARE(setting(*c, "statement_timeout"), QStringLiteral("8s"));
    }

    // A long step (the day close, a rebuild) raises the statement limit, and the limit kept on
    // this side follows it: a statement past the default limit and its margin is not abandoned.
    void raisedLimitHoldsForTheWatchdogToo() {
        if (backendUnderTest() != VerType::Net)
            QSKIP("SQLite statements have no time limit");
        TestDatabase tdb;
        auto c = tdb.connect();
        StatementTimeout longStep(*c, 60000);
        const double seconds =
            (Connection::DefaultStatementTimeoutMs + Connection::WatchdogMarginMs + 500) / 1000.0;
        Query(*c, QStringLiteral("SELECT pg_sleep(:S)"))
            .bind(QStringLiteral(":S"), QString::number(seconds))
            .exec();
        QVERIFY(!c->isBroken());
    }

    // What escapes a handler is shown and the program goes on.
    void eventLoopSurvivesAnEscapedError_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("database") << 0 << u("数据库操作失败：测试");
        QTest::newRow("other") << 1 << QStringLiteral("bad step");
    }
    void eventLoopSurvivesAnEscapedError() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        MessageRecorder rec;
        QTimer::singleShot(0, [kind, text] {
            if (kind == 0)
                throw DbError(text);
            throw std::runtime_error(text.toStdString());
        });
        QTRY_COMPARE_WITH_TIMEOUT(rec.messages().size(), 1, 5000);
        QCOMPARE(rec.lastText(), text);
    }
};

int main(int argc, char **argv) {
    GuardedApplication app(argc, argv);
    TestResilience t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_db_resilience.moc"
