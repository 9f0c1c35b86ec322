/*
 * Builds the page for rebate schemes. The page holds a scheme table over REBATE and a lines table
 * over REBATEDETAIL that lists only the lines whose RBNO matches the current scheme, and the two
 * grids sit side by side. Schemes are edited in the entry fields and saved through a StorePage
 * that calls SaveScheme and DeleteScheme. Lines are edited in their own grid and written by
 * PostSchemeLine through SaveSchemeLine, which the line buttons call. A line's category name is
 * picked from the shared m_categoryNames list.
 */
#include "TfrmpageInputFood.h"

#include "DbGrid.h"
#include "FoodPageKit.h"
#include "FoodStore.h"
#include "FoodTexts.h"
#include "InputActions.h"
#include "Messages.h"
#include "StorePage.h"
#include "Texts.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vz {

using namespace foodpage;
namespace ft = texts::food;

namespace {

// The category of a scheme line is picked by name.
class CategoryNameDelegate : public QStyledItemDelegate {
public:
    // The list is shared rather than copied, so each new editor is filled from whatever the list
    // holds at that moment.
    CategoryNameDelegate(std::shared_ptr<QStringList> names, QObject *parent)
        : QStyledItemDelegate(parent), m_names(std::move(names)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbLineCategory"));
        box->addItems(*m_names);
        auto *self = const_cast<CategoryNameDelegate *>(this);
        // Committing on each pick sends the chosen name to the model at once instead of waiting
        // for the editor to lose the focus. The const_cast is needed because createEditor is const
        // and the commitData signal is not.
        connect(box, &QComboBox::activated, self, [self, box] { emit self->commitData(box); });
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        auto *box = static_cast<QComboBox *>(editor);
        // A stored name that is not in the list gives findText -1, which leaves the box with
        // nothing selected.
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        const QString name = static_cast<QComboBox *>(editor)->currentText();
        // With nothing selected, for example after an empty list or an unknown stored name, the
        // cell keeps its old value instead of being blanked.
        if (!name.isEmpty())
            model->setData(index, name, Qt::EditRole);
    }

private:
    std::shared_ptr<QStringList> m_names;
};

} // namespace

void TfrmpageInputFood::buildSchemesPage() {
    m_schemes = makeTable(QStringLiteral("qy3"), QStringLiteral("REBATE"), {QStringLiteral("RBNO")},
                          QStringLiteral("SELECT RBNO, RBNAME, REMARK FROM REBATE ORDER BY RBNO"));
    m_schemes->setColumns(
        {{.name = QStringLiteral("RBNO"), .caption = tr8(ft::ColNo), .maxLength = 3},
         {.name = QStringLiteral("RBNAME"), .caption = tr8(ft::ColSchemeName), .maxLength = 20},
         {.name = QStringLiteral("REMARK"), .caption = tr8(ft::ColRemark), .maxLength = 100}});
    // A new scheme starts with the focus in its code entry. The lookup can find nothing, so the
    // pointer is checked before use.
    m_schemes->setOnNewRecord([this] {
        if (auto *code = page(SchemesPage)->findChild<QLineEdit *>(QStringLiteral("edRBNO")))
            code->setFocus();
    });

    m_schemeLines =
        makeTable(QStringLiteral("qyRebateDetail"), QStringLiteral("REBATEDETAIL"), {QStringLiteral("ID")},
                  QStringLiteral("SELECT ID, RBNO, SSNO, SSNAME, REBATE FROM REBATEDETAIL "
                                 "WHERE RBNO = :RBNO ORDER BY ID"));
    m_schemeLines->setColumns(
        {{.name = QStringLiteral("SSNO"),
          .caption = tr8(ft::ColLineCategoryNo),
          .maxLength = 8,
          .gridEditable = false},
         {.name = QStringLiteral("SSNAME"), .caption = tr8(ft::ColLineCategory), .maxLength = 12},
         {.name = QStringLiteral("REBATE"), .caption = tr8(ft::ColRate), .kind = ColumnKind::Integer},
         {.name = QStringLiteral("ID"), .maxLength = 20, .inGrid = false},
         {.name = QStringLiteral("RBNO"), .maxLength = 3, .inGrid = false}});
    m_schemeLines->setParameters([this] {
        // A scheme being added has no lines yet.
        const bool adding = m_schemes->state() == EditableTable::State::Insert;
        // While a scheme is being inserted, :RBNO is bound to null. RBNO = NULL is never true in
        // SQL, so the lines query returns no rows.
        return SqlParams{
            {QStringLiteral(":RBNO"), adding ? QVariant() : m_schemes->value(QStringLiteral("RBNO"))}};
    });
    m_schemeLines->setOnNewRecord([this] {
        // RBNO is hidden in the grid, so this is the only place a new line is tied to its scheme.
        m_schemeLines->setFieldValue(QStringLiteral("RBNO"), m_schemes->value(QStringLiteral("RBNO")));
    });
    follow(m_schemeLines, m_schemes);

    const int n = addPage(tr8(ft::PageSchemes), m_schemes);
    DbGrid *grid = pageGrid(n);
    grid->setEditInPlace(false);
    grid->setColumnWidths({48, 130});
    QVBoxLayout *layout = pageLayout(n);
    // The default page stacks the grid over the entry form. Both are lifted out here and put into
    // a left column, which then sits beside the lines box at the top of the page.
    layout->removeWidget(grid);
    QWidget *form = page(n)->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n));
    layout->removeWidget(form);

    auto *left = new QVBoxLayout;
    left->addWidget(grid, 1);
    left->addWidget(form);
    addEntry(n, QStringLiteral("RBNO"));
    addEntry(n, QStringLiteral("RBNAME"));
    addEntry(n, QStringLiteral("REMARK"));
    left->addWidget(note(ft::NoteSchemes, page(n)));

    auto *linesBox = new QGroupBox(tr8(ft::SchemeLinesTitle), page(n));
    linesBox->setObjectName(QStringLiteral("gbRebateDetail"));
    auto *linesLayout = new QVBoxLayout(linesBox);
    m_linesGrid = new DbGrid(linesBox, m_schemeLines);
    m_linesGrid->setObjectName(QStringLiteral("GRebateDetail"));
    // Typing alone does not start an edit; a double click or F2 does.
    m_linesGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Column 1 is SSNAME, the second of the grid's shown columns after SSNO, so the category is
    // chosen by name.
    m_linesGrid->setItemDelegateForColumn(1, new CategoryNameDelegate(m_categoryNames, m_linesGrid));
    m_linesGrid->setColumnWidths({64, 120});
    linesLayout->addWidget(m_linesGrid, 1);
    auto *lineButtons = new QHBoxLayout;
    m_lineAdd = new QPushButton(tr8(ft::ButtonLineAdd), linesBox);
    m_lineAdd->setObjectName(QStringLiteral("btnLineAdd"));
    m_lineDelete = new QPushButton(tr8(ft::ButtonLineDelete), linesBox);
    m_lineDelete->setObjectName(QStringLiteral("btnLineDelete"));
    lineButtons->addWidget(m_lineAdd);
    lineButtons->addWidget(m_lineDelete);
    lineButtons->addStretch(1);
    linesLayout->addLayout(lineButtons);
    linesLayout->addWidget(note(ft::NoteSchemeLines, linesBox));
    // Only the add button runs inside guarded. The delete handler guards its own database step.
    connect(m_lineAdd, &QPushButton::clicked, this, [this] { guarded([this] { LineAddClick(); }); });
    connect(m_lineDelete, &QPushButton::clicked, this, &TfrmpageInputFood::LineDeleteClick);

    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(linesBox, 1);
    layout->insertLayout(0, top, 1);

    auto *store = new StorePage(
        this, m_schemes, QStringLiteral("RBNO"),
        [this](const QString &original) {
            // The code is trimmed before saving. The original key passed in is the RBNO the row
            // had before it was edited.
            const SchemeRow row{m_schemes->text(QStringLiteral("RBNO")).trimmed(),
                                m_schemes->text(QStringLiteral("RBNAME")),
                                m_schemes->text(QStringLiteral("REMARK"))};
            return SaveScheme(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteScheme(database(), key, operatorNo()); });
    setPageButtons(n, store->buttons());
}

void TfrmpageInputFood::LineAddClick() {
    // Lines need a scheme that is already stored and selected. A scheme still being edited has no
    // RBNO in the database to link to.
    if (!m_schemes->isOpen() || m_schemes->currentRow() < 0 || m_schemes->isEditing()) {
        const ActivationHold hold(this);
        Messages::info(this, tr8(ft::ChooseScheme));
        return;
    }
    // Any pending line is saved first. If it is still in edit afterwards because the rate was not
    // a number or the save failed, no second line is started.
    PostSchemeLine();
    if (m_schemeLines->isEditing())
        return;
    if (!m_schemeLines->isOpen())
        m_schemeLines->open();
    m_schemeLines->append();
    m_linesGrid->setFocus();
    // The new row opens straight into the category editor in column 1, so the user picks a name
    // first.
    const QModelIndex cell = m_schemeLines->index(m_schemeLines->currentRow(), 1);
    m_linesGrid->setCurrentIndex(cell);
    m_linesGrid->edit(cell);
}

void TfrmpageInputFood::LineDeleteClick() {
    finishLineEditor();
    if (!m_schemeLines->isOpen() || m_schemeLines->currentRow() < 0)
        return;
    // A line that was never saved only needs to be dropped, because nothing of it is in the
    // database.
    if (m_schemeLines->state() == EditableTable::State::Insert) {
        m_schemeLines->cancel();
        return;
    }
    guarded([&] {
        // The row's edit is dropped first, then its stored ID is deleted and the lines are
        // reloaded.
        m_schemeLines->cancel();
        DeleteSchemeLine(database(), m_schemeLines->text(QStringLiteral("ID")), operatorNo());
        m_schemeLines->reopen();
    });
}

void TfrmpageInputFood::finishLineEditor() {
    // An editor still open in the line grid hands over its value and closes when it loses the focus.
    QWidget *focus = QApplication::focusWidget();
    // Only an editor inside the grid's viewport is closed. A focus elsewhere, or no focus widget
    // at all, is left as it is.
    if (focus && m_linesGrid->viewport()->isAncestorOf(focus))
        m_linesGrid->setFocus();
}

void TfrmpageInputFood::PostSchemeLine() {
    finishLineEditor();
    if (!m_schemeLines->isEditing())
        return;
    const ActivationHold hold(this);
    const QString typedRate = m_schemeLines->fieldText(QStringLiteral("REBATE")).trimmed();
    std::optional<qint64> rate;
    // An empty entry or a null value gives a line with no rate. Otherwise the text must be a whole
    // number: "15" becomes 15, while "1.5" or "1a" brings a message and leaves the line in edit.
    if (!typedRate.isEmpty() && !m_schemeLines->value(QStringLiteral("REBATE")).isNull()) {
        bool ok = false;
        rate = typedRate.toLongLong(&ok);
        if (!ok) {
            Messages::info(this, tr8(ft::NotANumber).arg(tr8(ft::ColRate), typedRate));
            return;
        }
    }
    const bool adding = m_schemeLines->state() == EditableTable::State::Insert;
    // An empty ID tells the save that this line is new.
    const SchemeLine line{adding ? QString() : m_schemeLines->text(QStringLiteral("ID")),
                          m_schemeLines->text(QStringLiteral("RBNO")),
                          m_schemeLines->text(QStringLiteral("SSNO")),
                          m_schemeLines->text(QStringLiteral("SSNAME")), rate};
    SchemeLineResult r;
    try {
        r = SaveSchemeLine(database(), line, operatorNo());
    } catch (const DbError &e) {
        // A refused value is explained by the grid's column; an outage goes on to be named.
        RethrowOutage(e);
        Messages::error(this, InputActions::saveFailureText(e, m_schemeLines), tr8(texts::ErrorCaption));
        return;
    }
    if (!r.step)
        Messages::info(this, r.step.message);
    // The edit is cancelled whether or not the step succeeded. Only a successful step that was not
    // discarded reloads the lines and moves to the saved ID.
    m_schemeLines->cancel();
    if (r.step && !r.discarded) {
        guarded([&] {
            m_schemeLines->reopen();
            m_schemeLines->locate({r.id});
        });
    }
}

} // namespace vz
