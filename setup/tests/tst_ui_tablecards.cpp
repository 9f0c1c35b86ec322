// The sheet of table cards as printed from its preview: every chosen desk has its card, and each
// card's QR code, read back from the printed page and from the preview's own page, is the symbol
// libqrencode makes of the desk's link, square, whole and inside its quiet zone.
#include "DeskSetupTexts.h"
#include "GuestKeyTexts.h"
#include "GuestKeys.h"
#include "Messages.h"
#include "PageStore.h"
#include "PdfText.h"
#include "PreviewDialogs.h"
#include "ReportArchive.h"
#include "TfraRpView.h"
#include "TfrmPreview.h"
#include "TfrmRepTableCards.h"
#include "UiTest.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <qrencode.h>

using namespace vz;
using namespace vz::test;

namespace {

constexpr int Dpi = 300;
constexpr double PixelsPerMm = Dpi / 25.4;

// Seven desks, so the sheet has a second page with one card on it.
const char *const venue[] = {
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅')",
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('02', '包房')",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('101', '大厅01', '', '01', "
    "'0', 1)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('102', '大厅02', '', '01', "
    "'0', 2)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('103', '大厅03', '', '01', "
    "'0', 3)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('104', '大厅04', '', '01', "
    "'0', 4)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('105', '大厅05', '', '01', "
    "'0', 5)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('201', '牡丹厅', '', '02', "
    "'0', 1)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('202', '芙蓉厅', '', '02', "
    "'0', 2)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('203', '荷花厅', '', '02', "
    "'0', 3)",
};

// One sheet of the PDF at Dpi, in grey; null when pdftoppm fails.
QImage pdfSheet(const QString &path, int sheet, const QString &dir) {
    const QString prefix = dir + QStringLiteral("/sheet%1").arg(sheet);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(Dpi),
             QStringLiteral("-f"), QString::number(sheet), QStringLiteral("-l"), QString::number(sheet),
             QStringLiteral("-singlefile"), path, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// The preview's page as the screen draws it, at Dpi.
QImage previewPage(const PageStore &store, int index) {
    const QSizeF paper = store.pageLayout().fullRect(QPageLayout::Millimeter).size();
    QImage image(qRound(paper.width() * PixelsPerMm), qRound(paper.height() * PixelsPerMm),
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    store.paintPage(p, index, PixelsPerMm, PixelsPerMm);
    return image;
}

// The modules libqrencode makes of a text, as the cards are to carry them: level H, row by row.
QList<QBitArray> expectedModules(const QString &text) {
    QRcode *code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_H, QR_MODE_8, 1);
    if (!code)
        return {};
    QList<QBitArray> rows;
    for (int y = 0; y < code->width; ++y) {
        QBitArray row(code->width);
        for (int x = 0; x < code->width; ++x)
            row.setBit(x, code->data[y * code->width + x] & 1);
        rows << row;
    }
    QRcode_free(code);
    return rows;
}

bool darkAt(const QImage &image, QPointF mm) {
    const QPoint px((mm * PixelsPerMm).toPoint());
    return image.valid(px) && qGray(image.pixel(px)) < 128;
}

// What differs between the symbol drawn in image at symbol (mm) and the expected modules: the
// centre of each module, a ring of quiet zone all round, and the symbol's dark extent, which
// must be the square of the symbol, not smaller (cut) nor larger (smudged). Empty when nothing.
QString compareSymbol(const QImage &image, const QRectF &symbol, const QList<QBitArray> &modules) {
    const int n = int(modules.size());
    if (n == 0 || symbol.isEmpty())
        return QStringLiteral("no symbol");
    if (qAbs(symbol.width() - symbol.height()) > 1e-6)
        return QStringLiteral("symbol %1 x %2 mm is not square").arg(symbol.width()).arg(symbol.height());
    const double m = symbol.width() / n;
    auto centre = [&](int x, int y) { return symbol.topLeft() + QPointF((x + 0.5) * m, (y + 0.5) * m); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (darkAt(image, centre(x, y)) != modules.at(y).testBit(x))
                return QStringLiteral("module %1,%2 is %3")
                    .arg(x)
                    .arg(y)
                    .arg(modules.at(y).testBit(x) ? "light" : "dark");
    for (int ring = 1; ring <= 3; ++ring)
        for (int i = -ring; i < n + ring; ++i)
            for (const QPointF c :
                 {centre(i, -ring), centre(i, n - 1 + ring), centre(-ring, i), centre(n - 1 + ring, i)})
                if (darkAt(image, c))
                    return QStringLiteral("quiet zone dark at %1,%2 mm").arg(c.x()).arg(c.y());
    // The finder patterns put dark pixels on every edge of the symbol: its dark extent, measured
    // across the quiet zone, is the symbol itself.
    const QRect area =
        QRectF(symbol.topLeft() * PixelsPerMm, symbol.size() * PixelsPerMm)
            .adjusted(-3 * m * PixelsPerMm, -3 * m * PixelsPerMm, 3 * m * PixelsPerMm, 3 * m * PixelsPerMm)
            .toRect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const double side = symbol.width() * PixelsPerMm;
    const double width = right - left + 1, height = bottom - top + 1;
    if (qAbs(width - side) > 2 || qAbs(height - side) > 2)
        return QStringLiteral("dark extent %1 x %2 px, the symbol %3 px").arg(width).arg(height).arg(side);
    return {};
}

} // namespace

class TestUiTableCards : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    QTemporaryDir m_documents;
    Connection &db() { return m_dm->db(); }

private slots:
    void initTestCase() {
        for (const char *tool : {"pdftotext", "pdftoppm"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("poppler-utils are not installed");
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        RegisterTableCards();
        ReportArchive::setFolder(m_documents.path());
    }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"), u("粤香楼酒家"));
        for (const char *sql : venue)
            run(db(), u(sql));
        QVERIFY(
            SaveGuestLinkBase(db(), QStringLiteral("http://192.168.1.20:8080"), QStringLiteral("001")).ok);
    }

    void cleanup() {
        PreviewDialogs::setHandlers({});
        m_dm.reset();
        m_db.reset();
    }

    void printedCardsCarryEachDeskAndItsLink() {
        // All but 202; 203 chosen before the others, and a desk that is not there.
        const QStringList chosen{QStringLiteral("203"), QStringLiteral("101"), QStringLiteral("102"),
                                 QStringLiteral("103"), QStringLiteral("104"), QStringLiteral("105"),
                                 QStringLiteral("201"), QStringLiteral("999")};
        GuestKeys(db()).MakeMissing(chosen + QStringList{QStringLiteral("202")});

        QTemporaryDir out;
        const QString printed = out.filePath(QStringLiteral("cards.pdf"));
        PreviewDialogs::setHandlers({.pdfFileName = [&](QWidget *, const QString &) { return printed; },
                                     .hasPrinter = [] { return false; }});
        MessageRecorder messages;
        TfrmPreview w;
        w.setReportName(QString::fromLatin1(texts::CardsReportName));
        w.setArguments({{QStringLiteral("Desks"), chosen}});
        QVERIFY(activate(&w));
        QSignalSpy done(&w, &TfrmPreview::generationFinished);
        w.Timer1Timer();
        QVERIFY(done.wait(60000));
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        const PageStore &store = *w.pages();
        QCOMPARE(store.count(), 2); // six cards a page
        w.fraRpView1()->btnPrint()->click();
        // To look at the sheet: VZ_KEEP_PRINTED=DIR keeps a copy there.
        if (const QString keep = qEnvironmentVariable("VZ_KEEP_PRINTED"); !keep.isEmpty())
            QFile::copy(printed, keep + QStringLiteral("/tablecards.pdf"));

        QString why;
        QList<QStringList> sheets;
        for (const PrintedSheet &sheet : ReadPdf(printed, &why))
            sheets << sheet.texts();
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(sheets.size(), 2);
        const auto *report = qobject_cast<TfrmRepTableCards *>(w.report());
        QVERIFY(report);
        // The cards follow the desk map: the hall first, 203 last, on the second sheet alone.
        const QList<QPair<QString, QString>> desks = {
            {QStringLiteral("101"), u("大厅01")}, {QStringLiteral("102"), u("大厅02")},
            {QStringLiteral("103"), u("大厅03")}, {QStringLiteral("104"), u("大厅04")},
            {QStringLiteral("105"), u("大厅05")}, {QStringLiteral("201"), u("牡丹厅")},
            {QStringLiteral("203"), u("荷花厅")}};
        for (int i = 0; i < desks.size(); ++i) {
            const auto &[no, name] = desks.at(i);
            const QStringList &words = sheets.at(i / 6);
            QVERIFY2(words.contains(no) && words.contains(name),
                     qPrintable(no + QStringLiteral(" not on its sheet")));
            const QString key = GuestKeys(db()).KeyOf(no);
            QCOMPARE(report->linkOf(no), QStringLiteral("http://192.168.1.20:8080/t/") + key);
        }
        for (const QStringList &words : sheets) {
            QVERIFY(!words.contains(QStringLiteral("202")) && !words.contains(QStringLiteral("999")));
            QCOMPARE(words.count(u("粤香楼酒家")),
                     words.count(u("扫码点餐")) + (&words == &sheets.first() ? 1 : 0));
        }
        QCOMPARE(sheets.at(0).count(u("扫码点餐")), 6);
        QCOMPARE(sheets.at(1).count(u("扫码点餐")), 1);

        // The symbols of the first card of each sheet, a card in the right column and one in
        // the last row, on paper and on screen.
        const QImage papers[] = {pdfSheet(printed, 1, out.path()), pdfSheet(printed, 2, out.path())};
        for (const QImage &paper : papers)
            QVERIFY(!paper.isNull());
        for (const QString &desk :
             {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("105"), QStringLiteral("203")}) {
            const int sheet = desk == QLatin1String("203") ? 2 : 1;
            const QList<QBitArray> modules = expectedModules(report->linkOf(desk));
            const QRectF symbol = report->symbolRectOf(desk);
            const QImage &paper = papers[sheet - 1];
            QString wrong = compareSymbol(paper, symbol, modules);
            QVERIFY2(wrong.isEmpty(), qPrintable(desk + QStringLiteral(" printed: ") + wrong));
            wrong = compareSymbol(previewPage(store, sheet - 1), symbol, modules);
            QVERIFY2(wrong.isEmpty(), qPrintable(desk + QStringLiteral(" preview: ") + wrong));
        }
    }

    // The sheet is refused, with the reason, rather than printed with a link that opens nothing.
    void noCardWithoutLink_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no link base") << QString() << true << u(texts::guestkey::LinkBaseMissing);
        QTest::newRow("desk without key") << QStringLiteral("http://192.168.1.20:8080") << false
                                          << u(texts::CardNoKey).arg(QStringLiteral("101"));
    }
    void noCardWithoutLink() {
        QFETCH(QString, base);
        QFETCH(bool, keyed);
        QFETCH(QString, message);
        SetSysVariable(db(), QString::fromLatin1(GuestLinkBaseVariable), base);
        if (keyed)
            GuestKeys(db()).EnsureKey(QStringLiteral("101"));
        MessageRecorder messages;
        TfrmPreview w;
        w.setReportName(QString::fromLatin1(texts::CardsReportName));
        w.setArguments({{QStringLiteral("Desks"), QStringList{QStringLiteral("101")}}});
        QVERIFY(activate(&w));
        QSignalSpy done(&w, &TfrmPreview::generationFinished);
        w.Timer1Timer();
        QVERIFY(done.wait(60000));
        QVERIFY2(messages.lastText().contains(message), qPrintable(messages.lastText()));
        QVERIFY(qobject_cast<TfrmRepTableCards *>(w.report())->symbolRectOf(QStringLiteral("101")).isNull());
    }
};

QTEST_MAIN(TestUiTableCards)
#include "tst_ui_tablecards.moc"
