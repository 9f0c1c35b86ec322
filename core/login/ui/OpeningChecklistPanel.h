#pragma once

#include "OpeningChecklist.h"

#include <QGroupBox>

class QGridLayout;
class QLabel;
class QPushButton;

namespace vz {

class TfrmBase;

// "开业准备" in a window: each piece a venue still lacks with a button to the window that adds
// it, hidden once nothing is missing. The owner's right to that window is checked as the main
// window checks it.
class OpeningChecklistPanel : public QGroupBox {
    Q_OBJECT
public:
    OpeningChecklistPanel(TfrmBase *owner, int columns);

    // Reads the list again from the data module's database and shows or hides the panel. Once
    // complete the panel stays away for its window's life: no more reads.
    void refresh();
    bool complete() const { return OpeningComplete(m_steps); }
    const QList<OpeningStep> &steps() const { return m_steps; }
    // The button of a missing piece; null when it is done.
    QPushButton *button(OpeningStep::Piece piece) const;
    void open(const OpeningStep &step);

signals:
    // After a window opened from the panel has closed.
    void changed();

private:
    void rebuild();

    TfrmBase *m_owner;
    int m_columns;
    QGridLayout *m_grid = nullptr;
    bool m_done = false;
    QList<OpeningStep> m_steps;
};

} // namespace vz
