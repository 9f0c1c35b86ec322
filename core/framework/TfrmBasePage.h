#pragma once

#include "TfrmBase.h"

#include <functional>

class QPushButton;
class QTabWidget;

namespace vz {

// Tabbed page screen: pages in pcPage, a help button, four generic buttons bit1..bit4 whose
// caption and step the concrete screen sets per page, and "退出". A button without a step on
// the current page is hidden:
//
//   int n = addPage("查询");
//   setPageButton(n, 1, "刷新", [this] { refresh(); });
class TfrmBasePage : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBasePage(QWidget *parent = nullptr, const QString &caption = {});
    ~TfrmBasePage() override;

    // Adds page n (from 1, returned) with an empty vertical layout.
    int addPage(const QString &title, QWidget *content = nullptr);
    QWidget *page(int n) const;
    // Button i (1..4) on page n.
    void setPageButton(int n, int i, const QString &caption, std::function<void()> step);
    QTabWidget *pcPage() const { return m_pages; }
    QPushButton *bit(int i) const { return i >= 1 && i <= 4 ? m_bits[i - 1] : nullptr; }
    QPushButton *btnHelp() const { return m_help; }
    QPushButton *btnExit() const { return m_exit; }
    int currentPage() const;
    void setCurrentPage(int n);

protected:
    // After page n became current and the buttons took its captions.
    virtual void pageShown(int n) { Q_UNUSED(n); }

private:
    struct PageSteps;
    void showButtonsOf(int index);
    QTabWidget *m_pages = nullptr;
    QPushButton *m_bits[4] = {};
    QPushButton *m_help = nullptr;
    QPushButton *m_exit = nullptr;
    QList<PageSteps *> m_steps;
};

} // namespace vz
