/*
 * Tests the rules that divide one restaurant bill among parts. figuresOf builds BillFigures from
 * decimal strings and derives consume, total and the amount to collect. WholeBill turns those
 * figures into SplitFigures for the whole bill, and AllocateParts divides them by each part's own
 * lines; the unassigned rest is shared or kept on the first part. AllocateOpenParts re-divides
 * after some parts have paid. The checks are sums that must match the whole, hand-worked shares,
 * paid parts keeping their receipts, and a top-up on a combined bill.
 */
#include "SplitRules.h"

#include <QTest>

using namespace vz;

namespace {

Money yuan(const char *text) {
    // Every literal in these tables is meant to parse, so value() is taken without a check.
    return Money::parse(QString::fromLatin1(text)).value();
}

// A bill as CalcBill leaves it: food and special lines, the charges of one rule, consume and
// total derived the way ComputeDeskFigures derives them.
struct Bill {
    // Figures are kept as text so the data rows read like receipts; each starts at "0", so a row
    // names only the charges its rule uses.
    const char *food = "0", *spec = "0", *low = "0", *room = "0", *service = "0", *rebate = "0", *scot = "0";
    const char *cost = "0", *present = "0", *orderReward = "0";
    const char *balaMoneyInt = "0";
};

BillFigures figuresOf(const Bill &b) {
    BillFigures f;
    f.BillFood = yuan(b.food);
    f.BillSpec = yuan(b.spec);
    f.BillLow = yuan(b.low);
    f.BillRoom = yuan(b.room);
    f.BillService = yuan(b.service);
    f.BillRebate = yuan(b.rebate);
    f.BillScot = yuan(b.scot);
    f.BillCost = yuan(b.cost);
    f.BillPresent = yuan(b.present);
    f.BillOrderReward = yuan(b.orderReward);
    // A minimum lifts food, not spec or room. With food 203.5 and low 500, consume is 500; with
    // low 100 it stays 203.5.
    f.BillConsume = std::max(f.BillLow, f.BillFood) + f.BillSpec + f.BillRoom;
    f.BillTotal = f.BillConsume + f.BillService - f.BillRebate;
    // balaMoneyInt goes through as text; the same string later gives the collection step through
    // CollectStep.
    f.BillTrue = AmountToCollect(f.BillTotal, QString::fromLatin1(b.balaMoneyInt));
    return f;
}

// The parts' own lines: "food/spec" per part; the whole bill's lines not listed are on no part.
struct Split {
    QList<PartLines> parts;
    // Lines on no part are shared unless a row asks for Unassigned::FirstPart.
    Unassigned rest = Unassigned::Shared;
};

PartLines lines(const char *food, const char *spec = "0", const char *cost = "0") {
    // The two trailing members are left at their defaults.
    return PartLines{yuan(food), yuan(spec), yuan(cost), {}, {}};
}

Split equalShares(int n) {
    // n parts with no lines of their own, so the whole bill is unassigned and shared equally.
    return Split{QList<PartLines>(n), Unassigned::Shared};
}

// The money figures by name, for messages that say which one is off.
QList<std::pair<const char *, Money SplitFigures::*>> fields() {
    // Pointers to members let one loop compare every money figure and report the failing one by
    // name.
    return {{"food", &SplitFigures::food},       {"spec", &SplitFigures::spec},
            {"low", &SplitFigures::low},         {"topUp", &SplitFigures::topUp},
            {"room", &SplitFigures::room},       {"service", &SplitFigures::service},
            {"rebate", &SplitFigures::rebate},   {"scot", &SplitFigures::scot},
            {"consume", &SplitFigures::consume}, {"total", &SplitFigures::total},
            {"collect", &SplitFigures::collect}, {"cost", &SplitFigures::cost},
            {"present", &SplitFigures::present}, {"orderReward", &SplitFigures::orderReward}};
}

} // namespace

// QFETCH and addColumn need these custom types registered as metatypes.
Q_DECLARE_METATYPE(Bill)
Q_DECLARE_METATYPE(Split)

class TestSplitRules : public QObject {
    Q_OBJECT

private slots:
    // Every charge rule the bill knows, each split every way: the parts add up to the whole bill
    // in every figure, each part's consume and total follow from its own figures, and what each
    // part is asked to collect is in the collection's unit.
    void partsAddUpToWhole_data() {
        QTest::addColumn<Bill>("bill");
        QTest::addColumn<Split>("split");

        // Food 203.5 with lines of parts summing to at most it; spec 40 where the rule has it.
        const QList<std::pair<const char *, Bill>> bills{
            {"普通消费", {.food = "203.5", .cost = "81.3", .orderReward = "7.5"}},
            {"最低消费 above food", {.food = "203.5", .low = "500"}},
            {"最低消费 below food", {.food = "203.5", .low = "100"}},
            {"每人消费 5 x 88", {.food = "203.5", .low = "440"}},
            {"小时消费", {.food = "203.5", .room = "90"}},
            {"分时消费 with special", {.food = "203.5", .spec = "40", .room = "59.98"}},
            {"房间消费 service 10%", {.food = "203.5", .spec = "40", .room = "288", .service = "53.15"}},
            {"茶位消费 with discount", {.food = "203.5", .room = "15", .service = "20", .rebate = "21"}},
            {"discount scheme", {.food = "203.5", .spec = "31", .rebate = "25"}},
            {"tax 5%", {.food = "203.5", .service = "20", .scot = "11.175"}},
            {"tax per guest, rounded", {.food = "203.5", .service = "20", .scot = "12", .balaMoneyInt = "1"}},
            {"decimals dropped", {.food = "203.5", .service = "20", .balaMoneyInt = "2"}},
            {"next whole unit", {.food = "203.51", .room = "0.07", .balaMoneyInt = "3"}},
            {"free: only gifts", {.cost = "30", .present = "88"}},
            {"returns beyond orders", {.food = "-30", .service = "-3", .rebate = "-3", .cost = "-12"}},
            {"minimum over returns", {.food = "-30", .low = "300"}},
        };
        // The by-lines splits add up to 203.5, e.g. 0.01 + 200 + 3.49, or 233.5 - 30. The by-seat
        // splits add up to 144.2, which leaves 59.3 unassigned to exercise both Unassigned modes.
        const QList<std::pair<const char *, Split>> splits{
            {"by lines 2", {{lines("120"), lines("83.5", "40", "50")}}},
            {"by lines 3 uneven", {{lines("0.01"), lines("200"), lines("3.49")}}},
            {"by lines, a part with no food", {{lines("203.5"), lines("0"), lines("0")}}},
            {"by lines, a part with only returns", {{lines("233.5"), lines("-30")}}},
            {"by seat, unseated shared", {{lines("50"), lines("61.2"), lines("0"), lines("33")}}},
            {"by seat, unseated on the first",
             {{lines("50"), lines("61.2"), lines("0"), lines("33")}, Unassigned::FirstPart}},
            {"equal 2", equalShares(2)},
            {"equal 3", equalShares(3)},
            {"equal 7", equalShares(7)},
            {"one part", equalShares(1)},
        };
        // Cross product: 16 bills times 10 splits gives 160 rows.
        for (const auto &[billName, bill] : bills)
            for (const auto &[splitName, split] : splits)
                QTest::addRow("%s, %s", billName, splitName) << bill << split;
    }
    void partsAddUpToWhole() {
        QFETCH(Bill, bill);
        QFETCH(Split, split);

        // The step is derived from the same string that figuresOf used for BillTrue, so collect
        // and step agree.
        const SplitFigures whole = WholeBill(figuresOf(bill));
        const Money step = CollectStep(QString::fromLatin1(bill.balaMoneyInt));
        const QList<SplitFigures> parts = AllocateParts(whole, split.parts, split.rest, step);
        // AllocateParts must return exactly one result per requested part, even a part with no
        // food.
        QCOMPARE(parts.size(), split.parts.size());

        // Sums start from a default-constructed SplitFigures and use SplitFigures' own operator+.
        SplitFigures sum;
        for (const SplitFigures &p : parts)
            sum = sum + p;
        for (const auto &[name, field] : fields())
            QVERIFY2(sum.*field == whole.*field,
                     qPrintable(QStringLiteral("%1: parts %2, whole %3")
                                    .arg(QLatin1String(name), (sum.*field).toString(), (whole.*field).toString())));

        int offStep = 0;
        for (const SplitFigures &p : parts) {
            QCOMPARE(p.consume, p.food + p.topUp + p.spec + p.room);
            QCOMPARE(p.total, p.consume + p.service - p.rebate);
            // A collect that is not a whole multiple of the step counts as off-step.
            if (p.collect.raw() % step.raw() != 0)
                ++offStep;
        }
        // Only the part that takes the remainder may hold what is below the unit.
        QVERIFY(offStep <= 1);
    }

    // The amounts themselves on small bills one can check by hand.
    void sharesByHand_data() {
        // Each row names one figure and lists the expected amount for every part, in order.
        QTest::addColumn<Bill>("bill");
        QTest::addColumn<Split>("split");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");

        // Service 10 goes by food 60:40, giving 6 and 4.
        QTest::newRow("service in proportion to food")
            << Bill{.food = "100", .service = "10"} << Split{{lines("60"), lines("40")}} << "service"
            << QStringList{"6", "4"};
        // 100 / 3 = 33.33 each, with 0.01 left; ties go to the first part.
        QTest::newRow("the cent left over goes to the heaviest part")
            << Bill{.food = "100"} << equalShares(3) << "food" << QStringList{"33.34", "33.33", "33.33"};
        // Room 10.01 by food 30:40:30 gives 3.003, 4.004 and 3.003, truncated to 3, 4 and 3. The
        // left-over 0.01 lands on the 40 part.
        QTest::newRow("heaviest is not the first")
            << Bill{.food = "100", .room = "10.01"} << Split{{lines("30"), lines("40"), lines("30")}} << "room"
            << QStringList{"3", "4.01", "3"};
        QTest::newRow("remainder of the room to the heaviest")
            << Bill{.food = "90", .room = "10"} << Split{{lines("30"), lines("30"), lines("30")}} << "room"
            << QStringList{"3.34", "3.33", "3.33"};
        // Low 300 over food 100 gives a top-up of 200. All of it falls on the part that has food.
        QTest::newRow("a part without food bears no charge")
            << Bill{.food = "100", .low = "300", .service = "30"} << Split{{lines("100"), lines("0")}} << "topUp"
            << QStringList{"200", "0"};
        // Lines of 100 and -30 make food 70; the part with only returns takes none of the service
        // 7.
        QTest::newRow("a part with only returns bears no charge")
            << Bill{.food = "70", .service = "7"} << Split{{lines("100"), lines("-30")}} << "service"
            << QStringList{"7", "0"};
        QTest::newRow("nobody ate: the minimum shared equally")
            << Bill{.low = "300"} << Split{{lines("0"), lines("0")}} << "topUp" << QStringList{"150", "150"};
        // 60 of the 100 is on no part and is shared 30/30 on top of 30 and 10.
        QTest::newRow("unseated lines shared equally")
            << Bill{.food = "100"} << Split{{lines("30"), lines("10")}} << "food" << QStringList{"60", "40"};
        QTest::newRow("unseated lines kept on the first part")
            << Bill{.food = "100"} << Split{{lines("30"), lines("10")}, Unassigned::FirstPart} << "food"
            << QStringList{"90", "10"};
        // Collecting 100 in whole units gives 34, 33 and 33; the unit left over goes to the first
        // part.
        QTest::newRow("collected in whole units when rounded")
            << Bill{.food = "100", .balaMoneyInt = "1"} << equalShares(3) << "collect"
            << QStringList{"34", "33", "33"};
        // -1 / 7 is -0.14 each, and 6 × -0.14 = -0.84, so the first part takes -0.16.
        QTest::newRow("seven shares of a negative bill")
            << Bill{.food = "-1"} << equalShares(7) << "food"
            << QStringList{"-0.16", "-0.14", "-0.14", "-0.14", "-0.14", "-0.14", "-0.14"};
    }
    void sharesByHand() {
        QFETCH(Bill, bill);
        QFETCH(Split, split);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);

        const QList<SplitFigures> parts =
            AllocateParts(WholeBill(figuresOf(bill)), split.parts, split.rest,
                          CollectStep(QString::fromLatin1(bill.balaMoneyInt)));
        // Linear lookup by name; a misspelt field in a row fails the QVERIFY below.
        Money SplitFigures::*member = nullptr;
        for (const auto &[name, f] : fields())
            if (field == QLatin1String(name))
                member = f;
        QVERIFY(member);
        QStringList got;
        for (const SplitFigures &p : parts)
            got << (p.*member).toString();
        QCOMPARE(got, expected);
    }

    // Some parts paid at the bill of that moment, the rest settled later: the paid parts keep
    // their receipts' figures, the open ones take what is left of the whole bill now, and when
    // nothing changed in between each open part is asked for what it was shown.
    void paidPartsKeepTheirs_data() {
        QTest::addColumn<Bill>("before");
        QTest::addColumn<Bill>("now");
        QTest::addColumn<Split>("split");
        QTest::addColumn<QList<int>>("paidParts");

        // plain is the bill when the first parts paid; grown is the same table after more was
        // ordered.
        const Bill plain{.food = "203.5", .room = "59.98", .service = "26.34", .rebate = "10", .scot = "11.18"};
        const Bill grown{.food = "216", .room = "90.01", .service = "30.6", .rebate = "10", .scot = "12.01"};
        const Bill rounded{.food = "203.5", .low = "300", .service = "30", .balaMoneyInt = "1"};
        const Bill roundedGrown{.food = "215.5", .low = "300", .room = "20", .service = "32", .balaMoneyInt = "1"};
        const Split byLines{{lines("120"), lines("83.5"), lines("0.01")}, Unassigned::FirstPart};
        const QList<std::pair<const char *, Split>> splits{
            {"by lines", byLines}, {"equal 3", equalShares(3)}, {"equal 7", equalShares(7)}};
        // Three splits times six scenarios gives 18 rows.
        for (const auto &[name, split] : splits) {
            QTest::addRow("%s, unchanged, first paid", name) << plain << plain << split << QList<int>{0};
            QTest::addRow("%s, unchanged, middle paid", name) << plain << plain << split << QList<int>{1};
            QTest::addRow("%s, grown, first paid", name) << plain << grown << split << QList<int>{0};
            QTest::addRow("%s, grown, two paid", name) << plain << grown << split << QList<int>{0, 2};
            QTest::addRow("%s, rounded, unchanged", name) << rounded << rounded << split << QList<int>{1};
            QTest::addRow("%s, rounded, grown", name) << rounded << roundedGrown << split << QList<int>{0};
        }
    }
    void paidPartsKeepTheirs() {
        QFETCH(Bill, before);
        QFETCH(Bill, now);
        QFETCH(Split, split);
        QFETCH(QList<int>, paidParts);

        // The step comes from the current bill, and is used both for the receipts shown then and
        // for the open parts now.
        const Money step = CollectStep(QString::fromLatin1(now.balaMoneyInt));
        const SplitFigures wholeBefore = WholeBill(figuresOf(before));
        const SplitFigures wholeNow = WholeBill(figuresOf(now));
        // shown is what each part saw at the earlier bill, so a paid part's receipt is exactly its
        // entry here.
        const QList<SplitFigures> shown = AllocateParts(wholeBefore, split.parts, split.rest, step);
        // Open parts stay nullopt; only the indices in paidParts carry fixed figures.
        QList<std::optional<SplitFigures>> paid(split.parts.size());
        for (int i : paidParts)
            paid[i] = shown[i];
        const QList<SplitFigures> parts = AllocateOpenParts(wholeNow, split.parts, paid, split.rest, step);

        SplitFigures sum;
        for (const SplitFigures &p : parts)
            sum = sum + p;
        for (const auto &[name, field] : fields())
            QVERIFY2(sum.*field == wholeNow.*field, name);
        for (int i = 0; i < parts.size(); ++i) {
            // Paid parts must match their receipts. When the whole bill is unchanged, open parts
            // must also get what they were shown.
            if (paidParts.contains(i) || wholeBefore == wholeNow)
                QCOMPARE(parts[i], shown[i]);
            QCOMPARE(parts[i].total, parts[i].consume + parts[i].service - parts[i].rebate);
        }
    }

    // A combined bill's minimum lifts each record on its own; the parts take the lift the sums
    // leave, not one computed from the summed minimum.
    void combinedBillTopUp() {
        // Figures are set by hand because figuresOf would make consume max(300, 160) = 300. A
        // combined bill's consume is the sum of each record's own lift.
        BillFigures f;
        f.BillFood = yuan("160");
        f.BillLow = yuan("300");
        f.BillConsume = yuan("360"); // 300 for a record with 100 of food, 60 for the other
        f.BillTotal = f.BillConsume;
        f.BillTrue = f.BillTotal;
        const SplitFigures whole = WholeBill(f);
        // The top-up is what consume leaves over food: 360 - 160 = 200.
        QCOMPARE(whole.topUp, yuan("200"));
        const QList<SplitFigures> parts =
            AllocateParts(whole, {lines("80"), lines("80")}, Unassigned::Shared, CollectStep(QString()));
        QCOMPARE(parts[0].total + parts[1].total, yuan("360"));
        // Each part is 80 + 100 = 180. A lift from the summed minimum would be (300 - 160) / 2 =
        // 70, giving a total of 150.
        QCOMPARE(parts[0].total, yuan("180"));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included here.
QTEST_MAIN(TestSplitRules)
#include "tst_split_rules.moc"
