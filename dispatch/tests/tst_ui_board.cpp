// The dispatch board and the dispatch query, offscreen, on the database of VZ_TEST_BACKEND.
#include "UiTest.h"

#include "BoardStore.h"
#include "ChangeNotice.h"
#include "DispatchTexts.h"
#include "Messages.h"
#include "Query.h"
#include "Routing.h"
#include "TfrmOutRoom.h"
#include "TfrmQyBar.h"
#include "TicketPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>

using namespace vz;
using namespace vz::test;

namespace {

// Keeps the jobs per printer name; a printer named in failing refuses them.
struct Captured {
    QMap<QString, int> jobs;
    QSet<QString> failing;
    QList<qint64> ids;           // from each ticket's "单号：" line
    bool onWindowThread = false; // a job printed on the thread of the windows
    int count() const {
        int n = 0;
        for (int v : jobs)
            n += v;
        return n;
    }
};

class CapturingPrinter : public TicketPrinter {
public:
    CapturingPrinter(Captured &c, QString name) : m_c(c), m_name(std::move(name)) {}
    bool print(const TicketJob &job, QString *why) override {
        if (m_c.failing.contains(m_name)) {
            *why = QStringLiteral("offline");
            return false;
        }
        ++m_c.jobs[m_name];
        if (QThread::currentThread() == qApp->thread())
            m_c.onWindowThread = true;
        for (const QString &line : job.lines)
            if (line.startsWith(QString::fromUtf8("单号：")))
                m_c.ids << line.mid(3).section(QLatin1Char(' '), 0, 0).toLongLong();
        return true;
    }

private:
    Captured &m_c;
    QString m_name;
};

TicketPrinterFactory capturing(Captured &c) {
    return [&c](const QString &name) { return std::make_unique<CapturingPrinter>(c, name); };
}

int rows(DispatchGrid *g) {
    return g->model()->rowCount();
}

} // namespace

class TestUiBoard : public QObject {
    Q_OBJECT

    std::unique_ptr<Venue> m_v;

    // W1 runs the hot kitchen for A01 and B01 on "P-hot"; lines 1 and 2 hot, 3 a cold dish no
    // station of W1 serves.
    void lines() {
        m_v->execPlain(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
                         "('A01', 'A1', '01', '01', '1'), ('B01', '牡丹厅', '01', '02', '1')"));
        m_v->execPlain(u("INSERT INTO OPENDESK(XFLSH, DESKNO, BNNO, BALAFLAG) VALUES "
                         "('Y1', 'A01', '001', 0), ('Y2', 'B01', '001', 0)"));
        m_v->execPlain(u("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES('S1', '1', '凉菜', '03'), "
                         "('S2', '1', '热菜', '02')"));
        m_v->execPlain(u("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES "
                         "('D03', '白切鸡', 'S1', '份', '02'), ('D02', '豉汁蒸排骨', 'S2', '份', '02')"));
        m_v->execPlain(u("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES "
                         "('R1', '热菜间', '02', '2', 1, '2')"));
        m_v->execPlain(u("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES('R1-A01', 'R1', 'A01'), "
                         "('R1-B01', 'R1', 'B01')"));
        m_v->execPlain(u("INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES "
                         "('20261213100000', 'R1', 'P-hot', 'W1')"));
        m_v->execPlain(u("INSERT INTO DAYCONSUME(ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, TYPE, Valid, "
                         "PrintFlag, DisplayFlag) VALUES "
                         "(1, 'Y1', '2026-12-13 18:05:00', 'D02', '', '', '点单', 1, 0, 1), "
                         "(2, 'Y2', '2026-12-13 18:06:00', 'D02', '', '', '点单', 1, 0, 1), "
                         "(3, 'Y1', '2026-12-13 18:07:00', 'D03', '', '', '点单', 1, 0, 1)"));
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        m_v = std::make_unique<Venue>(true);
        m_v->dm->Context.ComputerName = QStringLiteral("W1");
        QVERIFY(WriteLocalOutType(m_v->settings.get(), LocalOutMode::Part));
        lines();
    }
    void cleanup() { m_v.reset(); }

    // A line confirmed at another workstation reaches the board and its ticket prints by the
    // notice (naming the desk, as a confirmation does), with the board's timer stopped.
    void followsNoticesWithoutItsTimer() {
        Captured printed;
        TfrmOutRoom w;
        w.timer()->stop();
        w.setTicketPrinters(capturing(printed));
        QVERIFY(activate(&w));
        QTRY_VERIFY(!w.ticketRunning());
        QCOMPARE(rows(w.grid()), 2);
        const auto other = m_v->tdb.connect();
        {
            Transaction t(*other);
            Query(*other, u("INSERT INTO DAYCONSUME(ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, TYPE, Valid, "
                            "PrintFlag, DisplayFlag) VALUES (4, 'Y2', '2026-12-13 18:20:00', 'D02', '', '', "
                            "'点单', 1, 0, 1)"))
                .exec();
            NotifyChange(*other, ChangeKind::Desk, QStringLiteral("B01"));
            t.commit();
        }
        QTRY_COMPARE_WITH_TIMEOUT(rows(w.grid()), 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(printed.ids.contains(4), 5000);
    }

    // A tick prints the new lines once, off the window's thread; a tick while the run is going
    // on, and the next tick, print nothing more.
    void tickPrintsNewLinesOnce() {
        Captured printed;
        TfrmOutRoom w;
        w.timer()->stop();
        w.setTicketPrinters(capturing(printed));
        QVERIFY(activate(&w));
        QCOMPARE(rows(w.grid()), 2);
        w.timerTick();
        QVERIFY(w.ticketRunning());
        QVERIFY(w.grid()->view()->isEnabled());
        w.timerTick();
        QTRY_VERIFY(!w.ticketRunning());
        QCOMPARE(printed.jobs.value(QStringLiteral("P-hot")), 2);
        QVERIFY(w.lbPrintFailure()->isHidden());
        w.timerTick();
        QTRY_VERIFY(!w.ticketRunning());
        QCOMPARE(printed.count(), 2);
    }

    // A station whose printer fails is named on the board, and its lines print on a later tick.
    void failedPrinterShown() {
        Captured printed;
        printed.failing << QStringLiteral("P-hot");
        TfrmOutRoom w;
        w.timer()->stop();
        w.setTicketPrinters(capturing(printed));
        QVERIFY(activate(&w));
        w.timerTick();
        QTRY_VERIFY(!w.ticketRunning());
        QVERIFY(w.lbPrintFailure()->isVisible());
        QVERIFY(w.lbPrintFailure()->text().contains(u("热菜间")));
        printed.failing.clear();
        w.timerTick();
        QTRY_VERIFY(!w.ticketRunning());
        QCOMPARE(printed.count(), 2);
        QVERIFY(w.lbPrintFailure()->isHidden());
    }

    // F6 after a tick: printed lines leave, the unprinted line stays; F3/F4 move; F5 refuses.
    void clearMoveAndDeskMap() {
        m_v->execPlain(QStringLiteral("UPDATE DAYCONSUME SET PrintFlag = 1 WHERE ID = 1"));
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOutRoom w;
        w.timer()->stop();
        QVERIFY(activate(&w));
        QCOMPARE(w.grid()->currentId(), 1);
        QCOMPARE(w.detail(QStringLiteral("NAME"))->text(), u("豉汁蒸排骨"));
        QCOMPARE(w.detail(QStringLiteral("SSName"))->text(), u("热菜"));
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(w.grid()->currentId(), 2);
        QCOMPARE(w.detail(QStringLiteral("DESKNAME"))->text(), u("牡丹厅"));
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(w.grid()->currentId(), 1);

        w.button("btnClear")->click();
        QCOMPARE(messages.lastText(), u("确定要清空当前全部点单记录吗？"));
        QCOMPARE(rows(w.grid()), 1);
        QCOMPARE(w.grid()->currentId(), 2);

        w.button("btnDeskMap")->click();
        QCOMPARE(messages.lastText(), u("该功能在本版本中尚未提供。"));
        QVERIFY(w.button("btnQuery")->isHidden() && w.button("btnSet")->isHidden());
    }

    // Reprints run on the ticket runner like the automatic runs: never on the window's thread,
    // so a dead printer cannot freeze the window. The query's "打印" prints the lines it listed,
    // not those that filter text typed since would match.
    void reprintsOnTheRunner() {
        MessageRecorder messages(QMessageBox::Yes);
        Captured printed;
        {
            TfrmOutRoom w;
            w.timer()->stop();
            w.setTicketPrinters(capturing(printed));
            QVERIFY(activate(&w));
            QCOMPARE(w.grid()->currentId(), 1);
            QTest::keyClick(&w, Qt::Key_F2);
            QCOMPARE(messages.lastText(), u("确定要重打当前选中的小票吗？"));
            QVERIFY(w.ticketRunning());
            QTRY_VERIFY(!w.ticketRunning());
            QCOMPARE(printed.ids, QList<qint64>{1});
        }
        TfrmQyBar q;
        q.setTicketPrinters(capturing(printed));
        QVERIFY(activate(&q));
        q.setCurrentPage(TfrmQyBar::LocalPage);
        type(q.edit("edDeskNo"), QStringLiteral("A"));
        q.bit(1)->click();
        QCOMPARE(rows(q.grid(TfrmQyBar::LocalPage)), 1);
        type(q.edit("edDeskNo"), QStringLiteral("B")); // typed, not yet asked for
        q.bit(2)->click();
        QCOMPARE(messages.lastText(), u("确定要重打当前列出的小票吗？"));
        QVERIFY(q.ticketRunning());
        QTRY_VERIFY(!q.ticketRunning());
        QCOMPARE(printed.ids, (QList<qint64>{1, 1}));
        q.bit(3)->click();
        QCOMPARE(messages.lastText(), u("确定要重打当前选中的小票吗？"));
        QTRY_VERIFY(!q.ticketRunning());
        QCOMPARE(printed.ids, (QList<qint64>{1, 1, 1}));
        QVERIFY(!printed.onWindowThread);
        QCOMPARE(printed.count(), 3);
    }

    // A reprint that finds nothing to print says so.
    void reprintWithNothingToPrint_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("asks");
        QTest::newRow("empty board") << "DELETE FROM DAYCONSUME" << false;
        // Every line listed, the selected one served by no station of this workstation.
        QTest::newRow("no station") << "UPDATE DAYCONSUME SET Valid = 0 WHERE ID <> 3" << true;
    }
    void reprintWithNothingToPrint() {
        QFETCH(QString, setup);
        QFETCH(bool, asks);
        QVERIFY(WriteLocalOutType(m_v->settings.get(), LocalOutMode::All));
        m_v->execPlain(setup);
        MessageRecorder messages(QMessageBox::Yes);
        Captured printed;
        TfrmOutRoom w;
        w.timer()->stop();
        w.setTicketPrinters(capturing(printed));
        QVERIFY(activate(&w));
        w.button("btnTicket")->click();
        if (asks)
            QCOMPARE(messages.messages().first().text, u("确定要重打当前选中的小票吗？"));
        QTRY_VERIFY(!w.ticketRunning());
        QTRY_COMPARE(messages.lastText(), u(texts::NothingToPrint));
        QCOMPARE(printed.count(), 0);
    }

    // The typed filters work on the loaded rows: a quote finds nothing and breaks nothing.
    void queryFilters_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("all, desk") << int(TfrmQyBar::AllPage) << "edAllDeskNo"
                                   << "B" << 1;
        QTest::newRow("all, quote") << int(TfrmQyBar::AllPage) << "edAllDeskNo"
                                    << "A' OR '1'='1" << 0;
        QTest::newRow("local, desk") << int(TfrmQyBar::LocalPage) << "edDeskNo"
                                     << "a0" << 1;
        QTest::newRow("local, dish quote") << int(TfrmQyBar::LocalPage) << "edFoodNo"
                                           << "'" << 0;
        QTest::newRow("local, operator") << int(TfrmQyBar::LocalPage) << "edBnNo"
                                         << "001" << 2;
    }
    void queryFilters() {
        QFETCH(int, page);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(int, expected);
        MessageRecorder messages(QMessageBox::Yes);
        TfrmQyBar w;
        QVERIFY(activate(&w));
        w.setCurrentPage(page);
        const int before = rows(w.grid(page));
        QCOMPARE(before, page == TfrmQyBar::AllPage ? 3 : 2);
        type(w.edit(edit.toLatin1().constData()), text);
        w.bit(1)->click();
        QCOMPARE(rows(w.grid(page)), expected);
        type(w.edit(edit.toLatin1().constData()), QString());
        w.bit(1)->click();
        QCOMPARE(rows(w.grid(page)), before);
        QVERIFY(messages.messages().isEmpty());
    }

    // "传菜" ticks the line; "出品" and "全出" empty the serving tab.
    void queryMarks() {
        MessageRecorder messages(QMessageBox::Yes);
        TfrmQyBar w;
        QVERIFY(activate(&w));
        QCOMPARE(w.grid(TfrmQyBar::AllPage)->currentId(), 1);
        w.bit(2)->click();
        QCOMPARE(messages.lastText(), u("确定要改变选中点单的传菜状态吗？"));
        const QList<DispatchLine> &all = w.grid(TfrmQyBar::AllPage)->model()->lines();
        QCOMPARE(all.last().ID, 1);
        QVERIFY(all.last().SendFlag);
        QCOMPARE(w.grid(TfrmQyBar::AllPage)->model()->index(2, 0).data().toString(), u("√"));

        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(w.currentPage(), int(TfrmQyBar::OutPage));
        QCOMPARE(rows(w.grid(TfrmQyBar::OutPage)), 2);
        w.bit(1)->click();
        QCOMPARE(messages.lastText(), u("A1台豉汁蒸排骨确定要出品吗？"));
        QCOMPARE(rows(w.grid(TfrmQyBar::OutPage)), 1);
        w.cbStation()->setChecked(true);
        QCOMPARE(w.lcbStation()->currentText(), u("热菜间"));
        QCOMPARE(rows(w.grid(TfrmQyBar::OutPage)), 1);
        w.bit(2)->click();
        QCOMPARE(messages.lastText(), u("当前点单确定要全部出品吗？"));
        QCOMPARE(rows(w.grid(TfrmQyBar::OutPage)), 0);
    }
};

QTEST_MAIN(TestUiBoard)
#include "tst_ui_board.moc"
