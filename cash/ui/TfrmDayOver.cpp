/*
 * Shows the state of the business day and runs the day begin and the day close, with a second page
 * for entering the day's other income. Each run goes through RunDayStep, so a progress window
 * stays up while the step works, and any status other than Done is turned into a message by
 * refusalText or DayRefusalMessage. The day state is read from the database again on activation,
 * on each page switch, and before and after every run, so the buttons always act on the current
 * state. Submitting the income saves all rows together, and only after every amount is valid.
 */
#include "TfrmDayOver.h"

#include "DayTexts.h"
#include "Messages.h"
#include "StepProgress.h"
#include "StorePage.h"
#include "TfrmBaseDataModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace dt = texts::day;

// req is a copy, so the progress callback is set on this call's request only. The splash window
// lives until the step returns.
DayRunStatus RunDayStep(QWidget *parent, const QString &label, DayRunRequest req,
                        const std::function<DayRunStatus(const DayRunRequest &)> &step) {
    StepProgress splash(parent, label, tr8(dt::Caption), QStringLiteral("frmDaySplash"));
    req.progress = splash.callback();
    return step(req);
}

TfrmDayOver::TfrmDayOver(QWidget *parent) : TfrmBasePage(parent, tr8(dt::Caption)) {
    setObjectName(QStringLiteral("frmDayOver"));
    setReportTitle(tr8(dt::Caption));
    setHelpTopic(tr8(dt::HelpTopic));

    m_dayPage = addPage(tr8(dt::PageDay));
    QWidget *day = page(m_dayPage);
    auto *dayLayout = qobject_cast<QVBoxLayout *>(day->layout());
    m_state = new QLabel(day);
    m_state->setObjectName(QStringLiteral("lbState"));
    QFont big = m_state->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_state->setFont(big);
    m_state->setAlignment(Qt::AlignCenter);
    dayLayout->addWidget(m_state);

    auto *facts = new QGridLayout;
    // A styled panel draws all four edges; a plain sunken one loses its light right edge on the
    // page and looks cut off.
    auto value = [day](const char *name) {
        auto *l = new QLabel(day);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 24);
        return l;
    };
    m_busiDate = value("lbBusiDate");
    m_timeTitle = new QLabel(day);
    m_timeValue = value("lbTime");
    m_operTitle = new QLabel(day);
    m_operValue = value("lbOper");
    facts->addWidget(new QLabel(tr8(dt::BusiDate), day), 0, 0);
    facts->addWidget(m_busiDate, 0, 1);
    facts->addWidget(m_timeTitle, 1, 0);
    facts->addWidget(m_timeValue, 1, 1);
    facts->addWidget(m_operTitle, 2, 0);
    facts->addWidget(m_operValue, 2, 1);
    // Only the empty third column stretches, so the captions and values keep their widths.
    facts->setColumnStretch(2, 1);
    dayLayout->addLayout(facts);

    m_auto = new QCheckBox(tr8(dt::AutoBox), day);
    m_auto->setObjectName(QStringLiteral("cbAutoDay"));
    m_auto->setToolTip(tr8(dt::AutoHint));
    dayLayout->addWidget(m_auto);
    // A click saves the automatic-day switch at once.
    connect(m_auto, &QCheckBox::clicked, this,
            [this](bool on) { guarded([this, on] { SetAutoDay(database(), on); }); });

    auto *note = new QLabel(tr8(dt::DayNote), day);
    note->setObjectName(QStringLiteral("lbDayNote"));
    note->setWordWrap(true);
    dayLayout->addWidget(note);
    dayLayout->addStretch(1);

    m_incomePage = addPage(tr8(dt::PageIncome));
    QWidget *income = page(m_incomePage);
    // The hidden first column holds each row's key, which SubmitClick saves with the amount. Only
    // the amount column can be edited.
    m_income = new QTableWidget(0, 3, income);
    m_income->setObjectName(QStringLiteral("dgIncome"));
    m_income->setHorizontalHeaderLabels({QString(), tr8(dt::ColKind), tr8(dt::ColAmount)});
    m_income->setColumnHidden(0, true);
    m_income->verticalHeader()->hide();
    m_income->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    income->layout()->addWidget(m_income);
    auto *incomeNote = new QLabel(tr8(dt::IncomeNote), income);
    incomeNote->setWordWrap(true);
    income->layout()->addWidget(incomeNote);

    setPageButton(m_dayPage, 1, tr8(dt::BeginButton), [this] { BeginClick(); });
    setPageButton(m_dayPage, 2, tr8(dt::EndButton), [this] { EndClick(); });
    setPageButton(m_incomePage, 1, tr8(dt::SubmitButton), [this] { SubmitClick(); });
    resize(640, 460);
}

void TfrmDayOver::FormActivate() {
    RefreshState();
    loadIncome();
}

void TfrmDayOver::pageShown(int n) {
    // Leaving the income page is only possible through its tab: the close button is its own page's.
    btnExit()->setVisible(n == m_dayPage);
    // m_income is null until the constructor has built the income page, so a call made earlier
    // only sets the exit button.
    if (!m_income)
        return;
    guardedQuiet([this, n] {
        if (n == m_incomePage)
            loadIncome();
        else
            RefreshState();
    });
}

// Any code other than Closed, including Running, shows as open, with the begin time and operator.
// Closed shows the end time and operator.
void TfrmDayOver::RefreshState() {
    m_day = LoadDayState(database());
    const bool closed = m_day.dayOver == DayOverCode::Closed;
    m_state->setText(tr8(closed ? dt::StateClosed : dt::StateOpen));
    m_timeTitle->setText(tr8(closed ? dt::EndTime : dt::BeginTime));
    m_operTitle->setText(tr8(closed ? dt::EndOper : dt::BeginOper));
    m_timeValue->setText(m_day.dayTime);
    m_operValue->setText(m_day.dayOper);
    m_busiDate->setText(m_day.busiDate.toString(QStringLiteral("yyyy-MM-dd")));
    m_auto->setChecked(m_day.autoDay);
    refreshBusiDate();
}

// Amounts are shown with two decimals.
void TfrmDayOver::loadIncome() {
    const QList<OtherIncomeRow> rows = LoadOtherIncome(database());
    m_income->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *no = new QTableWidgetItem(rows[i].orno);
        auto *name = new QTableWidgetItem(rows[i].name);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        auto *amount = new QTableWidgetItem(rows[i].amount.toString(2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_income->setItem(i, 0, no);
        m_income->setItem(i, 1, name);
        m_income->setItem(i, 2, amount);
    }
}

// Takes the business date from the state last loaded, so RefreshState must have run first.
DayRunRequest TfrmDayOver::request(bool closeAgain) const {
    DayRunRequest r;
    r.operatorName = loginContext().OperatorName;
    r.busiDate = m_day.busiDate;
    r.closeAgain = closeAgain;
    return r;
}

namespace {

// The message of a run that did not happen; false when there is none to show.
const char *refusalText(DayRunStatus s) {
    // DateMoved and NotDue share one text, and AlreadyClosed maps to the question of closing
    // again.
    switch (s) {
    case DayRunStatus::DayOpen:
        return dt::DayNotClosed;
    case DayRunStatus::Running:
        return dt::OtherRunning;
    case DayRunStatus::DateMoved:
    case DayRunStatus::NotDue:
        return dt::DateMoved;
    case DayRunStatus::UnsettledDesks:
        return dt::UnsettledDesks;
    case DayRunStatus::PendingHandover:
        return dt::HandOverFirst;
    case DayRunStatus::AlreadyClosed:
        return dt::AskEndAgain;
    case DayRunStatus::Done:
        break;
    }
    return nullptr;
}

} // namespace

// Only unsettled desks and a pending handover read the blockers that stopped the run. desksToo is
// passed on to ReadDayBlockers.
QString DayRefusalMessage(Connection &c, DayRunStatus s, bool desksToo) {
    const char *plain = refusalText(s);
    if (!plain)
        return {};
    if (s != DayRunStatus::UnsettledDesks && s != DayRunStatus::PendingHandover)
        return tr8(plain);
    const QString named = DescribeDayBlockers(ReadDayBlockers(c, desksToo));
    // Empty when resolved since the run looked.
    return named.isEmpty() ? tr8(plain) : named;
}

// A begin is offered only after a close. An open or empty code, or a run in progress elsewhere,
// stops it before the question.
void TfrmDayOver::BeginClick() {
    RefreshState();
    if (!m_day.busiDate.isValid()) {
        Messages::error(this, tr8(dt::BadBusiDate));
        return;
    }
    if (m_day.dayOver == DayOverCode::Open || m_day.dayOver.isEmpty()) {
        Messages::info(this, tr8(dt::DayNotClosed));
        return;
    }
    if (m_day.dayOver == DayOverCode::Running) {
        Messages::info(this, tr8(dt::OtherRunning));
        return;
    }
    if (!Messages::askYesNo(this, tr8(dt::AskBegin)))
        return;
    DayRunStatus s;
    try {
        s = RunDayStep(this, tr8(dt::Beginning), request(),
                       [this](const DayRunRequest &r) { return DayBegin(database(), r); });
    } catch (const DbError &e) {
        // A lock wait is told in the day's words; any other failure goes on to guarded.
        Messages::error(this, BusyOrRethrow(e, dt::Busy));
        RefreshState();
        return;
    }
    // A refused run gets its plain text here, without the named blockers.
    if (const char *refused = refusalText(s))
        Messages::info(this, tr8(refused));
    else
        Messages::info(this, tr8(dt::BeginDone));
    RefreshState();
    loadIncome();
}

// The blockers of a close are checked before the question, so a day that cannot close is never
// confirmed. The loop asks a second question before closing a day that is already closed.
void TfrmDayOver::EndClick() {
    RefreshState();
    if (!m_day.busiDate.isValid()) {
        Messages::error(this, tr8(dt::BadBusiDate));
        return;
    }
    if (const QString blocked = DayRefusalMessage(database(), CloseBlocker(database()), true);
        !blocked.isEmpty()) {
        Messages::info(this, blocked);
        return;
    }
    if (!Messages::askYesNo(this, tr8(dt::AskEnd))) {
        RefreshState();
        return;
    }
    bool again = false;
    for (;;) {
        if (m_day.dayOver == DayOverCode::Running) {
            Messages::info(this, tr8(dt::OtherRunning));
            return;
        }
        if (m_day.dayOver == DayOverCode::Closed && !again) {
            if (!Messages::askYesNo(this, tr8(dt::AskEndAgain)))
                return;
            again = true;
        }
        DayRunStatus s;
        try {
            s = RunDayStep(this, tr8(dt::Ending), request(again),
                           [this](const DayRunRequest &r) { return DayEnd(database(), r); });
        } catch (const DbError &e) {
            Messages::error(this, BusyOrRethrow(e, dt::Busy));
            RefreshState();
            return;
        }
        // Another workstation closed the day since the first question: ask the second one now.
        if (s == DayRunStatus::AlreadyClosed) {
            RefreshState();
            continue;
        }
        if (const QString refused = DayRefusalMessage(database(), s, true); !refused.isEmpty())
            Messages::info(this, refused);
        else
            Messages::info(this, tr8(dt::EndDone));
        RefreshState();
        return;
    }
}

void TfrmDayOver::SubmitClick() {
    // A cell still being typed in counts.
    if (QWidget *editor = m_income->focusWidget(); editor && editor != m_income)
        m_income->setFocus();
    QList<std::pair<QString, Money>> amounts;
    for (int i = 0; i < m_income->rowCount(); ++i) {
        const QString text = m_income->item(i, 2) ? m_income->item(i, 2)->text().trimmed() : QString();
        // An empty cell counts as zero. A negative amount, or one whose raw value is not a
        // multiple of 100, stops the whole submission before anything is saved.
        const auto m = text.isEmpty() ? std::optional<Money>(Money()) : Money::parse(text);
        if (!m || *m < Money() || (m->raw() % 100) != 0) {
            Messages::error(this, tr8(dt::BadAmount));
            return;
        }
        amounts << std::pair{m_income->item(i, 0)->text(), *m};
    }
    // The rows are saved together, as (key, amount) pairs, then reloaded from the database.
    SaveOtherIncome(database(), amounts);
    Messages::info(this, tr8(dt::Submitted));
    loadIncome();
}

} // namespace vz
