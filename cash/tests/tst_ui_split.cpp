// The split window offscreen: three equal shares settled one by one in different payment kinds,
// and splits by lines and by seat typed into the lines table.
#include "CheckoutTexts.h"
#include "DeskStatusCodes.h"
#include "PayTable.h"
#include "Messages.h"
#include "SplitTexts.h"
#include "TfrmCheckAccount.h"
#include "TfrmSplitBill.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

namespace {

// This is the serial of the one open desk, shared by the OPENDESK row and every bill line.
const QString Serial = QStringLiteral("Y20261213001001");

// This helper reads the text of column c from each row, top to bottom.
QStringList column(QTableWidget *t, int c) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, c)->text();
    return out;
}

} // namespace

class TestUiSplit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The data module is built on m_db's database and is released before it in cleanup.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    void run(const QString &sql) { Query(db(), sql).exec(); }
    int m_id = 0;
    // Each line gets the next ID and is valid, priced and totalled at the same amount. The two
    // lines added in init give a bill of 68 + 33 = 101.
    void addLine(const char *name, const char *total) {
        Query(db(), QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, ORDERCOUNT, PRICE, "
                                   "TOTALMONEY, Valid) VALUES (:id, :x, 'F1', :n, :t, 10000, :m1, :m2, :v)"))
            .bind(QStringLiteral(":id"), ++m_id)
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":n"), u(name))
            .bind(QStringLiteral(":t"), u("点单"))
            .bind(QStringLiteral(":m1"), Money::parse(QLatin1String(total)).value())
            .bind(QStringLiteral(":m2"), Money::parse(QLatin1String(total)).value())
            .bind(QStringLiteral(":v"), true)
            .exec();
    }
    // The payment rows are returned in receipt order as PSNO=SKMONEY joined by ';', or an empty
    // string when nothing was collected.
    QString receiptLines() {
        Query q(db(), QStringLiteral("SELECT PSNO, SKMONEY FROM SKMXB ORDER BY SKLSH"));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(QStringLiteral("PSNO")) + QLatin1Char('=') + q.money(QStringLiteral("SKMONEY")).toString();
        return out.join(QLatin1Char(';'));
    }
    // These are the texts of the recorded message boxes, in the order they appeared.
    QStringList texts(const MessageRecorder &m) {
        QStringList out;
        for (const MessageRequest &r : m.messages())
            out << r.text;
        return out;
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Each test starts from a fresh schema with desk 001 open for 4 guests, unsettled and main,
    // holding the two lines. PrintSet "1" keeps every settle away from a printer, as PrintBill
    // returns before printing.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        // The ID counter is reset so that line IDs start again at 1 in each new database.
        m_id = 0;
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        QVERIFY(SetSysVariable(db(), QStringLiteral("PrintSet"), QStringLiteral("1")));
        for (const char *sql :
             {"INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('001', '一号台', '01', '01', '1')",
              "INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('03', '微信支付')",
              "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('01', '散台', '01')",
              "INSERT INTO SPECSORT (SSNO, SSName) VALUES ('01', '热菜')",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO) VALUES ('F1', '清蒸鲈鱼', '01')"})
            run(u(sql));
        Query(db(), QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
                                   "CZDATE) VALUES (:x, '001', '01', 4, :f, :t, '2026-12-13 18:30:00')"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
        addLine("清蒸鲈鱼", "68");
        addLine("白灼虾", "33");
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // Three shares of 101: the cent left over on the first; each part settled in the kind chosen,
    // the last one settles the desk and closes the window.
    void equalSharesSettledOneByOne() {
        // The recorder is made with QMessageBox::Yes, and the settles below go ahead after their
        // questions.
        MessageRecorder messages(QMessageBox::Yes);
        TfrmSplitBill w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        QCOMPARE(w.lbWhole()->text(), u("整单应收：101.00元"));
        // Nothing can be settled before the bill is split.
        QVERIFY(!w.btnSettle()->isEnabled());
        w.cbHow()->setCurrentIndex(TfrmSplitBill::Equal);
        // The share-unseated box is enabled only for a split by seat, as bySeatTyped shows.
        QVERIFY(!w.cbShareUnseated()->isEnabled());
        w.edParts()->setValue(3);
        w.btnSplit()->click();
        QCOMPARE(column(w.dgParts(), TfrmSplitBill::PartNo), (QStringList{u("分单 1/3"), u("分单 2/3"), u("分单 3/3")}));
        // Three parts of 33.66 make 100.98, so the 0.02 left of 101 lands on part 1 as 33.68.
        QCOMPARE(column(w.dgParts(), TfrmSplitBill::PartDue), (QStringList{"33.68", "33.66", "33.66"}));
        QVERIFY(w.btnUndo()->isEnabled());

        // Row 1 is part 2/3, settled first to show that parts need not go in order.
        w.dgParts()->selectRow(1);
        w.cbPayKind()->setCurrentIndex(w.cbPayKind()->findData(QStringLiteral("03")));
        w.btnSettle()->click();
        QCOMPARE(texts(messages), (QStringList{u("分单 2/3 收款33.66元（微信支付），确定要结帐吗？")}));
        QCOMPARE(column(w.dgParts(), TfrmSplitBill::PartState), (QStringList{u("未结帐"), u("已结帐"), u("未结帐")}));
        // Once any part is paid, the split can no longer be taken back.
        QVERIFY(!w.btnUndo()->isEnabled());
        QCOMPARE(receiptLines(), QStringLiteral("03=33.66"));
        // The desk stays occupied while parts remain open.
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("001")), DeskStatusCode::Occupied);

        messages.clear();
        w.cbPayKind()->setCurrentIndex(w.cbPayKind()->findData(QStringLiteral("01")));
        w.btnSettle()->click(); // the first open part is selected after each settle
        // This second click settles part 3. Being the last, it also settles the desk, shows
        // AllSettled and hides the window.
        w.btnSettle()->click();
        QCOMPARE(texts(messages), (QStringList{u("分单 1/3 收款33.68元（现金），确定要结帐吗？"),
                                               u("分单 3/3 收款33.66元（现金），确定要结帐吗？"),
                                               u(texts::split::AllSettled)}));
        QVERIFY(w.settledDesk());
        QVERIFY(!w.isVisible());
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("001")), DeskStatusCode::Settled);
        QCOMPARE(receiptLines().split(QLatin1Char(';')).size(), 3);
    }

    // Two shares of 101: the first paid in two kinds typed into the payment grid, the second on a
    // credit account, refused until the account is picked. Each receipt is its own lines and the
    // account owes the second part once.
    void partsInSeveralKindsAndOnCredit() {
        run(u("INSERT INTO VIPMEMBER (VIPNO, VIPNAME, MAXOWEMONEY) VALUES ('V01', '某公司', 5000000)"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmSplitBill w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        w.cbHow()->setCurrentIndex(TfrmSplitBill::Equal);
        w.edParts()->setValue(2);
        w.btnSplit()->click();
        QCOMPARE(column(w.dgParts(), TfrmSplitBill::PartDue), (QStringList{"50.50", "50.50"}));

        // This helper types an amount into the payment-grid row whose hidden code column holds
        // psno.
        const auto type = [&](const char *psno, const char *amount) {
            const int row = column(w.sgPay(), PayCode).indexOf(QLatin1String(psno));
            QVERIFY(row >= 0);
            w.sgPay()->item(row, PayAmount)->setText(QLatin1String(amount));
        };
        type("01", "20");
        type("03", "30.5");
        // 20 + 30.5 = 50.50 matches part 1, and typed amounts bring the generic settle question
        // instead of the per-part one.
        w.btnSettle()->click();
        QCOMPARE(texts(messages), (QStringList{u(texts::checkout::AskSettle)}));
        QCOMPARE(column(w.dgParts(), TfrmSplitBill::PartState), (QStringList{u("已结帐"), u("未结帐")}));
        QCOMPARE(column(w.sgPay(), PayAmount).join(QString()), QString()); // ready for the next part

        messages.clear();
        type("11", "50.5");
        w.btnSettle()->click();
        // The credit kind "11" is refused with no account set, and the desk stays occupied.
        QCOMPARE(texts(messages), (QStringList{u(texts::checkout::PickCreditFirst)}));
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("001")), DeskStatusCode::Occupied);

        messages.clear();
        w.setCredit(QStringLiteral("V01"));
        QCOMPARE(w.lbCredit()->text(), u("挂帐人：V01 某公司"));
        w.cbPayKind()->setCurrentIndex(w.cbPayKind()->findData(QStringLiteral("11")));
        w.btnSettle()->click();
        QCOMPARE(texts(messages), (QStringList{u("分单 2/2 收款50.50元（挂帐），确定要结帐吗？"),
                                               u(texts::split::AllSettled)}));
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("001")), DeskStatusCode::Settled);

        Query q(db(), QStringLiteral("SELECT R.VIPNO, R.TRUEMONEY, S.PSNO, S.SKMONEY FROM RECEMONEY R, SKMXB S "
                                     "WHERE S.SKLSH = R.SKLSH ORDER BY R.SKLSH, S.PSNO"));
        q.exec();
        QStringList lines;
        while (q.next())
            lines << QStringLiteral("%1 %2: %3=%4")
                         .arg(q.text(QStringLiteral("VIPNO")), q.money(QStringLiteral("TRUEMONEY")).toString(),
                              q.text(QStringLiteral("PSNO")), q.money(QStringLiteral("SKMONEY")).toString());
        // The two cash and WeChat lines share one receipt of 50.5, and its empty VIPNO leaves a
        // leading space. Only the credit receipt carries V01.
        QCOMPARE(lines, (QStringList{QStringLiteral(" 50.5: 01=20"), QStringLiteral(" 50.5: 03=30.5"),
                                     QStringLiteral("V01 50.5: 11=50.5")}));
        Query owe(db(), QStringLiteral("SELECT OWEMONEY FROM VIPMEMBER WHERE VIPNO = 'V01'"));
        owe.exec();
        QVERIFY(owe.next());
        // The account owes 50.5, one part's due, and not the whole bill.
        QCOMPARE(owe.money(QStringLiteral("OWEMONEY")), Money::parse(QStringLiteral("50.5")).value());
    }

    // The part of each line typed in the lines table; "取消分单" takes the split back.
    void byLinesTypedAndUndone() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmSplitBill w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        QCOMPARE(column(w.dgLines(), TfrmSplitBill::LineName), (QStringList{u("清蒸鲈鱼"), u("白灼虾")}));
        w.dgLines()->item(1, TfrmSplitBill::LinePart)->setText(QStringLiteral("2"));
        w.btnSplit()->click();
        // This split raises no message box at all.
        QCOMPARE(texts(messages), QStringList());
        QCOMPARE(column(w.dgParts(), TfrmSplitBill::PartDue), (QStringList{"68.00", "33.00"}));
        QCOMPARE(column(w.dgLines(), TfrmSplitBill::LinePart), (QStringList{"1", "2"}));
        w.btnUndo()->click();
        QCOMPARE(w.dgParts()->rowCount(), 0);
        // Undoing removes every part and blanks the part column again.
        QCOMPARE(column(w.dgLines(), TfrmSplitBill::LinePart), (QStringList{"", ""}));
    }

    // Seats typed in the lines table, then a split by seat: one part per seat.
    void bySeatTyped() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmSplitBill w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // Row 0 (68) goes to seat 2 and row 1 (33) to seat 1.
        w.dgLines()->item(0, TfrmSplitBill::LineSeat)->setText(QStringLiteral("2"));
        w.dgLines()->item(1, TfrmSplitBill::LineSeat)->setText(QStringLiteral("1"));
        w.cbHow()->setCurrentIndex(TfrmSplitBill::BySeat);
        QVERIFY(w.cbShareUnseated()->isEnabled());
        w.btnSplit()->click();
        QCOMPARE(texts(messages), QStringList());
        // The parts come out in seat order, not line order, so seat 1 carries the 33.00 line.
        QCOMPARE(column(w.dgParts(), TfrmSplitBill::PartSeat), (QStringList{"1", "2"}));
        QCOMPARE(column(w.dgParts(), TfrmSplitBill::PartDue), (QStringList{"33.00", "68.00"}));
    }

    // "分单" on the checkout window opens the split window for its desk.
    void checkoutOffersTheSplit() {
        TfrmCheckAccount w(nullptr, QStringLiteral("001"));
        QVERIFY(activate(&w));
        // The checkout window's split button is found by its object name, which must stay
        // btnSplit.
        auto *split = w.findChild<QPushButton *>(QStringLiteral("btnSplit"));
        QVERIFY(split);
        QCOMPARE(split->text(), u(texts::split::Caption));
        QVERIFY(split->isEnabled());
    }
};

QTEST_MAIN(TestUiSplit)
#include "tst_ui_split.moc"
