#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace vz {

// The row of buttons under a window's controls: right-aligned, or centred for small dialogs.
class ButtonRow : public QWidget {
public:
    enum class Align { Right, Centre };
    explicit ButtonRow(QWidget *parent, Align align = Align::Right);
    // caption is the system's text (UTF-8); objectName lets tests and screens find the button.
    QPushButton *add(const char *objectName, const char *caption);

private:
    QHBoxLayout *m_row;
    Align m_align;
};

} // namespace vz
