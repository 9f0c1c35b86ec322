#include "TfrmBaseQueryOther.h"

#include "ButtonRow.h"
#include "DbGrid.h"
#include "EditableTable.h"
#include "Texts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vz {

TfrmBaseQueryOther::TfrmBaseQueryOther(QWidget *parent, const QString &caption) : TfrmBase(parent, caption) {
    auto *layout = new QVBoxLayout(pnBaseHint());
    layout->setContentsMargins(6, 6, 6, 6);
    m_pages = new QTabWidget(pnBaseHint());
    m_pages->setObjectName(QStringLiteral("pcPage"));
    layout->addWidget(m_pages, 1);

    auto *buttons = new ButtonRow(pnBaseHint());
    m_query = buttons->add("btnQuery", texts::QueryButton);
    m_print = buttons->add("btnPrint", texts::PrintButton);
    m_preview = buttons->add("btnPreview", texts::PreviewButton);
    m_exit = buttons->add("btnExit", texts::PlainExit);
    layout->addWidget(buttons);

    connect(m_query, &QPushButton::clicked, this, [this] { guarded([this] { QueryClick(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] { guarded([this] { PrintClick(); }); });
    connect(m_preview, &QPushButton::clicked, this, [this] { guarded([this] { PreviewClick(); }); });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    resize(720, 500);
}

int TfrmBaseQueryOther::addPage(const QString &title, EditableTable *table) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *criteria = new QWidget(page);
    criteria->setObjectName(QStringLiteral("pnCriteria"));
    auto *row = new QHBoxLayout(criteria);
    row->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(criteria);
    auto *grid = new DbGrid(page);
    grid->setObjectName(QStringLiteral("dgQuery"));
    if (table) {
        table->setReadOnly(true);
        grid->setTable(table);
    }
    layout->addWidget(grid, 1);
    m_pages->addTab(page, title);
    return m_pages->count();
}

QWidget *TfrmBaseQueryOther::criteriaPanel(int n) const {
    QWidget *page = m_pages->widget(n - 1);
    return page ? page->findChild<QWidget *>(QStringLiteral("pnCriteria")) : nullptr;
}

DbGrid *TfrmBaseQueryOther::pageGrid(int n) const {
    QWidget *page = m_pages->widget(n - 1);
    return page ? page->findChild<DbGrid *>(QStringLiteral("dgQuery")) : nullptr;
}

EditableTable *TfrmBaseQueryOther::pageTable(int n) const {
    DbGrid *g = pageGrid(n);
    return g ? g->table() : nullptr;
}

int TfrmBaseQueryOther::currentPage() const {
    return m_pages->currentIndex() + 1;
}

} // namespace vz
