/*
 * Runs BillCalc against a fresh test database for each test and checks the bill figures it
 * computes. Small insert helpers fill the database with OPENDESK records, DAYCONSUME lines,
 * consumption modes, time segments, discount schemes and settings. BillCalc reads the clock
 * through a lambda over m_now, so a test sets m_now before calculating to choose the moment that
 * time charges run to. Each call takes a desk number and "0" or "1": as combinedRecords shows,
 * with "0" only the desk's own record is billed, and with "1" the records combined under its
 * RELATIONNO are billed together. Failing calls must leave the previous figures untouched, which
 * is compared as a whole through dump.
 */
#include "BillCalc.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSqlQuery>
#include <QTest>

using namespace vz;
using namespace vz::test;

namespace {

// One OPENDESK row. The defaults give an open, uncombined and untaxed record in mode 01 with one
// guest and no discount, opened at 18:00.
struct Record {
    QString xflsh{};
    QString deskNo{};
    QString csno = QStringLiteral("01");
    int clientCount = 1;
    QString rebate{};
    bool isScot = false;
    QString relationNo{};
    bool closed = false;
    QString opened = QStringLiteral("2024-05-01 18:00:00");
};

// The whole bill as text, to compare what must stay unchanged.
QString dump(const BillFigures &f) {
    // Every desk and bill figure is joined with '|', so one string compare catches any change,
    // including a BillReward set through setBillReward.
    QStringList v;
    for (Money m :
         {f.DeskFood,        f.DeskSpec,    f.DeskLow,   f.DeskRoom, f.DeskService, f.DeskRebate,
          f.DeskScot,        f.DeskConsume, f.DeskTotal, f.DeskCost, f.DeskPresent, f.DeskOrderReward,
          f.BillFood,        f.BillSpec,    f.BillLow,   f.BillRoom, f.BillService, f.BillRebate,
          f.BillScot,        f.BillConsume, f.BillTotal, f.BillTrue, f.BillCost,    f.BillPresent,
          f.BillOrderReward, f.BillReward})
        v << m.toString();
    return v.join(QLatin1Char('|'));
}

} // namespace

class TestDbBill : public QObject {
    Q_OBJECT

private:
    // Rebuilt in init and dropped in cleanup, so each test starts from an empty schema.
    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // The time BillCalc sees, read each time it asks; tests that depend on elapsed time overwrite
    // it.
    QDateTime m_now = dt(QStringLiteral("2024-05-01 20:10:00"));
    // Reset in init, so line ids start again at 1 in each test.
    int m_lineId = 0;

    BillCalc calc() {
        // The lambda captures this, so BillCalc gets m_now as it stands when asked, not as it was
        // when the calculator was built.
        return BillCalc(*m_c, [this] { return m_now; });
    }

    void exec(const QString &sql, const QList<std::pair<QString, QVariant>> &binds) {
        Query q(*m_c, sql);
        for (const auto &[name, value] : binds) {
            // Binds by the variant's type so bools, ints and times reach Query's typed overloads;
            // anything else, including the text columns, is bound as a string.
            if (value.metaType().id() == QMetaType::Bool)
                q.bind(name, value.toBool());
            else if (value.metaType().id() == QMetaType::Int)
                q.bind(name, value.toInt());
            else if (value.metaType().id() == QMetaType::QDateTime)
                q.bind(name, value.toDateTime());
            else
                q.bind(name, value.toString());
        }
        q.exec();
    }

    // Consumption mode csno of the type consumeNo (reference rows: 01 普通消费 … 10 住宿消费).
    void addMode(const QString &csno, const QString &consumeNo, const QString &price, int serviceRate = 0) {
        Query q(*m_c,
                QStringLiteral("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY, SEVICERATE) "
                               "VALUES (:CSNO, :NAME, :NO, :MONEY, :RATE)"));
        // The mode's name is built from its code, e.g. 方式01 for mode 01.
        q.bind(QStringLiteral(":CSNO"), csno)
            .bind(QStringLiteral(":NAME"), QStringLiteral("方式") + csno)
            .bind(QStringLiteral(":NO"), consumeNo)
            .bind(QStringLiteral(":MONEY"), yuan(price))
            .bind(QStringLiteral(":RATE"), serviceRate)
            .exec();
    }

    // Every record is inserted with isMainDesk true. closed fills BALAFLAG, and the opening time
    // is bound as a QDateTime.
    void addRecord(const Record &r) {
        exec(QStringLiteral(
                 "INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, Rebate, ISSCOT, RELATIONNO, "
                 "BALAFLAG, "
                 "isMainDesk, CZDATE) VALUES (:XFLSH, :DESKNO, :CSNO, :COUNT, :REBATE, :ISSCOT, :REL, :BALA, "
                 ":MAIN, :CZDATE)"),
             {{":XFLSH", r.xflsh},
              {":DESKNO", r.deskNo},
              {":CSNO", r.csno},
              {":COUNT", r.clientCount},
              {":REBATE", r.rebate},
              {":ISSCOT", r.isScot},
              {":REL", r.relationNo},
              {":BALA", r.closed},
              {":MAIN", true},
              {":CZDATE", dt(r.opened)}});
    }

    // Each insert takes the next m_lineId as its key, and NAME repeats the food number. valid
    // false inserts a line that billing leaves out, as lineSums shows.
    void addLine(const QString &xflsh, const QString &foodNo, const QString &type, const QString &total,
                 const QString &cost = QStringLiteral("0"), const QString &reward = QStringLiteral("0"),
                 bool valid = true) {
        Query q(*m_c,
                QStringLiteral(
                    "INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, TOTALMONEY, COST, REWARDMONEY, "
                    "Valid) VALUES (:ID, :XFLSH, :NO, :NAME, :TYPE, :MONEY, :COST, :REWARD, :VALID)"));
        q.bind(QStringLiteral(":ID"), ++m_lineId)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":NO"), foodNo)
            .bind(QStringLiteral(":NAME"), foodNo)
            .bind(QStringLiteral(":TYPE"), type)
            .bind(QStringLiteral(":MONEY"), yuan(total))
            .bind(QStringLiteral(":COST"), yuan(cost))
            .bind(QStringLiteral(":REWARD"), yuan(reward))
            .bind(QStringLiteral(":VALID"), valid)
            .exec();
    }

    void addSegment(const QString &key, const QString &begin, const QString &end, const QString &price) {
        // Unlike m_lineId, this counter is static and never reset, so segment ids keep rising
        // across tests; each test's database is new, so they stay unique.
        static int id = 0;
        Query q(*m_c, QStringLiteral("INSERT INTO TIMEPRICECONSUME (ID, CONSUMENO, BegTime, EndTime, Price) "
                                     "VALUES (:ID, :NO, :BEG, :END, :PRICE)"));
        // All segments share one fixed date, so only the time of day tells them apart.
        const QDate day(1899, 12, 30);
        q.bind(QStringLiteral(":ID"), QString::number(++id))
            .bind(QStringLiteral(":NO"), key)
            .bind(QStringLiteral(":BEG"),
                  QDateTime(day, QTime::fromString(begin, QStringLiteral("HH:mm:ss"))))
            .bind(QStringLiteral(":END"), QDateTime(day, QTime::fromString(end, QStringLiteral("HH:mm:ss"))))
            .bind(QStringLiteral(":PRICE"), yuan(price))
            .exec();
    }

    // A setting that cannot be stored fails the running test at once.
    void setVar(const QString &name, const QString &value) { QVERIFY(SetSysVariable(*m_c, name, value)); }

private slots:
    // Runs before each test function. It sets up the shared reference data: the dishes F1, F2 and
    // F3 filed under sorts A, B and S, and mode 01.
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_lineId = 0;
        // A: 热菜, discount and service; B: 酒水, neither; S: 包房特殊, special consumption that is
        // also flagged for discount and service (it must enter those bases once).
        exec(QStringLiteral("INSERT INTO SPECSORT (SSNO, SSName, isPERCENT, SEVICE, TSCONSUME) VALUES "
                            "('A', '热菜', 1, 1, 0), ('B', '酒水', 0, 0, 0), ('S', '包房特殊', 1, 1, 1)"),
             {});
        exec(QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO) VALUES "
                            "('F1', '白切鸡', 'A'), ('F2', '青岛啤酒', 'B'), ('F3', '卡拉OK', 'S')"),
             {});
        // Mode 01, which Record's default csno uses: plain consumption, price 0, 10% service.
        addMode(QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("0"), 10);
    }
    void cleanup() {
        // The connection is dropped before the database it was opened on.
        m_c.reset();
        m_db.reset();
    }

    void lineSums() {
        addRecord({.xflsh = "X1", .deskNo = "001", .rebate = "10"});
        addLine("X1", "F1", "点单", "200", "80", "10");
        addLine("X1", "F1", "退单", "-50", "-20", "-2.5");
        addLine("X1", "F2", "点单", "100", "30");
        addLine("X1", "F3", "点单", "40");
        addLine("X1", "F1", "赠单", "12", "5");
        addLine("X1", "F1", "点单", "999", "999", "99", false); // not confirmed: not billed
        addRecord({.xflsh = "X2", .deskNo = "002"});
        addLine("X2", "F1", "点单", "500", "100");

        // Desk 001 with "0": the 500 on X2, which belongs to desk 002, must not appear.
        BillCalc c = calc();
        QVERIFY(c.CalcBill("001", "0").ok());
        const BillFigures &f = c.figures();
        QCOMPARE(f.DeskFood, yuan("250")); // 200 - 50 + 100
        QCOMPARE(f.DeskSpec, yuan("40"));
        // Food 250 plus the special 40 from F3.
        QCOMPARE(f.DeskConsume, yuan("290"));
        QCOMPARE(f.DeskService, yuan("19")); // (150 + 40) x 10%
        QCOMPARE(f.DeskRebate, yuan("19"));  // 10% of (150 + 40)
        // Consumption plus service less discount: 290 + 19 - 19.
        QCOMPARE(f.DeskTotal, yuan("290"));
        // Cost takes every confirmed line, the gift included: 80 - 20 + 30 + 5.
        QCOMPARE(f.DeskCost, yuan("95"));
        // Only the 赠单 line, which stays out of food.
        QCOMPARE(f.DeskPresent, yuan("12"));
        // 10 - 2.5 from the ordered and returned F1 lines.
        QCOMPARE(f.DeskOrderReward, yuan("7.5"));
        QCOMPARE(f.BillTotal, f.DeskTotal);
        QCOMPARE(f.BillTrue, f.DeskTotal);
        QCOMPARE(f.BillCost, yuan("95"));
    }

    void chargingRules_data() {
        QTest::addColumn<QString>("consumeNo");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("room");

        // The record has 3 guests, the desk named in the call 5 (its own unsettled record).
        QTest::newRow("最低消费") << "02"
                                  << "500"
                                  << "2024-05-01 18:00:00"
                                  << "2024-05-01 20:00:00"
                                  << "500"
                                  << "0";
        // 100 for each of the named desk's 5 guests, not the record's 3.
        QTest::newRow("每人消费: guests of the named desk") << "03"
                                                            << "100"
                                                            << "2024-05-01 18:00:00"
                                                            << "2024-05-01 20:00:00"
                                                            << "500"
                                                            << "0";
        // 2h10m is charged as three whole hours at 30.
        QTest::newRow("小时消费: 2h10m") << "04"
                                         << "30"
                                         << "2024-05-01 18:00:00"
                                         << "2024-05-01 20:10:00"
                                         << "0"
                                         << "90";
        // 70 minutes at 30 an hour is prorated to 35.
        QTest::newRow("计时消费: 70m") << "05"
                                       << "30"
                                       << "2024-05-01 18:00:00"
                                       << "2024-05-01 19:10:00"
                                       << "0"
                                       << "35";
        // Only 10:30-12:00 falls in the segment at 20: 1.5 hours give 30, and the segment at 1000
        // filed under the type is ignored.
        QTest::newRow("分时消费: opened 10:30, now 13:00") << "06"
                                                           << "0"
                                                           << "2024-05-01 10:30:00"
                                                           << "2024-05-01 13:00:00"
                                                           << "0"
                                                           << "30";
        // 07:00-08:00 lies outside every segment and is free; 08:00-09:00 gives 20.
        QTest::newRow("分时消费: opened 07:00, now 09:00") << "06"
                                                           << "0"
                                                           << "2024-05-01 07:00:00"
                                                           << "2024-05-01 09:00:00"
                                                           << "0"
                                                           << "20";
        // The segments at 60 on both sides of midnight are charged one after the other.
        QTest::newRow("分时消费: past midnight") << "06"
                                                 << "0"
                                                 << "2024-05-01 23:00:00"
                                                 << "2024-05-02 01:00:00"
                                                 << "0"
                                                 << "99"; // 59.98 -> 59, then 40
        QTest::newRow("房间消费") << "07"
                                  << "288"
                                  << "2024-05-01 18:00:00"
                                  << "2024-05-01 22:00:00"
                                  << "0"
                                  << "288";
        // 5 for each of the record's 3 guests.
        QTest::newRow("茶位消费: guests of the record") << "08"
                                                        << "5"
                                                        << "2024-05-01 18:00:00"
                                                        << "2024-05-01 22:00:00"
                                                        << "0"
                                                        << "15";
        // Opened the evening before, one second past 12:00 already makes two charges of 200.
        QTest::newRow("客房消费: 12:00:01") << "09"
                                            << "200"
                                            << "2024-04-30 20:00:00"
                                            << "2024-05-01 12:00:01"
                                            << "0"
                                            << "400";
        // Up to 18:00 on the next day gives one and a half times the price.
        QTest::newRow("住宿消费: 18:00:00") << "10"
                                            << "200"
                                            << "2024-04-30 20:00:00"
                                            << "2024-05-01 18:00:00"
                                            << "0"
                                            << "300";
        // Plain consumption adds neither a minimum nor a time charge, whatever the price.
        QTest::newRow("普通消费") << "01"
                                  << "500"
                                  << "2024-05-01 18:00:00"
                                  << "2024-05-01 22:00:00"
                                  << "0"
                                  << "0";
    }
    void chargingRules() {
        QFETCH(QString, consumeNo);
        QFETCH(QString, price);
        QFETCH(QString, opened);
        QFETCH(QString, now);
        QFETCH(QString, low);
        QFETCH(QString, room);

        addMode(QStringLiteral("M1"), consumeNo, price);
        // Segments of the mode M1: 08:00-12:00 at 20, 23:00-23:59:59 at 60, 00:00-00:40 at 60.
        addSegment(QStringLiteral("M1"), QStringLiteral("08:00:00"), QStringLiteral("12:00:00"),
                   QStringLiteral("20"));
        addSegment(QStringLiteral("M1"), QStringLiteral("23:00:00"), QStringLiteral("23:59:59"),
                   QStringLiteral("60"));
        addSegment(QStringLiteral("M1"), QStringLiteral("00:00:00"), QStringLiteral("00:40:00"),
                   QStringLiteral("60"));
        // Filed under the type's code: not the mode's segments.
        addSegment(consumeNo, QStringLiteral("00:00:00"), QStringLiteral("23:59:59"), QStringLiteral("1000"));
        // Desk 001 is the desk named in the call; the record billed here sits on desk 009.
        addRecord({.xflsh = "X1", .deskNo = "001", .clientCount = 5});
        // X9 carries the mode and the opening time. Its 3 guests differ from the 5 on desk 001, so
        // each row shows whose count a type uses.
        addRecord({.xflsh = "X9", .deskNo = "009", .csno = "M1", .clientCount = 3, .opened = opened});

        // Set before calculating, so elapsed time runs up to the row's now.
        m_now = dt(now);
        BillCalc c = calc();
        // The record key and the named desk are passed apart, so a record is billed under another
        // desk's guest count.
        QVERIFY(c.CalcOpenDeskFigures("X9", "001").ok());
        QCOMPARE(c.figures().DeskLow.toString(), low);
        QCOMPARE(c.figures().DeskRoom.toString(), room);
    }

    void discountScheme() {
        // Scheme 101 gives 10% on A and 50% on S; B is not listed, so F2 gets nothing.
        exec(QStringLiteral("INSERT INTO REBATE (RBNO, RBNAME) VALUES ('101', '贵宾折扣')"), {});
        exec(QStringLiteral("INSERT INTO REBATEDETAIL (ID, RBNO, SSNO, SSNAME, REBATE) VALUES "
                            "('1', '101', 'A', '热菜', 10), ('2', '101', 'S', '包房特殊', 50)"),
             {});
        // Scheme 102 has a detail row but no REBATE header row.
        exec(QStringLiteral("INSERT INTO REBATEDETAIL (ID, RBNO, SSNO, SSNAME, REBATE) VALUES ('3', '102', "
                            "'A', '热菜', 90)"),
             {});
        addRecord({.xflsh = "X1", .deskNo = "001", .rebate = "101"});
        addLine("X1", "F1", "点单", "150");
        addLine("X1", "F1", "退单", "-50");
        addLine("X1", "F2", "点单", "100");                           // not listed in the scheme
        addLine("X1", "F3", "点单", "31");                            // 50% of 31 = 15.5 -> 15
        addRecord({.xflsh = "X2", .deskNo = "002", .rebate = "102"}); // lines without a REBATE row
        addLine("X2", "F1", "点单", "150");

        BillCalc c = calc();
        QVERIFY(c.CalcBill("001", "0").ok());
        QCOMPARE(c.figures().DeskRebate, yuan("25")); // 15 + (-5) + 15
        QVERIFY(c.CalcBill("002", "0").ok());
        // A scheme with details but no header row gives no discount.
        QCOMPARE(c.figures().DeskRebate, Money());
    }

    void taxAndRounding_data() {
        QTest::addColumn<bool>("isScot");
        QTest::addColumn<QString>("scotType");
        QTest::addColumn<QString>("scot");
        QTest::addColumn<QString>("balaMoneyInt");
        QTest::addColumn<QString>("expectedScot");
        QTest::addColumn<QString>("expectedTrue");

        // Food 203.5, service 10% = 20, no discount: due 223.5; 4 guests.
        QTest::newRow("percent 5") << true << "0"
                                   << "5"
                                   << "0"
                                   << "11.175"
                                   << "223.5";
        // 3 for each of the 4 guests gives 12.
        QTest::newRow("per guest 3") << true << "1"
                                     << "3"
                                     << "1"
                                     << "12"
                                     << "224";
        // 2.5 for each of the 4 guests gives 10.
        QTest::newRow("per guest 2.5") << true << "1"
                                       << "2.5"
                                       << "2"
                                       << "10"
                                       << "223";
        // With the record untaxed, the type and rate set still give no tax.
        QTest::newRow("invoice off") << false << "0"
                                     << "5"
                                     << "3"
                                     << "0"
                                     << "224";
        // Type 2 gives no tax, and an empty rounding setting leaves 223.5.
        QTest::newRow("other tax type") << true << "2"
                                        << "5"
                                        << ""
                                        << "0"
                                        << "223.5";
    }
    void taxAndRounding() {
        QFETCH(bool, isScot);
        QFETCH(QString, scotType);
        QFETCH(QString, scot);
        QFETCH(QString, balaMoneyInt);
        QFETCH(QString, expectedScot);
        QFETCH(QString, expectedTrue);

        setVar(QStringLiteral("ScotType"), scotType);
        setVar(QStringLiteral("Scot"), scot);
        setVar(QStringLiteral("BalaMoneyInt"), balaMoneyInt);
        addRecord({.xflsh = "X1", .deskNo = "001", .clientCount = 4, .isScot = isScot});
        addLine("X1", "F1", "点单", "203.5");

        BillCalc c = calc();
        QVERIFY(c.CalcBill("001", "0").ok());
        QCOMPARE(c.figures().BillScot.toString(), expectedScot);
        // The tax stays out of both totals. BillTotal is 223.5 in every row, and BillTrue differs
        // only by rounding: "0" and "" leave 223.5, "1" and "3" give 224, "2" gives 223.
        QCOMPARE(c.figures().BillTotal, yuan("223.5"));
        QCOMPARE(c.figures().BillTrue.toString(), expectedTrue);
    }

    void combinedRecords() {
        // Mode 02 is the minimum type at 300 with 10% service, and X1 uses it.
        addMode(QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("300"), 10);
        // Desk 002 was combined into desk 001's bill; both point at X1.
        addRecord({.xflsh = "X1", .deskNo = "001", .csno = "02", .rebate = "10", .relationNo = "X1"});
        addRecord({.xflsh = "X2", .deskNo = "002", .rebate = "10", .relationNo = "X1"});
        // Already cleared, and a desk never combined: neither belongs to the bill.
        addRecord({.xflsh = "X0", .deskNo = "003", .relationNo = "X1", .closed = true});
        addRecord({.xflsh = "X3", .deskNo = "004"});
        addRecord({.xflsh = "X4", .deskNo = "006"});
        addLine("X1", "F1", "点单", "100");
        addLine("X2", "F1", "点单", "80");
        addLine("X2", "F1", "退单", "-20");
        addLine("X0", "F1", "点单", "1000");
        addLine("X3", "F1", "点单", "1000");
        addLine("X4", "F1", "点单", "1000");

        BillCalc c = calc();
        QVERIFY(c.CalcBill("001", "0").ok());
        // X1: minimum 300 over food 100, service (100) 10% = 10, discount 10% of 100 = 10.
        QCOMPARE(c.figures().BillConsume, yuan("300"));
        QCOMPARE(c.figures().BillTotal, yuan("300"));

        // With "1", X2 joins X1 because both carry RELATIONNO X1.
        QVERIFY(c.CalcBill("001", "1").ok());
        const BillFigures &f = c.figures();
        // X2 on its own: food 60, service 6, discount 6, due 60.
        QCOMPARE(f.DeskTotal, yuan("60"));
        // 100 from X1 plus 60 from X2; the 1000 on X0, X3 and X4 stays out.
        QCOMPARE(f.BillFood, yuan("160"));
        QCOMPARE(f.BillLow, yuan("300"));
        // X1's minimum of 300 plus X2's 60.
        QCOMPARE(f.BillConsume, yuan("360"));
        // Service 10 + 6 and discount 10 + 6, one per record.
        QCOMPARE(f.BillService, yuan("16"));
        QCOMPARE(f.BillRebate, yuan("16"));
        QCOMPARE(f.BillTotal, yuan("360"));

        // A record that was never combined has no partners, even though others share its empty RELATIONNO.
        QVERIFY(c.CalcBill("004", "1").ok());
        QCOMPARE(c.figures().BillFood, yuan("1000"));
    }

    void badSettingLeavesFigures_data() {
        QTest::addColumn<QString>("rebate");
        QTest::addColumn<QString>("scotType");
        QTest::addColumn<QString>("scot");
        QTest::addColumn<bool>("onPartner");
        QTest::addColumn<QString>("message");

        // A bad discount on the main record or on a combined partner is refused with the same
        // message.
        QTest::newRow("discount not a number") << "9z"
                                               << "0"
                                               << "5" << false << "折扣率“9z”不是有效的数字，请重新输入！";
        QTest::newRow("discount on a combined record")
            << "9z"
            << "0"
            << "5" << true << "折扣率“9z”不是有效的数字，请重新输入！";
        // With type 0 the rate must be a whole number, so 5.5 is refused, and so is an empty
        // setting.
        QTest::newRow("tax rate with decimals")
            << "10"
            << "0"
            << "5.5" << false << "收税比率“5.5”不是有效的数字，请在收银设置中修改！";
        QTest::newRow("tax rate not set") << "10"
                                          << "0"
                                          << "" << false << "收税比率“”不是有效的数字，请在收银设置中修改！";
        // Type 1 reads the per-guest tax as money, and here the taxed record is the partner X2.
        QTest::newRow("tax per guest not money")
            << "10"
            << "1"
            << "3元" << true << "每人收税“3元”不是有效的金额，请在收银设置中修改！";
    }
    void badSettingLeavesFigures() {
        QFETCH(QString, rebate);
        QFETCH(QString, scotType);
        QFETCH(QString, scot);
        QFETCH(bool, onPartner);
        QFETCH(QString, message);

        setVar(QStringLiteral("ScotType"), scotType);
        setVar(QStringLiteral("Scot"), scot);
        // Desk 005 was billed fine before; desk 001 (with 002 combined in) has the bad value.
        addRecord({.xflsh = "X5", .deskNo = "005", .rebate = "10"});
        addLine("X5", "F1", "点单", "77");
        // onPartner moves both the bad discount and the tax flag onto X2, leaving the main record
        // X1 clean.
        addRecord({.xflsh = "X1",
                   .deskNo = "001",
                   .rebate = onPartner ? "10" : rebate,
                   .isScot = !onPartner,
                   .relationNo = "X1"});
        addRecord({.xflsh = "X2",
                   .deskNo = "002",
                   .rebate = onPartner ? rebate : "10",
                   .isScot = onPartner,
                   .relationNo = "X1"});
        addLine("X1", "F1", "点单", "100");
        addLine("X2", "F1", "点单", "50");

        BillCalc c = calc();
        QVERIFY(c.CalcBill("005", "1").ok());
        // A reward set after the good calculation must survive the failed one too.
        c.setBillReward(yuan("3"));
        const QString before = dump(c.figures());

        const BillCalcResult r = c.CalcBill("001", "1");
        // The failure is reported as NotANumber with the exact text, and the figures of desk 005
        // must remain.
        QCOMPARE(r.outcome, BillCalcResult::Outcome::NotANumber);
        QCOMPARE(r.message, message);
        QCOMPARE(dump(c.figures()), before);
    }

    // A tax or rounding setting that cannot be read is an error, never "no tax" or "no
    // rounding": the read's failure reaches the caller by name and the figures stay as they were.
    void unreadableSettingIsAnError_data() {
        QTest::addColumn<bool>("isScot");
        QTest::addColumn<QString>("named");
        QTest::newRow("tax") << true << "ScotType";
        QTest::newRow("rounding") << false << "BalaMoneyInt";
    }
    void unreadableSettingIsAnError() {
        QFETCH(bool, isScot);
        QFETCH(QString, named);
        setVar(QStringLiteral("ScotType"), QStringLiteral("0"));
        setVar(QStringLiteral("Scot"), QStringLiteral("5"));
        // Valid settings are stored first, so only the missing table can make a read fail.
        setVar(QStringLiteral("BalaMoneyInt"), QStringLiteral("1"));
        addRecord({.xflsh = "X5", .deskNo = "005"});
        addLine("X5", "F1", "点单", "77.5");
        addRecord({.xflsh = "X1", .deskNo = "001", .isScot = isScot});
        addLine("X1", "F1", "点单", "100");
        BillCalc c = calc();
        QVERIFY(c.CalcBill("005", "0").ok());
        const QString before = dump(c.figures());

        // Renaming the settings table through a raw query makes every later read of a setting
        // fail.
        QSqlQuery rename(m_c->db());
        QVERIFY(rename.exec(QStringLiteral("ALTER TABLE SYSVARIABLE RENAME TO SYSVARIABLE_GONE")));
        // With isScot set, the row expects the tax type to be the read that fails; without it, the
        // rounding setting. The name must appear in the error thrown.
        try {
            c.CalcBill("001", "0");
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
        QCOMPARE(dump(c.figures()), before);
    }

    void deskWithoutOpenRecord() {
        addRecord({.xflsh = "X1", .deskNo = "001"});
        addLine("X1", "F1", "点单", "100");
        // Desk 007 has only a cleared record.
        addRecord({.xflsh = "X7", .deskNo = "007", .closed = true});
        BillCalc c = calc();
        QVERIFY(c.CalcBill("001", "1").ok());
        const QString before = dump(c.figures());
        // A desk with only cleared records and a desk with no record both give NoOpenRecord and
        // leave desk 001's figures in place.
        QCOMPARE(c.CalcBill("007", "1").outcome, BillCalcResult::Outcome::NoOpenRecord);
        QCOMPARE(c.CalcBill("999", "0").outcome, BillCalcResult::Outcome::NoOpenRecord);
        QCOMPARE(dump(c.figures()), before);
    }
};

QTEST_MAIN(TestDbBill)
#include "tst_db_bill.moc"
