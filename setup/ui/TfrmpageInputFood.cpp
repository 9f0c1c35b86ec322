#include "TfrmpageInputFood.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "FoodStore.h"
#include "FoodTexts.h"
#include "InputActions.h"
#include "MakeupStore.h"
#include "Messages.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmInputMakeup.h"
#include "UpperCaseValidator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

namespace ft = texts::food;

namespace {

ColumnDef tickColumn(const QString &name, const char *caption) {
    return {.name = name,
            .caption = tr8(caption),
            .kind = ColumnKind::YesNo,
            .display = [](const QVariant &v) { return v.toBool() ? tr8(ft::Tick) : QString(); }};
}

// The category of a scheme line is picked by name.
class CategoryNameDelegate : public QStyledItemDelegate {
public:
    CategoryNameDelegate(std::shared_ptr<QStringList> names, QObject *parent)
        : QStyledItemDelegate(parent), m_names(std::move(names)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbLineCategory"));
        box->addItems(*m_names);
        auto *self = const_cast<CategoryNameDelegate *>(this);
        connect(box, &QComboBox::activated, self, [self, box] { emit self->commitData(box); });
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        const QString name = static_cast<QComboBox *>(editor)->currentText();
        if (!name.isEmpty())
            model->setData(index, name, Qt::EditRole);
    }

private:
    std::shared_ptr<QStringList> m_names;
};

// Entry fields in rows of two, label before field.
class EntryGrid {
public:
    explicit EntryGrid(QWidget *parent) : m_panel(new QWidget(parent)), m_grid(new QGridLayout(m_panel)) {
        m_grid->setContentsMargins(0, 4, 0, 0);
        m_grid->setColumnStretch(1, 1);
        m_grid->setColumnStretch(3, 1);
    }
    QWidget *panel() const { return m_panel; }
    void add(const QString &label, QWidget *field, int span = 1) {
        const int row = m_count / 2, col = (m_count % 2) * 2;
        if (!label.isEmpty())
            m_grid->addWidget(new QLabel(label, m_panel), row, col);
        m_grid->addWidget(field, row, col + 1, 1, span == 2 ? 3 : 1);
        m_count += span;
    }
    QLineEdit *line(EditableTable *t, const QString &column, const QString &label,
                    const char *hint = nullptr) {
        auto *edit = new QLineEdit(m_panel);
        edit->setObjectName(QStringLiteral("ed") + column);
        t->bindLineEdit(edit, column);
        if (hint)
            edit->setToolTip(tr8(hint));
        add(label, edit);
        return edit;
    }
    QCheckBox *check(EditableTable *t, const QString &column, const char *caption,
                     const char *hint = nullptr) {
        auto *box = new QCheckBox(tr8(caption), m_panel);
        box->setObjectName(QStringLiteral("cb") + column);
        t->bindCheckBox(box, column);
        if (hint)
            box->setToolTip(tr8(hint));
        add(QString(), box);
        return box;
    }

private:
    QWidget *m_panel;
    QGridLayout *m_grid;
    int m_count = 0;
};

// A drop-down showing the current row's column by the items' data; a choice edits the row.
void bindCombo(EditableTable *t, QComboBox *box, const QString &column, bool editsRow,
               QList<std::function<void()>> &refreshers) {
    auto refresh = [t, box, column] {
        const QSignalBlocker block(box);
        box->setCurrentIndex(box->findData(t->value(column).toString()));
        box->setEnabled(t->isOpen() && t->currentRow() >= 0);
    };
    QObject::connect(t, &EditableTable::fieldsChanged, box, refresh);
    QObject::connect(t, &EditableTable::stateChanged, box, refresh);
    if (editsRow)
        QObject::connect(box, &QComboBox::activated, t,
                         [t, box, column](int i) { t->setFieldValue(column, box->itemData(i)); });
    refreshers.append(refresh);
    refresh();
}

void fillCombo(QComboBox *box, const QList<QPair<QString, QString>> &items) {
    const QSignalBlocker block(box);
    box->clear();
    for (const auto &[code, name] : items)
        box->addItem(name, code);
}

QLabel *note(const char *text, QWidget *parent, bool warning = false) {
    auto *label = new QLabel(tr8(text), parent);
    label->setWordWrap(true);
    if (warning)
        label->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    return label;
}

// Money typed into an entry, or the refusal naming the field.
std::optional<Money> typedMoney(EditableTable *t, const QString &column, const char *label, StepResult &why) {
    const QString typed = t->fieldText(column).trimmed();
    if (typed.isEmpty())
        return Money();
    if (auto m = Money::parse(typed))
        return m;
    why = StepResult::refused(tr8(ft::NotANumber).arg(tr8(label), typed));
    return std::nullopt;
}

std::optional<qint64> typedNumber(EditableTable *t, const QString &column, const char *label,
                                  StepResult &why) {
    const QString typed = t->fieldText(column).trimmed();
    if (typed.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = typed.toLongLong(&ok);
    if (ok)
        return n;
    why = StepResult::refused(tr8(ft::NotANumber).arg(tr8(label), typed));
    return std::nullopt;
}

} // namespace

TfrmpageInputFood::TfrmpageInputFood(QWidget *parent)
    : TfrmBasePageInput(parent, tr8(ft::FoodCaption)),
      m_outTypeNames(std::make_shared<QHash<QString, QString>>()),
      m_categoryNames(std::make_shared<QStringList>()) {
    setObjectName(QStringLiteral("TfrmpageInputFood"));
    setReportTitle(tr8(ft::FoodReport));
    setHelpTopic(tr8(ft::FoodHelp));

    m_brandList = makeTable(QStringLiteral("qyBrand"), QStringLiteral("BRANDSORT"), {QStringLiteral("BSNO")},
                            QStringLiteral("SELECT BSNO, BSName FROM BRANDSORT ORDER BY BSNO"));
    m_brandList->setColumns({{.name = QStringLiteral("BSNO"), .caption = tr8(ft::ColCode)},
                             {.name = QStringLiteral("BSName"), .caption = tr8(ft::ColBigName)}});
    m_specList = makeTable(QStringLiteral("qySpec"), QStringLiteral("SPECSORT"), {QStringLiteral("SSNO")},
                           QStringLiteral("SELECT SSNO, BSNO, SSName, COST FROM SPECSORT WHERE BSNO = :BSNO "
                                          "ORDER BY SSNO"));
    m_specList->setColumns({{.name = QStringLiteral("SSNO"), .caption = tr8(ft::ColNo)},
                            {.name = QStringLiteral("SSName"), .caption = tr8(ft::ColCategoryName)},
                            {.name = QStringLiteral("COST"), .kind = ColumnKind::Integer, .inGrid = false}});
    m_specList->setParameters([this] {
        return SqlParams{{QStringLiteral(":BSNO"), m_brandList->value(QStringLiteral("BSNO"))}};
    });
    m_specList->setReadOnly(true);
    follow(m_specList, m_brandList);

    buildDishesPage();
    buildCategoriesPage();
    buildSchemesPage();
    buildBigCategoriesPage();
    buildOutTypesPage();
    buildMakeupPage();
    buildUnitsPage();

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });

    // A pending scheme line is posted once the focus leaves its grid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        auto inGrid = [this](QWidget *w) {
            for (; w; w = w->parentWidget())
                if (w == m_linesGrid)
                    return true;
            return false;
        };
        if (now && inGrid(old) && !inGrid(now) && now->window() == this)
            QTimer::singleShot(0, this, [this] {
                if (!m_linesGrid->isAncestorOf(QApplication::focusWidget()) &&
                    QApplication::focusWidget() != m_linesGrid)
                    PostSchemeLine();
            });
    });
    resize(960, 680);
}

TfrmpageInputFood::~TfrmpageInputFood() {
    // Focus moves while the controls go; a half-destroyed window must not hear about it.
    disconnect(qApp, nullptr, this, nullptr);
    m_nameEdit->blockSignals(true);
    m_priceEdit->blockSignals(true);
}

std::unique_ptr<QDialog> makeFoodSet(QWidget *owner) {
    return std::make_unique<TfrmpageInputFood>(owner);
}

EditableTable *TfrmpageInputFood::makeTable(const QString &name, const QString &table,
                                            const QStringList &keys, const QString &select) {
    auto *t = new EditableTable(this);
    t->setObjectName(name);
    t->setTable(table, keys);
    t->setSelect(select);
    return t;
}

bool TfrmpageInputFood::wantsOpen(EditableTable *t) const {
    if (t->isOpen())
        return true;
    // Lists under a row follow it; a page's table only while its page is up.
    if (t == m_specList || t == m_makeup || t == m_schemeLines)
        return true;
    return activatedOnce() && t == pageTable(currentPage());
}

void TfrmpageInputFood::follow(EditableTable *detail, EditableTable *master) {
    // Unlike a plain followMaster, a list whose master was read again opens again too, so that
    // a chain (big category -> category -> dish -> components) never stays empty half-way.
    auto reopen = [this, detail, master] {
        if (!master->isOpen() || !wantsOpen(detail))
            return;
        if (detail->isEditing())
            detail->cancel();
        detail->close();
        try {
            detail->open();
        } catch (const DbError &) {
            // The list stays empty until the next move or activation.
        }
    };
    connect(master, &EditableTable::currentRowChanged, detail, reopen);
    connect(master, &EditableTable::stateChanged, detail, [detail](EditableTable::State s) {
        if (s == EditableTable::State::Inactive && detail->isOpen()) {
            if (detail->isEditing())
                detail->cancel();
            detail->close();
        }
    });
}

QWidget *TfrmpageInputFood::listBox(QWidget *page, const QString &title, EditableTable *list, bool first,
                                    const QString &name) {
    auto *box = new QGroupBox(title, page);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    // The first grid of a list registers it, so that every activation reads it again.
    DbGrid *grid = first ? addMasterList(list, box) : new DbGrid(box, list);
    grid->setObjectName(name);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setColumnWidths({48});
    layout->addWidget(grid);
    return box;
}

QWidget *TfrmpageInputFood::leftLists(int n, bool withCategories) {
    auto *side = new QWidget(page(n));
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool first = n == DishesPage;
    layout->addWidget(
        listBox(side, tr8(ft::BoxBigCategories), m_brandList, first, QStringLiteral("GBrand%1").arg(n)), 1);
    if (withCategories)
        layout->addWidget(
            listBox(side, tr8(ft::BoxCategories), m_specList, false, QStringLiteral("GSpec%1").arg(n)), 1);
    side->setFixedWidth(210);
    return side;
}

void TfrmpageInputFood::buildDishesPage() {
    m_dishes = makeTable(
        QStringLiteral("qy1"), QStringLiteral("CONTENTS"), {QStringLiteral("FOODNO")},
        QStringLiteral("SELECT FOODNO, NAME, SSNO, UNIT, PRICE, TIMEPRICE, SHORTCAT, COST, TC, FTNO, "
                       "MaxStore, MinStore FROM CONTENTS WHERE SSNO = :SSNO ORDER BY FOODNO"));
    m_dishes->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(ft::ColNo), .maxLength = 6},
         {.name = QStringLiteral("NAME"), .caption = tr8(ft::ColDishName), .maxLength = 20},
         {.name = QStringLiteral("UNIT"), .caption = tr8(ft::ColUnit), .maxLength = 4},
         {.name = QStringLiteral("PRICE"), .caption = tr8(ft::ColPrice), .kind = ColumnKind::Money},
         tickColumn(QStringLiteral("TIMEPRICE"), ft::ColTimePrice),
         {.name = QStringLiteral("SHORTCAT"), .caption = tr8(ft::ColShortcut), .maxLength = 10},
         {.name = QStringLiteral("COST"), .caption = tr8(ft::ColCost), .kind = ColumnKind::Money},
         {.name = QStringLiteral("TC"), .caption = tr8(ft::ColCommission), .kind = ColumnKind::Integer},
         {.name = QStringLiteral("MaxStore"), .caption = tr8(ft::ColMaxStore), .kind = ColumnKind::Money},
         {.name = QStringLiteral("MinStore"), .caption = tr8(ft::ColMinStore), .kind = ColumnKind::Money},
         {.name = QStringLiteral("SSNO"), .maxLength = 3, .inGrid = false},
         {.name = QStringLiteral("FTNO"), .maxLength = 3, .inGrid = false}});
    m_dishes->setParameters([this] {
        return SqlParams{{QStringLiteral(":SSNO"), m_specList->value(QStringLiteral("SSNO"))}};
    });
    follow(m_dishes, m_specList);

    const int n = addPage(tr8(ft::PageDishes), m_dishes);
    DbGrid *grid = pageGrid(n);
    grid->setEditInPlace(false);
    grid->setColumnWidths({50, 110, 40, 56, 40, 64, 56, 40, 64});
    QVBoxLayout *layout = pageLayout(n);
    layout->removeWidget(grid);
    page(n)->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n))->hide();

    auto *right = new QVBoxLayout;
    right->addWidget(grid, 1);
    EntryGrid entries(page(n));
    entries.line(m_dishes, QStringLiteral("FOODNO"), tr8(ft::ColNo));
    m_nameEdit = entries.line(m_dishes, QStringLiteral("NAME"), tr8(ft::EntryDishName));
    m_unitBox = new QComboBox(entries.panel());
    m_unitBox->setObjectName(QStringLiteral("cbUNIT"));
    bindCombo(m_dishes, m_unitBox, QStringLiteral("UNIT"), true, m_refreshers);
    entries.add(tr8(ft::ColUnit), m_unitBox);
    m_priceEdit = entries.line(m_dishes, QStringLiteral("PRICE"), tr8(ft::ColPrice));
    entries.check(m_dishes, QStringLiteral("TIMEPRICE"), ft::ColTimePrice, ft::HintTimePrice);
    QLineEdit *shortcut =
        entries.line(m_dishes, QStringLiteral("SHORTCAT"), tr8(ft::ColShortcut), ft::HintShortcut);
    shortcut->setValidator(new UpperCaseValidator(shortcut));
    entries.line(m_dishes, QStringLiteral("COST"), tr8(ft::ColCost));
    entries.line(m_dishes, QStringLiteral("TC"), tr8(ft::ColCommission), ft::HintCommission);
    entries.line(m_dishes, QStringLiteral("MaxStore"), tr8(ft::ColMaxStore));
    QLineEdit *last = entries.line(m_dishes, QStringLiteral("MinStore"), tr8(ft::ColMinStore));
    setTabOrder(last, btnAdd());
    // The components live on their own page; owners look for them beside the dish.
    m_dishMakeupButton = new QPushButton(tr8(ft::ButtonDishMakeup), entries.panel());
    m_dishMakeupButton->setObjectName(QStringLiteral("btnDishMakeup"));
    entries.add(QString(), m_dishMakeupButton);
    connect(m_dishMakeupButton, &QPushButton::clicked, this, &TfrmpageInputFood::DishMakeupClick);
    right->addWidget(entries.panel());

    auto *top = new QHBoxLayout;
    top->addWidget(leftLists(n, true));
    top->addLayout(right, 1);
    layout->insertLayout(0, top, 1);

    connect(m_nameEdit, &QLineEdit::editingFinished, this, &TfrmpageInputFood::edNameExit);
    connect(m_priceEdit, &QLineEdit::editingFinished, this, &TfrmpageInputFood::edPriceExit);
    m_dishes->setOnNewRecord([this] {
        // Only big category 9 holds ingredients; everything else starts as a single dish.
        m_dishes->setFieldValue(QStringLiteral("FTNO"), selectedBigCategory() == QLatin1String("9")
                                                            ? QStringLiteral("01")
                                                            : QStringLiteral("02"));
        m_dishes->setFieldValue(QStringLiteral("SSNO"), m_specList->value(QStringLiteral("SSNO")));
        if (auto *code = page(DishesPage)->findChild<QLineEdit *>(QStringLiteral("edFOODNO")))
            code->setFocus();
    });

    auto *store = new StorePage(
        this, m_dishes, QStringLiteral("FOODNO"),
        [this](const QString &original) {
            StepResult why;
            const auto price = typedMoney(m_dishes, QStringLiteral("PRICE"), ft::ColPrice, why);
            const auto cost = typedMoney(m_dishes, QStringLiteral("COST"), ft::ColCost, why);
            const auto maxStore = typedMoney(m_dishes, QStringLiteral("MaxStore"), ft::ColMaxStore, why);
            const auto minStore = typedMoney(m_dishes, QStringLiteral("MinStore"), ft::ColMinStore, why);
            const auto tc = typedNumber(m_dishes, QStringLiteral("TC"), ft::ColCommission, why);
            if (!why)
                return why;
            QString ssno = m_dishes->text(QStringLiteral("SSNO"));
            if (ssno.isEmpty())
                ssno = m_specList->text(QStringLiteral("SSNO"));
            const MenuDishRow row{m_dishes->text(QStringLiteral("FOODNO")).trimmed(),
                              m_dishes->text(QStringLiteral("NAME")),
                              ssno,
                              m_dishes->text(QStringLiteral("UNIT")),
                              *price,
                              m_dishes->flag(QStringLiteral("TIMEPRICE")),
                              m_dishes->text(QStringLiteral("SHORTCAT")),
                              *cost,
                              *tc,
                              m_dishes->text(QStringLiteral("FTNO")),
                              *maxStore,
                              *minStore};
            return SaveDish(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteDish(database(), key, operatorNo()); });
    setPageButtons(n, store->buttons());
}

void TfrmpageInputFood::buildCategoriesPage() {
    m_categories =
        makeTable(QStringLiteral("qy2"), QStringLiteral("SPECSORT"), {QStringLiteral("SSNO")},
                  QStringLiteral("SELECT SSNO, BSNO, SSName, isPERCENT, SEVICE, TSCONSUME, COST, OUTNO "
                                 "FROM SPECSORT WHERE BSNO = :BSNO ORDER BY SSNO"));
    auto names = m_outTypeNames;
    m_categories->setColumns(
        {{.name = QStringLiteral("SSNO"), .caption = tr8(ft::ColNo), .maxLength = 3},
         {.name = QStringLiteral("SSName"), .caption = tr8(ft::ColCategoryName), .maxLength = 12},
         tickColumn(QStringLiteral("isPERCENT"), ft::ColDiscount),
         tickColumn(QStringLiteral("SEVICE"), ft::ColService),
         tickColumn(QStringLiteral("TSCONSUME"), ft::ColSpecial),
         {.name = QStringLiteral("COST"), .caption = tr8(ft::ColCost), .kind = ColumnKind::Integer},
         {.name = QStringLiteral("OUTNO"),
          .caption = tr8(ft::ColOut),
          .maxLength = 3,
          .display = [names](const QVariant &v) { return names->value(v.toString(), v.toString()); }},
         {.name = QStringLiteral("BSNO"), .maxLength = 3, .inGrid = false}});
    m_categories->setParameters([this] {
        return SqlParams{{QStringLiteral(":BSNO"), m_brandList->value(QStringLiteral("BSNO"))}};
    });
    follow(m_categories, m_brandList);
    m_categories->setOnNewRecord([this] {
        m_categories->setFieldValue(QStringLiteral("BSNO"), m_brandList->value(QStringLiteral("BSNO")));
        if (auto *code = page(CategoriesPage)->findChild<QLineEdit *>(QStringLiteral("edSSNO")))
            code->setFocus();
    });

    const int n = addPage(tr8(ft::PageCategories), m_categories);
    DbGrid *grid = pageGrid(n);
    grid->setEditInPlace(false);
    grid->setColumnWidths({48, 120, 44, 44, 64, 48});
    QVBoxLayout *layout = pageLayout(n);
    layout->removeWidget(grid);
    page(n)->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n))->hide();

    auto *right = new QVBoxLayout;
    right->addWidget(grid, 1);
    EntryGrid entries(page(n));
    entries.line(m_categories, QStringLiteral("SSNO"), tr8(ft::ColNo));
    entries.line(m_categories, QStringLiteral("SSName"), tr8(ft::ColName));
    entries.line(m_categories, QStringLiteral("COST"), tr8(ft::EntryCostRate), ft::HintCostRate);
    m_outTypeBox = new QComboBox(entries.panel());
    m_outTypeBox->setObjectName(QStringLiteral("cbOUTNO"));
    m_outTypeBox->setToolTip(tr8(ft::HintOutType));
    bindCombo(m_categories, m_outTypeBox, QStringLiteral("OUTNO"), true, m_refreshers);
    entries.add(tr8(ft::EntryOutType), m_outTypeBox);
    entries.check(m_categories, QStringLiteral("isPERCENT"), ft::EntryDiscount);
    entries.check(m_categories, QStringLiteral("SEVICE"), ft::EntryService);
    QCheckBox *last =
        entries.check(m_categories, QStringLiteral("TSCONSUME"), ft::EntrySpecial, ft::HintSpecial);
    setTabOrder(last, btnAdd());
    right->addWidget(entries.panel());

    auto *top = new QHBoxLayout;
    top->addWidget(leftLists(n, false));
    top->addLayout(right, 1);
    layout->insertLayout(0, top, 1);

    auto *store = new StorePage(
        this, m_categories, QStringLiteral("SSNO"),
        [this](const QString &original) {
            StepResult why;
            const auto rate = typedNumber(m_categories, QStringLiteral("COST"), ft::EntryCostRate, why);
            if (!why)
                return why;
            QString bsno = m_categories->text(QStringLiteral("BSNO"));
            if (bsno.isEmpty())
                bsno = m_brandList->text(QStringLiteral("BSNO"));
            const CategoryRow row{m_categories->text(QStringLiteral("SSNO")).trimmed(),
                                  bsno,
                                  m_categories->text(QStringLiteral("SSName")),
                                  m_categories->flag(QStringLiteral("isPERCENT")),
                                  m_categories->flag(QStringLiteral("SEVICE")),
                                  m_categories->flag(QStringLiteral("TSCONSUME")),
                                  *rate,
                                  m_categories->text(QStringLiteral("OUTNO"))};
            return SaveCategory(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteCategory(database(), key, operatorNo()); });
    store->setAfterChange([this] { m_specList->reopen(); });
    setPageButtons(n, store->buttons());
}

void TfrmpageInputFood::buildSchemesPage() {
    m_schemes = makeTable(QStringLiteral("qy3"), QStringLiteral("REBATE"), {QStringLiteral("RBNO")},
                          QStringLiteral("SELECT RBNO, RBNAME, REMARK FROM REBATE ORDER BY RBNO"));
    m_schemes->setColumns(
        {{.name = QStringLiteral("RBNO"), .caption = tr8(ft::ColNo), .maxLength = 3},
         {.name = QStringLiteral("RBNAME"), .caption = tr8(ft::ColSchemeName), .maxLength = 20},
         {.name = QStringLiteral("REMARK"), .caption = tr8(ft::ColRemark), .maxLength = 100}});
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
        return SqlParams{
            {QStringLiteral(":RBNO"), adding ? QVariant() : m_schemes->value(QStringLiteral("RBNO"))}};
    });
    m_schemeLines->setOnNewRecord([this] {
        m_schemeLines->setFieldValue(QStringLiteral("RBNO"), m_schemes->value(QStringLiteral("RBNO")));
    });
    follow(m_schemeLines, m_schemes);

    const int n = addPage(tr8(ft::PageSchemes), m_schemes);
    DbGrid *grid = pageGrid(n);
    grid->setEditInPlace(false);
    grid->setColumnWidths({48, 130});
    QVBoxLayout *layout = pageLayout(n);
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
    connect(m_lineAdd, &QPushButton::clicked, this, &TfrmpageInputFood::LineAddClick);
    connect(m_lineDelete, &QPushButton::clicked, this, &TfrmpageInputFood::LineDeleteClick);

    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(linesBox, 1);
    layout->insertLayout(0, top, 1);

    auto *store = new StorePage(
        this, m_schemes, QStringLiteral("RBNO"),
        [this](const QString &original) {
            const SchemeRow row{m_schemes->text(QStringLiteral("RBNO")).trimmed(),
                                m_schemes->text(QStringLiteral("RBNAME")),
                                m_schemes->text(QStringLiteral("REMARK"))};
            return SaveScheme(database(), original, row, operatorNo());
        },
        [](const QString &key) { return DeleteScheme(database(), key, operatorNo()); });
    setPageButtons(n, store->buttons());
}

// A page of codes and names (big categories, dispatch types) saved through a store routine.
int TfrmpageInputFood::buildCodePage(EditableTable *table, int pageIndex, const char *pageTitle, const ColumnDef &code,
                                     const ColumnDef &name, const char *noteText, const CodeSave &save,
                                     const CodeDelete &remove, const std::function<void()> &afterChange) {
    table->setColumns({code, name});
    table->setOnNewRecord([this, pageIndex, code] {
        if (auto *box = page(pageIndex)->findChild<QLineEdit *>(QStringLiteral("ed") + code.name))
            box->setFocus();
    });
    const int n = addPage(tr8(pageTitle), table);
    pageGrid(n)->setEditInPlace(false);
    pageGrid(n)->setColumnWidths({64});
    addEntry(n, code.name);
    addEntry(n, name.name);
    pageLayout(n)->addWidget(note(noteText, page(n), true));

    auto *store = new StorePage(
        this, table, code.name,
        [table, code, name, save](const QString &original) {
            return save(database(), original, table->text(code.name).trimmed(), table->text(name.name));
        },
        [remove](const QString &key) { return remove(database(), key); });
    store->setAfterChange(afterChange);
    setPageButtons(n, store->buttons());
    return n;
}

void TfrmpageInputFood::buildBigCategoriesPage() {
    m_bigCategories = makeTable(QStringLiteral("qy4"), QStringLiteral("BRANDSORT"), {QStringLiteral("BSNO")},
                                QStringLiteral("SELECT BSNO, BSName FROM BRANDSORT ORDER BY BSNO"));
    buildCodePage(
        m_bigCategories, BigCategoriesPage, ft::PageBigCategories,
        {.name = QStringLiteral("BSNO"), .caption = tr8(ft::ColNo), .maxLength = 3},
        {.name = QStringLiteral("BSName"), .caption = tr8(ft::ColBigName), .maxLength = 12},
        ft::NoteBigCategory,
        [](Connection &c, const QString &original, const QString &no, const QString &name) {
            return SaveBigCategory(c, original, {no, name}, operatorNo());
        },
        [](Connection &c, const QString &key) { return DeleteBigCategory(c, key, operatorNo()); },
        [this] { m_brandList->reopen(); });
}

void TfrmpageInputFood::buildOutTypesPage() {
    m_outTypes = makeTable(QStringLiteral("qy5"), QStringLiteral("OUTTYPE"), {QStringLiteral("OUTNO")},
                           QStringLiteral("SELECT OUTNO, OUTNAME FROM OUTTYPE ORDER BY OUTNO"));
    buildCodePage(
        m_outTypes, OutTypesPage, ft::PageOutTypes,
        {.name = QStringLiteral("OUTNO"), .caption = tr8(ft::ColNo), .maxLength = 3},
        {.name = QStringLiteral("OUTNAME"), .caption = tr8(ft::ColName), .maxLength = 20}, ft::NoteOutTypes,
        [](Connection &c, const QString &original, const QString &no, const QString &name) {
            return SaveOutType(c, original, {no, name}, operatorNo());
        },
        [](Connection &c, const QString &key) { return DeleteOutType(c, key, operatorNo()); },
        [this] { loadLookups(); });
}

void TfrmpageInputFood::buildMakeupPage() {
    m_typeDishes =
        makeTable(QStringLiteral("qy6"), QStringLiteral("CONTENTS"), {QStringLiteral("FOODNO")},
                  QStringLiteral("SELECT FOODNO, NAME, UNIT, PRICE, TIMEPRICE, COST, TC, SHORTCAT, FTNO "
                                 "FROM CONTENTS WHERE SSNO = :SSNO ORDER BY FOODNO"));
    // Only the type is written here.
    m_typeDishes->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(ft::ColNo), .gridEditable = false},
         {.name = QStringLiteral("NAME"), .caption = tr8(ft::ColItem), .stored = false},
         {.name = QStringLiteral("UNIT"), .caption = tr8(ft::ColUnit), .stored = false},
         {.name = QStringLiteral("PRICE"),
          .caption = tr8(ft::ColPrice),
          .kind = ColumnKind::Money,
          .stored = false},
         {.name = QStringLiteral("TIMEPRICE"),
          .caption = tr8(ft::ColTimePrice),
          .kind = ColumnKind::YesNo,
          .stored = false,
          .display = [](const QVariant &v) { return v.toBool() ? tr8(ft::Tick) : QString(); }},
         {.name = QStringLiteral("COST"),
          .caption = tr8(ft::ColCost),
          .kind = ColumnKind::Money,
          .stored = false},
         {.name = QStringLiteral("TC"),
          .caption = tr8(ft::ColCommission),
          .kind = ColumnKind::Integer,
          .stored = false},
         {.name = QStringLiteral("SHORTCAT"), .caption = tr8(ft::ColShortcut), .stored = false},
         {.name = QStringLiteral("FTNO"), .maxLength = 3, .inGrid = false}});
    m_typeDishes->setParameters([this] {
        return SqlParams{{QStringLiteral(":SSNO"), m_specList->value(QStringLiteral("SSNO"))}};
    });
    follow(m_typeDishes, m_specList);

    m_makeup = makeTable(
        QStringLiteral("qyMakeup"), QStringLiteral("FOODMAKEUP"), {QStringLiteral("ID")},
        QStringLiteral("SELECT F.ID, F.FOODNO, C.NAME, C.UNIT, C.PRICE, F.FOODCOUNT, C.COST, S.SSName "
                       "FROM FOODMAKEUP F LEFT JOIN CONTENTS C ON C.FOODNO = F.FOODNO "
                       "LEFT JOIN SPECSORT S ON S.SSNO = C.SSNO "
                       "WHERE F.MAINFOODNO = :NO ORDER BY F.ID"));
    m_makeup->setColumns(
        {{.name = QStringLiteral("FOODNO"), .caption = tr8(ft::ColNo)},
         {.name = QStringLiteral("NAME"), .caption = tr8(ft::ColItem)},
         {.name = QStringLiteral("UNIT"), .caption = tr8(ft::ColUnit)},
         {.name = QStringLiteral("PRICE"), .caption = tr8(ft::ColPrice), .kind = ColumnKind::Money},
         {.name = QStringLiteral("FOODCOUNT"), .caption = tr8(ft::ColCount), .kind = ColumnKind::Money},
         {.name = QStringLiteral("COST"), .caption = tr8(ft::ColCost), .kind = ColumnKind::Money},
         {.name = QStringLiteral("SSName"), .caption = tr8(ft::ColCategory)}});
    m_makeup->setReadOnly(true);
    m_makeup->setParameters([this] {
        return SqlParams{{QStringLiteral(":NO"), m_typeDishes->value(QStringLiteral("FOODNO"))}};
    });
    follow(m_makeup, m_typeDishes);

    const int n = addPage(tr8(ft::PageMakeup), m_typeDishes);
    DbGrid *grid = pageGrid(n);
    grid->setEditInPlace(false);
    grid->setColumnWidths({50, 120, 40, 56, 40, 56, 40});
    QVBoxLayout *layout = pageLayout(n);
    layout->removeWidget(grid);
    page(n)->findChild<QWidget *>(QStringLiteral("pnEntry%1").arg(n))->hide();

    auto *right = new QVBoxLayout;
    right->addWidget(grid, 1);
    auto *makeupBox = new QGroupBox(tr8(ft::MakeupTitle), page(n));
    auto *makeupLayout = new QVBoxLayout(makeupBox);
    makeupLayout->setContentsMargins(4, 4, 4, 4);
    auto *makeupGrid = new DbGrid(makeupBox, m_makeup);
    makeupGrid->setObjectName(QStringLiteral("GMakeup"));
    makeupGrid->setColumnWidths({50, 120, 40, 56, 48, 56});
    makeupLayout->addWidget(makeupGrid);
    right->addWidget(makeupBox, 1);

    auto *fields = new QWidget(page(n));
    auto *row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 4, 0, 0);
    const struct {
        const char *column;
        const char *label;
        int width;
    } shown[] = {{"FOODNO", ft::ColNo, 56},
                 {"NAME", ft::ColName, 120},
                 {"UNIT", ft::ColUnit, 40},
                 {"PRICE", ft::ColPrice, 64},
                 {"COST", ft::ColCost, 64}};
    for (const auto &s : shown) {
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(QStringLiteral("edMakeup") + QLatin1String(s.column));
        edit->setProperty("column", QLatin1String(s.column));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setMaximumWidth(s.width + 20);
        row->addWidget(new QLabel(tr8(s.label), fields));
        row->addWidget(edit);
        m_makeupFields.append(edit);
    }
    m_typeBox = new QComboBox(fields);
    m_typeBox->setObjectName(QStringLiteral("cbFTNO"));
    bindCombo(m_typeDishes, m_typeBox, QStringLiteral("FTNO"), false, m_refreshers);
    row->addWidget(new QLabel(tr8(ft::EntryType), fields));
    row->addWidget(m_typeBox);
    m_makeupButton = new QPushButton(tr8(ft::ButtonMakeup), fields);
    m_makeupButton->setObjectName(QStringLiteral("btnMakeup"));
    row->addWidget(m_makeupButton);
    row->addStretch(1);
    right->addWidget(fields);

    auto *top = new QHBoxLayout;
    top->addWidget(leftLists(n, true));
    top->addLayout(right, 1);
    layout->insertLayout(0, top, 1);

    connect(m_typeBox, &QComboBox::activated, this,
            [this](int i) { cbFoodTypeCloseUp(m_typeBox->itemData(i).toString()); });
    connect(m_makeupButton, &QPushButton::clicked, this, &TfrmpageInputFood::MakeupClick);
    connect(m_typeDishes, &EditableTable::fieldsChanged, this, &TfrmpageInputFood::refreshMakeupFields);
    connect(m_typeDishes, &EditableTable::currentRowChanged, this,
            [this] { m_rememberedType = m_typeDishes->text(QStringLiteral("FTNO")); });
    refreshMakeupFields();

    PageButtons b;
    b.add = tr8(ft::ButtonPrice);
    b.del = tr8(ft::ButtonCost);
    b.onAdd = [this] { PriceFromComponentsClick(); };
    b.onDelete = [this] { CostFromComponentsClick(); };
    setPageButtons(n, b);
}

void TfrmpageInputFood::buildUnitsPage() {
    m_units = makeTable(QStringLiteral("qy7"), QStringLiteral("SYSCODELIST"), {QStringLiteral("LSTITEM")},
                        QStringLiteral("SELECT UPPER(LSTNO) AS LSTNO, LSTITEM, LSTNAME FROM SYSCODELIST "
                                       "WHERE LSTNO = :LIST ORDER BY LSTITEM"));
    m_units->setColumns({{.name = QStringLiteral("LSTITEM"), .caption = tr8(ft::ColNo), .maxLength = 3},
                         {.name = QStringLiteral("LSTNAME"), .caption = tr8(ft::ColName), .maxLength = 20},
                         {.name = QStringLiteral("LSTNO"), .maxLength = 10, .inGrid = false}});
    m_units->setParameters([] { return SqlParams{{QStringLiteral(":LIST"), tr8(ft::UnitList)}}; });
    m_units->setOnNewRecord([this] {
        m_units->setFieldValue(QStringLiteral("LSTNO"), tr8(ft::UnitList));
        if (auto *code = page(UnitsPage)->findChild<QLineEdit *>(QStringLiteral("edLSTITEM")))
            code->setFocus();
    });
    const int n = addPage(tr8(ft::PageUnits), m_units);
    pageGrid(n)->setEditInPlace(false);
    pageGrid(n)->setColumnWidths({64});
    addEntry(n, QStringLiteral("LSTITEM"), tr8(ft::EntryUnitNo));
    addEntry(n, QStringLiteral("LSTNAME"), tr8(ft::EntryUnitName));

    auto *store = new StorePage(
        this, m_units, QStringLiteral("LSTITEM"),
        [this](const QString &original) {
            return SaveUnit(database(), original,
                            {m_units->text(QStringLiteral("LSTITEM")).trimmed(),
                             m_units->text(QStringLiteral("LSTNAME"))},
                            operatorNo());
        },
        [](const QString &key) { return DeleteUnit(database(), key, operatorNo()); });
    store->setAfterChange([this] { loadLookups(); });
    setPageButtons(n, store->buttons());
}

QString TfrmpageInputFood::selectedBigCategory() const {
    return m_brandList->text(QStringLiteral("BSNO"));
}

void TfrmpageInputFood::loadLookups() {
    Connection &db = database();
    QList<QPair<QString, QString>> units;
    for (const QString &name : UnitNames(db))
        units.append({name, name});
    fillCombo(m_unitBox, units);
    const auto outTypes = OutTypes(db);
    fillCombo(m_outTypeBox, outTypes);
    m_outTypeNames->clear();
    for (const auto &[code, name] : outTypes)
        m_outTypeNames->insert(code, name);
    fillCombo(m_typeBox, FoodTypes(db));
    *m_categoryNames = CategoryNames(db);
    for (const auto &refresh : m_refreshers)
        refresh();
    if (m_categories->isOpen() && m_categories->rowCount() > 0)
        emit m_categories->dataChanged(
            m_categories->index(0, 0),
            m_categories->index(m_categories->rowCount() - 1, m_categories->columnCount() - 1));
}

void TfrmpageInputFood::refreshPage(int n) {
    // Lists under the page's rows open with it; the page goes back to the row it showed last.
    for (EditableTable *detail : {m_makeup, m_schemeLines}) {
        EditableTable *master = detail == m_makeup ? m_typeDishes : m_schemes;
        if (master->isOpen() && !detail->isOpen())
            detail->open();
    }
    if (EditableTable *t = pageTable(n); t && t->isOpen() && m_bookmarks.contains(n)) {
        if (!t->isEditing())
            t->locate(m_bookmarks.value(n));
        m_bookmarks.remove(n);
    }
    loadLookups();
}

void TfrmpageInputFood::pageShown(int n) {
    if (!activatedOnce())
        return;
    guarded([&] {
        // Pages out of sight keep no rows open; each remembers where it was.
        for (int p = 1; p <= pageCount(); ++p) {
            EditableTable *t = pageTable(p);
            if (p == n || !t || !t->isOpen())
                continue;
            m_bookmarks[p] = t->keyValues();
            if (t->isEditing())
                t->cancel();
            t->close();
        }
        EditableTable *t = pageTable(n);
        if (t && t->isOpen() &&
            (n == DishesPage || n == CategoriesPage || n == MakeupPage || n == UnitsPage) &&
            !m_bookmarks.contains(n))
            t->reopen();
        refreshPage(n);
    });
}

void TfrmpageInputFood::FormActivate() {
    if (!m_namesRefreshed) {
        // Scheme lines show the names their categories have now.
        RefreshSchemeLineNames(database());
        m_namesRefreshed = true;
    }
    TfrmBasePageInput::FormActivate();
    refreshPage(currentPage());
}

void TfrmpageInputFood::FormDeactivate() {
    if (EditableTable *t = pageTable(currentPage()); t && t->isOpen())
        m_bookmarks[currentPage()] = t->isEditing() ? QVariantList() : t->keyValues();
    if (m_schemeLines->isEditing())
        m_schemeLines->cancel();
    TfrmBasePageInput::FormDeactivate();
}

void TfrmpageInputFood::edNameExit() {
    if (!m_dishes->isEditing())
        return;
    m_dishes->setFieldValue(QStringLiteral("SHORTCAT"), QuickCode(m_dishes->text(QStringLiteral("NAME"))));
}

void TfrmpageInputFood::edPriceExit() {
    if (!m_dishes->isEditing())
        return;
    const auto price = Money::parse(m_dishes->fieldText(QStringLiteral("PRICE")));
    if (!price)
        return;
    const qint64 rate = m_specList->value(QStringLiteral("COST")).toLongLong();
    m_dishes->setFieldValue(QStringLiteral("COST"),
                            QVariant::fromValue<qlonglong>(ProposedCost(*price, rate).raw()));
}

void TfrmpageInputFood::askComponentSum(bool cost) {
    if (!m_typeDishes->isOpen() || m_typeDishes->currentRow() < 0 || m_typeDishes->isEditing())
        return;
    const ActivationHold hold(this);
    if (!HasComponents(m_typeDishes->text(QStringLiteral("FTNO")))) {
        Messages::info(this, tr8(cost ? ft::CostNeedsMakeup : ft::PriceNeedsMakeup));
        return;
    }
    const QString no = m_typeDishes->text(QStringLiteral("FOODNO"));
    guarded([&] {
        const Money sum = cost ? ComponentCost(database(), no) : ComponentPrice(database(), no);
        const QString question = cost ? tr8(ft::AskCostFirst) + sum.toString() + tr8(ft::AskCostLast)
                                      : tr8(ft::AskPriceFirst) + sum.toString() + tr8(ft::AskPriceLast);
        if (!Messages::askYesNo(this, question))
            return;
        if (cost)
            SetDishCost(database(), no, sum, operatorNo());
        else
            SetDishPrice(database(), no, sum, operatorNo());
        m_typeDishes->reopen();
    });
}

void TfrmpageInputFood::PriceFromComponentsClick() {
    askComponentSum(false);
}
void TfrmpageInputFood::CostFromComponentsClick() {
    askComponentSum(true);
}

void TfrmpageInputFood::cbFoodTypeCloseUp(const QString &code) {
    if (!m_typeDishes->isOpen() || m_typeDishes->currentRow() < 0)
        return;
    const ActivationHold hold(this);
    QString chosen = code;
    if (selectedBigCategory() == QLatin1String("9")) {
        chosen = QStringLiteral("01");
    } else if (chosen == QLatin1String("01")) {
        chosen = m_rememberedType;
    } else if (chosen != m_rememberedType) {
        if (Messages::askYesNo(this, tr8(ft::AskTypeChange))) {
            try {
                ClearMakeup(database(), m_typeDishes->text(QStringLiteral("FOODNO")), operatorNo());
                m_makeup->reopen();
            } catch (const DbError &e) {
                showDbError(e);
                chosen = m_rememberedType;
            }
        } else {
            chosen = m_rememberedType;
        }
    }
    if (chosen != m_typeDishes->text(QStringLiteral("FTNO")))
        m_typeDishes->setFieldValue(QStringLiteral("FTNO"), chosen);
    refreshMakeupFields();
    for (const auto &refresh : m_refreshers)
        refresh();
}

void TfrmpageInputFood::refreshMakeupFields() {
    for (QLineEdit *edit : m_makeupFields)
        edit->setText(m_typeDishes->fieldText(edit->property("column").toString()));
    m_makeupButton->setVisible(m_typeDishes->currentRow() >= 0 &&
                               HasComponents(m_typeDishes->text(QStringLiteral("FTNO"))));
}

void TfrmpageInputFood::DishMakeupClick() {
    const QString foodNo = m_dishes->text(QStringLiteral("FOODNO")).trimmed();
    if (foodNo.isEmpty())
        return;
    setCurrentPage(MakeupPage);
    // Still on the dishes page: an edit there was kept open.
    if (pcBase()->currentIndex() != MakeupPage - 1)
        return;
    guarded([&] { m_typeDishes->locate({foodNo}); });
}

void TfrmpageInputFood::MakeupClick() {
    if (!m_typeDishes->isOpen() || m_typeDishes->currentRow() < 0)
        return;
    if (!HasComponents(m_typeDishes->text(QStringLiteral("FTNO")))) {
        const ActivationHold hold(this);
        Messages::info(this, tr8(ft::MakeupOnlyComposite));
        return;
    }
    // A changed type is saved first: the dialog and the components must agree with the database.
    if (m_typeDishes->isEditing()) {
        OkClick();
        if (m_typeDishes->isEditing())
            return;
    }
    const QString no = m_typeDishes->text(QStringLiteral("FOODNO"));
    TfrmInputMakeup dialog(this, no, m_typeDishes->text(QStringLiteral("FTNO")),
                           m_typeDishes->text(QStringLiteral("NAME")) + tr8(ft::MakeupHeading));
    dialog.exec();
    guarded([&] {
        if (m_makeup->isOpen())
            m_makeup->reopen();
    });
}

void TfrmpageInputFood::LineAddClick() {
    if (!m_schemes->isOpen() || m_schemes->currentRow() < 0 || m_schemes->isEditing()) {
        const ActivationHold hold(this);
        Messages::info(this, tr8(ft::ChooseScheme));
        return;
    }
    PostSchemeLine();
    if (m_schemeLines->isEditing())
        return;
    try {
        if (!m_schemeLines->isOpen())
            m_schemeLines->open();
    } catch (const DbError &e) {
        showDbError(e);
        return;
    }
    m_schemeLines->append();
    m_linesGrid->setFocus();
    const QModelIndex cell = m_schemeLines->index(m_schemeLines->currentRow(), 1);
    m_linesGrid->setCurrentIndex(cell);
    m_linesGrid->edit(cell);
}

void TfrmpageInputFood::LineDeleteClick() {
    finishLineEditor();
    if (!m_schemeLines->isOpen() || m_schemeLines->currentRow() < 0)
        return;
    if (m_schemeLines->state() == EditableTable::State::Insert) {
        m_schemeLines->cancel();
        return;
    }
    guarded([&] {
        m_schemeLines->cancel();
        DeleteSchemeLine(database(), m_schemeLines->text(QStringLiteral("ID")), operatorNo());
        m_schemeLines->reopen();
    });
}

void TfrmpageInputFood::finishLineEditor() {
    // An editor still open in the line grid hands over its value and closes when it loses the focus.
    QWidget *focus = QApplication::focusWidget();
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
    if (!typedRate.isEmpty() && !m_schemeLines->value(QStringLiteral("REBATE")).isNull()) {
        bool ok = false;
        rate = typedRate.toLongLong(&ok);
        if (!ok) {
            Messages::info(this, tr8(ft::NotANumber).arg(tr8(ft::ColRate), typedRate));
            return;
        }
    }
    const bool adding = m_schemeLines->state() == EditableTable::State::Insert;
    const SchemeLine line{adding ? QString() : m_schemeLines->text(QStringLiteral("ID")),
                          m_schemeLines->text(QStringLiteral("RBNO")),
                          m_schemeLines->text(QStringLiteral("SSNO")),
                          m_schemeLines->text(QStringLiteral("SSNAME")), rate};
    SchemeLineResult r;
    try {
        r = SaveSchemeLine(database(), line, operatorNo());
    } catch (const DbError &e) {
        Messages::error(this, InputActions::saveFailureText(e, m_schemeLines), tr8(texts::ErrorCaption));
        return;
    }
    if (r.outcome == SchemeLineResult::Outcome::Refused)
        Messages::info(this, r.message);
    m_schemeLines->cancel();
    if (r.outcome == SchemeLineResult::Outcome::Saved) {
        guarded([&] {
            m_schemeLines->reopen();
            m_schemeLines->locate({r.id});
        });
    }
}

} // namespace vz
