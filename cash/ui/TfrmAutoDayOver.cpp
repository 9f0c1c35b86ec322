#include "TfrmAutoDayOver.h"

#include "DayStore.h"
#include "TfrmDayOver.h"
#include "DayTexts.h"
#include "Messages.h"
#include "StorePage.h"
#include "TfrmBaseDataModule.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

namespace dt = texts::day;

TfrmAutoDayOver::TfrmAutoDayOver(QWidget *parent) : TfrmBase(parent, tr8(dt::AutoCaption)) {
    setObjectName(QStringLiteral("frmAutoDayOver"));
    auto *layout = new QVBoxLayout(pnBaseHint());
    auto *panel = new QLabel(tr8(dt::AutoRunning), pnBaseHint());
    panel->setObjectName(QStringLiteral("lbRunning"));
    QFont big = panel->font();
    big.setPointSize(big.pointSize() + 4);
    panel->setFont(big);
    panel->setAlignment(Qt::AlignCenter);
    layout->addWidget(panel, 1);
    m_bar = new QProgressBar(pnBaseHint());
    m_bar->setObjectName(QStringLiteral("pbRun"));
    // No steps known yet: the bar runs as an animation until the first one is done.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    resize(420, 160);
    QTimer::singleShot(300, this, [this] { RunOnce(); });
}

void TfrmAutoDayOver::RunOnce() {
    if (m_started)
        return;
    m_started = true;
    guarded([this] {
        DayRunRequest r;
        r.operatorName = loginContext().OperatorName;
        r.busiDate = LoadDayState(database()).busiDate;
        r.progress = [this](int done, int total) {
            m_bar->setRange(0, total);
            m_bar->setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        DayRunStatus s = DayRunStatus::NotDue;
        try {
            s = AutoDayRun(database(), r, QDate::currentDate());
        } catch (const DbError &e) {
            // A lock wait is told in the day's words; any other failure goes on to guarded.
            Messages::error(this, BusyOrRethrow(e, dt::Busy));
            return;
        }
        refreshBusiDate();
        if (s == DayRunStatus::Done)
            Messages::info(this, tr8(dt::AutoDone));
        else if (s == DayRunStatus::PendingHandover)
            Messages::info(this, DayRefusalMessage(database(), s, false));
        else if (s == DayRunStatus::Running)
            Messages::info(this, tr8(dt::OtherRunning));
        // Otherwise another workstation has run it already: nothing to say.
    });
    close();
}

} // namespace vz
