// The checkout window offscreen: what it shows, a cash checkout, a split payment, a refused save,
// and the combine dialog.
#include "CheckoutTexts.h"
#include "DeskStatusCodes.h"
#include "Messages.h"
#include "Texts.h"
#include "TfrmCheckAccount.h"
#include "TfrmCombineAccount.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

namespace {

// Bill serial of desk 001. For "001", init builds XFLSH as Serial.left(13) + "01", which is Serial
// again. Desk 002 gets "Y20261213001002", so every addLine(Serial, ...) lands on desk 001's bill.
// BillNo "001001" in showsTheBill is Serial's last six characters.
const QString Serial = QStringLiteral("Y20261213001001");

} // namespace

// Each test gets a fresh database from init: desks 001 and 002 open and unsettled, with one dish
// line of 101 on desk 001's bill only.
class TestUiCheckout : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The data module owns the connection that db() returns, so cleanup resets it before the
    // TestDatabase it was adopted from.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    void run(const QString &sql) { Query(db(), sql).exec(); }
    // Last DAYCONSUME ID used by addLine; init sets it back to 0, so each test's first line is ID
    // 1.
    int m_id = 0;
    // Inserts one valid ordered line on bill x, with the same parsed amount as both PRICE and
    // TOTALMONEY. The .value() calls assume the literal always parses, as every caller passes
    // digits.
    void addLine(const QString &x, const char *total) {
        Query(db(),
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, ORDERCOUNT, PRICE, "
                             "TOTALMONEY, Valid) VALUES (:id, :x, 'F1', :n, :t, 10000, :m1, :m2, :v)"))
            .bind(QStringLiteral(":id"), ++m_id)
            .bind(QStringLiteral(":x"), x)
            .bind(QStringLiteral(":n"), u("清蒸鲈鱼"))
            .bind(QStringLiteral(":t"), u("点单"))
            .bind(QStringLiteral(":m1"), Money::parse(QLatin1String(total)).value())
            .bind(QStringLiteral(":m2"), Money::parse(QLatin1String(total)).value())
            .bind(QStringLiteral(":v"), true)
            .exec();
    }
    // The table name is concatenated into the SQL; callers pass only fixed table names.
    qint64 count(const QString &table) {
        Query q(db(), QStringLiteral("SELECT COUNT(*) AS N FROM ") + table);
        q.exec();
        q.next();
        return q.integer(QStringLiteral("N"));
    }
    // Only the texts of the recorded messages, in the order they were raised, so a test can
    // compare the whole dialogue at once.
    QStringList texts(const MessageRecorder &m) {
        QStringList out;
        for (const MessageRequest &r : m.messages())
            out << r.text;
        return out;
    }

private slots:
    // One CJK font for the whole run, so the Chinese labels render the same way in every test.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        m_id = 0;
        // Same business day as the CZDATE of the OPENDESK rows below.
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        // No bill reaches a printer unless a test asks for one.
        QVERIFY(SetSysVariable(db(), QStringLiteral("PrintSet"), QStringLiteral("1")));
        for (const char *sql :
             {"INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('001', '一号台', '01', '01', "
              "'1')",
              "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('002', '二号台', '01', '01', "
              "'1')",
              "INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('03', '微信支付')",
              "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('01', '散台', '01')",
              "INSERT INTO SPECSORT (SSNO, SSName) VALUES ('01', '热菜')",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO) VALUES ('F1', '清蒸鲈鱼', '01')"})
            run(u(sql));
        // Both desks are open with 4 guests and BALAFLAG false, at 18:30. showsTheBill reads that
        // time back, and guestsAndSortRecalculate starts from the 4 guests.
        for (const char *d : {"001", "002"})
            Query(db(), QStringLiteral(
                            "INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
                            "CZDATE) VALUES (:x, :d, '01', 4, :f, :t, '2026-12-13 18:30:00')"))
                .bind(QStringLiteral(":x"), Serial.left(13) + QLatin1String(d).right(2))
                .bind(QStringLiteral(":d"), QLatin1String(d))
                .bind(QStringLiteral(":f"), false)
                .bind(QStringLiteral(":t"), true)
                .exec();
        // Only desk 001 gets a line, so desk 002's bill stays empty for combineDialog.
        addLine(Serial, "101");
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // With no MessageRecorder, this test expects that merely showing and editing the bill raises
    // no question.
    void showsTheBill() {
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().startsWith(u("结帐")));
        QCOMPARE(w.pcPages()->currentIndex(), int(TfrmCheckAccount::PagePay));
        QCOMPARE(w.headerText(TfrmCheckAccount::HeaderLine::DeskName), u("一号台"));
        QCOMPARE(w.headerText(TfrmCheckAccount::HeaderLine::BillNo), QStringLiteral("001001"));
        QCOMPARE(w.headerText(TfrmCheckAccount::HeaderLine::OpenTime), QStringLiteral("18:30"));
        QCOMPARE(w.figureText(TfrmCheckAccount::FigureLine::Total), QStringLiteral("101"));
        QCOMPARE(w.edTrueMoney()->text(), QStringLiteral("101"));
        QCOMPARE(w.lbPercent()->text(), QStringLiteral("100"));
        QCOMPARE(w.sgPay()->rowCount(), 5);
        QVERIFY(w.sgPay()->isColumnHidden(0));
        // Collecting 100 of 101 gives 100 / 101 × 100 = 99.0099…, shown rounded to two places as
        // 99.01.
        type(w.edTrueMoney(), QStringLiteral("100"));
        QCOMPARE(w.lbPercent()->text(), QStringLiteral("99.01"));
        w.pcPages()->setCurrentIndex(TfrmCheckAccount::PageDetail);
        QCOMPARE(w.dgDetail()->rowCount(), 1);
        QCOMPARE(w.dgDetail()->item(0, 0)->text(), u("清蒸鲈鱼"));
    }

    // "F2 打印" after PrintSet: never, ask (answered no), or a printer that refuses; the receipt
    // is saved each time and a failed print says why.
    void printStep_data() {
        // printSet is written to PrintSet before the window opens. answer is how every question is
        // answered. said is the expected start of the only message, or empty for none at all.
        QTest::addColumn<QString>("printSet");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("never") << QStringLiteral("1") << true << QString();
        QTest::newRow("ask, no") << QStringLiteral("2") << false << u("是否要打印帐单？");
        QTest::newRow("printer refuses") << QStringLiteral("0") << true << u("预结单打印失败：");
    }
    void printStep() {
        QFETCH(QString, printSet);
        QFETCH(bool, answer);
        QFETCH(QString, said);
        QVERIFY(SetSysVariable(db(), QStringLiteral("PrintSet"), printSet));
        // Loopback port 1 as the printer; the row that really prints expects the failure message
        // with it.
        QVERIFY(SetSysVariable(db(), QStringLiteral("PrintPort"), QStringLiteral("escpos://127.0.0.1:1")));
        // The "ask, no" row answers No, so the bill question is declined; the other rows answer
        // Yes.
        MessageRecorder messages(answer ? QMessageBox::Yes : QMessageBox::No);
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        QTest::keyClick(&w, Qt::Key_F2);
        const QStringList got = texts(messages);
        if (said.isEmpty()) {
            QCOMPARE(got, QStringList{});
        } else {
            QCOMPARE(got.size(), 1);
            // Only the start is compared, because the failure message goes on with the reason
            // after the colon. On a mismatch the full text is printed.
            QVERIFY2(got.first().startsWith(said), qPrintable(got.first()));
        }
        // F2 alone, without settling, still writes exactly one RECEMONEY row in every row of the
        // table.
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 1);
    }

    // "F4 预览" shows the bill text read-only over the pages even when bills never print; F4 again hides it.
    void previewToggles() {
        // PrintSet stays at init's value "1" here, the never-print setting.
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        QTest::keyClick(&w, Qt::Key_F4);
        QVERIFY(w.billPreview()->isVisible());
        QVERIFY(w.billPreview()->isReadOnly());
        // Fails with the whole preview text printed, so a changed layout can be seen.
        QVERIFY2(w.billPreview()->toPlainText().contains(u("房台名称：一号台")),
                 qPrintable(w.billPreview()->toPlainText()));
        QCOMPARE(w.btnPreview()->text(), u(texts::checkout::ButtonHide));
        QTest::keyClick(&w, Qt::Key_F4);
        QVERIFY(!w.billPreview()->isVisible());
        QCOMPARE(w.btnPreview()->text(), u(texts::checkout::ButtonPreview));
    }

    // Cash only, 101 collected as 100: one question, the receipt, the print step, the desk settled.
    void cashCheckout() {
        // Yes to every question, so the checkout goes through to the end.
        MessageRecorder messages(QMessageBox::Yes);
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        type(w.edTrueMoney(), QStringLiteral("100"));
        // Cash is chosen by kind, with no amount typed on any pay line.
        w.selectPayKind(QStringLiteral("01"));
        QTest::keyClick(&w, Qt::Key_F1);
        // Exactly one question, naming the kind and the 100 collected. No print question follows
        // because PrintSet is "1".
        QCOMPARE(texts(messages), (QStringList{u("现金收款100,确定要结帐吗？")}));
        QVERIFY(w.settled());
        QVERIFY(!w.isVisible());
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("001")), DeskStatusCode::Settled);
        // One payment-detail line for the single cash kind.
        QCOMPARE(count(QStringLiteral("SKMXB")), 1);
        Query q(db(), QStringLiteral("SELECT TOTALMONEY, TRUEMONEY FROM RECEMONEY"));
        q.exec();
        QVERIFY(q.next());
        // The bill total 101 and the collected 100 are stored separately; the difference is not
        // taken from the total.
        QCOMPARE(q.money(QStringLiteral("TOTALMONEY")), Money::units(101));
        QCOMPARE(q.money(QStringLiteral("TRUEMONEY")), Money::units(100));
    }

    // WeChat 30.5 typed: the rest is asked for in cash and the lines add up to what is collected.
    void splitPayment() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // Typing a line amount updates the pay total at once: 30.5.
        w.setPayAmount(QStringLiteral("03"), QStringLiteral("30.5"));
        QCOMPARE(w.lbPayTotal()->text(), QStringLiteral("30.5"));
        w.btnSettle()->click();
        // 101 − 30.5 = 70.5 is asked for in cash before the confirm question.
        QCOMPARE(texts(messages), (QStringList{u("请收款：70.5元"), u("确定要结帐吗？")}));
        // The cash line is filled with that remainder, so the two lines add up to 101.
        QCOMPARE(w.payAmount(QStringLiteral("01")), QStringLiteral("70.5"));
        QCOMPARE(count(QStringLiteral("SKMXB")), 2);
        Query q(db(), QStringLiteral("SELECT Remark FROM RECEMONEY"));
        q.exec();
        QVERIFY(q.next());
        // Cash comes first in the remark, then WeChat, each as "name:amount;".
        QCOMPARE(q.text(QStringLiteral("Remark")), u("现金:70.5;微信支付:30.5;"));
    }

    // Lines ordered at another workstation since the bill was shown: the save is refused, nothing
    // is printed and the screen keeps the cashier's entries.
    void refusedSaveKeepsTheScreen() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // WeChat covers the whole 101, so no remainder is asked for.
        w.setPayAmount(QStringLiteral("03"), QStringLiteral("101"));
        // Written straight to the database after the window has read the bill, so the stored total
        // is now 121 while the screen still shows 101.
        addLine(Serial, "20");
        w.btnSettle()->click();
        // The confirm question is asked first. The save then finds the total changed and reports
        // the old 101 and the new 121.
        QCOMPARE(texts(messages),
                 (QStringList{
                     u("确定要结帐吗？"),
                     u(texts::checkout::TotalChanged).arg(QStringLiteral("101"), QStringLiteral("121"))}));
        QVERIFY(w.isVisible());
        QVERIFY(!w.settled());
        QCOMPARE(w.payAmount(QStringLiteral("03")), QStringLiteral("101"));
        // Nothing of the refused save is kept: no receipt, and the desk is still occupied.
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 0);
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("001")), DeskStatusCode::Occupied);
        // F3 shows the new total; the checkout then goes through.
        messages.clear();
        w.btnCalc()->click();
        QCOMPARE(w.figureText(TfrmCheckAccount::FigureLine::Total), QStringLiteral("121"));
        // The WeChat line is cleared and the kind is chosen instead, so, as with cash in
        // cashCheckout, the whole new total of 121 goes to that kind in one question.
        w.setPayAmount(QStringLiteral("03"), QString());
        w.selectPayKind(QStringLiteral("03"));
        w.btnSettle()->click();
        QCOMPARE(texts(messages), (QStringList{u("微信支付收款121,确定要结帐吗？")}));
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("001")), DeskStatusCode::Settled);
    }

    // A guest name or remark typed longer than the record holds is kept to its length, not refused
    // by the database.
    void longGuestTextsFitTheRecord_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("kept");
        // kept is the length the column takes; the test types twice as much.
        QTest::newRow("guest name") << QStringLiteral("edClientName") << QStringLiteral("CLIENTNAME") << 20;
        QTest::newRow("remark") << QStringLiteral("edRemark") << QStringLiteral("REMARK") << 200;
    }
    void longGuestTextsFitTheRecord() {
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(int, kept);
        MessageRecorder messages(QMessageBox::Yes);
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        w.pcPages()->setCurrentIndex(TfrmCheckAccount::PageGuests);
        auto *edit = w.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setFocus();
        // Forty copies of one CJK character for the guest name (400 for the remark), to be cut to
        // 20 (200).
        type(edit, QString(kept * 2, QChar(0x738B)));
        // Return commits the field to OPENDESK without going through the settle button.
        QTest::keyClick(edit, Qt::Key_Return);
        Query q(db(), QStringLiteral("SELECT %1 AS T FROM OPENDESK WHERE DESKNO = '001'").arg(column));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("T")), QString(kept, QChar(0x738B)));
        // Cutting the text is silent: not even a warning is recorded.
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
    }

    // "开台说明" typed before "客人" was ever shown keeps the guests; a guest or sort change shows
    // its figures at once.
    void guestsAndSortRecalculate() {
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY) VALUES ('02', '包间', '03', "
              "500000)"));
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY) VALUES ('03', '低消', '02', "
              "3000000)"));
        // The desk is moved to sort 02 with guest name 王 before the window reads it.
        run(u("UPDATE OPENDESK SET CSNO = '02', CLIENTNAME = '王' WHERE DESKNO = '001'"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // Sort 02 gives 200 for 4 guests here and 150 for 3 further down, so 50 per guest, in
        // place of the 101 of dishes.
        QCOMPARE(w.figureText(TfrmCheckAccount::FigureLine::Total), QStringLiteral("200"));
        // The remark is saved from the pay page, before the guests page has ever been shown.
        type(w.edRemark(), u("靠窗"));
        QTest::keyClick(w.edRemark(), Qt::Key_Return);
        // Reads the stored guest record as "name/count/remark" so one comparison checks all three.
        const auto guests = [&] {
            Query q(db(), QStringLiteral("SELECT CLIENTNAME, CLIENTCOUNT, REMARK FROM OPENDESK WHERE "
                                         "DESKNO = '001'"));
            q.exec();
            q.next();
            return QStringLiteral("%1/%2/%3")
                .arg(q.text(QStringLiteral("CLIENTNAME")))
                .arg(q.integer(QStringLiteral("CLIENTCOUNT")))
                .arg(q.text(QStringLiteral("REMARK")));
        };
        // The remark is stored, and the name and count are still the ones loaded from the row.
        QCOMPARE(guests(), u("王/4/靠窗"));
        QCOMPARE(w.figureText(TfrmCheckAccount::FigureLine::Total), QStringLiteral("200"));

        w.pcPages()->setCurrentIndex(TfrmCheckAccount::PageGuests);
        QCOMPARE(w.edClientCount()->value(), 4);
        w.edClientCount()->setValue(3);
        QTest::keyClick(w.edClientCount(), Qt::Key_Return);
        QCOMPARE(guests(), u("王/3/靠窗"));
        QCOMPARE(w.figureText(TfrmCheckAccount::FigureLine::Total), QStringLiteral("150"));

        w.pcPages()->setCurrentIndex(TfrmCheckAccount::PageSort);
        const int minimum = w.cbConsumeSort()->findData(QStringLiteral("03"));
        w.cbConsumeSort()->setCurrentIndex(minimum);
        // setCurrentIndex alone does not emit activated, which QComboBox emits only on user
        // choice, so the signal is raised by hand.
        emit w.cbConsumeSort()->activated(minimum);
        QCOMPARE(w.headerText(TfrmCheckAccount::HeaderLine::ConsumeType), u("最低消费"));
        // Sort 03, a minimum charge, gives 300 against 101 of dishes.
        QCOMPARE(w.figureText(TfrmCheckAccount::FigureLine::Total), QStringLiteral("300"));
        // None of the guest or sort changes asked or warned anything.
        QCOMPARE(texts(messages), QStringList{});
    }

    // A sign is dropped without a word; an amount beyond the limit is refused naming it, and the
    // checkout then asks for the whole bill again.
    void amountKeys() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // A negative amount is dropped: the line stays empty and the total stays 0, with no
        // message.
        w.setPayAmount(QStringLiteral("01"), QStringLiteral("-5"));
        QCOMPARE(w.payAmount(QStringLiteral("01")), QString());
        QCOMPARE(w.lbPayTotal()->text(), QStringLiteral("0"));
        QCOMPARE(texts(messages), QStringList{});
        // Fifteen digits exceed 99999999.99; the message names that limit, and the line is emptied
        // rather than kept.
        w.setPayAmount(QStringLiteral("03"), QStringLiteral("999999999999999"));
        QCOMPARE(texts(messages), QStringList{u("付款金额不能超过99999999.99！")});
        QCOMPARE(w.payAmount(QStringLiteral("03")), QString());
        QCOMPARE(w.lbPayTotal()->text(), QStringLiteral("0"));
    }

    // The change is on the screen while the cashier types, not only in the question.
    void changeShown() {
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // No change while nothing is paid.
        QCOMPARE(w.lbChange()->text(), QStringLiteral("0"));
        // 120 paid on 101 to collect gives 120 − 101 = 19.
        w.setPayAmount(QStringLiteral("01"), QStringLiteral("120"));
        QCOMPARE(w.lbChange()->text(), QStringLiteral("19"));
        // Change is taken from the collected amount, not the total: 120 − 100 = 20.
        type(w.edTrueMoney(), QStringLiteral("100"));
        QCOMPARE(w.lbChange()->text(), QStringLiteral("20"));
        // 50 is short of the 100 to collect; the change shows 0, not a negative amount.
        w.setPayAmount(QStringLiteral("01"), QStringLiteral("50"));
        QCOMPARE(w.lbChange()->text(), QStringLiteral("0"));
    }

    void combineDialog() {
        MessageRecorder messages(QMessageBox::Yes);
        // Combines desk 002, whose bill is empty, into another desk.
        TfrmCombineAccount w(nullptr, QStringLiteral("002"));
        QVERIFY(activate(&w));
        type(w.edDeskNo(), QStringLiteral("999"));
        w.btnOk()->click();
        // An unknown desk is refused, and the dialog stays open for another number.
        QCOMPARE(messages.lastText(), u("999台不存在，无法转台,请重新选择 ！"));
        QVERIFY(w.isVisible());
        type(w.edDeskNo(), QStringLiteral("001"));
        w.btnOk()->click();
        // mid(1) skips the earlier refusal; the second attempt asks once and then reports success.
        QCOMPARE(texts(messages).mid(1), (QStringList{u("确定要并入001台吗？"), u("并帐成功！")}));
        QCOMPARE(w.combinedInto(), QStringLiteral("001"));
        // The desk that was combined away counts as settled.
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("002")), DeskStatusCode::Settled);
    }
};

QTEST_MAIN(TestUiCheckout)
#include "tst_ui_checkout.moc"
