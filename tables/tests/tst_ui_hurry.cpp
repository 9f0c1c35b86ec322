// "F6 催菜" in the desk bill window: the desk's dishes not yet served out are hurried for the
// kitchen screens, and the cashier is told how many.
#include "DispatchTexts.h"
#include "KitchenStore.h"
#include "Messages.h"
#include "Query.h"
#include "TfrmDeskTab.h"
#include "UiTest.h"

#include <QPushButton>

using namespace vz;
using namespace vz::test;

namespace {
// The serial of desk A01's open record, to which every line added by addLine belongs.
const QString Serial = QStringLiteral("Y20261213002001");

// Adds one valid, printed line of dish D02 to Serial, with the same price, count and total on
// every line; out sets OutFlag, which marks whether the dish was served out.
void addLine(Connection &c, int id, bool out) {
    Query(c,
          QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                         "ORDERCOUNT, TOTALMONEY, TYPE, Valid, PrintFlag, OutFlag) VALUES (:id, :x, "
                         "'2026-12-13 18:05:00', 'D02', :n, :u, 380000, 10000, 380000, :type, :v, :p, :o)"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":x"), Serial)
        .bind(QStringLiteral(":n"), u("豉汁蒸排骨"))
        .bind(QStringLiteral(":u"), u("例"))
        .bind(QStringLiteral(":type"), u("点单"))
        .bind(QStringLiteral(":v"), true)
        .bind(QStringLiteral(":p"), true)
        .bind(QStringLiteral(":o"), out)
        .exec();
}
} // namespace

class TestUiHurry : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // Runs a statement on the logged-in connection and ignores its result.
    void run(const QString &sql) { Query(m_dm->db(), sql).exec(); }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Each row gets a fresh schema: desk A01 has an open record and desk A02 has none.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("李晓燕"), u("收银员"));
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '一楼大厅')"));
        run(u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '大厅4人台', '00', '4')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A01', '一号台', '01', '01', "
              "'1')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A02', '二号台', '01', '01', "
              "'0')"));
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('00', '普通消费', '01')"));
        run(u("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES ('S2', '1', '热菜', '02')"));
        run(u("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES ('D02', '豉汁蒸排骨', 'S2', '例', "
              "'02')"));
        // Room R1 has output number '02', the same as the dish's sort S2, and OUTDESK ties R1 to
        // A01, so A01's D02 lines reach R1's cards.
        run(u("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES "
              "('R1', '热菜间', '02', '2', 1, '0')"));
        run(u("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES ('R1-A01', 'R1', 'A01')"));
        Query(m_dm->db(),
              QStringLiteral(
                  "INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, BNNO, "
                  "CZDATE) VALUES (:x, 'A01', '00', 4, :f, :t, '001', '2026-12-13 17:50:00')"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
        // Two lines not yet served out and one served out: a hurry should count 2, not 3.
        addLine(m_dm->db(), 1, false);
        addLine(m_dm->db(), 2, false);
        addLine(m_dm->db(), 3, true);
    }

    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // A01 expects the done sentence with 2 and two hurried lines on the screen; A02 has no record,
    // so it expects the nothing-to-hurry sentence and none hurried.
    void hurryTellsHowMany_data() {
        QTest::addColumn<QString>("desk");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("hurriedOnScreen");
        QTest::newRow("open dishes") << QStringLiteral("A01") << tr8(texts::HurryDone).arg(2) << 2;
        QTest::newRow("free desk") << QStringLiteral("A02") << tr8(texts::HurryNothing) << 0;
    }
    void hurryTellsHowMany() {
        QFETCH(QString, desk);
        QFETCH(QString, told);
        QFETCH(int, hurriedOnScreen);
        TfrmDeskTab w(nullptr, desk);
        QVERIFY(activate(&w));
        MessageRecorder messages;
        // The button is found by its object name, so renaming it breaks this test.
        auto *hurry = w.findChild<QPushButton *>(QStringLiteral("btnHurry"));
        QVERIFY(hurry);
        hurry->click();
        QCOMPARE(messages.lastText(), told);
        int hurried = 0;
        // Hurried lines are counted over every card of room R1; the served-out line must not be
        // among them.
        for (const KitchenCard &c : LoadKitchenCards(m_dm->db(), QStringLiteral("R1")))
            for (const KitchenLine &l : c.lines)
                hurried += l.hurried() ? 1 : 0;
        QCOMPARE(hurried, hurriedOnScreen);
    }
};

QTEST_MAIN(TestUiHurry)
#include "tst_ui_hurry.moc"
