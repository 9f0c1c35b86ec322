#pragma once

#include "StaffStore.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTableWidget;
class QWidget;

namespace vz {

// Pieces the query screens share.

// A read-only row-select grid with the captions of a column table, and its filling from rows.
QTableWidget *RowsGrid(ColumnTexts columns, QWidget *parent);
void ShowRows(QTableWidget *grid, const ResultRows &rows, ColumnTexts columns);

// A drop-down of the rows of a statement, showing one column and keeping another; nothing chosen.
void FillChoices(QComboBox *box, const QString &sql, const QString &key, const QString &name);

// A check box with a drop-down that shows only while the box is ticked.
void CheckedChoice(QWidget *parent, const QString &caption, QCheckBox *&box, QComboBox *&combo);

// A date box with a calendar, in the form the analyses print.
QDateEdit *DateBox(QWidget *parent, const char *objectName = nullptr);

} // namespace vz
