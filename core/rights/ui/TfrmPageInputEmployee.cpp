/*
 * Builds the commission staff screen from five EditableTables on three pages. The area list feeds
 * the team list and the teams page through an :ANO parameter, and the team list feeds the
 * employees table through :GNO. Each of these dependents is tied to its list with followMaster.
 * Each page's StorePage calls a Save or Delete routine with the key the row had before editing.
 * After a team or an area is saved, the matching list is reopened so that the lists on the other
 * pages show the change.
 */
#include "TfrmPageInputEmployee.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "EmployeeStore.h"
#include "Limits.h"
#include "RightsTexts.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace {
// Each select is shared by two tables: the area list and the areas page, and the team list and the
// teams page. Both team tables bind :ANO to the current area.
const char *const AreaSelect = "SELECT ANO, ANAME FROM AREA ORDER BY ANO";
const char *const TeamSelect = "SELECT GNO, ANO, GNAME, Remark FROM TEAM WHERE ANO = :ANO ORDER BY GNO";

// Both area tables use these columns, so the list and the editing page apply the same length
// limits.
QList<ColumnDef> areaColumns()
{
    return {
        {.name = QStringLiteral("ANO"), .caption = tr8(texts::ColNumber), .maxLength = limits::AreaNoLength},
        {.name = QStringLiteral("ANAME"),
         .caption = tr8(texts::ColAreaName),
         .maxLength = limits::AreaNameLength}};
}

// ANO stays out of the grid but is still a column of the row. The order of this list matters,
// because the constructor hides index 2 (Remark) in the team list.
QList<ColumnDef> teamColumns()
{
    return {
        {.name = QStringLiteral("GNO"), .caption = tr8(texts::ColTeamNo), .maxLength = limits::TeamNoLength},
        {.name = QStringLiteral("GNAME"),
         .caption = tr8(texts::ColTeamName),
         .maxLength = limits::TeamNameLength},
        {.name = QStringLiteral("Remark"),
         .caption = tr8(texts::ColRemark),
         .maxLength = limits::StaffRemarkLength},
        {.name = QStringLiteral("ANO"), .maxLength = limits::AreaNoLength, .inGrid = false}};
}
} // namespace

TfrmPageInputEmployee::TfrmPageInputEmployee(QWidget *parent) : TfrmBasePageInput(parent, tr8(texts::EmployeeCaption))
{
    setObjectName(QStringLiteral("TfrmPageInputEmployee"));
    setReportTitle(tr8(texts::EmployeeReport));
    setHelpTopic(tr8(texts::EmployeeHelp));

    // The lists are created before the pages because buildEmployeesPage reads m_teamList and
    // buildTeamsPage reads m_areaList.
    m_areaList = makeTable(QStringLiteral("qyArea"), QStringLiteral("AREA"), QStringLiteral("ANO"),
                           QString::fromLatin1(AreaSelect));
    m_areaList->setColumns(areaColumns());
    m_teamList = makeTable(QStringLiteral("qyTeam"), QStringLiteral("TEAM"), QStringLiteral("GNO"),
                           QString::fromLatin1(TeamSelect));
    // Index 2 must stay Remark; if teamColumns is reordered, a different column is hidden.
    QList<ColumnDef> listColumns = teamColumns();
    listColumns[2].inGrid = false; // the list shows number and name only
    m_teamList->setColumns(listColumns);
    // The parameter is read again on every query, so the team list holds only the teams of the
    // area row that is current at that moment.
    m_teamList->setParameters([this] {
        return SqlParams{{QStringLiteral(":ANO"), m_areaList->value(QStringLiteral("ANO"))}};
    });
    m_teamList->followMaster(m_areaList);

    buildEmployeesPage();
    buildTeamsPage();
    buildAreasPage();

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    // The cast assumes the base button panel is laid out with a QHBoxLayout; index 0 puts Help
    // before the base buttons.
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    resize(760, 600);
}

EditableTable *TfrmPageInputEmployee::makeTable(const QString &name, const QString &table, const QString &key,
                                                const QString &select)
{
    // Each table is keyed on a single column and parented to the form, so it lives as long as the
    // form.
    auto *t = new EditableTable(this);
    t->setObjectName(name);
    t->setTable(table, {key});
    t->setSelect(select);
    return t;
}

QWidget *TfrmPageInputEmployee::listBox(QWidget *page, const QString &title, EditableTable *list, bool first)
{
    auto *box = new QGroupBox(title, page);
    auto *layout = new QVBoxLayout(box);
    // The first grid of a list registers it, so that every activation reads it again.
    DbGrid *grid = first ? addMasterList(list, box) : new DbGrid(box, list);
    // Fixed 64-pixel columns and no horizontal scroll bar keep the list narrow beside the page.
    grid->horizontalHeader()->setDefaultSectionSize(64);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(grid);
    return box;
}

void TfrmPageInputEmployee::buildEmployeesPage()
{
    // Only the employees of the current team row are loaded; GNO is a hidden column that the saver
    // takes from the team list, not from this row.
    m_employees = makeTable(QStringLiteral("qy1"), QStringLiteral("GZRYB"), QStringLiteral("ZYNO"),
                            QStringLiteral("SELECT ZYNO, GNO, NAME, StandARD, Remark FROM GZRYB "
                                           "WHERE GNO = :GNO ORDER BY ZYNO"));
    m_employees->setColumns(
        {{.name = QStringLiteral("ZYNO"),
          .caption = tr8(texts::ColNumber),
          .maxLength = limits::EmployeeNoLength},
         {.name = QStringLiteral("NAME"),
          .caption = tr8(texts::ColName),
          .maxLength = limits::EmployeeNameLength},
         {.name = QStringLiteral("StandARD"), .caption = tr8(texts::ColStandard), .kind = ColumnKind::Money},
         {.name = QStringLiteral("Remark"),
          .caption = tr8(texts::ColRemark),
          .maxLength = limits::StaffRemarkLength},
         {.name = QStringLiteral("GNO"), .maxLength = limits::TeamNoLength, .inGrid = false}});
    m_employees->setParameters([this] {
        return SqlParams{{QStringLiteral(":GNO"), m_teamList->value(QStringLiteral("GNO"))}};
    });
    m_employees->followMaster(m_teamList);

    const int n = addPage(tr8(texts::PageEmployees), m_employees);
    auto *lists = new QHBoxLayout;
    // Both lists pass true here, so this page registers the area list and the team list as master
    // lists. The teams page then passes false so the area list is not registered twice.
    lists->addWidget(listBox(page(n), tr8(texts::PageAreas), m_areaList, true));
    lists->addWidget(listBox(page(n), tr8(texts::PageTeams), m_teamList, true));
    pageLayout(n)->insertLayout(0, lists);
    // Entries follow the order of these calls; GNO has no entry because the team comes from the
    // list.
    addEntry(n, QStringLiteral("ZYNO"));
    addEntry(n, QStringLiteral("NAME"));
    addEntry(n, QStringLiteral("StandARD"), tr8(texts::EntryStandard));
    addEntry(n, QStringLiteral("Remark"));

    auto *store = new StorePage(
        this, m_employees, QStringLiteral("ZYNO"),
        [this](const QString &original) {
            // An empty standard is saved as a default Money, and any other text must parse. For
            // example, "" saves Money(), while "abc" is refused with a message that quotes abc,
            // and nothing is written.
            const QString typed = m_employees->fieldText(QStringLiteral("StandARD")).trimmed();
            const auto standard = typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
            if (!standard)
                return StepResult::refused(tr8(texts::StandardNotMoney).arg(typed));
            // The employee joins the team shown above, whatever the row held before.
            const EmployeeRow row{m_employees->text(QStringLiteral("ZYNO")), m_teamList->text(QStringLiteral("GNO")),
                                  m_employees->text(QStringLiteral("NAME")), *standard,
                                  m_employees->text(QStringLiteral("Remark"))};
            // The routine's StepResult, including a refusal, goes back to the StorePage unchanged.
            return SaveEmployee(database(), original, row);
        },
        [](const QString &key) { return DeleteEmployee(database(), key); });
    setPageButtons(n, store->buttons());
}

void TfrmPageInputEmployee::buildTeamsPage()
{
    m_teams = makeTable(QStringLiteral("qy2"), QStringLiteral("TEAM"), QStringLiteral("GNO"),
                        QString::fromLatin1(TeamSelect));
    // Unlike the team list, this table shows Remark as well.
    m_teams->setColumns(teamColumns());
    m_teams->setParameters([this] {
        return SqlParams{{QStringLiteral(":ANO"), m_areaList->value(QStringLiteral("ANO"))}};
    });
    m_teams->followMaster(m_areaList);

    const int n = addPage(tr8(texts::PageTeams), m_teams);
    QVBoxLayout *layout = pageLayout(n);
    DbGrid *grid = pageGrid(n);
    // The page's own grid is taken out and put back to the right of the area list with stretch 1,
    // so the area box keeps its fixed width.
    layout->removeWidget(grid);
    auto *top = new QHBoxLayout;
    QWidget *areas = listBox(page(n), tr8(texts::PageAreas), m_areaList, false);
    areas->setFixedWidth(240);
    top->addWidget(areas);
    top->addWidget(grid, 1);
    layout->insertLayout(0, top, 1);
    addEntry(n, QStringLiteral("GNO"));
    addEntry(n, QStringLiteral("GNAME"));
    addEntry(n, QStringLiteral("Remark"));

    auto *store = new StorePage(
        this, m_teams, QStringLiteral("GNO"),
        [this](const QString &original) {
            // ANO comes from the current area row, so saving a team files it under the area shown
            // on the left.
            const TeamRow row{m_teams->text(QStringLiteral("GNO")), m_areaList->text(QStringLiteral("ANO")),
                              m_teams->text(QStringLiteral("GNAME")), m_teams->text(QStringLiteral("Remark"))};
            return SaveTeam(database(), original, row);
        },
        [](const QString &key) { return DeleteTeam(database(), key); });
    // The team list feeding the employees page is reopened so that a renamed, added or deleted
    // team appears there.
    store->setAfterChange([this] { m_teamList->reopen(); });
    setPageButtons(n, store->buttons());
}

void TfrmPageInputEmployee::buildAreasPage()
{
    // The areas page has no master; it lists every area.
    m_areas = makeTable(QStringLiteral("qy3"), QStringLiteral("AREA"), QStringLiteral("ANO"),
                        QString::fromLatin1(AreaSelect));
    m_areas->setColumns(areaColumns());
    const int n = addPage(tr8(texts::PageAreas), m_areas);
    addEntry(n, QStringLiteral("ANO"));
    addEntry(n, QStringLiteral("ANAME"));

    auto *store = new StorePage(
        this, m_areas, QStringLiteral("ANO"),
        [this](const QString &original) {
            return SaveArea(database(), original,
                            {m_areas->text(QStringLiteral("ANO")), m_areas->text(QStringLiteral("ANAME"))});
        },
        [](const QString &key) { return DeleteArea(database(), key); });
    // The area list shared by the first two pages is reopened after a change here.
    store->setAfterChange([this] { m_areaList->reopen(); });
    setPageButtons(n, store->buttons());
}

} // namespace vz
