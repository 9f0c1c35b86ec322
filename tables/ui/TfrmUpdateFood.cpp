/*
 * Lets the operator change the count, the price (time-priced lines only) and the commission
 * employee of one stored line, picked by its id. The line is read once, on the first activation,
 * into m_line and the fields; the amount box follows count × price as either is typed. OkClick
 * compares what was typed with m_line, closes rejected when nothing changed or the line's type
 * takes no changes, checks the typed texts, then saves through LineChangeStore and accepts. When
 * the line no longer exists, the editable fields and OK are disabled and a notice is shown.
 */
#include "TfrmUpdateFood.h"

#include "Messages.h"
#include "OrderStore.h"
#include "Sql.h"
#include "TablesTexts.h"
#include "Texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace tt = texts::tables;

namespace {

const char *const Caption = "修改点单";
const char *const HelpTopic = "htm\\修改点单窗口.htm";
const char *const PriceHint = "时价菜可以修改价格！";
const char *const LineMissing = "该点单已不存在，可能已被其它工作站修改！";

// Display-only field: read-only, kept out of the focus chain and greyed, so tabbing moves only
// through count, price and employee.
QLineEdit *shownOnly(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: #f0f0f0; }"));
    return e;
}

} // namespace

TfrmUpdateFood::TfrmUpdateFood(QWidget *parent, qint64 lineId)
    : TfrmBase(parent, tr8(Caption)), m_lineId(lineId) {
    setObjectName(QStringLiteral("frmUpdateFood"));
    setHelpTopic(tr8(HelpTopic));

    auto *outer = new QVBoxLayout(pnBaseHint());
    auto *box = new QGroupBox(pnBaseHint());
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_edFoodNo = shownOnly(box, "edFOODNO");
    m_edName = shownOnly(box, "edNAME");
    m_edType = shownOnly(box, "edTYPE");
    m_edCount = new QLineEdit(box);
    m_edCount->setObjectName(QStringLiteral("edORDERCOUNT"));
    m_edPrice = new QLineEdit(box);
    m_edPrice->setObjectName(QStringLiteral("edPRICE"));
    m_edPrice->setToolTip(tr8(PriceHint));
    m_cbStaff = new QComboBox(box);
    m_cbStaff->setObjectName(QStringLiteral("cbZYNO"));
    m_edMoney = shownOnly(box, "edTOTALMONEY");
    form->addRow(tr8(tt::No), m_edFoodNo);
    form->addRow(tr8(tt::Name), m_edName);
    form->addRow(tr8(tt::Category), m_edType);
    form->addRow(tr8(tt::Count), m_edCount);
    form->addRow(tr8("价格"), m_edPrice);
    form->addRow(tr8(tt::Staff), m_cbStaff);
    form->addRow(tr8("金额"), m_edMoney);
    outer->addWidget(box);

    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(tr8(texts::HelpButton), pnBaseHint());
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    m_btnOk = new QPushButton(tr8("确认"), pnBaseHint());
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnCancel = new QPushButton(tr8("取消"), pnBaseHint());
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    outer->addLayout(buttons);

    connect(m_btnOk, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Count and price both drive showMoney, so the amount follows every keystroke in either field.
    connect(m_edCount, &QLineEdit::textChanged, this, &TfrmUpdateFood::showMoney);
    connect(m_edPrice, &QLineEdit::textChanged, this, &TfrmUpdateFood::showMoney);

    resize(460, 320);
}

TfrmUpdateFood::~TfrmUpdateFood() {
    // Children still emit while they are torn down (a field losing the focus); not to us any more.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void TfrmUpdateFood::FormActivate() {
    // Activation can happen again, for example after a message box closes, and m_loaded keeps a
    // reload from overwriting what the operator has typed.
    if (m_loaded)
        return;
    m_loaded = true;
    guardedQuiet([this] { loadLine(); });
}

void TfrmUpdateFood::loadLine() {
    auto &dm = TfrmBaseDataModule::instance();
    m_line = LineChangeStore(dm.db()).Line(m_lineId);
    m_cbStaff->clear();
    m_cbStaff->addItem(QString(), QString());
    for (const CodeName &e : OrderStore::forWorkstation(dm).CommissionStaff())
        m_cbStaff->addItem(e.code + QLatin1Char(' ') + e.name, e.code);
    // OkClick also returns at once without m_line, so nothing can be saved for a missing line.
    if (!m_line) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_edCount, m_edPrice, m_cbStaff, m_btnOk})
            w->setEnabled(false);
        ActivationHold hold(this);
        Messages::info(this, tr8(LineMissing));
        return;
    }
    m_edFoodNo->setText(m_line->foodNo);
    m_edName->setText(m_line->name);
    m_edType->setText(m_line->type);
    m_edCount->setText(m_line->count.toString());
    m_edPrice->setText(m_line->price.toString());
    // Only time-priced lines take a new price; a fixed price gets the same grey as the
    // display-only fields.
    m_edPrice->setReadOnly(!m_line->timePrice);
    if (!m_line->timePrice)
        m_edPrice->setStyleSheet(QStringLiteral("QLineEdit { background: #f0f0f0; }"));
    const int staff = m_cbStaff->findData(m_line->zyno);
    // Example: a stored code "0031" missing from the list is appended with the code as both text
    // and data, so the findData on the next line finds it; an empty code keeps entry 0.
    if (staff < 0 && !m_line->zyno.isEmpty())
        m_cbStaff->addItem(m_line->zyno, m_line->zyno); // an employee removed since: kept as it is
    m_cbStaff->setCurrentIndex(std::max(0, m_cbStaff->findData(m_line->zyno)));
    showMoney();
    m_edCount->setFocus();
    m_edCount->selectAll();
}

void TfrmUpdateFood::showMoney() {
    // Either text failing to parse leaves the amount box empty rather than showing a partial
    // product.
    const auto count = Money::parse(m_edCount->text().trimmed());
    const auto price = Money::parse(m_edPrice->text().trimmed());
    try {
        m_edMoney->setText(count && price ? count->times(*price).toString(2) : QString());
    } catch (const MoneyRangeError &e) {
        // Typed beyond any amount: said in the box itself, the save refuses it.
        m_edMoney->setText(e.message());
    }
}

void TfrmUpdateFood::OkClick() {
    if (!m_line)
        return;
    ActivationHold hold(this);
    const auto count = Money::parse(m_edCount->text().trimmed());
    const auto price = Money::parse(m_edPrice->text().trimmed());
    const QString zyno = m_cbStaff->currentData().toString();
    // The comparison is on optionals: text that does not parse gives nullopt, which never equals
    // the loaded value, so it counts as an edit and goes on to CheckTyped for a message.
    const bool edited = count != m_line->count || price != m_line->price || zyno != m_line->zyno;
    // Gift lines carry no amount: their edits are dropped, as is an unchanged line.
    if (!edited || !LineChangeStore::IsChangeableType(m_line->type)) {
        reject();
        return;
    }
    if (const QString why = LineChangeStore::CheckTyped(m_line->type, m_edCount->text(), m_edPrice->text());
        !why.isEmpty()) {
        Messages::info(this, why);
        // Focus goes to the field at fault: the count when it does not parse or fails
        // CheckLineFigures, otherwise the price.
        const bool countFine = count && CheckLineFigures(*count, Money()).ok;
        (countFine ? m_edPrice : m_edCount)->setFocus();
        return;
    }
    // Reached only after CheckTyped accepted both texts, and the dereferences of count and price
    // rely on that.
    const LineChangeResult r =
        LineChangeStore(TfrmBaseDataModule::instance().db()).SaveLineChange(m_lineId, {*count, *price, zyno});
    if (!r.ok) {
        // A failure with a message keeps the dialog open for another try; one without a message
        // closes it as rejected, since nothing was written.
        if (!r.message.isEmpty()) {
            Messages::info(this, r.message);
            return;
        }
        reject();
        return;
    }
    accept();
}

} // namespace vz
