// The shift handover screen, offscreen: the figures it shows, the counted cash and its variance,
// the handover's questions and messages, the float page and the printed report.
#include "CashScreens.h"
#include "MenuScreens.h"
#include "Messages.h"
#include "PageStore.h"
#include "ReportPreview.h"
#include "TfraRpView.h"
#include "TfrmPay.h"
#include "TfrmPreview.h"
#include "UiTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

// Each slot runs as cashier 张三 on workstation CASHIER1, with business date 2026-12-13. That
// workstation is assigned to shift 02 of the two shifts.
class TestUiShift : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // Numbers the receipts made by receipt(); init resets it so every slot starts at S001.
    int m_receipts = 0;
    Connection &db() { return m_dm->db(); }
    void run(const QString &sql) { Query(db(), sql).exec(); }

    // Each call adds one main desk, one payment line and one receipt, all with the same number and
    // amount. cleared sets BALAFLAG, and an uncleared desk counts as still in use at handover.
    void receipt(const char *psno, const char *amount, bool cleared) {
        // Pads the counter to three digits: the third call gives S003, desk 003 and XFLSH XS003.
        const QString s = QStringLiteral("S%1").arg(++m_receipts, 3, 10, QLatin1Char('0'));
        Query(db(),
              QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, BALAFLAG, isMainDesk) "
                             "VALUES (:x, '2026-12-13', :s, :d, :b, :m)"))
            .bind(QStringLiteral(":x"), QStringLiteral("X") + s)
            .bind(QStringLiteral(":s"), s)
            .bind(QStringLiteral(":d"), s.right(3))
            .bind(QStringLiteral(":b"), cleared)
            .bind(QStringLiteral(":m"), true)
            .exec();
        const Money m = Money::parse(QLatin1String(amount)).value();
        Query(db(), QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES (:s, :p, :m)"))
            .bind(QStringLiteral(":s"), s)
            .bind(QStringLiteral(":p"), QLatin1String(psno))
            .bind(QStringLiteral(":m"), m)
            .exec();
        Query(db(), QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, BNNO) "
                                   "VALUES (:s, '2026-12-13', :m, :m, '001')"))
            .bind(QStringLiteral(":s"), s)
            .bind(QStringLiteral(":m"), m)
            .exec();
    }
    // Skips column 0 and reads an absent cell as empty text.
    static QStringList row(QTableWidget *g, int r) {
        QStringList out;
        for (int c = 1; c < g->columnCount(); ++c)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // The registry returns a generic screen. It is released only when the cast succeeds, handing
    // ownership to the typed pointer; otherwise screen deletes it and null is returned.
    std::unique_ptr<TfrmPay> open() {
        auto screen = MenuScreens::get(QStringLiteral("miPay"))(nullptr);
        auto *w = qobject_cast<TfrmPay *>(screen.get());
        if (w)
            screen.release();
        return std::unique_ptr<TfrmPay>(w);
    }

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        RegisterCashScreens();
    }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("张三"), u("收银员"));
        // Matches WSNAME below, which places this workstation on shift 02.
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        m_receipts = 0;
        QVERIFY(SetSysVariable(db(), QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        run(QStringLiteral("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', 'a'), ('02', 'b')"));
        run(QStringLiteral("INSERT INTO WORKSHIFT (WSNAME, NMNO) VALUES ('CASHIER1', '02')"));
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // Checks the handover screen's figures, the float page and the variance label, then that a
    // handover asks its questions in order and stores the total and counted cash.
    void showsAndHandsOver() {
        // Two cleared cash receipts for 50 + 80 = 130, and one uncleared receipt under pay kind
        // 12.
        receipt("01", "50", true);
        receipt("01", "80", true);
        receipt("12", "9", false);
        auto w = open();
        QVERIFY(w);
        QVERIFY(activate(w.get()));
        QVERIFY(w->windowTitle().startsWith(u("交班报表")));
        QCOMPARE(w->helpTopic(), u("htm\\交班报表窗口.htm"));
        QCOMPARE(w->pcPage()->tabText(0), u("交班报表"));
        QCOMPARE(w->pcPage()->tabText(1), u("初始金额"));
        QCOMPARE(w->bit(1)->text(), u("交班"));

        // The float page stores 200 for cash.
        w->pcPage()->setCurrentIndex(1);
        QCOMPARE(w->bit(1)->text(), u("确定"));
        QCOMPARE(row(w->floatGrid(), 0), (QStringList{u("现金"), QString()}));
        w->floatGrid()->item(0, 2)->setText(QStringLiteral("200"));
        {
            MessageRecorder saved;
            w->bit(1)->click();
            QCOMPARE(saved.lastText(), u("数据已成功保存！"));
        }
        w->pcPage()->setCurrentIndex(0);
        // Cash row: float 200, 2 receipts worth 130.00, handover 200 + 130 = 330.00.
        QCOMPARE(row(w->reportGrid(), 0),
                 (QStringList{u("现金"), u("200.00"), u("2"), u("130.00"), u("330.00")}));
        QCOMPARE(w->totalLabel(3)->text(), u("330.00"));

        // 330 - 325.5 leaves 4.50 short, and 331 - 330 gives 1.00 over.
        type(w->countedEdit(), u("325.5"));
        QCOMPARE(w->varianceLabel()->text(), u("短款 4.50"));
        type(w->countedEdit(), u("331"));
        QCOMPARE(w->varianceLabel()->text(), u("长款 1.00"));

        QStringList said;
        // Answers No to printing only and Yes to everything else; the earlier handler is restored
        // right after the click.
        const auto previous = Messages::setHandler([&](const MessageRequest &r) {
            said << r.text;
            return r.text == u("要打印交班报表吗？") ? QMessageBox::No : QMessageBox::Yes;
        });
        w->bit(1)->click();
        Messages::setHandler(previous);
        // The open-desk warning comes from the uncleared third receipt.
        QCOMPARE(said, (QStringList{u("还有1个房台正在使用，确定要交班吗？"), u("要打印交班报表吗？"),
                                    u("交班已完成！")}));
        // The handover row stores the 330 due and the 331 counted.
        Query q(db(), QStringLiteral("SELECT TOTALMONEY, COUNTMONEY FROM PAY"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.money(QStringLiteral("TOTALMONEY")).toString(), u("330"));
        QCOMPARE(q.money(QStringLiteral("COUNTMONEY")).toString(), u("331"));
    }

    void badCountedRefused() {
        auto w = open();
        QVERIFY(activate(w.get()));
        // Three decimal places are refused before any handover row is written.
        type(w->countedEdit(), u("12.345"));
        MessageRecorder messages(QMessageBox::Yes);
        w->bit(1)->click();
        QCOMPARE(messages.lastText(), u("实点现金只能输入数字和一个小数点，最多两位小数！"));
        Query q(db(), QStringLiteral("SELECT COUNT(*) AS N FROM PAY"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("N")), 0);
    }

    void printedReport() {
        // A single cash receipt of 50.25 against 50 counted gives the -0.25 difference in the
        // printout.
        receipt("01", "50.25", true);
        auto w = open();
        QVERIFY(activate(w.get()));
        type(w->countedEdit(), u("50"));
        QStringList text;
        whenModal<TfrmPreview>([&](TfrmPreview *p) {
            // The pages are read once generation finishes; Exit then closes the preview so the
            // click on button 2 returns.
            connect(p, &TfrmPreview::generationFinished, p, [&, p] {
                for (int i = 0; i < p->pages()->count(); ++i)
                    text += p->pages()->pageText(i);
                p->fraRpView1()->btnExit()->click();
            });
        });
        w->bit(2)->click();
        QVERIFY(text.contains(u("交班报表")));
        QVERIFY(text.contains(u("交班员工 张三")));
        QVERIFY(text.contains(u("实点现金 50.00    现金差额 -0.25")));
        QVERIFY(text.contains(u("付款方式|初始金额|收入笔数|收入金额|交班金额")));
        QVERIFY(text.contains(u("现金|0.00|1|50.25|50.25")));
        QVERIFY(text.contains(u("合计：|0.00|1|50.25|50.25")));
    }
};

// QTEST_MAIN supplies main() and runs each slot between init and cleanup.
QTEST_MAIN(TestUiShift)
#include "tst_ui_shift.moc"
