// Workstation settings and the choice of a statement's dialect.
#include "Settings.h"
#include "Sql.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vz;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // The path comes first from a --settings option, in spaced or "=" form, then from the
    // environment variable, and from the default only when neither is set. The variable is cleared
    // afterwards so that the last two checks see the default.
    void pathOptionBeatsEnvironmentBeatsDefault()
    {
        qputenv(WorkstationSettings::EnvVar, "/tmp/env.ini");
        QCOMPARE(WorkstationSettings::resolvePath({"Mezzor", "--settings", "/tmp/opt.ini"}), QStringLiteral("/tmp/opt.ini"));
        QCOMPARE(WorkstationSettings::resolvePath({"Mezzor", "--settings=/tmp/eq.ini"}), QStringLiteral("/tmp/eq.ini"));
        QCOMPARE(WorkstationSettings::resolvePath({"Mezzor"}), QStringLiteral("/tmp/env.ini"));
        qunsetenv(WorkstationSettings::EnvVar);
        QCOMPARE(WorkstationSettings::resolvePath({"Mezzor"}), WorkstationSettings::defaultPath());
        QVERIFY(WorkstationSettings::defaultPath().endsWith(QLatin1String("/vavazavi/Mezzor.ini")));
    }

    // The target sits in a subdirectory that does not exist yet, so writeDefault must create it.
    // Before writing, a server value reads as an empty optional. The default file passes validate
    // with an empty message, sets VerType to "single", names a SQLite file ending in .db, and
    // grants no read access to group or others.
    void defaultIsEmbeddedSingleAndPrivate()
    {
        QTemporaryDir dir;
        WorkstationSettings s(dir.filePath(QStringLiteral("sub/Mezzor.ini")));
        QVERIFY(!s.exists());
        QVERIFY(!s.ReadServerValue(QStringLiteral("VerType")));
        s.writeDefault();
        QVERIFY(s.exists());
        QCOMPARE(s.validate(), QString());
        QCOMPARE(*s.ReadServerValue(QStringLiteral("VerType")), QStringLiteral("single"));
        QVERIFY(s.sqliteFile().endsWith(QLatin1String(".db")));
        QCOMPARE(QFile::permissions(s.path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    // VerType is matched case-sensitively. Empty, upper-case and unlisted values are all rejected,
    // and the message names both the file path and the key.
    void unknownVerTypeNamesFileAndKey_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("upper case") << QStringLiteral("NET");
        QTest::newRow("other") << QStringLiteral("access");
    }
    void unknownVerTypeNamesFileAndKey()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        WorkstationSettings s(dir.filePath(QStringLiteral("Mezzor.ini")));
        s.writeDefault();
        s.setServerValue(QStringLiteral("VerType"), value);
        const QString message = s.validate();
        QVERIFY(message.contains(s.path()));
        QVERIFY(message.contains(QLatin1String("VerType")));
    }

    // The server field of a "net" file: one server as always, or a list; a bad list stops the
    // start with the file, the key and the entry named.
    void serverListOfANetFile_data()
    {
        // named is text the error must contain; when it is empty, validate must return an empty
        // string.
        QTest::addColumn<QString>("servers");
        QTest::addColumn<QString>("named"); // empty: accepted
        QTest::newRow("one host") << QStringLiteral("192.168.1.10") << QString();
        // Entries are separated by commas, and each is a host with an optional port; a space after
        // the comma is allowed.
        QTest::newRow("primary and standby") << QStringLiteral("192.168.1.10, 192.168.1.11:5433") << QString();
        // Port 0 is rejected, as is an entry holding a space and an '=', and the message quotes
        // the whole entry.
        QTest::newRow("bad port") << QStringLiteral("192.168.1.10:0") << QStringLiteral("192.168.1.10:0");
        QTest::newRow("stray option") << QStringLiteral("db host=evil") << QStringLiteral("db host=evil");
    }
    void serverListOfANetFile()
    {
        QFETCH(QString, servers);
        QFETCH(QString, named);
        QTemporaryDir dir;
        WorkstationSettings s(dir.filePath(QStringLiteral("Mezzor.ini")));
        s.writeDefault();
        s.setServerValue(QStringLiteral("VerType"), QStringLiteral("net"));
        s.setServerValue(QStringLiteral("QorvanServer"), servers);
        const QString message = s.validate();
        if (named.isEmpty()) {
            QCOMPARE(message, QString());
            return;
        }
        QVERIFY(message.contains(s.path()));
        QVERIFY(message.contains(QLatin1String("QorvanServer")));
        QVERIFY2(message.contains(named), qPrintable(message));
    }

    void statementFormFollowsVerType()
    {
        // build calls the lambda once per dialect and keeps the net and single forms. For the
        // same-day test, the net form casts the column to DATE while the single form calls date().
        const SqlPair pair = SqlPair::build([](const Dialect &d) {
            return QStringLiteral("SELECT 1 FROM SERIAL WHERE ") + d.sameDay(QStringLiteral("SDATE"), QStringLiteral(":d"));
        });
        QCOMPARE(pair.choose(QStringLiteral("net")), pair.net);
        QCOMPARE(pair.choose(QStringLiteral("single")), pair.single);
        QVERIFY(pair.net.contains(QLatin1String("CAST(SDATE AS DATE)")));
        QVERIFY(pair.single.contains(QLatin1String("date(SDATE)")));
        // choose accepts only the exact strings "net" and "single"; empty, differently cased or
        // unknown names throw DbError.
        for (const char *bad : {"", "Net", "access"})
            QVERIFY_THROWS_EXCEPTION(DbError, pair.choose(QString::fromLatin1(bad)));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
