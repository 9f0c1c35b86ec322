#pragma once

// Helpers of the offscreen window tests.
#include "Query.h"
#include "Settings.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "TfrmBaseDataModule.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace vz::test {

// Offscreen windows become active only when asked; true once the window reports it.
inline bool activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Takes the focus away and gives it back, as a closed screen or dialog does.
inline bool reactivate(QWidget *w)
{
    QWidget other;
    other.resize(50, 50);
    if (!activate(&other))
        return false;
    other.close();
    return activate(w);
}

// Key presses, so that entry fields see a user's edit (QTest::keyClicks takes Latin-1 only).
inline void type(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->clear();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Runs body on the next modal window of type T once it is up.
template <class T> void whenModal(std::function<void(T *)> body)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, body] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            body(w);
        }
    });
    timer->start();
}

// A data module over the test database with operator "001" of level "001" logged in.
inline std::unique_ptr<TfrmBaseDataModule> adoptLoggedIn(const TestDatabase &tdb, const QString &operatorName,
                                                         const QString &levelName, const QString &unitName = {})
{
    auto dm = std::make_unique<TfrmBaseDataModule>();
    dm->adopt(tdb.connect(), tdb.connectLocal());
    dm->Context.OperatorNo = QStringLiteral("001");
    dm->Context.OperatorName = operatorName;
    dm->Context.LevelNo = QStringLiteral("001");
    dm->Context.LevelName = levelName;
    dm->Context.UnitName = unitName;
    return dm;
}

// A database with the schema and a data module connected to it through a settings file.
struct Venue {
    TestDatabase tdb;
    std::unique_ptr<WorkstationSettings> settings;
    std::unique_ptr<TfrmBaseDataModule> dm;

    explicit Venue(bool loggedIn = false)
    {
        tdb.createSchema();
        settings = std::make_unique<WorkstationSettings>(tdb.writeSettings());
        dm = std::make_unique<TfrmBaseDataModule>(settings.get());
        if (loggedIn)
            logIn();
    }
    // For tests that start at the main window rather than at the login.
    void logIn(const QString &no = QStringLiteral("001"), const QString &password = TestDatabase::password())
    {
        dm->Context.VerType = settings->verType();
        if (!dm->DataModuleConnect())
            qFatal("%s", qPrintable(dm->ConnectError));
        if (!dm->CheckOperatorLogin(no, password))
            qFatal("operator %s could not log in", qPrintable(no));
        dm->RegisterWorkstation();
    }
    Connection &db() { return dm->db(); }
    QString sys(const char *name) { return GetSysVariable(db(), QLatin1String(name)); }
    // Plain text: PostgreSQL prepares no schema statements.
    void execPlain(const QString &sql)
    {
        QSqlQuery q(db().db());
        if (!q.exec(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    void denyRight(const QString &level, const QString &code)
    {
        Query(db(), QStringLiteral("INSERT INTO SYSRIGHTSET(LNO, RSFUN, RSNAME, RSRIGHT) VALUES(:l, :f, :f, 0)"))
            .bind(QStringLiteral(":l"), level)
            .bind(QStringLiteral(":f"), code)
            .exec();
    }
};

} // namespace vz::test
