// Arkwell's backup and restore on the back end of VZ_TEST_BACKEND, with the real tools: a round
// trip gives back every row, a damaged file is refused, a database in use is not replaced, odd
// paths work, the password never shows in a tool's arguments, a restore goes only where it was
// meant and keeps the former data until the user removes them.
#include "ArkMessages.h"
#include "ArkwellSettings.h"
#include "ArkwellTexts.h"
#include "BackupJobs.h"
#include "Query.h"
#include "TestDb.h"
#include "TestTarget.h"
#include "TfrmDBOprate.h"
#include "ToolRunner.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>
#include <sys/stat.h>

using namespace vz;
using namespace vz::test;

namespace {

// Row count and a checksum of the sorted rows, per table.
using Fingerprint = QMap<QString, QPair<int, QByteArray>>;

Fingerprint fingerprint(Connection &c) {
    Fingerprint out;
    for (const QString &table : c.db().tables()) {
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(table)))
            qFatal("%s", qPrintable(q.lastError().text()));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.record().fieldName(i).toLower() + QLatin1Char('=') + q.value(i).toString();
            rows << cells.join(QChar(0x1f));
        }
        rows.sort();
        out.insert(table.toLower(),
                   {int(rows.size()),
                    QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(), QCryptographicHash::Sha256)});
    }
    return out;
}

} // namespace

class TestDbBackup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_files;

    arkwell::Target target() const { return ArkwellTarget(*m_db); }

    Fingerprint liveFingerprint() {
        auto c = m_db->connect();
        return fingerprint(*c);
    }

    bool postgres() const { return backendUnderTest() == VerType::Net; }

    PostgresParams serverParams(const QString &database) const {
        PostgresParams p = m_db->postgres();
        p.database = database;
        p.sslmode = QStringLiteral("disable");
        return p;
    }

    void adminExec(const QString &sql) {
        auto admin = Connection::openPostgres(serverParams(QStringLiteral("postgres")));
        // Not statements PostgreSQL can prepare.
        QSqlQuery q(admin->db());
        if (!q.exec(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
    }

    // The former data the restores of the test's database kept, oldest first.
    QStringList keptCopies() {
        const arkwell::Target t = target();
        QStringList out;
        if (postgres()) {
            auto admin = Connection::openPostgres(serverParams(QStringLiteral("postgres")));
            Query q(*admin,
                    QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE :P ESCAPE '\\' "
                                   "ORDER BY datname"));
            q.bind(QStringLiteral(":P"),
                   StartsWithPattern(t.database + QLatin1String(arkwell::KeptMarkerPostgres)))
                .exec();
            while (q.next())
                out << q.value(0).toString();
            return out;
        }
        const QRegularExpression kept(
            QStringLiteral("^Zozorurar\\.db\\.before-restore-\\d{8}-\\d{6}(-\\d+)?$"));
        const QDir dir(m_db->dir());
        for (const QString &f : dir.entryList(QDir::Files, QDir::Name))
            if (kept.match(f).hasMatch())
                out << dir.absoluteFilePath(f);
        return out;
    }

    Fingerprint keptFingerprint(const QString &kept) {
        auto c = postgres() ? Connection::openPostgres(serverParams(kept)) : Connection::openSqlite(kept);
        return fingerprint(*c);
    }

    // Makes the listing find more than one database of the system, beside one a restore kept.
    // The test's own database is listed for SQLite (its folder is the settings' folder) but not
    // on the server.
    void listAnotherDatabase() {
        if (!postgres()) {
            for (const char *name :
                 {"Zozorurar_branch.db", "Zozorurar_annex.db.before-restore-20260101-000000"}) {
                QFile f(m_db->dir() + QLatin1Char('/') + QLatin1String(name));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
            return;
        }
        for (const char *part : {"branch", "annex", "annex_before_restore_20260101_000000"}) {
            m_extraDatabases << QStringLiteral("zozorurar_arkwell_%1_%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QLatin1String(part));
            adminExec(QStringLiteral("CREATE DATABASE %1").arg(m_extraDatabases.last()));
        }
    }

    QStringList m_extraDatabases;

    void change() {
        auto c = m_db->connect();
        Query(*c, QStringLiteral("DELETE FROM DESK WHERE DESKNO = '101'")).exec();
        Query(*c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, STATUS) VALUES ('999', '后来', '0')"))
            .exec();
    }

    QString folder(const QString &name) {
        const QString path = m_files.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    arkwell::Outcome backupInto(const QString &dir) {
        const arkwell::Target t = target();
        return arkwell::Backup(t, arkwell::BackupFileName(t, dir, QDate(2026, 12, 13)));
    }

    QString arkwellSettings() {
        const arkwell::Target t = target();
        const QString path = m_files.filePath(QStringLiteral("Arkwell.ini"));
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("QorvanSoft"));
        ini.setValue(QStringLiteral("VerType"), backendUnderTest() == VerType::Net ? "net" : "single");
        ini.setValue(QStringLiteral("qvsoftserver"), t.server.host);
        ini.setValue(QStringLiteral("Port"), t.server.port);
        ini.setValue(QStringLiteral("User"), t.server.user);
        ini.setValue(QStringLiteral("SslMode"), QStringLiteral("disable"));
        ini.setValue(QStringLiteral("SqliteFolder"), m_db->dir());
        ini.endGroup();
        ini.sync();
        return path;
    }

    // Runs the built Arkwell; returns its exit code.
    int arkwell(const QStringList &args, const QString &workDir, QString *output = nullptr) {
        QProcess p;
        p.setWorkingDirectory(workDir);
        p.start(QStringLiteral(ARKWELL_BINARY),
                QStringList{QStringLiteral("--settings"), arkwellSettings()} + args);
        if (!p.waitForFinished(120000))
            return -2;
        if (output)
            *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }

private slots:
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        auto c = m_db->connect();
        Query(*c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, STATUS) VALUES ('101', '牡丹厅', '1'), "
                                 "('102', 'Hall \"B\"', '0')"))
            .exec();
        Query(*c,
              QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, PRICE) VALUES ('1001', '龙井茶', 125000)"))
            .exec();
    }

    void cleanup() {
        if (postgres())
            for (const QString &name : keptCopies() + m_extraDatabases)
                adminExec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        m_extraDatabases.clear();
        m_db.reset();
    }

    // A backup put back after later changes gives every table its rows exactly as they were,
    // written to and read from a folder whose name has spaces and begins with "-".
    void roundTrip() {
        const Fingerprint original = liveFingerprint();
        QVERIFY(original.contains(QStringLiteral("desk")));
        const arkwell::Outcome b = backupInto(folder(QStringLiteral("-back ups")));
        QVERIFY2(b.ok, qPrintable(b.message));
        QVERIFY(b.file.contains(QStringLiteral("/-back ups/")));
        QVERIFY2(arkwell::Verify(b.file, target().server).ok, qPrintable(b.file));
        // Only the finished file is left, nothing half-written beside it.
        QCOMPARE(QDir(QFileInfo(b.file).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        change();
        QVERIFY(liveFingerprint() != original);
        const arkwell::Outcome r = arkwell::Restore(target(), b.file, [](int) { return false; });
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(liveFingerprint(), original);
    }

    void damagedBackupRefused_data() {
        QTest::addColumn<int>("keep");  // bytes kept of the file, -1 all
        QTest::addColumn<int>("spoil"); // offset overwritten with rubbish, -1 none
        QTest::newRow("cut in half") << -2 << -1;
        QTest::newRow("header only") << 100 << -1;
        QTest::newRow("rubbish inside") << -1 << 3000;
        QTest::newRow("not a backup") << 0 << -1;
    }

    // A damaged file is refused by the check and by the restore, and the live data stay.
    void damagedBackupRefused() {
        QFETCH(int, keep);
        QFETCH(int, spoil);
        const arkwell::Outcome b = backupInto(folder(QStringLiteral("damaged")));
        QVERIFY2(b.ok, qPrintable(b.message));
        QFile f(b.file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        if (keep == -2)
            f.resize(size / 2);
        else if (keep >= 0)
            f.resize(keep);
        if (keep == 0)
            f.write("this is a shopping list, not a backup");
        if (spoil >= 0) {
            f.seek(std::min<qint64>(spoil, size / 2));
            f.write(QByteArray(4096, '\x5a'));
        }
        f.close();

        change();
        const Fingerprint live = liveFingerprint();
        const arkwell::Outcome r = arkwell::Restore(target(), b.file, [](int) { return true; });
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(liveFingerprint(), live);
    }

    void restoreWhileInUse_data() {
        QTest::addColumn<bool>("endSessions");
        QTest::newRow("the other session is kept") << false;
        QTest::newRow("asked to end the other session") << true;
    }

    // Another connection holds the database: SQLite refuses, PostgreSQL asks and refuses on no;
    // on yes it ends the session and restores.
    void restoreWhileInUse() {
        QFETCH(bool, endSessions);
        const Fingerprint original = liveFingerprint();
        const arkwell::Outcome b = backupInto(folder(QStringLiteral("in use")));
        QVERIFY2(b.ok, qPrintable(b.message));
        change();
        const Fingerprint changed = liveFingerprint();

        auto other = m_db->connect();
        Query(*other, QStringLiteral("SELECT COUNT(*) AS N FROM DESK")).exec();
        const bool postgres = backendUnderTest() == VerType::Net;
        // The server lets a closed session's process go a moment after its client left (the
        // backup's, the fingerprints'): on a busy machine it may still be counted.
        if (postgres)
            QVERIFY(QTest::qWaitFor([&] {
                Query q(*other, QStringLiteral("SELECT COUNT(*) AS N FROM pg_stat_activity "
                                               "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
                q.exec();
                return q.next() && q.integer(QStringLiteral("N")) == 0;
            }, 10000));
        int asked = 0;
        const arkwell::Outcome r = arkwell::Restore(target(), b.file, [&](int sessions) {
            asked = sessions;
            return endSessions;
        });
        other.reset();
        QCOMPARE(asked, postgres ? 1 : 0);
        QCOMPARE(r.ok, postgres && endSessions);
        QCOMPARE(liveFingerprint(), r.ok ? original : changed);
    }

    // pg_dump waits for a table the test holds; meanwhile its arguments and environment are
    // read: the password is in neither.
    void passwordNeverInArguments() {
        if (backendUnderTest() != VerType::Net)
            QSKIP("an SQLite file has no password and starts no tool");
        const QString secret = QStringLiteral("pw-Secret-4711");
        arkwell::Target t = target();
        t.server.password = secret;

        auto holder = m_db->connect();
        Transaction hold(*holder);
        QSqlQuery lock(holder->db());
        QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE DESK IN ACCESS EXCLUSIVE MODE")),
                 qPrintable(lock.lastError().text()));

        QAtomicInteger<qint64> pid = 0;
        arkwell::PgTools::setStartedHook([&pid](qint64 p) { pid = p; });
        arkwell::Outcome b;
        const QString file = folder(QStringLiteral("secret")) + QStringLiteral("/dump.dat");
        QThread *worker = QThread::create([&] { b = arkwell::Backup(t, file); });
        worker->start();
        auto observer = m_db->connect();
        QByteArray cmdline, environ;
        // The first tools only report their version; wait for the dump that blocks on the lock.
        for (int i = 0; i < 3000 && !worker->isFinished(); ++i) {
            QSqlQuery q(observer->db());
            q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND wait_event_type = 'Lock' AND application_name = 'pg_dump'"));
            if (q.next() && q.value(0).toInt() > 0) {
                QFile c(QStringLiteral("/proc/%1/cmdline").arg(pid.loadRelaxed()));
                QFile e(QStringLiteral("/proc/%1/environ").arg(pid.loadRelaxed()));
                QVERIFY(c.open(QIODevice::ReadOnly) && e.open(QIODevice::ReadOnly));
                cmdline = c.readAll();
                environ = e.readAll();
                break;
            }
            QThread::msleep(10);
        }
        hold.commit();
        worker->wait();
        delete worker;
        arkwell::PgTools::setStartedHook({});
        QVERIFY2(cmdline.contains("pg_dump"), cmdline.constData());
        QVERIFY(!cmdline.contains(secret.toUtf8()));
        QVERIFY(!environ.contains(secret.toUtf8()));
        QVERIFY(environ.contains("PGPASSFILE="));
        QVERIFY2(b.ok, qPrintable(b.message));
    }

    // The command line for scheduled backups: the newest N backups stay; a file whose name
    // begins with "-" is checked, a damaged one is not.
    void commandLine() {
        const QString dir = folder(QStringLiteral("-nightly dumps"));
        const arkwell::Target t = target();
        for (const char *day : {"2020-01-01", "2020-01-02", "2020-01-03"}) {
            QFile old(dir + QLatin1Char('/') + t.displayName() + QLatin1String(day) + QStringLiteral(".dat"));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        QFile foreign(dir + QStringLiteral("/notes.dat"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.close();

        QString output;
        QCOMPARE(arkwell({QStringLiteral("--backup"), QStringLiteral("--to"), dir, QStringLiteral("--keep"),
                          QStringLiteral("2"), QStringLiteral("--database"), t.displayName()},
                         m_files.path(), &output),
                 0);
        const QString today = t.displayName() + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                              QStringLiteral(".dat");
        QStringList left = QDir(dir).entryList({QStringLiteral("*.dat")}, QDir::Files);
        left.sort();
        QStringList kept{t.displayName() + QStringLiteral("2020-01-03.dat"), today,
                         QStringLiteral("notes.dat")};
        kept.sort();
        QCOMPARE(left, kept);

        QVERIFY(QFile::copy(dir + QLatin1Char('/') + today, dir + QStringLiteral("/-copy of today.dat")));
        QCOMPARE(arkwell({QStringLiteral("--verify"), QStringLiteral("-copy of today.dat")}, dir, &output),
                 0);
        QCOMPARE(arkwell({QStringLiteral("--verify"), QStringLiteral("notes.dat")}, dir, &output), 1);
        QVERIFY(!output.isEmpty());
        QCOMPARE(arkwell({QStringLiteral("--keep"), QStringLiteral("0"), QStringLiteral("--backup")}, dir),
                 2);
    }

    // Each restore keeps the data it replaced under a name of its own, even two in one second,
    // until they are removed; nothing else can be removed that way.
    void restoreKeepsTheFormerData() {
        const Fingerprint original = liveFingerprint();
        const arkwell::Outcome b = backupInto(folder(QStringLiteral("kept")));
        QVERIFY2(b.ok, qPrintable(b.message));
        change();
        const Fingerprint changed = liveFingerprint();

        // A session the test closed may take a moment to leave the server.
        const auto endSessions = [](int) { return true; };
        const arkwell::Outcome first = arkwell::Restore(target(), b.file, endSessions);
        QVERIFY2(first.ok, qPrintable(first.message));
        const arkwell::Outcome second = arkwell::Restore(target(), b.file, endSessions);
        QVERIFY2(second.ok, qPrintable(second.message));
        QCOMPARE(liveFingerprint(), original);
        QCOMPARE(keptCopies(), (QStringList{first.kept, second.kept}));
        QCOMPARE(keptFingerprint(first.kept), changed);
        QCOMPARE(keptFingerprint(second.kept), original);

        QVERIFY(!arkwell::RemoveKept(target(), target().database).ok);
        QVERIFY(!arkwell::RemoveKept(target(), b.file).ok);
        const arkwell::Outcome removed = arkwell::RemoveKept(target(), first.kept);
        QVERIFY2(removed.ok, qPrintable(removed.message));
        QCOMPARE(keptCopies(), QStringList{second.kept});
        QCOMPARE(liveFingerprint(), original);
    }

    void restoredFileIsItsOwnersOnly_data() {
        QTest::addColumn<bool>("intoLiveFile");
        QTest::newRow("into the live file") << true;
        QTest::newRow("into a new name") << false;
    }

    // A restored SQLite file and its journal files are read by their owner only, even under a
    // permissive umask; former data are kept only where there were some, so a new name gets no
    // stray copy beside it.
    void restoredFileIsItsOwnersOnly() {
        if (postgres())
            QSKIP("file permissions belong to the SQLite files");
        const Fingerprint original = liveFingerprint();
        const arkwell::Outcome b = backupInto(folder(QStringLiteral("owner")));
        QVERIFY2(b.ok, qPrintable(b.message));
        QFETCH(bool, intoLiveFile);
        arkwell::Target t = target();
        if (!intoLiveFile)
            t.database = m_db->dir() + QStringLiteral("/Zozorurar_copy.db");
        else
            change();
        const mode_t oldMask = ::umask(022);
        const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
        const arkwell::Outcome r = arkwell::Restore(t, b.file, [](int) { return false; });
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.kept.isEmpty(), !intoLiveFile);

        const QFileInfo file(t.database);
        const QDir dir = file.absoluteDir();
        const QStringList beside =
            dir.entryList({file.fileName() + QStringLiteral("*")}, QDir::Files | QDir::Hidden, QDir::Name);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        for (const QString &name : beside)
            QVERIFY2(!(QFileInfo(dir.filePath(name)).permissions() & others), qPrintable(name));
        QCOMPARE(beside.filter(QLatin1String(arkwell::KeptMarkerSqlite)).size(), intoLiveFile ? 1 : 0);
        auto c = Connection::openSqlite(t.database);
        QCOMPARE(fingerprint(*c), original);
    }

    void commandLineRestoreGoesOnlyWhereMeant_data() {
        QTest::addColumn<QString>("file"); // the backup's name; %1 stands for the database's
        QTest::addColumn<bool>("named");   // --database given
        QTest::addColumn<bool>("another"); // a second database is listed
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("named for the database") << "%12026-12-13.dat" << true << false << false << 0;
        QTest::newRow("named for another") << "Elsewhere2026-12-13.dat" << true << false << false << 1;
        QTest::newRow("named for another, forced") << "Elsewhere2026-12-13.dat" << true << false << true << 0;
        QTest::newRow("only its folder named for it")
            << "%12026-12-13/copy.dat" << true << false << false << 1;
        QTest::newRow("the only database listed") << "%12026-12-13.dat" << false << false << false << 0;
        QTest::newRow("two databases listed") << "%12026-12-13.dat" << false << true << false << 1;
        QTest::newRow("two databases listed, forced") << "%12026-12-13.dat" << false << true << true << 1;
    }

    // A restore from the command line goes only into the one database meant, from a file named
    // for it (or with --force, which still says why it would refuse), and tells where the former
    // data stay.
    void commandLineRestoreGoesOnlyWhereMeant() {
        QFETCH(QString, file);
        QFETCH(bool, named);
        QFETCH(bool, another);
        QFETCH(bool, force);
        QFETCH(int, exitCode);
        const arkwell::Target t = target();
        if (postgres() && !named && !another)
            QSKIP("the shared test server may list other databases of the system");
        const Fingerprint original = liveFingerprint();
        const QString dir = folder(QStringLiteral("cli ") + QLatin1String(QTest::currentDataTag()));
        const arkwell::Outcome b = backupInto(dir);
        QVERIFY2(b.ok, qPrintable(b.message));
        const QString path =
            dir + QLatin1Char('/') + QString(file).replace(QStringLiteral("%1"), t.displayName());
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (path != b.file)
            QVERIFY(QFile::rename(b.file, path));
        if (another)
            listAnotherDatabase();
        change();
        const Fingerprint changed = liveFingerprint();

        QStringList args{QStringLiteral("--restore"), path, QStringLiteral("--end-sessions")};
        if (named)
            args << QStringLiteral("--database") << t.displayName();
        if (force)
            args << QStringLiteral("--force");
        QString output;
        QVERIFY2(arkwell(args, m_files.path(), &output) == exitCode, qPrintable(output));
        QCOMPARE(liveFingerprint(), exitCode == 0 ? original : changed);
        const QStringList kept = keptCopies();
        QCOMPARE(kept.size(), exitCode == 0 ? 1 : 0);
        if (exitCode == 0)
            QVERIFY2(output.contains(kept.first()), qPrintable(output));
        const bool mismatched = !QFileInfo(path).fileName().startsWith(t.displayName());
        QCOMPARE(output.contains(QString::fromUtf8(arkwell::texts::NameMismatch)), mismatched);
        if (another) {
            QVERIFY2(output.contains(QStringLiteral("--database")), qPrintable(output));
            QVERIFY2(!output.contains(QStringLiteral("before"), Qt::CaseInsensitive), qPrintable(output));
        }
    }

    // The window refuses a file named for another database with the same rule, and after a
    // restore offers to remove the former data: kept when the user says no, removed on yes.
    void windowOffersToRemoveTheFormerData() {
        const arkwell::Target t = target();
        const Fingerprint original = liveFingerprint();
        const arkwell::Outcome b = backupInto(folder(QStringLiteral("window")));
        QVERIFY2(b.ok, qPrintable(b.message));
        const QString foreign = folder(QStringLiteral("window")) + QStringLiteral("/Elsewhere2026-12-13.dat");
        QVERIFY(QFile::copy(b.file, foreign));
        change();
        const Fingerprint changed = liveFingerprint();

        // Says yes to every question but the offer to remove the former data, answered as told.
        QList<arkwell::ArkMessage> shown;
        QMessageBox::StandardButton removeAnswer = QMessageBox::No;
        arkwell::ArkMessages::setHandler([&](const arkwell::ArkMessage &m) {
            shown << m;
            if (m.text.contains(QString::fromUtf8(arkwell::texts::AskRemoveKept)))
                return removeAnswer;
            return m.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        });
        const auto noMoreAnswers = qScopeGuard([] { arkwell::ArkMessages::setHandler({}); });
        arkwell::TfrmDBOprate w(arkwell::ArkwellSettings::load(arkwellSettings()));
        // The test's database, listed or not.
        w.databaseBox()->addItem(t.displayName());
        w.databaseBox()->setCurrentIndex(w.databaseBox()->count() - 1);
        w.restoreChoice()->setChecked(true);
        auto restoreFrom = [&](const QString &file) {
            shown.clear();
            w.pathEdit()->setText(file);
            w.RunClick();
        };

        restoreFrom(foreign);
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.last().text.contains(QString::fromUtf8(arkwell::texts::NameMismatch)),
                 qPrintable(shown.last().text));
        QCOMPARE(liveFingerprint(), changed);
        QCOMPARE(keptCopies(), QStringList());

        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            removeAnswer = answer;
            const QStringList before = keptCopies();
            restoreFrom(b.file);
            QCOMPARE(liveFingerprint(), original);
            const auto offer = std::find_if(shown.cbegin(), shown.cend(), [](const arkwell::ArkMessage &m) {
                return m.text.contains(QString::fromUtf8(arkwell::texts::AskRemoveKept));
            });
            QVERIFY(offer != shown.cend());
            const QStringList after = keptCopies();
            if (answer == QMessageBox::No) {
                QCOMPARE(after.size(), before.size() + 1);
                QVERIFY2(offer->text.contains(after.last()), qPrintable(offer->text));
            } else {
                QCOMPARE(after, before);
            }
        }
    }
};

QTEST_MAIN(TestDbBackup)
#include "tst_db_backup.moc"
