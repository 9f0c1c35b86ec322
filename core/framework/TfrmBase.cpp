#include "TfrmBase.h"

#include "DbHealth.h"
#include "HelpWindow.h"
#include "Messages.h"
#include "Rights.h"
#include "SysVariables.h"
#include "THyHintWindow.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vz {

namespace {
// Narrower windows are small dialogs: they carry no status bar of their own.
constexpr int StatusBarMinWidth = 600;

// 300 pixels when there is room; gives way in narrow windows so that the dates are never cut.
class FirstPanel : public QLabel {
public:
    FirstPanel(int width, QWidget *parent) : QLabel(parent), m_width(width) {}
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_width;
};
} // namespace

TfrmBase::TfrmBase(QWidget *parent, const QString &caption) : QDialog(parent), m_baseCaption(caption) {
    THyHintWindow::install();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("pnBaseHint"));
    outer->addWidget(m_client, 1);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sbHintInfo"));
    m_status->setSizeGripEnabled(false);
    // Panels of 300, 200 and 50 pixels, the last one stretching.
    const int widths[3] = {300, 200, 50};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = i == 0 ? new FirstPanel(widths[0], m_status) : new QLabel(m_status);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        if (i > 0)
            m_panels[i]->setMinimumWidth(widths[i]);
        m_status->addPermanentWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    outer->addWidget(m_status);

    connect(&DbHealth::instance(), &DbHealth::reachabilityChanged, this, &TfrmBase::showReachability);
    showReachability(DbHealth::reachable());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimeHint"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmBase::tick);
    m_timer->start();
    tick();
    refreshBusiDate();
    qApp->installEventFilter(this);
}

QString TfrmBase::statusPanelText(int panel) const {
    return m_panels[panel]->text();
}

void TfrmBase::tick() {
    // The status bar clears by itself when the server answers again.
    if (!DbHealth::reachable() && TfrmBaseDataModule::exists() && TfrmBaseDataModule::instance().Database)
        TfrmBaseDataModule::instance().db().probeInBackground();
    m_panels[1]->setText(QString::fromUtf8(texts::StatusSystemDate) +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (m_panels[1]->minimumWidth() < m_panels[1]->sizeHint().width())
        fitPanels();
}

void TfrmBase::refreshBusiDate() {
    if (!TfrmBaseDataModule::exists() || !TfrmBaseDataModule::instance().Database)
        return;
    auto &dm = TfrmBaseDataModule::instance();
    dm.Context.BusiDate = GetSysVariable(dm.db(), QStringLiteral("BusiDate"));
    m_panels[2]->setText(QString::fromUtf8(texts::StatusBusiDate) + dm.Context.BusiDate);
    fitPanels();
}

void TfrmBase::showReachability(bool reachable) {
    m_panels[0]->setText(reachable ? QString() : QString::fromUtf8(texts::DatabaseUnreachable));
}

void TfrmBase::fitPanels() {
    m_panels[1]->setMinimumWidth(std::max(200, m_panels[1]->sizeHint().width()));
    m_panels[2]->setMinimumWidth(std::max(50, m_panels[2]->sizeHint().width()));
}

void TfrmBase::OpenHelpTopic(const QString &windowName, const QString &topic) {
    HelpWindow::show(this, windowName, topic);
}

bool TfrmBase::CheckRight(const QString &code) {
    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Database && HasRight(dm.db(), dm.Context.LevelNo, code))
        return true;
    Messages::info(this, QString::fromUtf8(texts::NoRight));
    return false;
}

void TfrmBase::ReportWorkstationStatus(const QString &window) {
    TfrmBaseDataModule::instance().ReportWorkstationStatus(window);
}

void TfrmBase::ClearEdits() {
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
}

void TfrmBase::showDbError(const DbError &e) {
    Messages::error(this, e.message());
}

bool TfrmBase::guarded(const std::function<void()> &step) {
    try {
        step();
        return true;
    } catch (const DbError &e) {
        // The user hears of this outage now; steps running by themselves need not repeat it.
        if (e.kind() == DbError::Kind::Lost)
            DbHealth::claimOutageReport();
        showDbError(e);
    } catch (const std::exception &e) {
        Messages::error(this, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool TfrmBase::guardedQuiet(const std::function<void()> &step) {
    const bool outermost = m_quietDepth == 0;
    if (outermost)
        m_quietRunFailed = false;
    QString text;
    bool lost = false;
    bool failed = true;
    ++m_quietDepth;
    try {
        step();
        failed = false;
    } catch (const DbError &e) {
        text = e.message();
        lost = e.kind() == DbError::Kind::Lost;
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("未知错误");
    }
    --m_quietDepth;
    if (!failed) {
        // Only a whole run without failure ends the window's episode: a part that failed
        // inside a run that went on must still not come back at every activation.
        if (outermost && !m_quietRunFailed)
            m_quietFailureShown = false;
        return true;
    }
    m_quietRunFailed = true;
    if (text.isEmpty())
        text = QStringLiteral("未知错误");
    // An outage is reported once for all windows; any other failure once per window until a
    // step of its own succeeds again. Closing the box re-activates the window and would
    // otherwise bring the same box back at once.
    const bool show = lost || !DbHealth::reachable() ? DbHealth::claimOutageReport() : !m_quietFailureShown;
    m_quietFailureShown = true;
    if (show)
        Messages::error(this, text);
    else
        QTextStream(stderr) << text << '\n';
    return false;
}

void TfrmBase::showEvent(QShowEvent *event) {
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        // A small dialog shows the dates of the window behind it instead of a cramped bar.
        m_status->setVisible(width() >= StatusBarMinWidth);
        placeOverOpener();
    }
    QDialog::showEvent(event);
    // Enter and Return must move the focus, never press a default button.
    for (auto *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void TfrmBase::placeOverOpener() {
    QWidget *opener = parentWidget() ? parentWidget()->window() : nullptr;
    if (!opener || !opener->isVisible())
        return;
    const QRect screen = opener->screen() ? opener->screen()->availableGeometry() : QRect();
    // The opener's menu bar stays in sight, its title bar as well.
    QRect area = opener->geometry();
    const int caption = opener->geometry().top() - opener->frameGeometry().top();
    if (auto *menu = opener->findChild<QMenuBar *>(); menu && menu->isVisible() && menu->window() == opener)
        area.setTop(area.top() + menu->height() + caption);
    QRect target(QPoint(), size());
    // A window nearly as large as its opener covers it down to the bottom, so that one status bar
    // shows, not two stacked; a smaller one stays centred on it.
    const bool large = height() > area.height() * 3 / 4 || width() > area.width() * 9 / 10;
    if (large && minimumSizeHint().height() <= area.height())
        target = QRect(area.topLeft(), QSize(std::max(width(), area.width()), area.height()));
    target.moveCenter(QPoint(area.center().x(), large ? area.center().y() : opener->geometry().center().y()));
    if (!screen.isEmpty()) {
        target.setWidth(std::min(target.width(), screen.width()));
        target.setHeight(std::min(target.height(), screen.height() - caption));
        target.moveLeft(std::clamp(target.left(), screen.left(), screen.right() + 1 - target.width()));
        target.moveTop(std::clamp(target.top(), screen.top() + caption, screen.bottom() + 1 - target.height()));
    }
    setGeometry(target);
}

void TfrmBase::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || m_activationHold > 0)
        return;
    if (isActiveWindow() && !m_active) {
        m_active = true;
        activate();
    } else if (!isActiveWindow() && m_active) {
        m_active = false;
        FormDeactivate();
    }
}

void TfrmBase::activate() {
    if (!m_activated && decoratesCaption() && TfrmBaseDataModule::exists()) {
        const auto &ctx = TfrmBaseDataModule::instance().Context;
        setWindowTitle(m_baseCaption + QStringLiteral("--") + ctx.UnitName + QStringLiteral("   ") +
                       QString::fromUtf8(texts::CaptionOperator) + ctx.OperatorName + QStringLiteral("  ") +
                       QString::fromUtf8(texts::CaptionLevel) + ctx.LevelName);
    }
    m_activated = true;
    guardedQuiet([this] {
        if (!m_reportTitle.isEmpty() && TfrmBaseDataModule::exists() &&
            TfrmBaseDataModule::instance().Database)
            ReportWorkstationStatus(m_reportTitle);
        FormActivate();
    });
}

bool TfrmBase::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // An ignored key travels on to the parents; only the focused control moves the focus.
    if (!w || w->window() != this || w != QApplication::focusWidget())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || w == this)
        return false;
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->animateClick();
        return true;
    }
    focusNextChild();
    return false; // the control still receives the key
}

void TfrmBase::closeEvent(QCloseEvent *event) {
    if (isVisible() && !mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmBase::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        escapePressed();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace vz
