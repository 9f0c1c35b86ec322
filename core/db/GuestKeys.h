#pragma once

#include "ChangeNotice.h"
#include "Connection.h"
#include "StepResult.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace vz {

namespace MasterKey {
// A desk key made or renewed: screens that show the desks' keys read them again.
inline const QString GuestKey = QStringLiteral("guestkey");
} // namespace MasterKey

// A desk as its table card shows it.
struct DeskCard {
    QString deskNo;
    QString name;
    QString key; // empty while the desk has none
};

// The key on a desk's table card (GUESTKEY): a guest's phone opens the desk's page with it. A key
// is 32 random bytes of libsodium in base64url without padding, 43 characters that cannot be
// guessed and go into a link as they are. The desk setup and the guest server both use these
// steps; each runs on the given connection and throws DbError for an outage. With an operator
// number, the steps that make or renew keys write their line of the operation log RZ (the desk,
// never the key).
class GuestKeys {
public:
    static constexpr int KeyBytes = 32;
    static constexpr int KeyLength = 43;

    explicit GuestKeys(Connection &c, QString operatorNo = {});

    // The desk's key; empty when it has none or there is no such desk.
    QString KeyOf(const QString &deskNo);
    // The desk's key, made when it has none; empty when there is no such desk. Two workstations
    // asking at once read the one key.
    QString EnsureKey(const QString &deskNo);
    // Keys for those of the desks that have none, in one transaction; the others keep theirs and
    // unknown desks are passed over. The desks given a key, in the order asked.
    QStringList MakeMissing(const QStringList &deskNos);
    // A new key for the desk, in one statement: from its commit the old key opens nothing. A desk
    // without a key gets its first. Refused when there is no such desk.
    StepResult Renew(const QString &deskNo, QString *newKey = nullptr);
    // New keys for all the desks in one transaction, or for none when one of them is not there.
    StepResult Renew(const QStringList &deskNos);
    // The desk a key opens; nothing for a text that is no key, without asking the database.
    std::optional<QString> DeskOfKey(const QString &key);
    // The chosen desks that exist, with their names and keys, in the desk map's order
    // (department, position, number).
    QList<DeskCard> CardsOf(const QStringList &deskNos);

    static QString NewKey();
    static bool HasKeyShape(const QString &text);

private:
    void tell(const QString &action, const QString &deskNo);
    // Inside the caller's transaction; false when there is no such desk.
    bool renew(const QString &deskNo, QString *newKey);

    Connection &m_c;
    QString m_operatorNo;
};

// The link base: the address the guests' phones reach the guest server at, venue-wide in
// SYSVARIABLE. Only scheme, host and port: "http://192.168.1.20:8080".
inline constexpr const char *GuestLinkBaseVariable = "GuestLinkBase";
inline constexpr int GuestLinkBaseMaxLength = 200;

// Refuses, in the system's words, what is not an http or https address of a host (name, IPv4 or
// [IPv6]) with an optional port; a path, a query, a fragment or a user name is refused too. The
// accepted text, normalised (lower-case scheme and host, no trailing "/"), goes to normalized.
StepResult CheckGuestLinkBase(const QString &typed, QString *normalized = nullptr);
// Saves the checked base with its line of the operation log; refused as above.
StepResult SaveGuestLinkBase(Connection &c, const QString &typed, const QString &operatorNo);
// The stored base as saved; empty when none is.
QString ReadGuestLinkBase(Connection &c);
// The stored base, refused when none is saved or the stored text no longer passes the check.
StepResult LoadGuestLinkBase(Connection &c, QString *base);
// The link of a desk's card: "<base>/t/<key>".
QString GuestDeskLink(const QString &base, const QString &key);

} // namespace vz
