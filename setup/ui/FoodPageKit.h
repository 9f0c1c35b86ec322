#pragma once

#include "EditableTable.h"
#include "StepResult.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Pieces the pages of the dish screen ("酒菜设置") share; each page lives in its own FoodPage*.cpp.
namespace vz::foodpage {

// A yes/no column shown as a tick.
ColumnDef tickColumn(const QString &name, const char *caption);

// Entry fields in rows of two, label before field.
class EntryGrid {
public:
    explicit EntryGrid(QWidget *parent);
    QWidget *panel() const { return m_panel; }
    void add(const QString &label, QWidget *field, int span = 1);
    QLineEdit *line(EditableTable *t, const QString &column, const QString &label,
                    const char *hint = nullptr);
    QCheckBox *check(EditableTable *t, const QString &column, const char *caption,
                     const char *hint = nullptr);

private:
    QWidget *m_panel;
    QGridLayout *m_grid;
    int m_count = 0;
};

// A drop-down showing the current row's column by the items' data; a choice edits the row.
void bindCombo(EditableTable *t, QComboBox *box, const QString &column, bool editsRow,
               QList<std::function<void()>> &refreshers);
void fillCombo(QComboBox *box, const QList<QPair<QString, QString>> &items);

QLabel *note(const char *text, QWidget *parent, bool warning = false);

// Money or a whole number typed into an entry (empty: 0), or the refusal naming the field.
std::optional<Money> typedMoney(EditableTable *t, const QString &column, const char *label, StepResult &why);
std::optional<qint64> typedNumber(EditableTable *t, const QString &column, const char *label,
                                  StepResult &why);

} // namespace vz::foodpage
