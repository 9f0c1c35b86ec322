// The desk bill window's reads, field saves and checks, on the back end of VZ_TEST_BACKEND.
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "DeskTabStore.h"
#include "DeskTabTexts.h"
#include "Query.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QString Desk = QStringLiteral("A01");
const QString Serial = QStringLiteral("Y20261213002001");
// This is the operator level passed to CheckLineChange; BMAN gives operator 002 the LNO "001".
const QString Level = QStringLiteral("001");

} // namespace

class TestDeskTabStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // It is built on *m_c in init and released first in cleanup, before that connection.
    std::unique_ptr<DeskTabStore> m_store;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }
    QString column(const QString &col, const QString &serial = Serial) {
        // The column name is pasted into the SQL text because identifiers cannot be bound; only
        // literal names from these tests reach it.
        Query q(*m_c, QStringLiteral("SELECT %1 AS V FROM OPENDESK WHERE XFLSH = :x").arg(col));
        q.bind(QStringLiteral(":x"), serial).exec();
        return q.next() ? q.text(QStringLiteral("V")) : QStringLiteral("<none>");
    }
    void openRecord(const QString &serial, const QString &desk, bool main = true,
                    const QString &relation = {}) {
        // Every record made here has CSNO '02', 4 guests, operator BNNO '002' and an open time of
        // 17:50. RELATIONNO is empty unless a main record's serial is given, as for the merged
        // desk in settleOnReceivingDesk.
        Query(*m_c,
              QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, CLIENTNAME, BALAFLAG, "
                             "isMainDesk, RELATIONNO, BNNO, CZDATE) VALUES (:x, :d, '02', 4, :n, :f, :m, "
                             ":r, '002', '2026-12-13 17:50:00')"))
            .bind(QStringLiteral(":x"), serial)
            .bind(QStringLiteral(":d"), desk)
            .bind(QStringLiteral(":n"), u8("陈先生"))
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":m"), main)
            .bind(QStringLiteral(":r"), relation)
            .exec();
    }
    void addLine(int id, const QString &serial, bool valid, bool printed, const char *zyno,
                 const char *remark, const char *remark1, const char *food = "1001") {
        // Money is stored raw at 10000 per unit: a price of 480000 (48) times a count of 20000 (2)
        // gives a total of 960000 (96), which linesAndCount checks through Money::units(2) and
        // Money::fromRaw(960000).
        Query q(*m_c, QStringLiteral(
                          "INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                          "ORDERCOUNT, TOTALMONEY, TYPE, REMARK, REMARK1, ZYNO, Valid, PrintFlag) VALUES "
                          "(:id, :x, '2026-12-13 18:05:09', :f, :name, :unit, 480000, 20000, 960000, "
                          ":t, :r, :r1, :z, :v, :p)"));
        q.bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":x"), serial)
            .bind(QStringLiteral(":f"), QString::fromUtf8(food))
            .bind(QStringLiteral(":name"), u8("豉汁蒸排骨"))
            .bind(QStringLiteral(":unit"), u8("例"))
            .bind(QStringLiteral(":t"), u8("点单"))
            .bind(QStringLiteral(":v"), valid)
            .bind(QStringLiteral(":p"), printed);
        // A null pointer binds SQL NULL, so lines can lack a remark, a second remark or a
        // commission employee.
        remark ? q.bind(QStringLiteral(":r"), u8(remark)) : q.bindNull(QStringLiteral(":r"));
        remark1 ? q.bind(QStringLiteral(":r1"), u8(remark1)) : q.bindNull(QStringLiteral(":r1"));
        zyno ? q.bind(QStringLiteral(":z"), QString::fromUtf8(zyno)) : q.bindNull(QStringLiteral(":z"));
        q.exec();
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_store = std::make_unique<DeskTabStore>(*m_c);
        // The cashier 002 belongs to level 001; lines and checkouts report this operator's name
        // through BNNO.
        exec(u8("INSERT INTO BMAN (BNNO, BNNAME, LNO) VALUES ('002', '李收银', '001')"));
        exec(u8("INSERT INTO GZRYB (ZYNO, NAME) VALUES ('0001', '赵丽'), ('0002', '孙浩')"));
        // A01 and A02 start in use ("1") and A03 starts free ("0").
        exec(u8("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A01', '一号台', '01', "
                "'01', '1'), "
                "('A02', '二号台', '01', '01', '1'), ('A03', '三号台', '01', '01', '0')"));
        // Dish 1001 is unlimited and dish 1002 is limited; "limit" is quoted because it is an SQL
        // keyword.
        exec(u8("INSERT INTO CONTENTS (FOODNO, NAME, FTNO, \"limit\") VALUES ('1001', '豉汁蒸排骨', '02', "
                "'不限'), "
                "('1002', '清蒸石斑', '02', '有限')"));
        openRecord(Serial, Desk);
    }

    void cleanup() {
        m_store.reset();
        m_c.reset();
        m_db.reset();
    }

    // Only confirmed lines of the record, with the time of day, both remarks, the commission
    // employee where there is one and the operator who opened the desk.
    void linesAndCount() {
        addLine(1, Serial, true, true, "0001", "少辣", "清蒸");
        addLine(2, Serial, true, false, nullptr, nullptr, "走葱");
        addLine(3, Serial, false, false, nullptr, nullptr, nullptr); // staged
        openRecord(QStringLiteral("Y20261213002002"), QStringLiteral("A02"));
        addLine(4, QStringLiteral("Y20261213002002"), true, true, nullptr, nullptr, nullptr);

        QCOMPARE(m_store->OpenSerial(Desk), Serial);
        // A desk with no open record gives "000" as its serial.
        QCOMPARE(m_store->OpenSerial(QStringLiteral("A03")), QStringLiteral("000"));
        const QList<DeskTabLine> lines = m_store->Lines(m_store->OpenSerial(Desk));
        QCOMPARE(lines.size(), 2);
        const DeskTabLine &a = lines[0];
        QCOMPARE(a.id, 1);
        QVERIFY(a.printed);
        QCOMPARE(a.orderTime, QStringLiteral("18:05"));
        // The two remarks are joined with one space; line b shows that the second remark alone
        // comes through unchanged.
        QCOMPARE(a.remark, u8("少辣 清蒸"));
        QCOMPARE(a.zyName, u8("赵丽"));
        // The operator name comes from the record's BNNO '002' through BMAN, and it is the same
        // for every line of the record.
        QCOMPARE(a.operatorName, u8("李收银"));
        QCOMPARE(a.count, Money::units(2));
        QCOMPARE(a.total, Money::fromRaw(960000));
        QCOMPARE(a.type, u8("点单"));
        const DeskTabLine &b = lines[1];
        QVERIFY(!b.printed);
        QCOMPARE(b.remark, u8("走葱"));
        QVERIFY(b.zyName.isEmpty());
        QCOMPARE(b.operatorName, u8("李收银"));

        QCOMPARE(m_store->OrderedCount(Desk), 3);
        QCOMPARE(m_store->OrderedCount(QStringLiteral("A03")), 0);
        QCOMPARE(m_store->DeskName(Desk), u8("一号台"));
    }

    void receivedAmount() {
        const Money billTrue = Money::units(96);
        // With no receipt linked to the record, the bill amount passed in comes back as the
        // received amount.
        QCOMPARE(m_store->ReceivedAmount(Desk, billTrue), billTrue);
        exec(QStringLiteral("UPDATE OPENDESK SET SKLSH = 'S20261213002001'"));
        exec(QStringLiteral(
            "INSERT INTO RECEMONEY (SKLSH, TOTALMONEY, TRUEMONEY, BNNO, CZDATE, Remark) "
            "VALUES ('S20261213002001', 960000, 900000, '002', '2026-12-13 20:31:00', 'cash')"));
        // Once the record's SKLSH points at a receipt, its TRUEMONEY of 900000 raw (90) replaces
        // the 96 passed in.
        QCOMPARE(m_store->ReceivedAmount(Desk, billTrue), Money::units(90));
        const auto checkout = m_store->Checkout(Desk);
        QVERIFY(checkout);
        // The time of day comes from the receipt's CZDATE, and the operator from its BNNO.
        QCOMPARE(checkout->time, QStringLiteral("20:31"));
        QCOMPARE(checkout->operatorName, u8("李收银"));
    }

    void saveField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // what the record holds afterwards
        QTest::addColumn<bool>("ok");
        QTest::newRow("docno") << "DOCNO"
                               << "A0815"
                               << "DOCNO"
                               << "A0815" << true;
        // These 18 characters exceed the 15 allowed, so DOCNO stays NULL and reads as empty.
        QTest::newRow("docno too long") << "DOCNO"
                                        << "A08150815081508150"
                                        << "DOCNO"
                                        << "" << false;
        QTest::newRow("remark") << "REMARK" << u8("寿宴，需要蛋糕") << "REMARK" << u8("寿宴，需要蛋糕")
                                << true;
        QTest::newRow("guest") << "CLIENTNAME" << u8("王女士") << "CLIENTNAME" << u8("王女士") << true;
        QTest::newRow("count") << "CLIENTCOUNT"
                               << "12"
                               << "CLIENTCOUNT"
                               << "12" << true;
        QTest::newRow("count zero") << "CLIENTCOUNT"
                                    << "0"
                                    << "CLIENTCOUNT"
                                    << "0" << true;
        // Every refused count leaves the 4 guests that openRecord stored.
        QTest::newRow("count negative") << "CLIENTCOUNT"
                                        << "-1"
                                        << "CLIENTCOUNT"
                                        << "4" << false;
        QTest::newRow("count fraction") << "CLIENTCOUNT"
                                        << "2.5"
                                        << "CLIENTCOUNT"
                                        << "4" << false;
        QTest::newRow("count text") << "CLIENTCOUNT" << u8("十") << "CLIENTCOUNT"
                                    << "4" << false;
        QTest::newRow("count empty") << "CLIENTCOUNT"
                                     << ""
                                     << "CLIENTCOUNT"
                                     << "4" << false;
        QTest::newRow("count above the limit") << "CLIENTCOUNT"
                                               << "10000"
                                               << "CLIENTCOUNT"
                                               << "4" << false;
        // 9999 is accepted and 10000 is refused, so the upper bound is inclusive.
        QTest::newRow("count at the limit") << "CLIENTCOUNT"
                                            << "9999"
                                            << "CLIENTCOUNT"
                                            << "9999" << true;
        // Characters as the user counts them: fifteen emoji fill the fifteen of the column.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x8D\x9C");
        // This row passes only if the length check counts characters as the user sees them; with
        // sixteen copies, the next row is refused and nothing is stored.
        QTest::newRow("docno of emoji")
            << "DOCNO" << emoji.repeated(15) << "DOCNO" << emoji.repeated(15) << true;
        QTest::newRow("docno one emoji too many") << "DOCNO" << emoji.repeated(16) << "DOCNO"
                                                  << "" << false;
        QTest::newRow("employee") << "ZYBH"
                                  << "0002"
                                  << "ZYBH"
                                  << "0002" << true;
        QTest::newRow("mode") << "REWARD"
                              << "002"
                              << "REWARD"
                              << "002" << true;
    }

    // The field name picks the save method; every name not matched above, here only "REWARD", goes
    // to SaveRewardMode.
    void saveField() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, ok);
        StepResult r;
        if (field == QLatin1String("DOCNO"))
            r = m_store->SaveDocNo(Desk, typed);
        else if (field == QLatin1String("REMARK"))
            r = m_store->SaveRemark(Desk, typed);
        else if (field == QLatin1String("CLIENTNAME"))
            r = m_store->SaveClientName(Desk, typed);
        else if (field == QLatin1String("CLIENTCOUNT"))
            r = m_store->SaveClientCount(Desk, typed);
        else if (field == QLatin1String("ZYBH"))
            r = m_store->SaveCommissionEmployee(Desk, typed);
        else
            r = m_store->SaveRewardMode(Desk, typed);
        QCOMPARE(r.ok, ok);
        // Success carries no message, and a refusal always carries one.
        QCOMPARE(r.message.isEmpty(), ok);
        if (!ok)
            QVERIFY2(r.message.contains(typed.left(10)), qPrintable(r.message));
        QCOMPARE(column.isEmpty() ? QString() : this->column(column), stored);
    }

    // A pasted page of text is refused with its first characters, not echoed whole.
    void refusalQuotesAShortPrefix() {
        // The pasted text is 10000 characters long.
        const QString page = QStringLiteral("abcdefghij").repeated(1000);
        for (const StepResult &r :
             {m_store->SaveDocNo(Desk, page), m_store->SaveRemark(Desk, page),
              m_store->SaveClientName(Desk, page), m_store->SaveClientCount(Desk, page)}) {
            QVERIFY(!r.ok);
            QVERIFY2(r.message.size() < 100, qPrintable(r.message));
            // The quote is the first twenty characters followed by an ellipsis, and the whole
            // message stays under 100 characters.
            QVERIFY(r.message.contains(page.left(20) + QStringLiteral("…")));
        }
        // After all four refusals, DOCNO is still NULL.
        QCOMPARE(column(QStringLiteral("DOCNO")), QString());
    }

    // The record cleared at another workstation a moment before the save: nothing lands in it.
    void saveAfterClearedElsewhereIsRefused() {
        // The serial is read before the other workstation closes the record, as an open window
        // would already hold it.
        const QString open = m_store->OpenSerial(Desk);
        QCOMPARE(open, Serial);
        auto other = m_db->connect();
        // A second connection stands in for the other workstation.
        Query(*other, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1 WHERE XFLSH = :x"))
            .bind(QStringLiteral(":x"), Serial)
            .exec();
        const StepResult r = m_store->SaveRemark(Desk, QStringLiteral("late"));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, u8(texts::deskstatus::RecordClosed));
        // Beyond the RecordClosed message, REMARK is still NULL.
        QCOMPARE(column(QStringLiteral("REMARK")), QString());
    }

    // A desk whose record was closed meanwhile has nothing open: the save is refused and the
    // closed record stays as it is.
    void savesNeedOpenRecord() {
        // The UPDATE has no WHERE, so it closes the only record, A01's, and sets a commission on
        // it.
        exec(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1, ZYBH = '0001', REWARD = '001'"));
        for (const StepResult &r :
             {m_store->SaveClientCount(Desk, QStringLiteral("9")),
              m_store->SaveDocNo(Desk, QStringLiteral("X1")), m_store->ClearCommission(Desk)}) {
            QVERIFY(!r.ok);
            QCOMPARE(r.message, u8(texts::deskstatus::RecordClosed));
        }
        QCOMPARE(column(QStringLiteral("CLIENTCOUNT")), QStringLiteral("4"));
        QCOMPARE(column(QStringLiteral("DOCNO")), QString());
        // ClearCommission was refused, so the employee 0001 set on the closed record is still
        // there.
        QCOMPARE(column(QStringLiteral("ZYBH")), QStringLiteral("0001"));
    }

    void noneClearsCommission() {
        exec(QStringLiteral("UPDATE OPENDESK SET ZYBH = '0001', REWARD = '001'"));
        QCOMPARE(m_store->Commission(Desk)->zybh, QStringLiteral("0001"));
        QVERIFY(m_store->ClearCommission(Desk).ok);
        Query q(*m_c,
                QStringLiteral("SELECT COUNT(*) AS N FROM OPENDESK WHERE ZYBH IS NULL AND REWARD IS NULL"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("N")), 1);
    }

    void lineChange_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("food");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("message"); // empty: allowed
        // Here the line is printed, the right is held and the dish is unlimited, so only the
        // settled or free desk status causes the refusal.
        QTest::newRow("settled") << "2" << true << "1001" << true
                                 << u8(texts::deskstatus::NotInUseNoLineChange);
        QTest::newRow("free") << "0" << true << "1001" << true << u8(texts::deskstatus::NotInUseNoLineChange);
        QTest::newRow("not printed") << "1" << false << "1001" << true << u8(texts::desktab::LineNotPrinted);
        QTest::newRow("no right") << "1" << true << "1001" << false << u8(texts::NoRight);
        // A limited dish is refused even on a continued desk ("5"), which otherwise allows
        // changes.
        QTest::newRow("limited") << "5" << true << "1002" << true << u8(texts::desktab::LimitedNoLineChange);
        // Dish 9999 has no CONTENTS row and is refused with the same message as a limited dish.
        QTest::newRow("unknown dish")
            << "1" << true << "9999" << true << u8(texts::desktab::LimitedNoLineChange);
        QTest::newRow("in use") << "1" << true << "1001" << true << QString();
        QTest::newRow("continued") << "5" << true << "1001" << true << QString();
    }

    void lineChange() {
        QFETCH(QString, status);
        QFETCH(bool, printed);
        QFETCH(QString, food);
        QFETCH(bool, right);
        QFETCH(QString, message);
        QVERIFY(SetDeskStatus(*m_c, Desk, status));
        // addLine takes a const char*, so the food number is passed as UTF-8 bytes; the temporary
        // QByteArray lives until the call returns.
        addLine(7, Serial, true, printed, nullptr, nullptr, nullptr, food.toUtf8().constData());
        if (!right)
            exec(QStringLiteral("INSERT INTO SYSRIGHTSET (LNO, RSFUN, RSNAME, RSRIGHT) "
                                "VALUES ('001', 'miUpdateOrder', 'miUpdateOrder', 0)"));
        const StepResult r = m_store->CheckLineChange(Desk, 7, Level);
        QCOMPARE(r.message, message);
        // ok holds exactly when no message is expected.
        QCOMPARE(r.ok, message.isEmpty());
    }

    void settleOnReceivingDesk() {
        // A main desk with no merge settles on itself.
        QVERIFY(m_store->CheckSettlesHere(Desk).ok);
        // A02's record is not a main record and points to A01's record through RELATIONNO, so the
        // refusal names A01 by its DESK name.
        openRecord(QStringLiteral("Y20261213002002"), QStringLiteral("A02"), false, Serial);
        const StepResult r = m_store->CheckSettlesHere(QStringLiteral("A02"));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, u8("该房台帐单已并入一号台,请用一号台结帐!"));
    }
};

QTEST_GUILESS_MAIN(TestDeskTabStore)
#include "tst_db_desktab.moc"
