/*
 * Builds the credit account dialog, with two pages over the same VIPMEMBER rows. The guests page
 * edits account details and saves or deletes them through a StorePage that calls SaveCreditAccount
 * and DeleteCreditAccount. The credit page writes only the limit. Its Add and Delete buttons are
 * turned into a repayment and a query. A repayment re-reads the page and returns to the same
 * account. Each page re-reads when shown, so it sees what the other saved. makeCreditSet hands out
 * the dialog as an owned pointer.
 */
#include "TfrmPageInputgz.h"

#include "EditableTable.h"
#include "MemberStore.h"
#include "MemberTexts.h"
#include "StorePage.h"
#include "Texts.h"
#include "TfrmAccountAmount.h"
#include "TfrmQuerygz.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace mt = membertexts;

TfrmPageInputgz::TfrmPageInputgz(QWidget *parent) : TfrmBasePageInput(parent, tr8(mt::CreditCaption)) {
    setObjectName(QStringLiteral("TfrmPageInputgz"));
    setReportTitle(tr8(mt::CreditCaption));
    setHelpTopic(tr8(mt::CreditHelp));
    buildGuests();
    buildCredit();

    auto *help = new QPushButton(tr8(texts::HelpButton), buttonPanel());
    help->setObjectName(QStringLiteral("btnHelp"));
    // The cast holds only while the base class gives the button panel a horizontal layout; index 0
    // puts Help first.
    static_cast<QHBoxLayout *>(buttonPanel()->layout())->insertWidget(0, help);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    resize(820, 560);
}

void TfrmPageInputgz::buildGuests() {
    m_guests = new EditableTable(this);
    m_guests->setObjectName(QStringLiteral("qyGuests"));
    // Rows are keyed by VIPNO alone.
    m_guests->setTable(QStringLiteral("VIPMEMBER"), {QStringLiteral("VIPNO")});
    m_guests->setSelect(QStringLiteral("SELECT * FROM VIPMEMBER ORDER BY VIPNO"));
    const auto text = [](const char *name, const char *caption, int length) {
        return ColumnDef{.name = QString::fromLatin1(name), .caption = tr8(caption), .maxLength = length};
    };
    ColumnDef no = text("VIPNO", mt::VipNo, memberlimits::CardNo);
    // The number can't be typed in the grid; it is entered only in the entry box, which is
    // writable only while inserting.
    no.gridEditable = false;
    m_guests->setColumns({no, text("VIPNAME", mt::CardName, memberlimits::Name),
                          text("MEMUNIT", mt::Unit, memberlimits::Unit),
                          text("TELEPHONE", mt::Telephone, memberlimits::Telephone),
                          text("ADRESS", mt::Address, memberlimits::Address),
                          text("Remark", mt::Remark, memberlimits::Remark)});

    const int n = addPage(tr8(mt::PageGuests), m_guests);
    m_edVipNo = addEntry(n, QStringLiteral("VIPNO"), tr8("编    号:"));
    m_edVipNo->setMaximumWidth(200);
    addEntry(n, QStringLiteral("VIPNAME"), tr8("姓    名："))->setMaximumWidth(200);
    addEntry(n, QStringLiteral("TELEPHONE"), tr8("电    话："))->setMaximumWidth(200);
    addEntry(n, QStringLiteral("MEMUNIT"), tr8("单    位："));
    addEntry(n, QStringLiteral("ADRESS"), tr8("地    址："));
    addEntry(n, QStringLiteral("Remark"), tr8("备    注："));
    // A stored account's number is read-only; it becomes writable only for a new row, and focus
    // moves there as insertion starts.
    connect(m_guests, &EditableTable::fieldsChanged, this,
            [this] { m_edVipNo->setReadOnly(m_guests->state() != EditableTable::State::Insert); });
    connect(m_guests, &EditableTable::stateChanged, this, [this](EditableTable::State s) {
        if (s == EditableTable::State::Insert)
            m_edVipNo->setFocus();
    });

    // The save callback gets the key the row had before editing (empty or otherwise, as StorePage
    // passes it). It hands that key to SaveCreditAccount along with each field trimmed, so an
    // edited number is saved against the old key.
    auto *store = new StorePage(
        this, m_guests, QStringLiteral("VIPNO"),
        [this](const QString &original) {
            const auto t = [this](const char *c) { return m_guests->text(QString::fromLatin1(c)).trimmed(); };
            return SaveCreditAccount(database(), original,
                                     {.vipNo = t("VIPNO"),
                                      .vipName = t("VIPNAME"),
                                      .telephone = t("TELEPHONE"),
                                      .memUnit = t("MEMUNIT"),
                                      .address = t("ADRESS"),
                                      .remark = t("Remark")},
                                     operatorNo());
        },
        [](const QString &key) { return DeleteCreditAccount(database(), key, operatorNo()); });
    // The guests page uses StorePage's own buttons unchanged.
    setPageButtons(n, store->buttons());
}

void TfrmPageInputgz::buildCredit() {
    m_credit = new EditableTable(this);
    m_credit->setObjectName(QStringLiteral("qyCredit"));
    m_credit->setTable(QStringLiteral("VIPMEMBER"), {QStringLiteral("VIPNO")});
    // Reads only the four columns the page shows, by number.
    m_credit->setSelect(
        QStringLiteral("SELECT VIPNO, VIPNAME, MAXOWEMONEY, OWEMONEY FROM VIPMEMBER ORDER BY VIPNO"));
    // Only the limit is written; the debt moves through repayments and bills alone.
    m_credit->setColumns({
        {.name = QStringLiteral("VIPNO"), .caption = tr8(mt::VipNo), .gridEditable = false, .stored = false},
        {.name = QStringLiteral("VIPNAME"),
         .caption = tr8(mt::CardName),
         .gridEditable = false,
         .stored = false},
        {.name = QStringLiteral("MAXOWEMONEY"), .caption = tr8(mt::MaxOwe), .kind = ColumnKind::Money},
        {.name = QStringLiteral("OWEMONEY"),
         .caption = tr8(mt::Owe),
         .kind = ColumnKind::Money,
         .gridEditable = false,
         .stored = false},
    });
    // A limit equal to Money() passes; only one below it is refused, and SaveRefused stops the
    // post.
    m_credit->setBeforePost([this] {
        if (m_credit->money(QStringLiteral("MAXOWEMONEY")) < Money())
            throw SaveRefused(tr8(mt::LimitNegative));
    });

    const int n = addPage(tr8(mt::PageCredit), m_credit);
    addEntry(n, QStringLiteral("MAXOWEMONEY"), tr8("挂帐上限："))->setMaximumWidth(200);
    QLineEdit *owe = addEntry(n, QStringLiteral("OWEMONEY"), tr8("挂帐金额："));
    // The debt is shown but can't be typed.
    owe->setReadOnly(true);
    owe->setMaximumWidth(200);

    // A fresh PageButtons rather than a StorePage set, so this page gets no store-backed save and
    // delete.
    PageButtons buttons;
    buttons.add = tr8(mt::Repay);
    buttons.del = tr8(mt::Query);
    buttons.onAdd = [this] { repay(); };
    buttons.onDelete = [this] { openQuery(); };
    setPageButtons(n, buttons);
}

// "查询": the credit query on the account chosen, or on every account when none is.
void TfrmPageInputgz::openQuery() {
    // Without the right, the query simply isn't opened.
    if (!CheckRight(QStringLiteral("miQyVip")))
        return;
    // An empty number, when no row is current, makes the query cover every account.
    const QString vipNo =
        m_credit->currentRow() >= 0 ? m_credit->text(QStringLiteral("VIPNO")).trimmed() : QString();
    const ActivationHold hold(this);
    TfrmQuerygz query(this, vipNo);
    query.exec();
}

void TfrmPageInputgz::repay() {
    // Ignored when the table is closed, has no current row, or is mid-edit, so no pending change
    // is lost.
    if (!m_credit->isOpen() || m_credit->currentRow() < 0 || m_credit->isEditing())
        return;
    // The number is read before the repayment dialog, since the reopen below loses the current
    // row.
    const QString no = m_credit->text(QStringLiteral("VIPNO"));
    {
        // The hold lasts only while the amount is asked, and ends before the re-read.
        const ActivationHold hold(this);
        // If the amount step returns false, nothing is re-read.
        if (!AskAccountAmount(this, AmountStep::Repay, no, m_credit->text(QStringLiteral("VIPNAME"))))
            return;
    }
    // Re-reads the rows so the new debt shows, then returns to the account just repaid by its
    // number.
    m_credit->reopen();
    m_credit->locate({no});
}

// Re-reads only an open table that isn't being edited, so an unsaved change stays on screen.
void TfrmPageInputgz::pageShown(int n) {
    // Both pages show the same accounts: each shows what the other saved.
    if (pageTable(n)->isOpen() && !pageTable(n)->isEditing())
        pageTable(n)->reopen();
}

// The caller owns the dialog.
std::unique_ptr<QDialog> makeCreditSet(QWidget *owner) {
    return std::make_unique<TfrmPageInputgz>(owner);
}

} // namespace vz
