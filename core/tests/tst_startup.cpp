/*
 * Exercises the program's start in four areas. It covers the single-instance lock, refusing a
 * second start and taking over a stale lock, and a fresh start that writes settings and a database
 * and walks its dialogs through to the login and menu. It also covers the command-line parser and
 * its answers, and the built binary answering help and version on its own. Dialog tests register a
 * whenModal handler for a window type before the click or run that opens that window. Handlers
 * nest, so an inner one is armed before the outer one clicks. MessageRecorder records the message
 * boxes raised while the test runs.
 */
#include "CommandLine.h"
#include "Connection.h"
#include "Messages.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "Texts.h"
#include "SysVariables.h"
#include "TfrmCreateDatabase.h"
#include "TfrmFirstStart.h"
#include "TfrmLogin.h"
#include "TfrmMenu.h"
#include "TfrmSplash.h"
#include "UiTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace vz;
using namespace vz::test;

namespace {
// Runs the utility true to completion and returns its process id, which by then names a process
// that has ended; it is used to forge a lock that its holder has left behind.
qint64 deadProcessId() {
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}
} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    // Sets one application font for every dialog these tests open.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // While the first lock is held, a second start must show exactly one information message, open
    // no window, return 0 and leave the first lock held. Once the first holder is destroyed, the
    // lock can be acquired again.
    void aSecondStartIsRefusedWhileTheFirstRuns() {
        QTemporaryDir dir;
        auto first = std::make_unique<SingleInstance>(dir.path());
        QVERIFY(first->tryAcquire());

        MessageRecorder messages;
        QCOMPARE(StartUp({QStringLiteral("Mezzor")}, dir.path()).run(), 0);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.lastText(), u(texts::AlreadyRunning));
        QCOMPARE(messages.messages().first().caption, u(texts::InfoCaption));
        QCOMPARE(messages.messages().first().icon, QMessageBox::Information);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QVERIFY(first->held());

        first.reset();
        QVERIFY(SingleInstance(dir.path()).tryAcquire());
    }

    void aLockLeftByADeadProcessIsTakenOver() {
        QTemporaryDir dir;
        const QString path = SingleInstance(dir.path()).lockPath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The lock file holds three lines: process id, program name and host name. With a dead
        // process id on this host, tryAcquire must treat the lock as stale and take it.
        f.write(QByteArray::number(deadProcessId()) + "\nMezzor\n" + QSysInfo::machineHostName().toUtf8() +
                "\n");
        f.close();

        SingleInstance again(dir.path());
        QVERIFY(again.tryAcquire());
    }

    // The XDG variables move the default settings path and the database file into the temporary
    // home. The settings variable is cleared so that the default path is used.
    void aFreshStartWritesTheSettingsAndReachesTheLogin() {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qunsetenv(WorkstationSettings::EnvVar);
        MessageRecorder messages;

        QStringList seen;
        whenModal<TfrmFirstStart>([&](TfrmFirstStart *first) {
            seen << first->windowTitle();
            // The create-database handler is armed before the welcome dialog's empty-venue button
            // opens that dialog.
            whenModal<TfrmCreateDatabase>([&](TfrmCreateDatabase *dlg) {
                seen << dlg->windowTitle();
                dlg->edVenueName()->setText(u("新开酒家"));
                dlg->edPassword()->setText(QStringLiteral("pw-1"));
                dlg->edRepeat()->setText(QStringLiteral("pw-2"));
                // Mismatched passwords keep the dialog open and raise a message. The second click,
                // with matching passwords, accepts it.
                dlg->btnOK()->click();
                QVERIFY(dlg->isVisible());
                dlg->edRepeat()->setText(QStringLiteral("pw-1"));
                dlg->btnOK()->click();
            });
            first->btnEmpty()->click();
        });
        whenModal<TfrmSplash>([&](TfrmSplash *splash) {
            seen << QStringLiteral("splash");
            // A mouse click on the splash lets the start go on to the login.
            QTest::mouseClick(splash, Qt::LeftButton);
        });
        whenModal<TfrmLogin>([&](TfrmLogin *login) {
            // QTRY_VERIFY waits until the login window is active before anything is typed.
            QTRY_VERIFY(login->isActiveWindow());
            // Only the first four characters of the title are kept, so any text after them does
            // not affect the comparison.
            seen << login->windowTitle().left(4);
            login->edNo()->setText(QStringLiteral("001"));
            login->edPassword()->setText(QStringLiteral("pw-1"));
            // The menu handler is armed before OK is clicked; closing the menu lets run return.
            whenModal<TfrmMenu>([&](TfrmMenu *menu) {
                QTRY_VERIFY(menu->isActiveWindow());
                seen << menu->windowTitle().left(8);
                menu->close();
            });
            login->btnOK()->click();
        });
        // run returns only after the whole chain of handlers above has run, and it must return 0.
        QCOMPARE(StartUp({QStringLiteral("Mezzor")}, home.path()).run(), 0);

        QCOMPARE(seen, (QStringList{u("欢迎使用 vavazavi"), u("新建数据库"), QStringLiteral("splash"), u("系统登录"),
                                    QStringLiteral("vavazavi")}));
        // The last recorded message is the mismatch complaint from the first OK click.
        QCOMPARE(messages.lastText(), u("两次输入的口令不一致，请重新输入！"));
        // The default settings file lands under the config home. It sets VerType to single and
        // names a SQLite file under the data home, and that file must already exist.
        const WorkstationSettings written(home.filePath(QStringLiteral("config/vavazavi/Mezzor.ini")));
        QVERIFY(written.exists());
        QCOMPARE(written.verType(), QStringLiteral("single"));
        QCOMPARE(written.sqliteFile(), home.filePath(QStringLiteral("data/vavazavi/Zozorurar.db")));
        QVERIFY(QFileInfo::exists(written.sqliteFile()));

        // An empty venue: operator 001 alone, no demo rows, no evening.
        auto c = Connection::openSqlite(written.sqliteFile());
        // Returns the row count of a table, optionally with a WHERE clause, or -1 when the query
        // yields no row.
        const auto count = [&](const char *tableAndWhere) {
            Query q(*c, QStringLiteral("SELECT COUNT(*) AS N FROM ") + QString::fromLatin1(tableAndWhere));
            q.exec();
            return q.next() ? q.integer(QStringLiteral("N")) : -1;
        };
        QCOMPARE(count("BMAN"), 1);
        QCOMPARE(count("BMAN WHERE BNNO = '001'"), 1);
        for (const char *rows :
             {"DESK", "OPENDESK", "DAYCONSUME", "CONTENTS", "OUTROOMSET", "LOCALOUTROOMSET",
              "MANLEVEL WHERE LNO <> '001'"})
            QVERIFY2(count(rows) == 0, rows);
        // The venue name typed in the dialog is stored as the Unit system variable.
        QCOMPARE(ReadSysVariable(*c, QStringLiteral("Unit")), u("新开酒家"));
        QVERIFY(count("PRINTTICKET") > 0); // the reference rows are there
    }

    // Each row gives the expected action and whether demo is set. For errors it also gives the
    // text the error output must contain.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("named"); // what the error names

        using A = CommandLine::Action;
        QTest::newRow("none") << QStringList{} << int(A::Run) << false << "";
        QTest::newRow("help") << QStringList{"--help"} << int(A::Help) << false << "";
        QTest::newRow("-h") << QStringList{"-h"} << int(A::Help) << false << "";
        QTest::newRow("version") << QStringList{"--version"} << int(A::Version) << false << "";
        QTest::newRow("-v") << QStringList{"-v"} << int(A::Version) << false << "";
        // --help takes precedence over other actions, but an unknown option after it still makes
        // the line an error.
        QTest::newRow("help wins") << QStringList{"--create-database", "--help"} << int(A::Help) << false
                                   << "";
        QTest::newRow("create") << QStringList{"--create-database"} << int(A::CreateDatabase) << false << "";
        QTest::newRow("create demo") << QStringList{"--demo", "--create-database"} << int(A::CreateDatabase)
                                     << true << "";
        QTest::newRow("rebuild sums") << QStringList{"--rebuild-sums"} << int(A::RebuildSums) << false << "";
        // --rebuild-sums cannot be combined with --create-database or --demo. --demo is accepted
        // only together with --create-database.
        QTest::newRow("rebuild and create")
            << QStringList{"--create-database", "--rebuild-sums"} << int(A::Error) << false << "--rebuild-sums";
        QTest::newRow("rebuild demo") << QStringList{"--rebuild-sums", "--demo"} << int(A::Error) << false << "--demo";
        QTest::newRow("check figures") << QStringList{"--check-figures"} << int(A::CheckFigures) << false << "";
        // --check-figures takes either no dates or exactly two. One date, an impossible calendar
        // day or a reversed range is an error that names the offending argument.
        QTest::newRow("check figures of days")
            << QStringList{"--check-figures", "2026-11-01", "2026-11-30"} << int(A::CheckFigures) << false << "";
        QTest::newRow("check figures one date")
            << QStringList{"--check-figures", "2026-11-01"} << int(A::Error) << false << "--check-figures";
        QTest::newRow("check figures no date")
            << QStringList{"--check-figures", "2026-11-31", "2026-12-01"} << int(A::Error) << false << "2026-11-31";
        QTest::newRow("check figures reversed")
            << QStringList{"--check-figures", "2026-12-01", "2026-11-01"} << int(A::Error) << false << "2026-12-01";
        QTest::newRow("check and rebuild")
            << QStringList{"--check-figures", "--rebuild-sums"} << int(A::Error) << false << "--check-figures";
        QTest::newRow("settings") << QStringList{"--settings", "/tmp/x.ini"} << int(A::Run) << false << "";
        QTest::newRow("settings=") << QStringList{"--settings=/tmp/x.ini"} << int(A::Run) << false << "";
        // Qt's own -platform option and its value pass through as a plain run.
        QTest::newRow("qt platform") << QStringList{"-platform", "offscreen"} << int(A::Run) << false << "";
        QTest::newRow("unknown") << QStringList{"--hlep"} << int(A::Error) << false << "--hlep";
        QTest::newRow("unknown after help")
            << QStringList{"--help", "--bogus"} << int(A::Error) << false << "--bogus";
        QTest::newRow("stray word") << QStringList{"demo"} << int(A::Error) << false << "demo";
        QTest::newRow("settings without file")
            << QStringList{"--settings"} << int(A::Error) << false << "--settings";
        QTest::newRow("demo alone") << QStringList{"--demo"} << int(A::Error) << false << "--demo";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(bool, demo);
        QFETCH(QString, named);
        // The program name is prepended because the parser expects a full argument list with the
        // program first.
        const CommandLine c = ParseCommandLine(QStringList{QStringLiteral("Mezzor")} + arguments);
        QCOMPARE(int(c.action), action);
        QCOMPARE(c.demo, demo);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // AnswerCommandLine returns a code only when the program should stop: 0 for help and
        // version, 2 for errors. For actions that go on, it returns no value and writes nothing.
        const std::optional<int> code = AnswerCommandLine(c, outStream, errStream);
        switch (c.action) {
        case CommandLine::Action::Help:
            QCOMPARE(code, 0);
            QVERIFY(out.contains(QStringLiteral("--create-database")) &&
                    out.contains(QStringLiteral("--demo")));
            QVERIFY(err.isEmpty());
            break;
        case CommandLine::Action::Version:
            QCOMPARE(code, 0);
            QVERIFY(out.startsWith(QStringLiteral("Mezzor")));
            break;
        case CommandLine::Action::Error:
            QCOMPARE(code, 2);
            QVERIFY2(err.contains(named), qPrintable(err));
            QVERIFY(out.isEmpty());
            break;
        default:
            QVERIFY(!code);
            QVERIFY(out.isEmpty() && err.isEmpty());
        }
    }

    // The program itself answers and ends without a display, a settings file or a database.
    void helpAndVersionEndTheProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutStart");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("help") << QStringList{"--help"} << 0 << u("用法：Mezzor") << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Mezzor (vavazavi)"
                                 << "";
        QTest::newRow("unknown") << QStringList{"--frobnicate"} << 2 << ""
                                 << "--frobnicate";
    }
    // Runs the built binary with the XDG directories in a temporary home and without the settings
    // variable, QT_QPA_PLATFORM or DISPLAY. Help, version and an unknown option must therefore be
    // answered before any window system is needed.
    void helpAndVersionEndTheProgram() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutStart);
        QFETCH(QString, stderrHas);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.remove(QString::fromLatin1(WorkstationSettings::EnvVar));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VZ_MEZZOR_BINARY), arguments);
        // Allows up to 60 seconds for the process to end.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // An empty stdoutStart means standard output must be empty.
        QVERIFY2(stdoutStart.isEmpty() ? out.isEmpty() : out.startsWith(stdoutStart), qPrintable(out));
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
        // Nothing was written: no settings file, no database.
        QVERIFY(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
