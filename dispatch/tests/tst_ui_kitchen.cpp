// The kitchen screen offscreen: what another workstation commits reaches it by notice, long before
// its one-minute timer; taps and number keys bump, R recalls.
#include "ChangeNotice.h"
#include "KitchenStore.h"
#include "Query.h"
#include "TfrmKitchenScreen.h"
#include "UiTest.h"

#include <QPushButton>
#include <QTimer>

using namespace vz;
using namespace vz::test;

namespace {
// Well under the screen's timer, over a listener's check, its gathering and a reload.
constexpr int HeardWithinMs = 5000;

void addLine(Connection &c, int id, const char *xflsh, const char *dish) {
    Query(c,
          QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                         "ORDERCOUNT, TOTALMONEY, TYPE, Valid, PrintFlag) VALUES (:id, :x, :t, :f, '', '', "
                         "380000, 10000, 380000, :type, :v, :p)"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":x"), QString::fromLatin1(xflsh))
        .bind(QStringLiteral(":t"), QDateTime::currentDateTime().addSecs(-60 * id))
        .bind(QStringLiteral(":f"), QString::fromLatin1(dish))
        .bind(QStringLiteral(":type"), u("点单"))
        .bind(QStringLiteral(":v"), true)
        .bind(QStringLiteral(":p"), false)
        .exec();
}

QList<QList<qint64>> shown(const TfrmKitchenScreen &w) {
    QList<QList<qint64>> ids;
    for (const KitchenCard &c : w.cards())
        ids << c.ids();
    return ids;
}
} // namespace

class TestUiKitchen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    std::unique_ptr<Connection> m_other; // the other workstation
    void run(const QString &sql) { Query(m_dm->db(), sql).exec(); }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("王师傅"), u("厨师长"));
        m_other = m_db->connect();
        run(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A01', '一号台', '01', '01', "
              "'1'), "
              "('B01', '牡丹厅', '01', '02', '1')"));
        run(u("INSERT INTO OPENDESK(XFLSH, DESKNO, BNNO, BALAFLAG) VALUES ('Y1', 'A01', '001', 0), "
              "('Y2', 'B01', '001', 0)"));
        run(u("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES ('S2', '1', '热菜', '02')"));
        run(u("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES ('D02', '豉汁蒸排骨', 'S2', '份', "
              "'02'), "
              "('D04', '清蒸石斑', 'S2', '条', '02')"));
        run(u("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, SCREENMODE) VALUES "
              "('R1', '热菜间', '02', '2', 1, '2', 2)"));
        run(u(
            "INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES ('R1-A01', 'R1', 'A01'), ('R1-B01', 'R1', 'B01')"));
        addLine(m_dm->db(), 1, "Y1", "D02");
    }

    void cleanup() {
        m_other.reset();
        m_dm.reset();
        m_db.reset();
    }

    // A line confirmed at another workstation appears at once, whether its notice names the desk
    // (a confirmation) or the station; the timer plays no part.
    void showsLineConfirmedElsewhere_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("desk") << ChangeKind::Desk << QStringLiteral("B01");
        QTest::newRow("station") << ChangeKind::Station << QStringLiteral("R1");
    }
    void showsLineConfirmedElsewhere() {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        TfrmKitchenScreen w(QStringLiteral("R1"));
        QVERIFY(activate(&w));
        w.timer()->stop();
        QCOMPARE(shown(w), (QList<QList<qint64>>{{1}}));
        {
            Transaction t(*m_other);
            addLine(*m_other, 2, "Y2", "D04");
            NotifyChange(*m_other, kind, key);
            t.commit();
        }
        QTRY_COMPARE_WITH_TIMEOUT(shown(w), (QList<QList<qint64>>{{2}, {1}}), HeardWithinMs);
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("btnLine2")));
    }

    // A bump on the other screen takes the card off this one.
    void followsBumpElsewhere() {
        TfrmKitchenScreen w(QStringLiteral("R1"));
        QVERIFY(activate(&w));
        w.timer()->stop();
        QCOMPARE(BumpLines(*m_other, {1}, QStringLiteral("R1")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(w.cards().isEmpty(), HeardWithinMs);
    }

    // Key 2 bumps the second card, a tap on a line bumps the line, R and "召回" recall the last
    // bumps one by one, the number pad's 1 bumps the first card.
    void keysAndTaps() {
        addLine(m_dm->db(), 2, "Y2", "D04");
        TfrmKitchenScreen w(QStringLiteral("R1"));
        QVERIFY(activate(&w));
        w.timer()->stop();
        QCOMPARE(shown(w), (QList<QList<qint64>>{{2}, {1}}));
        QTest::keyClick(&w, Qt::Key_2);
        QCOMPARE(shown(w), (QList<QList<qint64>>{{2}}));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnLine2")), Qt::LeftButton);
        QVERIFY(w.cards().isEmpty());
        QTest::keyClick(&w, Qt::Key_R);
        QCOMPARE(shown(w), (QList<QList<qint64>>{{2}}));
        w.recallButton()->click();
        QCOMPARE(shown(w), (QList<QList<qint64>>{{2}, {1}}));
        QTest::keyClick(&w, Qt::Key_1, Qt::KeypadModifier); // a bump bar's number pad
        QCOMPARE(shown(w), (QList<QList<qint64>>{{1}}));
    }
};

QTEST_MAIN(TestUiKitchen)
#include "tst_ui_kitchen.moc"
