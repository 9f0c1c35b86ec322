// The member and credit screens and their dialogs, offscreen: what they show, the balance steps
// through the dialogs, and saves that never write a balance back.
#include "AccountMoves.h"
#include "CashScreens.h"
#include "DbGrid.h"
#include "EditableTable.h"
#include "MemberDialogs.h"
#include "MemberStore.h"
#include "Messages.h"
#include "Query.h"
#include "TfrmAccountAmount.h"
#include "TfrmMemVerify.h"
#include "TfrmPageInputgz.h"
#include "TfrmPageInputhy.h"
#include "TfrmQuerygz.h"
#include "TfrmQueryhy.h"
#include "TfrmVipVerify.h"
#include "UiTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace vz;
using namespace vz::test;

// Each test slot gets a fresh database from init and drops it in cleanup, so no slot sees
// another's changes. The shared fixtures are: card 880001 with a password and 50 left, points card
// 880002 with no password, and credit account GZ001 with a 1000 limit and 500 owing.
class TestUiMembers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Built over m_db by adoptLoggedIn, so cleanup resets it before m_db, and it is declared after
    // m_db so it is also destroyed first.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // Valid only between init and cleanup, while m_dm is set.
    Connection &db() { return m_dm->db(); }

    // Binds :no, runs the query and reads column V of the first row. When no row matches, it
    // returns -1 units, a value none of these tests expects; for example, remaining("889999")
    // gives Money::units(-1).
    Money money(const QString &sql, const QString &no) {
        Query q(db(), sql);
        q.bind(QStringLiteral(":no"), no).exec();
        return q.next() ? q.money(QStringLiteral("V")) : Money::units(-1);
    }
    // The card's stored balance, read straight from BMEMBER rather than from any screen.
    Money remaining(const QString &no) {
        return money(QStringLiteral("SELECT RemainMoney AS V FROM BMEMBER WHERE CARDNO = :no"), no);
    }
    // The credit account's owing amount, read straight from VIPMEMBER.
    Money owe(const QString &no) {
        return money(QStringLiteral("SELECT OWEMONEY AS V FROM VIPMEMBER WHERE VIPNO = :no"), no);
    }
    // Posts one Opening move through PostAccountMove and fails the test unless it is Done. The
    // amount acts as a change: later, "-20" takes card 880001 from 50 to 30. value() assumes every
    // literal passed here parses.
    void post(const QString &kind, const QString &no, const char *balance) {
        AccountMove m;
        m.accKind = kind;
        m.accNo = no;
        m.moveKind = accountmove::Opening;
        m.balance = Money::parse(QString::fromLatin1(balance)).value();
        QCOMPARE(PostAccountMove(db(), m), MoveOutcome::Done);
    }
    // Header captions in column order, compared as one list so that a renamed or reordered column
    // fails.
    QStringList headers(EditableTable *t) {
        QStringList out;
        for (int i = 0; i < t->columnCount(); ++i)
            out << t->headerData(i, Qt::Horizontal).toString();
        return out;
    }

private slots:
    // Runs once per run: a CJK font so the Chinese captions render, and the screen registry filled
    // before any screen is built.
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        RegisterCashScreens();
    }

    // Logs in as the system administrator on a fresh schema, then seeds the cards and the credit
    // account that every slot relies on.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"));
        // Type 01 carries rebate 15 and type 02 rebate 5; the cards take these rates, as
        // memberVerify shows 15 for 880001 and 5 for 880002. Sell price 10000000 is on the same
        // raw scale as MAXOWEMONEY below, which displays as 1000.00.
        Query(db(), u("INSERT INTO MEMBERTYPE (MTNO, CARDTYPE, SELLPRICE, REBATE) VALUES ('01', '金卡', "
                      "10000000, 15), "
                      "('02', '积分卡', 0, 5)"))
            .exec();
        // The stored-value card, with password 123456.
        QVERIFY(SaveMemberCard(
            db(), {},
            {.cardNo = QStringLiteral("880001"), .mtno = QStringLiteral("01"), .cardName = u("黄志强")},
            QStringLiteral("123456"), QStringLiteral("001")));
        // cardKind "1" makes this the points card (shown as 积分卡), and the empty password lets it
        // open with no password typed.
        QVERIFY(SaveMemberCard(db(), {},
                               {.cardNo = QStringLiteral("880002"),
                                .mtno = QStringLiteral("02"),
                                .cardKind = QStringLiteral("1"),
                                .cardName = u("郑伟")},
                               {}, QStringLiteral("001")));
        // Gives 880001 the 50 that the screens, the top-up and the delete refusal build on; 880002
        // stays at 0.00.
        post(accountmove::Card, QStringLiteral("880001"), "50");
        QVERIFY(SaveCreditAccount(
            db(), {},
            {.vipNo = QStringLiteral("GZ001"), .vipName = u("骏业公司"), .memUnit = u("骏业贸易有限公司")},
            QStringLiteral("001")));
        // The limit is set directly, since the save above leaves it out; the raw 10000000 shows as
        // 1000.00 in creditPick.
        Query(db(), QStringLiteral("UPDATE VIPMEMBER SET MAXOWEMONEY = 10000000 WHERE VIPNO = 'GZ001'"))
            .exec();
        // 500 owing, so 500 of the 1000 remains available.
        post(accountmove::Credit, QStringLiteral("GZ001"), "500");
    }
    // Releases the data module before the database it was built on.
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // Checks the captions, the columns and the button captions of each page of the member screen,
    // then that 查询 passes the chosen card on to the query screen.
    void memberScreen() {
        MessageRecorder messages;
        TfrmPageInputhy w;
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().startsWith(u("会员管理")));
        QCOMPARE(w.pcBase()->tabText(0), u("会员类别"));
        QCOMPARE(w.pcBase()->tabText(1), u("会员信息"));
        QCOMPARE(w.pcBase()->tabText(2), u("会员消费"));
        QCOMPARE(headers(w.types()), QStringList({u("编号"), u("名称"), u("售价"), u("可消费金额"),
                                                  u("期限（天）"), u("折扣率")}));
        QCOMPARE(headers(w.cards()), QStringList({u("卡号"), u("类别"), u("密码"), u("消费类型"), u("姓名"),
                                                  u("单位"), u("电话"), u("身份证"), u("地址"), u("备注")}));

        // Rows come in card-number order. The password column shows only 已设置 or 未设置, never the
        // password, and the kind column follows cardKind.
        w.setCurrentPage(TfrmPageInputhy::CardsPage);
        EditableTable *cards = w.cards();
        QCOMPARE(cards->count(), 2);
        QCOMPARE(cards->data(cards->index(0, 2)).toString(), u("已设置"));
        QCOMPARE(cards->data(cards->index(1, 2)).toString(), u("未设置"));
        QCOMPARE(cards->data(cards->index(0, 3)).toString(), u("储值卡"));
        QCOMPARE(cards->data(cards->index(1, 3)).toString(), u("积分卡"));
        // The password field is masked and starts empty, so an existing password is never loaded
        // into it.
        QCOMPARE(w.edPassword()->echoMode(), QLineEdit::Password);
        QVERIFY(w.edPassword()->text().isEmpty());
        QCOMPARE(w.btnAdd()->text(), u("&A增加"));

        // On the use page the add button follows the selected card's kind: 续钱 for stored value and
        // 扣减 for points. Delete becomes 查询.
        w.setCurrentPage(TfrmPageInputhy::UsePage);
        QCOMPARE(headers(w.use()), QStringList({u("卡号"), u("姓名"), u("终止日期"), u("消费类型"),
                                                u("折扣率"), u("剩余金额"), u("已消费")}));
        QVERIFY(w.use()->locate({QStringLiteral("880001")}));
        QCOMPARE(w.btnAdd()->text(), u("续钱"));
        QVERIFY(w.rbStoredValue()->isChecked());
        QVERIFY(w.use()->locate({QStringLiteral("880002")}));
        QCOMPARE(w.btnAdd()->text(), u("扣减"));
        QVERIFY(w.rbPoints()->isChecked());
        QCOMPARE(w.btnDelete()->text(), u("查询"));
        QVERIFY(w.btnOk()->isEnabled());
        // "查询" opens the member query on the card chosen.
        QString queryTitle, queryCard;
        // whenModal must be set before the click that opens the dialog. Closing the dialog lets
        // the click return.
        whenModal<TfrmQueryhy>([&](TfrmQueryhy *q) {
            queryTitle = q->windowTitle();
            queryCard = q->edtCard()->text();
            q->close();
        });
        w.btnDelete()->click();
        // QVERIFY2 prints the actual title if the check fails.
        QVERIFY2(queryTitle.startsWith(u("会员查询")), qPrintable(queryTitle));
        QCOMPARE(queryCard, QStringLiteral("880002"));
    }

    // 续钱 through the dialog: junk is refused with the system's words, a number asked once more,
    // then the balance moves by one movement of the chosen payment kind.
    void topUpDialog() {
        // A second pay kind, so the list in the dialog is seen to hold 01 and 03, with 01 chosen
        // first.
        Query(db(), u("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('03', '微信支付')")).exec();
        // Answers Yes to the confirmation, so the top-up goes through.
        MessageRecorder messages(QMessageBox::Yes);
        TfrmPageInputhy w;
        QVERIFY(activate(&w));
        w.setCurrentPage(TfrmPageInputhy::UsePage);
        QVERIFY(w.use()->locate({QStringLiteral("880001")}));
        QStringList seen;
        whenModal<TfrmAccountAmount>([&](TfrmAccountAmount *d) {
            seen << d->windowTitle() << d->btnOk()->text() << d->cbPayKind()->currentData().toString();
            for (int i = 0; i < d->cbPayKind()->count(); ++i)
                seen << d->cbPayKind()->itemData(i).toString();
            // Letters and a third decimal place are both refused with the same text and 提示
            // caption. The dialog stays open, so the next amount can still be tried.
            for (const char *bad : {"abc", "12.345"}) {
                d->edAmount()->setText(QString::fromLatin1(bad));
                d->OkClick();
                seen << messages.messages().last().text + messages.messages().last().caption;
            }
            // A valid amount leads to the confirmation question; once it is answered, the move is
            // posted.
            d->edAmount()->setText(QStringLiteral("200"));
            d->OkClick();
            seen << messages.lastText();
        });
        w.btnAdd()->click();
        QVERIFY(seen.value(0).startsWith(u("会员卡")));
        QCOMPARE(seen.mid(1),
                 QStringList({u("确认"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("03"),
                              u("输入非法字符！提示"), u("输入非法字符！提示"),
                              u("确定要为储值卡880001的剩余金额续钱200元吗？")}));
        // 50 + 200 = 250 in the table, and the grid has re-read the same value.
        QCOMPARE(remaining(QStringLiteral("880001")), Money::units(250));
        QCOMPARE(w.use()->money(QStringLiteral("RemainMoney")), Money::units(250));
        // Newest move first by MOVEID. Its pay kind, operator number and move kind are joined into
        // one string, so one comparison covers all three.
        Query q(db(), QStringLiteral("SELECT PSNO, BNNO, MOVEKIND FROM ACCOUNTMOVE WHERE ACCNO = '880001' "
                                     "ORDER BY MOVEID DESC"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("PSNO")) + q.text(QStringLiteral("BNNO")) +
                     q.text(QStringLiteral("MOVEKIND")),
                 QStringLiteral("01001T"));
    }

    // A screen opened before a checkout paid with the card saves the rate and the details it
    // edits, and the balance stays what the checkout left.
    void staleScreenKeepsBalances() {
        // No answer is set: any message box would be recorded, and the checks below expect none.
        MessageRecorder messages;
        TfrmPageInputhy w;
        QVERIFY(activate(&w));
        w.setCurrentPage(TfrmPageInputhy::UsePage);
        QVERIFY(w.use()->locate({QStringLiteral("880001")}));
        // The screen has loaded 50; the post below moves the table to 30 behind its back.
        QCOMPARE(w.use()->money(QStringLiteral("RemainMoney")), Money::units(50));
        post(accountmove::Card, QStringLiteral("880001"), "-20"); // paid at another workstation

        // Saving only the rate must not write the stale 50 back: the table keeps 30 and the grid
        // re-reads 30.
        w.use()->setFieldText(QStringLiteral("REBATE"), QStringLiteral("20"));
        w.btnOk()->click();
        QCOMPARE(messages.messages().size(), 0);
        QCOMPARE(remaining(QStringLiteral("880001")), Money::units(30));
        QCOMPARE(w.use()->money(QStringLiteral("RemainMoney")), Money::units(30));
        QCOMPARE(w.use()->text(QStringLiteral("REBATE")), QStringLiteral("20"));
        // A rate that is no number is refused, not saved as 0.
        w.use()->setFieldText(QStringLiteral("REBATE"), QStringLiteral("2x"));
        w.btnOk()->click();
        QCOMPARE(messages.lastText(), u("折扣率必须在0到100之间！"));
        QVERIFY(w.use()->isEditing());
        w.btnCancel()->click();
        messages.clear();
        Query rate(db(), QStringLiteral("SELECT REBATE FROM BMEMBER WHERE CARDNO = '880001'"));
        rate.exec();
        QVERIFY(rate.next());
        QCOMPARE(rate.integer(QStringLiteral("REBATE")), 20);

        // The same rule on the cards page: 30 - 10 = 20 survives a save of the telephone number.
        w.setCurrentPage(TfrmPageInputhy::CardsPage);
        QVERIFY(w.cards()->locate({QStringLiteral("880001")}));
        post(accountmove::Card, QStringLiteral("880001"), "-10");
        w.cards()->setFieldText(QStringLiteral("TELEPHONE"), QStringLiteral("13926035678"));
        w.btnOk()->click();
        QCOMPARE(messages.messages().size(), 0);
        QCOMPARE(remaining(QStringLiteral("880001")), Money::units(20));

        // The credit screen likewise saves the new limit of 2000, while owing stays at 500 + 100 =
        // 600 from the other post.
        TfrmPageInputgz g;
        QVERIFY(activate(&g));
        g.setCurrentPage(TfrmPageInputgz::CreditPage);
        QVERIFY(g.credit()->locate({QStringLiteral("GZ001")}));
        post(accountmove::Credit, QStringLiteral("GZ001"), "100"); // signed at another workstation
        g.credit()->setFieldText(QStringLiteral("MAXOWEMONEY"), QStringLiteral("2000"));
        g.btnOk()->click();
        QCOMPARE(messages.messages().size(), 0);
        QCOMPARE(owe(QStringLiteral("GZ001")), Money::units(600));
        QCOMPARE(money(QStringLiteral("SELECT MAXOWEMONEY AS V FROM VIPMEMBER WHERE VIPNO = :no"),
                       QStringLiteral("GZ001")),
                 Money::units(2000));
    }

    // A new card takes the type selected on the first page and a password typed masked.
    void addCard() {
        MessageRecorder messages;
        TfrmPageInputhy w;
        QVERIFY(activate(&w));
        // The type chosen on the first page decides CARDTYPE and the rebate of the new card. The
        // card selected before Add decides its cardKind.
        QVERIFY(w.types()->locate({QStringLiteral("02")}));
        w.setCurrentPage(TfrmPageInputhy::CardsPage);
        QVERIFY(w.cards()->locate({QStringLiteral("880002")}));
        w.btnAdd()->click();
        // Insert mode unlocks the card number, which is read-only for existing rows.
        QCOMPARE(w.cards()->state(), EditableTable::State::Insert);
        QVERIFY(!w.edCardNo()->isReadOnly());
        QCOMPARE(w.cards()->text(QStringLiteral("CARDTYPE")), u("积分卡"));
        type(w.edCardNo(), QStringLiteral("880003"));
        type(w.edPassword(), QStringLiteral("8888"));
        w.cards()->setFieldText(QStringLiteral("CARDNAME"), u("罗小燕"));
        w.btnOk()->click();
        // An empty last message means the save raised no error or question.
        QCOMPARE(messages.lastText(), QString());
        // Verifying with 8888 shows the typed password was stored. The rebate of 5 comes from type
        // 02.
        const std::optional<MemberCard> card =
            VerifyMemberCard(db(), QStringLiteral("880003"), QStringLiteral("8888"));
        QVERIFY(card);
        QCOMPARE(card->cardKind, QStringLiteral("1")); // of the card selected before it
        QCOMPARE(card->rebate, 5);
        // After the save the password field clears and the number locks again, while the row shows
        // only that a password is set.
        QVERIFY(w.edPassword()->text().isEmpty());
        QVERIFY(w.edCardNo()->isReadOnly());
        QCOMPARE(w.cards()->data(w.cards()->index(w.cards()->currentRow(), 2)).toString(), u("已设置"));

        // A card holding money stays.
        QVERIFY(w.cards()->locate({QStringLiteral("880001")}));
        // Ok closes the refusal; the card with 50 left is still found afterwards.
        messages.setAnswer(QMessageBox::Ok);
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u("会员卡880001还有剩余金额50.00元，不能删除！"));
        QVERIFY(FindMemberCard(db(), QStringLiteral("880001")));
    }

    // Checks the credit screen's pages and captions, that 查询 passes the chosen account to the
    // query, a repayment through the dialog, and the refusal to delete a guest who still owes.
    void creditScreen() {
        // Yes confirms the repayment question.
        MessageRecorder messages(QMessageBox::Yes);
        TfrmPageInputgz w;
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().startsWith(u("挂帐管理")));
        QCOMPARE(w.pcBase()->tabText(0), u("客人管理"));
        QCOMPARE(w.pcBase()->tabText(1), u("挂帐管理"));
        QCOMPARE(headers(w.guests()),
                 QStringList({u("编号"), u("姓名"), u("单位"), u("电话"), u("地址"), u("备注")}));
        w.setCurrentPage(TfrmPageInputgz::CreditPage);
        QCOMPARE(headers(w.credit()), QStringList({u("编号"), u("姓名"), u("挂帐上限"), u("挂帐金额")}));
        QCOMPARE(w.btnAdd()->text(), u("归还"));
        QCOMPARE(w.btnDelete()->text(), u("查询"));
        QVERIFY(w.credit()->locate({QStringLiteral("GZ001")}));
        // "查询" opens the credit query on the account chosen.
        QString queryTitle, queryAccount;
        whenModal<TfrmQuerygz>([&](TfrmQuerygz *q) {
            queryTitle = q->windowTitle();
            // The accounts are listed when the query is first activated.
            const bool listed = QTest::qWaitFor([q] { return q->cmbAccount()->count() > 0; });
            queryAccount = listed ? q->accountKey() : QStringLiteral("<not listed>");
            q->close();
        });
        w.btnDelete()->click();
        QVERIFY2(queryTitle.startsWith(u("挂帐查询")), qPrintable(queryTitle));
        QCOMPARE(queryAccount, QStringLiteral("GZ001"));
        QString question, title;
        // Repaying 300 leaves 500 - 300 = 200, both in the table and in the grid.
        whenModal<TfrmAccountAmount>([&](TfrmAccountAmount *d) {
            title = d->windowTitle();
            d->edAmount()->setText(QStringLiteral("300"));
            d->OkClick();
            question = messages.lastText();
        });
        w.btnAdd()->click();
        QVERIFY(title.startsWith(u("挂帐归还")));
        QCOMPARE(question, u("确定要为挂帐人骏业公司归还300吗？"));
        QCOMPARE(owe(QStringLiteral("GZ001")), Money::units(200));
        QCOMPARE(w.credit()->money(QStringLiteral("OWEMONEY")), Money::units(200));

        // A guest still owing is refused on delete, and the amount is shown with two decimals.
        w.setCurrentPage(TfrmPageInputgz::GuestsPage);
        QVERIFY(w.guests()->locate({QStringLiteral("GZ001")}));
        messages.setAnswer(QMessageBox::Ok);
        w.btnDelete()->click();
        QCOMPARE(messages.lastText(), u("挂帐人GZ001还欠200.00元，不能删除！"));
    }

    // A card found shows "rebate|kind|remaining|name".
    void memberVerify_data() {
        // "right" traces as rebate 15 from type 01, kind 储值卡, 50.00 left and the holder's name. A
        // password typed for a card that has none is refused like a wrong one.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        QTest::newRow("right") << "880001"
                               << "123456" << u("15|储值卡|50.00|黄志强");
        QTest::newRow("wrong password") << "880001"
                                        << "1234" << QString();
        QTest::newRow("card without password, none typed") << "880002"
                                                           << "" << u("5|积分卡|0.00|郑伟");
        QTest::newRow("card without password, one typed") << "880002"
                                                          << "1234" << QString();
        QTest::newRow("no card") << "889999"
                                 << "123456" << QString();
    }
    void memberVerify() {
        QFETCH(QString, card);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        // Whether this row expects the card to be accepted.
        const bool found = !shown.isEmpty();
        MessageRecorder messages;
        // Before any card is entered, the rebate shows 0.
        TfrmMemVerify d(nullptr, MemberPickCaller::CheckAccount);
        QVERIFY(activate(&d));
        QVERIFY(d.windowTitle().startsWith(u("会员验证")));
        QCOMPARE(d.rebateText(), QStringLiteral("0"));
        QCOMPARE(d.edPassword()->echoMode(), QLineEdit::Password);
        type(d.edCardNo(), card);
        type(d.edPassword(), password);
        // Return in the password field triggers the lookup.
        QTest::keyClick(d.edPassword(), Qt::Key_Return);
        QCOMPARE(d.chosen().has_value(), found);
        QCOMPARE(messages.lastText(), found ? QString() : u("没有该卡号信息或密码错误！"));
        // For "15|储值卡|50.00|黄志强", section 0 gives "15" for the rebate and section 1 onward gives
        // "储值卡|50.00|黄志强" for the three labels. On a refusal the labels are empty, so they join to
        // "||".
        QCOMPARE(d.rebateText(), found ? shown.section(QLatin1Char('|'), 0, 0) : QStringLiteral("0"));
        QCOMPARE(QStringList({d.info(QStringLiteral("lbCardKind"))->text(), d.info(QStringLiteral("lbRemain"))->text(),
                              d.info(QStringLiteral("lbCardName"))->text()})
                     .join(QLatin1Char('|')),
                 found ? shown.section(QLatin1Char('|'), 1) : QStringLiteral("||"));
        // A changed number no longer names the card found.
        type(d.edCardNo(), QStringLiteral("889998"));
        // Editing the number after a match drops the match, so a stale card cannot be taken.
        QVERIFY(!d.chosen());
    }

    // A card locked by wrong passwords on another workstation is refused with the right one, and
    // the cashier is told until when.
    void lockedCardRefused() {
        // A lock time far ahead keeps the card locked during the test. The message shows it as
        // 2099-01-02 20:15.
        Query(db(), QStringLiteral("UPDATE BMEMBER SET LOCKUNTIL = :t WHERE CARDNO = '880001'"))
            .bind(QStringLiteral(":t"), QDateTime(QDate(2099, 1, 2), QTime(20, 15)))
            .exec();
        MessageRecorder messages;
        TfrmMemVerify d(nullptr, MemberPickCaller::CheckAccount);
        QVERIFY(activate(&d));
        type(d.edCardNo(), QStringLiteral("880001"));
        type(d.edPassword(), QStringLiteral("123456"));
        QTest::keyClick(d.edPassword(), Qt::Key_Return);
        // The correct password is still refused while the lock lasts.
        QVERIFY(!d.chosen());
        QCOMPARE(messages.lastText(), u("该会员卡密码已连续输错5次，锁定至2099-01-02 20:15，请届时再试！"));
    }

    void creditPick() {
        // A second account with no limit or unit, so the dialog lists two.
        QVERIFY(SaveCreditAccount(db(), {}, {.vipNo = QStringLiteral("GZ002"), .vipName = u("刘德明")},
                                  QStringLiteral("001")));
        std::optional<QString> chosen;
        QStringList shown;
        // The dialog opens on GZ001: limit 1000.00, owing 500.00, available 1000 - 500 = 500.00.
        // Index 1 then picks GZ002.
        whenModal<TfrmVipVerify>([&](TfrmVipVerify *d) {
            shown << d->windowTitle() << QString::number(d->cbVip()->count()) << d->cbVip()->currentText()
                  << d->info(QStringLiteral("lbMaxOwe"))->text() << d->info(QStringLiteral("lbOwe"))->text()
                  << d->info(QStringLiteral("lbAvailable"))->text()
                  << d->info(QStringLiteral("lbUnit"))->text();
            d->cbVip()->setCurrentIndex(1);
            d->btnOk()->click();
        });
        // Returns the chosen account number once the dialog is confirmed.
        chosen = PickCreditAccount(nullptr);
        QVERIFY(shown.value(0).startsWith(u("VIP客户信息")));
        QCOMPARE(shown.mid(1),
                 QStringList({QStringLiteral("2"), u("骏业公司"), QStringLiteral("1000.00"),
                              QStringLiteral("500.00"), QStringLiteral("500.00"), u("骏业贸易有限公司")}));
        QCOMPARE(chosen, std::optional<QString>(QStringLiteral("GZ002")));

        // Cancel yields no account.
        whenModal<TfrmVipVerify>([](TfrmVipVerify *d) { d->btnCancel()->click(); });
        QCOMPARE(PickCreditAccount(nullptr), std::nullopt);
    }
};

// QTEST_MAIN supplies main(), creating the application the widgets need and running each private
// slot between init and cleanup.
QTEST_MAIN(TestUiMembers)
#include "tst_ui_members.moc"
