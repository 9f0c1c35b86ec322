/*
 * Keeps one random key per desk in GUESTKEY and builds each desk's guest link from the venue's
 * link base. Every key is written by insertKey. Its insert takes the desk number from DESK, so a
 * missing desk writes zero rows, and callers report or skip it instead of failing. Steps that
 * change keys run in a Transaction, write a log line through tell, and raise a GuestKey change
 * notice before commit. CheckGuestLinkBase is the one gate for the link base: saving stores its
 * normalised form, and loading checks the stored text again.
 */
#include "GuestKeys.h"

#include "GuestKeyTexts.h"
#include "OperationLog.h"
#include "Query.h"
#include "SysVariables.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <sodium.h>

namespace vz {

namespace gk = texts::guestkey;

namespace {

const QString KeyTable = QStringLiteral("GUESTKEY");

// The desk's row gives the key its desk, so a desk deleted meanwhile gets none. Either the
// first key of the desk or, with replace, the new key in place of the old one.
SqlPair keyInsert(bool replace) {
    // Built per dialect because the timestamp comes from Dialect::now(). With replace false, an
    // existing key makes the conflict clause do nothing. With replace true, the old key and date
    // are overwritten.
    return SqlPair::build([replace](const Dialect &d) {
        return QStringLiteral(
                   "INSERT INTO GUESTKEY (DESKNO, KEYTEXT, CZDATE) SELECT DESKNO, :k, %1 FROM DESK "
                   "WHERE DESKNO = :d ON CONFLICT (DESKNO) DO %2")
            .arg(d.now(),
                 replace ? QStringLiteral("UPDATE SET KEYTEXT = excluded.KEYTEXT, CZDATE = excluded.CZDATE")
                         : QStringLiteral("NOTHING"));
    });
}

bool insertKey(Connection &c, const QString &deskNo, bool replace, QString *key = nullptr) {
    const QString made = GuestKeys::NewKey();
    Query q(c, keyInsert(replace));
    q.bind(QStringLiteral(":k"), made).bind(QStringLiteral(":d"), deskNo).exec();
    // One row means the key was stored. Zero comes from a desk with no DESK row or, without
    // replace, a desk that already has a key. *key is written only in the first case.
    if (q.rowsAffected() != 1)
        return false;
    if (key)
        *key = made;
    return true;
}

} // namespace

GuestKeys::GuestKeys(Connection &c, QString operatorNo) : m_c(c), m_operatorNo(std::move(operatorNo)) {}

QString GuestKeys::NewKey() {
    if (sodium_init() < 0)
        throw DbError(tr8(gk::RandomFailed));
    QByteArray bytes(KeyBytes, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    // 32 bytes are 256 bits, and at 6 bits per character that is 42.67, so 43 characters once
    // padding is dropped, matching KeyLength. The url alphabet uses - and _ in place of + and /.
    const QString key =
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Wipes the raw bytes; the returned text still carries the key.
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return key;
}

bool GuestKeys::HasKeyShape(const QString &text) {
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{%1}$").arg(KeyLength));
    return shape.match(text).hasMatch();
}

void GuestKeys::tell(const QString &action, const QString &deskNo) {
    // With the constructor's empty default, no log line is written, but the key change still
    // happens.
    if (!m_operatorNo.isEmpty())
        LogOperation(m_c, m_operatorNo, action, KeyTable, deskNo);
}

QString GuestKeys::KeyOf(const QString &deskNo) {
    Query q(m_c, QStringLiteral("SELECT KEYTEXT FROM GUESTKEY WHERE DESKNO = :d"));
    q.bind(QStringLiteral(":d"), deskNo).exec();
    return q.next() ? q.text(QStringLiteral("KEYTEXT")) : QString();
}

QString GuestKeys::EnsureKey(const QString &deskNo) {
    if (QString key = KeyOf(deskNo); !key.isEmpty())
        return key;
    Transaction t(m_c);
    // Two workstations asking at once: the insert that loses does nothing and both read the one key.
    if (insertKey(m_c, deskNo, false)) {
        tell(tr8(gk::LogMade), deskNo);
        NotifyChange(m_c, ChangeKind::Master, MasterKey::GuestKey);
    }
    // Read inside the transaction. It stays empty when insertKey did nothing because DESK has no
    // such row.
    const QString key = KeyOf(deskNo);
    t.commit();
    return key;
}

QStringList GuestKeys::MakeMissing(const QStringList &deskNos) {
    QStringList made;
    Transaction t(m_c);
    QSet<QString> keyed;
    {
        // Reads every keyed desk once, instead of one query per requested desk.
        Query q(m_c, QStringLiteral("SELECT DESKNO FROM GUESTKEY"));
        q.exec();
        while (q.next())
            keyed.insert(q.text(QStringLiteral("DESKNO")));
    }
    for (const QString &desk : deskNos) {
        // made.contains skips a desk named twice in deskNos, so it gets one key and one entry in
        // the result.
        if (keyed.contains(desk) || made.contains(desk))
            continue;
        // One made meanwhile by another workstation stays as it is.
        if (insertKey(m_c, desk, false)) {
            tell(tr8(gk::LogMade), desk);
            made << desk;
        }
    }
    // The notice is raised only when at least one key was stored.
    if (!made.isEmpty())
        NotifyChange(m_c, ChangeKind::Master, MasterKey::GuestKey);
    t.commit();
    return made;
}

bool GuestKeys::renew(const QString &deskNo, QString *newKey) {
    if (!insertKey(m_c, deskNo, true, newKey))
        return false;
    tell(tr8(gk::LogRenewed), deskNo);
    return true;
}

StepResult GuestKeys::Renew(const QString &deskNo, QString *newKey) {
    Transaction t(m_c);
    QString key;
    // Returns without reaching t.commit(), and *newKey stays unset.
    if (!renew(deskNo, &key))
        return StepResult::refused(tr8(gk::NoSuchDesk).arg(QuotedTyped(deskNo)));
    NotifyChange(m_c, ChangeKind::Master, MasterKey::GuestKey);
    t.commit();
    if (newKey)
        *newKey = key;
    return StepResult::done();
}

StepResult GuestKeys::Renew(const QStringList &deskNos) {
    Transaction t(m_c);
    // Stops at the first unknown desk without reaching t.commit(). A desk listed twice is renewed
    // twice, with two log lines, and keeps its second key.
    for (const QString &desk : deskNos)
        if (!renew(desk, nullptr))
            return StepResult::refused(tr8(gk::NoSuchDesk).arg(QuotedTyped(desk)));
    NotifyChange(m_c, ChangeKind::Master, MasterKey::GuestKey);
    t.commit();
    return StepResult::done();
}

std::optional<QString> GuestKeys::DeskOfKey(const QString &key) {
    // A text of the wrong shape is turned away before any query is sent.
    if (!HasKeyShape(key))
        return std::nullopt;
    Query q(m_c, QStringLiteral("SELECT DESKNO FROM GUESTKEY WHERE KEYTEXT = :k"));
    q.bind(QStringLiteral(":k"), key).exec();
    if (!q.next())
        return std::nullopt;
    return q.text(QStringLiteral("DESKNO"));
}

QList<DeskCard> GuestKeys::CardsOf(const QStringList &deskNos) {
    // A venue has a few hundred desks at most: all of them in one statement, the chosen kept here.
    const QSet<QString> chosen(deskNos.cbegin(), deskNos.cend());
    // The LEFT JOIN keeps desks without a key. Within each department, the CASE term puts desks
    // lacking ORDERNO after those that have one, then orders by desk number.
    Query q(m_c, QStringLiteral("SELECT D.DESKNO, D.NAME, K.KEYTEXT FROM DESK D "
                                "LEFT JOIN GUESTKEY K ON K.DESKNO = D.DESKNO ORDER BY D.DEPARTNO, "
                                "CASE WHEN D.ORDERNO IS NULL THEN 1 ELSE 0 END, D.ORDERNO, D.DESKNO"));
    q.exec();
    QList<DeskCard> cards;
    while (q.next()) {
        const QString desk = q.text(QStringLiteral("DESKNO"));
        if (chosen.contains(desk))
            cards.append({desk, q.text(QStringLiteral("NAME")), q.text(QStringLiteral("KEYTEXT"))});
    }
    return cards;
}

StepResult CheckGuestLinkBase(const QString &typed, QString *normalized) {
    const QString text = typed.trimmed();
    const QString example = QString::fromLatin1(gk::LinkBaseExample);
    if (text.isEmpty())
        return StepResult::refused(tr8(gk::LinkBaseEmpty).arg(example));
    if (TypedLength(text) > GuestLinkBaseMaxLength)
        return StepResult::refused(tr8(gk::LinkBaseTooLong).arg(GuestLinkBaseMaxLength));
    // Whole, up to a length that still reads in a message box: the fault is often at the end.
    constexpr int Shown = 80;
    // The cut to 80 characters plus an ellipsis is for messages only; every check uses the full
    // text.
    const QString shown = text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text;

    static const QRegularExpression schemeShape(QStringLiteral("^(https?)://"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch scheme = schemeShape.match(text);
    if (!scheme.hasMatch())
        return StepResult::refused(tr8(gk::LinkBaseScheme).arg(shown, example));
    const QString rest = text.mid(scheme.capturedLength());
    // Whatever follows the authority would land before "/t/<key>" and change what the link opens.
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#\\\\]"));
    const qsizetype end = rest.indexOf(authorityEnd);
    const QString authority = end < 0 ? rest : rest.left(end);
    const QString tail = end < 0 ? QString() : rest.mid(end);
    if ((!tail.isEmpty() && tail != QLatin1String("/")) || authority.contains(QLatin1Char('@')))
        return StepResult::refused(tr8(gk::LinkBaseExtra).arg(shown, example));

    QString host = authority;
    QString port;
    bool hasPort = false;
    // Bracketed IPv6 keeps its brackets in host, and anything after ] must be a colon and port.
    // "[::1]:8080" gives host "[::1]" and port "8080"; "[::1]x" is refused.
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        const QString after = close < 0 ? QString() : authority.mid(close + 1);
        if (close < 0 || (!after.isEmpty() && !after.startsWith(QLatin1Char(':'))))
            return StepResult::refused(tr8(gk::LinkBaseHost).arg(shown, example));
        host = authority.left(close + 1);
        hasPort = !after.isEmpty();
        port = after.mid(1);
    } else if (const qsizetype colon = authority.indexOf(QLatin1Char(':')); colon >= 0) {
        host = authority.left(colon);
        hasPort = true;
        port = authority.mid(colon + 1);
    }

    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}"
                       "[A-Za-z0-9])?)*$"));
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    bool hostOk = false;
    if (host.startsWith(QLatin1Char('['))) {
        hostOk = ipv6.match(host).hasMatch() &&
                 QUrl(QStringLiteral("http://") + host + QLatin1Char('/'), QUrl::StrictMode).isValid();
    } else if (numeric.match(host).hasMatch()) {
        // Digits and dots only: an IPv4 address, all four parts.
        const QStringList parts = host.split(QLatin1Char('.'));
        hostOk = parts.size() == 4 && std::all_of(parts.cbegin(), parts.cend(), [](const QString &p) {
                     bool ok = false;
                     const int v = p.toInt(&ok);
                     return ok && p.size() <= 3 && v >= 0 && v <= 255;
                 });
    } else {
        hostOk = name.match(host).hasMatch();
    }
    if (!hostOk)
        return StepResult::refused(tr8(gk::LinkBaseHost).arg(shown, example));

    int portNumber = 0;
    if (hasPort) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        // At most five digits, so "99999" reaches the range test and is refused there. An empty
        // port as in "host:", or a signed one, gives 0 and is refused too.
        portNumber = digits.match(port).hasMatch() ? port.toInt() : 0;
        if (portNumber < 1 || portNumber > 65535)
            return StepResult::refused(tr8(gk::LinkBasePort).arg(shown));
    }
    if (normalized)
        *normalized = scheme.captured(1).toLower() + QStringLiteral("://") + host.toLower() +
                      (hasPort ? QStringLiteral(":%1").arg(portNumber) : QString());
    return StepResult::done();
}

StepResult SaveGuestLinkBase(Connection &c, const QString &typed, const QString &operatorNo) {
    QString base;
    // The check runs before the transaction, so a refused text writes neither the variable nor a
    // log line.
    if (StepResult r = CheckGuestLinkBase(typed, &base); !r)
        return r;
    Transaction t(c);
    SetSysVariable(c, QString::fromLatin1(GuestLinkBaseVariable), base);
    LogOperation(c, operatorNo, tr8(gk::LogLinkBase), QStringLiteral("SYSVARIABLE"),
                 QString::fromLatin1(GuestLinkBaseVariable));
    t.commit();
    return StepResult::done();
}

QString ReadGuestLinkBase(Connection &c) {
    return ReadSysVariable(c, QString::fromLatin1(GuestLinkBaseVariable));
}

StepResult LoadGuestLinkBase(Connection &c, QString *base) {
    const QString stored = ReadGuestLinkBase(c);
    if (stored.trimmed().isEmpty())
        return StepResult::refused(tr8(gk::LinkBaseMissing));
    if (StepResult r = CheckGuestLinkBase(stored, base); !r)
        return StepResult::refused(tr8(gk::LinkBaseStoredBad).arg(r.message));
    return StepResult::done();
}

QString GuestDeskLink(const QString &base, const QString &key) {
    return base + QStringLiteral("/t/") + key;
}

} // namespace vz
