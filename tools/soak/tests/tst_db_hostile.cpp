// Every hostile value typed into every input of the business classes, on the demo venue: each is
// refused in the system's words or does the right thing.
#include "DemoData.h"
#include "Hostile.h"
#include "TestDb.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

class TestHostile : public QObject {
    Q_OBJECT

private slots:
    void demoVenueTakesEveryHostileValue() {
        qInfo("back end: %s", qPrintable(backendName()));
        TestDatabase db;
        auto c = db.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"));
        QString logText;
        QTextStream log(&logText);
        const HostileReport report = RunHostileInputs(*c, log);
        log.flush();
        qInfo().noquote() << logText.trimmed().section(QLatin1Char('\n'), -1);
        for (const QString &f : report.faults)
            qWarning().noquote() << f;
        QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join(QLatin1Char('\n'))));
        // Each value went through the inputs, and most of them were refused.
        QVERIFY(report.tried >= 50 * HostileValues().size());
        QVERIFY(report.refusedClearly > report.tried / 4);
    }
};

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_db_hostile.moc"
