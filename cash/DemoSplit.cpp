#include "DemoSplit.h"

#include "CheckoutReads.h"
#include "DemoData.h"
#include "SplitStore.h"

namespace vz {

void AddDemoSplit(Connection &c, const QDate &) {
    const QString desk = QStringLiteral("401");
    // One moment for the whole party, so the room's time charge does not tick between the bill
    // shown and the bill paid.
    const QDateTime now = QDateTime::currentDateTime();
    SplitStore store(c, QStringLiteral("002"), QString(), [now] { return now; });
    if (const StepResult r = store.SplitEqually(desk, 4); !r)
        throw DbError(QStringLiteral("示例分单失败：%1").arg(r.message));
    for (const auto &[part, kind] : {std::pair{1, "01"}, {2, "03"}}) {
        const SplitView v = store.ReadSplit(desk);
        const Money due = v.part(part)->figures.collect;
        PayGrid grid;
        grid.rows = ReadPayKinds(c);
        grid.rows[grid.rowOf(QLatin1String(kind))].amount = due.toString();
        if (const ReceiptResult r = store.SettlePart(desk, part, due, {grid, due, v.bill.BillTotal, {}, v.computedAt});
            !r.ok)
            throw DbError(QStringLiteral("示例分单结帐失败：%1").arg(r.message));
    }
}

void RegisterSplitDemo() {
    RegisterDemoStep(QStringLiteral("split party"), AddDemoSplit);
}

} // namespace vz
