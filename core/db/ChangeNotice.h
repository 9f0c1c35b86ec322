#pragma once

#include "Connection.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QTimer;

namespace vz {

// What a change notice names: "kind:key", e.g. "desk:A01". A screen refreshes what it shows of
// the keys it hears; AllChanged stands for anything (SQLite, a bulk step, a reconnect).
namespace ChangeKind {
inline const QString Desk = QStringLiteral("desk");
inline const QString Record = QStringLiteral("record");
inline const QString Station = QStringLiteral("station");
inline const QString Master = QStringLiteral("master");
} // namespace ChangeKind
// The keys of kind master: what a screen caches and reloads when one is named.
namespace MasterKey {
inline const QString Food = QStringLiteral("food");   // dishes, prices, set meals
inline const QString Stock = QStringLiteral("stock"); // sold-out marks, limits, day stock
inline const QString Desk = QStringLiteral("desk");   // desks and their sorts
inline const QString Department = QStringLiteral("department");
inline const QString Operator = QStringLiteral("operator");
inline const QString Workstation = QStringLiteral("workstation"); // what each workstation shows
inline const QString Handover = QStringLiteral("handover");       // receipts handed over
inline const QString Reservation = QStringLiteral("reservation");
} // namespace MasterKey
inline const QString AllChanged = QStringLiteral("all");

// Tells the other workstations, inside the caller's transaction, that kind:key changed. PostgreSQL
// delivers the notice on commit only, so a step rolled back tells nobody. On SQLite nothing is
// sent: the listeners there see any commit by its data version. Errors throw DbError.
void NotifyChange(Connection &c, const QString &kind, const QString &key);
// A step that changed more than a notice can name (the day close resetting every desk).
void NotifyAllChanged(Connection &c);

class ChangeListener;
// The listener of a connection, made on first use; one per connection, used on the connection's
// thread. It ends by itself after the connection closed.
ChangeListener &ChangesOn(Connection &c);

// The notices another workstation's commits send, heard on this workstation's connection and
// gathered for a moment, so that a burst (a whole order confirmed, a day closed) reaches the
// screens as one signal. Notices of this connection's own commits are not reported: the window
// that made a change shows it itself.
//
// PostgreSQL: listens through the driver on the connection itself. When the server closed it,
// the connection is opened again (at once if the server answers, else by a probe in the
// background), listens again and reports AllChanged, since notices sent meanwhile are lost.
// SQLite: asks PRAGMA data_version, which moves when another connection committed, and reports
// AllChanged.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    static constexpr const char *Channel = "vz_change";
    static constexpr int GatherMs = 100;
    static constexpr int CheckMs = 250;

    explicit ChangeListener(Connection &c);
    ~ChangeListener() override;

    // Whether keys (as signalled) name kind:key, or everything.
    static bool names(const QStringList &keys, const QString &kind, const QString &key);
    // The keys of one kind in keys, e.g. the desk numbers.
    static QStringList keysOf(const QStringList &keys, const QString &kind);

signals:
    // The keys heard since the last signal, sorted, each once.
    void changed(const QStringList &keys);

private:
    void heard(const QString &key);
    void check();
    void checkPostgres();
    void flush();
    // The connection was closed (and removed): its Connection object is gone too.
    bool connectionGone() const;

    Connection &m_conn;
    QString m_name;
    QTimer *m_check = nullptr;
    QTimer *m_gather = nullptr;
    QSet<QString> m_keys;
    // PostgreSQL: the connection's generation listened on (-1: not yet).
    int m_listening = -1;
    // SQLite: the data version last seen (-1: not read yet).
    qint64 m_dataVersion = -1;
};

} // namespace vz
