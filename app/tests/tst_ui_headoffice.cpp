// Mezzor at a chain's head office: the mode's keys as the connection settings window writes them
// and the start reads them (a venue's file stays as it was), and the start itself: the head
// office's window with no login, a database that is no head office and SQLite told plainly.
#include "ConnectionKeys.h"
#include "HeadOffice.h"
#include "ProgramRun.h"
#include "Settings.h"
#include "TestDb.h"
#include "TfrmDbSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList keysOf(const QString &path) {
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ServerQV"));
    return ini.childKeys();
}

// A venue's settings as written before the mode existed: nothing listens on port 1, so a save is
// asked about and answered yes.
QString venueFile(const QTemporaryDir &dir) {
    const QString path = dir.filePath(QStringLiteral("Mezzor.ini"));
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ServerQV"));
    ini.setValue(QStringLiteral("VerType"), QStringLiteral("net"));
    ini.setValue(QStringLiteral("QorvanServer"), QStringLiteral("127.0.0.1"));
    ini.setValue(QStringLiteral("Port"), 1);
    ini.setValue(QStringLiteral("Database"), QStringLiteral("Zozorurar"));
    ini.setValue(QStringLiteral("User"), QStringLiteral("kassa"));
    ini.setValue(QStringLiteral("Password"), QString());
    ini.setValue(QStringLiteral("SslMode"), QStringLiteral("disable"));
    ini.endGroup();
    ini.sync();
    return path;
}

TfrmDbSettings::Ask yes() {
    return [](QWidget *, const QString &) { return true; };
}

} // namespace

class TestUiHeadOffice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // "总部模式" writes Mode=headoffice with the head office's database, the start reads them, and
    // unticked removes both again: a venue's file keeps the keys it had.
    void theBoxWritesWhatTheStartReads() {
        QTemporaryDir dir;
        const QString file = venueFile(dir);
        QVERIFY(!WorkstationSettings(file).headOffice());
        {
            TfrmDbSettings w(file, ConnectionKeys::mezzor(), yes());
            QVERIFY(w.cbHeadOffice());
            QVERIFY(!w.cbHeadOffice()->isChecked());
            QVERIFY(!w.edHeadOffice()->isEnabled());
            w.btnOKClick();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QVERIFY(!keysOf(file).contains(QStringLiteral("Mode")));
        QVERIFY(!keysOf(file).contains(QStringLiteral("HeadOfficeDatabase")));
        // The venue's file as the window saves it without the mode (it completes the file's keys).
        const QByteArray before = bytesOf(file);

        {
            TfrmDbSettings w(file, ConnectionKeys::mezzor(), yes());
            w.cbHeadOffice()->setChecked(true);
            QVERIFY(w.edHeadOffice()->isEnabled());
            w.edHeadOffice()->setText(QStringLiteral(" chain_hq "));
            w.btnOKClick();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        {
            const WorkstationSettings s(file);
            QVERIFY(s.validate().isEmpty());
            QVERIFY(s.headOffice());
            QCOMPARE(s.headOfficeDatabase(), QStringLiteral("chain_hq"));
            QCOMPARE(s.headOfficeParams().database, QStringLiteral("chain_hq"));
            QCOMPARE(s.headOfficeParams().host, QStringLiteral("127.0.0.1"));
            QCOMPARE(s.postgresParams().database, QStringLiteral("Zozorurar"));
        }
        // The file holds the password: still its owner's alone.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(file) & others, QFileDevice::Permissions());

        {
            TfrmDbSettings w(file, ConnectionKeys::mezzor(), yes());
            QVERIFY(w.cbHeadOffice()->isChecked());
            QCOMPARE(w.edHeadOffice()->text(), QStringLiteral("chain_hq"));
            w.cbHeadOffice()->setChecked(false);
            w.btnOKClick();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QVERIFY(!WorkstationSettings(file).headOffice());
        QVERIFY(!keysOf(file).contains(QStringLiteral("Mode")));
        QVERIFY(!keysOf(file).contains(QStringLiteral("HeadOfficeDatabase")));
        QCOMPARE(bytesOf(file), before);
    }

    // An empty name is the default head office; Arkwell's window (no database key) has no box.
    void defaultNameAndNoBoxForArkwell() {
        QTemporaryDir dir;
        const QString file = venueFile(dir);
        {
            TfrmDbSettings w(file, ConnectionKeys::mezzor(), yes());
            w.cbHeadOffice()->setChecked(true);
            w.btnOKClick();
        }
        QCOMPARE(WorkstationSettings(file).headOfficeDatabase(), QStringLiteral("vavazavi_hq"));
        TfrmDbSettings arkwell(dir.filePath(QStringLiteral("Arkwell.ini")), ConnectionKeys::arkwell(), yes());
        QVERIFY(!arkwell.cbHeadOffice());
    }

    // Refused before anything is written, with the reason on the window.
    void refusals_data() {
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        QTest::newRow("SQLite") << true << QString() << QStringLiteral("总部模式需要网络版数据库");
        QTest::newRow("a name that is no identifier") << false << QStringLiteral("hq; drop") << QStringLiteral("无效");
        QTest::newRow("a quote") << false << QStringLiteral("hq'x") << QStringLiteral("无效");
    }
    void refusals() {
        QFETCH(bool, single);
        QFETCH(QString, name);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString file = venueFile(dir);
        const QByteArray before = bytesOf(file);
        TfrmDbSettings w(file, ConnectionKeys::mezzor(), yes());
        if (single)
            w.rbSingle()->setChecked(true);
        w.cbHeadOffice()->setChecked(true);
        w.edHeadOffice()->setText(name);
        w.btnOKClick();
        QVERIFY(w.result() != int(QDialog::Accepted));
        QVERIFY2(w.lbResult()->text().contains(said), qPrintable(w.lbResult()->text()));
        QCOMPARE(bytesOf(file), before);
    }

    void anUnknownModeStopsTheStart() {
        QTemporaryDir dir;
        const QString file = venueFile(dir);
        QSettings(file, QSettings::IniFormat).setValue(QStringLiteral("ServerQV/Mode"), QStringLiteral("shop"));
        const QString problem = WorkstationSettings(file).validate();
        QVERIFY2(problem.contains(QStringLiteral("Mode")) && problem.contains(QStringLiteral("shop")),
                 qPrintable(problem));
    }

    // Mezzor started with the mode set reaches the head office's window without a login, or says
    // why it cannot.
    void theStart_data() {
        QTest::addColumn<QString>("database"); // head office | empty | sqlite
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("a head office: its window") << "head office" << 0 << u("window frmChainAnalysis 总部汇总分析");
        QTest::newRow("no head office's tables") << "empty" << 1 << u("message 数据库");
        QTest::newRow("SQLite settings") << "sqlite" << 1 << u("message 总部模式需要网络版数据库");
    }
    void theStart() {
        QFETCH(QString, database);
        QFETCH(int, code);
        QFETCH(QString, lastLine);
        if (database != QLatin1String("sqlite") && backendUnderTest() != VerType::Net)
            QSKIP("a head office is a PostgreSQL database");
        TestDatabase db;
        if (database == QLatin1String("head office")) {
            db.createSchema();
            KeepOnlyChainCopies(*db.connect());
        }
        const QString file = db.writeSettings();
        {
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("ServerQV/Mode"), QStringLiteral("headoffice"));
            ini.setValue(QStringLiteral("ServerQV/HeadOfficeDatabase"), db.postgres().database);
            if (database == QLatin1String("sqlite"))
                ini.setValue(QStringLiteral("ServerQV/VerType"), QStringLiteral("single"));
        }
        QProcessEnvironment env = scratchEnvironment(db.dir() + QStringLiteral("/home"));
        env.insert(QStringLiteral("VZ_START_CHECK"), QStringLiteral("frmChainAnalysis"));
        const Run r = run(QStringLiteral(VZ_MEZZOR_BINARY), {QStringLiteral("--settings"), file}, env);
        const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
        QVERIFY2(r.code == code, qPrintable(r.out + r.err));
        QVERIFY2(lines.last().startsWith(lastLine), qPrintable(r.out));
        // No venue's windows on the way: no login, no first start, no front desk.
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("window frm")))
                QVERIFY2(line.startsWith(QStringLiteral("window frmChainAnalysis")), qPrintable(r.out));
        if (database == QLatin1String("empty"))
            QVERIFY2(lines.last().contains(db.postgres().database), qPrintable(lines.last()));
    }
};

QTEST_MAIN(TestUiHeadOffice)
#include "tst_ui_headoffice.moc"
