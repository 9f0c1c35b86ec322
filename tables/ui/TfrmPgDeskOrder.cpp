/*
 * Builds the desk-reservation dialog from an entry tab, a query tab and a bottom button row, and
 * drives entry, deletion and querying through ReservationStore. The constructor loads the operator
 * names first, then the list, then starts a blank entry, so the list's operator column can show
 * names. m_rows mirrors the entry grid row for row. m_current holds the reservation being edited;
 * it comes from a chosen row or is reset by NewClick, and SaveClick writes the form over a copy of
 * it. The query tab fetches and filters its own results and leaves m_rows alone.
 */
#include "TfrmPgDeskOrder.h"

#include "FrontDeskLimits.h"
#include "Messages.h"
#include "ReserveTexts.h"
#include "TablesTexts.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vz {

namespace tt = texts::tables;

namespace {

// Column captions shared by both grids. fillGrid writes its cells in this same order, so the two
// lists must change together.
const char *const ListColumns[] = {texts::ColGuestName, tt::Guests,     "预订时间", "预订房台", "联系电话",
                                   "预订员工",          "操作日期", tt::Remark,     tt::GuestUnit};

// Builds a read-only grid with one column per ListColumns entry that selects one whole row at a
// time.
QTableWidget *listGrid(QWidget *parent, const char *name) {
    auto *g = new QTableWidget(0, int(std::size(ListColumns)), parent);
    g->setObjectName(QLatin1String(name));
    QStringList headers;
    for (const char *c : ListColumns)
        headers << tr8(c);
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Named line edit that refuses input beyond maxLength characters.
QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// Auto-default is off so that a button does not become the dialog's default when it gains focus
// and then get pressed by Enter.
QPushButton *button(QWidget *parent, const char *name, const char *caption) {
    auto *b = new QPushButton(tr8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// deskNo is the desk picked on the map and may be empty. It seeds only the first new entry,
// because SaveClick clears it.
TfrmPgDeskOrder::TfrmPgDeskOrder(QWidget *parent, const QString &deskNo)
    : TfrmBase(parent, tr8(texts::reserve::EntryCaption)), m_deskNo(deskNo) {
    using namespace texts::reserve;
    setObjectName(QStringLiteral("TfrmPgDeskOrder"));
    setReportTitle(tr8(EntryCaption));
    setHelpTopic(tr8(EntryHelp));
    auto *outer = new QVBoxLayout(pnBaseHint());
    m_tabs = new QTabWidget(pnBaseHint());
    m_tabs->setObjectName(QStringLiteral("pcOrder"));
    outer->addWidget(m_tabs, 1);

    // Both tabs must exist before the guarded load below, because reloadList and NewClick use the
    // entry grid and fields that buildEntryTab creates.
    m_tabs->addTab(buildEntryTab(), tr8(EntryTab));
    m_tabs->addTab(buildQueryTab(), tr8(QueryTab));
    outer->addLayout(buildBottomRow());

    // Operator names are filled before reloadList because fillGrid looks them up for the operator
    // column.
    guarded([this] {
        for (const auto &[no, name] : ReservationStore(TfrmBaseDataModule::instance().db()).Operators())
            m_operatorNames.insert(no, name);
        reloadList();
        NewClick();
    });
    resize(820, 560);
}

// "预订输入"
QWidget *TfrmPgDeskOrder::buildEntryTab() {
    auto *entry = new QWidget(m_tabs);
    auto *entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(buildEntryForm(entry));
    auto *entryButtons = new QHBoxLayout;
    auto *add = button(entry, "btnAdd", "新增");
    auto *del = button(entry, "btnDelete", "删除");
    // The ampersand makes Alt+Y the shortcut for this button.
    auto *save = button(entry, "btnSave", "&Y确定");
    m_lbSaved = new QLabel(entry);
    m_lbSaved->setObjectName(QStringLiteral("lbSaved"));
    m_lbSaved->setStyleSheet(QStringLiteral("color: #006400;"));
    entryButtons->addWidget(m_lbSaved, 1);
    for (QPushButton *b : {add, del, save})
        entryButtons->addWidget(b);
    entryLayout->addLayout(entryButtons);
    m_list = listGrid(entry, "dgList");
    entryLayout->addWidget(m_list, 1);
    connect(add, &QPushButton::clicked, this, [this] { guarded([this] { NewClick(); }); });
    connect(del, &QPushButton::clicked, this, [this] { guarded([this] { DeleteClick(); }); });
    connect(save, &QPushButton::clicked, this, [this] { guarded([this] { SaveClick(); }); });
    // deskNoEdited checks isModified, so a desk number set by code rather than typed is not looked
    // up again.
    connect(m_edDeskNo, &QLineEdit::editingFinished, this, &TfrmPgDeskOrder::deskNoEdited);
    // currentCellChanged passes the new row first. reloadList and NewClick block this signal, so
    // refilling or clearing the grid does not overwrite the fields.
    connect(m_list, &QTableWidget::currentCellChanged, this,
            [this](int row) { guardedQuiet([this, row] { showRow(row); }); });
    return entry;
}

QGridLayout *TfrmPgDeskOrder::buildEntryForm(QWidget *entry) {
    auto *form = new QGridLayout;
    m_edDeskNo = lineEdit(entry, "edDeskNo", limits::DeskNoLength);
    m_lbDeskName = new QLabel(entry);
    m_lbDeskName->setObjectName(QStringLiteral("lbDeskName"));
    m_lbDeskName->setMinimumWidth(100);
    m_edClient = lineEdit(entry, "edClient", limits::GuestNameLength);
    m_edCount = new QSpinBox(entry);
    m_edCount->setObjectName(QStringLiteral("edCount"));
    // At least one guest, which matches the NewClick default.
    m_edCount->setRange(1, 9999);
    m_dtDate = new QDateEdit(entry);
    m_dtDate->setObjectName(QStringLiteral("dtDate"));
    m_dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtDate->setCalendarPopup(true);
    m_dtTime = new QTimeEdit(entry);
    m_dtTime->setObjectName(QStringLiteral("dtTime"));
    m_dtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_edTel = lineEdit(entry, "edTel", limits::ReserveTelLength);
    m_edUnit = lineEdit(entry, "edUnit", limits::ReserveUnitLength);
    m_edRemark = lineEdit(entry, "edRemark", limits::ReserveRemarkLength);
    m_lbOperator = new QLabel(entry);
    m_lbOperator->setObjectName(QStringLiteral("lbOperator"));
    auto *when = new QHBoxLayout;
    when->addWidget(m_dtDate);
    when->addWidget(m_dtTime);
    // put lays a caption and its widget side by side: logical column col takes grid columns col*2
    // and col*2+1, so put(2, 1, …) lands in grid columns 2 and 3.
    const auto put = [&](int row, int col, const char *caption, QWidget *w) {
        form->addWidget(new QLabel(tr8(caption), entry), row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
    };
    put(0, 0, "房    台", m_edDeskNo);
    put(0, 1, "预订房台", m_lbDeskName);
    put(1, 0, texts::ColGuestName, m_edClient);
    put(1, 1, "人    数", m_edCount);
    // The date and time share one cell, so they are placed by hand instead of through put.
    form->addWidget(new QLabel(tr8("预订时间"), entry), 2, 0);
    form->addLayout(when, 2, 1);
    put(2, 1, "联系电话", m_edTel);
    put(3, 0, "单    位", m_edUnit);
    put(3, 1, "操 作 员", m_lbOperator);
    form->addWidget(new QLabel(tr8("备    注"), entry), 4, 0);
    // The remark spans grid columns 1 to 3, across both field columns; columns 1 and 3 are the
    // ones that stretch.
    form->addWidget(m_edRemark, 4, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    return form;
}

// Runs the lookup only for text the user typed, because setText in NewClick or showRow clears the
// modified flag.
void TfrmPgDeskOrder::deskNoEdited() {
    if (m_edDeskNo->isModified())
        guarded([this] { DeskNoExit(); });
}

// "预订查询"
QWidget *TfrmPgDeskOrder::buildQueryTab() {
    using namespace texts::reserve;
    auto *query = new QWidget(m_tabs);
    auto *queryLayout = new QVBoxLayout(query);
    auto *filters = new QHBoxLayout;
    m_chkDate = new QCheckBox(tr8(SpecifyDate), query);
    m_chkDate->setObjectName(QStringLiteral("chkDate"));
    m_dtQuery = new QDateEdit(QDate::currentDate(), query);
    m_dtQuery->setObjectName(QStringLiteral("dtQueryDate"));
    m_dtQuery->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtQuery->setCalendarPopup(true);
    m_dtQuery->setMinimumWidth(110);
    // The query date stays hidden until the box is ticked, and QueryClick reads it only when the
    // box is ticked.
    m_dtQuery->setVisible(false);
    filters->addWidget(m_chkDate);
    filters->addWidget(m_dtQuery);
    connect(m_chkDate, &QCheckBox::toggled, m_dtQuery, &QWidget::setVisible);
    // Each entry makes one filter box whose object name and m_queryFields key come from the column
    // name, so queryField("TEL") finds the telephone box.
    const struct {
        const char *field; // the ORDERDISHES column it filters on
        const char *caption;
        int length;
    } fields[] = {{"DESKNO", "房台号", limits::DeskNoLength},
                  {"CLIENTNAME", texts::ColGuestName, limits::GuestNameLength},
                  {"TEL", "电话", limits::ReserveTelLength},
                  {"BNNO", "员工号", limits::OperatorNoLength}};
    for (const auto &[field, caption, length] : fields) {
        filters->addWidget(new QLabel(tr8(caption), query));
        auto *e = new QLineEdit(query);
        e->setObjectName(QStringLiteral("edQuery") + QLatin1String(field));
        e->setMaxLength(length);
        // A length of 3 or less gets a 48-pixel box; longer fields get 110 pixels.
        e->setMaximumWidth(length > 3 ? 110 : 48);
        m_queryFields.insert(QLatin1String(field), e);
        filters->addWidget(e);
        // Enter in any filter box runs the query, just as the button does.
        connect(e, &QLineEdit::returnPressed, this, [this] { guarded([this] { QueryClick(); }); });
    }
    auto *find = button(query, "btnQuery", Query);
    filters->addWidget(find);
    filters->addStretch(1);
    queryLayout->addLayout(filters);
    m_queryList = listGrid(query, "dgQuery");
    queryLayout->addWidget(m_queryList, 1);
    connect(find, &QPushButton::clicked, this, [this] { guarded([this] { QueryClick(); }); });
    return query;
}

QHBoxLayout *TfrmPgDeskOrder::buildBottomRow() {
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *help = button(pnBaseHint(), "btnHelp", texts::HelpButton);
    auto *exit = button(pnBaseHint(), "btnExit", "&X退出");
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    // Both the exit button and Escape reject the dialog.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(help);
    bottom->addWidget(exit);
    return bottom;
}

// Replaces m_current with a blank reservation that carries only the desk and the current operator,
// so nothing of a previously shown row goes into the next save.
void TfrmPgDeskOrder::NewClick() {
    auto &dm = TfrmBaseDataModule::instance();
    m_current = Reservation{};
    m_current.deskNo = m_deskNo;
    m_current.bnno = dm.Context.OperatorNo;
    {
        // Blocking the grid's signals keeps the clearing from firing currentCellChanged and
        // calling showRow.
        const QSignalBlocker block(m_list);
        m_list->clearSelection();
        m_list->setCurrentCell(-1, -1);
    }
    m_edDeskNo->setText(m_deskNo);
    m_lbDeskName->clear();
    // With an empty desk the name stays blank. A failed lookup also leaves it blank and shows no
    // message, unlike DeskNoExit.
    if (!m_deskNo.isEmpty()) {
        QString name;
        if (ReservationStore(dm.db()).DeskName(m_deskNo, &name))
            m_lbDeskName->setText(name);
    }
    m_edClient->clear();
    m_edCount->setValue(1);
    // The suggested booking date and time are derived from the current moment by ReservationStore.
    const QDateTime booking = ReservationStore::ProposedBooking(QDateTime::currentDateTime());
    m_dtDate->setDate(booking.date());
    m_dtTime->setTime(booking.time());
    m_edTel->clear();
    m_edUnit->clear();
    m_edRemark->clear();
    m_lbOperator->setText(dm.Context.OperatorNo + QLatin1Char(' ') + dm.Context.OperatorName);
    m_lbSaved->clear();
    m_edDeskNo->setFocus();
}

// Returns whether the typed desk exists. On failure it shows the store's message, clears the name
// and reselects the text for retyping. On success it fills the name and resets the booking date to
// the proposed one, leaving the time as it was.
bool TfrmPgDeskOrder::DeskNoExit() {
    QString name;
    const StepResult r =
        ReservationStore(TfrmBaseDataModule::instance().db()).DeskName(m_edDeskNo->text(), &name);
    if (!r) {
        m_lbDeskName->clear();
        const ActivationHold hold(this);
        Messages::info(this, r.message);
        m_edDeskNo->setFocus();
        m_edDeskNo->selectAll();
        return false;
    }
    m_lbDeskName->setText(name);
    m_dtDate->setDate(ReservationStore::ProposedBooking(QDateTime::currentDateTime()).date());
    return true;
}

void TfrmPgDeskOrder::SaveClick() {
    // Starts from a copy of m_current so that values not on the form, such as the id and operator
    // number, carry over. Save is handed m_current to receive the stored record.
    Reservation r = m_current;
    r.deskNo = m_edDeskNo->text().trimmed();
    r.clientName = m_edClient->text().trimmed();
    r.manCount = m_edCount->value();
    r.orderDate = m_dtDate->date();
    // The time is stored as HH:mm:ss text, the same format showRow parses back.
    r.orderTime = m_dtTime->time().toString(QStringLiteral("HH:mm:ss"));
    r.tel = m_edTel->text().trimmed();
    r.clientUnit = m_edUnit->text().trimmed();
    r.remark = m_edRemark->text().trimmed();
    const StepResult s = ReservationStore(TfrmBaseDataModule::instance().db()).Save(r, &m_current);
    // On failure the fields keep the typed values and the list is not reloaded.
    if (!s) {
        const ActivationHold hold(this);
        Messages::info(this, s.message);
        return;
    }
    // The desk came from the map once; further entries choose their own.
    m_deskNo.clear();
    // reloadList rebuilds m_rows, so the saved record is found again by its id rather than by its
    // old row.
    reloadList();
    // The saved row stays in the fields and is brought into view, as the list shows it.
    const Reservation saved = m_current;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id != saved.id)
            continue;
        m_list->setCurrentCell(row, 0);
        m_list->scrollToItem(m_list->item(row, 0));
        break;
    }
    // The label shows the saved desk name, guest and booking date, taken from the stored copy.
    m_lbSaved->setText(
        tr8(texts::reserve::Saved).arg(saved.deskName, saved.clientName, saved.orderDateText()));
}

// Deletes the row chosen in the entry list after a yes/no question. With no row chosen, it only
// tells the user.
void TfrmPgDeskOrder::DeleteClick() {
    const int row = m_list->currentRow();
    const ActivationHold hold(this);
    if (row < 0 || row >= m_rows.size()) {
        Messages::info(this, tr8(texts::reserve::NoneChosen));
        return;
    }
    if (!Messages::askYesNo(this, tr8(texts::reserve::AskDelete)))
        return;
    // The list is reloaded and the form reset even when the delete fails. The failure message is
    // shown afterwards, over the refreshed window.
    const StepResult s = ReservationStore(TfrmBaseDataModule::instance().db()).Delete(m_rows[row].id);
    reloadList();
    NewClick();
    if (!s)
        Messages::info(this, s.message);
}

// Passes a date to List only when the box is ticked; otherwise every reservation is fetched.
// ReservationStore::Filter then applies the typed desk, guest, telephone and operator texts.
void TfrmPgDeskOrder::QueryClick() {
    ReservationStore store(TfrmBaseDataModule::instance().db());
    const QList<Reservation> all =
        store.List(m_chkDate->isChecked() ? std::optional<QDate>(m_dtQuery->date()) : std::nullopt);
    const ReservationFilter f{queryField(QStringLiteral("DESKNO"))->text(),
                              queryField(QStringLiteral("CLIENTNAME"))->text(),
                              queryField(QStringLiteral("TEL"))->text(), queryField(QStringLiteral("BNNO"))->text()};
    // Results go only to the query grid, so DeleteClick and showRow never act on query rows.
    fillGrid(m_queryList, ReservationStore::Filter(all, f));
}

void TfrmPgDeskOrder::showRow(int row) {
    // Out-of-range rows, such as -1 when the grid is cleared, are ignored and leave the fields as
    // they were.
    if (row < 0 || row >= m_rows.size())
        return;
    m_current = m_rows[row];
    m_edDeskNo->setText(m_current.deskNo);
    m_lbDeskName->setText(m_current.deskName);
    m_edClient->setText(m_current.clientName);
    m_edCount->setValue(m_current.manCount);
    m_dtDate->setDate(m_current.orderDate);
    // An orderTime not in HH:mm:ss form parses to an invalid QTime.
    m_dtTime->setTime(QTime::fromString(m_current.orderTime, QStringLiteral("HH:mm:ss")));
    m_edTel->setText(m_current.tel);
    m_edUnit->setText(m_current.clientUnit);
    m_edRemark->setText(m_current.remark);
    // An unknown operator number shows the number followed by a blank name.
    m_lbOperator->setText(m_current.bnno + QLatin1Char(' ') + m_operatorNames.value(m_current.bnno));
}

void TfrmPgDeskOrder::reloadList() {
    m_rows = ReservationStore(TfrmBaseDataModule::instance().db()).List();
    // Signals stay blocked while refilling, so rebuilding the rows does not call showRow partway
    // through.
    const QSignalBlocker block(m_list);
    fillGrid(m_list, m_rows);
}

void TfrmPgDeskOrder::fillGrid(QTableWidget *grid, const QList<Reservation> &rows) {
    // Setting the row count first drops any surplus rows. setItem replaces the existing item in
    // each cell, so refills reuse the grid without clearing it.
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Reservation &r = rows[i];
        const QString cells[] = {r.clientName,
                                 QString::number(r.manCount),
                                 r.orderDateText(),
                                 r.deskName,
                                 r.tel,
                                 m_operatorNames.value(r.bnno, r.bnno),
                                 r.czDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                 r.remark,
                                 r.clientUnit};
        for (int c = 0; c < int(std::size(cells)); ++c)
            grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    grid->resizeColumnsToContents();
}

} // namespace vz
