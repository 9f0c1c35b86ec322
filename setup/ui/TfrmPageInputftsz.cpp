#include "TfrmPageInputftsz.h"

#include "FoodPageKit.h"

#include "DbGrid.h"
#include "DeskSetupTexts.h"
#include "EditableTable.h"
#include "GuestKeyTexts.h"
#include "GuestKeys.h"
#include "Messages.h"
#include "ReportPreview.h"
#include "SetupLimits.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmInputfssz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace vz {

namespace {

// Empty text is zero, as an empty entry box is.
std::optional<qint64> wholeNumber(const QString &typed) {
    // An empty string gives 0 and "12" gives 12. "1.5", "12a" and numbers too large for qint64
    // fail toLongLong and give nullopt.
    if (typed.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = typed.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Entry boxes of codes and names need no more than this.
constexpr int EntryWidth = 260;

// Same rule as wholeNumber for amounts: empty text is zero Money; anything else is Money::parse's
// result, which is nullopt when the text is not an amount.
std::optional<Money> amount(const QString &typed) {
    return typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
}

// The amounts and whole-percent rates of a mode, in the order of the "消费方式" page.
struct ModeField {
    const char *column;
    const char *caption;
    // In each entry of modeFields exactly one of money and rate is set. modeValue, buildModesPage,
    // layoutModeEntries and saveMode decide the kind by testing money.
    Money ConsumeModeRow::*money;
    qint64 ConsumeModeRow::*rate;
};

// This order is the column order after the first three in buildModesPage, the entry order in
// layoutModeEntries and the check order in saveMode.
const ModeField modeFields[] = {
    {"CONSUMEMONEY", texts::ColAmount, &ConsumeModeRow::CONSUMEMONEY, nullptr},
    {"SEVICERATE", texts::ColServiceRate, nullptr, &ConsumeModeRow::SEVICERATE},
    {"MINMONEY", texts::ColQuota, &ConsumeModeRow::MINMONEY, nullptr},
    {"RATE", texts::ColRate, nullptr, &ConsumeModeRow::RATE},
    {"OVERRATE", texts::ColOverRate, nullptr, &ConsumeModeRow::OVERRATE},
    {"SPECRATE", texts::ColSpecRate, nullptr, &ConsumeModeRow::SPECRATE},
    {"SPECOVERRATE", texts::ColSpecOverRate, nullptr, &ConsumeModeRow::SPECOVERRATE},
    {"MANARATE", texts::ColManaRate, nullptr, &ConsumeModeRow::MANARATE},
    {"MANAOVERRATE", texts::ColManaOverRate, nullptr, &ConsumeModeRow::MANAOVERRATE}};

// A linear search by column name. Columns outside the table, such as CSNAME, give nullptr.
const ModeField *modeField(const QString &column) {
    for (const ModeField &f : modeFields)
        if (column == QLatin1String(f.column))
            return &f;
    return nullptr;
}

// The text of one column of a mode, as the read-only details show it.
QString modeValue(const ConsumeModeRow &m, const QString &column) {
    if (column == QLatin1String("CSNAME"))
        return m.CSNAME;
    if (column == QLatin1String("CONSUMENAME"))
        return m.CONSUMENAME;
    // For example, "MINMONEY" reads the Money member and shows its text, while "RATE" shows the
    // whole number; an unknown column gives empty text.
    if (const ModeField *f = modeField(column))
        return f->money ? (m.*f->money).toString() : QString::number(m.*f->rate);
    return {};
}

// When the desk's key was made; a desk without one says so.
QString keyMadeText(const QVariant &made) {
    // A null value and an empty one both count as no key.
    if (made.isNull() || made.toString().isEmpty())
        return tr8(texts::KeyNone);
    // A QDateTime value is formatted as "yyyy-MM-dd"; any other value keeps the first ten
    // characters of its text.
    const QString day = made.metaType() == QMetaType::fromType<QDateTime>()
                            ? made.toDateTime().toString(QStringLiteral("yyyy-MM-dd"))
                            : made.toString().left(10);
    return tr8(texts::KeyMadeOn).arg(day);
}

// Desks named in a message: all of a few, the first of many with their number.
QString deskListText(const QStringList &desks) {
    // With three desks all three are joined. With twelve, the first eight are joined and
    // DeskListMore adds the total, 12.
    constexpr int Shown = 8;
    const QString first = desks.mid(0, Shown).join(tr8(texts::DeskListSeparator));
    return desks.size() <= Shown ? first : tr8(texts::DeskListMore).arg(first).arg(desks.size());
}

} // namespace

// A drop-down of names that edits a code column of a table's current row.
struct TfrmPageInputftsz::CodeBox {
    QComboBox *box;
    EditableTable *table;
    QString column;

    // Shows the current row's code in the box and enables the box only when the table is open, has
    // a current row and is not read-only.
    void sync() const {
        const QSignalBlocker block(box);
        // Signals are blocked so that selecting by code is not taken for a user choice. A code
        // missing from the items gives findData -1, which leaves the box blank.
        box->setCurrentIndex(box->findData(table->text(column)));
        box->setEnabled(table->isOpen() && table->currentRow() >= 0 && !table->isReadOnly());
    }
};

TfrmPageInputftsz::TfrmPageInputftsz(QWidget *parent)
    : TfrmBasePageInput(parent, tr8(texts::DeskSetupCaption)) {
    setObjectName(QStringLiteral("TfrmPageInputftsz"));
    setReportTitle(tr8(texts::DeskSetupReport));
    setHelpTopic(tr8(texts::DeskSetupHelp));

    // This list reads the same table as m_departs on the departments page but is a separate
    // object. Its current row chooses the desks shown.
    m_departList =
        makeTable(QStringLiteral("qyDepart"), QStringLiteral("DEPARTSORT"), QStringLiteral("DEPARTNO"),
                  QStringLiteral("SELECT * FROM DEPARTSORT ORDER BY DEPARTNO"));
    m_departList->setColumns({{.name = QStringLiteral("DEPARTNO"), .caption = tr8(texts::ColNumber)},
                              {.name = QStringLiteral("DSName"), .caption = tr8(texts::ColDepartmentName)}});
    m_typeList = makeTable(QStringLiteral("qyDeskType"), QStringLiteral("DESKSORT"), QStringLiteral("DSNO"),
                           QStringLiteral("SELECT * FROM DESKSORT ORDER BY DSNO"));
    m_typeList->setColumns({{.name = QStringLiteral("DSNO"), .caption = tr8(texts::ColNumber)},
                            {.name = QStringLiteral("DSName"), .caption = tr8(texts::ColTypeName)}});

    // The desks and type-mode pages read the master lists made above, so those lists come first.
    // Page numbers follow the order of these addPage calls.
    buildDesksPage();
    buildDepartmentsPage();
    buildDeskTypesPage();
    buildDeskTypeModesPage();
    buildModesPage();

    m_help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    m_help->setObjectName(QStringLiteral("btnHelp"));
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, m_help);
    connect(m_help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    resize(1000, 660);
}

TfrmPageInputftsz::~TfrmPageInputftsz() = default;

EditableTable *TfrmPageInputftsz::makeTable(const QString &name, const QString &table, const QString &key,
                                            const QString &select) {
    // Parented to the dialog, so each table lives as long as the dialog.
    auto *t = new EditableTable(this);
    t->setObjectName(name);
    t->setTable(table, {key});
    t->setSelect(select);
    return t;
}

QGroupBox *TfrmPageInputftsz::listBox(QWidget *page, const QString &title, EditableTable *list, int width) {
    auto *box = new QGroupBox(title, page);
    auto *layout = new QVBoxLayout(box);
    // The list is read again on every activation, back on its row.
    DbGrid *grid = addMasterList(list, box);
    // The grid is named after its list, e.g. "GqyDepart" for qyDepart.
    grid->setObjectName(QStringLiteral("G") + list->objectName());
    grid->horizontalHeader()->setDefaultSectionSize(56);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(grid);
    box->setFixedWidth(width);
    return box;
}

QGroupBox *TfrmPageInputftsz::wrapPageGrid(int n, const QString &title) {
    // The page grid leaves the page layout and goes into the new box. The caller must put the
    // returned box back into a layout or the grid disappears. The box's QVBoxLayout is what
    // buildCardRows and buildDeskTypeModesPage cast back to.
    DbGrid *grid = pageGrid(n);
    pageLayout(n)->removeWidget(grid);
    auto *box = new QGroupBox(title, page(n));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(grid, 1);
    return box;
}

void TfrmPageInputftsz::bindCodeBox(QComboBox *box, EditableTable *table, const QString &column) {
    // The binding is shared. m_codeBoxes keeps it so reloadLists can resync every box after
    // refilling, and each lambda holds a copy so it outlives the call.
    auto codeBox = std::make_shared<CodeBox>(CodeBox{box, table, column});
    m_codeBoxes.append(codeBox);
    // The box is the context object, so these connections end when the box is destroyed.
    connect(table, &EditableTable::fieldsChanged, box, [codeBox] { codeBox->sync(); });
    connect(table, &EditableTable::stateChanged, box, [codeBox] { codeBox->sync(); });
    // A user's choice writes the item's data, which is the code, not the shown name, into the
    // row's column.
    connect(box, &QComboBox::activated, table,
            [box, table, column](int i) { table->setFieldValue(column, box->itemData(i).toString()); });
    codeBox->sync();
}

// The tab chain runs last → Add → Delete → OK → Cancel → Exit.
void TfrmPageInputftsz::chainToButtons(QWidget *last) {
    // Enter in the last entry box moves on to the buttons, as on every input page.
    setTabOrder(last, btnAdd());
    setTabOrder(btnAdd(), btnDelete());
    setTabOrder(btnDelete(), btnOk());
    setTabOrder(btnOk(), btnCancel());
    setTabOrder(btnCancel(), btnExit());
}

// The page puts the department list on the left and the desks grid in a box on the right, with the
// link-base and key rows under it and the entry form below.
void TfrmPageInputftsz::buildDesksPage() {
    // Each desk with the day its key was made: which of its cards is the one that works.
    m_desks =
        makeTable(QStringLiteral("qy1"), QStringLiteral("DESK"), QStringLiteral("DESKNO"),
                  QStringLiteral("SELECT D.*, K.CZDATE AS KEYMADE FROM DESK D LEFT JOIN GUESTKEY K "
                                 "ON K.DESKNO = D.DESKNO WHERE D.DEPARTNO = :DEPARTNO ORDER BY D.DESKNO"));
    // TYPE is shown through deskTypeName, which uses the cached desk types and falls back to the
    // code. KEYMADE comes from the GUESTKEY join and is neither editable nor stored.
    m_desks->setColumns(
        {{.name = QStringLiteral("DESKNO"),
          .caption = tr8(texts::ColNumber),
          .maxLength = limits::DeskNoLength},
         {.name = QStringLiteral("NAME"),
          .caption = tr8(texts::ColDeskName),
          .maxLength = limits::SetupNameLength},
         {.name = QStringLiteral("TYPE"),
          .caption = tr8(texts::ColDeskType),
          .maxLength = limits::SetupCodeLength,
          .display = [this](const QVariant &v) { return deskTypeName(v.toString()); }},
         {.name = QStringLiteral("ORDERNO"), .caption = tr8(texts::ColOrderNo), .kind = ColumnKind::Integer},
         {.name = QStringLiteral("KEYMADE"),
          .caption = tr8(texts::ColGuestKey),
          .gridEditable = false,
          .stored = false,
          .display = keyMadeText},
         {.name = QStringLiteral("DEPARTNO"), .maxLength = limits::SetupCodeLength, .inGrid = false}});
    // The department code is read from the list's current row each time the desk query opens.
    m_desks->setParameters([this] {
        return SqlParams{{QStringLiteral(":DEPARTNO"), m_departList->value(QStringLiteral("DEPARTNO"))}};
    });
    m_desks->followMaster(m_departList);
    // A new desk is filed under the department chosen on the left, and focus moves to its number.
    m_desks->setOnNewRecord([this] {
        m_desks->setFieldValue(QStringLiteral("DEPARTNO"), m_departList->value(QStringLiteral("DEPARTNO")));
        m_deskNoEdit->setFocus();
    });

    const int n = addPage(tr8(texts::PageDesks), m_desks);
    QGroupBox *desks = wrapPageGrid(n, tr8(texts::BoxDesks));
    m_deskGrid = pageGrid(n);
    m_deskGrid->horizontalHeader()->setDefaultSectionSize(120);
    // Keys and cards are for the desks chosen in the list, one or many.
    m_deskGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    buildCardRows(desks);
    auto *top = new QHBoxLayout;
    // The department list is fixed at 240 wide; the desks box takes the remaining stretch.
    top->addWidget(listBox(page(n), tr8(texts::BoxDepartments), m_departList, 240));
    top->addWidget(desks, 1);
    pageLayout(n)->insertLayout(0, top, 1);

    m_deskNoEdit = addEntry(n, QStringLiteral("DESKNO"));
    QLineEdit *order = addEntry(n, QStringLiteral("ORDERNO"));
    order->setToolTip(tr8(texts::OrderNoHint));
    QLineEdit *name = addEntry(n, QStringLiteral("NAME"), tr8(texts::EntryName));
    m_deskTypeBox = new QComboBox(page(n));
    m_deskTypeBox->setObjectName(QStringLiteral("cbTYPE"));
    entryForm(n)->addRow(tr8(texts::EntryType), m_deskTypeBox);
    bindCodeBox(m_deskTypeBox, m_desks, QStringLiteral("TYPE"));
    setTabOrder(name, m_deskTypeBox);
    chainToButtons(m_deskTypeBox);
    for (QWidget *w : {static_cast<QWidget *>(m_deskNoEdit), static_cast<QWidget *>(order),
                       static_cast<QWidget *>(name), static_cast<QWidget *>(m_deskTypeBox)})
        w->setMaximumWidth(EntryWidth);

    auto *store = new StorePage(
        this, m_desks, QStringLiteral("DESKNO"),
        [this](const QString &original) {
            // The order number is checked here because DeskRow holds it as a number. An empty box
            // is saved as 0, and text that is not a whole number is refused by name.
            const QString typed = m_desks->fieldText(QStringLiteral("ORDERNO")).trimmed();
            const auto orderNo = wholeNumber(typed);
            if (!orderNo)
                return StepResult::refused(tr8(texts::NotWholeNumber).arg(tr8(texts::ColOrderNo), typed));
            // The other fields are taken as stored in the row; SaveDesk receives them with the key
            // StorePage passes as original.
            const DeskRow row{m_desks->text(QStringLiteral("DESKNO")), m_desks->text(QStringLiteral("NAME")),
                              m_desks->text(QStringLiteral("TYPE")),
                              m_desks->text(QStringLiteral("DEPARTNO")), *orderNo};
            return SaveDesk(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteDesk(database(), key, operatorNo()); });
    setPageButtons(n, store->buttons());
}

void TfrmPageInputftsz::buildCardRows(QGroupBox *desks) {
    auto button = [desks](const char *caption, const char *name) {
        auto *b = new QPushButton(tr8(caption), desks);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    // The link base is limited to GuestLinkBaseMaxLength characters and shows an example as its
    // placeholder until text is typed.
    m_linkBase = new QLineEdit(desks);
    m_linkBase->setObjectName(QStringLiteral("edLinkBase"));
    m_linkBase->setMaxLength(GuestLinkBaseMaxLength);
    m_linkBase->setPlaceholderText(QString::fromLatin1(texts::guestkey::LinkBaseExample));
    m_linkBase->setToolTip(tr8(texts::LinkBaseHint));
    m_saveLinkBase = button(texts::SaveLinkBaseButton, "btnSaveLinkBase");
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(new QLabel(tr8(texts::LinkBaseLabel), desks));
    linkRow->addWidget(m_linkBase, 1);
    linkRow->addWidget(m_saveLinkBase);

    m_makeKeys = button(texts::MakeKeysButton, "btnMakeKeys");
    m_renewKeys = button(texts::RenewKeysButton, "btnRenewKeys");
    m_printCards = button(texts::PrintCardsButton, "btnPrintCards");
    m_print = button(texts::PrintButton, "btnPrint");
    auto *buttonRow = new QHBoxLayout;
    for (QPushButton *b : {m_makeKeys, m_renewKeys, m_printCards})
        buttonRow->addWidget(b);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_print);

    // The cast holds because wrapPageGrid gave the desks box a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(desks->layout());
    layout->addLayout(linkRow);
    layout->addLayout(buttonRow);
    connect(m_print, &QPushButton::clicked, this, &TfrmPageInputftsz::PrintClick);
    connect(m_saveLinkBase, &QPushButton::clicked, this, &TfrmPageInputftsz::SaveLinkBaseClick);
    connect(m_makeKeys, &QPushButton::clicked, this, &TfrmPageInputftsz::MakeKeysClick);
    connect(m_renewKeys, &QPushButton::clicked, this, &TfrmPageInputftsz::RenewKeysClick);
    connect(m_printCards, &QPushButton::clicked, this, &TfrmPageInputftsz::PrintCardsClick);
}

QStringList TfrmPageInputftsz::chosenDesks() const {
    // The desks are taken in grid order whatever the selection order: selecting rows 5 then 2
    // gives the desks of rows 2 and 5.
    QList<int> rows;
    for (const QModelIndex &i : m_deskGrid->selectionModel()->selectedRows())
        rows << i.row();
    // With nothing selected, the current row alone is used.
    if (rows.isEmpty() && m_desks->currentRow() >= 0)
        rows << m_desks->currentRow();
    std::sort(rows.begin(), rows.end());
    QStringList desks;
    for (int row : rows)
        if (const QString no = m_desks->rowValue(row, QStringLiteral("DESKNO")).toString(); !no.isEmpty())
            desks << no;
    return desks;
}

std::optional<QStringList> TfrmPageInputftsz::desksForKeys() {
    // The key actions work on stored desks, so they are refused while a desk is being edited, and
    // also when no desk is chosen.
    if (m_desks->isEditing()) {
        Messages::info(this, tr8(texts::SaveDeskFirst));
        return std::nullopt;
    }
    const QStringList desks = chosenDesks();
    if (desks.isEmpty()) {
        Messages::info(this, tr8(texts::ChooseDesksFirst));
        return std::nullopt;
    }
    return desks;
}

void TfrmPageInputftsz::SaveLinkBaseClick() {
    const ActivationHold hold(this);
    guarded([this] {
        const StepResult r = SaveGuestLinkBase(database(), m_linkBase->text(), operatorNo());
        if (!r) {
            Messages::info(this, r.message);
            m_linkBase->setFocus();
            return;
        }
        // The stored value is read back into the box. setText also clears isModified, so later
        // activations refresh the box again.
        m_linkBase->setText(ReadGuestLinkBase(database()));
        Messages::info(this, tr8(texts::LinkBaseSaved).arg(m_linkBase->text()));
    });
}

void TfrmPageInputftsz::MakeKeysClick() {
    const ActivationHold hold(this);
    const auto desks = desksForKeys();
    if (!desks)
        return;
    guarded([&] {
        // MakeMissing returns the desks that got a key now; the reopen shows their new KEYMADE
        // dates.
        const QStringList made = GuestKeys(database(), operatorNo()).MakeMissing(*desks);
        m_desks->reopen();
        Messages::info(this, made.isEmpty() ? tr8(texts::KeysAllThere)
                                            : tr8(texts::KeysMade).arg(made.size()).arg(deskListText(made)));
    });
}

void TfrmPageInputftsz::RenewKeysClick() {
    const ActivationHold hold(this);
    const auto desks = desksForKeys();
    // The confirmation is asked only once desks were found, and it names them. A "no" ends the
    // click.
    if (!desks || !Messages::askYesNo(this, tr8(texts::RenewConfirm).arg(deskListText(*desks))))
        return;
    guarded([&] {
        // One transaction: every chosen desk gets its new key, or none when one was deleted meanwhile.
        const StepResult r = GuestKeys(database(), operatorNo()).Renew(*desks);
        // The list is reread whether or not the renewal went through.
        m_desks->reopen();
        Messages::info(this, r ? tr8(texts::KeysRenewed).arg(desks->size()) : r.message);
    });
}

void TfrmPageInputftsz::PrintCardsClick() {
    const ActivationHold hold(this);
    const auto desks = desksForKeys();
    if (!desks)
        return;
    // ready turns true only when the lambda runs to its end. A refused link base, declined key
    // making, or a lambda that stops early leaves it false, and no preview opens.
    bool ready = false;
    guarded([&] {
        QString base;
        if (const StepResult r = LoadGuestLinkBase(database(), &base); !r) {
            Messages::info(this, r.message);
            m_linkBase->setFocus();
            return;
        }
        QStringList keyless;
        // Desks whose card has an empty key are collected; e.g. of desks A, B and C, only B may be
        // listed.
        for (const DeskCard &card : GuestKeys(database()).CardsOf(*desks))
            if (card.key.isEmpty())
                keyless << card.deskNo;
        if (!keyless.isEmpty()) {
            if (!Messages::askYesNo(this, tr8(texts::CardsNeedKeys).arg(deskListText(keyless))))
                return;
            // Keys are made only for the keyless desks and only after consent, then the grid is
            // reread to show them.
            GuestKeys(database(), operatorNo()).MakeMissing(keyless);
            m_desks->reopen();
        }
        ready = true;
    });
    // The preview opens outside the guarded step and receives every chosen desk as "Desks".
    if (ready)
        ShowReportPreview(QString::fromLatin1(texts::CardsReportName), this,
                          {{QStringLiteral("Desks"), *desks}});
}

void TfrmPageInputftsz::buildDepartmentsPage() {
    // A separate table from m_departList, although it reads the same rows.
    m_departs = makeTable(QStringLiteral("qy2"), QStringLiteral("DEPARTSORT"), QStringLiteral("DEPARTNO"),
                          QStringLiteral("SELECT * FROM DEPARTSORT ORDER BY DEPARTNO"));
    m_departs->setColumns({{.name = QStringLiteral("DEPARTNO"),
                            .caption = tr8(texts::ColNumber),
                            .maxLength = limits::SetupCodeLength},
                           {.name = QStringLiteral("DSName"),
                            .caption = tr8(texts::ColDepartmentName),
                            .maxLength = limits::SetupNameLength},
                           foodpage::tickColumn(QStringLiteral("GUESTAUTO"), texts::ColGuestAuto)});
    const int n = addPage(tr8(texts::PageDepartments), m_departs);
    pageLayout(n)->insertWidget(0, wrapPageGrid(n, tr8(texts::BoxDeskDepartments)), 1);
    pageGrid(n)->horizontalHeader()->setDefaultSectionSize(120);
    QLineEdit *code = addEntry(n, QStringLiteral("DEPARTNO"));
    code->setMaximumWidth(EntryWidth);
    addEntry(n, QStringLiteral("DSName"), tr8(texts::EntryName))->setMaximumWidth(EntryWidth);
    addCheckEntry(n, QStringLiteral("GUESTAUTO"))->setToolTip(tr8(texts::GuestAutoHint));
    m_departs->setOnNewRecord([code] { code->setFocus(); });

    auto *store = new StorePage(
        this, m_departs, QStringLiteral("DEPARTNO"),
        [this](const QString &original) {
            // The GUESTAUTO tick is read as a bool into the department record.
            return SaveDepartment(database(), original,
                                  {m_departs->text(QStringLiteral("DEPARTNO")),
                                   m_departs->text(QStringLiteral("DSName")),
                                   m_departs->value(QStringLiteral("GUESTAUTO")).toBool()},
                                  operatorNo());
        },
        [](const QString &key) { return DeleteDepartment(database(), key, operatorNo()); });
    // The master list is reread so the desks page lists departments as just saved or deleted.
    store->setAfterChange([this] { m_departList->reopen(); });
    setPageButtons(n, store->buttons());
}

void TfrmPageInputftsz::buildDeskTypesPage() {
    m_deskTypes = makeTable(QStringLiteral("qy3"), QStringLiteral("DESKSORT"), QStringLiteral("DSNO"),
                            QStringLiteral("SELECT * FROM DESKSORT ORDER BY DSNO"));
    // CSNO is kept as a hidden column so that saving a type passes the mode stored in its row to
    // SaveDeskType.
    m_deskTypes->setColumns(
        {{.name = QStringLiteral("DSNO"),
          .caption = tr8(texts::ColNumber),
          .maxLength = limits::SetupCodeLength},
         {.name = QStringLiteral("DSName"),
          .caption = tr8(texts::ColTypeName),
          .maxLength = limits::SetupNameLength},
         {.name = QStringLiteral("ManCount"),
          .caption = tr8(texts::ColManCount),
          .maxLength = limits::ManCountLength},
         {.name = QStringLiteral("CSNO"), .maxLength = limits::SetupCodeLength, .inGrid = false}});
    const int n = addPage(tr8(texts::PageDeskTypes), m_deskTypes);
    pageLayout(n)->insertWidget(0, wrapPageGrid(n, tr8(texts::BoxDeskTypes)), 1);
    pageGrid(n)->horizontalHeader()->setDefaultSectionSize(120);
    QLineEdit *code = addEntry(n, QStringLiteral("DSNO"));
    code->setMaximumWidth(EntryWidth);
    addEntry(n, QStringLiteral("DSName"), tr8(texts::EntryName))->setMaximumWidth(EntryWidth);
    addEntry(n, QStringLiteral("ManCount"), tr8(texts::EntryManCount))->setMaximumWidth(EntryWidth);
    m_deskTypes->setOnNewRecord([code] { code->setFocus(); });

    auto *store = new StorePage(
        this, m_deskTypes, QStringLiteral("DSNO"),
        [this](const QString &original) {
            const DeskTypeRow row{
                m_deskTypes->text(QStringLiteral("DSNO")), m_deskTypes->text(QStringLiteral("DSName")),
                m_deskTypes->text(QStringLiteral("CSNO")), m_deskTypes->text(QStringLiteral("ManCount"))};
            return SaveDeskType(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteDeskType(database(), key, operatorNo()); });
    // The type list is reread, and the caches are reloaded because the desks grid and the type
    // drop-down take their names from m_deskTypeRows.
    store->setAfterChange([this] {
        m_typeList->reopen();
        reloadLists();
    });
    setPageButtons(n, store->buttons());
}

void TfrmPageInputftsz::buildDeskTypeModesPage() {
    // One row, the type chosen on the left; only its mode is written.
    m_typeModes = makeTable(QStringLiteral("qy4"), QStringLiteral("DESKSORT"), QStringLiteral("DSNO"),
                            QStringLiteral("SELECT DSNO, DSName, CSNO FROM DESKSORT WHERE DSNO = :DSNO"));
    m_typeModes->setColumns({{.name = QStringLiteral("CSNO"),
                              .caption = tr8(texts::ColModeName),
                              .maxLength = limits::SetupCodeLength,
                              .display = [this](const QVariant &v) {
                                  const ConsumeModeRow *m = mode(v.toString());
                                  return m ? m->CSNAME : QString();
                              }}});
    // The type code is read from the type list's current row each time the query opens.
    m_typeModes->setParameters([this] {
        return SqlParams{{QStringLiteral(":DSNO"), m_typeList->value(QStringLiteral("DSNO"))}};
    });
    m_typeModes->followMaster(m_typeList);

    const int n = addPage(tr8(texts::PageDeskTypeModes), m_typeModes);
    m_typeModesPage = n;
    QGroupBox *modeBox = wrapPageGrid(n, tr8(texts::BoxMode));
    // The one-row grid is capped at 90 pixels, leaving the box's height to the drop-down and
    // details.
    pageGrid(n)->setMaximumHeight(90);
    auto *modeLayout = static_cast<QVBoxLayout *>(modeBox->layout());
    m_modeBox = new QComboBox(modeBox);
    m_modeBox->setObjectName(QStringLiteral("cbCSNO"));
    auto *choose = new QFormLayout;
    choose->addRow(tr8(texts::ColModeName), m_modeBox);
    modeLayout->addLayout(choose);
    bindCodeBox(m_modeBox, m_typeModes, QStringLiteral("CSNO"));
    chainToButtons(m_modeBox);

    // The mode chosen in the drop-down, read only.
    const QList<QPair<const char *, const char *>> details = {{"CSNAME", texts::EntryName},
                                                              {"CONSUMENAME", texts::ColConsumeType},
                                                              {"SEVICERATE", texts::ColServiceRate},
                                                              {"CONSUMEMONEY", texts::ColAmount},
                                                              {"MINMONEY", texts::ColQuota},
                                                              {"RATE", texts::ColRate},
                                                              {"OVERRATE", texts::ColOverRate},
                                                              {"SPECRATE", texts::ColSpecRate},
                                                              {"SPECOVERRATE", texts::ColSpecOverRate},
                                                              {"MANARATE", texts::ColUsherRate},
                                                              {"MANAOVERRATE", texts::ColUsherOverRate}};
    auto *grid = new QGridLayout;
    for (int i = 0; i < details.size(); ++i) {
        auto *e = new QLineEdit(modeBox);
        e->setObjectName(QStringLiteral("edMode") + QLatin1String(details[i].first));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        m_modeDetail.append({QString::fromLatin1(details[i].first), e});
        // Two details per row: i=3 goes to row 1, label in column 2 and value in column 3. The
        // eleven details fill six rows, the last with one.
        const int row = i / 2, col = (i % 2) * 2;
        grid->addWidget(new QLabel(tr8(details[i].second), modeBox), row, col);
        grid->addWidget(e, row, col + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    modeLayout->addLayout(grid);
    modeLayout->addStretch(1);
    // The details follow both a changed CSNO and a changed table state.
    connect(m_typeModes, &EditableTable::fieldsChanged, this, &TfrmPageInputftsz::showModeDetail);
    connect(m_typeModes, &EditableTable::stateChanged, this, &TfrmPageInputftsz::showModeDetail);

    auto *top = new QHBoxLayout;
    top->addWidget(listBox(page(n), tr8(texts::BoxDeskTypes), m_typeList, 240));
    top->addWidget(modeBox, 1);
    pageLayout(n)->insertLayout(0, top, 1);

    // Types are made on "房台类别"; here neither added nor deleted.
    setPageButtons(n, {.onAdd = [] {}, .onDelete = [] {}});
}

void TfrmPageInputftsz::buildModesPage() {
    // An inner join on CONSUMETYPE: a mode whose CONSUMENO has no type row is not listed.
    m_modes = makeTable(QStringLiteral("qy5"), QStringLiteral("CONSUMESORT"), QStringLiteral("CSNO"),
                        QStringLiteral("SELECT C.*, O.CONSUMENAME FROM CONSUMESORT C, CONSUMETYPE O "
                                       "WHERE C.CONSUMENO = O.CONSUMENO ORDER BY C.CSNO"));
    QList<ColumnDef> columns = {
        {.name = QStringLiteral("CSNO"),
         .caption = tr8(texts::ColNumber),
         .maxLength = limits::SetupCodeLength},
        {.name = QStringLiteral("CSNAME"),
         .caption = tr8(texts::ColMode),
         .maxLength = limits::ModeNameLength},
        {.name = QStringLiteral("CONSUMENO"),
         .caption = tr8(texts::ColConsumeType),
         .maxLength = limits::SetupCodeLength,
         .display = [this](const QVariant &v) { return consumeTypeName(v.toString()); }}};
    // The nine mode fields follow the first three, giving twelve columns. Amounts are Money and
    // rates are Integer.
    for (const ModeField &f : modeFields)
        columns.append({.name = QString::fromLatin1(f.column),
                        .caption = tr8(f.caption),
                        .kind = f.money ? ColumnKind::Money : ColumnKind::Integer});
    m_modes->setColumns(columns);

    const int n = addPage(tr8(texts::PageModes), m_modes);
    // Twelve columns side by side: codes and figures narrow, the name wide enough to read.
    QHeaderView *header = pageGrid(n)->horizontalHeader();
    header->setDefaultSectionSize(84);
    // Only the first six sections get set widths; the other six keep the default of 84.
    const int widths[] = {44, 128, 72, 72, 64, 72};
    for (int c = 0; c < int(std::size(widths)); ++c)
        header->resizeSection(c, widths[c]);

    QLineEdit *code = layoutModeEntries(n);
    m_modes->setOnNewRecord([code] { code->setFocus(); });
    // The amount caption and price button follow row and type changes. The direct call sets them
    // once before any signal arrives.
    connect(m_modes, &EditableTable::fieldsChanged, this, &TfrmPageInputftsz::showModeType);
    connect(m_modes, &EditableTable::stateChanged, this, &TfrmPageInputftsz::showModeType);
    showModeType();

    auto *store = new StorePage(
        this, m_modes, QStringLiteral("CSNO"), [this](const QString &original) { return saveMode(original); },
        [](const QString &key) { return DeleteConsumeMode(database(), key, operatorNo()); });
    // Mode names feed the type-mode drop-down and details, so the caches are reloaded and the type
    // list is reread.
    store->setAfterChange([this] {
        reloadLists();
        m_typeList->reopen();
    });
    setPageButtons(n, store->buttons());
}

// Entry boxes in four columns: code, name and type, then the amounts and rates; returns the code box.
QLineEdit *TfrmPageInputftsz::layoutModeEntries(int n) {
    auto *entries = new QWidget(page(n));
    entries->setObjectName(QStringLiteral("pnModeEntry"));
    auto *grid = new QGridLayout(entries);
    grid->setContentsMargins(0, 4, 0, 0);
    // Four slots per row, three grid columns each (label, field, suffix). For example i=5 gives
    // row 1, label in column 3, field in 4, suffix in 5.
    auto place = [grid](int i, QLabel *label, QWidget *field, QWidget *suffix = nullptr) {
        const int row = i / 4, col = (i % 4) * 3;
        grid->addWidget(label, row, col);
        grid->addWidget(field, row, col + 1);
        if (suffix)
            grid->addWidget(suffix, row, col + 2);
    };
    QWidget *last = nullptr;
    // Each box is bound to its column and chained in tab order after the previous one, so tab
    // follows creation order.
    auto lineEdit = [&](const QString &column) {
        auto *e = new QLineEdit(entries);
        e->setObjectName(QStringLiteral("ed") + column);
        m_modes->bindLineEdit(e, column);
        if (last)
            setTabOrder(last, e);
        last = e;
        return e;
    };
    QLineEdit *code = lineEdit(QStringLiteral("CSNO"));
    place(0, new QLabel(tr8(texts::ColNumber), entries), code);
    place(1, new QLabel(tr8(texts::ColMode), entries), lineEdit(QStringLiteral("CSNAME")));
    m_consumeTypeBox = new QComboBox(entries);
    m_consumeTypeBox->setObjectName(QStringLiteral("cbCONSUMENO"));
    // The drop-down joins the tab chain between the name box and the first amount box.
    setTabOrder(last, m_consumeTypeBox);
    last = m_consumeTypeBox;
    bindCodeBox(m_consumeTypeBox, m_modes, QStringLiteral("CONSUMENO"));
    place(2, new QLabel(tr8(texts::ColConsumeType), entries), m_consumeTypeBox);
    m_priceSet = new QPushButton(tr8(texts::PriceSetButton), entries);
    m_priceSet->setObjectName(QStringLiteral("btnPriceSet"));
    connect(m_priceSet, &QPushButton::clicked, this, &TfrmPageInputftsz::PriceSetClick);
    // Slot 3 has no entry; the price button takes its field and suffix columns, 10 and 11, on row
    // 0.
    grid->addWidget(m_priceSet, 0, 10, 1, 2);
    // The mode fields start at slot 4, the first of row 1. The nine fields fill slots 4 to 12, the
    // last alone on row 3.
    int i = 4;
    for (const ModeField &f : modeFields) {
        auto *label = new QLabel(tr8(f.caption), entries);
        // The amount label is kept so showModeType can re-caption it for the chosen consumption
        // type.
        if (QLatin1String(f.column) == QLatin1String("CONSUMEMONEY")) {
            m_amountLabel = label;
            label->setObjectName(QStringLiteral("lbAmount"));
        }
        // Rates get a percent sign after the box; amounts get none.
        place(i++, label, lineEdit(QString::fromLatin1(f.column)),
              f.money ? nullptr : new QLabel(tr8(texts::Percent), entries));
    }
    // Only the field columns stretch; labels and suffixes keep their natural widths.
    for (int c : {1, 4, 7, 10})
        grid->setColumnStretch(c, 1);
    pageLayout(n)->addWidget(entries);
    chainToButtons(last);
    return code;
}

// The typed amounts and rates, each refused by name when it is none.
StepResult TfrmPageInputftsz::saveMode(const QString &original) {
    ConsumeModeRow row;
    row.CSNO = m_modes->text(QStringLiteral("CSNO"));
    row.CSNAME = m_modes->text(QStringLiteral("CSNAME"));
    row.CONSUMENO = m_modes->text(QStringLiteral("CONSUMENO"));
    // Fields are checked in modeFields order. The first that fails is returned by name and nothing
    // is saved.
    for (const ModeField &f : modeFields) {
        const QString typed = m_modes->fieldText(QString::fromLatin1(f.column)).trimmed();
        if (f.money) {
            const auto v = amount(typed);
            if (!v)
                return StepResult::refused(tr8(texts::NotAmount).arg(tr8(f.caption), typed));
            row.*f.money = *v;
        } else {
            const auto v = wholeNumber(typed);
            if (!v)
                return StepResult::refused(tr8(texts::RateOutOfRange).arg(tr8(f.caption), typed));
            row.*f.rate = *v;
        }
    }
    return SaveConsumeMode(database(), original, row, operatorNo());
}

void TfrmPageInputftsz::reloadLists() {
    Connection &c = database();
    // These caches back the drop-downs, the grid display lambdas, mode() and the type checks in
    // showModeType.
    m_consumeTypeRows = LoadConsumeTypes(c);
    m_deskTypeRows = LoadDeskTypes(c);
    m_modeRows = LoadConsumeModes(c);
    const auto fill = [](QComboBox *box, const QList<QPair<QString, QString>> &items) {
        // Refilling with signals blocked keeps the clear and the adds from reaching the bound
        // tables.
        const QSignalBlocker block(box);
        box->clear();
        for (const auto &[code, name] : items)
            box->addItem(name, code);
    };
    QList<QPair<QString, QString>> items;
    for (const DeskTypeRow &r : m_deskTypeRows)
        items.append({r.DSNO, r.DSName});
    fill(m_deskTypeBox, items);
    items.clear();
    for (const ConsumeModeRow &r : m_modeRows)
        items.append({r.CSNO, r.CSNAME});
    fill(m_modeBox, items);
    items.clear();
    for (const ConsumeTypeRow &r : m_consumeTypeRows)
        items.append({r.CONSUMENO, r.CONSUMENAME});
    fill(m_consumeTypeBox, items);
    // A refilled box has lost its selection, so each binding reselects its row's code and resets
    // enabled.
    for (const auto &b : m_codeBoxes)
        b->sync();
    // Names shown for codes follow at once.
    for (int n = 1; n <= pageCount(); ++n)
        pageGrid(n)->viewport()->update();
    showModeDetail();
    showModeType();
}

void TfrmPageInputftsz::FormActivate() {
    // The caches are refreshed before the base activation reads the tables again.
    reloadLists();
    // Typed and not saved, the address stays; otherwise it shows what another workstation saved.
    if (!m_linkBase->isModified())
        m_linkBase->setText(ReadGuestLinkBase(database()));
    TfrmBasePageInput::FormActivate();
}

void TfrmPageInputftsz::adjustButtons(int n) {
    // Only the type-mode page is changed here; other pages keep their button states.
    if (n == m_typeModesPage) {
        btnAdd()->setEnabled(false);
        btnDelete()->setEnabled(false);
    }
}

QString TfrmPageInputftsz::deskTypeName(const QString &code) const {
    // An unknown code is shown as itself, e.g. a type deleted elsewhere before the next reload.
    for (const DeskTypeRow &r : m_deskTypeRows)
        if (r.DSNO == code)
            return r.DSName;
    return code;
}

QString TfrmPageInputftsz::consumeTypeName(const QString &code) const {
    for (const ConsumeTypeRow &r : m_consumeTypeRows)
        if (r.CONSUMENO == code)
            return r.CONSUMENAME;
    return code;
}

// The pointer points into m_modeRows and is valid only until reloadLists replaces that list.
const ConsumeModeRow *TfrmPageInputftsz::mode(const QString &code) const {
    for (const ConsumeModeRow &r : m_modeRows)
        if (r.CSNO == code)
            return &r;
    return nullptr;
}

QLineEdit *TfrmPageInputftsz::modeDetail(const QString &column) const {
    // Column names are compared without regard to case; an unknown name gives nullptr.
    for (const auto &[name, edit] : m_modeDetail)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

void TfrmPageInputftsz::showModeDetail() {
    // With the table closed or an unknown code, every detail box is blanked.
    const ConsumeModeRow *m =
        m_typeModes->isOpen() ? mode(m_typeModes->text(QStringLiteral("CSNO"))) : nullptr;
    for (const auto &[column, edit] : m_modeDetail)
        edit->setText(m ? modeValue(*m, column) : QString());
}

void TfrmPageInputftsz::showModeType() {
    const bool hasRow = m_modes->isOpen() && m_modes->currentRow() >= 0;
    const QString type = hasRow ? m_modes->text(QStringLiteral("CONSUMENO")) : QString();
    bool isTime = false;
    QString name;
    // The loop has no break, so the last matching type wins. With no match the name is empty and
    // isTime false.
    for (const ConsumeTypeRow &r : m_consumeTypeRows)
        if (r.CONSUMENO == type) {
            isTime = r.isTime;
            name = r.CONSUMENAME;
        }
    m_amountLabel->setText(AmountCaption(name));
    // The price button shows only for a current mode whose consumption type is time-based.
    m_priceSet->setVisible(hasRow && isTime);
}

void TfrmPageInputftsz::PrintClick() {
    // The desk list report is opened for the department currently chosen on the left.
    ShowReportPreview(QStringLiteral("frmRepDeskList"), this,
                      {{QStringLiteral("DEPARTNO"), m_departList->text(QStringLiteral("DEPARTNO"))}});
}

void TfrmPageInputftsz::PriceSetClick() {
    // A mode not yet inserted has no stored code to price, so the dialog is refused.
    if (m_modes->state() == EditableTable::State::Insert) {
        Messages::info(this, tr8(texts::SaveModeFirst));
        return;
    }
    // A pending edit is dropped, as when another window takes the focus; the stored mode is the
    // one priced, and the list stays on it while the dialog is open.
    if (m_modes->isEditing())
        m_modes->cancel();
    const QString modeNo = m_modes->text(QStringLiteral("CSNO"));
    // Without a mode code no dialog opens.
    if (modeNo.isEmpty())
        return;
    const ActivationHold hold(this);
    // The dialog lives on the stack and exec blocks until it closes.
    TfrmInputfssz dialog(this, modeNo);
    dialog.exec();
}

// The caller receives sole ownership of the new dialog.
std::unique_ptr<QDialog> makePageInputftsz(QWidget *owner) {
    return std::make_unique<TfrmPageInputftsz>(owner);
}

} // namespace vz
