// The first start of a workstation: its three choices, through to the login window.
#include "ConnectionKeys.h"
#include "Messages.h"
#include "Query.h"
#include "Settings.h"
#include "StartUp.h"
#include "TestDb.h"
#include "TfrmCreateDatabase.h"
#include "TfrmDbSettings.h"
#include "TfrmFirstStart.h"
#include "TfrmLogin.h"
#include "TfrmMenu.h"
#include "TfrmSplash.h"
#include "UiTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Counts the rows of a table, optionally with a WHERE clause; -1 means the query returned no row.
int count(Connection &c, const QString &tableAndWhere) {
    Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM ") + tableAndWhere);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("N")) : -1;
}

// Drops a server database the test had the first start create.
struct DropAtEnd {
    // Set only when the test made the first start create a server database; when it is empty,
    // nothing is dropped.
    std::optional<PostgresParams> p;
    ~DropAtEnd() {
        if (!p)
            return;
        PostgresParams admin = *p;
        // The drop runs from the postgres maintenance database because PostgreSQL cannot drop the
        // database a session is connected to. FORCE ends any other sessions still on it.
        admin.database = QStringLiteral("postgres");
        // DbError is swallowed so that a failed cleanup never throws out of the destructor.
        try {
            auto c = Connection::openPostgres(admin);
            QSqlQuery(c->db()).exec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(p->database));
        } catch (const DbError &) {
        }
    }
};

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // choice picks the welcome-dialog path, and asksPassword says whether a new database is
    // created behind the password dialog. operatorNo is used at the login, and operators is the
    // expected BMAN count, five for the demo.
    void eachChoiceReachesTheLogin_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("asksPassword");
        QTest::addColumn<QString>("operatorNo");
        QTest::addColumn<int>("operators");
        QTest::newRow("new empty venue here")
            << QStringLiteral("empty") << true << QStringLiteral("001") << 1;
        QTest::newRow("demo venue") << QStringLiteral("demo") << true << QStringLiteral("002") << 5;
        // The venue's database exists: this workstation only joins it.
        QTest::newRow("the venue's database")
            << QStringLiteral("existing") << false << QStringLiteral("001") << 1;
        // The row that creates a database on the server is added only when the backend under test
        // is Net.
        if (backendUnderTest() == VerType::Net)
            QTest::newRow("a server without the database yet")
                << QStringLiteral("new on server") << true << QStringLiteral("001") << 1;
    }
    void eachChoiceReachesTheLogin() {
        QFETCH(QString, choice);
        QFETCH(bool, asksPassword);
        QFETCH(QString, operatorNo);
        QFETCH(int, operators);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        const QString file = home.filePath(QStringLiteral("config/vavazavi/Mezzor.ini"));
        // The settings variable points at the same path the XDG default would give, so the test
        // knows where the file is written.
        qputenv(WorkstationSettings::EnvVar, file.toUtf8());

        TestDatabase venue;
        // Only the existing choice gets a schema before the start; every other choice must create
        // its own.
        if (choice == QLatin1String("existing"))
            venue.createSchema();
        // The endpoint is read back from the test database's own settings file and is later fed
        // into the connection dialog.
        DbEndpoint server = ConnectionKeys::mezzor().read(venue.writeSettings(QStringLiteral("venue.ini")));
        DropAtEnd drop;
        if (choice == QLatin1String("new on server")) {
            // The name is built from the process id so that runs do not collide, and the same name
            // goes to DropAtEnd for removal.
            server.database = QStringLiteral("vz_firststart_%1").arg(QCoreApplication::applicationPid());
            drop.p = venue.postgres();
            drop.p->database = server.database;
        }

        MessageRecorder messages(QMessageBox::Yes); // a database still missing is saved anyway
        QStringList seen;
        QString loginTitle;
        const QString password = QStringLiteral("first-pw");
        whenModal<TfrmFirstStart>([&](TfrmFirstStart *first) {
            seen << first->windowTitle();
            // The password dialog is armed for every choice that creates a database, including the
            // server that lacks one.
            if (choice == QLatin1String("empty") || choice == QLatin1String("demo") || asksPassword)
                whenModal<TfrmCreateDatabase>([&](TfrmCreateDatabase *dlg) {
                    seen << dlg->windowTitle();
                    // Only a new empty venue is asked for its name; the demo has its own.
                    QCOMPARE(dlg->edVenueName() != nullptr, choice != QLatin1String("demo"));
                    if (dlg->edVenueName())
                        dlg->edVenueName()->setText(u("新开酒家"));
                    dlg->edPassword()->setText(password);
                    dlg->edRepeat()->setText(password);
                    dlg->btnOK()->click();
                });
            if (choice == QLatin1String("empty"))
                first->btnEmpty()->click();
            else if (choice == QLatin1String("demo"))
                first->btnDemo()->click();
            else {
                // For the existing and server choices, the connection dialog is armed before the
                // server button is clicked. It must start with the server option checked, and it
                // is given the endpoint and accepted.
                whenModal<TfrmDbSettings>([&](TfrmDbSettings *w) {
                    seen << w->windowTitle();
                    QVERIFY(w->rbNet()->isChecked()); // joining a venue starts on its server
                    w->setEndpoint(server);
                    w->btnOK()->click();
                });
                first->btnServer()->click();
            }
        });
        whenModal<TfrmSplash>([&](TfrmSplash *splash) { QTest::mouseClick(splash, Qt::LeftButton); });
        whenModal<TfrmLogin>([&](TfrmLogin *login) {
            QTRY_VERIFY(login->isActiveWindow());
            seen << login->windowTitle().left(4);
            loginTitle = login->windowTitle();
            login->edNo()->setText(operatorNo);
            // A joined venue keeps its test database's password, while a created one uses the
            // password just entered.
            login->edPassword()->setText(asksPassword ? password : TestDatabase::password());
            whenModal<TfrmMenu>([&](TfrmMenu *menu) {
                seen << QStringLiteral("menu");
                menu->close();
            });
            login->btnOK()->click();
        });
        QCOMPARE(StartUp({QStringLiteral("Mezzor")}, home.path()).run(), 0);

        // The expected sequence adds the connection dialog for the server choices and the password
        // dialog only when a password was asked.
        QStringList expected{u("欢迎使用 vavazavi")};
        if (choice != QLatin1String("empty") && choice != QLatin1String("demo"))
            expected << u("数据库连接设置");
        if (asksPassword)
            expected << u("新建数据库");
        expected << u("系统登录") << QStringLiteral("menu");
        QCOMPARE(seen, expected);
        // The demo brings its own venue name and a created venue uses the typed one. A joined
        // database supplies none, so its title ends in the two dashes.
        const char *venueName = choice == QLatin1String("demo") ? "粤香楼酒家" : asksPassword ? "新开酒家" : "";
        QCOMPARE(loginTitle, u("系统登录--") + u(venueName));

        const WorkstationSettings written(file);
        QVERIFY(written.exists());
        // Only the server choices under a Net backend write VerType net; every other case writes
        // single with a SQLite file. The matching connection then checks the operator count, and
        // that only the demo has desks.
        const bool onServer = choice != QLatin1String("empty") && choice != QLatin1String("demo") &&
                              backendUnderTest() == VerType::Net;
        QCOMPARE(written.verType(), onServer ? QStringLiteral("net") : QStringLiteral("single"));
        auto c = onServer ? Connection::openPostgres(written.postgresParams())
                          : Connection::openSqlite(written.sqliteFile());
        QCOMPARE(count(*c, QStringLiteral("BMAN")), operators);
        QCOMPARE(count(*c, QStringLiteral("DESK")) > 0, choice == QLatin1String("demo"));
    }

    // The server is loopback port 1, which cannot be reached. Accepting the connection dialog must
    // then write no settings file, leave the welcome dialog not accepted, and record a message
    // with the fixed start.
    void aServerThatCannotBeReachedLeavesNoSettings() {
        // The first start comes again next time instead of a start on settings that do not work.
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("Mezzor.ini"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmFirstStart first(file, {});
        whenModal<TfrmDbSettings>([&](TfrmDbSettings *w) {
            DbEndpoint e = w->endpoint();
            e.host = QStringLiteral("127.0.0.1");
            e.port = 1;
            w->setEndpoint(e);
            w->btnOK()->click();
        });
        // btnServerClick is called directly, without running the welcome dialog, so the handler
        // armed above runs inside this call.
        first.btnServerClick();
        QVERIFY(!QFile::exists(file));
        QVERIFY(first.result() != QDialog::Accepted);
        QVERIFY2(messages.lastText().startsWith(u("无法使用酒家的数据库：")),
                 qPrintable(messages.lastText()));
    }
};

QTEST_MAIN(TestFirstStart)
#include "tst_ui_firststart.moc"
