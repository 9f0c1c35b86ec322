#pragma once

#include "Connection.h"
#include "StepResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vz {

// Page "收银设置": the checkout options, kept as system variables (texts as stored).
struct PosSettings {
    QString BalaMoneyInt = QStringLiteral("0"); // "0".."3"
    QString AutoBar = QStringLiteral("0");
    QString ScotType = QStringLiteral("0"); // "0" by rate, "1" per guest
    QString Scot = QStringLiteral("0");
    QString PrintPort;
    QString BusiDate; // "yyyy-MM-dd", shown only: the day run alone moves it
    QString BillStyle = QStringLiteral("A4");
    QString isScot = QStringLiteral("0");
    QString PrintSet = QStringLiteral("0"); // "0" print, "1" never, "2" ask
    QString CashDrawer = QStringLiteral("1");
};

// Missing variables read as the defaults above.
PosSettings LoadPosSettings(Connection &c);
// Checks every value, then writes in one transaction those that differ from what the page
// loaded; a refusal writes nothing. The business date is never written here.
StepResult SavePosSettings(Connection &c, const PosSettings &loaded, const PosSettings &s);

// The layouts of "帐单样式": StyleNO and StyleName.
QList<std::pair<QString, QString>> BillStyles(Connection &c);

// Page "帐单打印": one box per pair of BILLCONTENTS codes; the bill reads the first code only.
struct BillPrintBox {
    const char *caption;
    QStringList codes;
};
const QList<BillPrintBox> &BillPrintBoxes();

struct BillPrintChoices {
    QList<bool> ticked; // per box of BillPrintBoxes()
    QString custom1;
    QString custom2;
};

inline constexpr int CustomTextMax = 24;

BillPrintChoices LoadBillPrint(Connection &c);
// Every code of every box takes its box's state; a non-empty custom text replaces the stored one
// (an empty one leaves it). One transaction.
StepResult SaveBillPrint(Connection &c, const BillPrintChoices &choices);

// Page "帐单内容": the order of the bill items on the settings page.
inline constexpr int ContentBoxes = 18;

struct BillItem {
    QString bno;
    QString name;
};
// The items the drop-downs offer: the displayed ones, by their order.
QList<BillItem> BillItemChoices(Connection &c);
// The codes in drop-downs 1..18: the listed items (Serial below 1000) by Serial.
QStringList LoadContentOrder(Connection &c);
// Item of drop-down n gets Serial n (an empty box is skipped); the other listed items follow in
// their old order, so the page reads back as it was saved. An item chosen twice is refused.
StepResult SaveContentOrder(Connection &c, const QStringList &bnoPerBox);

} // namespace vz
