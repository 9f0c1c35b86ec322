#include "TfrmpageInputqtsz.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "OtherCodesStore.h"
#include "StorePage.h"
#include "Texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vz {

namespace {
constexpr int PaymentPage = 1;

// Pages whose "增加" puts the cursor into the code box.
bool focusesCodeOnAdd(int index) {
    return index == 0 || index == 1 || index == 4;
}
} // namespace

TfrmpageInputqtsz::TfrmpageInputqtsz(QWidget *parent) : TfrmBasePageInput(parent, tr8(othercodes::Caption)) {
    setObjectName(QStringLiteral("TfrmpageInputqtsz"));
    setReportTitle(tr8(othercodes::ReportTitle));
    setHelpTopic(tr8(othercodes::HelpTopic));

    for (int i = 0; i < OtherCodeTables().size(); ++i)
        buildPage(i);
    guardPaymentKinds();

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    resize(600, 560);
}

void TfrmpageInputqtsz::buildPage(int index) {
    const OtherCodeTable &def = OtherCodeTables().at(index);
    const QString code = QString::fromLatin1(def.codeColumn);
    const QString name = QString::fromLatin1(def.nameColumn);

    auto *t = new EditableTable(this);
    t->setObjectName(QStringLiteral("qy%1").arg(index + 1));
    t->setTable(QString::fromLatin1(def.table), {code});
    t->setSelect(QString::fromUtf8(def.select));
    t->setColumns({{.name = code, .caption = tr8(othercodes::ColCode), .maxLength = OtherCodeLength},
                   {.name = name, .caption = tr8(def.nameCaption), .maxLength = OtherNameLength}});
    m_tables.append(t);

    const int n = addPage(tr8(def.page), t);
    DbGrid *grid = pageGrid(n);
    grid->horizontalHeader()->resizeSection(0, 80);
    QLineEdit *codeBox = addEntry(n, code);
    QLineEdit *nameBox = addEntry(n, name);
    codeBox->setMaximumWidth(80);
    m_codeEdits.append(codeBox);
    m_nameEdits.append(nameBox);

    QLabel *note = nullptr;
    if (*def.note) {
        note = new QLabel(tr8(def.note), page(n));
        note->setObjectName(QStringLiteral("lbNote%1").arg(n));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
        pageLayout(n)->addWidget(note);
    }
    m_notes.append(note);

    if (index != PaymentPage - 1) {
        // Deleted only while no row names the code. A code other rows name by itself is saved by
        // the routine that carries it to them; the others by the framework.
        StorePage::Save save;
        if (CarriesCode(def))
            save = [index, t, code, name](const QString &original) {
                return SaveOtherCode(database(), OtherCodeTables().at(index), original, t->text(code), t->text(name),
                                     operatorNo());
            };
        auto *store = new StorePage(this, t, code, save, [index](const QString &key) {
            return DeleteOtherCode(database(), OtherCodeTables().at(index), key, operatorNo());
        });
        PageButtons buttons = store->buttons();
        if (!save)
            buttons.onOk = {};
        setPageButtons(n, buttons);
    }

    if (focusesCodeOnAdd(index))
        connect(t, &EditableTable::stateChanged, codeBox, [codeBox](EditableTable::State s) {
            if (s == EditableTable::State::Insert)
                codeBox->setFocus();
        });
}

void TfrmpageInputqtsz::guardPaymentKinds() {
    EditableTable *t = qy(PaymentPage);
    // New kinds are typed into the boxes only; the grid never edits a kind in place.
    pageGrid(PaymentPage)->setEditInPlace(false);
    // The boxes of an existing kind take no keys. Connected after the boxes' own refresh, which
    // would make them writable again.
    auto lockBoxes = [this, t] {
        const bool locked = t->state() != EditableTable::State::Insert;
        codeEdit(PaymentPage)->setReadOnly(locked);
        nameEdit(PaymentPage)->setReadOnly(locked);
    };
    connect(t, &EditableTable::stateChanged, this, lockBoxes);
    connect(t, &EditableTable::fieldsChanged, this, lockBoxes);
    lockBoxes();
    // Any edit of an existing kind that still starts is dropped at once. Queued: the table is
    // still writing into its buffer when it reports the edit.
    connect(t, &EditableTable::stateChanged, this, [t](EditableTable::State s) {
        if (s == EditableTable::State::Edit)
            QTimer::singleShot(0, t, [t] {
                if (t->state() == EditableTable::State::Edit)
                    t->cancel();
            });
    });

    auto *store = new StorePage(
        this, t, QStringLiteral("PSNO"),
        [t](const QString &original) {
            if (!original.isEmpty()) // an edit of an existing kind is never written
                return StepResult::refused(tr8(othercodes::KindNotChanged));
            return AddPaymentKind(database(), t->text(QStringLiteral("PSNO")),
                                  t->text(QStringLiteral("PSNAME")), operatorNo());
        },
        [](const QString &key) { return DeletePaymentKind(database(), key, operatorNo()); });
    setPageButtons(PaymentPage, store->buttons());
}

std::unique_ptr<QDialog> makeOtherSet(QWidget *owner) {
    return std::make_unique<TfrmpageInputqtsz>(owner);
}

} // namespace vz
