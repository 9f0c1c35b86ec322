// The Debian packages of this build tree: made with cpack, unpacked with dpkg-deb into a scratch
// folder (nothing installed on the machine), and the programs they hold started from there.
// Also the start check (VZ_START_CHECK) that proves a start reached its window.

#include "ProgramRun.h"
#include "Settings.h"
#include "TestDb.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// An unreadable or missing file gives an empty string, so the caller's single isEmpty check covers
// both cases.
QString readText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Paths are made relative to root and sorted, so two trees compare equal whatever order the
// directory iterator visits them in.
QStringList filesUnder(const QString &root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// initTestCase packs the build tree once and unpacks every package into one scratch root. The
// later tests only read from that root and from the package files.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void startCheckStopsAtTheAwaitedWindowOrTheFirstMessage_data();
    void startCheckStopsAtTheAwaitedWindowOrTheFirstMessage();

    void packagesNameTheirDependencies_data();
    void packagesNameTheirDependencies();
    void packagesHoldProgramsHelpMenuEntriesAndIcons();
    void installedProgramsPrintTheirVersion_data();
    void installedProgramsPrintTheirVersion();
    void installedMezzorCreatesAVenueAndReachesTheLogin();

private:
    // Matches by file name prefix "<package>_", so "vavazavi-mezzor" cannot match a package whose
    // name merely begins with it.
    QString deb(const QString &package) const;
    // cleanPath collapses the join, so paths compare equal to the ones printed by the started
    // program.
    QString installed(const QString &relative) const { return QDir::cleanPath(m_root.filePath(relative)); }

    // Both folders are removed when the test object is destroyed, which keeps the machine
    // unchanged.
    QTemporaryDir m_packages;
    QTemporaryDir m_root;
    QStringList m_debs;
};

void TestPackage::initTestCase() {
    // The tools are checked first, so a missing tool fails with its own name instead of as a later
    // run returning -1.
    for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps", "file", "strip"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(
                     QStringLiteral("%1 is missing: scripts/deps.sh installs it").arg(QLatin1String(tool))));

    // The already built tree, packed as scripts/package.sh packs its Release tree.
    const Run cpack =
        run(QStringLiteral(VZ_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(VZ_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), m_packages.path()});
    // On failure both of cpack's outputs are shown, since it may report errors on either stream.
    QVERIFY2(cpack.code == 0, qPrintable(cpack.out + cpack.err));
    // Sorted by name, so the order of m_debs does not depend on the directory listing.
    for (const QString &name :
         QDir(m_packages.path()).entryList({QStringLiteral("*.deb")}, QDir::Files, QDir::Name))
        m_debs << m_packages.filePath(name);
    // All packages are extracted into the same root, which then looks like the installed file
    // system without installing anything.
    for (const QString &d : m_debs) {
        const Run x = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), d, m_root.path()});
        QVERIFY2(x.code == 0, qPrintable(x.err));
    }
}

// Gives an empty string when no package matches, and callers check for that before using the
// result.
QString TestPackage::deb(const QString &package) const {
    for (const QString &d : m_debs)
        if (QFileInfo(d).fileName().startsWith(package + QLatin1Char('_')))
            return d;
    return {};
}

// settings is one of "venue", "none" or "broken". lastLine is a prefix of the last printed line,
// because window lines also carry a title.
void TestPackage::startCheckStopsAtTheAwaitedWindowOrTheFirstMessage_data() {
    QTest::addColumn<QString>("settings"); // venue | none | broken
    QTest::addColumn<QString>("awaited");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("lastLine");

    QTest::newRow("a venue's database: the login") << "venue"
                                                   << "frmLogin" << 0 << "window frmLogin";
    QTest::newRow("no settings yet: the first start") << "none"
                                                      << "frmFirstStart" << 0 << "window frmFirstStart";
    // The broken case expects exit code 1 and the message-box line, which must also name the
    // settings file.
    QTest::newRow("a wrong settings file: its message") << "broken"
                                                        << "frmLogin" << 1 << "message 设置文件";
}

void TestPackage::startCheckStopsAtTheAwaitedWindowOrTheFirstMessage() {
    QFETCH(QString, settings);
    QFETCH(QString, awaited);
    QFETCH(int, code);
    QFETCH(QString, lastLine);

    // The test database writes a settings file pointing at itself; each case then changes the
    // setup around it.
    test::TestDatabase db;
    QString file = db.writeSettings();
    // With the schema created the start gets as far as the login window.
    if (settings == QLatin1String("venue")) {
        db.createSchema();
    } else if (settings == QLatin1String("none")) {
        // Without a settings file the program is expected to show its first-start window.
        QVERIFY(QFile::remove(file));
    } else {
        // The file is left in place, but the server type is set to "local" so that the start stops
        // at a message.
        QSettings(file, QSettings::IniFormat)
            .setValue(QStringLiteral("ServerQV/VerType"), QStringLiteral("local"));
    }
    // The scratch home keeps the started program away from the user's settings and from any copy
    // already running.
    QProcessEnvironment env = scratchEnvironment(db.dir() + QStringLiteral("/home"));
    env.insert(QStringLiteral("VZ_START_CHECK"), awaited);

    const Run r = run(QStringLiteral(VZ_MEZZOR_BINARY), {QStringLiteral("--settings"), file}, env);
    // trimmed drops the final newline, so last() is the last line the program printed before it
    // ended.
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    QVERIFY2(r.code == code, qPrintable(r.out + r.err));
    QVERIFY2(lines.last().startsWith(lastLine), qPrintable(r.out));
    // Only the message case prints the file path, so only that case checks it.
    if (settings == QLatin1String("broken"))
        QVERIFY2(lines.last().contains(file), qPrintable(lines.last()));
    // The build tree's program reads the help pages copied beside it.
    QCOMPARE(lineStarting(r.out, QStringLiteral("help ")),
             QFileInfo(QStringLiteral(VZ_MEZZOR_BINARY)).absolutePath() + QStringLiteral("/help"));
}

// Each row lists names that must appear in the package's Depends field.
void TestPackage::packagesNameTheirDependencies_data() {
    QTest::addColumn<QString>("package");
    QTest::addColumn<QStringList>("depends");

    // The drivers and the font by name; Qt and the database client libraries found by shlibdeps.
    const QStringList common{"libqt6sql6-sqlite", "libqt6sql6-psql", "fonts-noto-cjk", "libqt6widgets6",
                             "libc6"};
    // The main program also needs the PostgreSQL client and sodium libraries, found through its
    // linked libraries.
    QTest::newRow("mezzor") << "vavazavi-mezzor" << (common + QStringList{"libpq5", "libsodium"});
    QTest::newRow("arkwell") << "vavazavi-arkwell"
                             << (common + QStringList{"libsqlite3-0", "postgresql-client"});
}

void TestPackage::packagesNameTheirDependencies() {
    QFETCH(QString, package);
    QFETCH(QStringList, depends);

    // Exactly two packages are expected, so an extra or a missing package fails here rather than
    // passing unnoticed.
    QCOMPARE(m_debs.size(), 2);
    const QString file = deb(package);
    QVERIFY2(!file.isEmpty(), qPrintable(m_debs.join(QLatin1Char(' '))));
    // dpkg-deb -f prints "Field: value" lines; lineStarting strips the prefix to get the value.
    const Run fields =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), file, QStringLiteral("Package"),
                                         QStringLiteral("Depends"), QStringLiteral("Maintainer")});
    QCOMPARE(fields.code, 0);
    QCOMPARE(lineStarting(fields.out, QStringLiteral("Package: ")), package);
    const QString dependsLine = lineStarting(fields.out, QStringLiteral("Depends: "));
    // A substring match, so "libsodium" is also satisfied by a versioned name such as
    // "libsodium23".
    for (const QString &d : depends)
        QVERIFY2(dependsLine.contains(d), qPrintable(d + QStringLiteral(" not in: ") + dependsLine));
    // Only requires an address-like maintainer field, checked by the presence of "@".
    QVERIFY(lineStarting(fields.out, QStringLiteral("Maintainer: ")).contains(QLatin1Char('@')));
    // The main program's package must not pull in the PostgreSQL command-line client.
    if (package == QLatin1String("vavazavi-mezzor"))
        QVERIFY2(!dependsLine.contains(QStringLiteral("postgresql-client")), qPrintable(dependsLine));
}

void TestPackage::packagesHoldProgramsHelpMenuEntriesAndIcons() {
    // Runs the same checks on the binary, menu entry and icon of each of the two programs.
    for (const char *programName : {"Mezzor", "Arkwell"}) {
        const QString program = QLatin1String(programName);
        const QString binary = installed(QStringLiteral("usr/bin/") + program);
        QVERIFY2(QFileInfo(binary).isExecutable(), qPrintable(binary));
        const Run type = run(QStringLiteral("file"), {QStringLiteral("-b"), binary});
        // "file -b" includes ", stripped" only for binaries without a symbol table.
        QVERIFY2(type.out.contains(QStringLiteral(", stripped")), qPrintable(type.out));

        const QString name = QStringLiteral("vavazavi-") + program.toLower();
        const QString desktop =
            installed(QStringLiteral("usr/share/applications/") + name + QStringLiteral(".desktop"));
        const QString entry = readText(desktop);
        QVERIFY2(!entry.isEmpty(), qPrintable(desktop));
        // The menu starts the installed program by name and shows the installed icon.
        const QStringList lines = entry.split(QLatin1Char('\n'));
        // Lines are compared whole, so "Exec=" must be followed by exactly the program name with
        // no arguments.
        QVERIFY(lines.contains(QStringLiteral("Exec=") + program));
        QVERIFY(lines.contains(QStringLiteral("Icon=") + name));
        QVERIFY(lines.contains(QStringLiteral("Categories=Office;")));
        QVERIFY(!lineStarting(entry, QStringLiteral("Name[zh_CN]=")).isEmpty());
        QVERIFY(QFileInfo::exists(installed(QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + name +
                                            QStringLiteral(".svg"))));
        // The validator is optional; when it is found it must exit with 0 and print nothing.
        if (const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
            !validate.isEmpty()) {
            const Run v = run(validate, {desktop});
            QVERIFY2(v.code == 0 && v.out.isEmpty(), qPrintable(v.out + v.err));
        }
    }
    // Compares only the relative file names, not their contents, of the installed help folder and
    // the source folder.
    QCOMPARE(filesUnder(installed(QStringLiteral("usr/share/vavazavi/help"))),
             filesUnder(QStringLiteral(VZ_SOURCE_DIR "/help")));
}

void TestPackage::installedProgramsPrintTheirVersion_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("package");
    QTest::newRow("Mezzor") << "Mezzor"
                            << "vavazavi-mezzor";
    QTest::newRow("Arkwell") << "Arkwell"
                             << "vavazavi-arkwell";
}

// The version comes from the package's Version field, so the program's "--version" text and the
// package must agree.
void TestPackage::installedProgramsPrintTheirVersion() {
    QFETCH(QString, program);
    QFETCH(QString, package);
    const Run version =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb(package), QStringLiteral("Version")});
    QCOMPARE(version.code, 0);
    const Run r = run(installed(QStringLiteral("usr/bin/") + program), {QStringLiteral("--version")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The package carries the version the program says it is.
    QVERIFY2(r.out.startsWith(QStringLiteral("%1 (vavazavi) %2").arg(program, version.out.trimmed())),
             qPrintable(r.out + QStringLiteral(" / package ") + version.out));
}

// Uses a single-file database under a scratch home: it first creates the venue through the command
// line, then starts normally.
void TestPackage::installedMezzorCreatesAVenueAndReachesTheLogin() {
    QTemporaryDir home;
    QProcessEnvironment env = scratchEnvironment(home.path());
    const QString settings = home.filePath(QStringLiteral("Mezzor.ini"));
    {
        // The block ends the settings object's life before either program run starts.
        WorkstationSettings s(settings);
        s.setServerValue(QStringLiteral("VerType"), QStringLiteral("single"));
        s.setServerValue(QStringLiteral("SqliteFile"), home.filePath(QStringLiteral("venue/Zozorurar.db")));
        s.setServerValue(QStringLiteral("LocalFile"), home.filePath(QStringLiteral("venue/Mezzor-local.db")));
    }
    const QString mezzor = installed(QStringLiteral("usr/bin/Mezzor"));

    // The schema comes from the program's own resources.
    const Run create =
        run(mezzor, {QStringLiteral("--settings"), settings, QStringLiteral("--create-database")}, env,
            "pw-1\npw-1\n");
    QVERIFY2(create.code == 0, qPrintable(create.out + create.err));
    // The database file must exist at the path that the settings gave.
    QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("venue/Zozorurar.db"))));

    // From here on the start ends with code 0 as soon as the login window is shown.
    env.insert(QStringLiteral("VZ_START_CHECK"), QStringLiteral("frmLogin"));
    const Run start = run(mezzor, {QStringLiteral("--settings"), settings}, env);
    QVERIFY2(start.code == 0, qPrintable(start.out + start.err));
    const QString last = start.out.trimmed().split(QLatin1Char('\n')).last();
    // The last line must be the login window's line, with its object name followed by its title.
    QVERIFY2(last.startsWith(QStringLiteral("window frmLogin ") + QString::fromUtf8("系统登录")),
             qPrintable(start.out));
    // The help pages of the package, found from the installed program's folder.
    QCOMPARE(lineStarting(start.out, QStringLiteral("help ")),
             installed(QStringLiteral("usr/share/vavazavi/help")));
}

// A core application is enough here, because the programs under test run in processes of their
// own.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
