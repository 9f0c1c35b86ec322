// The bar and kitchen settings window and its desk list dialog, offscreen, on the back end of
// VZ_TEST_BACKEND.
#include "UiTest.h"

#include "DbGrid.h"
#include "DispatchTexts.h"
#include "EditableTable.h"
#include "KitchenStore.h"
#include "Messages.h"
#include "Routing.h"
#include "StationStore.h"
#include "Texts.h"
#include "TfrmInputSpecDesk.h"
#include "TfrmOutRoomSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace vz;
using namespace vz::test;

// Each test starts from a fresh Venue holding two departments, three desks (A01 and A02 in
// department 01, B01 in 02) and two saved stations: 11, which covers every desk, and 12, whose
// desks are kept by hand.
class TestUiStations : public QObject {
    Q_OBJECT

    std::unique_ptr<Venue> m_v;
    // Holds the "conf" folder of the settings file; blockSettingsFolder swaps that folder for a
    // plain file of the same name.
    std::unique_ptr<QTemporaryDir> m_conf;
    // The data module keeps a raw pointer to this object, so cleanup resets m_v before it.
    std::unique_ptr<WorkstationSettings> m_settings;

    // Lists the OUTDESK IDs of one station, sorted, so a test can compare them with a fixed list
    // such as {"11-A01", "11-A02"} whatever order the rows were written in.
    QStringList deskList(const QString &osno) {
        Query q(m_v->db(), QStringLiteral("SELECT ID FROM OUTDESK WHERE OSNO = :OSNO ORDER BY ID"));
        q.bind(QStringLiteral(":OSNO"), osno).exec();
        QStringList ids;
        while (q.next())
            ids << q.text(QStringLiteral("ID"));
        return ids;
    }

    // Leaves the settings file where nothing can be written: its folder becomes a plain file.
    void blockSettingsFolder() {
        // Moving the folder aside and putting a file at its old path means conf/ can no longer be
        // a folder, so any write of the settings file fails.
        QVERIFY(QDir(m_conf->path()).rename(QStringLiteral("conf"), QStringLiteral("conf-moved")));
        QFile blocker(m_conf->filePath(QStringLiteral("conf")));
        // The file only has to exist; it stays empty and closes when blocker leaves scope.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }

    void init() {
        // The two stations go through SaveStation, so their OUTDESK lists are built as the window
        // would build them.
        m_v = std::make_unique<Venue>(true);
        m_v->execPlain(u("INSERT INTO DEPARTSORT(DEPARTNO, DSName) VALUES('01', '大厅'), ('02', '包厢')"));
        m_v->execPlain(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES "
                         "('A01', '大厅1', '01', '01', '0', 1), ('A02', '大厅2', '01', '01', '0', 2), "
                         "('B01', '牡丹厅', '01', '02', '0', 3)"));
        // SDNO "0" gives station 11 every desk, which later shows as "所有房台" with three desks in
        // the detail pane.
        StationRow cold{QStringLiteral("11"), u("凉菜间"), QStringLiteral("03"), QStringLiteral("2"), 1,
                        QStringLiteral("0"),  {},          QStringLiteral("1")};
        QVERIFY(SaveStation(m_v->db(), {}, cold, QStringLiteral("001")).ok);
        // SDNO "2" makes station 12 the hand-kept one that localStationAndDeskDialog opens the
        // desk dialog on.
        StationRow rooms{QStringLiteral("12"),
                         u("包厢凉菜"),
                         QStringLiteral("03"),
                         QStringLiteral("2"),
                         1,
                         QStringLiteral("2"),
                         {},
                         QStringLiteral("1")};
        QVERIFY(SaveStation(m_v->db(), {}, rooms, QStringLiteral("001")).ok);

        // The window reads and writes LocalOutType in a settings file of its own folder.
        m_conf = std::make_unique<QTemporaryDir>();
        // The folder must exist before anything can write the settings file into it.
        QVERIFY(QDir().mkpath(m_conf->filePath(QStringLiteral("conf"))));
        m_settings =
            std::make_unique<WorkstationSettings>(m_conf->filePath(QStringLiteral("conf/Mezzor.ini")));
        // Nothing is stored in the new file, so each test starts with LocalOutType unset.
        m_v->dm->Settings = m_settings.get();
    }

    void cleanup() {
        m_v.reset();
        m_settings.reset();
        m_conf.reset();
    }

    // Per row: the PTNO and SDNO chosen, which of the copies box, department combo and desk button
    // should show, and the desks OUTDESK holds for station 11 after saving.
    void stationVisibility_data() {
        QTest::addColumn<QString>("ptno");
        QTest::addColumn<QString>("sdno");
        QTest::addColumn<bool>("copies");
        QTest::addColumn<bool>("department");
        QTest::addColumn<bool>("specDesk");
        QTest::addColumn<QStringList>("list"); // after saving

        // The three desks of init, so this list means every desk.
        const QStringList all{"11-A01", "11-A02", "11-B01"};
        QTest::newRow("no ticket, every desk") << "0"
                                               << "0" << false << false << false << all;
        // SDNO "1" with department 01 keeps only that department's desks, A01 and A02; B01 in 02
        // drops out.
        QTest::newRow("running list, one department")
            << "4"
            << "1" << true << true << false << QStringList{"11-A01", "11-A02"};
        // With desks by hand, the saved list still holds all three desks until the dialog changes
        // it.
        QTest::newRow("single tickets, desks by hand") << "2"
                                                       << "2" << true << false << true << all;
    }
    void stationVisibility() {
        QFETCH(QString, ptno);
        QFETCH(QString, sdno);
        QFETCH(bool, copies);
        QFETCH(bool, department);
        QFETCH(bool, specDesk);
        QFETCH(QStringList, list);
        MessageRecorder messages;
        TfrmOutRoomSet w;
        QVERIFY(activate(&w));
        w.setCurrentPage(TfrmOutRoomSet::StationsPage);
        QVERIFY(w.qy2()->locate({QStringLiteral("11")}));
        // Grid shows names, not codes.
        QCOMPARE(w.qy2()->data(w.qy2()->index(w.qy2()->currentRow(), 2)).toString(), u("凉菜厨房"));

        QVERIFY(w.combo("PTNO")->choose(ptno));
        QVERIFY(w.combo("SDNO")->choose(sdno));
        if (department)
            QVERIFY(w.combo("DEPARTNO")->choose("01"));
        // Choosing in the combos alone puts the table into Edit; no separate edit command is
        // needed.
        QCOMPARE(w.qy2()->state(), EditableTable::State::Edit);
        // Run before and after saving, so visibility must follow the chosen values both while
        // editing and once the row is reloaded.
        const auto check = [&] {
            QCOMPARE(w.spCopies()->isVisible(), copies);
            QCOMPARE(w.combo("DEPARTNO")->isVisible(), department);
            QCOMPARE(w.btnSpecDesk()->isVisible(), specDesk);
        };
        check();
        QVERIFY(!w.btnSpecDesk()->isEnabled()); // the dialog works on a saved station

        w.btnOk()->click();
        // QVERIFY2 prints the last message if saving raised any.
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(w.qy2()->state(), EditableTable::State::Browse);
        QCOMPARE(w.qy2()->text("OSNO"), QStringLiteral("11"));
        check();
        QCOMPARE(w.btnSpecDesk()->isEnabled(), true);
        QCOMPARE(deskList("11"), list);
    }

    // The kitchen screen's settings are edited with the station and saved with it; thresholds out
    // of order are refused and nothing is written.
    void screenSettings_data() {
        // Warn and late thresholds in minutes; a row saves only when warn comes before late, as 8
        // before 15 does and 25 after 15 does not.
        QTest::addColumn<int>("warn");
        QTest::addColumn<int>("late");
        QTest::addColumn<bool>("saved");
        QTest::newRow("amber before red") << 8 << 15 << true;
        QTest::newRow("amber after red") << 25 << 15 << false;
    }
    void screenSettings() {
        QFETCH(int, warn);
        QFETCH(int, late);
        QFETCH(bool, saved);
        MessageRecorder messages;
        TfrmOutRoomSet w;
        QVERIFY(activate(&w));
        w.setCurrentPage(TfrmOutRoomSet::StationsPage);
        QVERIFY(w.qy2()->locate({QStringLiteral("11")}));
        // Station 11 starts with Paper mode, 10 warn minutes and sound on.
        QCOMPARE(w.cbScreenMode()->currentIndex(), int(ScreenMode::Paper));
        QCOMPARE(w.spWarnMinutes()->value(), 10);
        QVERIFY(w.chkScreenSound()->isChecked());
        w.cbScreenMode()->setCurrentIndex(int(ScreenMode::Screen));
        w.spWarnMinutes()->setValue(warn);
        w.spLateMinutes()->setValue(late);
        w.chkScreenSound()->setChecked(false);
        QCOMPARE(w.qy2()->state(), EditableTable::State::Edit);
        w.btnOk()->click();
        // Read back from the database in both cases, so the refused row proves nothing was
        // written: mode stays Paper and warn stays 10.
        const ScreenSettings s = LoadScreenSettings(m_v->db(), QStringLiteral("11"));
        if (saved) {
            QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
            QCOMPARE(s.mode, ScreenMode::Screen);
            QCOMPARE(s.warnMinutes, warn);
            QCOMPARE(s.lateMinutes, late);
            QVERIFY(!s.sound);
        } else {
            QCOMPARE(messages.lastText(), u(texts::ScreenThresholdsBad));
            QCOMPARE(s.mode, ScreenMode::Paper);
            QCOMPARE(s.warnMinutes, 10);
        }
    }

    void localOutTypeRadio() {
        MessageRecorder messages;
        {
            TfrmOutRoomSet w;
            QVERIFY(activate(&w));
            QCOMPARE(w.currentPage(), int(TfrmOutRoomSet::LocalPage));
            QCOMPARE(w.rbAll()->text(), u(texts::LocalOutTypeAll));
            // Nothing stored yet: the mode in force for the tickets, with a note on the rest.
            QVERIFY(!w.rbAll()->isChecked() && w.rbPart()->isChecked());
            QVERIFY(w.lbLocalOutTypeUnset()->isVisible());
            QCOMPARE(w.lbLocalOutTypeUnset()->text(), u(texts::LocalOutTypeUnset));
            w.rbPart()->click();
            QVERIFY(w.lbLocalOutTypeUnset()->isHidden());
            // A fresh settings object on the same path reads the file itself, so this shows the
            // click wrote "Part" to disk.
            QCOMPARE(WorkstationSettings(m_settings->path()).softValue("LocalOutType"),
                     QStringLiteral("Part"));
        }
        // A second window reads the stored value back.
        TfrmOutRoomSet w;
        QVERIFY(activate(&w));
        QVERIFY(w.rbPart()->isChecked());

        blockSettingsFolder();
        w.rbAll()->click();
        // The failed write names the settings file's path.
        QCOMPARE(messages.lastText(), u(texts::LocalOutTypeNotSaved).arg(m_settings->path()));
        // The radio falls back to the stored Part, and both mode lookups still give Part.
        QVERIFY(w.rbPart()->isChecked() && !w.rbAll()->isChecked());
        QCOMPARE(LocalOutModeForTickets(*m_v->dm), LocalOutMode::Part);
        QCOMPARE(LocalOutModeForStockAndList(*m_v->dm), LocalOutMode::Part);
    }

    void localStationAndDeskDialog() {
        MessageRecorder messages;
        TfrmOutRoomSet w;
        QVERIFY(activate(&w));
        // Opening the window leaves a row in WORKSTATIONSTATUS under this workstation's name.
        Query status(m_v->db(),
                     QStringLiteral("SELECT \"window\" FROM WORKSTATIONSTATUS WHERE WSNAME = :WS"));
        status.bind(QStringLiteral(":WS"), m_v->dm->Context.ComputerName).exec();
        QVERIFY(status.next());
        QCOMPARE(status.text(QStringLiteral("window")), u(texts::OutRoomSetReport));
        QVERIFY(w.qy1()->isEmpty());
        QVERIFY(w.cbPrinter()->findText(u(texts::PdfPrinterName)) >= 0);

        // Adds a local station for 11, with a printer address typed into the editable combo.
        w.btnAdd()->click();
        QVERIFY(w.cbLocalStation()->choose("11"));
        type(w.cbPrinter()->lineEdit(), QStringLiteral("escpos://192.168.1.50:9100"));
        w.btnOk()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(w.qy1()->count(), 1);
        QCOMPARE(w.qy1()->text("WSNAME"), m_v->dm->Context.ComputerName);
        // Only the ID's length is checked, since its value is generated.
        QCOMPARE(w.qy1()->text("ID").size(), 14);
        QCOMPARE(w.qy1()->data(w.qy1()->index(0, 0)).toString(), u("凉菜间"));
        QCOMPARE(w.detail("lbOUTNAME")->text(), u("凉菜厨房"));
        QCOMPARE(w.detail("lbSDNAME")->text(), u("所有房台"));
        // All three desks, since station 11 covers every desk.
        QCOMPARE(w.detailDesks()->count(), 3);

        // The desks of the hand-kept station, through its dialog.
        w.setCurrentPage(TfrmOutRoomSet::StationsPage);
        QVERIFY(w.qy2()->locate({QStringLiteral("12")}));
        QVERIFY(w.btnSpecDesk()->isVisible() && w.btnSpecDesk()->isEnabled());
        bool shown = false;
        // The callback is set up before the click that opens the modal dialog; shown confirms it
        // ran.
        whenModal<TfrmInputSpecDesk>([&](TfrmInputSpecDesk *d) {
            shown = true;
            // Waits for the dialog's desk query to open before editing.
            QTRY_VERIFY(d->qy()->isOpen());
            QCOMPARE(d->lbStation()->text(), u("出品方式：包厢凉菜"));
            d->btnAdd()->click();
            QVERIFY(d->cbDesk()->choose("B01"));
            d->btnOk()->click();
            QCOMPARE(d->qy()->count(), 1);
            QCOMPARE(d->qy()->data(d->qy()->index(0, 0)).toString(), u("牡丹厅"));
            // The same desk twice is a duplicate key.
            d->btnAdd()->click();
            QVERIFY(d->cbDesk()->choose("B01"));
            d->btnOk()->click();
            QCOMPARE(messages.lastText(), u(texts::RowTaken));
            // Cancel drops the refused row, so exiting saves only B01, as the check below
            // confirms.
            d->btnCancel()->click();
            d->btnExit()->click();
        });
        w.btnSpecDesk()->click();
        QVERIFY(shown);
        QCOMPARE(deskList("12"), QStringList{"12-B01"});
    }
};

// QTEST_MAIN runs each private slot, with init before and cleanup after every test.
QTEST_MAIN(TestUiStations)
#include "tst_ui_stations.moc"
