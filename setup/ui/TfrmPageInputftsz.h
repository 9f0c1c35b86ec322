#pragma once

#include "DeskSetupStore.h"
#include "TfrmBasePageInput.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace vz {

class DbGrid;
class EditableTable;

// The premises: desks by department, departments, desk types, the consumption mode of each desk
// type and the consumption modes with their time-segment prices. Codes changed here are carried
// to the rows that use them; a desk with an open-desk record is kept.
class TfrmPageInputftsz : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmPageInputftsz(QWidget *parent = nullptr);
    ~TfrmPageInputftsz() override;

    // Departments beside the desks of page 1 and desk types beside the modes of page 4.
    EditableTable *qyDepart() const { return m_departList; }
    EditableTable *qyDeskType() const { return m_typeList; }
    EditableTable *qy1() const { return m_desks; }
    EditableTable *qy2() const { return m_departs; }
    EditableTable *qy3() const { return m_deskTypes; }
    EditableTable *qy4() const { return m_typeModes; }
    EditableTable *qy5() const { return m_modes; }

    QComboBox *cbDeskType() const { return m_deskTypeBox; }
    QComboBox *cbMode() const { return m_modeBox; }
    QComboBox *cbConsumeType() const { return m_consumeTypeBox; }
    QLabel *lbAmount() const { return m_amountLabel; }
    QPushButton *btnPriceSet() const { return m_priceSet; }
    QPushButton *btnPrint() const { return m_print; }
    QPushButton *btnHelp() const { return m_help; }
    // The desks' keys and cards, for the desks chosen in the list of page 1.
    QLineEdit *edLinkBase() const { return m_linkBase; }
    QPushButton *btnSaveLinkBase() const { return m_saveLinkBase; }
    QPushButton *btnMakeKeys() const { return m_makeKeys; }
    QPushButton *btnRenewKeys() const { return m_renewKeys; }
    QPushButton *btnPrintCards() const { return m_printCards; }
    DbGrid *deskGrid() const { return m_deskGrid; }
    // The desks selected in the list of page 1 in list order; the current one when none is.
    QStringList chosenDesks() const;
    // The read-only detail of the mode chosen on page 4 ("房台消费"), by CONSUMESORT column.
    QLineEdit *modeDetail(const QString &column) const;

    // Previews the desk list of the department selected on page 1.
    void PrintClick();
    // Opens the segment prices of the current mode.
    void PriceSetClick();
    // Saves the typed link base, refused with the reason when it is no address of the server.
    void SaveLinkBaseClick();
    // Keys for the chosen desks that have none; the others keep theirs.
    void MakeKeysClick();
    // New keys for the chosen desks once the user agrees that their cards stop working.
    void RenewKeysClick();
    // Previews the sheet of the chosen desks' cards, keys made first for those without (asked).
    void PrintCardsClick();

protected:
    void FormActivate() override;
    void adjustButtons(int n) override;

private:
    struct CodeBox;

    EditableTable *makeTable(const QString &name, const QString &table, const QString &key,
                             const QString &select);
    QGroupBox *listBox(QWidget *page, const QString &title, EditableTable *list, int width);
    QGroupBox *wrapPageGrid(int n, const QString &title);
    void bindCodeBox(QComboBox *box, EditableTable *table, const QString &column);
    void chainToButtons(QWidget *last);
    void buildDesksPage();
    void buildCardRows(QGroupBox *desks);
    // The chosen desks, or nothing (the user told why) while a desk is edited or none is chosen.
    std::optional<QStringList> desksForKeys();
    void buildDepartmentsPage();
    void buildDeskTypesPage();
    void buildDeskTypeModesPage();
    void buildModesPage();
    QLineEdit *layoutModeEntries(int n);
    StepResult saveMode(const QString &original);
    // Reads the drop-down lists again (other pages and workstations change them).
    void reloadLists();
    QString deskTypeName(const QString &code) const;
    QString consumeTypeName(const QString &code) const;
    const ConsumeModeRow *mode(const QString &code) const;
    void showModeDetail();
    void showModeType();

    EditableTable *m_departList = nullptr;
    EditableTable *m_typeList = nullptr;
    EditableTable *m_desks = nullptr;
    EditableTable *m_departs = nullptr;
    EditableTable *m_deskTypes = nullptr;
    EditableTable *m_typeModes = nullptr;
    EditableTable *m_modes = nullptr;
    int m_typeModesPage = 0;

    QList<ConsumeTypeRow> m_consumeTypeRows;
    QList<DeskTypeRow> m_deskTypeRows;
    QList<ConsumeModeRow> m_modeRows;
    QList<std::shared_ptr<CodeBox>> m_codeBoxes;

    QComboBox *m_deskTypeBox = nullptr;
    QComboBox *m_modeBox = nullptr;
    QComboBox *m_consumeTypeBox = nullptr;
    QList<QPair<QString, QLineEdit *>> m_modeDetail;
    QLabel *m_amountLabel = nullptr;
    QPushButton *m_priceSet = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_help = nullptr;
    QLineEdit *m_deskNoEdit = nullptr;
    DbGrid *m_deskGrid = nullptr;
    QLineEdit *m_linkBase = nullptr;
    QPushButton *m_saveLinkBase = nullptr;
    QPushButton *m_makeKeys = nullptr;
    QPushButton *m_renewKeys = nullptr;
    QPushButton *m_printCards = nullptr;
};

// Main window action miDeskSet.
std::unique_ptr<QDialog> makePageInputftsz(QWidget *owner);

} // namespace vz
