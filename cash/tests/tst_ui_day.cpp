// The day screen and the automatic day run, offscreen: the state shown, the questions and
// messages of the day begin and close, the other income page and the automatic run's outcome.
#include "CashScreens.h"
#include "DayStore.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "TfrmAutoDayOver.h"
#include "TfrmDayOver.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

// Each test gets a fresh database on business day 2026-12-13, with the day not closed and two
// other-income sorts.
class TestUiDay : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    // Reset before m_db in cleanup, because the connection behind db() belongs to it.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    void run(const QString &sql) { Query(db(), sql).exec(); }
    QString var(const char *name) { return GetSysVariable(db(), QString::fromLatin1(name)); }

    // Builds the screen registered under action through MenuScreens; RegisterCashScreens in
    // initTestCase must have run. If the cast to W fails, the original pointer still owns the
    // screen and deletes it, and the caller gets null.
    template <class W> std::unique_ptr<W> open(const QString &action) {
        auto screen = MenuScreens::get(action)(nullptr);
        auto *w = qobject_cast<W *>(screen.get());
        if (w)
            screen.release();
        return std::unique_ptr<W>(w);
    }
    // Clicks and answers every question with Yes; returns what was said.
    static QStringList clickSaying(QPushButton *b, QMessageBox::StandardButton answer = QMessageBox::Yes) {
        QStringList said;
        // The handler captures said by reference, so the previous handler is put back before said
        // is returned.
        const auto previous = Messages::setHandler([&](const MessageRequest &r) {
            said << r.text;
            return answer;
        });
        b->click();
        Messages::setHandler(previous);
        return said;
    }

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        // Registers the screens that open() looks up by action name.
        RegisterCashScreens();
    }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("张三"), u("店长"));
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        QVERIFY(SetSysVariable(db(), QStringLiteral("DayOver"), QStringLiteral("0")));
        // These two sorts become the two rows of the other-income grid.
        run(QStringLiteral("INSERT INTO OTHERRECESORT (ORNO, ORNAME) VALUES ('01', '门票'), ('02', '存包费')"));
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    void closeThenBegin() {
        auto w = open<TfrmDayOver>(QStringLiteral("miDayOver"));
        QVERIFY(w);
        QVERIFY(activate(w.get()));
        QVERIFY(w->windowTitle().startsWith(u("日始日结")));
        QCOMPARE(w->helpTopic(), u("htm\\日始日结窗口.htm"));
        QCOMPARE(w->stateLabel()->text(), u("日始已经完成！"));
        QCOMPARE(w->bit(1)->text(), u("日始"));
        QCOMPARE(w->bit(2)->text(), u("日结"));

        // Beginning a day is refused while DayOver is 0.
        QCOMPARE(clickSaying(w->bit(1)), QStringList{u("日结尚未进行！")});

        // A desk of the day still open stops the close before its question.
        run(QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG) VALUES ('X1', '2026-12-13', '101', 0)"));
        // The open desk is named in the refusal, and no confirm question is asked.
        QCOMPARE(clickSaying(w->bit(2)), QStringList{u("还有未结帐的房台，请先结帐，再做日结！\n  101：使用中，未结帐")});
        run(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1"));

        // Answering No leaves DayOver at 0.
        QCOMPARE(clickSaying(w->bit(2), QMessageBox::No), QStringList{u("确定要日结吗？")});
        QCOMPARE(var("DayOver"), u("0"));
        QCOMPARE(clickSaying(w->bit(2)), (QStringList{u("确定要日结吗？"), u("日结已经完成！")}));
        QCOMPARE(w->stateLabel()->text(), u("日始尚未进行！"));
        QCOMPARE(w->operLabel()->text(), u("张三"));
        // The time of the run is shown whole inside its box.
        QCOMPARE(w->timeLabel()->text().size(), 19);
        // The time must fit the label's contents rectangle at the label's own font.
        QVERIFY(w->timeLabel()->fontMetrics().horizontalAdvance(w->timeLabel()->text()) <=
                w->timeLabel()->contentsRect().width());
        QCOMPARE(var("DayOver"), u("1"));
        // Closing a closed day asks a second time.
        QCOMPARE(clickSaying(w->bit(2)), (QStringList{u("确定要日结吗？"), u("今天已进行过日结，确定还要日结吗？"),
                                                      u("日结已经完成！")}));

        // Beginning the day moves BusiDate from 2026-12-13 to 2026-12-14.
        QCOMPARE(clickSaying(w->bit(1)), (QStringList{u("确定要日始吗？"), u("日始已经完成！")}));
        QCOMPARE(w->stateLabel()->text(), u("日始已经完成！"));
        QCOMPARE(var("BusiDate"), u("2026-12-14"));
        QVERIFY(w->statusPanelText(2).endsWith(u("2026-12-14")));
    }

    void otherIncomeAndSwitch() {
        auto w = open<TfrmDayOver>(QStringLiteral("miDayOver"));
        QVERIFY(activate(w.get()));
        // Each click writes AutoDay at once, 1 and then back to 0.
        w->autoBox()->click();
        QCOMPARE(var("AutoDay"), u("1"));
        w->autoBox()->click();
        QCOMPARE(var("AutoDay"), u("0"));

        // On the income page, button 1 becomes submit and exit is hidden.
        w->pcPage()->setCurrentIndex(1);
        QCOMPARE(w->bit(1)->text(), u("提交"));
        QVERIFY(w->btnExit()->isHidden());
        QTableWidget *g = w->incomeGrid();
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->item(0, 1)->text(), u("门票"));
        g->item(0, 2)->setText(u("12.345"));
        // Three decimals are refused; at most two are allowed.
        QCOMPARE(clickSaying(w->bit(1)), QStringList{u("收入金额只能输入数字和一个小数点，最多两位小数！")});
        g->item(0, 2)->setText(u("380.5"));
        QCOMPARE(clickSaying(w->bit(1)), QStringList{u("数据已提交！")});
        // After submitting, the cell is shown with two decimals, and the stored amount equals
        // 380.5.
        QCOMPARE(g->item(0, 2)->text(), u("380.50"));
        QCOMPARE(LoadOtherIncome(db()).first().amount, Money::parse(u("380.5")).value());
        w->pcPage()->setCurrentIndex(0);
        QVERIFY(!w->btnExit()->isHidden());
    }

    void automaticRun_data() {
        QTest::addColumn<bool>("receiptWaiting");
        QTest::addColumn<QStringList>("said");
        // receiptWaiting adds a settled desk whose receipt has not been handed over; said is the
        // full list of messages expected.
        QTest::newRow("runs") << false << QStringList{u("日始日结操作已经完成！")};
        QTest::newRow("handover first")
            << true << QStringList{u("请先交班，再做日结！\n  收银员 管理员（001）：1张帐单未交班，共0元")};
    }
    void automaticRun() {
        QFETCH(bool, receiptWaiting);
        QFETCH(QStringList, said);
        // The run compares with today's date: the business date is the day before it.
        const QDate yesterday = QDate::currentDate().addDays(-1);
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), yesterday.toString(QStringLiteral("yyyy-MM-dd"))));
        // A cleared desk whose receipt waits for its cashier's handover, and a pre-bill that waits
        // for nothing but its desk.
        for (const char *sklsh : {"S1", "S2"})
            Query(db(), QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, PAYFLAG, BNNO) VALUES (:s, :d, 0, "
                                       "'001')"))
                .bind(QStringLiteral(":s"), QLatin1String(sklsh))
                .bind(QStringLiteral(":d"), yesterday)
                .exec();
        // Desk 102 is still unsettled on receipt S2, and the run still completes in the "runs"
        // row.
        run(QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, SKLSH, BALAFLAG) VALUES ('X2', '102', 'S2', 0)"));
        if (receiptWaiting)
            run(QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, SKLSH, BALAFLAG) VALUES ('X1', '101', 'S1', 1)"));
        auto w = open<TfrmAutoDayOver>(QLatin1String(MenuScreens::AutoDayOver));
        QVERIFY(w);
        QCOMPARE(w->windowTitle().section(QStringLiteral("--"), 0, 0), u("自动日始日结"));
        w->show();
        QStringList got;
        const auto previous = Messages::setHandler([&](const MessageRequest &r) {
            got << r.text;
            return QMessageBox::Ok;
        });
        // The second call adds no message in either row, since got must equal said exactly.
        w->RunOnce();
        w->RunOnce();
        Messages::setHandler(previous);
        QCOMPARE(got, said);
        QVERIFY(!w->isVisible());
        // BusiDate moves one day only when the run completes; with the handover waiting it stays.
        QCOMPARE(var("BusiDate"), yesterday.addDays(receiptWaiting ? 0 : 1).toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_MAIN(TestUiDay)
#include "tst_ui_day.moc"
