// The line change of a confirmed line: what is saved, what is refused, and when the desk
// changed meanwhile.
#include "LineChangeStore.h"
#include "Query.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// The serial of the one open desk record; every line added in init belongs to it.
const QString Serial = QStringLiteral("Y20261213001001");

// The parsed value is used without a check, so only valid literals may be passed in.
Money m(const char *text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The DAYCONSUME columns a test compares after a change: quantity, price, amount, cost, commission
// and ZYNO.
struct Stored {
    Money count, price, total, cost, reward;
    QString zyno;
};

} // namespace

class TestLineChange : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    void addDish(const char *no, const char *name, int price, int cost, int tc, bool timePrice) {
        Query(*m_c, QStringLiteral(
                        "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, COST, TC, FTNO, TIMEPRICE) "
                        "VALUES (:no, :name, '101', :unit, :price, :cost, :tc, '02', :tp)"))
            .bind(QStringLiteral(":no"), no)
            .bind(QStringLiteral(":name"), u8(name))
            .bind(QStringLiteral(":unit"), u8("份"))
            .bind(QStringLiteral(":price"), Money::units(price))
            .bind(QStringLiteral(":cost"), Money::units(cost))
            .bind(QStringLiteral(":tc"), tc)
            .bind(QStringLiteral(":tp"), timePrice ? 1 : 0)
            .exec();
    }
    // A confirmed line as the confirmation leaves it: amounts carry the quantity's sign.
    void addLine(qint64 id, const char *foodNo, const char *type, int count, int price, int tc) {
        const Money total = Money::units(count).times(Money::units(price));
        // Gift and returned-gift lines are stored with a zero amount, whatever their quantity.
        const bool gift = QString::fromUtf8(type) == u8("赠单") || QString::fromUtf8(type) == u8("退赠");
        Query(*m_c,
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                             "TOTALMONEY, COST, TYPE, TC, REWARDMONEY, Valid, PrintFlag) VALUES (:id, :x, "
                             ":f, 'n', 'u', :p, :c, :t, 0, :type, :tc, 0, 1, 1)"))
            .bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), foodNo)
            .bind(QStringLiteral(":p"), Money::units(price))
            .bind(QStringLiteral(":c"), Money::units(count))
            .bind(QStringLiteral(":t"), gift ? Money() : total)
            .bind(QStringLiteral(":type"), u8(type))
            .bind(QStringLiteral(":tc"), tc)
            .exec();
    }
    Stored stored(qint64 id) {
        Query q(*m_c, QStringLiteral("SELECT * FROM DAYCONSUME WHERE ID = :id"));
        q.bind(QStringLiteral(":id"), id).exec();
        // qFatal ends the whole test run, not just the row, when the line does not exist.
        if (!q.next())
            qFatal("no line %lld", id);
        return {q.money(QStringLiteral("ORDERCOUNT")),  q.money(QStringLiteral("PRICE")),
                q.money(QStringLiteral("TOTALMONEY")),  q.money(QStringLiteral("COST")),
                q.money(QStringLiteral("REWARDMONEY")), q.text(QStringLiteral("ZYNO"))};
    }
    // Sets the DESK status of desk '001' and the closed flag of its open record, the two things
    // deskState varies.
    void setDesk(const char *status, bool closed) {
        Query(*m_c, QStringLiteral("UPDATE DESK SET STATUS = :s WHERE DESKNO = '001'"))
            .bind(QStringLiteral(":s"), status)
            .exec();
        Query(*m_c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :b WHERE XFLSH = :x"))
            .bind(QStringLiteral(":b"), closed)
            .bind(QStringLiteral(":x"), Serial)
            .exec();
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        // Only the schema is created, so the dishes, the desk and the open record below are all
        // the data there is.
        m_db->createSchema();
        m_c = m_db->connect();
        addDish("1002", "干炒牛河", 30, 10, 5, false);
        addDish("2001", "基围虾", 88, 40, 10, true);
        Query(*m_c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) "
                                   "VALUES ('001', 'A1', '01', '01', '1')"))
            .exec();
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, BALAFLAG, isMainDesk) "
                                   "VALUES (:x, '001', :f, :t)"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
        // The lines are ordered 2, market price 1, returned -1, gift 1 and returned gift -1; COST
        // and REWARDMONEY start at 0, so a refused change shows zeros there.
        addLine(1, "1002", "点单", 2, 30, 5);
        addLine(2, "2001", "点单", 1, 88, 10);
        addLine(3, "1002", "退单", -1, 30, 5);
        addLine(4, "1002", "赠单", 1, 30, 5);
        addLine(5, "1002", "退赠", -1, 30, 5);
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void save_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("zyno");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("message");
        // Expected after the call: quantity, price, amount, cost, commission.
        QTest::addColumn<QStringList>("after");

        // Quantity 3 at the kept price of 30 gives 90, cost 3×10=30, commission 90×5%=4.5; the
        // typed 99 is ignored because the dish is not market priced.
        QTest::newRow("ordered, fixed price kept")
            << qint64(1) << "3"
            << "99"
            << "0001" << true << QString() << QStringList{"3", "30", "90", "30", "4.5"};
        // 1.5×96=144, cost 1.5×40=60, commission 144×10%=14.4.
        QTest::newRow("market price")
            << qint64(2) << "1.5"
            << "96"
            << "" << true << QString() << QStringList{"1.5", "96", "144", "60", "14.4"};
        // A return keeps its sign: -2×30=-60, cost -20 and commission -60×5%=-3.
        QTest::newRow("return stays negative")
            << qint64(3) << "-2"
            << "30"
            << "" << true << QString() << QStringList{"-2", "30", "-60", "-20", "-3"};
        QTest::newRow("return typed positive")
            << qint64(3) << "2"
            << "30"
            << "" << false << u8("退单的数量必须小于0！") << QStringList{"-1", "30", "-30", "0", "0"};
        // A refused change leaves the whole line as init stored it, with cost and commission still
        // 0.
        QTest::newRow("ordered zero")
            << qint64(1) << "0"
            << "30"
            << "" << false << u8("点单的数量必须大于0！") << QStringList{"2", "30", "60", "0", "0"};
        QTest::newRow("negative market price")
            << qint64(2) << "1"
            << "-5"
            << "" << false << u8("价格不能小于0！") << QStringList{"1", "88", "88", "0", "0"};
        // A product beyond the money range was once saved wrapped to a negative amount.
        QTest::newRow("count beyond the limit")
            << qint64(1) << "99999999999999"
            << "30"
            << "" << false << u8("数量不能超过999！") << QStringList{"2", "30", "60", "0", "0"};
        QTest::newRow("market price beyond the limit")
            << qint64(2) << "1"
            << "99999999999999"
            << "" << false << u8("价格不能超过99999.99！") << QStringList{"1", "88", "88", "0", "0"};
        // Gift lines are refused with an empty message, and the line stays as it was.
        QTest::newRow("gift not saved")
            << qint64(4) << "3"
            << "30"
            << "0001" << false << QString() << QStringList{"1", "30", "0", "0", "0"};
        QTest::newRow("returned gift not saved")
            << qint64(5) << "-3"
            << "30"
            << "" << false << QString() << QStringList{"-1", "30", "0", "0", "0"};
    }
    void save() {
        QFETCH(qint64, id);
        QFETCH(QString, count);
        QFETCH(QString, price);
        QFETCH(QString, zyno);
        QFETCH(bool, saved);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        LineChangeStore store(*m_c);
        // The change is made of the new quantity, the new price and the new ZYNO.
        const LineChangeResult r =
            store.SaveLineChange(id, {*Money::parse(count), *Money::parse(price), zyno});
        QCOMPARE(r.ok, saved);
        QCOMPARE(r.message, message);
        const Stored s = stored(id);
        QCOMPARE(s.count.toString(), after[0]);
        QCOMPARE(s.price.toString(), after[1]);
        QCOMPARE(s.total.toString(), after[2]);
        QCOMPARE(s.cost.toString(), after[3]);
        QCOMPARE(s.reward.toString(), after[4]);
        // ZYNO is compared only when the change was saved; a refused row keeps whatever init
        // stored.
        if (saved)
            QCOMPARE(s.zyno, zyno);
    }

    void deskState_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        // Only status "1" or "5" with an open record that is not closed accepts a change.
        QTest::newRow("in use") << "1" << false << true;
        QTest::newRow("continued") << "5" << false << true;
        QTest::newRow("settled") << "2" << false << false;
        QTest::newRow("cleared") << "0" << true << false;
        // The desk was opened again for new guests: the old record is closed.
        QTest::newRow("reopened for others") << "1" << true << false;
    }
    void deskState() {
        QFETCH(QString, status);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        setDesk(qPrintable(status), closed);
        const LineChangeResult r = LineChangeStore(*m_c).SaveLineChange(1, {m("4"), m("30"), QString()});
        QCOMPARE(r.ok, saved);
        QCOMPARE(r.message, saved ? QString() : u8("对不起，该房台不在使用状态，不允许修改点单！"));
        QCOMPARE(stored(1).count, saved ? m("4") : m("2"));
        QCOMPARE(stored(1).total, saved ? m("120") : m("60"));
    }

    void lineRead() {
        // Line gives an empty result for an ID with no line, as the check for 99 below shows.
        const auto l = LineChangeStore(*m_c).Line(2);
        QVERIFY(l);
        QCOMPARE(l->foodNo, QStringLiteral("2001"));
        QCOMPARE(l->type, u8("点单"));
        QVERIFY(l->timePrice);
        QCOMPARE(l->totalMoney, m("88"));
        QVERIFY(!LineChangeStore(*m_c).Line(99));
    }
};

QTEST_MAIN(TestLineChange)
#include "tst_db_linechange.moc"
