#pragma once

#include "BillCalc.h"
#include "CashLimits.h"
#include "CombineRules.h"
#include "Connection.h"
#include "Money.h"
#include "PayGrid.h"
#include "ReceiptRules.h"
#include "StepResult.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace vz {

// Refused with why (message), or saved; ok is false until the receipt is saved.
struct ReceiptResult : StepResult {
    ReceiptResult() { ok = false; }
    QString sklsh;
    BillFigures figures; // as recomputed inside the save, with the commission
    // Refused only because the time charge went on since shownAt: figures hold the new bill and
    // message the question to settle at the new amount.
    bool timeChargeChanged = false;
};

// The fields of "客人" and "开台说明" the cashier changed; an unset field is left as it is.
// The longest texts the open record holds.
using limits::GuestNameLength;
using limits::OpenRemarkLength;
struct GuestChanges {
    std::optional<QString> clientName;
    std::optional<int> clientCount;
    std::optional<QString> remark;
};

// The typed desk of a move or a combination, judged before asking: the same desk, no such desk,
// or a status `fits` does not accept (then `wrong` says why). Database errors throw DbError.
CombineResult CheckDeskTarget(Connection &c, const QString &oldDesk, const QString &newDesk,
                              bool (*fits)(const QString &), CombineResult (*wrong)(const QString &));

// The writing steps of the checkout screen and the combine dialog. Each runs in one transaction
// that takes the desk row first; a refusal or a failure writes nothing and says why.
class CheckoutStore {
public:
    CheckoutStore(Connection &c, QString operatorNo, QString workstation, BillCalc::Clock clock = {});

    // The receipt of the desk's bill: settle true for the checkout (the desk becomes settled),
    // false for a pre-bill. A later save of the same bill replaces the receipt under its serial,
    // after taking back everything the previous save moved on cards and accounts.
    ReceiptResult SaveReceipt(const QString &deskNo, bool settle, const ReceiptEntries &entries);

    // "折 扣 率" / "折扣方案" (digits, up to 3; empty is none) on every record of the bill, and
    // the discount column of their lines.
    StepResult ApplyDiscount(const QString &deskNo, const QString &rebate);
    // The card the member dialog verified, with its type's discount, then the discount change.
    StepResult ApplyMemberCard(const QString &deskNo, const QString &cardNo, int rebate);
    // The credit account chosen at checkout, on a receipt the desk already has.
    StepResult PickCredit(const QString &deskNo, const QString &vipNo);
    // The per-line service column of every record of the bill, each at its own sort's rate.
    StepResult RefreshService(const QString &deskNo);
    // "开票" on every record of the bill.
    StepResult SetInvoice(const QString &deskNo, bool issued);
    // "方式": the sort of this desk's record; its service rate on every record of the bill.
    StepResult ChangeConsumeSort(const QString &deskNo, const QString &csno);
    // "客人" and "开台说明": only the fields given; the others keep what the record holds.
    StepResult SaveGuests(const QString &deskNo, const GuestChanges &changes);

    // The combine dialog's checks of the typed desk before its question.
    CombineResult CheckCombineTarget(const QString &oldDesk, const QString &newDesk);
    // Merges the bill of oldDesk into newDesk's; `at` stamps the new desk's remark.
    CombineResult CombineBills(const QString &oldDesk, const QString &newDesk, const QTime &at);

    // The save's pieces for the checkout of one part of a split bill (SplitStore), inside the
    // caller's transaction: the reading without the desk's status change; the writing that names
    // the receipt on the bill's records; the writing of a receipt no record names.
    ReceiptFacts ReadReceiptFacts(const QString &deskNo, const ReceiptEntries &e) {
        return readReceiptFacts(deskNo, false, e);
    }
    ReceiptResult WriteReceipt(const ReceiptRecord &rec, const ReceiptPlan &plan, const ReceiptEntryCheck &check,
                               const ReceiptEntries &e, const QDate &busiDate) {
        return writeReceipt(rec, plan, check, e, busiDate);
    }
    ReceiptResult WriteReceiptRows(const QString &sklsh, const ReceiptRecord &rec, const ReceiptPlan &plan,
                                   const ReceiptEntryCheck &check, const ReceiptEntries &e, const QDate &busiDate);

private:
    // The save's reading under the desk's lock (the checkout's status change included) and its
    // writing of the plan; the rules in between are PlanReceipt's.
    ReceiptFacts readReceiptFacts(const QString &deskNo, bool settle, const ReceiptEntries &e);
    // PostgreSQL's checkout: the day, the status change and the record in one statement; the
    // business date read under the day lock.
    QDate settleAndReadAtOnce(const QString &deskNo, ReceiptFacts &f);
    // The combined records held and the bill computed, for a desk with one open record.
    void completeReceiptFacts(const QString &deskNo, const ReceiptEntries &e, ReceiptFacts &f);
    CombineFacts readCombineFacts(const QString &oldDesk, const QString &newDesk);
    CombineResult writeCombine(const CombineFacts &f, const QTime &at);
    ReceiptResult writeReceipt(const ReceiptRecord &rec, const ReceiptPlan &plan,
                               const ReceiptEntryCheck &check, const ReceiptEntries &e,
                               const QDate &busiDate);
    ReceiptResult writeNewReceiptAtOnce(const ReceiptRecord &rec, const ReceiptPlan &plan,
                                        const ReceiptEntryCheck &check, const ReceiptEntries &e,
                                        const QDate &busiDate);
    // The card's and the credit account's moves of a written receipt.
    ReceiptResult postReceiptMoves(const QString &sklsh, const ReceiptRecord &rec, const ReceiptPlan &plan,
                                   const ReceiptEntryCheck &check, const ReceiptEntries &e);

    Connection &m_c;
    QString m_operatorNo;
    QString m_workstation;
    BillCalc::Clock m_clock;
};

} // namespace vz
