// What the login window tells the user when the start-up meets a database of another version: the
// upgrade done and where its backup went, or why the database was left as it is.
#include "Messages.h"
#include "SafeUpgrade.h"
#include "TestDb.h"
#include "TfrmBaseDataModule.h"
#include "TfrmLogin.h"
#include "UpgradeBackup.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

using namespace vz;
using namespace vz::test;

class TestUiUpgrade : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Each row gives how many versions the database lags, whether a backup hook is installed,
    // whether login should connect, and text the single message must contain.
    void theStartShowsWhatBecameOfTheDatabase_data()
    {
        QTest::addColumn<int>("versionsBehind"); // -1: one version newer than this program
        QTest::addColumn<bool>("backupInstalled");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("shown");
        // One version behind with a backup: the upgrade goes ahead and the message points to the
        // backup.
        QTest::addRow("upgraded") << 1 << true << true << "升级前的备份";
        // Without a backup hook the older database is left alone and login does not connect.
        QTest::addRow("no backup in this program") << 1 << false << false << "请先启动 Mezzor 完成升级";
        // A newer database is refused even when a backup hook is installed.
        QTest::addRow("newer database") << -1 << true << false << "请先升级本程序";
    }
    void theStartShowsWhatBecameOfTheDatabase()
    {
        QFETCH(int, versionsBehind);
        QFETCH(bool, backupInstalled);
        QFETCH(bool, connected);
        QFETCH(QString, shown);
        TestDatabase db;
        const int newest = Schema::currentVersion();
        {
            auto c = db.connect();
            QList<SchemaStep> steps;
            // Only steps up to newest - versionsBehind are applied; for example, with newest 40
            // and one version behind, steps up to 39 are applied, and with -1 every step is
            // applied.
            for (const SchemaStep &s : Schema::steps())
                if (s.version <= newest - versionsBehind)
                    steps << s;
            Schema::create(*c, {.password = TestDatabase::password()}, steps);
            // An extra step newest + 1, which creates a table, leaves the database one version
            // ahead of this program.
            if (versionsBehind < 0) {
                const QString script = QStringLiteral("CREATE TABLE LATERTABLE (N INTEGER);");
                Schema::open(*c, Schema::steps() + QList<SchemaStep>{{newest + 1, {script, script}, {}}});
            }
        }
        QTemporaryDir backups;
        const QString ini = backups.filePath(QStringLiteral("Arkwell.ini"));
        // The ini points the backup folder at the temporary directory, so the check that the
        // message names backups.path() can hold.
        QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("QorvanSoft/BackupFolder"), backups.path());
        InstallBackupBeforeUpgrade(backupInstalled ? ArkwellBackupBeforeUpgrade(ini) : BackupBeforeUpgrade());
        // The guard clears the hook on any exit, including an early return from a failed check, so
        // the next row starts without it.
        auto uninstall = qScopeGuard([] { InstallBackupBeforeUpgrade({}); });

        WorkstationSettings settings(db.writeSettings());
        TfrmBaseDataModule dm(&settings);
        MessageRecorder messages;
        TfrmLogin login;
        // These checks rely on the start-up having already run while TfrmLogin was constructed,
        // with the recorder already in place.
        QCOMPARE(login.connected(), connected);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.lastText().contains(shown), qPrintable(messages.lastText()));
        // The message names the backup when there is one.
        if (connected)
            QVERIFY(messages.lastText().contains(backups.path()));
    }
};

QTEST_MAIN(TestUiUpgrade)
#include "tst_ui_upgrade.moc"
