/*
 * Builds the maintenance dialog's two pages. On the clean-up page, RunClick reads the checkboxes
 * and optional date range into a CleanupChoice and runs RunCleanup. Before that it refuses a
 * reversed range, names other workstations that reported within ActiveMinutes, and asks once. On
 * the check page, CheckClick writes the report of CheckFigures over a range of days.
 */
#include "TfrmSysMaintain.h"

#include "FigureCheck.h"
#include "MaintenanceTexts.h"
#include "Messages.h"
#include "StepProgress.h"
#include "StorePage.h"
#include "Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vz {

namespace mt = texts::maintenance;

TfrmSysMaintain::TfrmSysMaintain(QWidget *parent) : TfrmBasePage(parent, tr8(mt::CleanupCaption)) {
    setObjectName(QStringLiteral("frmSysMaintain"));
    setReportTitle(tr8(mt::CleanupCaption));
    setHelpTopic(tr8(mt::CleanupHelp));

    const int n = addPage(tr8(mt::CleanupPage));
    QWidget *p = page(n);
    // Relies on addPage having given the page a QVBoxLayout, which the box helper and the range
    // row then fill.
    auto *layout = qobject_cast<QVBoxLayout *>(p->layout());
    auto box = [p, layout](const char *name, const char *text) {
        auto *b = new QCheckBox(tr8(text), p);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        return b;
    };
    m_stock = box("cbStock", mt::StockBox);
    m_basic = box("cbBasic", mt::BasicBox);
    m_currentDay = box("cbCurrentDay", mt::CurrentDayBox);
    m_allHistory = box("cbAllHistory", mt::AllHistoryBox);

    auto *range = new QHBoxLayout;
    m_range = new QCheckBox(tr8(mt::RangeBox), p);
    m_range->setObjectName(QStringLiteral("cbRange"));
    range->addWidget(m_range);
    auto dateEdit = [p](const char *name) {
        auto *e = new QDateEdit(QDate::currentDate(), p);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        return e;
    };
    m_from = dateEdit("dtFrom");
    m_to = dateEdit("dtTo");
    range->addWidget(new QLabel(tr8(mt::From), p));
    range->addWidget(m_from);
    range->addWidget(new QLabel(tr8(mt::To), p));
    range->addWidget(m_to);
    range->addStretch(1);
    layout->addLayout(range);
    layout->addStretch(1);

    setPageButton(n, 1, tr8(mt::RunButton), [this] { RunClick(); });

    const int k = addPage(tr8(mt::CheckPage));
    QWidget *cp = page(k);
    auto *checkLayout = qobject_cast<QVBoxLayout *>(cp->layout());
    auto *days = new QHBoxLayout;
    days->addWidget(new QLabel(tr8(mt::CheckHint), cp));
    m_checkFrom = dateEdit("dtCheckFrom");
    m_checkTo = dateEdit("dtCheckTo");
    // The check range starts a month before today, e.g. opened on 2026-12-13 it spans 2026-11-13
    // to 2026-12-13.
    m_checkFrom->setDate(QDate::currentDate().addMonths(-1));
    days->addWidget(new QLabel(tr8(mt::From), cp));
    days->addWidget(m_checkFrom);
    days->addWidget(new QLabel(tr8(mt::To), cp));
    days->addWidget(m_checkTo);
    days->addStretch(1);
    checkLayout->addLayout(days);
    m_report = new QPlainTextEdit(cp);
    m_report->setObjectName(QStringLiteral("mmCheckReport"));
    m_report->setReadOnly(true);
    checkLayout->addWidget(m_report, 1);
    setPageButton(k, 1, tr8(mt::CheckButton), [this] { CheckClick(); });
    resize(560, 360);
}

// Copies the dates even when the range box is off.
CleanupChoice TfrmSysMaintain::choice() const {
    CleanupChoice c;
    c.stock = m_stock->isChecked();
    c.basicData = m_basic->isChecked();
    c.currentDay = m_currentDay->isChecked();
    c.allHistory = m_allHistory->isChecked();
    c.range = m_range->isChecked();
    c.from = m_from->date();
    c.to = m_to->date();
    return c;
}

void TfrmSysMaintain::RunClick() {
    const CleanupChoice chosen = choice();
    // Only a ticked range is compared here, so dates from 12-13 to 12-01 pass with the box off.
    if (chosen.range && chosen.from > chosen.to) {
        Messages::error(this, tr8(mt::RangeReversed));
        return;
    }
    QString question = tr8(mt::AskCleanup);
    // Workstations other than this one with a report newer than ActiveMinutes ago: with 10, a
    // report 3 minutes old is named, one 60 minutes old is not.
    const QStringList others = RecentlyActiveWorkstations(
        database(), loginContext().ComputerName, QDateTime::currentDateTime().addSecs(-60 * ActiveMinutes));
    // The warning goes in front, so the dialog ends with the same question either way.
    if (!others.isEmpty())
        question.prepend(tr8(mt::OthersActive).arg(ActiveMinutes).arg(others.join(QStringLiteral("、"))));
    // No leaves every store untouched and shows nothing more.
    if (!Messages::askYesNo(this, question))
        return;
    // Scoped to the function, so each return below closes the splash.
    StepProgress splash(this, tr8(mt::Cleaning), tr8(mt::CleanupCaption), QStringLiteral("frmCleanupProgress"));
    const auto progress = splash.callback();
    try {
        // RunCleanup can still report the range as reversed; the same message is shown then, and
        // no completion.
        if (RunCleanup(database(), TfrmBaseDataModule::instance().Local_Database.get(), chosen, progress) ==
            CleanupStatus::RangeReversed) {
            Messages::error(this, tr8(mt::RangeReversed));
            return;
        }
    } catch (const DbError &e) {
        // A lock wait is told as busy; any other failure goes on to guarded.
        Messages::error(this, BusyOrRethrow(e), tr8(texts::InfoCaption));
        return;
    }
    Messages::info(this, tr8(mt::CleanupDone));
}

void TfrmSysMaintain::CheckClick() {
    // This range has no checkbox and is always compared; equal dates pass.
    if (m_checkFrom->date() > m_checkTo->date()) {
        Messages::error(this, tr8(mt::RangeReversed));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor however the step leaves, including by an exception.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    // The page button's step runs guarded already.
    m_report->setPlainText(FigureCheckReport(CheckFigures(database(), m_checkFrom->date(), m_checkTo->date())));
}

} // namespace vz
