/*
 * Builds the operator rights screen, whose pages share the level list m_levels: operators of the
 * current level, check boxes for that level's rights, and editing of the levels themselves. The
 * rights page reads HasRight once for each box when the level row changes while that page is
 * current, on activation and when the page is shown. Rights are written through SaveRights, and
 * operators and levels through StorePage and their Save and Delete routines. Renumbering the
 * logged-in operator or that operator's level also updates the LoginContext.
 */
#include "TfrmPgRight.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "Limits.h"
#include "Messages.h"
#include "OperatorStore.h"
#include "Rights.h"
#include "RightsStore.h"
#include "RightsTexts.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace {
// The select is shared by the level list and the editable level table on the third page.
const char *const LevelSelect = "SELECT LNO, LNAME FROM MANLEVEL ORDER BY LNO";
} // namespace

TfrmPgRight::TfrmPgRight(QWidget *parent) : TfrmBasePageInput(parent, tr8(texts::RightCaption))
{
    setObjectName(QStringLiteral("TfrmPgRight"));
    setReportTitle(tr8(texts::RightReport));
    setHelpTopic(tr8(texts::RightHelp));

    // m_levels only drives the first two pages. Levels are edited in m_levelTable, so m_levels is
    // reopened after each level change.
    m_levels = new EditableTable(this);
    m_levels->setObjectName(QStringLiteral("qyLevel"));
    m_levels->setTable(QStringLiteral("MANLEVEL"), {QStringLiteral("LNO")});
    m_levels->setSelect(QString::fromLatin1(LevelSelect));
    m_levels->setColumns({{.name = QStringLiteral("LNO"), .caption = tr8(texts::ColNumber)},
                          {.name = QStringLiteral("LNAME"), .caption = tr8(texts::ColLevel)}});

    buildOperatorsPage();
    buildRightsPage();
    buildLevelsPage();

    // The notice goes at index 1 of the hint panel, so the rule is visible on every page.
    auto *notice = new QLabel(tr8(texts::KeepRightNotice), pnBaseHint());
    notice->setObjectName(QStringLiteral("lbNotice"));
    static_cast<QVBoxLayout *>(pnBaseHint()->layout())->insertWidget(1, notice);

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });

    // The check boxes are reloaded only while the rights page is current; on other pages
    // LoadRights runs later, from FormActivate or pageShown.
    connect(m_levels, &EditableTable::currentRowChanged, this, [this] {
        if (currentPage() == m_rightsPage)
            guarded([this] { LoadRights(); });
    });
    resize(820, 620);
}

QGroupBox *TfrmPgRight::levelsBox(QWidget *page, bool first)
{
    auto *box = new QGroupBox(tr8(texts::LevelsGroup), page);
    auto *layout = new QVBoxLayout(box);
    // The first grid registers the list, so that every activation reads the levels again.
    DbGrid *grid = first ? addMasterList(m_levels, box) : new DbGrid(box, m_levels);
    // The two grids over the same list get distinct names, GLevel1 on the operators page and
    // GLevel2 on the rights page.
    grid->setObjectName(QStringLiteral("GLevel%1").arg(first ? 1 : 2));
    // Narrow beside the page: the number column small, the name takes the rest.
    grid->horizontalHeader()->setDefaultSectionSize(64);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(grid);
    box->setFixedWidth(220);
    return box;
}

void TfrmPgRight::buildOperatorsPage()
{
    m_operators = new EditableTable(this);
    m_operators->setObjectName(QStringLiteral("qy1"));
    m_operators->setTable(QStringLiteral("BMAN"), {QStringLiteral("BNNO")});
    // The hash stays in the database: the grid only learns whether a password is set.
    m_operators->setSelect(QStringLiteral("SELECT BNNO, BNNAME, LNO, Remark, "
                                          "CASE WHEN COALESCE(BNPASSWORD, '') <> '' THEN 1 ELSE 0 END AS PWSET "
                                          "FROM BMAN WHERE LNO = :LNO ORDER BY BNNO"));
    // Operators are filtered by the LNO of the current level row each time the query runs.
    m_operators->setParameters([this] {
        return SqlParams{{QStringLiteral(":LNO"), m_levels->value(QStringLiteral("LNO"))}};
    });
    m_operators->setColumns(
        {{.name = QStringLiteral("BNNO"),
          .caption = tr8(texts::ColNumber),
          .maxLength = limits::OperatorNoLength},
         {.name = QStringLiteral("BNNAME"),
          .caption = tr8(texts::ColName),
          .maxLength = limits::OperatorNameLength},
         {.name = QStringLiteral("PWSET"),
          .caption = tr8(texts::ColPassword),
          .gridEditable = false,
          .stored = false,
          .display = [](const QVariant &v) { return PasswordStateText(v.toLongLong() != 0); }},
         {.name = QStringLiteral("Remark"),
          .caption = tr8(texts::ColRemark),
          .maxLength = limits::StaffRemarkLength},
         {.name = QStringLiteral("LNO"),
          .caption = tr8(texts::ColLevel),
          .maxLength = limits::LevelNoLength,
          .inGrid = false}});
    m_operators->followMaster(m_levels);
    // A new operator takes the current level's number, so the new row belongs to the level shown
    // in the list.
    m_operators->setOnNewRecord(
        [this] { m_operators->setFieldValue(QStringLiteral("LNO"), m_levels->value(QStringLiteral("LNO"))); });

    const int n = addPage(tr8(texts::PageOperators), m_operators);
    QVBoxLayout *layout = pageLayout(n);
    DbGrid *grid = pageGrid(n);
    layout->removeWidget(grid);
    auto *top = new QHBoxLayout;
    top->addWidget(levelsBox(page(n), true));
    top->addWidget(grid, 1);
    layout->insertLayout(0, top, 1);

    addEntry(n, QStringLiteral("BNNO"));
    addEntry(n, QStringLiteral("BNNAME"));
    m_password = new QLineEdit(page(n));
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_passwordAgain = new QLineEdit(page(n));
    m_passwordAgain->setObjectName(QStringLiteral("edPasswordAgain"));
    for (QLineEdit *e : {m_password, m_passwordAgain}) {
        e->setEchoMode(QLineEdit::Password);
        // Typing a password edits the row, so that "确定" saves it like any other field.
        connect(e, &QLineEdit::textEdited, this, [this] {
            // Switching to editing only from Browse avoids calling edit again on a row that is
            // already being edited or inserted.
            if (m_operators->state() == EditableTable::State::Browse)
                m_operators->edit();
        });
    }
    entryForm(n)->addRow(tr8(texts::ColPassword), m_password);
    entryForm(n)->addRow(tr8(texts::ColPasswordAgain), m_passwordAgain);
    addEntry(n, QStringLiteral("LNO"));
    addEntry(n, QStringLiteral("Remark"));
    // Both a state change and a row change reset the password boxes.
    connect(m_operators, &EditableTable::stateChanged, this, &TfrmPgRight::refreshPasswordEntries);
    connect(m_operators, &EditableTable::currentRowChanged, this, &TfrmPgRight::refreshPasswordEntries);
    refreshPasswordEntries();

    m_operatorStore = new StorePage(
        this, m_operators, QStringLiteral("BNNO"),
        [this](const QString &original) {
            // Differing password texts are refused before anything is written; two empty boxes
            // count as equal and pass an empty password to SaveOperator.
            if (m_password->text() != m_passwordAgain->text())
                return StepResult::refused(tr8(texts::PasswordMismatch));
            const OperatorRow row{m_operators->text(QStringLiteral("BNNO")),
                                  m_operators->text(QStringLiteral("BNNAME")), m_operators->text(QStringLiteral("LNO")),
                                  m_operators->text(QStringLiteral("Remark"))};
            const StepResult r = SaveOperator(database(), original, row, m_password->text());
            // The logged-in operator renumbered: later serials and checks must use the new number.
            LoginContext &ctx = TfrmBaseDataModule::instance().Context;
            // The context changes only after a successful save of an existing row. For example, if
            // the logged-in operator "001" is saved as "002", ctx.OperatorNo becomes "002"; saving
            // a new row never changes it.
            if (r.ok && !original.isEmpty() && original == ctx.OperatorNo)
                ctx.OperatorNo = row.BNNO;
            return r;
        },
        [](const QString &key) { return DeleteOperator(database(), key); });
    setPageButtons(n, m_operatorStore->buttons());
}

void TfrmPgRight::refreshPasswordEntries()
{
    // Outside editing both boxes are cleared, so a typed password never carries over to another
    // row or survives a cancel.
    const bool browsing = !m_operators->isEditing();
    for (QLineEdit *e : {m_password, m_passwordAgain}) {
        if (browsing)
            e->clear();
        // The boxes are disabled when the table is closed or has no current row.
        e->setEnabled(m_operators->isOpen() && m_operators->currentRow() >= 0);
    }
}

void TfrmPgRight::buildRightsPage()
{
    // The rights page is added without a table; its content is the boxes built below.
    m_rightsPage = addPage(tr8(texts::PageRights));
    QWidget *p = page(m_rightsPage);
    auto *row = new QHBoxLayout;
    row->addWidget(levelsBox(p, false));

    m_rightsGroup = new QGroupBox(tr8(texts::RightsGroup), p);
    m_rightsGroup->setObjectName(QStringLiteral("gbRights"));
    auto *grid = new QGridLayout(m_rightsGroup);
    grid->setHorizontalSpacing(12);
    QList<MenuRight> menu;
    // Without the function list there is nothing to set; the page stays empty.
    guardedQuiet([&] { menu = LoadMenu(database()); });
    // One box per MENU row; the "code" property is what rightBox, LoadRights and SaveRightsClick
    // read.
    for (const MenuRight &m : menu) {
        auto *box = new QCheckBox(m.caption, m_rightsGroup);
        box->setObjectName(QStringLiteral("cb") + m.code);
        box->setProperty("code", m.code);
        // The RightManagerCode box is shown in red, matching the notice.
        if (m.code == RightManagerCode)
            box->setStyleSheet(QStringLiteral("QCheckBox { color: red; }"));
        const int i = int(m_boxes.size());
        // Four boxes per row: for example, the sixth box (i = 5) goes to grid row 1, column 1.
        grid->addWidget(box, i / 4, i % 4);
        m_boxes.append(box);
    }
    // A stretching empty row after the last box keeps the boxes at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    row->addWidget(m_rightsGroup, 1);
    pageLayout(m_rightsPage)->addLayout(row, 1);

    // The standard page buttons are given new roles: add ticks every box, delete clears them, ok
    // saves and cancel reloads from the database, dropping unsaved ticks.
    PageButtons b;
    b.add = tr8(texts::TickAll);
    b.del = tr8(texts::UntickAll);
    b.ok = tr8(texts::RightsOk);
    b.cancel = tr8(texts::RightsCancel);
    b.onAdd = [this] { tickAll(true); };
    b.onDelete = [this] { tickAll(false); };
    b.onOk = [this] { SaveRightsClick(); };
    b.onCancel = [this] { LoadRights(); };
    b.alwaysEnabled = true;
    setPageButtons(m_rightsPage, b);
}

void TfrmPgRight::buildLevelsPage()
{
    m_levelTable = new EditableTable(this);
    m_levelTable->setObjectName(QStringLiteral("qy3"));
    m_levelTable->setTable(QStringLiteral("MANLEVEL"), {QStringLiteral("LNO")});
    m_levelTable->setSelect(QString::fromLatin1(LevelSelect));
    m_levelTable->setColumns({{.name = QStringLiteral("LNO"),
                               .caption = tr8(texts::ColNumber),
                               .maxLength = limits::LevelNoLength},
                              {.name = QStringLiteral("LNAME"),
                               .caption = tr8(texts::ColLevel),
                               .maxLength = limits::LevelNameLength}});
    const int n = addPage(tr8(texts::PageLevels), m_levelTable);
    addEntry(n, QStringLiteral("LNO"));
    addEntry(n, QStringLiteral("LNAME"));

    m_levelStore = new StorePage(
        this, m_levelTable, QStringLiteral("LNO"),
        [this](const QString &original) {
            // The key before editing, original, lets SaveLevel rename a level number.
            const LevelRow row{m_levelTable->text(QStringLiteral("LNO")), m_levelTable->text(QStringLiteral("LNAME"))};
            const StepResult r = SaveLevel(database(), original, row);
            // A level number nobody holds has no rights rows and so may use everything: the
            // logged-in operator's level follows its new number.
            LoginContext &ctx = TfrmBaseDataModule::instance().Context;
            // For example, saving level "01" as "02" while the logged-in operator's level is "01"
            // sets ctx.LevelNo to "02" and updates the name as well.
            if (r.ok && !original.isEmpty() && original == ctx.LevelNo) {
                ctx.LevelNo = row.LNO;
                ctx.LevelName = row.LNAME;
            }
            return r;
        },
        [](const QString &key) { return DeleteLevel(database(), key); });
    // The shared level list is reopened after a save or delete, so the first two pages see the
    // change.
    m_levelStore->setAfterChange([this] { m_levels->reopen(); });
    setPageButtons(n, m_levelStore->buttons());
}

// A linear search over the boxes; it returns nullptr for a code that has no box, including when
// the menu failed to load.
QCheckBox *TfrmPgRight::rightBox(const QString &code) const
{
    for (QCheckBox *b : m_boxes)
        if (b->property("code").toString() == code)
            return b;
    return nullptr;
}

void TfrmPgRight::tickAll(bool on)
{
    for (QCheckBox *b : m_boxes)
        b->setChecked(on);
}

// Without a current level the group is disabled and every box is cleared; otherwise HasRight is
// queried once per box for the current LNO.
void TfrmPgRight::LoadRights()
{
    const bool haveLevel = m_levels->isOpen() && m_levels->currentRow() >= 0;
    m_rightsGroup->setEnabled(haveLevel);
    const QString level = m_levels->text(QStringLiteral("LNO"));
    for (QCheckBox *b : m_boxes)
        b->setChecked(haveLevel && HasRight(database(), level, b->property("code").toString()));
}

void TfrmPgRight::SaveRightsClick()
{
    // Without a current level there is nothing to save, and the click does nothing.
    if (!m_levels->isOpen() || m_levels->currentRow() < 0)
        return;
    const ActivationHold hold(this);
    QList<MenuRight> rights;
    for (QCheckBox *b : m_boxes)
        rights.append({b->property("code").toString(), b->text(), b->isChecked()});
    const RightsSaveResult r = SaveRights(database(), m_levels->text(QStringLiteral("LNO")), rights);
    // On success the boxes are reloaded to show what was stored. A failed write is shown as an
    // error; any other failure is the refusal to remove the last rights manager, shown as
    // information.
    if (r.step) {
        Messages::info(this, tr8(texts::RightsSaved));
        LoadRights();
    } else if (r.writeFailed) {
        Messages::error(this, r.step.message);
    } else {
        Messages::info(this, r.step.message);
    }
}

void TfrmPgRight::FormActivate()
{
    // The base activation runs first; then, if the rights page is current, its boxes are read
    // again.
    TfrmBasePageInput::FormActivate();
    if (currentPage() == m_rightsPage)
        LoadRights();
}

void TfrmPgRight::pageShown(int n)
{
    // A page switch reloads the boxes only once the window is active or has been activated before.
    if (n == m_rightsPage && (isActiveWindow() || activatedOnce()))
        LoadRights();
}

} // namespace vz
