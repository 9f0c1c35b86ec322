// The split window over the demo's 大厅02 (张先生's table): three equal shares, the first one paid
// in cash; and the first part's printed bill on A4, 58 mm and 80 mm paper, as the bill preview
// shows a bill. The split and the payment are made in a transaction rolled back once the window
// has read them, so the other shots see the demo unchanged.

#include "BillPrintTexts.h"
#include "BillText.h"
#include "CheckoutReads.h"
#include "DemoSplit.h"
#include "PayGrid.h"
#include "TicketPrinter.h"
#include "ShotRegistry.h"
#include "SplitStore.h"
#include "SplitTexts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmOrderDishesPos.h"
#include "TfrmSplitBill.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>

using namespace vz;

namespace {

const QString Desk = QStringLiteral("102");

// Three equal shares of the desk's bill, the first paid in cash: its receipt serial.
QString splitAndPayFirst() {
    auto &dm = TfrmBaseDataModule::instance();
    SplitStore store(dm.db(), dm.Context.OperatorNo, dm.Context.ComputerName);
    store.SplitEqually(Desk, 3);
    const SplitView v = store.ReadSplit(Desk);
    const SplitPartView *first = v.part(1);
    if (!first)
        return {};
    PayGrid g;
    g.rows = ReadPayKinds(dm.db());
    g.rows[g.rowOf(QStringLiteral("01"))].amount = first->figures.collect.toString();
    return store.SettlePart(Desk, 1, first->figures.collect, {g, first->figures.collect, v.bill.BillTotal, {}, v.computedAt})
        .sklsh;
}

// The bill's end, with the part's amounts, unless the head is asked for.
QWidget *partBill(BillLayout layout, int width, bool head = false) {
    Connection &db = TfrmBaseDataModule::instance().db();
    Transaction t(db);
    const QString sklsh = splitAndPayFirst();
    auto *w = new QPlainTextEdit;
    w->setReadOnly(true);
    w->setFont(QFont(TicketFontFamily(tr8(texts::billprint::Font)), 11));
    w->setPlainText(BuildBillText(db, Desk, layout, QDate::currentDate(), BillStage::Final, {},
                                  BillPart{sklsh, 1, tr8(texts::split::PartMark).arg(1).arg(3)})
                        .lines.join(QLatin1Char('\n')));
    w->resize(width, 660);
    if (!head)
        w->moveCursor(QTextCursor::End);
    return w;
}

const bool registered = [] {
    // The demo's KTV party paying AA is on the desk map and the bill lists.
    RegisterSplitDemo();
    render::ShotRegistry::add(QStringLiteral("split_bill_a4"), [] { return partBill(BillLayout::A4, 760); });
    render::ShotRegistry::add(QStringLiteral("split_bill_58"), [] { return partBill(BillLayout::Roll58, 320, true); });
    render::ShotRegistry::add(QStringLiteral("split_bill_80"), [] { return partBill(BillLayout::Roll80, 480); });
    // The KTV rooms on the desk map: KTV1号房 tells the shares still to pay.
    render::ShotRegistry::add(QStringLiteral("deskmap-split"), [] {
        auto *w = new TfrmOrderDishesPos;
        for (int i = 0; i < w->cbDepart()->count(); ++i)
            if (w->cbDepart()->itemData(i).toString() == QLatin1String("04")) {
                w->cbDepart()->setCurrentIndex(i);
                emit w->cbDepart()->activated(i);
            }
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("split_bill_ktv"),
                              [] { return new TfrmSplitBill(nullptr, QStringLiteral("401")); });
    render::ShotRegistry::add(QStringLiteral("split_bill"), []() -> QWidget * {
        Transaction t(TfrmBaseDataModule::instance().db());
        splitAndPayFirst();
        auto *w = new TfrmSplitBill(nullptr, Desk);
        w->cbHow()->setCurrentIndex(TfrmSplitBill::Equal);
        w->edParts()->setValue(3);
        return w;
    });
    return true;
}();

} // namespace
