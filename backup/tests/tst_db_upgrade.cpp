// Opening an older database as Mezzor does: a backup by Arkwell's engine first, then every step on
// a copy, only then the live database; databases of earlier versions keep their rows and money.
#include "BackupJobs.h"
#include "DaySummary.h"
#include "FigureCheck.h"
#include "Query.h"
#include "SafeUpgrade.h"
#include "TestDb.h"
#include "TfrmBaseDataModule.h"
#include "UpgradeBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QDate ClosedDay(2026, 3, 1);
const QDate OpenDay(2026, 3, 2);

QList<SchemaStep> stepsUpTo(int version)
{
    QList<SchemaStep> steps;
    for (const SchemaStep &s : Schema::steps())
        if (s.version <= version)
            steps << s;
    return steps;
}

int newest() { return Schema::currentVersion(); }

VenueDatabase whereOf(const TestDatabase &db)
{
    VenueDatabase where;
    where.kind = backendUnderTest();
    where.sqliteFile = db.dir() + QStringLiteral("/Zozorurar.db");
    where.server = db.postgres();
    return where;
}

arkwell::PgServer serverOf(const TestDatabase &db)
{
    return UpgradeBackupTarget(whereOf(db), QString()).server;
}

// Money goes into the statements as numbers; only texts are bound (an empty one as NULL).
void exec(Connection &c, const QString &sql, const QList<QPair<QString, QString>> &texts = {})
{
    Query q(c, sql);
    for (const auto &[name, value] : texts)
        q.bindTextOrNull(name, value);
    q.exec();
}

// A small venue of the time: a closed day with a bill, its lines and two payments; today's bill
// still in the working tables; a member card. Only columns every version has.
void fillVenue(Connection &c, int version)
{
    const QString day = ClosedDay.toString(Qt::ISODate), today = OpenDay.toString(Qt::ISODate);
    exec(c, QStringLiteral("INSERT INTO SYSVARIABLE (vrname, vrvalue) VALUES ('BusiDate', :d)"), {{":d", today}});
    exec(c, QStringLiteral("INSERT INTO ALLOPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, BNNO) "
                           "VALUES ('K20260301001', :d, 'S20260301001', '01', 4, 1, '001')"),
         {{":d", day}});
    exec(c, QStringLiteral("INSERT INTO CONSUME (ID, XFLSH, FOODNO, NAME, PRICE, ORDERCOUNT, TOTALMONEY) VALUES "
                           "(1, 'K20260301001', '0101', :a, 880000, 10000, 880000), "
                           "(2, 'K20260301001', '0203', :b, 1280000, 10000, 1280000)"),
         {{":a", QStringLiteral("白切鸡")}, {":b", QStringLiteral("清蒸鲈鱼")}});
    exec(c, QStringLiteral("INSERT INTO ALLRECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, FOOD, PAYFLAG, BNNO) "
                           "VALUES ('S20260301001', :d, 2160000, 2160000, 2160000, 1, '001')"),
         {{":d", day}});
    exec(c, QStringLiteral("INSERT INTO ALLSKMXB (SKLSH, PSNO, SKMONEY) VALUES ('S20260301001', '01', 1160000), "
                           "('S20260301001', '12', 1000000)"));
    exec(c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, BNNO) "
                           "VALUES ('K20260302001', :d, 'S20260302001', '02', 2, 1, '001')"),
         {{":d", today}});
    exec(c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, PRICE, ORDERCOUNT, TOTALMONEY, Valid) "
                           "VALUES (1, 'K20260302001', '0101', :a, 880000, 10000, 880000, 1)"),
         {{":a", QStringLiteral("白切鸡")}});
    exec(c, QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, FOOD, PAYFLAG, BNNO) "
                           "VALUES ('S20260302001', :d, 880000, 880000, 880000, 1, '001')"),
         {{":d", today}});
    exec(c, QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES ('S20260302001', '01', 880000)"));
    // Before card passwords were hashed they were kept in the clear.
    exec(c, QStringLiteral("INSERT INTO BMEMBER (CARDNO, CARDNAME, Pwd, RemainMoney, CONSUMEMONEY, BUYTIME) "
                           "VALUES ('8800001', :n, :p, 5000000, 2160000, 3)"),
         {{":n", QStringLiteral("陈先生")}, {":p", version < 5 ? QStringLiteral("1234") : QString()}});
}

// Row count and money sum of every table the venue's rows went into.
QMap<QString, QString> figures(Connection &c)
{
    const QList<std::pair<const char *, const char *>> tables{
        {"ALLOPENDESK", "CLIENTCOUNT"}, {"CONSUME", "TOTALMONEY"}, {"ALLRECEMONEY", "TRUEMONEY"},
        {"ALLSKMXB", "SKMONEY"},        {"OPENDESK", "CLIENTCOUNT"}, {"DAYCONSUME", "TOTALMONEY"},
        {"RECEMONEY", "TRUEMONEY"},     {"SKMXB", "SKMONEY"},        {"BMEMBER", "RemainMoney"}};
    QMap<QString, QString> out;
    for (const auto &[table, money] : tables) {
        Query q(c, QStringLiteral("SELECT COUNT(*) AS N, COALESCE(SUM(%1), 0) AS S FROM %2")
                       .arg(QLatin1String(money), QLatin1String(table)));
        q.exec();
        q.next();
        out.insert(QLatin1String(table),
                   QStringLiteral("%1 rows, %2").arg(q.value(QStringLiteral("N")).toString(),
                                                     q.value(QStringLiteral("S")).toString()));
    }
    return out;
}

// Copies a rehearsal of this process left behind, on the server or beside the SQLite file.
QStringList copiesLeft(const TestDatabase &db)
{
    QStringList out;
    if (backendUnderTest() == VerType::Net) {
        PostgresParams p = db.postgres();
        p.database = QStringLiteral("postgres");
        auto admin = Connection::openPostgres(p);
        Query q(*admin, QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE :p"));
        q.bind(QStringLiteral(":p"), SafeUpgrade::copyPrefix() + QLatin1Char('%')).exec();
        while (q.next())
            out << q.value(QStringLiteral("datname")).toString();
        return out;
    }
    for (const QString &f : QDir(db.dir()).entryList(QDir::Files | QDir::Hidden))
        if (f.contains(SafeUpgrade::copyPrefix()))
            out << f;
    return out;
}

QStringList backupsIn(const QString &folder)
{
    QStringList out;
    for (const QString &f : QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files))
        out << QDir(folder).absoluteFilePath(f);
    return out;
}

// One more step after the newest: its table shows whether it ran.
SchemaStep markerStep()
{
    const QString script = QStringLiteral("CREATE TABLE UPGRADEMARK (N INTEGER);");
    SchemaStep s;
    s.version = newest() + 1;
    s.name = QStringLiteral("%1_upgrade_mark").arg(s.version);
    s.script = {script, script};
    return s;
}

} // namespace

class TestDbUpgrade : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;

    // An Arkwell settings file naming folder for its backups.
    QString arkwellSettings(const QString &folder)
    {
        static int n = 0;
        const QString path = m_files.filePath(QStringLiteral("Arkwell-%1.ini").arg(++n));
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("QorvanSoft/BackupFolder"), folder);
        ini.sync();
        return path;
    }

    // A database made by the steps up to version, with the venue's rows.
    std::unique_ptr<Connection> venueAt(const TestDatabase &db, int version)
    {
        auto c = db.connect();
        Schema::create(*c, {.password = TestDatabase::password()}, stepsUpTo(version));
        fillVenue(*c, version);
        return c;
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    // A database of an earlier version reaches the newest with every row and every sum of money,
    // one checked backup of its old state, no copy left, and day sums that agree with its rows.
    void earlierVersionsKeepTheirFigures_data()
    {
        QTest::addColumn<int>("version");
        for (const SchemaStep &s : Schema::steps())
            if (s.version < newest())
                QTest::addRow("from %d", s.version) << s.version;
    }
    void earlierVersionsKeepTheirFigures()
    {
        QFETCH(int, version);
        TestDatabase db;
        QMap<QString, QString> before;
        {
            auto c = venueAt(db, version);
            before = figures(*c);
        }
        QTemporaryDir folder;
        SafeUpgrade upgrade(whereOf(db), ArkwellBackupBeforeUpgrade(arkwellSettings(folder.path())));
        QStringList stages;
        upgrade.setProgress([&stages](const QString &stage) { stages << stage; });
        auto c = upgrade.open();

        QCOMPARE(Schema::storedVersion(*c), newest());
        QCOMPARE(figures(*c), before);
        QCOMPARE(stages.size(), 3);
        QVERIFY(upgrade.notice().contains(upgrade.backupFile()));

        // Days closed before the sums existed were summed by the upgrade; later ones the close
        // would have summed.
        if (version < 19)
            QCOMPARE(SummedDays(*c, ClosedDay, ClosedDay), QList<QDate>{ClosedDay});
        else
            RebuildDaySummaries(*c);
        QCOMPARE(FigureCheckReport(CheckFigures(*c, ClosedDay.addMonths(-1), OpenDay)),
                 FigureCheckReport({}));
        // A card's balance from before the movements opens its movements.
        Query moves(*c, QStringLiteral("SELECT COALESCE(SUM(BALANCE), 0) AS B FROM ACCOUNTMOVE WHERE ACCNO = '8800001'"));
        moves.exec();
        QVERIFY(moves.next());
        QCOMPARE(moves.integer(QStringLiteral("B")), qint64(version < 5 ? 5000000 : 0));
        Query card(*c, QStringLiteral("SELECT COUNT(*) AS N FROM BMEMBER WHERE Pwd IS NULL"));
        card.exec();
        QVERIFY(card.next());
        QCOMPARE(card.integer(QStringLiteral("N")), qint64(1));

        QCOMPARE(backupsIn(folder.path()), QStringList{upgrade.backupFile()});
        const arkwell::Outcome verified = arkwell::Verify(upgrade.backupFile(), serverOf(db));
        QVERIFY2(verified.ok, qPrintable(verified.message));
        if (backendUnderTest() == VerType::Single)
            QCOMPARE(Schema::storedVersion(*Connection::openSqlite(upgrade.backupFile())), version);
        QCOMPARE(copiesLeft(db), QStringList());
    }

    // A step that fails on the copy stops before the live database: the message names the step
    // and the backup; the database keeps its version and rows.
    void failedRehearsalLeavesTheDatabase()
    {
        TestDatabase db;
        db.createSchema();
        QMap<QString, QString> before;
        {
            auto c = db.connect();
            fillVenue(*c, newest());
            before = figures(*c);
        }
        QStringList ranOn;
        SchemaStep broken = markerStep();
        broken.convert = [&ranOn](Connection &c) {
            ranOn << c.location();
            throw DbError(QStringLiteral("converted rows do not add up"));
        };
        QTemporaryDir folder;
        SafeUpgrade upgrade(whereOf(db), ArkwellBackupBeforeUpgrade(arkwellSettings(folder.path())),
                            Schema::steps() + QList<SchemaStep>{broken});
        QString message;
        try {
            upgrade.open();
        } catch (const UpgradeStopped &e) {
            message = e.message();
        }
        QVERIFY(message.contains(Schema::stepLabel(broken)));
        QVERIFY(message.contains(QStringLiteral("converted rows do not add up")));
        const QStringList backups = backupsIn(folder.path());
        QCOMPARE(backups.size(), 1);
        QVERIFY2(message.contains(backups.first()), qPrintable(message));
        // Arkwell restores it as the database's backup; pruning the daily ones leaves it.
        const auto target = UpgradeBackupTarget(whereOf(db), QString());
        QCOMPARE(arkwell::RestoreNameMismatch(target, backups.first()), QString());
        QCOMPARE(arkwell::PruneBackups(target, folder.path(), 0), QStringList());
        // Only the copy saw the step.
        QCOMPARE(ranOn.size(), 1);
        QVERIFY(ranOn.first().contains(SafeUpgrade::copyPrefix()));

        auto c = db.connect();
        QCOMPARE(Schema::storedVersion(*c), newest());
        QVERIFY(!Schema::tableExists(*c, QStringLiteral("UPGRADEMARK")));
        QCOMPARE(figures(*c), before);
        QCOMPARE(copiesLeft(db), QStringList());
    }

    // A backup that cannot be written stops the upgrade before anything else, naming the file.
    void unwrittenBackupStopsTheUpgrade_data()
    {
        QTest::addColumn<bool>("folderIsAFile"); // else the backup's file name is a folder
        QTest::addRow("folder is a file") << true;
        QTest::addRow("file name taken by a folder") << false;
    }
    void unwrittenBackupStopsTheUpgrade()
    {
        QFETCH(bool, folderIsAFile);
        TestDatabase db;
        db.createSchema();
        QTemporaryDir root;
        QString folder = root.path();
        const auto target = UpgradeBackupTarget(whereOf(db), QString());
        if (folderIsAFile) {
            QFile file(root.filePath(QStringLiteral("blocked")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder = file.fileName() + QStringLiteral("/backups");
        } else {
            QVERIFY(QDir().mkpath(UpgradeBackupFile(target, folder, QDate::currentDate(), newest())));
        }
        SafeUpgrade upgrade(whereOf(db), ArkwellBackupBeforeUpgrade(arkwellSettings(folder)),
                            Schema::steps() + QList<SchemaStep>{markerStep()});
        QString message;
        try {
            upgrade.open();
        } catch (const UpgradeStopped &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(UpgradeBackupFile(target, folder, QDate::currentDate(), newest())),
                 qPrintable(message));
        auto c = db.connect();
        QCOMPARE(Schema::storedVersion(*c), newest());
        QVERIFY(!Schema::tableExists(*c, QStringLiteral("UPGRADEMARK")));
        QCOMPARE(copiesLeft(db), QStringList());
    }

    // A copy of a server's database needs it to itself: another session stops the upgrade with
    // the reason. SQLite copies the file while others use it.
    void anotherSessionOnTheDatabase()
    {
        TestDatabase db;
        db.createSchema();
        auto other = db.connect();
        Schema::storedVersion(*other);
        QTemporaryDir folder;
        SafeUpgrade upgrade(whereOf(db), ArkwellBackupBeforeUpgrade(arkwellSettings(folder.path())),
                            Schema::steps() + QList<SchemaStep>{markerStep()});
        if (backendUnderTest() == VerType::Single) {
            QCOMPARE(Schema::storedVersion(*upgrade.open()), newest() + 1);
            QVERIFY(Schema::tableExists(*other, QStringLiteral("UPGRADEMARK")));
            return;
        }
        QString message;
        try {
            upgrade.open();
        } catch (const UpgradeStopped &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("还有 1 个连接")) && message.contains(db.postgres().database),
                 qPrintable(message));
        // Told before the backup: no one waits for it in vain.
        QCOMPARE(backupsIn(folder.path()), QStringList());
        QCOMPARE(Schema::storedVersion(*other), newest());
        QCOMPARE(copiesLeft(db), QStringList());
    }

    // An older program refuses a newer database, and backs up nothing for it.
    void olderProgramRefusesANewerDatabase()
    {
        TestDatabase db;
        db.createSchema();
        Schema::open(*db.connect(), Schema::steps() + QList<SchemaStep>{markerStep()});
        QTemporaryDir folder;
        SafeUpgrade upgrade(whereOf(db), ArkwellBackupBeforeUpgrade(arkwellSettings(folder.path())));
        QString message;
        try {
            upgrade.open();
        } catch (const UpgradeStopped &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("（%1）比本程序（%2）新").arg(newest() + 1).arg(newest())),
                 qPrintable(message));
        QCOMPARE(backupsIn(folder.path()), QStringList());
        QCOMPARE(Schema::storedVersion(*db.connect()), newest() + 1);
    }

    // The start-up upgrades with the backup the program installed, and tells the user where it
    // went (beside an SQLite file when Arkwell has no settings); a program without one refuses.
    void startUpUpgradesWithTheInstalledBackup_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addRow("backup installed") << true;
        QTest::addRow("no backup") << false;
    }
    void startUpUpgradesWithTheInstalledBackup()
    {
        QFETCH(bool, installed);
        TestDatabase db;
        venueAt(db, newest() - 1);
        QTemporaryDir folder;
        const bool net = backendUnderTest() == VerType::Net;
        const QString backups = net ? folder.path() : db.dir();
        const QString ini = net ? arkwellSettings(folder.path()) : m_files.filePath(QStringLiteral("none.ini"));
        InstallBackupBeforeUpgrade(installed ? ArkwellBackupBeforeUpgrade(ini) : BackupBeforeUpgrade());
        auto uninstall = qScopeGuard([] { InstallBackupBeforeUpgrade({}); });
        WorkstationSettings settings(db.writeSettings());
        TfrmBaseDataModule dm(&settings);
        dm.Context.VerType = verTypeName(backendUnderTest());

        QCOMPARE(dm.DataModuleConnect(), installed);
        if (installed) {
            QCOMPARE(Schema::storedVersion(dm.db()), newest());
            const QStringList made = backupsIn(backups);
            QCOMPARE(made.size(), 1);
            QVERIFY2(dm.UpgradeNotice.contains(made.first()), qPrintable(dm.UpgradeNotice));
            return;
        }
        QVERIFY2(dm.ConnectShown.contains(QStringLiteral("Mezzor")), qPrintable(dm.ConnectShown));
        QCOMPARE(backupsIn(backups), QStringList());
        QCOMPARE(Schema::storedVersion(*db.connect()), newest() - 1);
    }

    // A rehearsal whose program died leaves its copy: the next start removes it when nothing uses
    // it, and nothing that only looks like one. On the server: a copy over ten minutes old with no
    // session; beside the SQLite file: the hidden copy of a process that is gone.
    void leftoverRehearsalsAreRemoved()
    {
        TestDatabase db;
        Schema::create(*db.connect(), {.password = TestDatabase::password()});
        // No process has this number: above every system's largest.
        const QString gone = QStringLiteral("2147480001");
        const qint64 old = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
        const qint64 fresh = QDateTime::currentMSecsSinceEpoch();
        QStringList removed, kept;
        std::unique_ptr<Connection> inUse;
        std::function<void()> tidy = [] {};
        if (backendUnderTest() == VerType::Net) {
            // Numbers of this test's own, so that other runs on the server are not in the way.
            const QString n = QString::number(QCoreApplication::applicationPid());
            removed << QStringLiteral("vz_rehearsal_%1_%2").arg(n).arg(old);
            kept << QStringLiteral("vz_rehearsal_%1_%2").arg(n).arg(fresh)        // just made
                 << QStringLiteral("vz_rehearsal_%1_%2").arg(n).arg(old + 1)      // in use
                 << QStringLiteral("vz_rehearsal_%1_%2_x").arg(n).arg(old)        // longer
                 << QStringLiteral("vz_rehearsalx%1_%2").arg(n).arg(old)          // underscore as any
                 << QStringLiteral("kept_vz_rehearsal_%1_%2").arg(n).arg(old);    // ours inside
            PostgresParams admin = db.postgres();
            admin.database = QStringLiteral("postgres");
            auto a = Connection::openPostgres(admin);
            for (const QString &name : removed + kept)
                QVERIFY(QSqlQuery(a->db()).exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)));
            tidy = [admin, names = removed + kept] {
                auto a = Connection::openPostgres(admin);
                for (const QString &name : names)
                    QSqlQuery(a->db()).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
            };
            PostgresParams p = db.postgres();
            p.database = kept.at(1);
            inUse = Connection::openPostgres(p);
        } else {
            const QString own = QString::number(QCoreApplication::applicationPid());
            removed << QStringLiteral(".Zozorurar.db.vz_rehearsal_") + gone
                    << QStringLiteral(".Zozorurar.db.vz_rehearsal_%1-wal").arg(gone)
                    << QStringLiteral(".Zozorurar.db.vz_rehearsal_%1-shm").arg(gone);
            kept << QStringLiteral(".Zozorurar.db.vz_rehearsal_") + own   // a process that runs
                 << QStringLiteral(".Other.db.vz_rehearsal_") + gone       // another database's
                 << QStringLiteral("Zozorurar.db.vz_rehearsal_") + gone    // not hidden
                 << QStringLiteral(".Zozorurar.db.vz_rehearsal_%1.bak").arg(gone)
                 << QStringLiteral(".Zozorurar.db.vz_rehearsal_%1-wal2").arg(gone);
            for (const QString &name : removed + kept) {
                QFile f(QDir(db.dir()).filePath(name));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        auto cleanup = qScopeGuard([&] { inUse.reset(); tidy(); });

        SafeUpgrade start(whereOf(db), {});
        QCOMPARE(Schema::storedVersion(*start.open()), newest());

        QStringList there;
        if (backendUnderTest() == VerType::Net) {
            PostgresParams admin = db.postgres();
            admin.database = QStringLiteral("postgres");
            auto a = Connection::openPostgres(admin);
            QSqlQuery q(a->db());
            QVERIFY(q.exec(QStringLiteral("SELECT datname FROM pg_database")));
            while (q.next())
                there << q.value(0).toString();
        } else {
            there = QDir(db.dir()).entryList(QDir::Files | QDir::Hidden);
        }
        for (const QString &name : removed)
            QVERIFY2(!there.contains(name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(there.contains(name), qPrintable(name));
        // The live database itself is whole.
        QVERIFY(backendUnderTest() == VerType::Net || there.contains(QStringLiteral("Zozorurar.db")));
    }
};

QTEST_GUILESS_MAIN(TestDbUpgrade)
#include "tst_db_upgrade.moc"
