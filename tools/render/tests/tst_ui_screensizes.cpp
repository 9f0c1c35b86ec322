// Every window outside the front desk fits a 1024x768 screen with its frame, as the render
// tool shows it over the demo venue.

#include "DemoData.h"
#include "Messages.h"
#include "ShotRegistry.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TfrmBaseDataModule.h"
#include "Workstation.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

using namespace vz;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
// What a window manager adds around the client area: a title bar of about 30 pixels and thin
// borders.
constexpr int FrameWidth = 8;
constexpr int FrameHeight = 34;

// The desk windows are checked with the front desk.
bool isFrontDesk(const QString &shot) {
    for (const char *prefix : {"deskmap", "desktab", "opendesk", "order", "updatefood"})
        if (shot.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

bool fits(const QSize &s) {
    return s.width() + FrameWidth <= ScreenWidth && s.height() + FrameHeight <= ScreenHeight;
}

} // namespace

class TestScreenSizes : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        m_db = std::make_unique<test::TestDatabase>();
        CreateDemoDatabase(*m_db->connect(), QStringLiteral("demo"), true);
        m_dm = std::make_unique<TfrmBaseDataModule>();
        m_dm->adopt(m_db->connect(), m_db->connectLocal());
        m_dm->ConnectOK = true;
        m_dm->Context.ComputerName = LocalHostName();
        QVERIFY(m_dm->CheckOperatorLogin(QStringLiteral("001"), QStringLiteral("demo")));
        m_dm->Context.UnitName = GetSysVariable(m_dm->db(), QStringLiteral("Unit"));
    }

    void cleanupTestCase() {
        m_dm.reset();
        m_db.reset();
    }

    void everyWindowFitsTheSmallestScreen_data() {
        QTest::addColumn<QString>("shot");
        for (const render::Shot &s : render::ShotRegistry::all())
            // The login shot points the data module at the render tool's own SQLite file.
            if (!isFrontDesk(s.name) && s.name != QLatin1String("login"))
                QTest::newRow(qPrintable(s.name)) << s.name;
    }

    void everyWindowFitsTheSmallestScreen() {
        QFETCH(QString, shot);
        for (const render::Shot &s : render::ShotRegistry::all()) {
            if (s.name != shot)
                continue;
            // A window that has something to say must not hold the run up.
            MessageRecorder messages;
            std::unique_ptr<QWidget> w(s.create());
            w->show();
            QApplication::processEvents();
            const QString sizes = QStringLiteral("size %1x%2, minimum %3x%4")
                                      .arg(w->width())
                                      .arg(w->height())
                                      .arg(w->minimumSizeHint().width())
                                      .arg(w->minimumSizeHint().height());
            QVERIFY2(fits(w->size()), qPrintable(sizes));
            QVERIFY2(fits(w->minimumSizeHint().expandedTo(w->minimumSize())), qPrintable(sizes));
            for (const MessageRequest &m : messages.messages())
                qWarning("%s", qPrintable(m.text));
            w->close();
            return;
        }
        QFAIL("shot not found");
    }
};

QTEST_MAIN(TestScreenSizes)
#include "tst_ui_screensizes.moc"
