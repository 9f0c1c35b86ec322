/*
 * Checks the fixed-point money type: parsing and display, the three ways of reaching whole units,
 * exact sums and products, SQL conversion, range errors and showing the extreme value. Amounts are
 * held as a 64-bit count of ten-thousandths, so "95" is raw 950000 and "0.0001" is raw 1. Each
 * data-driven slot pairs a _data table with a body that fetches one row at a time. The overflow
 * rows name their operation by a small integer, and the body's switch maps that integer to a
 * single call.
 */
#include "Money.h"

#include <QTest>
#include <limits>

using vz::Money;

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the input text, the raw count it must parse to, and the text it must show
    // back. Trailing zeros are dropped, "-0" shows as "0", and surrounding spaces are ignored.
    void parseAndShow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "95" << qint64(950000) << "95";
        QTest::newRow("half") << "95.5" << qint64(955000) << "95.5";
        QTest::newRow("trailing zeros") << "95.50" << qint64(955000) << "95.5";
        QTest::newRow("smallest") << "0.0001" << qint64(1) << "0.0001";
        QTest::newRow("negative") << "-0.25" << qint64(-2500) << "-0.25";
        QTest::newRow("negative zero") << "-0" << qint64(0) << "0";
        QTest::newRow("spaces") << " 12.3 " << qint64(123000) << "12.3";
        QTest::newRow("large") << "99999999999.9999" << qint64(999999999999999) << "99999999999.9999";
    }
    void parseAndShow()
    {
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        QFETCH(QString, shown);
        const auto m = Money::parse(text);
        QVERIFY(m);
        QCOMPARE(m->raw(), raw);
        QCOMPARE(m->toString(), shown);
    }

    // Empty text, letters, a fifth decimal, a comma, a doubled sign, exponent form and a bare
    // point must each yield no value; the failing input doubles as the message.
    void rejectsWhatIsNotAnAmount()
    {
        for (const char *bad : {"", "abc", "1.23456", "1,5", "--1", "1e3", "."})
            QVERIFY2(!Money::parse(QString::fromLatin1(bad)), bad);
    }

    // Truncation goes toward zero, rounding takes halves away from zero, and ceiling goes up. So
    // -2.5 gives -2, -3 and -2, while 0.0001 gives 0, 0 and 1.
    void wholeUnitRules_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("truncated");
        QTest::addColumn<QString>("rounded");
        QTest::addColumn<QString>("ceiled");
        QTest::newRow("below half") << "95.4999" << "95" << "95" << "96";
        QTest::newRow("half") << "95.5" << "95" << "96" << "96";
        QTest::newRow("whole") << "95" << "95" << "95" << "95";
        QTest::newRow("negative half") << "-2.5" << "-2" << "-3" << "-2";
        QTest::newRow("tiny") << "0.0001" << "0" << "0" << "1";
    }
    void wholeUnitRules()
    {
        QFETCH(QString, amount);
        // The table holds only valid amounts, so the optional is dereferenced without a check.
        const Money m = *Money::parse(amount);
        QTEST(m.truncated().toString(), "truncated");
        QTEST(m.rounded().toString(), "rounded");
        QTEST(m.ceiled().toString(), "ceiled");
    }

    void arithmeticDoesNotDrift()
    {
        Money sum;
        // 100000 additions of raw 1000 must total raw 100000000, exactly 10000 units, with no
        // drift.
        for (int i = 0; i < 100000; ++i)
            sum += *Money::parse(QStringLiteral("0.1"));
        QCOMPARE(sum, Money::units(10000));
        // 12.3456 × 0.3333 is 4.11478848, so the product must round to the nearest ten-thousandth
        // (4.1148) rather than cut to 4.1147.
        QCOMPARE(Money::parse(QStringLiteral("12.3456"))->times(*Money::parse(QStringLiteral("0.3333"))).toString(),
                 QStringLiteral("4.1148"));
        // percent takes its argument in per cent: 10 at 15 gives 1.5.
        QCOMPARE(Money::units(10).percent(*Money::parse(QStringLiteral("15"))).toString(), QStringLiteral("1.5"));
        // With a digit count, the text is padded to that many decimals and keeps its sign.
        QCOMPARE(Money::units(-3).toString(2), QStringLiteral("-3.00"));
        // A null SQL value reads as zero, and text from SQL is parsed into the same raw count.
        QCOMPARE(Money::fromSql(QVariant()), Money());
        QCOMPARE(Money::fromSql(QVariant(QStringLiteral("12.5"))).raw(), 125000);
    }

    // An amount beyond the range is an error, never a wrapped negative figure.
    void overflowIsAnError_data() {
        // op selects the case in the switch below, and a and b are raw counts. For timesInt, b
        // also serves as the plain integer factor.
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        const qint64 big = std::numeric_limits<qint64>::max();
        const qint64 small = std::numeric_limits<qint64>::min();
        QTest::newRow("plus") << 0 << big << qint64(1);
        QTest::newRow("minus") << 1 << small << qint64(1);
        QTest::newRow("negate") << 2 << small << qint64(0);
        // Raw 1e14 is 1e10 units and raw 1e12 is 1e8 units. Their product of 1e18 units far
        // exceeds the largest amount, about 9.22e14 units.
        QTest::newRow("times") << 3 << qint64(100000000000000) << qint64(1000000000000); // 1e10 x 1e8
        QTest::newRow("times int") << 4 << big / 2 << qint64(3);
        QTest::newRow("percent") << 5 << big << qint64(2000000); // 200 %
        QTest::newRow("plus assign") << 6 << big << big;
        // Whole units are scaled by 10000, so any input above max/10000 overflows; max/1000 is ten
        // times too large.
        QTest::newRow("units") << 7 << big / 1000 << qint64(0);
        // The largest raw value ends in .5807, so rounding it up needs a whole unit one past the
        // range.
        QTest::newRow("rounded") << 8 << big << qint64(0);
    }
    void overflowIsAnError() {
        QFETCH(int, op);
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        const Money x = Money::fromRaw(a), y = Money::fromRaw(b);
        // Each case discards its result. Reaching QFAIL means the operation returned instead of
        // throwing; only MoneyRangeError is caught, and its fixed message is compared.
        try {
            switch (op) {
            case 0:
                (void)(x + y);
                break;
            case 1:
                (void)(x - y);
                break;
            case 2:
                (void)(-x);
                break;
            case 3:
                (void)x.times(y);
                break;
            case 4:
                (void)x.timesInt(b);
                break;
            case 5:
                (void)x.percent(y);
                break;
            case 6: {
                Money m = x;
                m += y;
                break;
            }
            case 7:
                (void)Money::units(a);
                break;
            case 8:
                (void)x.rounded();
                break;
            }
            QFAIL("no error");
        } catch (const vz::MoneyRangeError &e) {
            QCOMPARE(e.message(), QString::fromUtf8("金额超出范围！"));
        }
    }

    // The smallest raw value has no positive counterpart in qint64, so it must show correctly
    // without being negated.
    void largestAndSmallestStillShow() {
        QCOMPARE(Money::fromRaw(std::numeric_limits<qint64>::min()).toString(4),
                 QStringLiteral("-922337203685477.5808"));
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
