// The "总部汇总" window on the venue's own database: the venue code read, refused when unfit,
// saved in capitals, and publishing answered with why it cannot go on (an SQLite file; a server
// not set for logical replication, as the shared test server is).
#include "DemoData.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestTarget.h"
#include "TfrmChain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {
QString u(const char *text) {
    return QString::fromUtf8(text);
}
} // namespace

// Each test works on a fresh test database filled with demo data, whose venue code is SH01.
class TestChainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    arkwell::Target target() const { return ArkwellTarget(*m_db); }

private slots:
    // init runs before every test and every data row, so a code saved in one row never reaches the
    // next.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        auto c = m_db->connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"));
    }
    void cleanup() { m_db.reset(); }

    // Each row gives the typed text, the code the database must hold afterwards, and the answer
    // the window must show; refused codes leave SH01 in place.
    void codeReadRefusedAndSaved_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("said");
        // One character is under the two-character minimum.
        QTest::newRow("one letter") << QStringLiteral("x") << QStringLiteral("SH01") << u("门店代码须为 2 到 10 位字母或数字！");
        QTest::newRow("empty") << QString() << QStringLiteral("SH01") << u("门店代码须为 2 到 10 位字母或数字！");
        QTest::newRow("small letters raised") << QStringLiteral("gz03") << QStringLiteral("GZ03")
                                              << u("门店代码已保存为 GZ03。");
        // Ten characters is the upper bound and is accepted.
        QTest::newRow("ten") << QStringLiteral("A123456789") << QStringLiteral("A123456789")
                             << u("门店代码已保存为 A123456789。");
    }
    void codeReadRefusedAndSaved() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, said);
        arkwell::TfrmChain w(target());
        w.Load();
        QCOMPARE(w.codeEdit()->text(), QStringLiteral("SH01"));
        w.codeEdit()->setText(typed);
        w.SaveClick();
        QCOMPARE(w.answerView()->toPlainText(), said);
        // The code is read back through a fresh connection, so the check sees what SaveClick
        // stored rather than what the field shows.
        auto c = m_db->connect();
        QCOMPARE(VenueCode(*c), kept);
    }

    void publishingSaysWhyNot() {
        arkwell::TfrmChain w(target());
        w.Load();
        w.PublishClick();
        const QString answer = w.answerView()->toPlainText();
        // The answer depends on the backend: a network server not set for logical replication is
        // answered with the wal_level setting, anything else with the network-database message.
        if (backendUnderTest() == VerType::Net) {
            QVERIFY2(answer.contains(QStringLiteral("ALTER SYSTEM SET wal_level = logical;")), qPrintable(answer));
        } else {
            QCOMPARE(answer, u("总部汇总需要网络版数据库"));
        }
        // The window must be enabled again once publishing has answered.
        QVERIFY(w.isEnabled());
    }
};

QTEST_MAIN(TestChainWindow)
#include "tst_ui_chain.moc"
