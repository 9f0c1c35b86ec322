/*
 * Shows the opening checklist as a pale group box. Each step is a row with a tick or cross, beside
 * either a grey caption or a button. refresh loads the steps from the data module's database, and
 * rebuild lays them out column by column. open checks the owner's right, runs the step's screen
 * through MenuScreens, then reloads and emits changed. The panel starts hidden and is shown only
 * while steps are missing. Once complete, it never reads again.
 */
#include "OpeningChecklistPanel.h"

#include "LoginTexts.h"
#include "MenuScreens.h"
#include "Texts.h"
#include "TfrmBase.h"
#include "TfrmBaseDataModule.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

OpeningChecklistPanel::OpeningChecklistPanel(TfrmBase *owner, int columns)
    : QGroupBox(tr8(texts::OpeningTitle), owner), m_owner(owner), m_columns(std::max(1, columns)) {
    setObjectName(QStringLiteral("gbOpening"));
    setStyleSheet(QStringLiteral("QGroupBox#gbOpening { font-weight: bold; background: #fff8dc; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 6);
    column->setSpacing(4);
    auto *intro = new QLabel(tr8(texts::OpeningIntro), this);
    intro->setObjectName(QStringLiteral("lbOpeningIntro"));
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("font-weight: normal"));
    column->addWidget(intro);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(3);
    column->addLayout(m_grid);
    column->addStretch(1);
    // The panel stays hidden until refresh has checked the database.
    hide();
}

void OpeningChecklistPanel::refresh() {
    auto &dm = TfrmBaseDataModule::instance();
    // Without a database the panel keeps whatever state and visibility it already had.
    if (m_done || !dm.Database)
        return;
    m_steps = LoadOpeningChecklist(dm.db());
    rebuild();
    m_done = complete();
    setVisible(!m_done);
}

void OpeningChecklistPanel::rebuild() {
    // Taking each item and deleting its widget removes the earlier marks, captions and buttons,
    // together with their connections.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Steps fill down a column before moving to the next. For example, 5 steps in 2 columns give 3
    // rows, and step 3 lands at row 0, grid column 2. Each step takes two grid columns: the mark,
    // then the text.
    const int rows = int((m_steps.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < m_steps.size(); ++i) {
        const OpeningStep &s = m_steps.at(i);
        const int row = i % rows, col = (i / rows) * 2;
        auto *mark = new QLabel(s.done ? QStringLiteral("✓") : QStringLiteral("✗"), this);
        mark->setStyleSheet(s.done ? QStringLiteral("color: #2e7d32; font-weight: normal")
                                   : QStringLiteral("color: #c00000; font-weight: bold"));
        m_grid->addWidget(mark, row, col);
        if (s.done) {
            auto *caption = new QLabel(s.caption, this);
            caption->setStyleSheet(QStringLiteral("color: gray; font-weight: normal"));
            m_grid->addWidget(caption, row, col + 1);
            continue;
        }
        auto *b = new QPushButton(s.caption + QStringLiteral("：") + s.where, this);
        // The object name carries the piece number, so button() can find it. Done steps have no
        // button, so button() returns null for them.
        b->setObjectName(QStringLiteral("btnOpening%1").arg(int(s.piece)));
        b->setStyleSheet(QStringLiteral("text-align: left; font-weight: normal; padding: 2px 6px"));
        b->setAutoDefault(false);
        // The lambda captures a copy because refresh replaces m_steps, which would leave a
        // reference to the old entry dangling.
        const OpeningStep step = s;
        connect(b, &QPushButton::clicked, this, [this, step] { open(step); });
        m_grid->addWidget(b, row, col + 1);
    }
    for (int c = 0; c < m_columns; ++c)
        m_grid->setColumnStretch(c * 2 + 1, 1);
}

QPushButton *OpeningChecklistPanel::button(OpeningStep::Piece piece) const {
    return findChild<QPushButton *>(QStringLiteral("btnOpening%1").arg(int(piece)));
}

void OpeningChecklistPanel::open(const OpeningStep &step) {
    if (!m_owner->CheckRight(step.action))
        return;
    // Opening the screen and reloading the list are passed to guarded as two separate calls.
    m_owner->guarded([&] { MenuScreens::open(step.action, m_owner, step.page); });
    m_owner->guarded([this] { refresh(); });
    emit changed();
}

} // namespace vz
