#pragma once

#include "CodeName.h"

#include <QList>
#include <QPushButton>
#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QTableWidget;
class QWidget;

namespace vz {

class Connection;
class TfrmBase;

// The shared database and this workstation's scratch store of the logged-in session.
Connection &shared();
Connection &scratch();

// Small pieces shared by the document and settlement windows.

// Pixel widths of the columns several stock lists share: a document's serial number
// ("J20250101001001") and a dish code.
inline constexpr int SerialColumnWidth = 124;
inline constexpr int CodeColumnWidth = 60;

// A read-only grid with whole-row selection and the given column titles.
QTableWidget *MakeGrid(QWidget *parent, const QString &name, const QStringList &titles);
// Replaces the rows; the first cell of each row keeps keys[i] (if given) as its user data.
void FillGrid(QTableWidget *grid, const QList<QStringList> &rows, const QStringList &keys = {});
// The user data (or text) of the first cell of the current row; empty without one.
QString CurrentKey(const QTableWidget *grid);
// Selects the row whose key is key, if any.
void SelectKey(QTableWidget *grid, const QString &key);

// A drop-down of names that keeps the codes; nothing chosen at first.
QComboBox *MakeCodeBox(QWidget *parent, const QString &name, const CodeList &items);
QString ChosenCode(const QComboBox *box);
void ChooseCode(QComboBox *box, const QString &code);
// The name of a code in a list, or the code itself when it is not listed.
QString NameOf(const CodeList &items, const QString &code);

// The button row of the document screens: 帮助, 增加, 删除, 确定, 取消, 执行, 打印 and 退出, added to
// row; help opens the screen's topic and exit closes it.
struct EntryButtons {
    QPushButton *add = nullptr, *remove = nullptr, *ok = nullptr, *cancel = nullptr, *execute = nullptr,
                *print = nullptr;
};
EntryButtons AddEntryButtonRow(TfrmBase *screen, QHBoxLayout *row, const char *executeText,
                               const char *printText);

// The same row with its buttons wired to the screen's steps of those names.
template <class Screen>
EntryButtons AddEntryButtons(Screen *screen, QHBoxLayout *row, const char *executeText,
                             const char *printText) {
    const EntryButtons b = AddEntryButtonRow(screen, row, executeText, printText);
    QObject::connect(b.add, &QPushButton::clicked, screen, &Screen::AddClick);
    QObject::connect(b.remove, &QPushButton::clicked, screen, &Screen::DeleteClick);
    QObject::connect(b.ok, &QPushButton::clicked, screen, &Screen::OkClick);
    QObject::connect(b.cancel, &QPushButton::clicked, screen, &Screen::CancelClick);
    QObject::connect(b.execute, &QPushButton::clicked, screen, &Screen::ExecuteClick);
    QObject::connect(b.print, &QPushButton::clicked, screen, &Screen::PrintClick);
    return b;
}

} // namespace vz
