/*
 * Data-driven Qt tests of the bill's time and money rules. They cover elapsed hours, hourly and
 * per-minute charges, guest room and lodging day charges, and time-of-day segments with their day
 * loop. They then cover the per-record desk figures, tax, the rounding of the amount to collect
 * and the parsing of whole numbers. Each _data slot lays out rows of inputs and the expected
 * result, and the slot of the same name without the suffix fetches each row and compares. Most
 * money results are compared as their toString() text, so an expected "29" checks the amount and
 * its printed form together.
 */
#include "BillFigures.h"
#include "TestHelpers.h"
#include "TimeCharge.h"

#include <QTest>

using namespace vz;
using namespace vz::test;

namespace {

// Builds a bare time of day for TimeSegment, which keeps no date; a text not in HH:mm:ss gives an
// invalid QTime.
QTime timeOfDay(const char *text) {
    return QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss"));
}

} // namespace

class TestBillTime : public QObject {
    Q_OBJECT

private slots:
    void elapsedHours_data() {
        QTest::addColumn<QChar>("mode");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("now");
        QTest::addColumn<double>("hours");

        // Mode '0' counts every started hour: 2h10m is 7800 s, 7800 / 3600 = 2 whole hours, plus 1
        // gives 3.
        QTest::newRow("started hours: 2h10m") << QChar('0') << "2024-05-01 10:00:00"
                                              << "2024-05-01 12:10:00" << 3.0;
        QTest::newRow("started hours: just opened") << QChar('0') << "2024-05-01 10:00:00"
                                                    << "2024-05-01 10:00:00" << 1.0;
        QTest::newRow("started hours: 59m59s") << QChar('0') << "2024-05-01 10:00:00"
                                               << "2024-05-01 10:59:59" << 1.0;
        // The span is absolute, so a start after now still counts: 12:30 back to 11:00 is 5400 s,
        // one whole hour, plus 1 gives 2.
        QTest::newRow("started hours: start after now") << QChar('0') << "2024-05-01 12:30:00"
                                                        << "2024-05-01 11:00:00" << 2.0;
        // Crossing midnight is a plain 90 minutes on the wall clock: 1 whole hour plus 1.
        QTest::newRow("started hours: over midnight") << QChar('0') << "2024-05-01 23:30:00"
                                                      << "2024-05-02 01:00:00" << 2.0;
        QTest::newRow("minutes: 70m") << QChar('1') << "2024-05-01 10:00:00"
                                      << "2024-05-01 11:10:00" << 70.0 / 60;
        // 11:10:59 is 4259 s; integer division by 60 keeps 70 whole minutes, so the 59 seconds add
        // nothing.
        QTest::newRow("minutes: seconds dropped") << QChar('1') << "2024-05-01 10:00:00"
                                                  << "2024-05-01 11:10:59" << 70.0 / 60;
        // Only '0' and '1' are known modes; anything else returns 0.0 whatever the times.
        QTest::newRow("other mode") << QChar('2') << "2024-05-01 10:00:00"
                                    << "2024-05-01 11:10:00" << 0.0;
    }
    void elapsedHours() {
        QFETCH(QChar, mode);
        QFETCH(QString, start);
        QFETCH(QString, now);
        QFETCH(double, hours);
        QCOMPARE(ElapsedHours(mode, dt(start), dt(now)), hours);
    }

    void hourlyAndTimed_data() {
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("charge");

        QTest::newRow("hourly 30, 2h10m: 3 started hours") << true << "2024-05-01 10:00:00"
                                                           << "2024-05-01 12:10:00"
                                                           << "90";
        // Even a zero span pays the first hour: 0 / 3600 + 1 = 1, so 30.
        QTest::newRow("hourly 30, 0m: one hour") << true << "2024-05-01 10:00:00"
                                                 << "2024-05-01 10:00:00"
                                                 << "30";
        // Timed charge: 70 whole minutes x 30 / 60 = 35 exactly.
        QTest::newRow("timed 30, 70m") << false << "2024-05-01 10:00:00"
                                       << "2024-05-01 11:10:00"
                                       << "35";
        QTest::newRow("timed 30, 59m: 29.5 truncated") << false << "2024-05-01 10:00:00"
                                                       << "2024-05-01 10:59:00"
                                                       << "29";
        // Seconds are dropped before the price is applied: 119 s is 1 minute, 30 x 1 / 60 = 0.5,
        // cut to 0.
        QTest::newRow("timed 30, 1m59s: 0.5 truncated") << false << "2024-05-01 10:00:00"
                                                        << "2024-05-01 10:01:59"
                                                        << "0";
    }
    void hourlyAndTimed() {
        QFETCH(bool, hourly);
        QFETCH(QString, opened);
        QFETCH(QString, now);
        QFETCH(QString, charge);
        const Money got = hourly ? HourlyCharge(yuan("30"), dt(opened), dt(now))
                                 : TimedCharge(yuan("30"), dt(opened), dt(now));
        QCOMPARE(got.toString(), charge);
    }

    void roomByDay_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<QString>("charge");

        const QString guest = ConsumeTypeName::GuestRoom;
        const QString lodging = ConsumeTypeName::Lodging;
        // One calendar day between 1 May and 2 May, and leaving at or before noon charges the days
        // alone: 1 x 200.
        QTest::newRow("guest room: before noon") << guest << "2024-05-01 20:00:00"
                                                 << "2024-05-02 11:59:59"
                                                 << "200";
        QTest::newRow("guest room: noon itself") << guest << "2024-05-01 20:00:00"
                                                 << "2024-05-02 12:00:00"
                                                 << "200";
        // One second past noon adds a day: (1 + 1) x 200 = 400.
        QTest::newRow("guest room: after noon") << guest << "2024-05-01 20:00:00"
                                                << "2024-05-02 12:00:01"
                                                << "400";
        // Zero days between the dates returns the price once, however many hours the stay lasted.
        QTest::newRow("guest room: same day") << guest << "2024-05-01 08:00:00"
                                              << "2024-05-01 23:00:00"
                                              << "200";
        // Three dates apart and leaving before noon: 3 x 200 = 600; the opening time of 20:00
        // plays no part.
        QTest::newRow("guest room: three nights, morning") << guest << "2024-05-01 20:00:00"
                                                           << "2024-05-04 09:00:00"
                                                           << "600";
        // Lodging left before noon charges the whole days only: 1 x 200.
        QTest::newRow("lodging: 11:00") << lodging << "2024-05-01 20:00:00"
                                        << "2024-05-02 11:00:00"
                                        << "200";
        // From noon to 18:00 inclusive lodging charges half a day more: 200 x (2 x 1 + 1) / 2 =
        // 300.
        QTest::newRow("lodging: noon") << lodging << "2024-05-01 20:00:00"
                                       << "2024-05-02 12:00:00"
                                       << "300";
        QTest::newRow("lodging: 18:00") << lodging << "2024-05-01 20:00:00"
                                        << "2024-05-02 18:00:00"
                                        << "300";
        // After 18:00 the half day becomes a whole one: 2 x 200 = 400.
        QTest::newRow("lodging: 18:00:01") << lodging << "2024-05-01 20:00:00"
                                           << "2024-05-02 18:00:01"
                                           << "400";
        QTest::newRow("lodging: same day") << lodging << "2024-05-01 08:00:00"
                                           << "2024-05-01 20:00:00"
                                           << "200";
        // A name other than guest room or lodging charges nothing, even with a day between the
        // dates.
        QTest::newRow("other type") << ConsumeTypeName::Room << "2024-05-01 20:00:00"
                                    << "2024-05-02 13:00:00"
                                    << "0";
    }
    void roomByDay() {
        QFETCH(QString, type);
        QFETCH(QString, opened);
        QFETCH(QString, leaving);
        QFETCH(QString, charge);
        // The leaving time goes first and the opening second, with both segment times left empty,
        // as CalcTimeCharge takes now before opened for day charges.
        QCOMPARE(CalcTimeCharge(type, dt(leaving), dt(opened), {}, {}, yuan("200")).toString(), charge);
    }

    void lodgingHalfDayIsExact() {
        // Half of 0.0001 rounds to the nearest 1/10000: 1.5 x 0.0003 = 0.00045 -> 0.0005.
        QCOMPARE(CalcTimeCharge(ConsumeTypeName::Lodging, dt("2024-05-02 15:00:00"),
                                dt("2024-05-01 20:00:00"), {}, {}, yuan("0.0003"))
                     .toString(),
                 QStringLiteral("0.0005"));
    }

    void segmentPiece_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("charge");

        // Segment 08:00-12:00 at 20 per hour.
        QTest::newRow("inside") << "09:00:00"
                                << "10:30:00"
                                << "30";
        // From 07:00 to 09:00 only the part from 08:00 on lies inside: 1 hour x 20.
        QTest::newRow("starts before, ends inside") << "07:00:00"
                                                    << "09:00:00"
                                                    << "20";
        // A span covering the whole segment is charged the segment's 4 hours: 80.
        QTest::newRow("covers the segment") << "07:00:00"
                                            << "13:00:00"
                                            << "80";
        // Starting inside at 10:30 is charged up to the segment's end at 12:00: 1.5 hours x 20 =
        // 30.
        QTest::newRow("starts inside, ends after") << "10:30:00"
                                                   << "13:00:00"
                                                   << "30";
        // Ending one second before the segment begins matches no overlap case, so nothing is
        // charged.
        QTest::newRow("before the segment") << "06:00:00"
                                            << "07:59:59"
                                            << "0";
        // Starting exactly at the segment's end matches none either: a start inside must lie
        // before the end.
        QTest::newRow("after the segment") << "12:00:00"
                                           << "15:00:00"
                                           << "0";
        // 10 minutes at 20 an hour is 20 x 600 / 3600 = 3.33, cut to whole units: 3.
        QTest::newRow("piece truncated: 10 minutes") << "08:00:00"
                                                     << "08:10:00"
                                                     << "3";
    }
    void segmentPiece() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, charge);
        const QString day = QStringLiteral("2024-05-01 ");
        // Arguments run span end, span start, segment begin, segment end, all on the same day.
        QCOMPARE(CalcTimeCharge(ConsumeTypeName::Segments, dt(day + to), dt(day + from), dt(day + "08:00:00"),
                                dt(day + "12:00:00"), yuan("20"))
                     .toString(),
                 charge);
    }

    void reversedSegmentChargesNothing() {
        const QString day = QStringLiteral("2024-05-01 ");
        // A segment whose end comes before its begin returns zero before the span is looked at.
        QCOMPARE(CalcTimeCharge(ConsumeTypeName::Segments, dt(day + "23:00:00"), dt(day + "01:00:00"),
                                dt(day + "12:00:00"), dt(day + "08:00:00"), yuan("20")),
                 Money());
    }

    void segmentDayLoop_data() {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("charge");

        // Evening 18:00:00-23:59:59 at 60, night 00:00:00-02:00:00 at 40, day 08:00-12:00 at 20.
        QTest::newRow("opened 10:30, now 13:00") << "2024-05-01 10:30:00"
                                                 << "2024-05-01 13:00:00"
                                                 << "30";
        // 07:00 to 09:00 touches only the day segment, from 08:00 on: 1 hour x 20.
        QTest::newRow("opened 07:00, now 09:00") << "2024-05-01 07:00:00"
                                                 << "2024-05-01 09:00:00"
                                                 << "20";
        // Day 1: 20:00-23:59:59 is 239.98 -> 239; day 2: 00:00-01:30 at 40 is 60.
        QTest::newRow("past midnight") << "2024-05-01 20:00:00"
                                       << "2024-05-02 01:30:00"
                                       << "299";
        // Day 1 as above; day 2: the whole night 80, the whole day 80, evening to 19:00 is 60.
        QTest::newRow("two nights") << "2024-05-01 20:00:00"
                                    << "2024-05-02 19:00:00"
                                    << "459";
        // When now is not after the opening the day loop never runs, and the total stays zero.
        QTest::newRow("now before opening") << "2024-05-01 10:30:00"
                                            << "2024-05-01 09:00:00"
                                            << "0";
    }
    void segmentDayLoop() {
        QFETCH(QString, opened);
        QFETCH(QString, now);
        QFETCH(QString, charge);
        // The night is given as two segments, 18:00-23:59:59 and 00:00-02:00, since each segment's
        // begin and end are placed on one day and an end before a begin charges nothing.
        const QList<TimeSegment> segments{{timeOfDay("18:00:00"), timeOfDay("23:59:59"), yuan("60")},
                                          {timeOfDay("00:00:00"), timeOfDay("02:00:00"), yuan("40")},
                                          {timeOfDay("08:00:00"), timeOfDay("12:00:00"), yuan("20")}};
        QCOMPARE(SegmentCharge(segments, dt(opened), dt(now)).toString(), charge);
    }

    // The figure rules of one record, fed with the sums a database would give.
    void deskFigures_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("food");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("serviceBase");
        QTest::addColumn<int>("serviceRate");
        QTest::addColumn<QString>("percentBase");
        QTest::addColumn<int>("percentOff");
        // low | room | consume | service | rebate | total
        QTest::addColumn<QString>("expected");

        const QString minimum = ConsumeTypeName::Minimum;
        const QString room = ConsumeTypeName::Room;
        const QString plain = QStringLiteral("普通消费");
        // The expected figures raise the 300 of food to the 500 minimum and put the 80 of special
        // on top: consume 580.
        QTest::newRow("minimum not reached") << minimum << "500"
                                             << "300"
                                             << "80"
                                             << "0" << 0 << "0" << 0 << "500|0|580|0|0|580";
        // Past the minimum the food counts as it is, 600 + 80 = 680, with DeskLow still reported
        // as 500.
        QTest::newRow("minimum passed") << minimum << "500"
                                        << "600"
                                        << "80"
                                        << "0" << 0 << "0" << 0 << "500|0|680|0|0|680";
        // The room price joins the consumption, 123 + 45 = 168, and the expected service is 10% of
        // that, 16.8 cut to 16; total 168 + 16 = 184.
        QTest::newRow("service 10% of 123 + room 45") << room << "45"
                                                      << "123"
                                                      << "0"
                                                      << "123" << 10 << "0" << 0 << "0|45|168|16|0|184";
        // With no service base, the 50 of special still bears the 10% rate: 5 service, 155 due.
        QTest::newRow("special always bears service") << plain << "0"
                                                      << "100"
                                                      << "50"
                                                      << "0" << 10 << "0" << 0 << "0|0|150|5|0|155";
        // 10% of the 99 discountable base is 9.9, cut to 9, leaving 90.
        QTest::newRow("discount 10 on 99") << plain << "0"
                                           << "99"
                                           << "0"
                                           << "0" << 0 << "99" << 10 << "0|0|99|0|9|90";
        // A 100% rate takes off the whole discountable base, 60, and nothing else: 99 - 60 = 39.
        QTest::newRow("discount 100: discountable part free") << plain << "0"
                                                              << "99"
                                                              << "0"
                                                              << "0" << 0 << "60" << 100 << "0|0|99|0|60|39";
        QTest::newRow("discount 0") << plain << "0"
                                    << "99"
                                    << "0"
                                    << "0" << 0 << "99" << 0 << "0|0|99|0|0|99";
        // With no discountable base of food, the 10% still falls on special and room: 10% of (30 +
        // 50) = 8, and 180 - 8 = 172.
        QTest::newRow("discount covers special and room") << room << "50"
                                                          << "100"
                                                          << "30"
                                                          << "0" << 0 << "0" << 10 << "0|50|180|0|8|172";
        // A price given under a plain type is neither a minimum nor a room charge.
        QTest::newRow("other type: no minimum, no room") << plain << "500"
                                                         << "100"
                                                         << "0"
                                                         << "0" << 0 << "0" << 0 << "0|0|100|0|0|100";
    }
    void deskFigures() {
        QFETCH(QString, type);
        QFETCH(QString, price);
        QFETCH(QString, food);
        QFETCH(QString, spec);
        QFETCH(QString, serviceBase);
        QFETCH(int, serviceRate);
        QFETCH(QString, percentBase);
        QFETCH(int, percentOff);
        QFETCH(QString, expected);

        // Each row fills only the inputs the figure rules read here; the rest keep their defaults.
        DeskInputs in;
        in.typeName = type;
        in.price = Money::parse(price).value();
        in.food = Money::parse(food).value();
        in.spec = Money::parse(spec).value();
        in.serviceBase = Money::parse(serviceBase).value();
        in.serviceRate = serviceRate;
        in.percentBase = Money::parse(percentBase).value();
        in.percentOff = percentOff;
        const DeskFigures f = ComputeDeskFigures(in);
        const QStringList got{f.DeskLow.toString(),     f.DeskRoom.toString(),   f.DeskConsume.toString(),
                              f.DeskService.toString(), f.DeskRebate.toString(), f.DeskTotal.toString()};
        // The six figures are joined with | so a whole row compares as one string.
        QCOMPARE(got.join(QLatin1Char('|')), expected);
    }

    void guestCounts() {
        DeskInputs in;
        in.price = yuan("100");
        // The record has 2 guests and the desk named in the call 4, so each rule shows which count
        // it reads: 4 x 100 and 2 x 100.
        in.clientCount = 2;
        in.deskClientCount = 4;
        in.typeName = ConsumeTypeName::PerGuest;
        QCOMPARE(ComputeDeskFigures(in).DeskLow, yuan("400")); // guests of the desk named in the call
        in.typeName = ConsumeTypeName::TeaSeat;
        QCOMPARE(ComputeDeskFigures(in).DeskRoom, yuan("200")); // guests of the record itself
    }

    void schemeTruncatesEachCategoryAndType() {
        DeskInputs in;
        in.food = yuan("100");
        in.spec = yuan("50");
        in.byScheme = true;
        // Category A 10% off: 150 ordered, 50 returned -> 15 + (-5).
        in.schemeLines = {{10, yuan("150")}, {10, yuan("-50")}};
        QCOMPARE(ComputeDeskFigures(in).DeskRebate, yuan("10"));
        // 15.5 -> 15 and -5.7 -> -5: 10, where the net 9.8 would give 9. No discount on special.
        in.schemeLines = {{10, yuan("155")}, {10, yuan("-57")}};
        QCOMPARE(ComputeDeskFigures(in).DeskRebate, yuan("10"));
    }

    void tax_data() {
        QTest::addColumn<int>("mode"); // DeskInputs::Tax
        QTest::addColumn<QString>("scot");

        // Every row shares one bill: food 200, service 10% of 200 = 20, rebate 10% of 200 = 20, so
        // the base is 200 + 20 - 20 = 200 and 5% of it is 10.
        QTest::newRow("5% of 200 + 20 - 20") << int(DeskInputs::Tax::Percent) << "10";
        // 3 per guest x 4 guests = 12.
        QTest::newRow("3 per guest, 4 guests") << int(DeskInputs::Tax::PerGuest) << "12";
        QTest::newRow("no invoice") << int(DeskInputs::Tax::None) << "0";
    }
    void tax() {
        QFETCH(int, mode);
        QFETCH(QString, scot);
        DeskInputs in;
        in.food = yuan("200");
        in.serviceBase = yuan("200");
        in.serviceRate = 10;
        in.percentBase = yuan("200");
        in.percentOff = 10;
        in.clientCount = 4;
        in.tax = DeskInputs::Tax(mode);
        in.taxPercent = 5;
        in.taxPerGuest = yuan("3");
        const DeskFigures f = ComputeDeskFigures(in);
        QCOMPARE(f.DeskScot.toString(), scot);
        QCOMPARE(f.DeskTotal, yuan("200")); // the tax is never part of the amount due
    }

    void amountToCollect_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("collect");

        // Rules by text: "0" keeps the decimals, "1" rounds to the nearest whole unit, "2" drops
        // them and "3" rounds up; an unknown rule such as "7", or an empty one, keeps them.
        QTest::newRow("101.5 keep") << "101.5"
                                    << "0"
                                    << "101.5";
        QTest::newRow("101.5 nearest") << "101.5"
                                       << "1"
                                       << "102";
        QTest::newRow("101.5 drop") << "101.5"
                                    << "2"
                                    << "101";
        QTest::newRow("101.5 up") << "101.5"
                                  << "3"
                                  << "102";
        QTest::newRow("101.4 nearest") << "101.4"
                                       << "1"
                                       << "101";
        QTest::newRow("101 up") << "101"
                                << "3"
                                << "101";
        // Rounding up takes any fraction, down to 0.0001, to the next whole unit.
        QTest::newRow("101.0001 up") << "101.0001"
                                     << "3"
                                     << "102";
        QTest::newRow("101.4999 nearest") << "101.4999"
                                          << "1"
                                          << "101";
        // On a negative total, rule 1 gives -101 for -101.5: the half goes toward zero.
        QTest::newRow("negative: parts toward zero") << "-101.5"
                                                     << "1"
                                                     << "-101";
        QTest::newRow("unknown rule keeps decimals") << "101.5"
                                                     << "7"
                                                     << "101.5";
        QTest::newRow("unset rule keeps decimals") << "101.5"
                                                   << ""
                                                   << "101.5";
    }
    void amountToCollect() {
        QFETCH(QString, total);
        QFETCH(QString, rule);
        QFETCH(QString, collect);
        QCOMPARE(AmountToCollect(Money::parse(total).value(), rule).toString(), collect);
    }

    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: not a number

        // Only plain digits are read, with surrounding spaces trimmed; an empty text, a letter, a
        // decimal point or a sign gives no value.
        QTest::newRow("digits") << "10" << 10;
        QTest::newRow("scheme") << "101" << 101;
        QTest::newRow("spaces") << " 20 " << 20;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "9z" << -1;
        QTest::newRow("decimal") << "5.5" << -1;
        QTest::newRow("negative") << "-5" << -1;
    }
    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(int, value);
        // value_or(-1) lets one int column hold both outcomes, since no accepted row is negative.
        QCOMPARE(ParseWholeNumber(text).value_or(-1), value);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object; the moc include
// supplies the Q_OBJECT code for this class, which is defined in the .cpp.
QTEST_APPLESS_MAIN(TestBillTime)
#include "tst_bill_time.moc"
