/*
 * Builds a tabbed screen whose four bit buttons are shared by all pages and re-captioned per page.
 * Each page has a PageSteps entry at its tab index in m_steps. showButtonsOf copies the current
 * page's captions onto the buttons and hides each button that has no step. A click runs the
 * current page's step under guarded. Page and button numbers in the public methods start at 1; tab
 * indexes and m_steps start at 0.
 */
#include "TfrmBasePage.h"

#include "Texts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vz {

// One entry per page, at the page's tab index; slot i belongs to bit(i + 1). Owned by m_steps and
// deleted in the destructor.
struct TfrmBasePage::PageSteps {
    QString captions[4];
    std::function<void()> steps[4];
};

TfrmBasePage::TfrmBasePage(QWidget *parent, const QString &caption) : TfrmBase(parent, caption) {
    auto *layout = new QVBoxLayout(pnBaseHint());
    layout->setContentsMargins(6, 6, 6, 6);
    m_pages = new QTabWidget(pnBaseHint());
    m_pages->setObjectName(QStringLiteral("pcPage"));
    layout->addWidget(m_pages, 1);

    auto *buttons = new QWidget(pnBaseHint());
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 4, 0, 0);
    m_help = new QPushButton(QString::fromUtf8(texts::HelpButton), buttons);
    m_help->setObjectName(QStringLiteral("btnHelp"));
    row->addWidget(m_help);
    row->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        m_bits[i] = new QPushButton(buttons);
        m_bits[i]->setObjectName(QStringLiteral("bit%1").arg(i + 1));
        m_bits[i]->setMinimumWidth(80);
        m_bits[i]->hide();
        row->addWidget(m_bits[i]);
        connect(m_bits[i], &QPushButton::clicked, this, [this, i] {
            // The step is looked up at click time, so the button runs the step of whichever page
            // is current.
            const int index = m_pages->currentIndex();
            // A tab index without an entry (-1 when there are no pages) or an empty step does
            // nothing.
            if (index >= 0 && index < m_steps.size() && m_steps[index]->steps[i])
                guarded(m_steps[index]->steps[i]);
        });
    }
    m_exit = new QPushButton(QString::fromUtf8(texts::PlainExit), buttons);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_exit->setMinimumWidth(80);
    row->addWidget(m_exit);
    layout->addWidget(buttons);

    connect(m_help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int index) { guarded([&] { showButtonsOf(index); }); });
    resize(640, 480);
}

TfrmBasePage::~TfrmBasePage() {
    qDeleteAll(m_steps);
}

int TfrmBasePage::addPage(const QString &title, QWidget *content) {
    // A page added without content gets an empty widget with a vertical layout, which the tab
    // widget takes over.
    if (!content) {
        content = new QWidget;
        new QVBoxLayout(content);
    }
    // The entry is appended before addTab: adding the first tab makes it current and emits
    // currentChanged, and showButtonsOf must then find its entry.
    m_steps.append(new PageSteps);
    m_pages->addTab(content, title);
    // count() after the add is the new page's number from 1; the third page returns 3.
    return m_pages->count();
}

QWidget *TfrmBasePage::page(int n) const {
    // Page numbers are turned into tab indexes; page(0) asks for tab -1 and gets null.
    return m_pages->widget(n - 1);
}
int TfrmBasePage::currentPage() const {
    return m_pages->currentIndex() + 1;
}
void TfrmBasePage::setCurrentPage(int n) {
    m_pages->setCurrentIndex(n - 1);
}

void TfrmBasePage::setPageButton(int n, int i, const QString &caption, std::function<void()> step) {
    // Page or button numbers out of range are ignored without notice.
    if (n < 1 || n > m_steps.size() || i < 1 || i > 4)
        return;
    m_steps[n - 1]->captions[i - 1] = caption;
    m_steps[n - 1]->steps[i - 1] = std::move(step);
    // The buttons change now only for the current page; any other page shows its new caption when
    // it becomes current.
    if (n == currentPage())
        showButtonsOf(n - 1);
}

void TfrmBasePage::showButtonsOf(int index) {
    if (index < 0 || index >= m_steps.size())
        return;
    for (int i = 0; i < 4; ++i) {
        m_bits[i]->setText(m_steps[index]->captions[i]);
        // A caption without a step is stored but its button stays hidden; a step with an empty
        // caption shows a blank button.
        m_bits[i]->setVisible(bool(m_steps[index]->steps[i]));
    }
    pageShown(index + 1);
}

} // namespace vz
