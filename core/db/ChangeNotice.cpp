#include "ChangeNotice.h"

#include "Query.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <libpq-fe.h>

namespace vz {

namespace {
void sendNotice(Connection &c, const QString &payload) {
    // SQLite has no notices; its listeners watch the data version instead.
    if (!c.isPostgres())
        return;
    Query q(c, QStringLiteral("SELECT pg_notify('vz_change', :payload)"));
    q.bind(QStringLiteral(":payload"), payload).exec();
    q.raw().finish();
}

// By connection name: names are never used twice, so a listener outliving its connection is
// never handed to the next one.
QHash<QString, ChangeListener *> &listeners() {
    static QHash<QString, ChangeListener *> all;
    return all;
}

// libpq's view of the connection, updated whenever the driver read from it: a server that ended
// the session while the workstation only listened shows here before any statement fails.
bool serverClosed(const QSqlDatabase &db) {
    const QVariant handle = db.driver()->handle();
    const PGconn *pg = handle.isValid() && handle.data() ? *static_cast<PGconn *const *>(handle.data()) : nullptr;
    return !db.isOpen() || !pg || PQstatus(pg) == CONNECTION_BAD;
}
} // namespace

void NotifyChange(Connection &c, const QString &kind, const QString &key) {
    sendNotice(c, kind + QLatin1Char(':') + key);
}

void NotifyAllChanged(Connection &c) {
    sendNotice(c, AllChanged);
}

ChangeListener &ChangesOn(Connection &c) {
    const QString name = c.db().connectionName();
    ChangeListener *&l = listeners()[name];
    if (!l)
        l = new ChangeListener(c);
    return *l;
}

ChangeListener::ChangeListener(Connection &c) : m_conn(c), m_name(c.db().connectionName()) {
    m_gather = new QTimer(this);
    m_gather->setSingleShot(true);
    m_gather->setInterval(GatherMs);
    connect(m_gather, &QTimer::timeout, this, &ChangeListener::flush);

    m_check = new QTimer(this);
    m_check->setInterval(CheckMs);
    connect(m_check, &QTimer::timeout, this, &ChangeListener::check);
    m_check->start();

    if (m_conn.isPostgres()) {
        // The driver object stays the same when the connection is opened again.
        connect(m_conn.db().driver(), &QSqlDriver::notification, this,
                [this](const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload) {
                    // As on SQLite, where a connection never sees its own commits in the data
                    // version.
                    if (name == QLatin1String(Channel) && source == QSqlDriver::OtherSource)
                        heard(payload.toString());
                });
    }
    check();
}

ChangeListener::~ChangeListener() {
    if (listeners().value(m_name) == this)
        listeners().remove(m_name);
    if (!connectionGone() && m_conn.isPostgres() && m_listening >= 0 && !serverClosed(m_conn.db()))
        m_conn.db().driver()->unsubscribeFromNotification(QLatin1String(Channel));
}

bool ChangeListener::connectionGone() const {
    return !QSqlDatabase::contains(m_name);
}

bool ChangeListener::names(const QStringList &keys, const QString &kind, const QString &key) {
    return keys.contains(AllChanged) || keys.contains(kind + QLatin1Char(':') + key);
}

QStringList ChangeListener::keysOf(const QStringList &keys, const QString &kind) {
    const QString prefix = kind + QLatin1Char(':');
    QStringList found;
    for (const QString &k : keys)
        if (k.startsWith(prefix))
            found << k.mid(prefix.size());
    return found;
}

void ChangeListener::heard(const QString &key) {
    m_keys.insert(key);
    if (!m_gather->isActive())
        m_gather->start();
}

void ChangeListener::flush() {
    QStringList keys(m_keys.begin(), m_keys.end());
    m_keys.clear();
    std::sort(keys.begin(), keys.end());
    emit changed(keys);
}

void ChangeListener::check() {
    if (connectionGone()) {
        m_check->stop();
        deleteLater();
        return;
    }
    // A statement now would join the caller's transaction; the next check comes soon enough.
    if (m_conn.inTransaction())
        return;
    if (m_conn.isPostgres()) {
        checkPostgres();
        return;
    }
    QSqlQuery q(m_conn.db());
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return;
    const qint64 version = q.value(0).toLongLong();
    q.finish();
    if (m_dataVersion >= 0 && version != m_dataVersion)
        heard(AllChanged);
    m_dataVersion = version;
}

void ChangeListener::checkPostgres() {
    // During an outage a probe in the background opens the connection again when the server
    // answers: the check never waits for it.
    if (m_conn.isBroken()) {
        m_conn.probeInBackground();
        return;
    }
    if (serverClosed(m_conn.db())) {
        // Nothing has noticed yet: a first statement does, and opens the connection again at once
        // when the server answers.
        try {
            Query(m_conn, QStringLiteral("SELECT 1")).exec();
        } catch (const DbError &) {
            return; // an outage: the connection is marked broken, the next checks probe
        }
    }
    if (m_listening == m_conn.generation())
        return;
    if (!m_conn.db().driver()->subscribeToNotification(QLatin1String(Channel)))
        return;
    // Notices sent while the connection was down are lost: anything may have changed.
    if (m_listening >= 0)
        heard(AllChanged);
    m_listening = m_conn.generation();
}

} // namespace vz
