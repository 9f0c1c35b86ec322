#pragma once

#include "TfrmBaseMenu.h"

class QListWidget;
class QListWidgetItem;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace vz {

class OpeningChecklistPanel;

// The hub of the program: every function is an action reachable from the menu bar, the
// toolbar, the two icon lists and the function keys.
class TfrmMenu : public TfrmBaseMenu {
    Q_OBJECT
public:
    explicit TfrmMenu(QWidget *parent = nullptr);

    QMenuBar *menuBar() const { return m_menuBar; }
    QToolBar *toolBar() const { return m_toolBar; }
    QListWidget *lvMenu() const { return m_lvMenu; }
    QListWidget *lvMenuList() const { return m_lvMenuList; }
    QToolButton *helpButton() const { return m_help; }
    OpeningChecklistPanel *openingChecklist() const { return m_opening; }

    // Runs what the named action stands for; the actions' triggers end here.
    void execute(const QString &action);

protected:
    void FormActivate() override;
    void escapePressed() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void buildMenuBar();
    void buildToolBar();
    void buildLists();
    void lvMenuSelectionChanged();
    void fillMenuList(int group);
    void syncMenuList();
    void lvMenuListClick(QListWidgetItem *item);
    void rebuildCaption();
    void afterScreen();
    void openAutoDayOver();

    void miOrderPosExecute();
    void miDestoryOperExecute();
    void miReloginExecute();
    void miUpdatePassExecute();
    void miExitExecute();

    QMenuBar *m_menuBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_help = nullptr;
    QListWidget *m_lvMenu = nullptr;
    QListWidget *m_lvMenuList = nullptr;
    OpeningChecklistPanel *m_opening = nullptr;
    int m_lastGroup = 0;
    // The business date for which the automatic day close was last offered.
    QString m_autoDayOfferedFor;
};

} // namespace vz
