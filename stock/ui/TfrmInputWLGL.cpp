/*
 * A dialog with four tabs, one per material document kind. Each tab lists this workstation's
 * pending documents from the scratch store, with a header form and a lines grid for the selected
 * document. Choosing a row loads it through showDocument, with m_filling set so that filling the
 * form does not count as an edit. Typing into the form enters editing mode, which locks the list,
 * the tabs and the non-editing buttons until OK saves the header or Cancel drops it. Lines are
 * edited in TfrmQueryhpmx only after the header is saved. Execute posts the current document to
 * the shared database, and Print previews the last document executed here.
 */
#include "TfrmInputWLGL.h"

#include "MaterialTexts.h"
#include "MaterialWidgets.h"
#include "Messages.h"
#include "ReportPreview.h"
#include "StockLimits.h"
#include "StockStore.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmQueryhpmx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace {

namespace mt = texts::material;

// The text keys that differ by kind: the tab caption, the list box title, the list's store column
// caption and the form's store label. Only purchases use different words for the column and the
// label.
struct KindWords {
    DocKind kind;
    const char *page;
    const char *title;
    const char *storeColumn;
    const char *storeEntry;
};

// The constructor reads this table by page index and buildPage reads it by int(kind). So the entry
// at position i must hold the kind whose value is i, and the order must also match m_pages.
constexpr KindWords Kinds[] = {
    {DocKind::Purchase, mt::PagePurchase, mt::TitlePurchase, mt::StorePurchase, mt::StoreReceiving},
    {DocKind::Return, mt::PageReturn, mt::TitleReturn, mt::StoreReturn, mt::StoreReturn},
    {DocKind::Transfer, mt::PageTransfer, mt::TitleTransfer, mt::StoreTransferOut, mt::StoreTransferOut},
    {DocKind::WriteOff, mt::PageWriteOff, mt::TitleWriteOff, mt::StoreWriteOff, mt::StoreWriteOff},
};

} // namespace

TfrmInputWLGL::TfrmInputWLGL(QWidget *parent) : TfrmBase(parent, tr8(mt::Caption)) {
    setObjectName(QStringLiteral("TfrmInputWLGL"));
    setReportTitle(tr8(mt::Report));
    setHelpTopic(tr8(mt::Help));
    // The code-to-name lists are loaded once. NameOf shows the raw code for any code that is
    // missing from them.
    guardedQuiet([this] {
        m_stores = LoadStores(shared());
        m_suppliers = LoadSupplierShortNames(shared());
        m_staff = LoadStaffNames(shared());
        m_operators = LoadOperatorNames(shared());
    });

    auto *outer = new QVBoxLayout(pnBaseHint());
    outer->setContentsMargins(4, 4, 4, 4);
    m_tabs = new QTabWidget(pnBaseHint());
    m_tabs->setObjectName(QStringLiteral("pcWL"));
    outer->addWidget(m_tabs, 1);
    for (int i = 0; i < 4; ++i) {
        // The kind is set before buildPage, which reads it to choose the page's words and its
        // extra transfer widgets.
        m_pages[i].kind = Kinds[i].kind;
        buildPage(m_pages[i], tr8(Kinds[i].page));
    }

    auto *row = new QHBoxLayout;
    m_adjustCost = new QCheckBox(tr8(mt::AdjustCost), pnBaseHint());
    m_adjustCost->setObjectName(QStringLiteral("cbAdjustCost"));
    row->addWidget(m_adjustCost);
    row->addStretch(1);
    m_buttons = AddEntryButtons(this, row, mt::ExecuteButton, mt::PrintButton);
    outer->addLayout(row);

    // Changing tabs drops any add in progress and leaves editing mode, then lists the new tab's
    // documents. The tab bar is locked while editing, so unsaved headers are not carried across.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        m_adding = false;
        setEditing(false);
        guarded([this] { reloadPage(); });
    });
    // The start state is browsing the first tab.
    setEditing(false);
    guardedQuiet([this] { reloadPage(); });
    resize(1000, 680);
}

void TfrmInputWLGL::buildPage(Page &p, const QString &caption) {
    const KindWords &w = Kinds[int(p.kind)];
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *list = new QGroupBox(tr8(w.title), page);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(4, 4, 4, 4);
    // The list has ten columns, or eleven for a transfer with its receiving store. The fifth
    // column holds the supplier for a purchase and the unit for the other kinds.
    QStringList titles = {tr8(mt::ColSerial), tr8(w.storeColumn)};
    if (p.kind == DocKind::Transfer)
        titles << tr8(mt::StoreTransferIn);
    titles << tr8(mt::ColPaperNo) << tr8(p.kind == DocKind::Purchase ? mt::ColSupplier : mt::ColUnitShort)
           << tr8(mt::ColStaff) << tr8(mt::ColDocDate) << tr8(mt::ColTotal) << tr8(mt::ColRemark)
           << tr8(mt::ColOperator) << tr8(mt::ColSavedAt);
    p.docs = MakeGrid(list, QStringLiteral("grDocs"), titles);
    p.docs->setColumnWidth(0, SerialColumnWidth);
    // The last column is the saved-at time, which carries seconds and so needs the extra width.
    p.docs->setColumnWidth(titles.size() - 1, 130);
    listLayout->addWidget(p.docs);
    layout->addWidget(list, 2);

    auto *header = new QWidget(page);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    p.jhno = new QLineEdit(header);
    p.jhno->setObjectName(QStringLiteral("edJHNO"));
    p.jhno->setMaxLength(limits::PaperNoLength);
    p.supplier = MakeCodeBox(header, QStringLiteral("cbSupplier"), m_suppliers);
    p.staff = MakeCodeBox(header, QStringLiteral("cbStaff"), m_staff);
    p.remark = new QLineEdit(header);
    p.remark->setObjectName(QStringLiteral("edRemark"));
    p.remark->setMaxLength(limits::MaterialRemarkLength);
    // A new form starts at today's date; showDocument resets it to today whenever no document is
    // loaded.
    p.date = new QDateEdit(QDate::currentDate(), header);
    p.date->setObjectName(QStringLiteral("dtDJDATE"));
    p.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    p.date->setCalendarPopup(true);
    p.store = MakeCodeBox(header, QStringLiteral("cbStore"), m_stores);
    form->addRow(tr8(mt::EntryPaperNo), p.jhno);
    form->addRow(tr8(mt::EntrySupplier), p.supplier);
    form->addRow(tr8(mt::EntryStaff), p.staff);
    form->addRow(tr8(mt::EntryRemark), p.remark);
    form->addRow(tr8(mt::EntryDocDate), p.date);
    form->addRow(tr8(w.storeEntry), p.store);
    // Only the transfer page gets a receiving store. On the other pages inStore stays null, and
    // every use of it checks for that.
    if (p.kind == DocKind::Transfer) {
        p.inStore = MakeCodeBox(header, QStringLiteral("cbInStore"), m_stores);
        form->addRow(tr8(mt::StoreTransferIn), p.inStore);
    }
    headerRow->addLayout(form, 0);
    auto *linesBox = new QGroupBox(tr8(mt::LinesBox), header);
    auto *linesLayout = new QHBoxLayout(linesBox);
    linesLayout->setContentsMargins(4, 4, 4, 4);
    p.lines = MakeGrid(linesBox, QStringLiteral("grLines"),
                       {tr8(mt::ColNo), tr8(mt::ColName), tr8(mt::ColUnit), tr8(mt::ColPrice),
                        tr8(mt::ColQuantity), tr8(mt::ColAmount), tr8(mt::ColNote)});
    linesLayout->addWidget(p.lines, 1);
    p.linesButton = new QPushButton(tr8(mt::LinesButton), linesBox);
    p.linesButton->setObjectName(QStringLiteral("btnLines"));
    p.linesButton->setFixedWidth(32);
    linesLayout->addWidget(p.linesButton, 0, Qt::AlignTop);
    headerRow->addWidget(linesBox, 1);
    layout->addWidget(header, 3);
    m_tabs->addTab(page, caption);

    // Shared by every header field. When a field changes because showDocument or AddClick is
    // filling it, m_filling is set and the change is ignored.
    auto edited = [this] {
        if (!m_filling)
            setEditing(true);
    };
    connect(p.jhno, &QLineEdit::textEdited, this, edited);
    connect(p.remark, &QLineEdit::textEdited, this, edited);
    connect(p.date, &QDateEdit::dateChanged, this, edited);
    // The null inStore of a non-transfer page is skipped here.
    for (QComboBox *box : {p.supplier, p.staff, p.store, p.inStore})
        if (box)
            connect(box, &QComboBox::currentIndexChanged, this, edited);
    // A row change while adding is ignored, so that another document cannot be loaded over the
    // blank header being typed.
    connect(p.docs, &QTableWidget::currentCellChanged, this, [this] {
        if (m_adding)
            return;
        setEditing(false);
        guarded([this] { showDocument(); });
    });
    connect(p.linesButton, &QPushButton::clicked, this, &TfrmInputWLGL::LinesClick);
}

const TfrmInputWLGL::Page &TfrmInputWLGL::currentPage() const {
    // currentIndex() is -1 only when there are no tabs; max falls back to the first page.
    return m_pages.at(std::max(0, m_tabs->currentIndex()));
}

QString TfrmInputWLGL::currentWlno() const {
    // While adding, no document is current. That way showDocument clears the form and saveHeader
    // starts a new document.
    return m_adding ? QString() : CurrentKey(currentPage().docs);
}

// In editing mode only OK and Cancel work. The document grids and the tab bar are locked so that
// the header being typed cannot be left unsaved. Print is left as it is.
void TfrmInputWLGL::setEditing(bool editing) {
    m_editing = editing;
    m_buttons.add->setEnabled(!editing);
    m_buttons.remove->setEnabled(!editing);
    m_buttons.ok->setEnabled(editing);
    m_buttons.cancel->setEnabled(editing);
    m_buttons.execute->setEnabled(!editing);
    for (Page &p : m_pages)
        p.docs->setEnabled(!editing);
    m_tabs->tabBar()->setEnabled(!editing);
}

void TfrmInputWLGL::reloadPage(const QString &select) {
    const Page &p = currentPage();
    // An explicit key wins; otherwise the selection in place before the reload is kept.
    const QString keep = select.isEmpty() ? CurrentKey(p.docs) : select;
    QList<QStringList> rows;
    QStringList keys;
    // Codes are stored on each document; the grid shows their names. Each row's key is its WLNO.
    for (const MaterialDocument &d : LoadPendingDocuments(scratch(), p.kind)) {
        QStringList row = {d.WLNO, NameOf(m_stores, d.STNO)};
        if (p.kind == DocKind::Transfer)
            row << NameOf(m_stores, d.inSTNO);
        row << d.JHNO << NameOf(m_suppliers, d.UINO) << NameOf(m_staff, d.ZYNO)
            << d.DJDATE.toString(QStringLiteral("yyyy-MM-dd")) << d.TOTALMONEY.toString(2) << d.REMARK
            << NameOf(m_operators, d.BNNO) << d.CZDATE.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        rows << row;
        keys << d.WLNO;
    }
    FillGrid(p.docs, rows, keys);
    // Signals are blocked so that these moves do not each reload the form. Row 0 is chosen first,
    // so if the kept key is gone (for example, just deleted) the first document stays selected.
    // showDocument then runs once for whichever row is current.
    if (!rows.isEmpty()) {
        const QSignalBlocker block(p.docs);
        p.docs->setCurrentCell(0, 0);
        SelectKey(p.docs, keep);
    }
    showDocument();
}

void TfrmInputWLGL::showDocument() {
    const Page &p = currentPage();
    const QString wlno = currentWlno();
    // With no key, or a key no longer pending, doc is empty, the form is cleared and the date
    // falls back to today.
    const std::optional<MaterialDocument> doc =
        wlno.isEmpty() ? std::nullopt : LoadPendingDocument(scratch(), wlno);
    // Marks the form as being filled by code, so the edited handler does not switch on editing
    // mode.
    m_filling = true;
    p.jhno->setText(doc ? doc->JHNO : QString());
    ChooseCode(p.supplier, doc ? doc->UINO : QString());
    ChooseCode(p.staff, doc ? doc->ZYNO : QString());
    p.remark->setText(doc ? doc->REMARK : QString());
    // A stored date that is not valid also shows as today.
    p.date->setDate(doc && doc->DJDATE.isValid() ? doc->DJDATE : QDate::currentDate());
    ChooseCode(p.store, doc ? doc->STNO : QString());
    if (p.inStore)
        ChooseCode(p.inStore, doc ? doc->inSTNO : QString());
    m_filling = false;
    // Lines are listed only for a loaded document. Price and amount show two decimals; the
    // quantity uses its own format.
    QList<QStringList> rows;
    if (doc)
        for (const MaterialLine &l : LoadPendingLines(scratch(), wlno))
            rows << QStringList{l.FOODNO,        l.FOODNAME,       l.UNIT,  l.DJ.toString(2),
                                l.SL.toString(), l.JE.toString(2), l.REMARK};
    FillGrid(p.lines, rows);
}

// m_adding goes first so that showDocument clears the form. The store is then preset to the
// opening stock store, under m_filling so that this choice is not counted as an edit.
void TfrmInputWLGL::AddClick() {
    guarded([this] {
        m_adding = true;
        showDocument();
        const Page &p = currentPage();
        m_filling = true;
        ChooseCode(p.store, QString::fromLatin1(OpeningStockStore));
        m_filling = false;
        setEditing(true);
        p.jhno->setFocus();
    });
}

void TfrmInputWLGL::OkClick() {
    guarded([this] { saveHeader(); });
}

// A changed document starts from its stored copy, so fields the form does not show are carried
// over; a new one starts blank. After a save, the list is reloaded and doc.WLNO is selected.
bool TfrmInputWLGL::saveHeader() {
    const Page &p = currentPage();
    MaterialDocument doc;
    if (!m_adding) {
        const std::optional<MaterialDocument> old = LoadPendingDocument(scratch(), currentWlno());
        if (old)
            doc = *old;
    }
    doc.kind = p.kind;
    doc.JHNO = p.jhno->text().trimmed();
    doc.UINO = ChosenCode(p.supplier);
    doc.ZYNO = ChosenCode(p.staff);
    doc.REMARK = p.remark->text().trimmed();
    doc.DJDATE = p.date->date();
    doc.STNO = ChosenCode(p.store);
    doc.inSTNO = p.inStore ? ChosenCode(p.inStore) : QString();
    const StepResult r =
        SavePendingDocument(shared(), scratch(), doc, TfrmBaseDataModule::instance().Context.OperatorNo);
    // On refusal, editing mode and m_adding stay as they were, so the typed header can be
    // corrected and saved again.
    if (!r) {
        Messages::info(this, r.message);
        return false;
    }
    m_adding = false;
    setEditing(false);
    reloadPage(doc.WLNO);
    return true;
}

// Drops the typed changes by reloading the current document, or a cleared form if none is left.
void TfrmInputWLGL::CancelClick() {
    guarded([this] {
        m_adding = false;
        setEditing(false);
        showDocument();
    });
}

// Nothing happens with no document selected or while adding. The document is deleted from the
// scratch store only, after confirmation. The reload then falls back to the first row.
void TfrmInputWLGL::DeleteClick() {
    guarded([this] {
        const QString wlno = currentWlno();
        if (wlno.isEmpty())
            return;
        if (Messages::show(this, {tr8(texts::AskDelete), tr8(texts::QuestionCaption), QMessageBox::Question,
                                  QMessageBox::Ok | QMessageBox::Cancel}) != QMessageBox::Ok)
            return;
        DeletePendingDocument(scratch(), wlno);
        reloadPage();
    });
}

// If saving the header is refused, the lines are not opened. After a save the new document is
// current, so its lines open.
void TfrmInputWLGL::LinesClick() {
    guarded([this] {
        // Lines belong to a saved document: a header being typed is saved first, as "确定" would.
        if (m_editing && !saveHeader())
            return;
        const QString wlno = currentWlno();
        if (wlno.isEmpty())
            return;
        {
            // The inner block destroys the dialog before the total is worked out again and the
            // page is reloaded.
            TfrmQueryhpmx dialog(wlno, currentPage().kind, this);
            dialog.exec();
        }
        // The document's total is recomputed from its lines, so the list's total column reflects
        // the edit.
        TotalPendingDocument(scratch(), wlno);
        reloadPage(wlno);
    });
}

// The cost-adjust check box is passed as it stands when Execute is pressed.
void TfrmInputWLGL::ExecuteClick() {
    guarded([this] {
        const QString wlno = currentWlno();
        if (wlno.isEmpty())
            return;
        if (Messages::show(this, {tr8(mt::AskExecute), tr8(texts::QuestionCaption), QMessageBox::Question,
                                  QMessageBox::Ok | QMessageBox::Cancel}) != QMessageBox::Ok)
            return;
        ExecuteResult r;
        try {
            r = ExecuteDocument(shared(), scratch(), wlno, TfrmBaseDataModule::instance().Context.OperatorNo,
                                m_adjustCost->isChecked());
        } catch (const DbError &e) {
            // A lock wait is told as busy; any other failure goes on to guarded.
            Messages::info(this, BusyOrRethrow(e, mt::SystemBusy));
            return;
        }
        // There are three outcomes: a refused step shows its message, an already executed document
        // shows a note, and a new execution is remembered for Print. The list is reloaded in each
        // of them.
        if (!r.step) {
            Messages::info(this, r.step.message);
        } else if (r.alreadyExecuted) {
            Messages::info(this, r.note);
        } else {
            m_lastExecuted = wlno;
            Messages::info(this, r.note.isEmpty() ? tr8(mt::Executed) : r.note);
        }
        reloadPage();
    });
}

// Until a document has been executed in this window, Print does nothing. After that it previews
// the last one by its WLNO.
void TfrmInputWLGL::PrintClick() {
    if (m_lastExecuted.isEmpty())
        return;
    guarded([this] {
        ShowReportPreview(QString::fromLatin1(mt::RepWL), this, {{QStringLiteral("WLNO"), m_lastExecuted}});
    });
}

std::unique_ptr<QDialog> makeMaterialDocuments(QWidget *owner) {
    return std::make_unique<TfrmInputWLGL>(owner);
}

} // namespace vz
