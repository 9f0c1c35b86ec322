/*
 * Builds the member dialog with three pages: card types from MEMBERTYPE, card details from
 * BMEMBER, and card terms from BMEMBER again. On the terms page, the rebate and kind can be edited
 * and balances are only shown. The type last browsed on page 1 is held in m_typeNo and m_typeName
 * and stamped onto each card added on page 2. Card saves go through a StorePage to SaveMemberCard,
 * together with the separate password box; term saves go to SaveCardTerms. Page 3's Add button
 * becomes a top-up or a deduction by card kind, and Delete opens the member query. Pages 2 and 3
 * re-read when shown and return to the same card.
 */
#include "TfrmPageInputhy.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "MemberCards.h"
#include "MemberStore.h"
#include "MemberTexts.h"
#include "Messages.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmAccountAmount.h"
#include "TfrmQueryhy.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vz {

namespace mt = membertexts;

namespace {

// Blank gives empty text; a value equal to cardkind::Points shows as points, and any other
// non-empty value shows as stored value.
QString kindText(const QVariant &v) {
    const QString k = v.toString().trimmed();
    if (k.isEmpty())
        return {};
    return tr8(k == cardkind::Points ? mt::Points : mt::StoredValue);
}

// A wrapping label in dark red, used for the notes under each page's entries.
QLabel *note(QWidget *parent, const char *text) {
    auto *l = new QLabel(tr8(text), parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    return l;
}

// Figures only shown: never typed into and never written by the page.
ColumnDef shown(const char *name, const char *caption, ColumnKind kind = ColumnKind::Text) {
    return {.name = QString::fromLatin1(name),
            .caption = tr8(caption),
            .kind = kind,
            .gridEditable = false,
            .stored = false};
}

} // namespace

TfrmPageInputhy::TfrmPageInputhy(QWidget *parent) : TfrmBasePageInput(parent, tr8(mt::MemberCaption)) {
    setObjectName(QStringLiteral("TfrmPageInputhy"));
    setReportTitle(tr8(mt::MemberCaption));
    setHelpTopic(tr8(mt::MemberHelp));
    buildTypes();
    buildCards();
    buildUse();

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    resize(920, 700);
}

void TfrmPageInputhy::buildTypes() {
    m_types = new EditableTable(this);
    m_types->setObjectName(QStringLiteral("qyTypes"));
    // Types are keyed by MTNO.
    m_types->setTable(QStringLiteral("MEMBERTYPE"), {QStringLiteral("MTNO")});
    m_types->setSelect(QStringLiteral("SELECT * FROM MEMBERTYPE ORDER BY MTNO"));
    m_types->setColumns({
        {.name = QStringLiteral("MTNO"), .caption = tr8(mt::TypeNo), .maxLength = memberlimits::TypeNo},
        {.name = QStringLiteral("CARDTYPE"),
         .caption = tr8(mt::TypeName),
         .maxLength = memberlimits::TypeName},
        {.name = QStringLiteral("SELLPRICE"), .caption = tr8("售价"), .kind = ColumnKind::Money},
        {.name = QStringLiteral("TOTALCONSUME"), .caption = tr8("可消费金额"), .kind = ColumnKind::Money},
        {.name = QStringLiteral("TIMELIMIT"), .caption = tr8("期限（天）"), .kind = ColumnKind::Integer},
        {.name = QStringLiteral("REBATE"), .caption = tr8("折扣率"), .kind = ColumnKind::Integer},
    });
    // Registers a query that finds any card in BMEMBER whose MTNO is this type's number.
    m_types->addInUseQuery(QStringLiteral("SELECT 1 FROM BMEMBER WHERE MTNO = :MTNO"));
    m_types->setBeforePost([this] {
        // The rebate must lie in 0..100, both ends included: 85 passes, while 120 or -5 is refused
        // before posting.
        const qint64 rebate = m_types->value(QStringLiteral("REBATE")).toLongLong();
        if (rebate < 0 || rebate > 100)
            throw SaveRefused(tr8(mt::RebateRange));
    });
    connect(m_types, &EditableTable::fieldsChanged, this, [this] {
        // Only a saved row being browsed becomes the type for new cards, so a type still being
        // inserted or edited is never stamped onto a card. The last choice remains after leaving
        // page 1.
        if (m_types->currentRow() >= 0 && m_types->state() == EditableTable::State::Browse) {
            m_typeNo = m_types->text(QStringLiteral("MTNO"));
            m_typeName = m_types->text(QStringLiteral("CARDTYPE"));
        }
    });

    const int n = addPage(tr8(mt::PageTypes), m_types);
    addEntry(n, QStringLiteral("MTNO"), tr8("编    号："))->setMaximumWidth(80);
    addEntry(n, QStringLiteral("CARDTYPE"), tr8("名    称："))->setMaximumWidth(160);
    addEntry(n, QStringLiteral("SELLPRICE"), tr8("售      价："))->setMaximumWidth(160);
    addEntry(n, QStringLiteral("TIMELIMIT"), tr8("期    限：（天）"))->setMaximumWidth(80);
    addEntry(n, QStringLiteral("REBATE"), tr8("折 扣 率：（%）"))->setMaximumWidth(80);
    addEntry(n, QStringLiteral("TOTALCONSUME"), tr8("可消费金额："))->setMaximumWidth(160);
    pageLayout(n)->addWidget(note(page(n), mt::TypesNote));
}

void TfrmPageInputhy::buildCards() {
    m_cards = new EditableTable(this);
    m_cards->setObjectName(QStringLiteral("qyCards"));
    m_cards->setTable(QStringLiteral("BMEMBER"), {QStringLiteral("CARDNO")});
    m_cards->setSelect(QStringLiteral("SELECT * FROM BMEMBER ORDER BY CARDNO"));
    const auto text = [](const char *name, const char *caption, int length) {
        return ColumnDef{.name = QString::fromLatin1(name), .caption = tr8(caption), .maxLength = length};
    };
    // MTNO stays out of the grid but is carried for the save. PWDHASH is only shown as set or not
    // set, and is never written through the table.
    m_cards->setColumns({
        {.name = QStringLiteral("CARDNO"),
         .caption = tr8(mt::CardNo),
         .maxLength = memberlimits::CardNo,
         .gridEditable = false},
        shown("CARDTYPE", mt::CardType),
        {.name = QStringLiteral("PWDHASH"),
         .caption = tr8(mt::Password),
         .gridEditable = false,
         .stored = false,
         .display =
             [](const QVariant &v) {
                 // An empty hash reads as no password set.
                 return tr8(v.toString().isEmpty() ? mt::PasswordNotSet : mt::PasswordSet);
             }},
        {.name = QStringLiteral("ISMEMCard"),
         .caption = tr8(mt::KindGroup),
         .gridEditable = false,
         .display = kindText},
        text("CARDNAME", mt::CardName, memberlimits::Name),
        text("MEMUNIT", mt::Unit, memberlimits::Unit),
        text("TELEPHONE", mt::Telephone, memberlimits::Telephone),
        text("IDCARD", mt::IdCard, memberlimits::IdCard),
        text("ADRESS", mt::Address, memberlimits::Address),
        text("Remark", mt::Remark, memberlimits::Remark),
        {.name = QStringLiteral("MTNO"), .inGrid = false},
    });

    const int n = addPage(tr8(mt::PageCards), m_cards);
    // Ten widths for the ten grid columns; MTNO isn't one of them.
    pageGrid(n)->setColumnWidths({90, 70, 60, 70, 80, 150, 110, 150, 200, 160});
    m_edCardNo = addEntry(n, QStringLiteral("CARDNO"), tr8("卡    号："));
    m_edCardNo->setMaximumWidth(200);
    QLineEdit *type = addEntry(n, QStringLiteral("CARDTYPE"), tr8("类    别："));
    // The type is filled from page 1 by addCard, not typed.
    type->setReadOnly(true);
    type->setMaximumWidth(200);
    // The password box is bound to no column; the save callback reads it directly.
    m_edPassword = new QLineEdit(page(n));
    m_edPassword->setObjectName(QStringLiteral("edPwd"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_edPassword->setMaxLength(memberlimits::Password);
    m_edPassword->setMaximumWidth(200);
    entryForm(n)->addRow(tr8("密    码："), m_edPassword);
    addEntry(n, QStringLiteral("CARDNAME"), tr8("姓    名："))->setMaximumWidth(200);
    addEntry(n, QStringLiteral("IDCARD"), tr8("身份证号："))->setMaximumWidth(200);
    addEntry(n, QStringLiteral("MEMUNIT"), tr8("单    位："));
    addEntry(n, QStringLiteral("ADRESS"), tr8("地    址："));
    addEntry(n, QStringLiteral("TELEPHONE"), tr8("电    话："))->setMaximumWidth(200);
    addEntry(n, QStringLiteral("Remark"), tr8("备    注："));
    pageLayout(n)->addWidget(note(page(n), mt::CardsNote));

    // The number of a stored card stays; the password box is empty unless a new one is typed.
    connect(m_cards, &EditableTable::fieldsChanged, this, [this] {
        m_edCardNo->setReadOnly(m_cards->state() != EditableTable::State::Insert);
        if (!m_cards->isEditing())
            m_edPassword->clear();
        // A password can be typed only against a current row.
        m_edPassword->setEnabled(m_cards->isOpen() && m_cards->currentRow() >= 0);
    });
    // Typing a password puts the row into editing, so the page can be saved even when no bound
    // field changed.
    connect(m_edPassword, &QLineEdit::textEdited, this, [this] {
        if (!m_cards->isEditing())
            guarded([this] { m_cards->edit(); });
    });

    auto *store = new StorePage(
        this, m_cards, QStringLiteral("CARDNO"),
        [this](const QString &original) {
            const auto t = [this](const char *c) { return m_cards->text(QString::fromLatin1(c)).trimmed(); };
            // The kind is saved as held in the row; this page shows it but doesn't change it.
            const CardInfo card{.cardNo = t("CARDNO"),
                                .mtno = t("MTNO"),
                                .cardKind = t("ISMEMCard"),
                                .cardName = t("CARDNAME"),
                                .idCard = t("IDCARD"),
                                .telephone = t("TELEPHONE"),
                                .memUnit = t("MEMUNIT"),
                                .address = t("ADRESS"),
                                .remark = t("Remark")};
            return SaveMemberCard(database(), original, card, m_edPassword->text(), operatorNo());
        },
        [](const QString &key) { return DeleteMemberCard(database(), key, operatorNo()); });
    PageButtons buttons = store->buttons();
    // Add is replaced so that a new row starts with the chosen type and a kind already filled in.
    buttons.onAdd = [this] { addCard(); };
    setPageButtons(n, buttons);
}

void TfrmPageInputhy::addCard() {
    // Ignored while a row is being edited or the table is closed.
    if (m_cards->isEditing() || !m_cards->isOpen())
        return;
    // A type must have been browsed on page 1 first; otherwise only a message is shown.
    if (m_typeNo.isEmpty()) {
        Messages::info(this, tr8(mt::NoTypeChosen));
        return;
    }
    // A new card is of the kind of the card selected before it.
    const QString kind = m_cards->currentRow() >= 0 ? m_cards->text(QStringLiteral("ISMEMCard")).trimmed()
                                                    : cardkind::StoredValue;
    m_cards->append();
    m_cards->setFieldValue(QStringLiteral("MTNO"), m_typeNo);
    m_cards->setFieldValue(QStringLiteral("CARDTYPE"), m_typeName);
    // If the selected card had a blank kind, or no card was selected, the new card gets
    // cardkind::StoredValue.
    m_cards->setFieldValue(QStringLiteral("ISMEMCard"), kind.isEmpty() ? cardkind::StoredValue : kind);
    m_edCardNo->setFocus();
}

void TfrmPageInputhy::buildUse() {
    m_use = new EditableTable(this);
    m_use->setObjectName(QStringLiteral("qyUse"));
    m_use->setTable(QStringLiteral("BMEMBER"), {QStringLiteral("CARDNO")});
    // Reads the balance and term columns for page 3 only.
    m_use->setSelect(QStringLiteral("SELECT CARDNO, CARDNAME, enddate, ISMEMCard, REBATE, RemainMoney, "
                                    "CONSUMEMONEY FROM BMEMBER ORDER BY CARDNO"));
    ColumnDef kind = shown("ISMEMCard", mt::KindGroup);
    kind.display = kindText;
    // Unlike the other shown figures, the kind is marked stored, because the radio buttons below
    // set it.
    kind.stored = true;
    m_use->setColumns({
        shown("CARDNO", mt::CardNo),
        shown("CARDNAME", mt::CardName),
        shown("enddate", "终止日期", ColumnKind::DateTime),
        kind,
        {.name = QStringLiteral("REBATE"), .caption = tr8("折扣率"), .kind = ColumnKind::Integer},
        shown("RemainMoney", "剩余金额", ColumnKind::Money),
        shown("CONSUMEMONEY", "已消费", ColumnKind::Money),
    });

    const int n = addPage(tr8(mt::PageUse), m_use);
    pageGrid(n)->setColumnWidths({100, 100, 160, 80, 70, 110, 110});
    for (const auto &[column, label] :
         {std::pair{"CARDNO", "卡    号："}, std::pair{"CARDNAME", "姓    名："},
          std::pair{"enddate", "终止日期："}}) {
        QLineEdit *e = addEntry(n, QString::fromLatin1(column), tr8(label));
        e->setReadOnly(true);
        e->setMaximumWidth(200);
    }
    addEntry(n, QStringLiteral("REBATE"), tr8("折 扣 率：（%）"))->setMaximumWidth(80);
    for (const auto &[column, label] :
         {std::pair{"RemainMoney", "剩余金额："}, std::pair{"CONSUMEMONEY", "已 消 费："}}) {
        QLineEdit *e = addEntry(n, QString::fromLatin1(column), tr8(label));
        e->setReadOnly(true);
        e->setMaximumWidth(200);
    }
    auto *group = new QGroupBox(tr8(mt::KindGroup), page(n));
    auto *row = new QHBoxLayout(group);
    m_rbStoredValue = new QRadioButton(tr8(mt::StoredValue), group);
    m_rbStoredValue->setObjectName(QStringLiteral("rbStoredValue"));
    m_rbPoints = new QRadioButton(tr8(mt::Points), group);
    m_rbPoints->setObjectName(QStringLiteral("rbPoints"));
    row->addWidget(m_rbStoredValue);
    row->addWidget(m_rbPoints);
    row->addStretch();
    entryForm(n)->addRow(QString(), group);
    pageLayout(n)->addWidget(note(page(n), mt::UseNote));

    connect(m_use, &EditableTable::fieldsChanged, this, [this] {
        const bool points = usePointsCard();
        // The blockers keep these programmatic checks from firing toggled, which would write the
        // kind back into the row.
        const QSignalBlocker a(m_rbStoredValue), b(m_rbPoints);
        m_rbPoints->setChecked(points);
        m_rbStoredValue->setChecked(!points);
        const bool row = m_use->isOpen() && m_use->currentRow() >= 0;
        m_rbPoints->setEnabled(row);
        m_rbStoredValue->setEnabled(row);
        // The Add label is refreshed only while page 3 is current.
        if (currentPage() == UsePage)
            adjustButtons(UsePage);
    });
    connect(m_rbPoints, &QRadioButton::toggled, this, [this](bool on) {
        // Only rbPoints is connected: checking stored value unchecks rbPoints in the same group
        // and fires toggled(false). The comparison skips writing a kind the row already has.
        if (m_use->currentRow() >= 0 && usePointsCard() != on)
            guarded([this, on] {
                m_use->setFieldValue(QStringLiteral("ISMEMCard"),
                                     on ? cardkind::Points : cardkind::StoredValue);
            });
    });

    auto *store = new StorePage(
        this, m_use, QStringLiteral("CARDNO"),
        [this](const QString &original) {
            bool number = false;
            // A rebate that isn't a whole number is refused here with the range message, before
            // SaveCardTerms is reached.
            const int rebate = m_use->fieldText(QStringLiteral("REBATE")).trimmed().toInt(&number);
            if (!number)
                return StepResult::refused(tr8(mt::RebateRange));
            return SaveCardTerms(database(), original, rebate,
                                 m_use->text(QStringLiteral("ISMEMCard")).trimmed(), operatorNo());
        },
        {});
    PageButtons buttons = store->buttons();
    buttons.add = tr8(mt::TopUp);
    buttons.del = tr8(mt::Query);
    buttons.onAdd = [this] { moveBalance(); };
    buttons.onDelete = [this] { openQuery(); };
    buttons.alwaysEnabled = true;
    setPageButtons(n, buttons);
}

// "查询": the member query on the card chosen, or on every card when none is.
void TfrmPageInputhy::openQuery() {
    if (!CheckRight(QStringLiteral("miQyMem")))
        return;
    const QString cardNo = m_use->currentRow() >= 0 ? m_use->text(QStringLiteral("CARDNO")).trimmed() : QString();
    const ActivationHold hold(this);
    TfrmQueryhy query(this, cardNo);
    query.exec();
}

// False when no row is current.
bool TfrmPageInputhy::usePointsCard() const {
    return m_use->currentRow() >= 0 && m_use->text(QStringLiteral("ISMEMCard")).trimmed() == cardkind::Points;
}

void TfrmPageInputhy::moveBalance() {
    if (!m_use->isOpen() || m_use->currentRow() < 0 || m_use->isEditing())
        return;
    const QString card = m_use->text(QStringLiteral("CARDNO"));
    // A points card gets a deduction; any other kind gets a top-up.
    const AmountStep step = usePointsCard() ? AmountStep::Deduct : AmountStep::TopUp;
    {
        const ActivationHold hold(this);
        if (!AskAccountAmount(this, step, card, m_use->text(QStringLiteral("CARDNAME"))))
            return;
    }
    // Re-reads so the new balance shows, then returns to the same card by its number.
    m_use->reopen();
    m_use->locate({card});
}

void TfrmPageInputhy::adjustButtons(int n) {
    // Add reads Deduct for a points card and TopUp otherwise, matching the step moveBalance will
    // take.
    if (n == UsePage)
        btnAdd()->setText(tr8(usePointsCard() ? mt::Deduct : mt::TopUp));
}

void TfrmPageInputhy::pageShown(int n) {
    // Pages 2 and 3 show the same cards: each shows what the other saved.
    if ((n == CardsPage || n == UsePage) && pageTable(n)->isOpen() && !pageTable(n)->isEditing()) {
        // The key is taken before the re-read; it is empty when no row is current, and then no row
        // is located.
        const QVariantList key = pageTable(n)->keyValues();
        pageTable(n)->reopen();
        if (!key.isEmpty())
            pageTable(n)->locate(key);
    }
}

// The caller owns the dialog.
std::unique_ptr<QDialog> makeMemberSet(QWidget *owner) {
    return std::make_unique<TfrmPageInputhy>(owner);
}

} // namespace vz
