/*
 * Builds a two-page settings dialog: the first page edits this computer's LOCALOUTROOMSET rows
 * (station code and ticket printer) and its stored local out type, and the second edits OUTROOMSET
 * station rows with lookup combos, spin boxes and kitchen-screen settings. Each widget follows the
 * bound table's current row through fieldsChanged and stateChanged; every refresh reads the value
 * under a QSignalBlocker, and each user edit writes back through setFieldValue. StorePage objects
 * run the saves and deletes. After a station change, reloadLookups reads the code lists again so
 * that the combos and both grids' names follow.
 */
#include "TfrmOutRoomSet.h"

#include "DbGrid.h"
#include "DispatchLimits.h"
#include "DispatchTexts.h"
#include "EditableTable.h"
#include "KitchenStore.h"
#include "Messages.h"
#include "Printers.h"
#include "Routing.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmInputSpecDesk.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vz {

// A user's pick writes the item's data (the code, not the shown name) into the bound column. Index
// -1 means no item and never writes.
CodeCombo::CodeCombo(QWidget *parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_table && index >= 0)
            m_table->setFieldValue(m_column, itemData(index));
    });
}

// The box refreshes whenever the table's fields or state change, so it always shows the current
// row's code. The call at the end covers the table's state at binding time.
void CodeCombo::bind(EditableTable *table, const QString &column) {
    m_table = table;
    m_column = column;
    connect(table, &EditableTable::fieldsChanged, this, &CodeCombo::refresh);
    connect(table, &EditableTable::stateChanged, this, &CodeCombo::refresh);
    refresh();
}

// Items show the name, or the code when the name is empty, and each item keeps the code as its
// data. Clearing and filling happen under the blocker, so the passing index changes do not write
// into the row. The refresh afterwards selects the row's code in the new list.
void CodeCombo::setCodes(const CodeList &codes) {
    {
        const QSignalBlocker block(this);
        clear();
        for (const CodeName &c : codes)
            addItem(c.name.isEmpty() ? c.code : c.name, c.code);
    }
    refresh();
}

// setCurrentIndex is not blocked here, so the pick is written to the table as a user's pick would
// be. If the code is already selected, Qt emits no signal and nothing is written.
bool CodeCombo::choose(const QString &code) {
    const int index = findData(code);
    if (index < 0 || !isEnabled())
        return false;
    setCurrentIndex(index);
    return true;
}

// Does nothing until bind has run. A code missing from the list gives index -1 (an empty box). The
// write that would otherwise follow is suppressed by the blocker.
void CodeCombo::refresh() {
    if (!m_table)
        return;
    const QSignalBlocker block(this);
    setCurrentIndex(findData(m_table->text(m_column)));
    // Editing needs an open table with a current row that is not read-only.
    setEnabled(m_table->isOpen() && m_table->currentRow() >= 0 && !m_table->isReadOnly());
}

namespace {

// These are the object names of the five detail labels, in the order showDetails fills them.
// detail() looks labels up by these names.
const char *const DetailNames[5] = {"lbOUTNAME", "lbPTNAME", "lbTicketCount", "lbSDNAME", "lbDSName"};

// A grid column that shows the name of its code.
ColumnDef lookupColumn(const char *name, const char *caption, const CodeList *codes,
                       int maxLength = limits::StationCodeLength) {
    // The display lambda keeps a pointer into m_lookups and reads it at paint time. When
    // reloadLookups assigns new lists, the grid shows new names without rebuilding its columns.
    // The column is not edited in the grid; a CodeCombo edits it instead.
    return {.name = QString::fromLatin1(name),
            .caption = tr8(caption),
            .maxLength = maxLength,
            .gridEditable = false,
            .display = [codes](const QVariant &v) {
                const QString name = NameOfCode(*codes, v.toString());
                return name.isEmpty() ? v.toString() : name;
            }};
}

// An integer column edited beside the grid only (the kitchen screen's settings).
ColumnDef entryColumn(const char *name) {
    return {.name = QString::fromLatin1(name), .kind = ColumnKind::Integer, .inGrid = false};
}

} // namespace

// Both pages are built before the tab order, because the chain takes widgets from both pages.
TfrmOutRoomSet::TfrmOutRoomSet(QWidget *parent) : TfrmBasePageInput(parent, tr8(texts::OutRoomSetCaption)) {
    setObjectName(QStringLiteral("TfrmOutRoomSet"));
    setReportTitle(tr8(texts::OutRoomSetReport));
    setHelpTopic(tr8(texts::OutRoomSetHelp));

    buildLocalPage();
    buildStationsPage();

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    // The static_cast relies on the button panel's layout being a QHBoxLayout. Index 0 puts Help
    // before the base buttons.
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { guarded([this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); }); });

    buildTabOrder();
    resize(900, 620);
}

TfrmOutRoomSet::~TfrmOutRoomSet() = default;

QString TfrmOutRoomSet::operatorNo() const {
    // This operator number is passed to every save and delete on both pages.
    return TfrmBaseDataModule::instance().Context.OperatorNo;
}

void TfrmOutRoomSet::buildLocalPage() {
    // Rows are keyed by ID, and only rows whose WSNAME is this computer's name are selected.
    m_local = new EditableTable(this);
    m_local->setObjectName(QStringLiteral("qy1"));
    m_local->setTable(QStringLiteral("LOCALOUTROOMSET"), {QStringLiteral("ID")});
    m_local->setSelect(QStringLiteral("SELECT ID, OSNO, PrintNo, WSNAME FROM LOCALOUTROOMSET "
                                      "WHERE WSNAME = :wsname ORDER BY WSNAME, OSNO"));
    // The lambda reads ComputerName each time it is called, rather than capturing a value now.
    m_local->setParameters([] {
        return SqlParams{{QStringLiteral(":wsname"), TfrmBaseDataModule::instance().Context.ComputerName}};
    });
    m_local->setColumns(
        {lookupColumn("OSNO", texts::ColStation, &m_lookups.stations),
         {.name = QStringLiteral("PrintNo"),
          .caption = tr8(texts::ColTicketPrinter),
          .maxLength = limits::TicketPrinterLength},
         {.name = QStringLiteral("ID"), .maxLength = limits::StationRowIdLength, .inGrid = false},
         {.name = QStringLiteral("WSNAME"), .maxLength = limits::WorkstationNameLength, .inGrid = false}});

    const int n = addPage(tr8(texts::PageLocalStations), m_local);
    DbGrid *grid = pageGrid(n);
    grid->horizontalHeader()->setDefaultSectionSize(150);

    m_localStation = new CodeCombo(page(n));
    m_localStation->setObjectName(QStringLiteral("cbOSNO"));
    m_localStation->bind(m_local, QStringLiteral("OSNO"));
    entryForm(n)->addRow(tr8(texts::ColStation), m_localStation);

    // Editable: a network receipt printer is typed as escpos://HOST:PORT.
    m_printer = new QComboBox(page(n));
    m_printer->setObjectName(QStringLiteral("cbPrintNo"));
    m_printer->setEditable(true);
    // NoInsert keeps typed printer names out of the list. The max length matches the PrintNo
    // column.
    m_printer->setInsertPolicy(QComboBox::NoInsert);
    m_printer->lineEdit()->setMaxLength(limits::TicketPrinterLength);
    m_printer->addItems(TicketPrinterNames());
    entryForm(n)->addRow(tr8(texts::ColTicketPrinter), m_printer);
    // Shows the row's PrintNo without writing it back, because of the blocker. Unlike CodeCombo,
    // this box does not check isReadOnly.
    auto refreshPrinter = [this] {
        const QSignalBlocker block(m_printer);
        m_printer->setEditText(m_local->text(QStringLiteral("PrintNo")));
        m_printer->setEnabled(m_local->isOpen() && m_local->currentRow() >= 0);
    };
    connect(m_local, &EditableTable::fieldsChanged, m_printer, refreshPrinter);
    connect(m_local, &EditableTable::stateChanged, m_printer, refreshPrinter);
    // Every text change, whether typed or picked, is stored trimmed: " P1 " is saved as "P1".
    connect(m_printer, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        guarded([&] { m_local->setFieldValue(QStringLiteral("PrintNo"), text.trimmed()); });
    });
    refreshPrinter();

    QGroupBox *details = stationDetails(page(n));
    // A non-forced call reloads details only when the row's OSNO differs from the one last shown.
    connect(m_local, &EditableTable::fieldsChanged, this,
            [this] { guardedQuiet([this] { showDetails(false); }); });

    // List and entries on the left, details on the right, the workstation's mode below.
    QVBoxLayout *layout = pageLayout(n);
    // The entry panel is found by its object name "pnEntry<n>". The grid and entries are moved
    // from the page layout into a left column, with the details on the right.
    QWidget *entries = page(n)->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n));
    layout->removeWidget(grid);
    layout->removeWidget(entries);
    auto *left = new QVBoxLayout;
    left->addWidget(grid, 1);
    left->addWidget(entries);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(details);
    layout->addLayout(top, 1);

    layout->addWidget(localModeBox(page(n)));
    connect(m_rbAll, &QRadioButton::clicked, this,
            [this] { guarded([this] { LocalOutTypeClick(LocalOutMode::All); }); });
    connect(m_rbPart, &QRadioButton::clicked, this,
            [this] { guarded([this] { LocalOutTypeClick(LocalOutMode::Part); }); });

    // The save builds the row from OSNO and PrintNo. It passes the original key, and
    // m_savedLocalId receives the ID the save produces. Deletes go by ID.
    auto *store = new StorePage(
        this, m_local, QStringLiteral("ID"),
        [this](const QString &original) {
            const LocalStationRow row{m_local->text(QStringLiteral("OSNO")),
                                      m_local->text(QStringLiteral("PrintNo"))};
            return SaveLocalStation(database(), TfrmBaseDataModule::instance().Context.ComputerName, original,
                                    row, operatorNo(), &m_savedLocalId);
        },
        [this](const QString &id) { return DeleteLocalStation(database(), id, operatorNo()); });
    store->setAfterChange([this] {
        // A new row's key is made by the save; find it again in the list.
        if (!m_savedLocalId.isEmpty())
            m_local->locate({m_savedLocalId});
        // Cleared so that a later change does not locate an old ID.
        m_savedLocalId.clear();
        // Forced, because a save can change what the details show while OSNO stays the same.
        showDetails(true);
    });
    setPageButtons(n, store->buttons());
}

void TfrmOutRoomSet::buildStationsPage() {
    m_stations = new EditableTable(this);
    m_stations->setObjectName(QStringLiteral("qy2"));
    // Station rows are keyed by their OSNO code.
    m_stations->setTable(QStringLiteral("OUTROOMSET"), {QStringLiteral("OSNO")});
    m_stations->setSelect(QStringLiteral("SELECT * FROM OUTROOMSET ORDER BY OSNO"));
    m_stations->setColumns({{.name = QStringLiteral("OSNO"),
                             .caption = tr8(texts::ColStationNo),
                             .maxLength = limits::StationCodeLength},
                            {.name = QStringLiteral("OSNAME"),
                             .caption = tr8(texts::ColStationName),
                             .maxLength = limits::StationNameLength},
                            lookupColumn("OUTNO", texts::ColOutType, &m_lookups.outTypes),
                            lookupColumn("PTNO", texts::ColTicketStyle, &m_lookups.ticketStyles),
                            {.name = QStringLiteral("TicketCount"),
                             .caption = tr8(texts::ColCopies),
                             .kind = ColumnKind::Integer,
                             .gridEditable = false},
                            lookupColumn("SDNO", texts::ColDeskScope, &m_lookups.deskScopes),
                            lookupColumn("DEPARTNO", texts::ColDepartment, &m_lookups.departments),
                            lookupColumn("STNO", texts::ColStore, &m_lookups.stores),
                            entryColumn("SCREENMODE"),
                            entryColumn("WARNMINUTES"),
                            entryColumn("LATEMINUTES"),
                            entryColumn("SCREENSOUND")});
    // A new station starts with one copy, SDNO "0", STNO "1", and the screen fields of a default
    // ScreenSettings.
    m_stations->setOnNewRecord([this] {
        m_stations->setFieldValue(QStringLiteral("TicketCount"), 1);
        m_stations->setFieldValue(QStringLiteral("SDNO"), QStringLiteral("0"));
        m_stations->setFieldValue(QStringLiteral("STNO"), QStringLiteral("1"));
        const ScreenSettings fresh;
        m_stations->setFieldValue(QStringLiteral("SCREENMODE"), int(fresh.mode));
        m_stations->setFieldValue(QStringLiteral("WARNMINUTES"), fresh.warnMinutes);
        m_stations->setFieldValue(QStringLiteral("LATEMINUTES"), fresh.lateMinutes);
        m_stations->setFieldValue(QStringLiteral("SCREENSOUND"), int(fresh.sound));
    });

    const int n = addPage(tr8(texts::PageAllStations), m_stations);
    QVBoxLayout *layout = pageLayout(n);
    DbGrid *grid = pageGrid(n);
    grid->horizontalHeader()->setDefaultSectionSize(96);
    // The grid is wrapped in a titled group box and put back at the top of the page.
    layout->removeWidget(grid);
    auto *listBox = new QGroupBox(tr8(texts::AllStationsTitle), page(n));
    auto *listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(grid);
    layout->insertWidget(0, listBox, 1);

    // The entry form gets edits for OSNO and OSNAME first, then the out type and ticket style
    // combos.
    m_stationForm = entryForm(n);
    addEntry(n, QStringLiteral("OSNO"));
    addEntry(n, QStringLiteral("OSNAME"));
    QWidget *entries = page(n)->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n));
    m_stationForm->addRow(tr8(texts::ColOutType), stationCombo(entries, "OUTNO"));
    m_stationForm->addRow(tr8(texts::ColTicketStyle), stationCombo(entries, "PTNO"));

    // The copy count is limited to 1..99.
    m_copies = columnSpin(entries, "TicketCount", 1, 99);
    m_copies->setObjectName(QStringLiteral("spTicketCount"));
    m_stationForm->addRow(tr8(texts::EntryCopies), m_copies);

    QWidget *scope = scopePanel(page(n));

    layout->removeWidget(entries);
    auto *row = new QHBoxLayout;
    row->addWidget(entries, 1);
    row->addSpacing(24);
    row->addWidget(scope, 1);
    layout->addLayout(row);

    // Row visibility and the Spec Desk button's state are recomputed on every field or state
    // change.
    connect(m_stations, &EditableTable::fieldsChanged, this,
            [this] { guardedQuiet([this] { applyVisibility(); }); });
    connect(m_stations, &EditableTable::stateChanged, this,
            [this] { guardedQuiet([this] { applyVisibility(); }); });
    applyVisibility();

    auto *store = new StorePage(
        this, m_stations, QStringLiteral("OSNO"),
        [this](const QString &original) { return saveStation(original); },
        [this](const QString &osno) { return DeleteStation(database(), osno, operatorNo()); });
    // The station names of the first tab follow.
    store->setAfterChange([this] { reloadLookups(); });
    setPageButtons(n, store->buttons());
}

// The selected station's details beside the list.
QGroupBox *TfrmOutRoomSet::stationDetails(QWidget *page) {
    // The captions, DetailNames and the values in showDetails share one order of five.
    auto *details = new QGroupBox(tr8(texts::ColStation), page);
    details->setObjectName(QStringLiteral("gbDetails"));
    auto *form = new QFormLayout(details);
    const char *captions[5] = {texts::DetailOutType, texts::DetailTicketStyle, texts::DetailCopies,
                               texts::DetailDeskScope, texts::DetailDepartment};
    for (int i = 0; i < 5; ++i) {
        m_details[i] = new QLabel(details);
        m_details[i]->setObjectName(QString::fromLatin1(DetailNames[i]));
        m_details[i]->setMinimumWidth(140);
        form->addRow(tr8(captions[i]), m_details[i]);
    }
    m_detailDesks = new QListWidget(details);
    m_detailDesks->setObjectName(QStringLiteral("lsDesks"));
    // The desk list only displays names; it takes no selection or focus.
    m_detailDesks->setSelectionMode(QAbstractItemView::NoSelection);
    m_detailDesks->setFocusPolicy(Qt::NoFocus);
    form->addRow(tr8(texts::DetailDesks), m_detailDesks);
    details->setFixedWidth(300);
    return details;
}

// How this workstation takes tickets: all stations or only those listed.
QGroupBox *TfrmOutRoomSet::localModeBox(QWidget *page) {
    auto *modeBox = new QGroupBox(tr8(texts::LocalOutTypeGroup), page);
    modeBox->setObjectName(QStringLiteral("rgLocalOutType"));
    auto *modeLayout = new QVBoxLayout(modeBox);
    m_rbAll = new QRadioButton(tr8(texts::LocalOutTypeAll), modeBox);
    m_rbAll->setObjectName(QStringLiteral("rbAll"));
    m_rbPart = new QRadioButton(tr8(texts::LocalOutTypePart), modeBox);
    m_rbPart->setObjectName(QStringLiteral("rbPart"));
    modeLayout->addWidget(m_rbAll);
    modeLayout->addWidget(m_rbPart);
    m_unset = new QLabel(tr8(texts::LocalOutTypeUnset), modeBox);
    m_unset->setObjectName(QStringLiteral("lbLocalOutTypeUnset"));
    m_unset->setWordWrap(true);
    m_unset->setStyleSheet(QStringLiteral("color: gray"));
    m_unset->hide();
    modeLayout->addWidget(m_unset);
    // The group is exclusive. showLocalOutType turns that off briefly so that both buttons can be
    // unchecked.
    m_outType = new QButtonGroup(this);
    m_outType->addButton(m_rbAll);
    m_outType->addButton(m_rbPart);
    return modeBox;
}

// A drop-down of the station entries, bound to its column.
CodeCombo *TfrmOutRoomSet::stationCombo(QWidget *parent, const char *column) {
    auto *box = new CodeCombo(parent);
    // combo() finds the box by this "cb"+column name.
    box->setObjectName(QStringLiteral("cb") + QLatin1String(column));
    box->bind(m_stations, QLatin1String(column));
    m_combos.append(box);
    return box;
}

// The scope and what belongs to it in a second column.
QWidget *TfrmOutRoomSet::scopePanel(QWidget *page) {
    // m_scopeForm is set before addScreenRows, which adds its rows to this form.
    auto *scope = new QWidget(page);
    scope->setObjectName(QStringLiteral("pnScope"));
    m_scopeForm = new QFormLayout(scope);
    m_scopeForm->setContentsMargins(0, 4, 0, 0);
    m_scopeForm->addRow(tr8(texts::ColDeskScope), stationCombo(scope, "SDNO"));
    m_scopeForm->addRow(tr8(texts::ColDepartment), stationCombo(scope, "DEPARTNO"));
    m_specDesk = new QPushButton(tr8(texts::SpecDeskButton), scope);
    m_specDesk->setObjectName(QStringLiteral("btnSpecDesk"));
    m_specDesk->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_scopeForm->addRow(QString(), m_specDesk);
    m_scopeForm->addRow(tr8(texts::ColStore), stationCombo(scope, "STNO"));
    connect(m_specDesk, &QPushButton::clicked, this, [this] { guarded([this] { SpecDeskClick(); }); });
    addScreenRows(scope);
    return scope;
}

// A null column value reads as 0, and setValue clamps it to min. An empty TicketCount therefore
// shows 1, but nothing is written until the user changes the value.
QSpinBox *TfrmOutRoomSet::columnSpin(QWidget *parent, const char *column, int min, int max) {
    auto *spin = new QSpinBox(parent);
    spin->setRange(min, max);
    const QString name = QLatin1String(column);
    auto refresh = [this, spin, name] {
        const QSignalBlocker block(spin);
        spin->setValue(int(m_stations->value(name).toLongLong()));
        spin->setEnabled(m_stations->isOpen() && m_stations->currentRow() >= 0);
    };
    connect(m_stations, &EditableTable::fieldsChanged, spin, refresh);
    connect(m_stations, &EditableTable::stateChanged, spin, refresh);
    // Each value change is written to the station row.
    connect(spin, &QSpinBox::valueChanged, this,
            [this, name](int v) { guarded([this, name, v] { m_stations->setFieldValue(name, v); }); });
    refresh();
    return spin;
}

// How the station works, paper or its kitchen screen, and the screen's thresholds.
void TfrmOutRoomSet::addScreenRows(QWidget *scope) {
    // The mode list comes from texts::ScreenModes. Warn and late minutes use 1..999 spin boxes.
    m_screenMode = new QComboBox(scope);
    m_screenMode->setObjectName(QStringLiteral("cbScreenMode"));
    for (const char *mode : texts::ScreenModes)
        m_screenMode->addItem(tr8(mode));
    m_scopeForm->addRow(tr8(texts::ScreenModeCaption), m_screenMode);
    m_warn = columnSpin(scope, "WARNMINUTES", 1, 999);
    m_warn->setObjectName(QStringLiteral("spWarnMinutes"));
    m_scopeForm->addRow(tr8(texts::ScreenWarnCaption), m_warn);
    m_late = columnSpin(scope, "LATEMINUTES", 1, 999);
    m_late->setObjectName(QStringLiteral("spLateMinutes"));
    m_scopeForm->addRow(tr8(texts::ScreenLateCaption), m_late);
    m_sound = new QCheckBox(tr8(texts::ScreenSoundCaption), scope);
    m_sound->setObjectName(QStringLiteral("chkScreenSound"));
    m_scopeForm->addRow(QString(), m_sound);
    auto refresh = [this] {
        const QSignalBlocker blockMode(m_screenMode), blockSound(m_sound);
        // Out-of-range modes are clamped: a stored 5 shows index 2 and a stored -1 shows index 0.
        // The blocker keeps the clamped value out of the row.
        m_screenMode->setCurrentIndex(
            std::clamp(int(m_stations->value(QStringLiteral("SCREENMODE")).toLongLong()), 0, 2));
        // Any nonzero SCREENSOUND shows as checked.
        m_sound->setChecked(m_stations->value(QStringLiteral("SCREENSOUND")).toLongLong() != 0);
        const bool on = m_stations->isOpen() && m_stations->currentRow() >= 0;
        m_screenMode->setEnabled(on);
        m_sound->setEnabled(on);
    };
    connect(m_stations, &EditableTable::fieldsChanged, this, refresh);
    connect(m_stations, &EditableTable::stateChanged, this, refresh);
    connect(m_screenMode, &QComboBox::currentIndexChanged, this, [this](int i) {
        guarded([this, i] { m_stations->setFieldValue(QStringLiteral("SCREENMODE"), i); });
    });
    connect(m_sound, &QCheckBox::toggled, this, [this](bool on) {
        guarded([this, on] { m_stations->setFieldValue(QStringLiteral("SCREENSOUND"), int(on)); });
    });
    refresh();
}

// Only OSNO is trimmed. Integer fields go through toLongLong, so null values become 0, and
// SCREENSOUND becomes a bool (nonzero means true).
StepResult TfrmOutRoomSet::saveStation(const QString &original) {
    StationRow row;
    row.OSNO = m_stations->text(QStringLiteral("OSNO")).trimmed();
    row.OSNAME = m_stations->text(QStringLiteral("OSNAME"));
    row.OUTNO = m_stations->text(QStringLiteral("OUTNO"));
    row.PTNO = m_stations->text(QStringLiteral("PTNO"));
    row.TicketCount = int(m_stations->value(QStringLiteral("TicketCount")).toLongLong());
    row.SDNO = m_stations->text(QStringLiteral("SDNO"));
    row.DEPARTNO = m_stations->text(QStringLiteral("DEPARTNO"));
    row.STNO = m_stations->text(QStringLiteral("STNO"));
    row.SCREENMODE = int(m_stations->value(QStringLiteral("SCREENMODE")).toLongLong());
    row.WARNMINUTES = int(m_stations->value(QStringLiteral("WARNMINUTES")).toLongLong());
    row.LATEMINUTES = int(m_stations->value(QStringLiteral("LATEMINUTES")).toLongLong());
    row.SCREENSOUND = m_stations->value(QStringLiteral("SCREENSOUND")).toLongLong() != 0;
    return SaveStation(database(), original, row, operatorNo());
}

// Consecutive pairs of the chain are linked with setTabOrder, ending at the button row.
void TfrmOutRoomSet::buildTabOrder() {
    // Pages first (a hidden page is skipped), then the buttons: Enter in the last field of a
    // page reaches "增加".
    QList<QWidget *> chain = {pageGrid(LocalPage),   m_localStation, m_printer, m_rbAll, m_rbPart,
                              pageGrid(StationsPage)};
    chain.append(page(StationsPage)->findChild<QLineEdit *>(QStringLiteral("edOSNO")));
    chain.append(page(StationsPage)->findChild<QLineEdit *>(QStringLiteral("edOSNAME")));
    chain.append(combo(QStringLiteral("OUTNO")));
    chain.append(combo(QStringLiteral("PTNO")));
    chain.append(m_copies);
    chain.append(combo(QStringLiteral("SDNO")));
    chain.append(combo(QStringLiteral("DEPARTNO")));
    chain.append(m_specDesk);
    chain.append(combo(QStringLiteral("STNO")));
    chain.append({btnAdd(), btnDelete(), btnOk(), btnCancel(), btnExit()});
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

// Linear search by object name. An unknown name returns nullptr.
QLabel *TfrmOutRoomSet::detail(const QString &name) const {
    for (QLabel *l : m_details)
        if (l && l->objectName() == name)
            return l;
    return nullptr;
}

// Returns nullptr for a column without a combo. reloadLookups and applyVisibility dereference the
// result, so they rely on buildStationsPage having created all five combos.
CodeCombo *TfrmOutRoomSet::combo(const QString &column) const {
    for (CodeCombo *c : m_combos)
        if (c->objectName() == QStringLiteral("cb") + column)
            return c;
    return nullptr;
}

void TfrmOutRoomSet::reloadLookups() {
    // Assigning in place keeps the addresses of m_lookups' members, which the grid display lambdas
    // point to.
    m_lookups = LoadStationLookups(database());
    m_localStation->setCodes(m_lookups.stations);
    combo(QStringLiteral("OUTNO"))->setCodes(m_lookups.outTypes);
    combo(QStringLiteral("PTNO"))->setCodes(m_lookups.ticketStyles);
    combo(QStringLiteral("SDNO"))->setCodes(m_lookups.deskScopes);
    combo(QStringLiteral("DEPARTNO"))->setCodes(m_lookups.departments);
    combo(QStringLiteral("STNO"))->setCodes(m_lookups.stores);
    // Names in the grids come from the lists just read.
    for (EditableTable *t : {m_local, m_stations})
        if (t->rowCount() > 0)
            emit t->dataChanged(t->index(0, 0), t->index(t->rowCount() - 1, t->columnCount() - 1));
}

void TfrmOutRoomSet::FormActivate() {
    // Lookups are read before the base activation, so combos and grid names are current. The
    // details are then forced, and the out type is shown when the local page is current.
    reloadLookups();
    TfrmBasePageInput::FormActivate();
    showDetails(true);
    if (currentPage() == LocalPage)
        showLocalOutType();
}

void TfrmOutRoomSet::pageShown(int n) {
    // Also called while the pages are being built.
    if (n == LocalPage && m_rbAll) {
        showLocalOutType();
        showDetails(true);
    }
}

void TfrmOutRoomSet::adjustButtons(int n) {
    Q_UNUSED(n);
    // The page number is not used; the station page's rows and button are always recomputed.
    applyVisibility();
}

void TfrmOutRoomSet::showDetails(bool force) {
    // Returns early until the desk list exists and the data module has a database.
    if (!m_detailDesks || !TfrmBaseDataModule::exists() || !TfrmBaseDataModule::instance().Database)
        return;
    const QString osno = m_local->isOpen() ? m_local->text(QStringLiteral("OSNO")) : QString();
    // A non-forced call is skipped when details for the same OSNO are already shown.
    if (!force && m_detailsShown && osno == m_detailsFor)
        return;
    StationDetails d;
    // With an empty OSNO (a closed table or no row), d stays default and every label is cleared.
    if (!osno.isEmpty()) {
        guarded([&] { d = LoadStationDetails(database(), osno); });
    }
    // Recorded even when loading failed, so a non-forced call for the same code does not retry.
    m_detailsFor = osno;
    m_detailsShown = true;
    // The copy count is shown only for a found station, so a missing station shows blank, not 0.
    const QString values[5] = {d.OUTNAME, d.PTNAME, d.found ? QString::number(d.TicketCount) : QString(),
                               d.SDNAME, d.DSName};
    for (int i = 0; i < 5; ++i)
        m_details[i]->setText(values[i]);
    m_detailDesks->clear();
    m_detailDesks->addItems(d.deskNames);
}

void TfrmOutRoomSet::showLocalOutType() {
    const QString stored = ReadLocalOutType(TfrmBaseDataModule::instance().Settings);
    // Nothing stored: the tickets go by the stations below, so that item, with a note on the
    // stock and the list, which then behave as with the first item.
    const bool unset = stored.isEmpty();
    // An exclusive group cannot uncheck its checked button. Turning exclusivity off lets both
    // buttons be set freely, then it is restored.
    m_outType->setExclusive(false);
    m_rbAll->setChecked(stored == LocalOutTypeText(LocalOutMode::All));
    // With nothing stored, rbPart follows the mode that LocalOutModeForTickets derives from the
    // settings.
    m_rbPart->setChecked(unset ? LocalOutModeForTickets(TfrmBaseDataModule::instance().Settings) ==
                                     LocalOutMode::Part
                               : stored == LocalOutTypeText(LocalOutMode::Part));
    m_outType->setExclusive(true);
    m_unset->setVisible(unset);
}

// On a failed write, the reason is shown under an ActivationHold. The stored value is always read
// back, so the buttons show what is actually stored, such as the previous choice after a failure.
void TfrmOutRoomSet::LocalOutTypeClick(LocalOutMode mode) {
    QString why;
    if (!WriteLocalOutType(TfrmBaseDataModule::instance().Settings, mode, &why)) {
        const TfrmBase::ActivationHold hold(this);
        Messages::error(this, why, tr8(texts::InfoCaption));
    }
    showLocalOutType();
}

void TfrmOutRoomSet::applyVisibility() {
    // adjustButtons can run before the station page is built; this guard covers that.
    if (!m_specDesk)
        return;
    const bool prints = StylePrintsTicket(m_stations->text(QStringLiteral("PTNO")));
    const DeskScope scope = DeskScopeOf(m_stations->text(QStringLiteral("SDNO")));
    // The copies row is shown only for a ticket style that prints. The department row appears only
    // for the Department scope, and the Spec Desk button only for the Listed scope.
    m_stationForm->setRowVisible(m_copies, prints);
    m_scopeForm->setRowVisible(combo(QStringLiteral("DEPARTNO")), scope == DeskScope::Department);
    m_scopeForm->setRowVisible(m_specDesk, scope == DeskScope::Listed);
    // The list belongs to a saved station: the dialog opens on the stored row.
    m_specDesk->setEnabled(m_stations->state() == EditableTable::State::Browse &&
                           m_stations->currentRow() >= 0);
}

void TfrmOutRoomSet::SpecDeskClick() {
    // The same check as applyVisibility is repeated, because the button state could be stale. The
    // dialog gets the saved row's OSNO and OSNAME and runs modally.
    if (m_stations->state() != EditableTable::State::Browse || m_stations->currentRow() < 0)
        return;
    TfrmInputSpecDesk dialog(this, m_stations->text(QStringLiteral("OSNO")),
                             m_stations->text(QStringLiteral("OSNAME")));
    dialog.exec();
}

// This is a factory that returns the dialog owned by the caller.
std::unique_ptr<QDialog> makeOutRoomSet(QWidget *owner) {
    return std::make_unique<TfrmOutRoomSet>(owner);
}

} // namespace vz
