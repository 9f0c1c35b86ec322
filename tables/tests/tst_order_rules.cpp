/*
 * Checks the order-confirmation rules on plain values, with no database. JudgeConfirmation refuses
 * a 落单 when a line's count or price is out of range, when the desk is not held open, or when
 * returns exceed what is left to return; it returns the refusal text, or none on success.
 * PendingReturns adds up pending returns per dish and return kind. PlaceLines decides, line by
 * line, whether a pending line's number can be used, was already written by an earlier run, or
 * must be renumbered.
 */
#include "BillKinds.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "FrontDeskLimits.h"
#include "OrderConfirmRules.h"
#include "OrderTexts.h"
#include "Sql.h"

#include <QTest>

using namespace vz;

namespace {

// Test amounts are written as decimal text; the parsed value is unwrapped directly.
Money amount(const char *text) {
    return Money::parse(QString::fromLatin1(text)).value();
}

// The price defaults to "10", and the line kind passes through tr8 like the texts the rules
// compare against.
PendingOrderLine line(qint64 id, const char *food, const char *type, const char *count,
                      const char *price = "10") {
    PendingOrderLine l;
    l.id = id;
    l.foodNo = QString::fromLatin1(food);
    l.type = tr8(type);
    l.count = amount(count);
    l.price = amount(price);
    return l;
}

// The defaults describe an open record still on the desk; clearing either flag gives the closed
// and moved-away cases.
ConfirmFacts::DeskHold heldOn(const QString &status, bool recordOpen = true, bool stillOnDesk = true) {
    return ConfirmFacts::DeskHold{recordOpen, status, stillOnDesk};
}

} // namespace

// Lets ConfirmFacts travel as a QTest data column.
Q_DECLARE_METATYPE(vz::ConfirmFacts)

class TestOrderRules : public QObject {
    Q_OBJECT

private slots:
    // "落单" judged stage by stage: the lines as typed, the desk once held, the returns once
    // counted again.
    void confirmation_data() {
        QTest::addColumn<ConfirmFacts>("facts");
        QTest::addColumn<QString>("refusal");

        const QString returnedText = tr8(linekind::Returned);
        // The base case sets no desk hold, and its lines alone pass.
        ConfirmFacts f;
        f.pending = {line(1, "F1", linekind::Ordered, "2"), line(2, "F2", linekind::Returned, "1")};
        QTest::newRow("lines only") << f << QString();

        ConfirmFacts g = f;
        g.pending << line(3, "F3", linekind::Ordered, "1000");
        QTest::newRow("count beyond a line")
            << g << tr8(texts::deskstatus::CountOutOfRange).arg(limits::MaxLineCountUnits);
        g = f;
        // A count of -1000 is refused too, with the same limit in the message.
        g.pending << line(3, "F3", linekind::Ordered, "-1000");
        QTest::newRow("negative count beyond a line")
            << g << tr8(texts::deskstatus::CountOutOfRange).arg(limits::MaxLineCountUnits);
        g = f;
        g.pending << line(3, "F3", linekind::Ordered, "1", "100000");
        QTest::newRow("price beyond a line")
            << g << tr8(texts::deskstatus::PriceOutOfRange).arg(limits::maxPrice().toString(2));

        const QString closed = tr8(texts::deskstatus::OnlyOpenDeskOrders);
        // Occupied and continued desks accept orders. A settled desk, a closed record or a record
        // moved to another desk is refused with OnlyOpenDeskOrders.
        for (const auto &[name, hold, refusal] :
             {std::tuple{"occupied", heldOn(DeskStatusCode::Occupied), QString()},
              std::tuple{"continued", heldOn(DeskStatusCode::Continued), QString()},
              std::tuple{"settled", heldOn(DeskStatusCode::Settled), closed},
              std::tuple{"record closed", heldOn(DeskStatusCode::Occupied, false), closed},
              std::tuple{"record moved away", heldOn(DeskStatusCode::Occupied, true, false), closed}}) {
            g = f;
            g.hold = hold;
            QTest::addRow("desk %s", name) << g << refusal;
        }

        // From here the desk is held, so only the return stage decides.
        f.hold = heldOn(DeskStatusCode::Occupied);
        const ReturnKey f2{QStringLiteral("F2"), returnedText};
        g = f;
        g.returnable = QMap<ReturnKey, Money>{{f2, amount("1")}};
        QTest::newRow("return within what is left") << g << QString();
        g.returnable = QMap<ReturnKey, Money>{{f2, Money()}};
        QTest::newRow("returned elsewhere meanwhile")
            << g << tr8(texts::order::ReturnTooMany).arg(QStringLiteral("0"), returnedText);
        // A negative amount left is shown as 0 in the refusal.
        g.returnable = QMap<ReturnKey, Money>{{f2, amount("-1")}};
        QTest::newRow("more returned than ordered shows none left")
            << g << tr8(texts::order::ReturnTooMany).arg(QStringLiteral("0"), returnedText);
        // Two pending returns of one dish count together.
        g.pending << line(3, "F2", linekind::Returned, "1");
        // Pending returns of 1 and 1 make 2, more than the 1.5 left, and the message names 1.5.
        g.returnable = QMap<ReturnKey, Money>{{f2, amount("1.5")}};
        QTest::newRow("pending returns summed")
            << g << tr8(texts::order::ReturnTooMany).arg(QStringLiteral("1.5"), returnedText);
        // A return of a gift is measured against gifts, a key of its own.
        g = f;
        // The gift return has 0 left under its own key, while plain returns of F2 still have 1.
        g.pending << line(3, "F2", linekind::ReturnedGift, "1");
        g.returnable = QMap<ReturnKey, Money>{{f2, amount("1")},
                                              {{QStringLiteral("F2"), tr8(linekind::ReturnedGift)}, Money()}};
        QTest::newRow("gift return apart")
            << g << tr8(texts::order::ReturnTooMany).arg(QStringLiteral("0"), tr8(linekind::ReturnedGift));
    }
    // The refusal text must match, and the result tests true exactly when there is no refusal.
    void confirmation() {
        QFETCH(ConfirmFacts, facts);
        QFETCH(QString, refusal);
        const StepResult r = JudgeConfirmation(facts);
        QCOMPARE(r.message, refusal);
        QCOMPARE(bool(r), refusal.isEmpty());
    }

    // The ordered and gift lines are not returns and are left out. Plain returns of F1 add up to 1
    // + 0.5 = 1.5; the returned gift keeps its own key with 1.
    void pendingReturns() {
        const QList<PendingOrderLine> pending{
            line(1, "F1", linekind::Ordered, "2"), line(2, "F1", linekind::Returned, "1"),
            line(3, "F1", linekind::Returned, "0.5"), line(4, "F1", linekind::Gift, "1"),
            line(5, "F1", linekind::ReturnedGift, "1")};
        const QMap<ReturnKey, Money> expected{
            {{QStringLiteral("F1"), tr8(linekind::Returned)}, amount("1.5")},
            {{QStringLiteral("F1"), tr8(linekind::ReturnedGift)}, amount("1")}};
        QCOMPARE(PendingReturns(pending), expected);
    }

    // A number found in DAYCONSUME under this record and dish was written by an earlier run;
    // under anything else it is a collision.
    void placement() {
        const QString x = QStringLiteral("X1");
        const QList<PendingOrderLine> pending{
            line(7, "F1", linekind::Ordered, "1"), line(8, "F2", linekind::Ordered, "1"),
            line(9, "F3", linekind::Ordered, "1"), line(10, "F4", linekind::Ordered, "1")};
        // Each taken number maps to its record and dish, joined by a newline. Number 7 is free, so
        // it is used as numbered. Number 8 is under X1 and F2, so it was already written. Number 9
        // is under another record, and 10 under another dish, so both are renumbered.
        const QHash<qint64, QString> taken{
            {8, QStringLiteral("X1\nF2")}, {9, QStringLiteral("X2\nF3")}, {10, QStringLiteral("X1\nF9")}};
        const QList<LinePlacement> expected{LinePlacement::AsNumbered, LinePlacement::AlreadyWritten,
                                            LinePlacement::Renumbered, LinePlacement::Renumbered};
        QCOMPARE(PlaceLines(x, pending, taken), expected);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestOrderRules)
#include "tst_order_rules.moc"
