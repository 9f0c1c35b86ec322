// Writes the kitchen tickets of every style "2" to "9" for a small fixture as PDF files, drawn
// exactly as the PDF file printer draws them, so their layout can be looked at:
//   vz_ticket_pdfs FOLDER
// One file per print job: "style<N>-<job>.pdf", a page per copy.
#include "DispatchTickets.h"
#include "TicketPrinter.h"
#include "TicketTexts.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using namespace vz;

namespace {

// Line a has whole-unit amounts and a remark; line b has a long name, a different order type and
// amounts given through fromRaw.
QList<DispatchLine> fixture() {
    DispatchLine a;
    a.ID = 1024;
    a.DESKNO = QStringLiteral("A01");
    a.DESKNAME = QStringLiteral("A1");
    a.FOODNO = QStringLiteral("D02");
    a.NAME = QStringLiteral("豉汁蒸排骨");
    a.UNIT = QStringLiteral("份");
    a.TYPE = QStringLiteral("点单");
    a.REMARK = QStringLiteral("少辣 走葱");
    a.BNNAME = QStringLiteral("张敏");
    a.ORDERCOUNT = Money::units(1);
    a.PRICE = Money::units(38);
    a.TOTALMONEY = Money::units(38);
    a.CONSUMETIME = QDateTime(QDate(2026, 12, 13), QTime(18, 5));

    DispatchLine b;
    b.ID = 1025;
    b.DESKNO = QStringLiteral("B01");
    b.DESKNAME = QStringLiteral("牡丹厅");
    b.FOODNO = QStringLiteral("10086");
    b.NAME = QStringLiteral("金牌脆皮烧鹅拼叉烧饭"); // ten characters: six are printed
    b.UNIT = QStringLiteral("例");
    b.TYPE = QStringLiteral("赠单");
    b.BNNAME = QStringLiteral("欧阳晓峰");
    b.ORDERCOUNT = Money::fromRaw(15000);
    b.PRICE = Money::fromRaw(685000);
    b.TOTALMONEY = Money::fromRaw(1027500);
    b.CONSUMETIME = QDateTime(QDate(2026, 12, 13), QTime(18, 12));
    return {a, b};
}

// Copies the composed point size, lines and copies into a job with the shared title and font, and
// returns WriteTicketPdf's result.
bool write(const QString &file, const ComposedTicket &t) {
    TicketJob job;
    job.title = tr8(texts::TicketJobTitle);
    job.fontFamily = tr8(texts::TicketFont);
    job.pointSize = t.pointSize;
    job.lines = t.lines;
    job.copies = t.copies;
    return WriteTicketPdf(file, job);
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    if (app.arguments().size() < 2) {
        out << "usage: vz_ticket_pdfs FOLDER" << Qt::endl;
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    // The result of mkpath is not checked; a folder that cannot be made shows up as the first
    // failed write.
    QDir().mkpath(folder.path());
    const QDateTime now(QDate(2026, 12, 13), QTime(18, 15));
    const QString station = QStringLiteral("热菜间");
    const QList<DispatchLine> lines = fixture();
    for (char style = '2'; style <= '9'; ++style) {
        const QString ptno(QLatin1Char{style});
        int job = 0;
        // Styles with a second pass compose the fixture twice, with the second-pass flag set only
        // on the second pass.
        for (int pass = 0; pass < (StyleHasSecondPass(ptno) ? 2 : 1); ++pass) {
            // Each pass starts with the header due; once a running-list ticket has been composed,
            // later tickets in that pass get false.
            bool headerDue = true;
            for (const DispatchLine &line : lines) {
                const ComposedTicket t = ComposeTicket(line, station, ptno, 2, pass == 1, headerDue, now);
                // Tickets that are skipped use no job number.
                if (t.lines.isEmpty() || t.copies < 1)
                    continue;
                if (t.runningList)
                    headerDue = false;
                // job counts on across both passes of a style, giving names such as style5-1.pdf
                // and style5-2.pdf.
                const QString file = folder.filePath(QStringLiteral("style%1-%2.pdf").arg(ptno).arg(++job));
                // The first failed write stops the program with 1; files already written stay.
                if (!write(file, t)) {
                    out << "cannot write " << file << Qt::endl;
                    return 1;
                }
                out << file << "  " << t.copies << " copies, " << t.pointSize << " pt" << Qt::endl;
            }
        }
    }
    return 0;
}
