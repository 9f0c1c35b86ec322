/*
 * Declares the checkout settings form. Accessors hand out each editing widget, the private build,
 * load and save helpers for each page share the widget fields, and m_loaded keeps the settings as
 * last read.
 */
#pragma once

#include "PosSettingsStore.h"
#include "TfrmBasePage.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vz {

// "收银设置": the checkout options, the items the bill prints and their order on this page.
// "确认" saves the page on view.
class TfrmPosSet : public TfrmBasePage {
    Q_OBJECT
public:
    explicit TfrmPosSet(QWidget *parent = nullptr);

    // Values count from 1 and are compared with currentPage() in ConfirmClick.
    enum Page { SettingsPage = 1, PrintPage, ContentsPage };

    QComboBox *cbBalaMoneyInt() const { return m_balaMoneyInt; }
    QComboBox *cbScotType() const { return m_scotType; }
    QLineEdit *edScot() const { return m_scot; }
    QLabel *lbScot() const { return m_scotLabel; }
    QComboBox *cbPrintPort() const { return m_printPort; }
    QLineEdit *edBusiDate() const { return m_busiDate; }
    QComboBox *cbBillStyle() const { return m_billStyle; }
    QCheckBox *chkAutoBar() const { return m_autoBar; }
    QCheckBox *chkIsScot() const { return m_isScot; }
    QCheckBox *chkCashDrawer() const { return m_cashDrawer; }
    QRadioButton *rbPrintSet(int i) const { return m_printSet[i]; }
    // An index out of range gives a null pointer through QList::value.
    QCheckBox *printBox(int i) const { return m_printBoxes.value(i); }
    // 1 gives the first custom text; any other number gives the second.
    QLineEdit *edCustom(int i) const { return i == 1 ? m_custom1 : m_custom2; }
    // n counts from 1; out of range gives a null pointer.
    QComboBox *contentBox(int n) const { return m_contentBoxes.value(n - 1); }

    void ConfirmClick();

private:
    QWidget *buildSettingsPage();
    QWidget *buildPrintPage();
    QWidget *buildContentsPage();
    void loadSettings();
    void loadPrint();
    void loadContents();
    void showScotLabel();
    bool saveSettings();
    bool savePrint();
    bool saveContents();

    PosSettings m_loaded; // as the page last read them: only what differs is saved
    QComboBox *m_balaMoneyInt = nullptr;
    QComboBox *m_scotType = nullptr;
    QLabel *m_scotLabel = nullptr;
    QLabel *m_scotPercent = nullptr;
    QLineEdit *m_scot = nullptr;
    QComboBox *m_printPort = nullptr;
    QLineEdit *m_busiDate = nullptr;
    QComboBox *m_billStyle = nullptr;
    QCheckBox *m_autoBar = nullptr;
    QCheckBox *m_isScot = nullptr;
    QCheckBox *m_cashDrawer = nullptr;
    // The index equals the stored PrintSet value.
    QRadioButton *m_printSet[3] = {};
    // Kept in BillPrintBoxes order, matching the ticked list that is saved and loaded.
    QList<QCheckBox *> m_printBoxes;
    QLineEdit *m_custom1 = nullptr;
    QLineEdit *m_custom2 = nullptr;
    // Box n - 1 holds position n of the bill contents order.
    QList<QComboBox *> m_contentBoxes;
};

} // namespace vz
