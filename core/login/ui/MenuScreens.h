#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace vz {

// Creates the screen an action opens, owned by the main window; nullptr opens nothing.
using ScreenFactory = std::function<std::unique_ptr<QDialog>(QWidget *owner)>;

// The table from a main-window action to the screen it opens. The application core fills in
// its own screens; each subsystem adds its screens at start-up. An action without a screen
// shows that the function is not in this version.
class MenuScreens {
public:
    // Key of the automatic day close, opened by the main window itself.
    static constexpr const char *AutoDayOver = "TfrmAutoDayOver";
    // The reception desk map opened to look only, by the dispatch board.
    static constexpr const char *ReceptionLookOnly = "TfrmReserveDishes.lookOnly";

    static void set(const QString &action, ScreenFactory factory);
    static ScreenFactory get(const QString &action);
    // Opens the screen of the action modally and destroys it when it closes.
    static void open(const QString &action, QWidget *owner);
    // The same, on the given page of a tabbed screen.
    static void open(const QString &action, QWidget *owner, int page);
};

void ShowNotInThisVersion(QWidget *parent);

} // namespace vz
