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

    void statementFormFollowsVerType()
    {
        const SqlPair pair = SqlPair::build([](const Dialect &d) {
            return QStringLiteral("SELECT 1 FROM SERIAL WHERE ") + d.sameDay(QStringLiteral("SDATE"), QStringLiteral(":d"));
        });
        QCOMPARE(pair.choose(QStringLiteral("net")), pair.net);
        QCOMPARE(pair.choose(QStringLiteral("single")), pair.single);
        QVERIFY(pair.net.contains(QLatin1String("CAST(SDATE AS DATE)")));
        QVERIFY(pair.single.contains(QLatin1String("date(SDATE)")));
        for (const char *bad : {"", "Net", "access"})
            QVERIFY_THROWS_EXCEPTION(DbError, pair.choose(QString::fromLatin1(bad)));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
