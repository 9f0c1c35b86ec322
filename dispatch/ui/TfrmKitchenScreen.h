#pragma once

#include "KitchenStore.h"
#include "TfrmBase.h"

#include <QSet>
#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace vz {

// "厨房显示屏": the open orders of one station as cards, oldest first, coloured by waiting time.
// A tap on a line bumps it, on a card's header the card; keys 1-9 bump the n-th card, R recalls
// the last bump. It follows the station's change notices; the timer is a slow fallback that also
// moves the waiting minutes on.
class TfrmKitchenScreen : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int FallbackMs = 60 * 1000;

    explicit TfrmKitchenScreen(const QString &osno, QWidget *parent = nullptr);
    ~TfrmKitchenScreen() override;

    const QList<KitchenCard> &cards() const { return m_cards; }
    QTimer *timer() const { return m_timer; }
    QPushButton *recallButton() const { return m_recall; }
    // The time the waiting minutes are counted to; null: the clock.
    void setNow(const QDateTime &now) { m_now = now; }

    void reload();
    void bumpCard(int index); // 0-based
    void bumpLine(qint64 id);
    void RecallClick();

protected:
    void escapePressed() override { reject(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changesHeard(const QStringList &keys);
    void showCards();
    QWidget *cardWidget(int index, const KitchenCard &card);
    int columns() const;
    double zoom() const;
    int cardWidth() const;
    QDateTime now() const;

    QString m_osno;
    ScreenSettings m_settings;
    QStringList m_desks;
    QList<KitchenCard> m_cards;
    QSet<QString> m_seen; // cards already shown: a card not among them is new
    bool m_loaded = false;
    QDateTime m_now;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_recall = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_viewport = nullptr;
    QWidget *m_board = nullptr;
    QGridLayout *m_grid = nullptr;
    QTimer *m_timer = nullptr;
    int m_shownColumns = 0;
    int m_shownCardWidth = 0;
};

// Main-window action miKitchenScreen: the screen of the station chosen among those that work on one.
std::unique_ptr<QDialog> makeKitchenScreen(QWidget *owner);

} // namespace vz
