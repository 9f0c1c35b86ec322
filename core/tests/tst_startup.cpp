#include "UiTest.h"
#include "Messages.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "Texts.h"
#include "TfrmCreateDatabase.h"
#include "TfrmLogin.h"
#include "TfrmMenu.h"
#include "TfrmSplash.h"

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
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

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
        f.write(QByteArray::number(deadProcessId()) + "\nMezzor\n" + QSysInfo::machineHostName().toUtf8() +
                "\n");
        f.close();

        SingleInstance again(dir.path());
        QVERIFY(again.tryAcquire());
    }

    void aFreshStartWritesTheSettingsAndReachesTheLogin() {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qunsetenv(WorkstationSettings::EnvVar);
        MessageRecorder messages;

        QStringList seen;
        whenModal<TfrmCreateDatabase>([&](TfrmCreateDatabase *dlg) {
            seen << dlg->windowTitle();
            dlg->edPassword()->setText(QStringLiteral("pw-1"));
            dlg->edRepeat()->setText(QStringLiteral("pw-2"));
            dlg->btnOK()->click();
            QVERIFY(dlg->isVisible());
            dlg->edRepeat()->setText(QStringLiteral("pw-1"));
            dlg->btnOK()->click();
        });
        whenModal<TfrmSplash>([&](TfrmSplash *splash) {
            seen << QStringLiteral("splash");
            QTest::mouseClick(splash, Qt::LeftButton);
        });
        whenModal<TfrmLogin>([&](TfrmLogin *login) {
            QTRY_VERIFY(login->isActiveWindow());
            seen << login->windowTitle().left(4);
            login->edNo()->setText(QStringLiteral("001"));
            login->edPassword()->setText(QStringLiteral("pw-1"));
            whenModal<TfrmMenu>([&](TfrmMenu *menu) {
                QTRY_VERIFY(menu->isActiveWindow());
                seen << menu->windowTitle().left(8);
                menu->close();
            });
            login->btnOK()->click();
        });
        QCOMPARE(StartUp({QStringLiteral("Mezzor")}, home.path()).run(), 0);

        QCOMPARE(seen, (QStringList{u("新建数据库"), QStringLiteral("splash"), u("系统登录"),
                                    QStringLiteral("vavazavi")}));
        QCOMPARE(messages.lastText(), u("两次输入的口令不一致，请重新输入！"));
        const WorkstationSettings written(home.filePath(QStringLiteral("config/vavazavi/Mezzor.ini")));
        QVERIFY(written.exists());
        QCOMPARE(written.verType(), QStringLiteral("single"));
        QCOMPARE(written.sqliteFile(), home.filePath(QStringLiteral("data/vavazavi/Zozorurar.db")));
        QVERIFY(QFileInfo::exists(written.sqliteFile()));
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
