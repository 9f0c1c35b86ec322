#include "CheckoutStore.h"

#include "AccountMoves.h"
#include "CheckoutTexts.h"
#include "DayLock.h"
#include "DaySummary.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "MemberCards.h"
#include "MemberTexts.h"
#include "PayKinds.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "SysVariables.h"
#include "Texts.h"

#include <QRegularExpression>
#include <QtDebug>

namespace vz {

namespace {

constexpr int RemarkLength = 50;
constexpr int MaxGuests = 9999;
const QString CreditKind = QString::fromLatin1(paykind::Credit);
const QString CardKind = QString::fromLatin1(paykind::Card);

ReceiptResult refusedReceipt(const QString &why) {
    ReceiptResult r;
    r.message = why;
    return r;
}

// The unsettled record of a desk and the key of its bill.
struct BillKey {
    QString xflsh;
    QString relationNo; // empty: the record was never combined
};

std::optional<BillKey> billOf(Connection &c, const QString &deskNo) {
    Query q(c, QStringLiteral("SELECT XFLSH, RELATIONNO FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f"));
    q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":f"), false).exec();
    if (!q.next())
        return std::nullopt;
    return BillKey{q.text(QStringLiteral("XFLSH")), q.text(QStringLiteral("RELATIONNO")).trimmed()};
}

// Every unsettled record of the bill; an empty RELATIONNO is bound as NULL and matches nothing.
const QString BillRecords = QStringLiteral("BALAFLAG = :bf AND (XFLSH = :bx OR RELATIONNO = :br)");

Query &bindBill(Query &q, const BillKey &k) {
    return q.bind(QStringLiteral(":bf"), false)
        .bind(QStringLiteral(":bx"), k.xflsh)
        .bindTextOrNull(QStringLiteral(":br"), k.relationNo);
}

// One column of every record of the bill; the column is always one of ours, never typed text.
void setOnBill(Connection &c, const BillKey &k, const QString &column, const QString &value) {
    Query q(c, QStringLiteral("UPDATE OPENDESK SET %1 = :v WHERE ").arg(column) + BillRecords);
    q.bindTextOrNull(QStringLiteral(":v"), value);
    bindBill(q, k).exec();
}

// The discount column of the bill's lines for the discount now on its records; 100 leaves them.
void refreshRebateLines(Connection &c, const BillKey &k, int rebate) {
    const QString ofBill = QStringLiteral("XFLSH IN (SELECT XFLSH FROM OPENDESK WHERE %1)").arg(BillRecords);
    // Lines outside the discount carry none, whatever an earlier discount left on them.
    if (rebate < 100) {
        Query q(c, QStringLiteral("UPDATE DAYCONSUME SET REBATEMONEY = CASE WHEN FOODNO IN (SELECT C.FOODNO "
                                  "FROM CONTENTS C, SPECSORT S WHERE C.SSNO = S.SSNO AND S.isPERCENT = :t) "
                                  "THEN TOTALMONEY * :pct / 100 ELSE 0 END WHERE %1")
                       .arg(ofBill));
        q.bind(QStringLiteral(":t"), true).bind(QStringLiteral(":pct"), rebate);
        bindBill(q, k).exec();
    } else if (rebate > 100) {
        Query q(c, QStringLiteral("UPDATE DAYCONSUME SET REBATEMONEY = COALESCE(TOTALMONEY * "
                                  "(SELECT T.REBATE FROM REBATEDETAIL T, CONTENTS C WHERE T.RBNO = :rb "
                                  "AND T.SSNO = C.SSNO AND C.FOODNO = DAYCONSUME.FOODNO) / 100, 0) WHERE %1")
                       .arg(ofBill));
        q.bind(QStringLiteral(":rb"), QString::number(rebate));
        bindBill(q, k).exec();
    }
}

std::optional<int> parseRebate(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{0,3}$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.isEmpty() ? 0 : t.toInt();
}

template <class F>
StepResult inTransaction(Connection &c, const char *what, const QString &deskNo, F &&body) {
    try {
        Transaction t(c);
        StepResult r = body();
        if (!r)
            return r;
        t.commit();
        return r;
    } catch (const MoneyRangeError &e) {
        return StepResult::refused(e.message());
    } catch (const DbError &e) {
        qWarning().noquote() << what << deskNo << e.message();
        return StepResult::refused(BusyOrRethrow(e));
    }
}

} // namespace

Money StaffCommission(const QString &rewardCode, const CommissionRates &r, Money collected) {
    const QString code = rewardCode.trimmed();
    const bool withinQuota = r.quota >= collected;
    int rate = 0;
    if (code == QLatin1String("001"))
        rate = withinQuota ? r.rate : r.overRate;
    else if (code == QLatin1String("002"))
        rate = withinQuota ? r.specRate : r.specOverRate;
    else if (code == QLatin1String("003"))
        rate = withinQuota ? r.manaRate : r.manaOverRate;
    return collected.percent(Money::units(rate));
}

CheckoutStore::CheckoutStore(Connection &c, QString operatorNo, QString workstation, BillCalc::Clock clock)
    : m_c(c), m_operatorNo(std::move(operatorNo)), m_workstation(std::move(workstation)),
      m_clock(std::move(clock)) {}

ReceiptResult CheckoutStore::SaveReceipt(const QString &deskNo, bool settle, const ReceiptEntries &e) {
    using namespace texts::checkout;
    // What the cashier typed is checked before anything is read or written.
    Money creditAmount, cardAmount;
    for (const PayRow &row : e.grid.rows) {
        if (!row.used())
            continue;
        if (!ValidPayAmountText(row.amount.trimmed()) || row.amount.trimmed() == QLatin1String("."))
            return refusedReceipt(tr8(BadAmount));
        if (!PayAmountInRange(row.amount))
            return refusedReceipt(tr8(PayAmountTooLarge).arg(MaxPayAmount().toString(2)));
        if (row.psno.trimmed() == CreditKind)
            creditAmount = row.value();
        else if (row.psno.trimmed() == CardKind)
            cardAmount = row.value();
    }
    const QString remark = e.grid.remark();
    if (TypedLength(remark) > RemarkLength)
        return refusedReceipt(tr8(RemarkTooLong).arg(QuotedTyped(remark)).arg(RemarkLength));
    if (creditAmount > Money() && e.vipNo.trimmed().isEmpty())
        return refusedReceipt(tr8(NoCreditAccount));
    // A pre-bill may carry part of the payment; the checkout's lines are the amount collected.
    if (settle && e.grid.total() != e.trueMoney)
        return refusedReceipt(tr8(LinesNotCollected).arg(e.grid.total().toString(), e.trueMoney.toString()));

    try {
        Transaction t(m_c);
        // The day before the desk: a day run in progress finishes first, and the receipt carries
        // the date it left, never the day it has just closed.
        const QDate busiDate = LockBusinessDay(m_c, DayLockMode::Shared).busiDate;
        // The desk, then its record: the order every step of the desk keeps. The checkout's
        // status change holds the desk row as the lock does; a refusal later rolls it back.
        const QStringList inUse{DeskStatusCode::Occupied, DeskStatusCode::Continued};
        const bool deskInUse = settle ? ChangeDeskStatus(m_c, deskNo, inUse, DeskStatusCode::Settled)
                                      : inUse.contains(LockDeskStatus(m_c, deskNo));
        if (!deskInUse)
            return refusedReceipt(tr8(texts::deskstatus::StatusChanged));

        BillKey key;
        QString cardNo, staff, rewardCode, sklsh, balaMoneyInt;
        CommissionRates rates;
        int records = 0;
        {
            // The record with its sort's commission rates and the two settings the save needs.
            static const QString record =
                QStringLiteral("SELECT O.XFLSH, O.RELATIONNO, O.CARDNO, O.ZYBH, O.REWARD, O.SKLSH, "
                               "C.MINMONEY, C.RATE, C.OVERRATE, "
                               "C.SPECRATE, C.SPECOVERRATE, C.MANARATE, C.MANAOVERRATE, "
                               "(SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :v2) AS BALAMONEYINT "
                               "FROM OPENDESK O LEFT JOIN CONSUMESORT C ON O.CSNO = C.CSNO WHERE O.DESKNO = "
                               ":d AND O.BALAFLAG = 0");
            Query q(m_c, SqlPair{record + QStringLiteral(" FOR UPDATE OF O"), record});
            q.bind(QStringLiteral(":v2"), QStringLiteral("BalaMoneyInt"));
            q.bind(QStringLiteral(":d"), deskNo).exec();
            while (q.next()) {
                ++records;
                key = {q.text(QStringLiteral("XFLSH")), q.text(QStringLiteral("RELATIONNO")).trimmed()};
                cardNo = q.text(QStringLiteral("CARDNO")).trimmed();
                staff = q.text(QStringLiteral("ZYBH")).trimmed();
                rewardCode = q.text(QStringLiteral("REWARD")).trimmed();
                sklsh = q.text(QStringLiteral("SKLSH")).trimmed();
                balaMoneyInt = q.text(QStringLiteral("BALAMONEYINT"));
                rates = {q.money(QStringLiteral("MINMONEY")),
                         int(q.integer(QStringLiteral("RATE"))),
                         int(q.integer(QStringLiteral("OVERRATE"))),
                         int(q.integer(QStringLiteral("SPECRATE"))),
                         int(q.integer(QStringLiteral("SPECOVERRATE"))),
                         int(q.integer(QStringLiteral("MANARATE"))),
                         int(q.integer(QStringLiteral("MANAOVERRATE")))};
            }
        }
        if (records != 1)
            return refusedReceipt(tr8(NotOneOpenRecord));
        // The records combined into this bill are held too (SQLite's write transaction holds all).
        if (m_c.isPostgres() && !key.relationNo.isEmpty()) {
            Query q(m_c, QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE RELATIONNO = :r AND BALAFLAG = :f "
                                        "FOR UPDATE"));
            q.bind(QStringLiteral(":r"), key.relationNo).bind(QStringLiteral(":f"), false).exec();
            q.raw().finish();
        }
        if (cardAmount > Money() && cardNo.isEmpty())
            return refusedReceipt(tr8(NoMemberCard));

        // The bill as it is now: lines ordered elsewhere since "F3 计算" stop the save.
        BillCalc calc(m_c, m_clock);
        if (const BillCalcResult r = calc.CalcBillOfRecord(deskNo, key.xflsh, key.relationNo, balaMoneyInt);
            !r)
            return refusedReceipt(r.message.isEmpty() ? tr8(NotOneOpenRecord) : r.message);
        BillFigures fig = calc.figures();
        if (fig.BillTotal != e.shownTotal) {
            // The bill as of the time the screen showed it tells a charge that only ticked on
            // from lines ordered meanwhile: the one is a new amount to confirm, the other a stop.
            BillCalc shown(m_c, [&e] { return e.shownAt; });
            const bool ticked =
                e.shownAt.isValid() && shown.CalcBillOfRecord(deskNo, key.xflsh, key.relationNo, balaMoneyInt) &&
                shown.figures().BillTotal == e.shownTotal;
            ReceiptResult r = refusedReceipt(
                tr8(ticked ? TimeChargeChanged : TotalChanged).arg(e.shownTotal.toString(), fig.BillTotal.toString()));
            r.timeChargeChanged = ticked;
            r.figures = fig;
            return r;
        }
        fig.BillReward = staff.isEmpty() || rewardCode.isEmpty()
                             ? Money()
                             : StaffCommission(rewardCode, rates, e.trueMoney);

        if (!sklsh.isEmpty()) {
            // A pre-bill before: everything it moved goes back, the serial stays.
            ReverseReceiptMoves(m_c, sklsh, m_operatorNo);
            for (const QString &sql : {QStringLiteral("DELETE FROM SKMXB WHERE SKLSH = :s"),
                                       QStringLiteral("DELETE FROM RECEMONEY WHERE SKLSH = :s")})
                Query(m_c, sql).bind(QStringLiteral(":s"), sklsh).exec();
        } else {
            sklsh = NextSerial(m_c, m_operatorNo, QLatin1Char('S'),
                               busiDate.isValid() ? busiDate.toString(Qt::ISODate) : QString());
        }

        if (key.relationNo.isEmpty()) {
            Query(m_c, QStringLiteral("UPDATE OPENDESK SET SKLSH = :s WHERE XFLSH = :x"))
                .bind(QStringLiteral(":s"), sklsh)
                .bind(QStringLiteral(":x"), key.xflsh)
                .exec();
        } else {
            setOnBill(m_c, key, QStringLiteral("SKLSH"), sklsh);
        }
        {
            static const SqlPair insert = SqlPair::build([](const Dialect &d) {
                return QStringLiteral(
                           "INSERT INTO RECEMONEY (SKLSH, BusiDate, CARDNO, VIPNO, TOTALMONEY, TRUEMONEY, "
                           "FOOD, SPEC, "
                           "LOW, ROOM, SECIVE, REBATE, SCOT, PRESENT, REWARDMONEY, COST, OrderReward, "
                           "Remark, NMNO, "
                           "BNNO, CZDATE) VALUES (:SKLSH, :BusiDate, :CARDNO, :VIPNO, :TOTALMONEY, "
                           ":TRUEMONEY, :FOOD, "
                           ":SPEC, :LOW, :ROOM, :SECIVE, :REBATE, :SCOT, :PRESENT, :REWARDMONEY, :COST, "
                           ":OrderReward, "
                           ":Remark, (SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :WSNAME), :BNNO, %1)")
                    .arg(d.now());
            });
            Query q(m_c, insert);
            q.bind(QStringLiteral(":SKLSH"), sklsh);
            if (busiDate.isValid())
                q.bind(QStringLiteral(":BusiDate"), busiDate);
            else
                q.bindNull(QStringLiteral(":BusiDate"));
            q.bindTextOrNull(QStringLiteral(":CARDNO"), cardNo)
                .bindTextOrNull(QStringLiteral(":VIPNO"), e.vipNo.trimmed())
                .bind(QStringLiteral(":TOTALMONEY"), fig.BillTotal)
                .bind(QStringLiteral(":TRUEMONEY"), e.trueMoney)
                .bind(QStringLiteral(":FOOD"), fig.BillFood)
                .bind(QStringLiteral(":SPEC"), fig.BillSpec)
                .bind(QStringLiteral(":LOW"), fig.BillLow)
                .bind(QStringLiteral(":ROOM"), fig.BillRoom)
                .bind(QStringLiteral(":SECIVE"), fig.BillService)
                .bind(QStringLiteral(":REBATE"), fig.BillRebate)
                .bind(QStringLiteral(":SCOT"), fig.BillScot)
                .bind(QStringLiteral(":PRESENT"), fig.BillPresent)
                .bind(QStringLiteral(":REWARDMONEY"), fig.BillReward)
                .bind(QStringLiteral(":COST"), fig.BillCost)
                .bind(QStringLiteral(":OrderReward"), fig.BillOrderReward)
                .bindTextOrNull(QStringLiteral(":Remark"), remark)
                .bind(QStringLiteral(":WSNAME"), m_workstation)
                .bind(QStringLiteral(":BNNO"), m_operatorNo)
                .exec();
        }
        {
            // The payment lines in one statement.
            QStringList values;
            QList<const PayRow *> lines;
            for (const PayRow &row : e.grid.rows)
                if (row.used() && !row.value().isZero()) {
                    values << QStringLiteral("(:s%1, :p%1, :m%1)").arg(lines.size());
                    lines << &row;
                }
            if (!lines.isEmpty()) {
                Query q(m_c, QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES ") +
                                 values.join(QStringLiteral(", ")));
                for (int i = 0; i < lines.size(); ++i)
                    q.bind(QStringLiteral(":s%1").arg(i), sklsh)
                        .bind(QStringLiteral(":p%1").arg(i), lines[i]->psno.trimmed())
                        .bind(QStringLiteral(":m%1").arg(i), lines[i]->value());
                q.exec();
            }
        }
        // A receipt on a day already summed (a second close of the day, a re-save) takes the day
        // back to its rows until the next close sums it again.
        if (busiDate.isValid())
            ReopenSummedDay(m_c, busiDate);

        // One visit per receipt on the desk's card and on the chosen account, even when they pay
        // nothing: a re-save takes the previous visit back with the rest.
        if (!cardNo.isEmpty()) {
            const MoveOutcome o = PostAccountMove(m_c,
                                                  {accountmove::Card, cardNo, accountmove::Payment,
                                                   -cardAmount, cardAmount, 1, CardKind, sklsh, m_operatorNo},
                                                  MoveGuard::NoOverdraw);
            if (o == MoveOutcome::NotEnough)
                return refusedReceipt(tr8(CardBalanceLow));
            if (o == MoveOutcome::NoAccount && cardAmount > Money())
                return refusedReceipt(tr8(PickCardFirst));
        }
        if (!e.vipNo.trimmed().isEmpty()) {
            // No guard: the cashier's Yes to the limit question allows a debt beyond it.
            const MoveOutcome o =
                PostAccountMove(m_c, {accountmove::Credit, e.vipNo.trimmed(), accountmove::Payment,
                                      creditAmount, creditAmount, 1, CreditKind, sklsh, m_operatorNo});
            if (o == MoveOutcome::NoAccount && creditAmount > Money())
                return refusedReceipt(tr8(PickCreditFirst));
        }
        t.commit();

        ReceiptResult done;
        done.ok = true;
        done.sklsh = sklsh;
        done.figures = fig;
        return done;
    } catch (const MoneyRangeError &err) {
        return refusedReceipt(err.message());
    } catch (const SerialsUsedUp &err) {
        return refusedReceipt(err.message());
    } catch (const DbError &err) {
        qWarning().noquote() << "SaveReceipt" << deskNo << err.message();
        return refusedReceipt(BusyOrRethrow(err));
    }
}

StepResult CheckoutStore::ApplyDiscount(const QString &deskNo, const QString &rebate) {
    const std::optional<int> value = parseRebate(rebate);
    if (!value)
        return StepResult::refused(tr8(texts::checkout::RebateNotNumber));
    return inTransaction(m_c, "ApplyDiscount", deskNo, [&] {
        LockDeskStatus(m_c, deskNo);
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        if (!key)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        setOnBill(m_c, *key, QStringLiteral("Rebate"), rebate.trimmed());
        refreshRebateLines(m_c, *key, *value);
        return StepResult::done();
    });
}

StepResult CheckoutStore::ApplyMemberCard(const QString &deskNo, const QString &cardNo, int rebate) {
    if (rebate < 0 || rebate > 999)
        return StepResult::refused(tr8(texts::checkout::RebateNotNumber));
    return inTransaction(m_c, "ApplyMemberCard", deskNo, [&] {
        LockDeskStatus(m_c, deskNo);
        if (!FindMemberCard(m_c, cardNo.trimmed()))
            return StepResult::refused(tr8(membertexts::NoCard).arg(QuotedTyped(cardNo)));
        Query u(m_c, QStringLiteral("UPDATE OPENDESK SET CARDNO = :c, Rebate = :rb WHERE DESKNO = :d AND "
                                    "BALAFLAG = :f"));
        u.bindTextOrNull(QStringLiteral(":c"), cardNo.trimmed())
            .bind(QStringLiteral(":rb"), QString::number(rebate))
            .bind(QStringLiteral(":d"), deskNo)
            .bind(QStringLiteral(":f"), false)
            .exec();
        if (u.rowsAffected() != 1)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        setOnBill(m_c, *key, QStringLiteral("Rebate"), QString::number(rebate));
        refreshRebateLines(m_c, *key, rebate);
        return StepResult::done();
    });
}

StepResult CheckoutStore::PickCredit(const QString &deskNo, const QString &vipNo) {
    return inTransaction(m_c, "PickCredit", deskNo, [&] {
        // Empty takes the choice back; anything else must be an account.
        if (!vipNo.trimmed().isEmpty() && !FindCreditAccount(m_c, vipNo.trimmed()))
            return StepResult::refused(tr8(membertexts::NoAccount).arg(QuotedTyped(vipNo)));
        Query(m_c, QStringLiteral("UPDATE RECEMONEY SET VIPNO = :v WHERE SKLSH IN "
                                  "(SELECT SKLSH FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f)"))
            .bindTextOrNull(QStringLiteral(":v"), vipNo.trimmed())
            .bind(QStringLiteral(":d"), deskNo)
            .bind(QStringLiteral(":f"), false)
            .exec();
        return StepResult::done();
    });
}

StepResult CheckoutStore::RefreshService(const QString &deskNo) {
    return inTransaction(m_c, "RefreshService", deskNo, [&] {
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        if (!key)
            return StepResult::done();
        // Each record at its own sort's rate; records whose rate is 0 keep their lines.
        Query q(m_c,
                QStringLiteral(
                    "UPDATE DAYCONSUME SET SERVICE = TOTALMONEY * (SELECT CS.SEVICERATE FROM OPENDESK O, "
                    "CONSUMESORT CS WHERE O.XFLSH = DAYCONSUME.XFLSH AND O.CSNO = CS.CSNO) / 100 "
                    "WHERE XFLSH IN (SELECT O.XFLSH FROM OPENDESK O, CONSUMESORT CS WHERE O.CSNO = CS.CSNO "
                    "AND CS.SEVICERATE <> 0 AND O.BALAFLAG = :bf AND (O.XFLSH = :bx OR O.RELATIONNO = :br)) "
                    "AND FOODNO IN (SELECT C.FOODNO FROM CONTENTS C, SPECSORT S WHERE C.SSNO = S.SSNO "
                    "AND S.SEVICE = :t)"));
        q.bind(QStringLiteral(":t"), true);
        bindBill(q, *key).exec();
        return StepResult::done();
    });
}

StepResult CheckoutStore::SetInvoice(const QString &deskNo, bool issued) {
    return inTransaction(m_c, "SetInvoice", deskNo, [&] {
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        if (!key)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        Query(m_c, QStringLiteral("UPDATE OPENDESK SET ISSCOT = :s WHERE BALAFLAG = :f AND "
                                  "(RELATIONNO = :x1 OR XFLSH = :x2)"))
            .bind(QStringLiteral(":s"), issued)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":x1"), key->xflsh)
            .bind(QStringLiteral(":x2"), key->xflsh)
            .exec();
        return StepResult::done();
    });
}

StepResult CheckoutStore::ChangeConsumeSort(const QString &deskNo, const QString &csno) {
    return inTransaction(m_c, "ChangeConsumeSort", deskNo, [&] {
        LockDeskStatus(m_c, deskNo);
        int rate = 0;
        {
            Query q(m_c, QStringLiteral("SELECT SEVICERATE FROM CONSUMESORT WHERE CSNO = :cs"));
            q.bind(QStringLiteral(":cs"), csno.trimmed()).exec();
            if (!q.next())
                return StepResult::refused(RowMissingRefusal(QStringLiteral("消费方式"), csno).message);
            rate = int(q.integer(QStringLiteral("SEVICERATE")));
        }
        Query u(m_c, QStringLiteral("UPDATE OPENDESK SET CSNO = :cs WHERE DESKNO = :d AND BALAFLAG = :f"));
        u.bind(QStringLiteral(":cs"), csno.trimmed())
            .bind(QStringLiteral(":d"), deskNo)
            .bind(QStringLiteral(":f"), false)
            .exec();
        if (u.rowsAffected() != 1)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        setOnBill(m_c, *key, QStringLiteral("ServicePrecent"), QString::number(rate));
        Query l(m_c, QStringLiteral("UPDATE DAYCONSUME SET SERVICE = TOTALMONEY * :rate / 100 WHERE XFLSH IN "
                                    "(SELECT XFLSH FROM OPENDESK WHERE %1) AND FOODNO IN (SELECT C.FOODNO "
                                    "FROM CONTENTS C, SPECSORT S WHERE C.SSNO = S.SSNO AND S.SEVICE = :t)")
                         .arg(BillRecords));
        l.bind(QStringLiteral(":rate"), rate).bind(QStringLiteral(":t"), true);
        bindBill(l, *key).exec();
        return StepResult::done();
    });
}

StepResult CheckoutStore::SaveGuests(const QString &deskNo, const GuestChanges &changes) {
    if (changes.clientCount && (*changes.clientCount < 0 || *changes.clientCount > MaxGuests))
        return StepResult::refused(
            tr8(texts::deskstatus::GuestsOutOfRange).arg(*changes.clientCount).arg(MaxGuests));
    if (changes.clientName)
        if (StepResult r = CheckLength(QStringLiteral("客人姓名"), *changes.clientName, 20); !r)
            return r;
    if (changes.remark)
        if (StepResult r = CheckLength(QStringLiteral("开台说明"), *changes.remark, 200); !r)
            return r;
    if (!changes.clientName && !changes.clientCount && !changes.remark)
        return StepResult::done();
    return inTransaction(m_c, "SaveGuests", deskNo, [&] {
        // Only the fields the cashier changed: a page never shown must not write its empty fields.
        QStringList sets;
        if (changes.clientName)
            sets << QStringLiteral("CLIENTNAME = :n");
        if (changes.clientCount)
            sets << QStringLiteral("CLIENTCOUNT = :c");
        if (changes.remark)
            sets << QStringLiteral("REMARK = :r");
        Query u(m_c, QStringLiteral("UPDATE OPENDESK SET %1 WHERE DESKNO = :d AND BALAFLAG = :f")
                         .arg(sets.join(QStringLiteral(", "))));
        if (changes.clientName)
            u.bindTextOrNull(QStringLiteral(":n"), *changes.clientName);
        if (changes.clientCount)
            u.bind(QStringLiteral(":c"), *changes.clientCount);
        if (changes.remark)
            u.bindTextOrNull(QStringLiteral(":r"), *changes.remark);
        u.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":f"), false).exec();
        if (u.rowsAffected() != 1)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        return StepResult::done();
    });
}

CombineResult CheckDeskTarget(Connection &c, const QString &oldDesk, const QString &newDesk,
                              bool (*fits)(const QString &), CombineResult (*wrong)(const QString &)) {
    if (newDesk.trimmed() == oldDesk.trimmed())
        return {CombineResult::Outcome::SameDesk, {}};
    const QString status = GetDeskStatus(c, newDesk.trimmed());
    if (status == DeskStatusCode::Unknown)
        return {CombineResult::Outcome::NoSuchDesk, newDesk.trimmed() + tr8(texts::combine::NoSuchDesk)};
    if (!fits(status))
        return wrong(newDesk.trimmed());
    return {};
}

CombineResult CheckoutStore::CheckCombineTarget(const QString &oldDesk, const QString &newDesk) {
    return CheckDeskTarget(
        m_c, oldDesk, newDesk, [](const QString &s) { return s == DeskStatusCode::Occupied; },
        [](const QString &desk) {
            return CombineResult{CombineResult::Outcome::NotInUse, desk + tr8(texts::combine::NotInUse)};
        });
}

CombineResult CheckoutStore::CombineBills(const QString &oldDeskIn, const QString &newDeskIn,
                                          const QTime &at) {
    using Outcome = CombineResult::Outcome;
    const QString oldDesk = oldDeskIn.trimmed();
    const QString newDesk = newDeskIn.trimmed();
    if (CombineResult r = CheckCombineTarget(oldDesk, newDesk); !r.ok())
        return r;
    const auto refused = [](const QString &why) { return CombineResult{Outcome::Refused, why}; };
    try {
        Transaction t(m_c);
        const auto [oldStatus, newStatus] = LockDeskPair(m_c, oldDesk, newDesk);
        if (newStatus.isEmpty())
            return {Outcome::NoSuchDesk, newDesk + tr8(texts::combine::NoSuchDesk)};
        if (newStatus != DeskStatusCode::Occupied)
            return {Outcome::NotInUse, newDesk + tr8(texts::combine::NotInUse)};
        if (oldStatus == DeskStatusCode::Settled)
            return refused(tr8(texts::combine::AlreadySettled));
        if (oldStatus != DeskStatusCode::Occupied)
            return refused(tr8(texts::deskstatus::OnlyOccupiedCombinesBills));

        QString oldX, oldSklsh, oldName, newX, newRebate;
        bool newScot = false;
        {
            Query q(m_c,
                    SqlPair{QStringLiteral("SELECT O.DESKNO, O.XFLSH, O.SKLSH, O.Rebate, O.ISSCOT, D.NAME "
                                           "FROM OPENDESK O, DESK D WHERE O.DESKNO = D.DESKNO AND "
                                           "O.DESKNO IN (:o, :n) AND O.BALAFLAG = :f FOR UPDATE OF O"),
                            QStringLiteral("SELECT O.DESKNO, O.XFLSH, O.SKLSH, O.Rebate, O.ISSCOT, D.NAME "
                                           "FROM OPENDESK O, DESK D WHERE O.DESKNO = D.DESKNO AND "
                                           "O.DESKNO IN (:o, :n) AND O.BALAFLAG = :f")});
            q.bind(QStringLiteral(":o"), oldDesk)
                .bind(QStringLiteral(":n"), newDesk)
                .bind(QStringLiteral(":f"), false);
            q.exec();
            int oldCount = 0, newCount = 0;
            while (q.next()) {
                if (q.text(QStringLiteral("DESKNO")).trimmed() == oldDesk) {
                    ++oldCount;
                    oldX = q.text(QStringLiteral("XFLSH"));
                    oldSklsh = q.text(QStringLiteral("SKLSH")).trimmed();
                    oldName = q.text(QStringLiteral("NAME")).trimmed();
                } else {
                    ++newCount;
                    newX = q.text(QStringLiteral("XFLSH"));
                    newRebate = q.text(QStringLiteral("Rebate")).trimmed();
                    newScot = q.flag(QStringLiteral("ISSCOT"));
                }
            }
            if (oldCount != 1 || newCount != 1)
                return refused(tr8(texts::checkout::NotOneOpenRecord));
        }
        {
            // A desk that others were combined into keeps their bill; it cannot go into another.
            Query q(m_c, QStringLiteral("SELECT COUNT(*) AS N FROM OPENDESK WHERE RELATIONNO = :x1 "
                                        "AND XFLSH <> :x2 AND BALAFLAG = :f"));
            q.bind(QStringLiteral(":x1"), oldX)
                .bind(QStringLiteral(":x2"), oldX)
                .bind(QStringLiteral(":f"), false);
            q.exec();
            if (q.next() && q.integer(QStringLiteral("N")) > 0)
                return refused(tr8(texts::combine::IsMainDesk));
        }
        if (!oldSklsh.isEmpty()) {
            // A pre-bill of the desk merged in: its card and credit movements go back, the bill is
            // paid with the one it joins.
            ReverseReceiptMoves(m_c, oldSklsh, m_operatorNo);
            for (const QString &sql : {QStringLiteral("DELETE FROM SKMXB WHERE SKLSH = :s"),
                                       QStringLiteral("DELETE FROM RECEMONEY WHERE SKLSH = :s")})
                Query(m_c, sql).bind(QStringLiteral(":s"), oldSklsh).exec();
        }
        {
            static const SqlPair link = SqlPair::build([](const Dialect &d) {
                return QStringLiteral(
                           "UPDATE OPENDESK SET RELATIONNO = :nx, CombineTime = %1, Rebate = :rb, "
                           "ISSCOT = :sc, SKLSH = CASE WHEN DESKNO = :o1 THEN NULL ELSE SKLSH END, "
                           "isMainDesk = CASE WHEN DESKNO = :o2 THEN 0 ELSE isMainDesk END "
                           "WHERE (DESKNO = :n OR DESKNO = :o3) AND BALAFLAG = :f")
                    .arg(d.now());
            });
            Query u(m_c, link);
            u.bind(QStringLiteral(":nx"), newX)
                .bindTextOrNull(QStringLiteral(":rb"), newRebate)
                .bind(QStringLiteral(":sc"), newScot)
                .bind(QStringLiteral(":o1"), oldDesk)
                .bind(QStringLiteral(":o2"), oldDesk)
                .bind(QStringLiteral(":n"), newDesk)
                .bind(QStringLiteral(":o3"), oldDesk)
                .bind(QStringLiteral(":f"), false)
                .exec();
            if (u.rowsAffected() != 2)
                return refused(tr8(texts::deskstatus::RecordClosed));
        }
        if (!ChangeDeskStatus(m_c, oldDesk, {DeskStatusCode::Occupied}, DeskStatusCode::Settled))
            return refused(tr8(texts::deskstatus::StatusChanged));
        const QString remark = at.toString(QStringLiteral("HH:mm:ss")) + tr8(texts::combine::CombinedBy) +
                               oldName + tr8(texts::combine::CombinedTail);
        Query(m_c, QStringLiteral("UPDATE OPENDESK SET REMARK = :r WHERE DESKNO = :n AND BALAFLAG = :f"))
            .bind(QStringLiteral(":r"), remark)
            .bind(QStringLiteral(":n"), newDesk)
            .bind(QStringLiteral(":f"), false)
            .exec();
        t.commit();
        return {};
    } catch (const DbError &err) {
        qWarning().noquote() << "CombineBills" << oldDesk << newDesk << err.message();
        return refused(BusyOrRethrow(err));
    }
}

} // namespace vz
