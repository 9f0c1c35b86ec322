/*
 * Edits the per-hour price segments of one consumption mode in a single-table input dialog. The
 * constructor binds an EditableTable to TIMEPRICECONSUME rows filtered by the mode code, adds
 * entry boxes for begin, end and price, and puts a read-only panel naming the mode above the hint
 * area. FormActivate fills that panel from the loaded modes and then runs the base activation.
 * SaveClick, reached through OkClick, parses the typed texts itself and hands a TimeSegmentRow to
 * SaveTimeSegment. It then reopens the table on the written ID, since begin and end are marked as
 * not stored.
 */
#include "TfrmInputfssz.h"

#include "DeskSetupStore.h"
#include "DeskSetupTexts.h"
#include "EditableTable.h"
#include "InputActions.h"
#include "Messages.h"
#include "StorePage.h"
#include "Texts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace {
// "18:00:00", also "18:00" and "8:30".
QTime parseTime(const QString &text) {
    // The formats are tried in order. "18:00:00" matches the first; "8:30" fails it and matches
    // the second as 08:30. Text matching neither, empty text included, yields an invalid QTime,
    // which SaveClick refuses.
    for (const char *format : {"H:mm:ss", "H:mm"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return {};
}

// A framed label for one value of the mode panel; the minimum width of 120 keeps the frame visible
// while the text is still empty.
QLabel *valueLabel(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(120);
    return l;
}
} // namespace

TfrmInputfssz::TfrmInputfssz(QWidget *parent, const QString &modeNo)
    : TfrmBaseInputAcross(parent, tr8(texts::PriceCaption)), m_modeNo(modeNo) {
    setObjectName(QStringLiteral("TfrmInputfssz"));
    setHelpTopic(tr8(texts::PriceHelp));

    auto *t = new EditableTable(this);
    t->setObjectName(QStringLiteral("qy"));
    t->setTable(QStringLiteral("TIMEPRICECONSUME"), {QStringLiteral("ID")});
    t->setSelect(TimeSegmentSelect());
    // The mode code is read through the lambda each time the query opens, not copied once at
    // construction.
    t->setParameters([this] { return SqlParams{{QStringLiteral(":CONSUMENO"), m_modeNo}}; });
    // Begin and end are neither editable in the grid nor stored: they are typed in the entry boxes
    // and reach the database only through SaveTimeSegment in SaveClick.
    t->setColumns({{.name = QStringLiteral("SBEGTIME"),
                    .caption = tr8(texts::ColBegTime),
                    .gridEditable = false,
                    .stored = false},
                   {.name = QStringLiteral("SENDTIME"),
                    .caption = tr8(texts::ColEndTime),
                    .gridEditable = false,
                    .stored = false},
                   {.name = QStringLiteral("PRICE"),
                    .caption = tr8(texts::ColHourPrice),
                    .kind = ColumnKind::Money,
                    .gridEditable = false},
                   {.name = QStringLiteral("ID"), .inGrid = false},
                   {.name = QStringLiteral("CONSUMENO"), .inGrid = false}});
    // This runs only for a new record, after construction, so m_beg is already set below.
    t->setOnNewRecord([this, t] {
        t->setFieldValue(QStringLiteral("CONSUMENO"), m_modeNo);
        m_beg->setFocus();
    });
    setInputTable(t);
    m_beg = addEntry(QStringLiteral("SBEGTIME"));
    m_end = addEntry(QStringLiteral("SENDTIME"));
    m_price = addEntry(QStringLiteral("PRICE"));
    for (QLineEdit *e : {m_beg, m_end}) {
        e->setPlaceholderText(tr8(texts::TimeHint));
        // Eight characters hold the longest accepted form, "HH:mm:ss".
        e->setMaxLength(8);
    }

    auto *box = new QGroupBox(tr8(texts::PriceTitle), pnBaseHint());
    box->setObjectName(QStringLiteral("gbMode"));
    auto *grid = new QGridLayout(box);
    m_modeNoLabel = valueLabel(box, "lbCSNO");
    m_modeNameLabel = valueLabel(box, "lbCSNAME");
    m_modeTypeLabel = valueLabel(box, "lbCONSUMENAME");
    grid->addWidget(new QLabel(tr8(texts::ColNumber), box), 0, 0);
    grid->addWidget(m_modeNoLabel, 0, 1);
    grid->addWidget(new QLabel(tr8(texts::EntryName), box), 0, 2);
    grid->addWidget(m_modeNameLabel, 0, 3);
    grid->addWidget(new QLabel(tr8(texts::PriceModeType), box), 1, 0);
    grid->addWidget(m_modeTypeLabel, 1, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    static_cast<QVBoxLayout *>(pnBaseHint()->layout())->insertWidget(0, box);

    auto *help = new QPushButton(tr8(texts::HelpButton), btnAdd()->parentWidget());
    help->setObjectName(QStringLiteral("btnHelp"));
    static_cast<QHBoxLayout *>(btnAdd()->parentWidget()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    resize(560, 480);
}

void TfrmInputfssz::FormActivate() {
    // Every loaded mode is scanned. The labels are set only on a code match, so without one they
    // keep earlier text, and with duplicate codes the last match wins.
    for (const ConsumeModeRow &m : LoadConsumeModes(database())) {
        if (m.CSNO != m_modeNo)
            continue;
        m_modeNoLabel->setText(m.CSNO);
        m_modeNameLabel->setText(m.CSNAME);
        m_modeTypeLabel->setText(m.CONSUMENAME);
    }
    TfrmBaseInputAcross::FormActivate();
}

void TfrmInputfssz::SaveClick() {
    EditableTable *t = qy();
    if (!t->isEditing())
        return;
    const ActivationHold hold(this);
    const QString begText = t->fieldText(QStringLiteral("SBEGTIME")).trimmed();
    const QString endText = t->fieldText(QStringLiteral("SENDTIME")).trimmed();
    const QString priceText = t->fieldText(QStringLiteral("PRICE")).trimmed();
    TimeSegmentRow row;
    // An inserted row has no ID yet, so an empty ID goes to the routine, which reports the written
    // ID through id.
    row.ID = t->state() == EditableTable::State::Insert ? QString() : t->text(QStringLiteral("ID"));
    row.CONSUMENO = m_modeNo;
    row.BegTime = parseTime(begText);
    row.EndTime = parseTime(endText);
    // An empty price counts as zero, as in the entry box; other text must parse as Money or the
    // save is refused.
    const auto price = priceText.isEmpty() ? std::optional<Money>(Money()) : Money::parse(priceText);
    QString refusal;
    // The checks run begin, end, price, and only the first failure is reported; nothing is written
    // while any fails.
    if (!row.BegTime.isValid())
        refusal = tr8(texts::NotTime).arg(tr8(texts::ColBegTime), begText);
    else if (!row.EndTime.isValid())
        refusal = tr8(texts::NotTime).arg(tr8(texts::ColEndTime), endText);
    else if (!price)
        refusal = tr8(texts::NotAmount).arg(tr8(texts::ColHourPrice), priceText);
    if (!refusal.isEmpty()) {
        Messages::info(this, refusal);
        return;
    }
    row.Price = *price;
    QString id;
    try {
        const StepResult r = SaveTimeSegment(database(), row, operatorNo(), &id);
        if (!r) {
            Messages::info(this, r.message); // the segment stays in edit to be corrected
            return;
        }
        // The routine has already written the row, so the edit is cancelled rather than posted,
        // and the table is reopened and placed on the written ID.
        t->cancel();
        t->close();
        t->open();
        t->locate({id});
    } catch (const DbError &e) {
        // A refused value is explained by the grid's column; an outage goes on to be named.
        RethrowOutage(e);
        Messages::error(this, InputActions::saveFailureText(e, t), tr8(texts::ErrorCaption));
        return;
    }
    // Focus returns to Add only when that button can take it.
    if (btnAdd()->isEnabled() && btnAdd()->isVisible())
        btnAdd()->setFocus();
}

} // namespace vz
