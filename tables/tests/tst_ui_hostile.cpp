// The hostile values of the soak tool typed into the fields of the ordering, checkout and
// material document windows on the demo venue: each is refused with the window's own sentence or
// taken as the field shows it, and nothing is stored that the field did not show.
#include "DemoData.h"
#include "Hostile.h"
#include "MaterialStore.h"
#include "MaterialTexts.h"
#include "Messages.h"
#include "OrderStore.h"
#include "Texts.h"
#include "TfrmCheckAccount.h"
#include "TfrmOrder.h"
#include "TfrmQueryhpmx.h"
#include "UiTest.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace vz;
using namespace vz::test;

namespace {

// A message the user can act on: the system's Chinese, no database text.
bool clear(const QString &message) {
    // A message counts as clear only if it has at least one Han character, names none of the
    // listed SQL words or driver names as a whole word, and is not the system-busy sentence, which
    // tells the cashier nothing about the field.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    static const QRegularExpression database(
        QStringLiteral("\\b(SELECT|INSERT|UPDATE|DELETE|ERROR|QPSQL|QSQLITE|constraint)\\b"));
    return han.match(message).hasMatch() && !database.match(message).hasMatch() &&
           message != u(texts::SystemBusy);
}

// Joins every recorded message with '|' in the order shown, so a failing check prints all that was
// said; this is an empty string when nothing was shown.
QString said(const MessageRecorder &m) {
    QStringList out;
    for (const MessageRequest &r : m.messages())
        out << r.text;
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestUiHostile : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    Connection &db() { return m_dm->db(); }
    // Returns the first column of the first row as text, or an empty string when the query yields
    // no row; :p is bound only when the SQL names it, so lookups without a parameter, such as the
    // MIN queries, bind nothing.
    QString one(const QString &sql, const QString &param = {}) {
        Query q(db(), sql);
        if (sql.contains(QLatin1String(":p")))
            q.bind(QStringLiteral(":p"), param);
        q.exec();
        return q.next() ? q.raw().value(0).toString() : QString();
    }
    // The data column shared by the three data-driven tests: one row per hostile value, named
    // after it, so each test runs once for every value.
    static void values() {
        QTest::addColumn<QString>("value");
        for (const HostileValue &v : HostileValues())
            QTest::newRow(qPrintable(v.name)) << v.text;
    }
    // Every message clear, or the test fails naming it.
    static void allClear(const MessageRecorder &m) {
        // QVERIFY2 returns only from this helper; the failure is still recorded, and the calling
        // test carries on to its next step.
        for (const MessageRequest &r : m.messages())
            QVERIFY2(clear(r.text), qPrintable(r.text));
    }

private slots:
    // The demo database is built once for every row of every test, so rows share state; for
    // example, each ordering row leaves one more line on desk 102's record for the rows after it.
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        m_db = std::make_unique<TestDatabase>();
        {
            auto c = m_db->connect();
            CreateDemoDatabase(*c, TestDatabase::password(), true);
        }
        m_dm = adoptLoggedIn(*m_db, u("王建国"), u("系统管理员"));
        m_dm->Context.ComputerName = QStringLiteral("CASHIER1");
        // Bills are saved, never printed.
        QVERIFY(SetSysVariable(db(), QStringLiteral("PrintSet"), QStringLiteral("1")));
    }
    void cleanupTestCase() {
        m_dm.reset();
        m_db.reset();
    }

    // The ordering window: the search as one types, the quantity, the price and the remarks of a
    // new line, then the confirmation.
    void ordering_data() { values(); }
    void ordering() {
        QFETCH(QString, value);
        const QString desk = QStringLiteral("102");
        const QString xflsh =
            one(QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE DESKNO = :p AND BALAFLAG = 0"), desk);
        QVERIFY(!xflsh.isEmpty());
        const QString lines = QStringLiteral("SELECT COUNT(*) FROM DAYCONSUME WHERE XFLSH = :p");
        // Counted before the window opens, because earlier rows have already added lines to this
        // record.
        const int before = one(lines, xflsh).toInt();
        MessageRecorder messages(QMessageBox::Yes);
        TfrmOrder w(nullptr, xflsh, desk);
        QVERIFY(activate(&w));

        type(w.edSearch(), value);
        const QString typed = w.edSearch()->text().trimmed();
        // Each dish the search lists must start, ignoring case, with the trimmed text either in
        // its code or in its quick code; a value that matches nothing leaves the grid empty, and
        // the loop checks nothing.
        for (int r = 0; r < w.gridDishes()->rowCount(); ++r) {
            const QString no = w.gridDishes()->item(r, 0)->text();
            const QString quick = one(QStringLiteral("SELECT SHORTCAT FROM CONTENTS WHERE FOODNO = :p"), no);
            QVERIFY2(no.startsWith(typed, Qt::CaseInsensitive) ||
                         quick.startsWith(typed, Qt::CaseInsensitive),
                     qPrintable(no + QStringLiteral(" listed for ") + typed));
        }

        // A real dish code entered after the hostile search must still start a pending line, so
        // the field checks that follow have a line to change.
        type(w.edSearch(), QStringLiteral("1002"));
        w.SearchEnter();
        QVERIFY(w.currentLineId() != 0);
        // Finds the window's current line among the record's pending lines, or a default
        // PendingRow when it is not there.
        const auto pending = [&] {
            for (const PendingRow &r : OrderStore::forWorkstation(*m_dm).PendingLines(xflsh))
                if (r.id == w.currentLineId())
                    return r;
            return PendingRow{};
        };
        type(w.edCount(), value);
        const QString countShown = w.edCount()->text();
        w.CountEdited();
        allClear(messages);
        const PendingRow afterCount = pending();
        // Only when nothing was said must the stored count equal the box's text; text that does
        // not parse falls back to the stored count, so the comparison cannot fail on it. Either
        // way the count stays within 0 to 999 units.
        if (messages.messages().isEmpty())
            QCOMPARE(afterCount.count, Money::parse(countShown.trimmed()).value_or(afterCount.count));
        QVERIFY(afterCount.count >= Money() && afterCount.count <= Money::units(999));
        type(w.edPrice(), value);
        w.PriceEdited();
        allClear(messages);
        QCOMPARE(pending().price, Money::units(42)); // not a market-price dish: its price stays

        // The remark is typed into the combo's line edit and editingFinished is emitted, as
        // leaving the field would do.
        type(w.cbRemark()->lineEdit(), value);
        const QString remarkShown = w.cbRemark()->currentText().trimmed();
        emit w.cbRemark()->lineEdit()->editingFinished();
        allClear(messages);
        messages.clear();
        // Confirming must add exactly one line whatever was typed; if not, every message shown is
        // printed.
        w.ConfirmClick();
        allClear(messages);
        QVERIFY2(one(lines, xflsh).toInt() == before + 1, qPrintable(said(messages)));
        // Ordered by ID, newest first, so one() reads the remark of the line just confirmed, which
        // must equal the trimmed text the combo showed.
        const QString stored =
            one(QStringLiteral("SELECT REMARK FROM DAYCONSUME WHERE XFLSH = :p ORDER BY ID DESC"), xflsh);
        QCOMPARE(stored, remarkShown);
    }

    // The checkout window: what was collected and a payment line, saved by "F2 打印" as a pre-bill.
    void checkout_data() { values(); }
    void checkout() {
        QFETCH(QString, value);
        const QString desk = QStringLiteral("103");
        // What the desk's receipt holds: collected, and the sum of its payment lines.
        const auto receipt = [&] {
            // The open record's SKLSH is looked up on each call; the result is "collected/sum of
            // payment lines", both passed through Money so the texts before and after compare
            // alike.
            const QString sklsh =
                one(QStringLiteral("SELECT SKLSH FROM OPENDESK WHERE DESKNO = :p AND BALAFLAG = 0"), desk);
            return Money::fromSql(
                       one(QStringLiteral("SELECT TRUEMONEY FROM RECEMONEY WHERE SKLSH = :p"), sklsh))
                       .toString() +
                   QLatin1Char('/') +
                   Money::fromSql(
                       one(QStringLiteral("SELECT SUM(SKMONEY) FROM SKMXB WHERE SKLSH = :p"), sklsh))
                       .toString();
        };
        const QString before = receipt();
        MessageRecorder messages(QMessageBox::Yes);
        TfrmCheckAccount w(nullptr, desk);
        QVERIFY(activate(&w));
        type(w.edTrueMoney(), value);
        // The payment line with code "03" gets the same hostile value as the collected field.
        w.setPayAmount(QStringLiteral("03"), value);
        const QString trueShown = w.edTrueMoney()->text().trimmed();
        const QString payShown = w.payAmount(QStringLiteral("03")).trimmed();
        // F2 is sent to the window itself, the key that saves the pre-bill.
        QTest::keyClick(&w, Qt::Key_F2);
        allClear(messages);
        // Any message means the save was refused, and then the receipt must be unchanged.
        if (!messages.messages().isEmpty()) {
            QCOMPARE(receipt(), before); // refused, nothing saved
            return;
        }
        // Saved: exactly what the fields showed.
        QCOMPARE(receipt(), Money::parse(trueShown).value_or(Money()).toString() + QLatin1Char('/') +
                                Money::parse(payShown).value_or(Money()).toString());
    }

    // A material document's line dialog: the code, the quantity, the price and the remark.
    void documentLine_data() { values(); }
    void documentLine() {
        QFETCH(QString, value);
        // A fresh pending purchase document per row, saved so that it has a WLNO for the dialog to
        // open.
        MaterialDocument doc;
        doc.STNO = QStringLiteral("1");
        doc.UINO = one(QStringLiteral("SELECT MIN(UINO) FROM UNITINFO"));
        doc.DJDATE = QDate::currentDate();
        QVERIFY(SavePendingDocument(db(), m_dm->local(), doc, QStringLiteral("001")));
        // The smallest dish code of type '01', used below as a code that is known to exist.
        const QString item = one(QStringLiteral("SELECT MIN(FOODNO) FROM CONTENTS WHERE FTNO = '01'"));
        MessageRecorder messages(QMessageBox::Ok);
        TfrmQueryhpmx d(doc.WLNO, DocKind::Purchase);
        QVERIFY(activate(&d));

        type(d.edCode(), value);
        d.CodeEntered();
        allClear(messages);
        const int linesByCode = d.grLines()->rowCount();
        // A refused code must list no lines; when lines are listed, the first pending line's code
        // starts with what the code field shows.
        QVERIFY2(linesByCode == 0 || messages.messages().isEmpty(), qPrintable(said(messages)));
        if (linesByCode > 0)
            QVERIFY(LoadPendingLines(m_dm->local(), doc.WLNO)
                        .first()
                        .FOODNO.startsWith(d.edCode()->text().trimmed()));

        messages.clear();
        // With a real code entered, no message may appear, so the rounds below start from a
        // working line.
        type(d.edCode(), item);
        d.CodeEntered();
        QVERIFY(messages.messages().isEmpty());
        // The quantity box takes only what makes a number; the other fields take anything.
        const auto typeQuantity = [&d](const QString &text) {
            d.edQuantity()->clear();
            for (const QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(d.edQuantity(), &press);
            }
        };
        // A null entry stands for the quantity box. Each of the three rounds resets the quantity
        // to 2, the price to 3 and the remark to empty, then puts the hostile value in one field.
        for (QLineEdit *field : {static_cast<QLineEdit *>(nullptr), d.edPrice(), d.edRemark()}) {
            typeQuantity(QStringLiteral("2"));
            type(d.edPrice(), QStringLiteral("3"));
            type(d.edRemark(), QString());
            if (field)
                type(field, value);
            else
                typeQuantity(value);
            messages.clear();
            d.OkClick();
            allClear(messages);
            // The last pending line is the newest; it is compared only when OkClick said nothing.
            const MaterialLine line = LoadPendingLines(m_dm->local(), doc.WLNO).last();
            if (!messages.messages().isEmpty())
                continue;
            // The quantity is compared through the spin box's value printed with its own decimals,
            // so the stored line must match the number the box shows, not the raw keys.
            QCOMPARE(line.SL,
                     Money::parse(QString::number(d.edQuantity()->value(), 'f', d.edQuantity()->decimals())).value());
            QCOMPARE(line.DJ, Money::parse(d.edPrice()->text().trimmed()).value());
            QCOMPARE(line.REMARK, d.edRemark()->text().trimmed());
        }
        // Closing the dialog and dropping the document keeps later rows from seeing this row's
        // lines.
        d.close();
        DeletePendingDocument(m_dm->local(), doc.WLNO);
    }
};

QTEST_MAIN(TestUiHostile)
#include "tst_ui_hostile.moc"
