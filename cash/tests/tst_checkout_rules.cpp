/*
 * Exercises the checkout rules as plain functions over in-memory facts, with no database involved.
 * CheckReceiptEntries judges what the cashier typed. PlanReceipt turns those entries, that check
 * and the facts the save read into either a refusal or the lines and figures to write.
 * JudgeCombine decides whether one desk's bill may be merged into another's. The
 * anonymous-namespace helpers build a three-row payment grid, a one-record desk billed at 100 and
 * entries against a shown 100, so each data row changes only the fact it is about. Every plan test
 * first checks the same entries with settle set and hands that check to PlanReceipt.
 */
#include "CheckoutTexts.h"
#include "CombineRules.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "ReceiptRules.h"
#include "Sql.h"

#include <QTest>

using namespace vz;

namespace {

// Unwraps the parse result directly, since every caller passes a fixed, well-formed literal.
Money yuan(const char *text) {
    return Money::parse(QString::fromLatin1(text)).value();
}

// Cash "01", credit "11", card "12"; "kind=amount" pairs fill the grid, others stay unused.
PayGrid grid(const QStringList &typed) {
    PayGrid g;
    // Row order matters: receiptRemarkLength renames rows[0] on the understanding that it is the
    // cash row.
    g.rows = {{QStringLiteral("01"), QStringLiteral("现金"), {}},
              {QStringLiteral("11"), QStringLiteral("挂帐"), {}},
              {QStringLiteral("12"), QStringLiteral("会员卡"), {}}};
    for (const QString &t : typed) {
        const QStringList kv = t.split(QLatin1Char('='));
        // Each entry is split at '=' into a kind code and amount text. rowOf picks the row, and
        // the text is stored unparsed so malformed amounts such as "." reach the check unchanged.
        g.rows[g.rowOf(kv[0])].amount = kv[1];
    }
    return g;
}

// One record on a desk in use whose bill is 100 and was shown as 100.
ReceiptFacts billOf100() {
    ReceiptFacts f;
    f.deskInUse = true;
    f.records = 1;
    f.record.xflsh = QStringLiteral("X1");
    // Matches the 100 that entries() puts beside the amount collected, so no change of total
    // appears unless a row raises BillTotal.
    f.figures.BillTotal = yuan("100");
    return f;
}

ReceiptEntries entries(const QStringList &typed, const char *trueMoney = "100") {
    // Fields in order: the grid, the amount collected, a fixed 100 matching billOf100's bill, then
    // the member number and one more field, both left empty.
    return ReceiptEntries{grid(typed), yuan(trueMoney), yuan("100"), {}, {}};
}

} // namespace

// Registers the value types so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(vz::ReceiptFacts)
Q_DECLARE_METATYPE(vz::ReceiptEntries)
Q_DECLARE_METATYPE(vz::CombineFacts)

class TestCheckoutRules : public QObject {
    Q_OBJECT

private slots:
    // What the cashier typed, judged before the save reads anything.
    void receiptEntries_data() {
        // settle false stands for a pre-bill. card and credit are the totals the check reports for
        // rows 12 and 11, compared only on rows that expect no refusal.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("trueMoney");
        QTest::addColumn<QString>("vipNo");
        QTest::addColumn<bool>("settle");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("credit");

        const QString none;
        QTest::newRow("cash only") << QStringList{"01=100"} << "100" << none << true << none << "0"
                                   << "0";
        // Card 50 and credit 40 come back apart; the cash 10 counts in neither, and the three
        // lines add up to the 100 collected.
        QTest::newRow("card and credit apart") << QStringList{"01=10", "11=40", "12=50"} << "100"
                                               << "V1" << true << none << "50"
                                               << "40";
        QTest::newRow("a lone point")
            << QStringList{"01=."} << "100" << none << true << tr8(texts::checkout::BadAmount) << "0"
            << "0";
        QTest::newRow("three decimals")
            << QStringList{"01=1.234"} << "100" << none << true << tr8(texts::checkout::BadAmount) << "0"
            << "0";
        QTest::newRow("beyond the limit")
            << QStringList{"01=100000000"} << "100" << none << true
            << tr8(texts::checkout::PayAmountTooLarge).arg(MaxPayAmount().toString(2)) << "0"
            << "0";
        // With no member number given, a credit line is refused.
        QTest::newRow("credit without account")
            << QStringList{"11=100"} << "100" << none << true << tr8(texts::checkout::NoCreditAccount) << "0"
            << "0";
        QTest::newRow("lines short of the amount collected")
            << QStringList{"01=90"} << "100" << none << true
            << tr8(texts::checkout::LinesNotCollected).arg(QStringLiteral("90"), QStringLiteral("100")) << "0"
            << "0";
        // The same 90 against 100 that a settlement refuses passes when settle is false.
        QTest::newRow("a pre-bill carries part")
            << QStringList{"01=90"} << "100" << none << false << none << "0"
            << "0";
    }
    void receiptEntries() {
        QFETCH(QStringList, typed);
        QFETCH(QString, trueMoney);
        QFETCH(QString, vipNo);
        QFETCH(bool, settle);
        QFETCH(QString, refusal);
        QFETCH(QString, card);
        QFETCH(QString, credit);
        const ReceiptEntries e{grid(typed), Money::parse(trueMoney).value(), {}, vipNo, {}};
        const ReceiptEntryCheck c = CheckReceiptEntries(e, settle);
        QCOMPARE(c.refusal, refusal);
        // A refused check is compared on its message alone; an accepted one must also report the
        // card and credit totals and carry the grid's own remark.
        if (refusal.isEmpty()) {
            QCOMPARE(c.cardAmount, Money::parse(card).value());
            QCOMPARE(c.creditAmount, Money::parse(credit).value());
            QCOMPARE(c.remark, e.grid.remark());
        }
    }

    // The description the receipt holds has room for 50 characters.
    void receiptRemarkLength() {
        PayGrid g = grid({QStringLiteral("01=100")});
        g.rows[0].name = QString(45, QChar(u'现'));
        QVERIFY(CheckReceiptEntries({g, yuan("100"), {}, {}, {}}, true).refusal.isEmpty()); // 45 + ":100;"
        // One more character makes 51, one past the limit, and the refusal begins with the
        // payment-description wording.
        g.rows[0].name += QChar(u'金');
        QVERIFY(CheckReceiptEntries({g, yuan("100"), {}, {}, {}}, true).refusal.startsWith(tr8("付款说明")));
    }

    // What the save finds holding the desk, and what it decides from it, in the order it asks.
    void receiptPlan_data() {
        QTest::addColumn<ReceiptEntries>("entries");
        QTest::addColumn<ReceiptFacts>("facts");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("ticked");

        const ReceiptEntries cash = entries({QStringLiteral("01=100")});
        const ReceiptEntries byCard = entries({QStringLiteral("01=60"), QStringLiteral("12=40")});
        using namespace texts::checkout;

        QTest::newRow("saved") << cash << billOf100() << QString() << false;
        // Each following row breaks one fact of the valid bill; f is reset from billOf100 first so
        // only that fact differs.
        ReceiptFacts f = billOf100();
        f.deskInUse = false;
        QTest::newRow("desk changed meanwhile")
            << cash << f << tr8(texts::deskstatus::StatusChanged) << false;
        // Zero and two open records are both refused; exactly one is accepted.
        for (int n : {0, 2}) {
            f = billOf100();
            f.records = n;
            QTest::addRow("%d open records", n) << cash << f << tr8(NotOneOpenRecord) << false;
        }
        // Lines paid by card need a card number on the record: without one the plan refuses, with
        // P01 it is saved.
        QTest::newRow("card paid without a card") << byCard << billOf100() << tr8(NoMemberCard) << false;
        f = billOf100();
        f.record.cardNo = QStringLiteral("P01");
        QTest::newRow("card paid with the desk's card") << byCard << f << QString() << false;
        f = billOf100();
        f.billRefused = QStringLiteral("not a number");
        QTest::newRow("calculation refused in words") << cash << f << QStringLiteral("not a number") << false;
        // An empty refusal text still refuses, falling back to the open-record message; only
        // billOf100's untouched default counts as no refusal.
        f.billRefused = QString();
        QTest::newRow("calculation refused without words") << cash << f << tr8(NotOneOpenRecord) << false;
        f = billOf100();
        f.figures.BillTotal = yuan("120");
        const QString moved = QStringLiteral("100");
        QTest::newRow("lines ordered meanwhile, time unknown")
            << cash << f << tr8(TotalChanged).arg(moved, QStringLiteral("120")) << false;
        // A total at shown time that itself differs from the shown 100 still reads as lines
        // ordered meanwhile.
        f.totalAtShownTime = yuan("110");
        QTest::newRow("lines ordered meanwhile")
            << cash << f << tr8(TotalChanged).arg(moved, QStringLiteral("120")) << false;
        // When the total at shown time equals the shown 100, the whole move from 100 to 120 is put
        // down to the time charge, and the plan flags it.
        f.totalAtShownTime = yuan("100");
        QTest::newRow("only the time charge went on")
            << cash << f << tr8(TimeChargeChanged).arg(moved, QStringLiteral("120")) << true;
    }
    void receiptPlan() {
        QFETCH(ReceiptEntries, entries);
        QFETCH(ReceiptFacts, facts);
        QFETCH(QString, refusal);
        QFETCH(bool, ticked);
        const ReceiptPlan p = PlanReceipt(entries, CheckReceiptEntries(entries, true), facts);
        QCOMPARE(p.refusal, refusal);
        QCOMPARE(p.timeChargeChanged, ticked);
        // A moved bill comes back for the screen to show; a refusal writes no line.
        if (facts.figures.BillTotal != entries.shownTotal)
            QCOMPARE(p.figures.BillTotal, facts.figures.BillTotal);
        QCOMPARE(p.lines.isEmpty(), !refusal.isEmpty());
    }

    // The lines written are the used ones with an amount; the commission goes on the amount collected.
    void receiptPlanWrites() {
        ReceiptEntries e =
            entries({QStringLiteral("01=70"), QStringLiteral("11=0"), QStringLiteral("12=30")}, "100");
        e.vipNo = QStringLiteral("V1");
        ReceiptFacts f = billOf100();
        f.record.cardNo = QStringLiteral("P01");
        f.record.rates.quota = yuan("1000");
        f.record.rates.rate = 5;
        f.record.rewardCode = QStringLiteral("001");
        QCOMPARE(PlanReceipt(e, CheckReceiptEntries(e, true), f).figures.BillReward,
                 Money()); // nobody to pay
        f.record.staff = QStringLiteral("0001");
        const ReceiptPlan p = PlanReceipt(e, CheckReceiptEntries(e, true), f);
        QVERIFY(p.refusal.isEmpty());
        // Once staff 0001 is on the record, rate 5 on the collected 100 gives a commission of 5.
        QCOMPARE(p.figures.BillReward, yuan("5"));
        // Only 01 and 12 are written, in grid order; the credit row typed as 0 is used but has no
        // amount, so it is dropped.
        const QList<ReceiptLine> lines{{QStringLiteral("01"), yuan("70")},
                                       {QStringLiteral("12"), yuan("30")}};
        QCOMPARE(p.lines, lines);
    }

    void combine_data() {
        QTest::addColumn<CombineFacts>("facts");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");

        using Outcome = CombineResult::Outcome;
        CombineFacts f;
        f.oldDesk = QStringLiteral("002");
        f.newDesk = QStringLiteral("001");
        // Both desks occupied is the base that every row changes one fact of.
        f.oldStatus = f.newStatus = DeskStatusCode::Occupied;
        // With records left unset, the statuses alone let the combine go ahead.
        QTest::newRow("desks in use, records not read yet") << f << int(Outcome::Done) << QString();

        CombineFacts g = f;
        g.newStatus.clear();
        // A cleared status stands for a target desk that does not exist; its number, 001, is put
        // before the message.
        QTest::newRow("no such desk")
            << g << int(Outcome::NoSuchDesk) << "001" + tr8(texts::combine::NoSuchDesk);
        g = f;
        g.newStatus = DeskStatusCode::Settled;
        QTest::newRow("target not in use")
            << g << int(Outcome::NotInUse) << "001" + tr8(texts::combine::NotInUse);
        g = f;
        g.oldStatus = DeskStatusCode::Settled;
        // The old desk is refused by its own status: settled has its own message, and any code
        // other than occupied gets the general one.
        QTest::newRow("old desk settled")
            << g << int(Outcome::Refused) << tr8(texts::combine::AlreadySettled);
        g = f;
        g.oldStatus = QStringLiteral("3");
        QTest::newRow("old desk otherwise")
            << g << int(Outcome::Refused) << tr8(texts::deskstatus::OnlyOccupiedCombinesBills);

        CombineRecords one;
        one.oldCount = one.newCount = 1;
        g = f;
        g.records = one;
        QTest::newRow("one record each") << g << int(Outcome::Done) << QString();
        // g.records stays set through the loop, so each pair only overwrites the counts; either
        // side not being exactly one is refused.
        for (const auto &[oldCount, newCount] : {std::pair{0, 1}, std::pair{1, 2}}) {
            g.records->oldCount = oldCount;
            g.records->newCount = newCount;
            QTest::addRow("records %d and %d", oldCount, newCount)
                << g << int(Outcome::Refused) << tr8(texts::checkout::NotOneOpenRecord);
        }
        g.records = one;
        // A one-to-one pair is refused only when others have joined the old desk.
        g.othersJoined = false;
        QTest::newRow("nothing joined") << g << int(Outcome::Done) << QString();
        g.othersJoined = true;
        QTest::newRow("others joined the old desk")
            << g << int(Outcome::Refused) << tr8(texts::combine::IsMainDesk);
    }
    void combine() {
        QFETCH(CombineFacts, facts);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        const std::optional<CombineResult> r = JudgeCombine(facts);
        // An absent result counts as Done with no message, so a row expecting Done passes either
        // way.
        QCOMPARE(r ? int(r->outcome) : int(CombineResult::Outcome::Done), outcome);
        QCOMPARE(r ? r->step.message : QString(), message);
    }

    void combinedRemark() {
        // The remark is the time as hh:mm:ss, then 由, the desk name, and 并入; at the end.
        QCOMPARE(CombinedRemark(QTime(19, 5, 7), tr8("二号台")), tr8("19:05:07由二号台并入;"));
    }
};

// No GUI is needed, so a core application runs the tests; the moc include supplies the Q_OBJECT
// code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestCheckoutRules)
#include "tst_checkout_rules.moc"
