// The split window over the demo's 大厅02 (张先生's table): three equal shares, the first one paid
// in cash. The split and the payment are made in a transaction rolled back once the window has
// read them, so the other shots see the demo unchanged.

#include "PayGrid.h"
#include "ShotRegistry.h"
#include "SplitStore.h"
#include "TfrmBaseDataModule.h"
#include "TfrmSplitBill.h"

#include <QComboBox>
#include <QSpinBox>

using namespace vz;

namespace {

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("split_bill"), []() -> QWidget * {
        auto &dm = TfrmBaseDataModule::instance();
        const QString desk = QStringLiteral("102");
        Transaction t(dm.db());
        SplitStore store(dm.db(), dm.Context.OperatorNo, dm.Context.ComputerName);
        store.SplitEqually(desk, 3);
        const SplitView v = store.ReadSplit(desk);
        if (const SplitPartView *first = v.part(1)) {
            PayGrid g;
            g.rows = {{QStringLiteral("01"), {}, first->figures.collect.toString()}};
            store.SettlePart(desk, 1, first->figures.collect, {g, first->figures.collect, v.bill.BillTotal, {}, v.computedAt});
        }
        auto *w = new TfrmSplitBill(nullptr, desk);
        w->cbHow()->setCurrentIndex(TfrmSplitBill::Equal);
        w->edParts()->setValue(3);
        return w;
    });
    return true;
}();

} // namespace
