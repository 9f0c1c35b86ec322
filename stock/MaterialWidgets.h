#pragma once

#include "CodeName.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QTableWidget;
class QWidget;

namespace vz {

class Connection;

// The shared database and this workstation's scratch store of the logged-in session.
Connection &shared();
Connection &scratch();

// Small pieces shared by the document and settlement windows.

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

} // namespace vz
