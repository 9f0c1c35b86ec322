#pragma once

#include "TfrmBase.h"

#include <functional>

class QHBoxLayout;
class QPushButton;

namespace vz {

class DbGrid;

// Desk screen: a row of flat buttons across the top whose captions carry their function key
// ("F1 选台"), the grid dgBase, a bottom panel and "Esc 退出". The key presses the button:
//
//   addFunctionButton("F2 开台", Qt::Key_F2, [this] { openDesk(); });
class TfrmBaseDesk : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseDesk(QWidget *parent = nullptr, const QString &caption = {});

    QPushButton *addFunctionButton(const QString &caption, int key, std::function<void()> step);
    DbGrid *dgBase() const { return m_grid; }
    QWidget *pnBottom() const { return m_bottom; }
    QPushButton *btnExit() const { return m_exit; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHBoxLayout *m_buttonRow = nullptr;
    DbGrid *m_grid = nullptr;
    QWidget *m_bottom = nullptr;
    QPushButton *m_exit = nullptr;
    QHash<int, QPushButton *> m_keys;
};

} // namespace vz
