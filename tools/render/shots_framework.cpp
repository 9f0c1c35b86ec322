// Sample screens on the framework bases, to look at their layout and captions.

#include "DbGrid.h"
#include "EditableTable.h"
#include "ShotRegistry.h"
#include "THyHintWindow.h"
#include "TInfo_form.h"
#include "TfrmBase.h"
#include "TfrmBaseInput.h"
#include "TfrmBasePageInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vz;

namespace {

// Every caption in this file is UTF-8 Chinese text, which this turns into a QString.
QString u(const char *s) {
    return QString::fromUtf8(s);
}

// A single-table input form over AREA, with one entry for each of its two columns.
class SampleInput : public TfrmBaseInput {
public:
    SampleInput() : TfrmBaseInput(nullptr, u("员工分区")) {
        auto *t = new EditableTable(this);
        // Names the table and its key column; the list below reads rows through the separate
        // select statement.
        t->setTable(QStringLiteral("AREA"), {QStringLiteral("ANO")});
        t->setSelect(QStringLiteral("SELECT * FROM AREA ORDER BY ANO"));
        // maxLength 3 and 10 bound what the entries for ANO and ANAME accept.
        t->setColumns({{.name = QStringLiteral("ANO"), .caption = u("编号"), .maxLength = 3},
                       {.name = QStringLiteral("ANAME"), .caption = u("名称"), .maxLength = 10}});
        setInputTable(t);
        addEntry(QStringLiteral("ANO"));
        addEntry(QStringLiteral("ANAME"));
    }
};

// Areas and teams as lists beside each other, the employees of the chosen team below.
class SamplePageInput : public TfrmBasePageInput {
public:
    SamplePageInput() : TfrmBasePageInput(nullptr, u("员工业绩管理")) {
        // The areas list gets a select but no setTable, as do the teams; only staff names a table
        // and key.
        auto *areas = new EditableTable(this);
        areas->setSelect(QStringLiteral("SELECT * FROM AREA ORDER BY ANO"));
        areas->setColumns({{.name = QStringLiteral("ANO"), .caption = u("编号")},
                           {.name = QStringLiteral("ANAME"), .caption = u("名称")}});
        auto *teams = new EditableTable(this);
        teams->setSelect(QStringLiteral("SELECT * FROM TEAM WHERE ANO = :ANO ORDER BY GNO"));
        // The lambda reads areas at each call, so :ANO is always the current area's ANO;
        // followMaster makes the teams list follow the areas list's row.
        teams->setParameters([areas] { return SqlParams{{QStringLiteral(":ANO"), areas->value("ANO")}}; });
        teams->followMaster(areas);
        teams->setColumns({{.name = QStringLiteral("GNO"), .caption = u("组号")},
                           {.name = QStringLiteral("GNAME"), .caption = u("组名")}});

        auto *staff = new EditableTable(this);
        staff->setTable(QStringLiteral("GZRYB"), {QStringLiteral("ZYNO")});
        staff->setSelect(QStringLiteral("SELECT * FROM GZRYB WHERE GNO = :GNO ORDER BY ZYNO"));
        // Same chain one level down: the staff rows are the employees of the current team.
        staff->setParameters([teams] { return SqlParams{{QStringLiteral(":GNO"), teams->value("GNO")}}; });
        staff->followMaster(teams);
        // GNO stays out of the grid (inGrid false); the before-post hook below fills it from the
        // current team, so a posted employee row belongs to the team shown above it.
        staff->setColumns(
            {{.name = QStringLiteral("ZYNO"), .caption = u("编号"), .maxLength = 4},
             {.name = QStringLiteral("NAME"), .caption = u("姓名"), .maxLength = 10},
             {.name = QStringLiteral("StandARD"), .caption = u("业绩"), .kind = ColumnKind::Money},
             {.name = QStringLiteral("Remark"), .caption = u("备注"), .maxLength = 50},
             {.name = QStringLiteral("GNO"), .maxLength = 3, .inGrid = false}});
        staff->setBeforePost(
            [staff, teams] { staff->setFieldValue(QStringLiteral("GNO"), teams->value("GNO")); });

        // addPage returns the page index that page(n), pageLayout(n) and addEntry(n, ...) all
        // take.
        const int n = addPage(u("提成员工"), staff);
        auto *lists = new QWidget(page(n));
        auto *row = new QHBoxLayout(lists);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(addMasterList(areas, lists));
        row->addWidget(addMasterList(teams, lists));
        // Index 0 puts the two lists above the page's other contents, with stretch factor 1.
        pageLayout(n)->insertWidget(0, lists, 1);
        addEntry(n, QStringLiteral("ZYNO"));
        addEntry(n, QStringLiteral("NAME"));
        // The third argument gives the entry a caption other than the column's grid caption.
        addEntry(n, QStringLiteral("StandARD"), u("业绩标准"));
        addEntry(n, QStringLiteral("Remark"));
        // These two pages get no table and only add their tabs.
        addPage(u("员工分组"));
        addPage(u("员工分区"));
        resize(640, 520);
    }
};

// A base form whose hint panel holds one button near the bottom middle, with a tooltip that serves
// as the hint text.
class SampleHintHost : public TfrmBase {
public:
    SampleHintHost() : TfrmBase(nullptr, u("帮助提示")) {
        auto *layout = new QVBoxLayout(pnBaseHint());
        layout->addStretch(1);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        button = new QPushButton(u("F7 结帐"), pnBaseHint());
        button->setToolTip(u("结帐：计算本台消费并收款 & 打印帐单"));
        row->addWidget(button);
        row->addStretch(1);
        layout->addLayout(row);
        layout->addSpacing(40);
        resize(420, 260);
    }
    // Public so that hintOverWindow can read the button's position and tooltip.
    QPushButton *button = nullptr;
};

// Builds the hint picture without showing the hint on screen: it grabs the host, places the hint
// at the button's center, grabs the balloon and paints it back into the host image.
QImage hintOverWindow(QWidget *w) {
    auto *host = static_cast<SampleHintHost *>(w);
    QImage image = host->grab().toImage();
    THyHintWindow hint;
    const QPoint pointer = host->button->mapTo(host, host->button->rect().center());
    // image.rect() is passed as the area the hint is placed within, so its window falls inside the
    // grabbed image.
    hint.activateHint(pointer, host->button->toolTip(), image.rect());
    const QRect at = hint.geometryOfHint().window;
    // The balloon is drawn over this copy of the host image under its window instead of over the
    // real screen.
    hint.setScreenCopy(QPixmap::fromImage(image.copy(at)));
    const QImage balloon = hint.grab().toImage();
    QPainter p(&image);
    p.drawImage(at.topLeft(), balloon);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // The pointer, so that the tail's direction can be judged.
    p.drawPolygon(
        QPolygon({pointer, pointer + QPoint(0, 14), pointer + QPoint(4, 10), pointer + QPoint(10, 10)}));
    hint.hide();
    return image;
}

// The busy window's factory, registered directly by function name.
QWidget *busyWindow() {
    auto *busy = new TInfo_form;
    // Turned off so a close does not delete the widget behind the returned pointer.
    busy->setAttribute(Qt::WA_DeleteOnClose, false);
    busy->makesplash(u("正在进行日结处理，请稍候……"));
    return busy;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("framework-input"), [] { return new SampleInput; });
    render::ShotRegistry::add(QStringLiteral("framework-pageinput"), [] { return new SamplePageInput; });
    render::ShotRegistry::add(QStringLiteral("framework-busy"), busyWindow);
    // Only this shot brings its own grab step, hintOverWindow, in place of a plain factory.
    render::ShotRegistry::add(
        QStringLiteral("framework-hint"), [] { return new SampleHintHost; }, hintOverWindow);
    return true;
}();

} // namespace
