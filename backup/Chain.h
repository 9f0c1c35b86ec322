#pragma once

#include "BackupTarget.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace arkwell {

class SqlSession;

// A chain's head office sees its venues' day sums through PostgreSQL's own logical replication:
// each venue publishes its copies of the sums (the CHAIN_* tables, every row keyed by the venue
// code), the head office subscribes once per venue and the servers do the shipping, retrying and
// catching up. Nothing here copies a row itself.

inline constexpr const char *ChainPublication = "vavazavi_chain";
inline constexpr const char *DefaultHeadDatabase = "vavazavi_hq";

// What a superuser must run (ALTER SYSTEM …, one a line) before this server can publish
// (publisher) or take one more subscription (not publisher); empty when nothing.
QStringList ChainSettingFixes(SqlSession &server, bool publisher);

// The venue: checks the server's settings and the venue code, then in one transaction makes the
// publication and fills the copies from the sums. Publishing again adds copies a newer schema
// brought. An SQLite venue is refused.
Outcome PublishChain(const Target &venue);

// The venue code of a database of the system (empty when none); error tells why it could not be
// read.
QString ReadVenueCode(const Target &venue, QString *error = nullptr);
// Sets it (small letters raised to capitals); refused when not two to ten letters or digits, or
// once the venue published.
Outcome SaveVenueCode(const Target &venue, const QString &code);

struct ChainSubscribeRequest {
    PgServer head;
    QString headDatabase = QString::fromLatin1(DefaultHeadDatabase);
    // libpq connection string of the venue's database, as the head office's server uses it. No
    // password: it would stay in the head office's catalog and on the command line; the venue's
    // password goes into a password file named by passfile=.
    QString venueConninfo;
};

// The head office: creates its database when missing and the venue's tables as the venue has
// them, and the subscription "chain_<venue code>", which copies what the venue has and then
// follows it.
Outcome SubscribeChain(const ChainSubscribeRequest &request);

// The head office's indexes and its own sums per venue × day (takings, by department, payment
// kinds) and per venue × month (departments, dishes), kept equal to the copies by triggers that fire for
// replicated rows. Made once and filled from the copies (subscribing does it); again: nothing
// changes.
Outcome KeepHeadOfficeSums(const PgServer &head, const QString &headDatabase);
// The rows of the kept sums that differ from the copies summed again, either way (0: equal to the
// last 1/10000); -1 when they could not be read, error tells why.
int CountKeptSumsDiffering(const PgServer &head, const QString &headDatabase, QString *error = nullptr);

struct VenueArrival {
    QString venue;
    QDate lastDay; // the latest day the venue closed that arrived; invalid: none yet
    bool connected = false;
    QString lastHeard; // when the venue last sent anything, as the server tells it
};

struct ChainState {
    bool answered = false;
    QString error;
    QList<VenueArrival> venues;
};

ChainState ReadChainState(const PgServer &head, const QString &headDatabase);
// The state in the user's words, one line a venue.
QStringList DescribeChainState(const ChainState &state);

} // namespace arkwell
