/*
 * Builds the desk screen inside the base client area: a top row of flat buttons ending in the exit
 * button, the grid taking the spare height, and a bottom panel. addFunctionButton puts a button
 * into that row and records its key in m_keys. keyPressEvent clicks the matching button, so a key
 * and a click run the same guarded step.
 */
#include "TfrmBaseDesk.h"

#include "DbGrid.h"
#include "Texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

TfrmBaseDesk::TfrmBaseDesk(QWidget *parent, const QString &caption) : TfrmBase(parent, caption) {
    auto *layout = new QVBoxLayout(pnBaseHint());
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QWidget(pnBaseHint());
    top->setObjectName(QStringLiteral("pnButtons"));
    m_buttonRow = new QHBoxLayout(top);
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->setSpacing(2);
    m_exit = new QPushButton(QString::fromUtf8(texts::EscExit), top);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_exit->setFlat(true);
    m_exit->setMinimumHeight(36);
    // The row now holds [stretch, exit], so count() - 2 in addFunctionButton is always the
    // stretch's slot.
    m_buttonRow->addStretch(1);
    m_buttonRow->addWidget(m_exit);
    layout->addWidget(top);

    m_grid = new DbGrid(pnBaseHint());
    m_grid->setObjectName(QStringLiteral("dgBase"));
    layout->addWidget(m_grid, 1);
    m_bottom = new QWidget(pnBaseHint());
    m_bottom->setObjectName(QStringLiteral("pnBottom"));
    layout->addWidget(m_bottom);

    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    resize(760, 520);
}

QPushButton *TfrmBaseDesk::addFunctionButton(const QString &caption, int key, std::function<void()> step) {
    auto *b = new QPushButton(caption, m_exit->parentWidget());
    b->setFlat(true);
    b->setMinimumHeight(36);
    b->setMinimumWidth(76);
    // Before the stretch that keeps "Esc 退出" at the right end.
    m_buttonRow->insertWidget(m_buttonRow->count() - 2, b);
    connect(b, &QPushButton::clicked, this, [this, step = std::move(step)] {
        if (step)
            guarded(step);
    });
    // A second button for the same key replaces the first in m_keys, so only the last one answers
    // the key.
    m_keys.insert(key, b);
    return b;
}

void TfrmBaseDesk::keyPressEvent(QKeyEvent *event) {
    // A hidden or disabled button does not take the key, which then reaches the base handling,
    // such as Esc.
    if (QPushButton *b = m_keys.value(event->key()); b && b->isVisible() && b->isEnabled()) {
        b->click();
        return;
    }
    TfrmBase::keyPressEvent(event);
}

} // namespace vz
