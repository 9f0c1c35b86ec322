#pragma once

#include "BoardStore.h"
#include "TfrmBasePage.h"
#include "TfrmOutRoom.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vz {

// "吧厨查询": every line of the day with its delivery mark (tab "F1 所有点单"), this
// workstation's lines with reprinting ("F2 本地点单") and its lines still to be served out
// ("F5 酒菜出品"). The typed filters work on the loaded rows, never in a statement.
class TfrmQyBar : public TfrmBasePage {
    Q_OBJECT
public:
    explicit TfrmQyBar(QWidget *parent = nullptr);
    ~TfrmQyBar() override;

    static constexpr int AllPage = 1;
    static constexpr int LocalPage = 2;
    static constexpr int OutPage = 3;

    void setTicketPrinters(TicketPrinterFactory printers);
    bool ticketRunning() const;

    DispatchGrid *grid(int page) const;
    QLineEdit *edit(const char *objectName) const;
    QCheckBox *cbStation() const { return m_cbStation; }
    QComboBox *lcbStation() const { return m_station; }
    QLabel *lbFailure() const { return m_failure; }

    void AllQueryClick();   // tab 1 "查询"
    void SendClick();       // "传菜"
    void LocalQueryClick(); // tab 2 "查询"
    void PrintListClick();  // "打印"
    void PrintOneClick();   // "小票"
    void OutClick();        // "出品"
    void AllOutClick();     // "全出"
    void reload(int page);

protected:
    void FormActivate() override;
    void pageShown(int n) override;
    void escapePressed() override { reject(); }

private:
    QWidget *buildAllPage();
    QWidget *buildLocalPage();
    QWidget *buildOutPage();
    DispatchListFilter localFilter() const;
    void runFinished(const TicketRunResult &result);

    std::unique_ptr<DispatchGrid> m_grids[3];
    QList<DispatchLine> m_allLines;   // tab 1 as read, before the desk filter
    QList<DispatchLine> m_localLines; // tab 2 as read
    DispatchListFilter m_allFilter;   // the filters of the last "查询": a re-read keeps them,
    DispatchListFilter m_localFilter; // whatever has been typed since
    QLineEdit *m_allDesk = nullptr;
    QLineEdit *m_desk = nullptr;
    QLineEdit *m_dish = nullptr;
    QLineEdit *m_operator = nullptr;
    QCheckBox *m_cbStation = nullptr;
    QComboBox *m_station = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_failure = nullptr;
    AutoTicketRunner *m_runner = nullptr; // the reprints, off the window's thread
};

// Main-window action miOutQuery.
std::unique_ptr<QDialog> makeQyBar(QWidget *owner);

} // namespace vz
