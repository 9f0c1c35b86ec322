/*
 * Gives the stock screens shared helpers: the shared and local connections, read-only row grids
 * that carry a hidden key per row, combo boxes listing code/name pairs, and the standard row of
 * entry buttons. FillGrid stores each row's key in the first cell's user data, and CurrentKey and
 * SelectKey read it back, falling back to the cell text where no key was given. Code boxes keep
 * the code as item data, so ChosenCode and ChooseCode work by code while the user sees names.
 */
#include "MaterialWidgets.h"

#include "Texts.h"
#include "TfrmBase.h"
#include "TfrmBaseDataModule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>

namespace vz {

Connection &shared() {
    return TfrmBaseDataModule::instance().db();
}

// The data module's local connection, separate from shared().
Connection &scratch() {
    return TfrmBaseDataModule::instance().local();
}

QTableWidget *MakeGrid(QWidget *parent, const QString &name, const QStringList &titles) {
    auto *grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are as tall as one line of the grid's font plus 6 pixels; a 16-pixel line gives 22.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(72);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void FillGrid(QTableWidget *grid, const QList<QStringList> &rows, const QStringList &keys) {
    // Signals are blocked while the grid is rebuilt, so listeners see no current-cell changes from
    // the refill.
    const QSignalBlocker block(grid);
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows.at(r).size() && col < grid->columnCount(); ++col) {
            auto *cell = new QTableWidgetItem(rows.at(r).at(col));
            // Only the first cell gets the key; rows past the end of keys get none.
            if (col == 0 && r < keys.size())
                cell->setData(Qt::UserRole, keys.at(r));
            grid->setItem(r, col, cell);
        }
}

QString CurrentKey(const QTableWidget *grid) {
    const int r = grid->currentRow();
    if (r < 0 || !grid->item(r, 0))
        return {};
    const QVariant key = grid->item(r, 0)->data(Qt::UserRole);
    // Without a stored key, the first cell's text serves as the key.
    return key.isValid() ? key.toString() : grid->item(r, 0)->text();
}

void SelectKey(QTableWidget *grid, const QString &key) {
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *cell = grid->item(r, 0);
        // The first row whose key or first-cell text matches wins; when nothing matches, the
        // current cell stays as it was.
        if (cell && (cell->data(Qt::UserRole).toString() == key || cell->text() == key)) {
            grid->setCurrentCell(r, 0);
            return;
        }
    }
}

QComboBox *MakeCodeBox(QWidget *parent, const QString &name, const CodeList &items) {
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (const CodeName &i : items)
        box->addItem(i.name, i.code);
    // Nothing is chosen at the start, so ChosenCode returns an empty string until the user picks
    // an item.
    box->setCurrentIndex(-1);
    return box;
}

QString ChosenCode(const QComboBox *box) {
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
}

void ChooseCode(QComboBox *box, const QString &code) {
    // An empty code clears the choice, and so does a code not in the box, since findData then
    // returns -1.
    box->setCurrentIndex(code.isEmpty() ? -1 : box->findData(code));
}

QString NameOf(const CodeList &items, const QString &code) {
    for (const CodeName &i : items)
        if (i.code == code)
            return i.name;
    // An unknown code is shown as itself.
    return code;
}

EntryButtons AddEntryButtonRow(TfrmBase *screen, QHBoxLayout *row, const char *executeText,
                               const char *printText) {
    // Every button sits on the screen's hint panel and goes into the row from left to right in
    // creation order, Help first and Exit last.
    QWidget *parent = screen->pnBaseHint();
    auto button = [&](const char *text, const char *name) {
        auto *b = new QPushButton(tr8(text), parent);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    QPushButton *help = button(texts::HelpButton, "btnHelp");
    // The object names are fixed so that code and tests can find each button by name; only these
    // six are returned, because Help and Exit are wired here.
    const EntryButtons b{button(texts::InputAdd, "btnAdd"), button(texts::InputDelete, "btnDelete"),
                         button(texts::InputOk, "btnOk"),   button(texts::InputCancel, "btnCancel"),
                         button(executeText, "btnExecute"), button(printText, "btnPrint")};
    QPushButton *exit = button(texts::InputExit, "btnExit");
    QObject::connect(help, &QPushButton::clicked, screen,
                     [screen] { screen->OpenHelpTopic(QStringLiteral("main"), screen->helpTopic()); });
    QObject::connect(exit, &QPushButton::clicked, screen, &QDialog::close);
    return b;
}

} // namespace vz
