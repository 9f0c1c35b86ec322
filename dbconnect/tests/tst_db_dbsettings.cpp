// The connection settings window of both programs: what it writes, what it refuses and why.
#include "ConnectionKeys.h"
#include "DbConnectTexts.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "TfrmDbSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// The keys the README documents for a group, in the section that starts with heading.
QStringList documentedKeys(const QString &heading, const QString &group) {
    // A missing README gives an empty list, which the caller refuses with QVERIFY2.
    QFile readme(QStringLiteral(VZ_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    QStringList keys;
    bool inSection = false;
    static const QRegularExpression code(QStringLiteral("`([A-Za-z]+)`"));
    for (const QString &line : lines) {
        // Every "## " line switches the section, and only a line equal to heading switches it on.
        if (line.startsWith(QLatin1String("## ")))
            inSection = line == heading;
        const QString rowStart = QStringLiteral("| `%1` | ").arg(group);
        if (!inSection || !line.startsWith(rowStart))
            continue;
        // In "| `Group` | `A`, `B` | ...", the cell after the group runs to the next '|', and each
        // backquoted word in it is a key, giving A and B.
        const QString keyCell = line.mid(rowStart.size()).section(QLatin1Char('|'), 0, 0);
        for (auto m = code.globalMatch(keyCell); m.hasNext();)
            keys << m.next().captured(1);
    }
    // Sorted so that it compares equal to writtenKeys whatever the order of the file.
    keys.sort();
    return keys;
}

QStringList writtenKeys(const QString &file, const QString &group) {
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(group);
    // Only the group's own keys are listed, not those of its subgroups.
    QStringList keys = ini.childKeys();
    keys.sort();
    return keys;
}

// Records the questions; answers with the given choice.
struct Answers {
    bool yes = false;
    QStringList asked;
    // The function captures this, so the Answers must outlive every call the dialog makes. Each
    // question is recorded before the fixed answer is returned.
    TfrmDbSettings::Ask ask() {
        return [this](QWidget *, const QString &text) {
            asked << text;
            return yes;
        };
    }
};

PostgresParams serverOfTests() {
    PostgresParams p;
    p.host = qEnvironmentVariable("VZ_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    // A non-numeric port variable converts to 0.
    p.port = qEnvironmentVariable("VZ_TEST_PG_PORT", QStringLiteral("5432")).toInt();
    p.user = qEnvironmentVariable("VZ_TEST_PG_USER", QStringLiteral("postgres"));
    return p;
}

// A role that the test server asks for its password (every other role is trusted there).
const QString PasswordRole = QStringLiteral("vz_pw_check");
const QString RolePassword = QStringLiteral("right-pw");

bool makePasswordRole() {
    // Connects as the test user to the "postgres" database to manage roles.
    auto admin = Connection::openPostgres([] {
        PostgresParams p = serverOfTests();
        p.database = QStringLiteral("postgres");
        return p;
    }());
    QSqlQuery q(admin->db());
    // Dropping first lets a rerun recreate the role with the known password. The result is whether
    // CREATE succeeded.
    q.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(PasswordRole));
    return q.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(PasswordRole, RolePassword));
}

void fill(TfrmDbSettings &w, const DbEndpoint &e) {
    w.setEndpoint(e);
}

} // namespace

class TestDbSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void writesExactlyTheDocumentedKeys_data() {
        QTest::addColumn<bool>("arkwell");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("leftAlone");
        QTest::newRow("Mezzor") << false << QStringLiteral("## Settings") << QStringList();
        // leftAlone holds keys that the README lists in that section but that the dialog does not
        // write. Each must occur exactly once in the documented list, so dropping one from the
        // README also fails.
        QTest::newRow("Arkwell") << true << QStringLiteral("## Backups (Arkwell)")
                                 << QStringList{QStringLiteral("BackupFolder"), QStringLiteral("PgBinDir")};
    }
    void writesExactlyTheDocumentedKeys() {
        QFETCH(bool, arkwell);
        QFETCH(QString, heading);
        QFETCH(QStringList, leftAlone);
        const ConnectionKeys keys = arkwell ? ConnectionKeys::arkwell() : ConnectionKeys::mezzor();
        QStringList expected = documentedKeys(heading, keys.group);
        QVERIFY2(!expected.isEmpty(), qPrintable(keys.group));
        for (const QString &k : leftAlone)
            QVERIFY2(expected.removeAll(k) == 1, qPrintable(k));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sub/settings.ini"));
        Answers answers;
        answers.yes = true;
        TfrmDbSettings w(file, keys, answers.ask());
        QCOMPARE(w.windowTitle(), u(texts::DbSettingsCaption));
        DbEndpoint e;
        e.net = true;
        e.host = QStringLiteral("127.0.0.1");
        // Nothing answers on port 1, so the test fails and saving depends on the yes answer.
        e.port = 1;
        e.database = QStringLiteral("Zozorurar");
        e.user = QStringLiteral("kassa");
        // A space, '=' and ';' in the password must survive the trip through the file unchanged.
        e.password = QStringLiteral("p w=1;x");
        e.sslMode = QStringLiteral("require");
        e.sqlitePath = dir.filePath(QStringLiteral("v.db"));
        fill(w, e);
        w.btnOKClick();
        QCOMPARE(answers.asked.size(), 1); // nothing listens on port 1: saved only because asked
        QCOMPARE(w.result(), int(QDialog::Accepted));

        QCOMPARE(writtenKeys(file, keys.group), expected);
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther;
        // The written file may carry no group or other read or write permission bits.
        QCOMPARE(QFile::permissions(file) & others, QFileDevice::Permissions());
        DbEndpoint back = keys.read(file);
        // With keys that name no database the field is hidden, and the test does not expect the
        // database back from the file, so it copies e's value before comparing.
        if (keys.database.isEmpty())
            back.database = e.database;
        QCOMPARE(back, e);
    }

    void refusesWhatCannotConnectWithItsReason_data() {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("reason");
        if (backendUnderTest() == VerType::Net) {
            QTest::newRow("wrong port") << QStringLiteral("port") << QStringLiteral("refused");
            QTest::newRow("wrong password")
                << QStringLiteral("password") << QStringLiteral("password authentication failed");
            QTest::newRow("no database") << QStringLiteral("database") << QStringLiteral("does not exist");
            // The host is cleared for this row.
            QTest::newRow("no server") << QStringLiteral("server") << u(texts::DbNoServer);
            // A list is tested server by server: one that does not answer is named, and without
            // a read-write one the workstations could not work.
            QTest::newRow("list without a primary") << QStringLiteral("deadlist") << u(texts::DbNoPrimary);
            // The second entry's port 65536 is out of range, so the list is refused before any
            // server is tried.
            QTest::newRow("list with a bad port")
                << QStringLiteral("badlist") << QStringLiteral("的端口无效");
        } else {
            QTest::newRow("no file") << QStringLiteral("missing") << QStringLiteral("不存在");
            QTest::newRow("not a database") << QStringLiteral("text") << QStringLiteral("不是 SQLite 数据库");
        }
    }
    void refusesWhatCannotConnectWithItsReason() {
        QFETCH(QString, problem);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Mezzor.ini"));
        const PostgresParams server = serverOfTests();
        DbEndpoint e;
        e.net = backendUnderTest() == VerType::Net;
        e.host = server.host;
        e.port = server.port;
        e.user = server.user;
        e.database = QStringLiteral("postgres");
        e.sslMode = QStringLiteral("disable");
        e.sqlitePath = dir.filePath(QStringLiteral("missing.db"));
        if (problem == QLatin1String("port")) {
            e.port = 1;
        } else if (problem == QLatin1String("password")) {
            QVERIFY(makePasswordRole());
            e.user = PasswordRole;
            e.password = RolePassword;
            // Skips when even the right password fails, so that a wrong password is the only cause
            // under test.
            if (!CheckConnection(e).ok)
                QSKIP("this PostgreSQL server does not know the password role (started by an older script)");
            e.password = QStringLiteral("wrong-pw");
        } else if (problem == QLatin1String("database")) {
            e.database = QStringLiteral("vz_no_such_database");
        } else if (problem == QLatin1String("server")) {
            e.host.clear();
        } else if (problem == QLatin1String("deadlist")) {
            e.host = QStringLiteral("127.0.0.1:1, 127.0.0.1:2");
        } else if (problem == QLatin1String("badlist")) {
            e.host = QStringLiteral("127.0.0.1, 127.0.0.1:65536");
        } else if (problem == QLatin1String("text")) {
            e.sqlitePath = dir.filePath(QStringLiteral("notes.db"));
            QFile notes(e.sqlitePath);
            QVERIFY(notes.open(QIODevice::WriteOnly));
            // 4096 'x' bytes give a file that exists but holds no database.
            notes.write(QByteArray(4096, 'x'));
        }

        Answers answers;
        TfrmDbSettings w(file, ConnectionKeys::mezzor(), answers.ask());
        fill(w, e);
        w.btnTestClick();
        // The failure text with an empty report must begin the label, and the reason must appear
        // somewhere in it.
        QVERIFY2(w.lbResult()->text().startsWith(u(texts::DbTestFailed).arg(QString())),
                 qPrintable(w.lbResult()->text()));
        QVERIFY2(w.lbResult()->text().contains(reason), qPrintable(w.lbResult()->text()));
        QVERIFY(!QFile::exists(file));

        // Refused: asked once, with the reason, and nothing is written.
        w.btnOKClick();
        // The first Save retests because no test passed. It asks once with the report, and the
        // answer no leaves the file unwritten. result() stays Rejected because accept() was never
        // called.
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(answers.asked.first().contains(reason));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(w.result(), int(QDialog::Rejected));

        // The user insists.
        answers.yes = true;
        // The second click asks again and, answered yes, writes. The file then reads back equal to
        // e.
        w.btnOKClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(ConnectionKeys::mezzor().read(file), e);
    }

    void acceptsAGoodOneWithoutAsking_data() {
        QTest::addColumn<bool>("arkwell");
        QTest::newRow("Mezzor") << false;
        QTest::newRow("Arkwell") << true;
    }
    void acceptsAGoodOneWithoutAsking() {
        QFETCH(bool, arkwell);
        TestDatabase db;
        db.createSchema();
        const ConnectionKeys keys = arkwell ? ConnectionKeys::arkwell() : ConnectionKeys::mezzor();
        // The source settings are read with the mezzor keys for both rows.
        DbEndpoint e = ConnectionKeys::mezzor().read(db.writeSettings(QStringLiteral("source.ini")));
        // For the arkwell row the path is set to the test database's folder.
        if (arkwell)
            e.sqlitePath = db.dir();
        const QString file = db.dir() + QStringLiteral("/chosen.ini");

        Answers answers;
        TfrmDbSettings w(file, keys, answers.ask());
        // The database field shows only for keys that name a database.
        QCOMPARE(w.edDatabase()->isVisibleTo(&w), !arkwell);
        fill(w, e);
        w.btnTestClick();
        const QString shown = w.lbResult()->text();
        QVERIFY2(
            shown.startsWith(u(texts::DbTestPassed)
                                 .arg(e.net ? QStringLiteral("PostgreSQL ") : QStringLiteral("SQLite "))),
            qPrintable(shown));
        QVERIFY(!QFile::exists(file)); // testing writes nothing
        // The values equal those of the passed test, so Save neither retests nor asks.
        w.btnOKClick();
        QVERIFY(answers.asked.isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        DbEndpoint back = keys.read(file);
        if (arkwell)
            back.database = e.database;
        QCOMPARE(back, e);
    }

    void changedValuesAreTestedAgainBeforeSaving() {
        // A passed test does not cover values changed after it.
        TestDatabase db;
        db.createSchema();
        DbEndpoint e = ConnectionKeys::mezzor().read(db.writeSettings(QStringLiteral("source.ini")));
        const QString file = db.dir() + QStringLiteral("/chosen.ini");
        Answers answers;
        TfrmDbSettings w(file, ConnectionKeys::mezzor(), answers.ask());
        fill(w, e);
        w.btnTestClick();
        // A change after the passed test makes m_passed differ from the form. Save therefore
        // retests, fails and asks, and with answers.yes false nothing is written.
        if (e.net)
            w.edPort()->setValue(1);
        else
            w.edPath()->setText(db.dir() + QStringLiteral("/elsewhere.db"));
        w.btnOKClick();
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_MAIN(TestDbSettings)
#include "tst_db_dbsettings.moc"
