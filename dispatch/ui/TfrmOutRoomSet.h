#pragma once

#include "StationStore.h"
#include "TfrmBasePageInput.h"

#include <QComboBox>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace vz {

class EditableTable;
class StorePage;
enum class LocalOutMode;

// A lookup box: shows the names of a code list and edits the code column of a table's
// current row, as a data-aware lookup does.
class CodeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CodeCombo(QWidget *parent = nullptr);
    void bind(EditableTable *table, const QString &column);
    // Replaces the list, keeping the row's code shown.
    void setCodes(const CodeList &codes);
    QString code() const { return currentData().toString(); }
    // Chooses the code as a user would; false when the list does not hold it.
    bool choose(const QString &code);

private:
    void refresh();
    EditableTable *m_table = nullptr;
    QString m_column;
};

// "吧厨设置": the stations this workstation handles and on which printers (tab "本地设置",
// with the workstation's LocalOutType), and every dispatch station of the venue with its
// desk scope (tab "所有出品").
class TfrmOutRoomSet : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmOutRoomSet(QWidget *parent = nullptr);
    ~TfrmOutRoomSet() override;

    static constexpr int LocalPage = 1;
    static constexpr int StationsPage = 2;

    EditableTable *qy1() const { return m_local; }    // LOCALOUTROOMSET of this workstation
    EditableTable *qy2() const { return m_stations; } // OUTROOMSET
    CodeCombo *cbLocalStation() const { return m_localStation; }
    QComboBox *cbPrinter() const { return m_printer; }
    QRadioButton *rbAll() const { return m_rbAll; }
    QRadioButton *rbPart() const { return m_rbPart; }
    QLabel *lbLocalOutTypeUnset() const { return m_unset; } // shown while nothing is stored
    QLabel *detail(const QString &name) const; // lbOUTNAME, lbPTNAME, lbTicketCount, lbSDNAME, lbDSName
    QListWidget *detailDesks() const { return m_detailDesks; }
    CodeCombo *combo(const QString &column) const; // OUTNO, PTNO, SDNO, DEPARTNO, STNO
    QSpinBox *spCopies() const { return m_copies; }
    QPushButton *btnSpecDesk() const { return m_specDesk; }
    QComboBox *cbScreenMode() const { return m_screenMode; }
    QSpinBox *spWarnMinutes() const { return m_warn; }
    QSpinBox *spLateMinutes() const { return m_late; }
    QCheckBox *chkScreenSound() const { return m_sound; }

protected:
    void FormActivate() override;
    void pageShown(int n) override;
    void adjustButtons(int n) override;

private:
    void buildLocalPage();
    void buildStationsPage();
    QGroupBox *stationDetails(QWidget *page);
    QGroupBox *localModeBox(QWidget *page);
    CodeCombo *stationCombo(QWidget *parent, const char *column);
    QWidget *scopePanel(QWidget *page);
    void addScreenRows(QWidget *scope);
    // A spin box editing an integer column of the station row.
    QSpinBox *columnSpin(QWidget *parent, const char *column, int min, int max);
    StepResult saveStation(const QString &original);
    void buildTabOrder();
    void reloadLookups();
    void showDetails(bool force);
    void showLocalOutType();
    void LocalOutTypeClick(LocalOutMode mode);
    void applyVisibility();
    void SpecDeskClick();
    QString operatorNo() const;

    StationLookups m_lookups;
    EditableTable *m_local = nullptr;
    EditableTable *m_stations = nullptr;
    CodeCombo *m_localStation = nullptr;
    QComboBox *m_printer = nullptr;
    QLabel *m_details[5] = {};
    QListWidget *m_detailDesks = nullptr;
    QString m_detailsFor;
    bool m_detailsShown = false;
    QButtonGroup *m_outType = nullptr;
    QRadioButton *m_rbAll = nullptr;
    QRadioButton *m_rbPart = nullptr;
    QLabel *m_unset = nullptr;
    QString m_savedLocalId;

    QFormLayout *m_stationForm = nullptr;
    QFormLayout *m_scopeForm = nullptr;
    QList<CodeCombo *> m_combos;
    QSpinBox *m_copies = nullptr;
    QPushButton *m_specDesk = nullptr;
    QComboBox *m_screenMode = nullptr;
    QSpinBox *m_warn = nullptr;
    QSpinBox *m_late = nullptr;
    QCheckBox *m_sound = nullptr;
};

// Main-window action miBarSet.
std::unique_ptr<QDialog> makeOutRoomSet(QWidget *owner);

} // namespace vz
