// The open-desk dialog: what it shows for a desk, the reservation taken over, and opening.
#include "DeskStatus.h"
#include "MemberStore.h"
#include "Messages.h"
#include "TfrmMemVerify.h"
#include "TfrmOpenDesk.h"
#include "UiTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

// Qt Test case for the open-desk dialog; init() rebuilds the database before every test slot and
// cleanup() drops it, so no rows carry over between tests.
class TestUiOpenDesk : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The logged-in data module owns the connection that db() returns, so cleanup() must reset it
    // before the database it was adopted from.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    // Runs fixture SQL straight on the connection; any failure stops the whole run with the
    // statement text, because later comparisons would be meaningless on a half-built fixture.
    void run(const QString &sql) {
        QSqlQuery q(db().db());
        if (!q.exec(sql))
            qFatal("%s", qPrintable(sql));
    }

private slots:
    // One application font for every test, so text and widget sizes do not depend on the machine's
    // default font.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    // Fixture: desk 201 has type 04, whose consume sort 02 exists; desk 209 has type 09, whose
    // sort 77 has no CONSUMESORT row. Both desks start with status 0, under the business date set
    // below.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        // The workstation name is set in the shared context before any dialog is built.
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2003-11-05")));
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('02', '二楼包房')"));
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME) VALUES ('00', '普通消费')"));
        run(u("INSERT INTO CONSUMESORT (CSNO, CSNAME) VALUES ('02', '包房最低消费')"));
        run(u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('04', '豪华包房', '02', '12')"));
        // No sort 77 is inserted; noConsumeSortRefused depends on this gap.
        run(u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('09', '临时台', '77', '4')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('201', '牡丹厅', '04', '02', "
              "'0')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('209', '加台', '09', '02', "
              "'0')"));
    }

    // Teardown runs in the reverse order of construction: data module first, then the database.
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // On opening, desk 201's fields come from DESK, DEPARTSORT and the consume sort of its desk
    // type. The guest count starts at 1 and focus is on the document number. With no reservation,
    // transfer is disabled and the reservation grid is empty.
    void fieldsAndDefaults() {
        TfrmOpenDesk w(nullptr, QStringLiteral("201"));
        QVERIFY(activate(&w));
        QCOMPARE(w.edDeskNo()->text(), QStringLiteral("201"));
        QVERIFY(w.edDeskNo()->isReadOnly());
        QCOMPARE(w.edDeskName()->text(), u("牡丹厅"));
        QCOMPARE(w.edDepart()->text(), u("二楼包房"));
        QCOMPARE(w.edClientCount()->value(), 1);
        // 包房最低消费 is sort 02, reached through desk type 04's CSNO.
        QCOMPARE(w.cbConsumeSort()->currentText(), u("包房最低消费"));
        QCOMPARE(w.cbConsumeSort()->maxVisibleItems(), 10);
        // Code 001 is not inserted by this fixture, so the code shown before the name comes from
        // the logged-in setup.
        QCOMPARE(w.edOperator()->text(), u("001  管理员"));
        QCOMPARE(w.edDocNo()->toolTip(), u("输入服务员手写单据的编号"));
        QCOMPARE(QApplication::focusWidget(), w.edDocNo());
        QVERIFY(w.btnCard()->isEnabled());
        QVERIFY(!w.btnTransfer()->isEnabled());
        QCOMPARE(w.dgReserve()->rowCount(), 0);
        QCOMPARE(w.btnOpen()->text(), u("&Y开台"));
        QCOMPARE(w.btnExit()->text(), u("&X退出"));
    }

    // Esc leaves as "&X退出" does: nothing is written.
    void escLeaves() {
        // Message boxes are recorded instead of shown; an empty record afterwards proves that Esc
        // asked nothing.
        MessageRecorder messages;
        TfrmOpenDesk w(nullptr, QStringLiteral("201"));
        QVERIFY(activate(&w));
        type(w.edClientName(), u("王先生"));
        // Esc is sent to whichever widget has focus, as a real key press would be, not to the
        // dialog object.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(w.openedSerial().isEmpty());
        QVERIFY(messages.messages().isEmpty());
        // Nothing is written: the desk is still free and OPENDESK has no row.
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("201")), DeskStatusCode::Free);
        Query q(db(), QStringLiteral("SELECT COUNT(*) AS N FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("N")), 0);
    }

    // A desk type naming a sort that does not exist leaves the choice to the operator.
    void noConsumeSortRefused() {
        MessageRecorder messages;
        TfrmOpenDesk w(nullptr, QStringLiteral("209"));
        QVERIFY(activate(&w));
        // Index -1 means no sort was preselected, because desk type 09's CSNO 77 matches no
        // CONSUMESORT row.
        QCOMPARE(w.cbConsumeSort()->currentIndex(), -1);
        // Opening without a sort is refused: a message, focus moved to the combo, desk status
        // still "0", and the dialog stays open.
        w.OpenClick();
        QCOMPARE(messages.lastText(), u("请先选择消费方式，然后再开台！"));
        QCOMPARE(QApplication::focusWidget(), w.cbConsumeSort());
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("209")), QStringLiteral("0"));
        QVERIFY(w.isVisible());
    }

    void transferAndOpen() {
        // One valid reservation for desk 201 on the business date, for 10 guests with BNNO 002.
        // This is what enables the transfer button and fills one grid row.
        run(u(
            "INSERT INTO ORDERDISHES (ID, deskNO, DESKNAME, CLIENTNAME, MANCOUNT, ORDERDATE, ORDERTIME, TEL, "
            "CLIENTUNIT, REMARK, czDATE, BNNO, Valid) VALUES ('20031105100000', '201', '牡丹厅', '陈女士', "
            "10, "
            "'2003-11-05', '18:30:00', '13802581234', '华南贸易', '寿宴', '2003-11-05 10:00:00', '002', 1)"));
        // Every message box is answered Yes, which accepts the transfer question.
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOpenDesk w(nullptr, QStringLiteral("201"));
        QVERIFY(activate(&w));
        QVERIFY(w.btnTransfer()->isEnabled());
        QCOMPARE(w.dgReserve()->rowCount(), 1);
        QCOMPARE(w.dgReserve()->item(0, 1)->text(), u("陈女士"));
        // Column 4 shows ORDERDATE and ORDERTIME joined into one timestamp.
        QCOMPARE(w.dgReserve()->item(0, 4)->text(), QStringLiteral("2003-11-05 18:30:00"));
        // After the Yes, the transfer copies the reservation's guest count, client name and remark
        // into the open fields.
        w.TransferClick();
        QCOMPARE(messages.lastText(), u("确定要将选定的预定条目转入开台信息吗？"));
        QCOMPARE(w.edClientCount()->value(), 10);
        QCOMPARE(w.edClientName()->text(), u("陈女士"));
        QCOMPARE(w.edRemark()->text(), u("寿宴"));
        type(w.edDocNo(), QStringLiteral("A0815"));
        w.OpenClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The opened serial starts with Y followed by the business date as digits.
        QCOMPARE(w.openedSerial(), QStringLiteral("Y20031105001001"));
        QCOMPARE(GetDeskStatus(db(), QStringLiteral("201")), QStringLiteral("1"));
        Query q(db(), QStringLiteral("SELECT CLIENTCOUNT, CLIENTNAME, DOCNO, ORDERNO, REMARK FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("CLIENTCOUNT")), 10);
        QCOMPARE(q.text(QStringLiteral("DOCNO")), QStringLiteral("A0815"));
        // ORDERNO takes the reservation's BNNO, 002.
        QCOMPARE(q.text(QStringLiteral("ORDERNO")), QStringLiteral("002"));
        Query r(db(), QStringLiteral("SELECT Valid FROM ORDERDISHES"));
        r.exec();
        QVERIFY(r.next());
        // Opening after a transfer marks the reservation taken over as no longer valid.
        QCOMPARE(r.flag(QStringLiteral("Valid")), false);
    }

    // The card number is never typed: the box takes no keys and what was typed into it by any
    // means is not saved. Only the member verification's card reaches the record, with its rebate.
    void cardNumberOnlyFromVerification_data() {
        // Two rows: in "typed" the text is put straight into the box; in "verified" a card is
        // handed over by setVerifiedCard.
        QTest::addColumn<bool>("verified");
        QTest::newRow("typed") << false;
        QTest::newRow("verified") << true;
    }
    void cardNumberOnlyFromVerification() {
        QFETCH(bool, verified);
        TfrmOpenDesk w(nullptr, QStringLiteral("201"));
        QVERIFY(activate(&w));
        // The box is read-only and takes no focus, so the keyClicks just below leave it empty.
        QVERIFY(w.edCardNo()->isReadOnly());
        QCOMPARE(w.edCardNo()->focusPolicy(), Qt::NoFocus);
        QTest::keyClicks(w.edCardNo(), QStringLiteral("C0099"));
        QCOMPARE(w.edCardNo()->text(), QString());
        if (verified)
            w.setVerifiedCard(QStringLiteral("C0001"), QStringLiteral("102"));
        else
            w.edCardNo()->setText(QStringLiteral("C0099")); // as a paste or an accessibility tool would
        w.OpenClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        Query q(db(), QStringLiteral("SELECT CARDNO, Rebate FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        // Without verification, CARDNO must be stored as NULL, not as an empty string.
        QCOMPARE(q.value(QStringLiteral("CARDNO")).isNull(), !verified);
        QCOMPARE(q.text(QStringLiteral("CARDNO")), verified ? QStringLiteral("C0001") : QString());
        // The rebate is trimmed before comparing, so padding in the stored text does not matter.
        QCOMPARE(q.text(QStringLiteral("Rebate")).trimmed(), verified ? QStringLiteral("102") : QString());
    }

    // The card button asks for the card and its password; a wrong password leaves the box empty,
    // the right one brings the card and its type's rate into the record.
    void cardButtonVerifies_data() {
        // The right password gives card 880001 in the box; the wrong one leaves the box empty.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("card");
        QTest::newRow("right") << "123456"
                               << "880001";
        QTest::newRow("wrong") << "654321"
                               << "";
    }
    void cardButtonVerifies() {
        QFETCH(QString, password);
        QFETCH(QString, card);
        MessageRecorder messages;
        // Member type 01 has rebate 15; card 880001 of that type is saved with password 123456 by
        // operator 001.
        run(u("INSERT INTO MEMBERTYPE (MTNO, CARDTYPE, REBATE) VALUES ('01', '金卡', 15)"));
        QVERIFY(SaveMemberCard(db(), {}, {.cardNo = QStringLiteral("880001"), .mtno = QStringLiteral("01")},
                               QStringLiteral("123456"), QStringLiteral("001")));
        TfrmOpenDesk w(nullptr, QStringLiteral("201"));
        QVERIFY(activate(&w));
        // whenModal runs this lambda on the verification dialog that the card button opens
        // modally; the dialog must report OpenDesk as its caller.
        whenModal<TfrmMemVerify>([&](TfrmMemVerify *d) {
            QCOMPARE(d->caller(), MemberPickCaller::OpenDesk);
            d->edCardNo()->setText(QStringLiteral("880001"));
            d->edPassword()->setText(password);
            d->OkClick();
            // A failed OK leaves the verification dialog open, so it is rejected here to end its
            // modal loop and let click() return.
            if (d->isVisible())
                d->reject();
        });
        w.btnCard()->click();
        QCOMPARE(w.edCardNo()->text(), card);
        if (card.isEmpty())
            QCOMPARE(messages.lastText(), u("没有该卡号信息或密码错误！"));
        // The desk opens in both rows. Only the right password stores card 880001 with its type's
        // rebate of 15.
        w.OpenClick();
        Query q(db(), QStringLiteral("SELECT CARDNO, Rebate FROM OPENDESK"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("CARDNO")), card);
        QCOMPARE(q.text(QStringLiteral("Rebate")).trimmed(),
                 card.isEmpty() ? QString() : QStringLiteral("15"));
    }

    void deskTakenMeanwhile() {
        MessageRecorder messages;
        TfrmOpenDesk w(nullptr, QStringLiteral("201"));
        QVERIFY(activate(&w));
        // Another workstation opened it after the desk bill window looked.
        QVERIFY(SetDeskStatus(db(), QStringLiteral("201"), QStringLiteral("1")));
        w.OpenClick();
        // The refusal keeps the dialog open and hands out no serial.
        QCOMPARE(messages.lastText(), u("只有空闲才能开台！"));
        QVERIFY(w.isVisible());
        QVERIFY(w.openedSerial().isEmpty());
    }
};

QTEST_MAIN(TestUiOpenDesk)
#include "tst_ui_opendesk.moc"
