/*
 * Edits the checkout options across three pages: general settings, the tick boxes and custom texts
 * the bill prints, and the order of bill contents. The constructor builds all pages and then loads
 * each one from the store. Every page's confirm button calls ConfirmClick, which saves only the
 * page on view. Settings are saved as the loaded copy in m_loaded with the edited fields
 * overwritten, and both copies go to SavePosSettings. After a successful save of settings or
 * contents, that page is read again from the store.
 */
#include "TfrmPosSet.h"

#include "Messages.h"
#include "PosSettingsStore.h"
#include "PosTexts.h"
#include "Printers.h"
#include "StorePage.h"
#include "Texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vz {

namespace pt = postexts;

TfrmPosSet::TfrmPosSet(QWidget *parent) : TfrmBasePage(parent, tr8(pt::SetCaption)) {
    setObjectName(QStringLiteral("frmPosSet"));
    setReportTitle(tr8(pt::SetCaption));
    setHelpTopic(tr8(pt::SetHelp));
    // ConfirmClick matches currentPage() against the Page values, so these pages must be added in
    // that enum's order.
    const int pages[] = {addPage(tr8(pt::PageSettings), buildSettingsPage()),
                         addPage(tr8(pt::PagePrint), buildPrintPage()),
                         addPage(tr8(pt::PageContents), buildContentsPage())};
    for (int n : pages)
        setPageButton(n, 1, tr8(pt::Confirm), [this] { ConfirmClick(); });
    setCurrentPage(SettingsPage);
    resize(760, 560);
    // Loading runs after every page is built, since each load fills the widgets of its own page.
    guardedQuiet([this] {
        loadSettings();
        loadPrint();
        loadContents();
    });
}

QWidget *TfrmPosSet::buildSettingsPage() {
    auto *w = new QWidget;
    auto *outer = new QVBoxLayout(w);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);

    m_balaMoneyInt = new QComboBox(w);
    m_balaMoneyInt->setObjectName(QStringLiteral("cbBalaMoneyInt"));
    // The item index is the stored value: loadSettings clamps it to 0..3 and saveSettings writes
    // the index back as text.
    for (const char *t : {pt::KeepDecimals, pt::RoundHalfUp, pt::DropDecimals, pt::RoundUp})
        m_balaMoneyInt->addItem(tr8(t));
    form->addRow(tr8(pt::BalaMoneyIntLabel), m_balaMoneyInt);

    m_scotType = new QComboBox(w);
    m_scotType->setObjectName(QStringLiteral("cbScotType"));
    m_scotType->addItems({tr8(pt::ScotByRate), tr8(pt::ScotPerGuest)});
    form->addRow(tr8(pt::ScotTypeLabel), m_scotType);

    auto *scotRow = new QHBoxLayout;
    m_scot = new QLineEdit(w);
    m_scot->setObjectName(QStringLiteral("edScot"));
    m_scot->setMaxLength(12);
    // Only digits and dots are accepted, up to 12 characters.
    m_scot->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_scot));
    m_scotPercent = new QLabel(tr8(pt::Percent), w);
    scotRow->addWidget(m_scot);
    scotRow->addWidget(m_scotPercent);
    scotRow->addStretch(1);
    m_scotLabel = new QLabel(w);
    m_scotLabel->setObjectName(QStringLiteral("lbScot"));
    form->addRow(m_scotLabel, scotRow);
    // The scot label and percent sign follow the chosen type on each change; the direct call sets
    // them for the first entry.
    connect(m_scotType, &QComboBox::currentIndexChanged, this, [this] { showScotLabel(); });
    showScotLabel();

    m_printPort = new QComboBox(w);
    m_printPort->setObjectName(QStringLiteral("cbPrintPort"));
    m_printPort->setEditable(true); // a network receipt printer is typed as escpos://HOST:PORT
    // NoInsert keeps a typed port out of the list, while saveSettings still reads it through
    // currentText.
    m_printPort->setInsertPolicy(QComboBox::NoInsert);
    m_printPort->setMinimumWidth(320);
    form->addRow(tr8(pt::PrintPortLabel), m_printPort);

    m_busiDate = new QLineEdit(w);
    m_busiDate->setObjectName(QStringLiteral("edBusiDate"));
    m_busiDate->setReadOnly(true); // the day run moves it, never this page
    m_busiDate->setFocusPolicy(Qt::NoFocus);
    m_busiDate->setMaximumWidth(140);
    form->addRow(tr8(pt::BusiDateLabel), m_busiDate);

    m_billStyle = new QComboBox(w);
    m_billStyle->setObjectName(QStringLiteral("cbBillStyle"));
    form->addRow(tr8(pt::BillStyleLabel) + QStringLiteral("："), m_billStyle);
    outer->addLayout(form);

    auto *boxes = new QHBoxLayout;
    m_isScot = new QCheckBox(tr8(pt::IsScotBox), w);
    m_isScot->setObjectName(QStringLiteral("chkIsScot"));
    m_autoBar = new QCheckBox(tr8(pt::AutoBarBox), w);
    m_autoBar->setObjectName(QStringLiteral("chkAutoBar"));
    m_cashDrawer = new QCheckBox(tr8(pt::CashDrawerBox), w);
    m_cashDrawer->setObjectName(QStringLiteral("chkCashDrawer"));
    for (QCheckBox *b : {m_isScot, m_autoBar, m_cashDrawer})
        boxes->addWidget(b);
    boxes->addStretch(1);
    outer->addLayout(boxes);

    auto *group = new QGroupBox(tr8(pt::PrintSetGroup), w);
    group->setObjectName(QStringLiteral("rgPrintSet"));
    auto *radios = new QHBoxLayout(group);
    auto *buttons = new QButtonGroup(group);
    const char *captions[] = {pt::PrintAtOnce, pt::NoPrint, pt::AskPrint};
    // The button group keeps the three radios exclusive; each button's id and array position equal
    // the stored PrintSet value 0..2.
    for (int i = 0; i < 3; ++i) {
        m_printSet[i] = new QRadioButton(tr8(captions[i]), group);
        m_printSet[i]->setObjectName(QStringLiteral("rbPrintSet%1").arg(i));
        buttons->addButton(m_printSet[i], i);
        radios->addWidget(m_printSet[i]);
    }
    radios->addStretch(1);
    outer->addWidget(group);
    outer->addStretch(1);
    return w;
}

QWidget *TfrmPosSet::buildPrintPage() {
    auto *w = new QWidget;
    auto *outer = new QVBoxLayout(w);
    auto *grid = new QGridLayout;
    const QList<BillPrintBox> &boxes = BillPrintBoxes();
    // Boxes fill column by column over ceil(n / 2) rows: with 5 boxes rows is 3, so boxes 0 to 2
    // go to column 0 and boxes 3 to 4 to column 1. Object names count from 1.
    const int rows = int((boxes.size() + 1) / 2);
    for (int i = 0; i < boxes.size(); ++i) {
        auto *b = new QCheckBox(tr8(boxes[i].caption), w);
        b->setObjectName(QStringLiteral("chkPrint%1").arg(i + 1));
        grid->addWidget(b, i % rows, i / rows);
        m_printBoxes.append(b);
    }
    outer->addLayout(grid);
    auto *form = new QFormLayout;
    m_custom1 = new QLineEdit(w);
    m_custom1->setObjectName(QStringLiteral("edCustom1"));
    m_custom2 = new QLineEdit(w);
    m_custom2->setObjectName(QStringLiteral("edCustom2"));
    for (QLineEdit *e : {m_custom1, m_custom2})
        e->setMaxLength(CustomTextMax);
    form->addRow(tr8(pt::CustomText1) + QStringLiteral("："), m_custom1);
    form->addRow(tr8(pt::CustomText2) + QStringLiteral("："), m_custom2);
    outer->addLayout(form);
    outer->addStretch(1);
    return w;
}

QWidget *TfrmPosSet::buildContentsPage() {
    auto *w = new QWidget;
    auto *outer = new QVBoxLayout(w);
    outer->addWidget(new QLabel(tr8(pt::ContentsNote), w));
    auto *grid = new QGridLayout;
    // Boxes fill label/box column pairs top to bottom: with ContentBoxes at 10, Rows is 5, and box
    // 7 lands in row 1 with its label in column 2 and the box in column 3.
    constexpr int Rows = ContentBoxes / 2;
    for (int n = 1; n <= ContentBoxes; ++n) {
        auto *box = new QComboBox(w);
        box->setObjectName(QStringLiteral("cbContent%1").arg(n));
        box->setMinimumWidth(220);
        const int col = (n - 1) / Rows * 2;
        grid->addWidget(new QLabel(QStringLiteral("%1.").arg(n), w), (n - 1) % Rows, col, Qt::AlignRight);
        grid->addWidget(box, (n - 1) % Rows, col + 1);
        m_contentBoxes.append(box);
    }
    // Column 4, right of the label/box pairs, takes the spare width.
    grid->setColumnStretch(4, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    return w;
}

void TfrmPosSet::showScotLabel() {
    // Any index but 1, including none selected, counts as by rate, and only then does the percent
    // sign show.
    const bool byRate = m_scotType->currentIndex() != 1;
    m_scotLabel->setText(tr8(byRate ? pt::ScotRateLabel : pt::ScotPerGuestLabel) + QStringLiteral("："));
    m_scotPercent->setVisible(byRate);
}

void TfrmPosSet::loadSettings() {
    const PosSettings s = LoadPosSettings(database());
    // m_loaded keeps the settings as read, so saveSettings can start from them and pass the old
    // values along.
    m_loaded = s;
    m_balaMoneyInt->setCurrentIndex(qBound(0, s.BalaMoneyInt.toInt(), 3));
    m_scotType->setCurrentIndex(s.ScotType == QLatin1String("1") ? 1 : 0);
    showScotLabel();
    m_scot->setText(s.Scot);
    m_printPort->clear();
    m_printPort->addItems(TicketPrinterNames());
    // The list is refilled on each load, and the stored port is then set as edit text even when it
    // is not among the listed printers.
    m_printPort->setEditText(s.PrintPort);
    m_busiDate->setText(s.BusiDate);
    m_billStyle->clear();
    for (const auto &[no, name] : BillStyles(database()))
        m_billStyle->addItem(name, no);
    // Styles carry their number as item data; a stored style that is not found falls back to the
    // first entry.
    m_billStyle->setCurrentIndex(qMax(0, m_billStyle->findData(s.BillStyle)));
    m_autoBar->setChecked(s.AutoBar == QLatin1String("1"));
    m_isScot->setChecked(s.isScot == QLatin1String("1"));
    // The drawer box is ticked for anything but "0", so a missing value ticks it, while the other
    // two boxes need "1".
    m_cashDrawer->setChecked(s.CashDrawer != QLatin1String("0"));
    // A value that is not a number reads as 0 and picks the first radio.
    const int printSet = qBound(0, s.PrintSet.toInt(), 2);
    m_printSet[printSet]->setChecked(true);
}

void TfrmPosSet::loadPrint() {
    const BillPrintChoices c = LoadBillPrint(database());
    // Only as many boxes as both lists hold are set; the rest keep their state.
    for (int i = 0; i < m_printBoxes.size() && i < c.ticked.size(); ++i)
        m_printBoxes[i]->setChecked(c.ticked[i]);
    m_custom1->setText(c.custom1);
    m_custom2->setText(c.custom2);
}

void TfrmPosSet::loadContents() {
    const QList<BillItem> items = BillItemChoices(database());
    const QStringList order = LoadContentOrder(database());
    for (int n = 0; n < m_contentBoxes.size(); ++n) {
        QComboBox *box = m_contentBoxes[n];
        box->clear();
        // Index 0 with empty data lets a position stay unused; a saved empty entry or an unknown
        // item selects it.
        box->addItem(QString(), QString()); // a box may stay empty
        for (const BillItem &item : items)
            box->addItem(item.name.isEmpty() ? item.bno : item.name, item.bno);
        // Positions past the stored order start empty.
        box->setCurrentIndex(n < order.size() ? qMax(0, box->findData(order[n])) : 0);
    }
}

void TfrmPosSet::ConfirmClick() {
    const ActivationHold hold(this);
    bool saved = false;
    switch (currentPage()) {
    case SettingsPage:
        saved = saveSettings();
        break;
    case PrintPage:
        saved = savePrint();
        break;
    case ContentsPage:
        saved = saveContents();
        break;
    }
    // A failed save has already shown its message through refused, so only success is reported
    // here.
    if (saved)
        Messages::info(this, tr8(pt::Saved));
}

namespace {
// A StepResult that tests true passes; otherwise its message is shown under the hint caption and
// true is returned, so callers stop on it.
bool refused(QWidget *w, const StepResult &r) {
    if (r)
        return false;
    Messages::show(w, {r.message, tr8(texts::HintCaption)});
    return true;
}
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

bool TfrmPosSet::saveSettings() {
    // Fields this page does not edit, such as BusiDate, keep their loaded values.
    PosSettings s = m_loaded;
    s.BalaMoneyInt = QString::number(m_balaMoneyInt->currentIndex());
    s.AutoBar = flag(m_autoBar->isChecked());
    s.ScotType = QString::number(m_scotType->currentIndex());
    s.Scot = m_scot->text();
    s.PrintPort = m_printPort->currentText();
    s.BillStyle = m_billStyle->currentData().toString();
    s.isScot = flag(m_isScot->isChecked());
    // With no radio ticked, PrintSet keeps the loaded value.
    for (int i = 0; i < 3; ++i)
        if (m_printSet[i]->isChecked())
            s.PrintSet = QString::number(i);
    s.CashDrawer = flag(m_cashDrawer->isChecked());
    if (refused(this, SavePosSettings(database(), m_loaded, s)))
        return false;
    // Reloading makes m_loaded match what was just saved, so the next save compares against it.
    loadSettings();
    return true;
}

bool TfrmPosSet::savePrint() {
    BillPrintChoices c;
    for (QCheckBox *b : m_printBoxes)
        c.ticked << b->isChecked();
    c.custom1 = m_custom1->text();
    c.custom2 = m_custom2->text();
    // The print page is not reloaded after saving; its boxes already show what was saved.
    return !refused(this, SaveBillPrint(database(), c));
}

bool TfrmPosSet::saveContents() {
    QStringList order;
    // Empty boxes save as empty entries, so every position keeps its place in the order.
    for (QComboBox *box : m_contentBoxes)
        order << box->currentData().toString();
    if (refused(this, SaveContentOrder(database(), order)))
        return false;
    loadContents();
    return true;
}

} // namespace vz
