/*
 * A dialog that edits the components of one main dish, the FOODMAKEUP rows for m_mainNo. The code
 * box filters the candidate CONTENTS rows through CandidateSearch as the user types. Double
 * clicking a candidate, or leaving the box with a code that LookUpDish finds, adds the current
 * candidate. AddComponentClick first saves any pending component through ConfirmClick, rejects
 * cycles with CheckNoCycle, then appends a row with a count of one. The count can be typed or
 * stepped with arrows, and ConfirmClick parses it and saves it through SaveComponent.
 */
#include "TfrmInputMakeup.h"

#include "DbGrid.h"
#include "DbNavigator.h"
#include "EditableTable.h"
#include "FoodTexts.h"
#include "InputActions.h"
#include "MakeupStore.h"
#include "Messages.h"
#include "StorePage.h"
#include "Texts.h"
#include "UpperCaseValidator.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace ft = texts::food;

namespace {

// The highest whole count the arrows reach. m_position always stays between 0 and this value.
constexpr int MaxPosition = 1000;

} // namespace

TfrmInputMakeup::TfrmInputMakeup(QWidget *parent, const QString &mainNo, const QString &mainType,
                                 const QString &heading)
    : TfrmBaseInputAcross(parent, tr8(ft::MakeupCaption)), m_mainNo(mainNo), m_mainType(mainType) {
    setObjectName(QStringLiteral("TfrmInputMakeup"));
    setHelpTopic(tr8(ft::MakeupHelp));

    makeTables();

    auto *layout = static_cast<QVBoxLayout *>(pnBaseHint()->layout());
    // The base window's entry panel, navigator and grid are taken out so they can be put back in a
    // new order.
    for (QWidget *w : {static_cast<QWidget *>(entryPanel()), static_cast<QWidget *>(navigator()),
                       static_cast<QWidget *>(GBaseTable())})
        layout->removeWidget(w);

    m_heading = new QLabel(heading, pnBaseHint());
    m_heading->setObjectName(QStringLiteral("lbHeading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    layoutCandidates(mainType);

    auto *right = new QVBoxLayout;
    right->addWidget(navigator());
    right->addWidget(GBaseTable(), 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_candidateBox, 1);
    middle->addLayout(right, 1);

    QLineEdit *count = layoutComponentFields();

    layout->insertWidget(0, m_heading);
    layout->insertLayout(1, middle, 1);
    layout->insertWidget(2, entryPanel());

    // Tab order runs from the code box to the candidates, then the components, the count and the
    // add button.
    setTabOrder(m_code, m_candidateGrid);
    setTabOrder(m_candidateGrid, GBaseTable());
    setTabOrder(GBaseTable(), count);
    setTabOrder(count, btnAdd());

    connect(m_code, &QLineEdit::textChanged, this, &TfrmInputMakeup::edCodeChange);
    connect(m_code, &QLineEdit::editingFinished, this, &TfrmInputMakeup::edCodeExit);
    // A double click on an empty candidate grid adds nothing.
    connect(m_candidateGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!m_candidates->isEmpty())
            AddComponentClick();
    });
    connect(m_up, &QToolButton::clicked, this, [this] { UpDownClick(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { UpDownClick(-1); });
    // The read-only fields and the arrows follow both moves between rows and changes of edit
    // state.
    connect(qy(), &EditableTable::fieldsChanged, this, &TfrmInputMakeup::refreshComponentFields);
    connect(qy(), &EditableTable::stateChanged, this, &TfrmInputMakeup::refreshComponentFields);
    refreshComponentFields();
    resize(860, 560);
}

// The components of the main dish and what may be added to it.
void TfrmInputMakeup::makeTables() {
    auto *t = new EditableTable(this);
    t->setObjectName(QStringLiteral("qy"));
    t->setTable(QStringLiteral("FOODMAKEUP"), {QStringLiteral("ID")});
    // The LEFT JOIN keeps a component whose food is not found in CONTENTS, with its name and unit
    // left null.
    t->setSelect(QStringLiteral("SELECT F.ID, F.MAINFOODNO, F.FOODNO, C.NAME, C.UNIT, F.FOODCOUNT "
                                "FROM FOODMAKEUP F LEFT JOIN CONTENTS C ON C.FOODNO = F.FOODNO "
                                "WHERE F.MAINFOODNO = :NO ORDER BY F.ID"));
    t->setParameters([this] { return SqlParams{{QStringLiteral(":NO"), m_mainNo}}; });
    t->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(ft::ColNo), .gridEditable = false},
         {.name = QStringLiteral("NAME"), .caption = tr8(ft::ColItem), .gridEditable = false, .stored = false},
         {.name = QStringLiteral("UNIT"), .caption = tr8(ft::ColUnit), .gridEditable = false, .stored = false},
         {.name = QStringLiteral("FOODCOUNT"), .caption = tr8(ft::ColCount), .kind = ColumnKind::Money},
         {.name = QStringLiteral("ID"), .inGrid = false},
         {.name = QStringLiteral("MAINFOODNO"), .inGrid = false}});
    setInputTable(t);
    GBaseTable()->setColumnWidths({56, 130, 44});

    m_candidates = new EditableTable(this);
    m_candidates->setObjectName(QStringLiteral("qyCandidates"));
    m_candidates->setTable(QStringLiteral("CONTENTS"), {QStringLiteral("FOODNO")});
    m_candidates->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(ft::ColNo)},
         {.name = QStringLiteral("NAME"), .caption = tr8(ft::ColName)},
         {.name = QStringLiteral("PRICE"), .caption = tr8(ft::ColPrice), .kind = ColumnKind::Money},
         {.name = QStringLiteral("SHORTCAT"), .caption = tr8(ft::ColShortcut)},
         {.name = QStringLiteral("UNIT"), .inGrid = false}});
    m_candidates->setReadOnly(true);
    // Builds the unfiltered candidate query. The table is only reopened here if it is already open
    // or the window has been activated before.
    setFilter(QString());
}

// The code box over the candidates; the caption names what the main dish may hold.
void TfrmInputMakeup::layoutCandidates(const QString &mainType) {
    // A main type of "04" picks one caption and every other type picks the other.
    m_candidateBox = new QGroupBox(
        tr8(mainType == QLatin1String("04") ? ft::CandidatesSetMeal : ft::CandidatesComposite), pnBaseHint());
    m_candidateBox->setObjectName(QStringLiteral("gbCandidates"));
    auto *left = new QVBoxLayout(m_candidateBox);
    left->setContentsMargins(4, 4, 4, 4);
    left->addWidget(new QLabel(tr8(ft::CodeBoxLabel), m_candidateBox));
    m_code = new QLineEdit(m_candidateBox);
    m_code->setObjectName(QStringLiteral("edCode"));
    m_code->setMaxLength(10);
    m_code->setValidator(new UpperCaseValidator(m_code));
    left->addWidget(m_code);
    m_candidateGrid = new DbGrid(m_candidateBox, m_candidates);
    m_candidateGrid->setObjectName(QStringLiteral("GCandidates"));
    m_candidateGrid->setColumnWidths({56, 130, 52});
    left->addWidget(m_candidateGrid, 1);
}

// The current component's fields in one row, its count with arrows; returns the count box.
QLineEdit *TfrmInputMakeup::layoutComponentFields() {
    auto *fields = new QWidget(entryPanel());
    auto *row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *column;
        const char *label;
        int width;
    } shown[] = {{"FOODNO", ft::ColNo, 64}, {"NAME", ft::ColName, 150}, {"UNIT", ft::ColUnit, 48}};
    for (const auto &s : shown) {
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(QStringLiteral("edShown") + QLatin1String(s.column));
        // The column name kept on each field is how refreshComponentFields knows which value to
        // show in it.
        edit->setProperty("column", QLatin1String(s.column));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setFixedWidth(s.width);
        row->addWidget(new QLabel(tr8(s.label), fields));
        row->addWidget(edit);
        m_shown.append(edit);
    }
    auto *count = new QLineEdit(fields);
    count->setObjectName(QStringLiteral("edFOODCOUNT"));
    count->setFixedWidth(72);
    qy()->bindLineEdit(count, QStringLiteral("FOODCOUNT"));
    row->addWidget(new QLabel(tr8(ft::ColCount), fields));
    row->addWidget(count);
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    m_up = new QToolButton(fields);
    m_up->setObjectName(QStringLiteral("udCountUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(fields);
    m_down->setObjectName(QStringLiteral("udCountDown"));
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        b->setFixedSize(18, 12);
        b->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow repeats its click, so the count keeps stepping.
        b->setAutoRepeat(true);
        arrows->addWidget(b);
    }
    row->addLayout(arrows);
    row->addStretch(1);
    entryForm()->addRow(fields);
    return count;
}

TfrmInputMakeup::~TfrmInputMakeup() {
    // The code box loses the focus while the window goes; this half-destroyed window must not hear it.
    m_code->blockSignals(true);
}

void TfrmInputMakeup::FormActivate() {
    TfrmBaseInputAcross::FormActivate();
    // The candidates are opened on the first activation only. Later activations keep the current
    // filter and row.
    if (!m_candidates->isOpen())
        m_candidates->open();
    m_code->setFocus();
}

void TfrmInputMakeup::setFilter(const QString &typed) {
    // The same trimmed text does not query again. For example, typing "AB " after "AB" changes
    // nothing.
    if (m_filtered && typed == m_filter && m_candidates->isOpen())
        return;
    const CandidateQuery search = CandidateSearch(m_mainType, typed);
    m_candidates->setSelect(search.sql);
    // The parameters are captured by value, so this query keeps its own values until the next
    // filter replaces them.
    m_candidates->setParameters([params = search.params] { return params; });
    m_filter = typed;
    m_filtered = true;
    if (m_candidates->isOpen() || activatedOnce())
        m_candidates->reopen();
}

void TfrmInputMakeup::edCodeChange(const QString &text) {
    guarded([&] { setFilter(text.trimmed()); });
}

void TfrmInputMakeup::edCodeExit() {
    const QString text = m_code->text().trimmed();
    if (text.isEmpty())
        return;
    const ActivationHold hold(this);
    bool found = false;
    // If the lookup throws, guarded returns false and nothing more is done.
    if (!guarded([&] { found = bool(LookUpDish(database(), text)); }))
        return;
    if (!found) {
        Messages::info(this, tr8(ft::CodeNotFound));
        m_code->setFocus();
        // The focus is set again once the current event is over, so the box holds it after the
        // message and the focus change that ended the edit.
        QTimer::singleShot(0, m_code, [code = m_code] { code->setFocus(); });
        return;
    }
    // The component added is the candidate at the current row, not the dish that was looked up.
    AddComponentClick();
}

void TfrmInputMakeup::AddComponentClick() {
    if (!m_candidates->isOpen() || m_candidates->currentRow() < 0)
        return;
    // The candidate's values are read before the pending component is saved.
    const QString no = m_candidates->text(QStringLiteral("FOODNO"));
    const QString name = m_candidates->text(QStringLiteral("NAME"));
    const QString unit = m_candidates->text(QStringLiteral("UNIT"));
    // Like a data set's append: a component still pending is saved first.
    if (qy()->isEditing() && !ConfirmClick())
        return;
    const ActivationHold hold(this);
    StepResult cycle;
    if (!guarded([&] { cycle = CheckNoCycle(database(), m_mainNo, no); }))
        return;
    if (!cycle) {
        Messages::info(this, cycle.message);
        return;
    }
    TfrmBaseInputAcross::AddClick(); // the generic append
    // If the generic append did not start an insert, no fields are filled.
    if (qy()->state() != EditableTable::State::Insert)
        return;
    qy()->setFieldValue(QStringLiteral("MAINFOODNO"), m_mainNo);
    qy()->setFieldValue(QStringLiteral("FOODNO"), no);
    qy()->setFieldValue(QStringLiteral("NAME"), name);
    qy()->setFieldValue(QStringLiteral("UNIT"), unit);
    // A new component counts one whole unit in Money's raw scale.
    qy()->setFieldValue(QStringLiteral("FOODCOUNT"), QVariant::fromValue<qlonglong>(Money::units(1).raw()));
    {
        // The code box is cleared with its signals blocked so that clearing it starts no filter of
        // its own. The filter is then reset once below.
        const QSignalBlocker block(m_code);
        m_code->clear();
    }
    guarded([&] { setFilter(QString()); });
}

bool TfrmInputMakeup::ConfirmClick() {
    if (!qy()->isEditing())
        return true;
    const ActivationHold hold(this);
    const QString typed = qy()->fieldText(QStringLiteral("FOODCOUNT")).trimmed();
    // An empty count is saved as zero, while text that does not parse is refused.
    const auto count = typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
    if (!count) {
        Messages::info(this, tr8(ft::NotANumber).arg(tr8(ft::ColCount), typed));
        return false;
    }
    const bool adding = qy()->state() == EditableTable::State::Insert;
    const MakeupRow row{adding ? QString() : qy()->text(QStringLiteral("ID")), m_mainNo,
                        qy()->text(QStringLiteral("FOODNO")), *count};
    MakeupSaveResult saved;
    try {
        saved = SaveComponent(database(), row, operatorNo());
    } catch (const DbError &e) {
        // A refused value is explained by the grid's column; an outage goes on to be named.
        RethrowOutage(e);
        Messages::error(this, InputActions::saveFailureText(e, qy()), tr8(texts::ErrorCaption));
        return false;
    }
    if (!saved.step) {
        Messages::info(this, saved.step.message);
        // A refused step keeps the component in edit, so AddComponentClick adds nothing new.
        return false;
    }
    qy()->cancel();
    guarded([&] {
        qy()->reopen();
        qy()->locate({saved.id});
    });
    // The focus moves to the add button only when that button can take it.
    if (btnAdd()->isEnabled() && btnAdd()->isVisible())
        btnAdd()->setFocus();
    return true;
}

void TfrmInputMakeup::UpDownClick(int step) {
    if (!qy()->isOpen() || qy()->currentRow() < 0)
        return;
    // For example, a count of 0.5 gives a position of 0. Pressing down clamps the position to 0,
    // which equals the whole part, so the field stays 0.5.
    m_position = std::clamp(m_position + step, 0, MaxPosition);
    // Only the whole part follows the arrows; a typed 1.5 stays until the arrows move past it.
    if (qy()->money(QStringLiteral("FOODCOUNT")).raw() / Money::Scale != m_position)
        qy()->setFieldValue(QStringLiteral("FOODCOUNT"),
                            QVariant::fromValue<qlonglong>(Money::units(m_position).raw()));
}

void TfrmInputMakeup::refreshComponentFields() {
    const bool haveRow = qy()->isOpen() && qy()->currentRow() >= 0;
    for (QLineEdit *edit : m_shown)
        edit->setText(qy()->fieldText(edit->property("column").toString()));
    const QVariant count = qy()->value(QStringLiteral("FOODCOUNT"));
    // m_position changes only when the count holds a 64-bit integer. With a null count it keeps
    // its last value. A raw count of 2.5 units gives 2, and a negative count gives 0.
    if (count.metaType().id() == QMetaType::LongLong)
        m_position = int(std::clamp<qint64>(count.toLongLong() / Money::Scale, 0, MaxPosition));
    // The arrows work only while a component row is current.
    m_up->setEnabled(haveRow);
    m_down->setEnabled(haveRow);
}

} // namespace vz
