// The desks' keys of the guests' table cards and the link base the cards' links start with.
#include "ChangeSpy.h"
#include "GuestKeyTexts.h"
#include "GuestKeys.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <functional>

using namespace vz;
using namespace vz::test;

namespace {

// Operator number handed to GuestKeys and SaveGuestLinkBase; the renewal log check below expects
// it back in RZ.GH, giving "001/GUESTKEY/101".
const QString Op = QStringLiteral("001");

// Desks of two departments, listed out of the desk map's order.
const char *const venue[] = {
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅')",
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('02', '包房')",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('201', '牡丹厅', '', '02', "
    "'0', 1)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('102', '大厅02', '', '01', "
    "'0', 1)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('101', '大厅01', '', '01', "
    "'1', 2)",
    "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES ('103', '大厅03', '', '01', "
    "'0', "
    "NULL)",
};

// Which message of the link base check a case expects.
enum class LinkFault { None, Empty, TooLong, Scheme, Host, Port, Extra };

QString faultText(LinkFault fault, const QString &typed) {
    namespace gk = texts::guestkey;
    const QString shown = typed.trimmed(); // every case is short enough to be shown whole
    const QString example = QString::fromLatin1(gk::LinkBaseExample);
    switch (fault) {
    case LinkFault::None:
        return {};
    case LinkFault::Empty:
        return u(gk::LinkBaseEmpty).arg(example);
    case LinkFault::TooLong:
        // Only the limit goes into this message, not the typed text.
        return u(gk::LinkBaseTooLong).arg(GuestLinkBaseMaxLength);
    case LinkFault::Scheme:
        return u(gk::LinkBaseScheme).arg(shown, example);
    case LinkFault::Host:
        return u(gk::LinkBaseHost).arg(shown, example);
    case LinkFault::Port:
        // The port message takes the shown text alone, with no example.
        return u(gk::LinkBasePort).arg(shown);
    case LinkFault::Extra:
        return u(gk::LinkBaseExtra).arg(shown, example);
    }
    // Reached only for a value outside the listed enumerators, since each listed one returns
    // inside the switch.
    return {};
}

// The desk a text opens, "<none>" when it opens nothing.
QString opens(Connection &c, const QString &key) {
    return GuestKeys(c).DeskOfKey(key).value_or(QStringLiteral("<none>"));
}

using Twist = std::function<QString(const QString &key)>;

// Picks which change notice renewalIsHeardByTheOtherWorkstations expects: the Net backend reports
// a named master key, the others report AllChanged.
bool postgres() {
    return backendUnderTest() == VerType::Net;
}

} // namespace
// Both types must be registered as metatypes before QTest::addColumn and QFETCH can carry them as
// data columns.
Q_DECLARE_METATYPE(LinkFault)
Q_DECLARE_METATYPE(Twist)

class TestDbGuestKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Opened anew in init for every test function; c() dereferences it, so c() is usable only
    // between init and cleanup.
    std::unique_ptr<Connection> m_c;
    Connection &c() { return *m_c; }

    // Counts every GUESTKEY row as text, e.g. "2" once two desks hold keys. Renewal must leave
    // this count unchanged.
    QString keyRows() { return one(c(), QStringLiteral("SELECT COUNT(*) FROM GUESTKEY")); }

private slots:
    // QTest runs this before each test function. Every test therefore starts from a fresh schema
    // holding only the venue desks, with no keys and no RZ rows.
    // renewingNoDeskIsRefusedAndWritesNothing relies on that when it expects an empty log.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        for (const char *sql : venue)
            run(c(), u(sql));
    }
    // Drops the connection before the database it was opened on.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Two desks get keys first, so the test can show that renewing one leaves the other's card
    // working.
    void renewedKeyReplacesTheOldAtOnce() {
        GuestKeys keys(c(), Op);
        const QString old = keys.EnsureKey(QStringLiteral("101"));
        const QString neighbour = keys.EnsureKey(QStringLiteral("102"));
        QCOMPARE(opens(c(), old), QStringLiteral("101"));

        // Another workstation's connection sees the change from the commit on.
        std::unique_ptr<Connection> other = m_db->connect();
        QString renewed;
        // The new key comes back through the pointer. The old one must stop opening 101 on a
        // connection other than the one that renewed it.
        const StepResult r = keys.Renew(QStringLiteral("101"), &renewed);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(renewed != old);
        QCOMPARE(opens(*other, old), QStringLiteral("<none>"));
        QCOMPARE(opens(*other, renewed), QStringLiteral("101"));
        QCOMPARE(GuestKeys(*other).KeyOf(QStringLiteral("101")), renewed);
        // The desk next to it keeps its card.
        QCOMPARE(opens(*other, neighbour), QStringLiteral("102"));
        // Still two rows, so renewal replaces 101's row rather than adding one beside it.
        QCOMPARE(keyRows(), QStringLiteral("2"));
        // The log names the desk and who renewed it, never the key.
        QCOMPARE(one(c(), u("SELECT GH || '/' || CS1 || '/' || CS2 FROM RZ WHERE CZDZ = '更换桌码'")),
                 QStringLiteral("001/GUESTKEY/101"));
        // Binds :K to the new key; no log row may hold it in CS2 or CS3.
        QCOMPARE(one(c(), QStringLiteral("SELECT COUNT(*) FROM RZ WHERE CS2 = :K OR CS3 = :K"), renewed),
                 QStringLiteral("0"));
    }

    // Desk 103 has no key after init, yet Renew succeeds and gives it its first key.
    void renewingADeskWithoutKeyGivesItsFirst() {
        QString key;
        QVERIFY(GuestKeys(c(), Op).Renew(QStringLiteral("103"), &key).ok);
        QCOMPARE(opens(c(), key), QStringLiteral("103"));
    }

    // The key is made by a GuestKeys without an operator. The final RZ count of 0 also covers that
    // EnsureKey, not only the refused renewals.
    void renewingNoDeskIsRefusedAndWritesNothing() {
        const QString key = GuestKeys(c()).EnsureKey(QStringLiteral("101"));
        // An unknown number and an empty desk number are both refused; the message repeats the
        // desk as given, empty for the empty one.
        for (const QString &desk : {QStringLiteral("999"), QString()}) {
            const StepResult r = GuestKeys(c(), Op).Renew(desk);
            QVERIFY(!r.ok);
            QCOMPARE(r.message, u(texts::guestkey::NoSuchDesk).arg(desk));
        }
        QCOMPARE(keyRows(), QStringLiteral("1"));
        QCOMPARE(GuestKeys(c()).KeyOf(QStringLiteral("101")), key);
        QCOMPARE(one(c(), QStringLiteral("SELECT COUNT(*) FROM RZ")), QStringLiteral("0"));
    }

    // 999 sits between two real desks. 101 keeps its old key even though it comes before 999 in
    // the list, and no renewal rows are logged, so the list is checked before anything is written.
    void renewingManyDesksIsAllOrNothing() {
        GuestKeys keys(c(), Op);
        keys.MakeMissing({QStringLiteral("101"), QStringLiteral("102")});
        const QString old101 = keys.KeyOf(QStringLiteral("101")), old102 = keys.KeyOf(QStringLiteral("102"));
        const StepResult refused =
            keys.Renew(QStringList{QStringLiteral("101"), QStringLiteral("999"), QStringLiteral("102")});
        QCOMPARE(refused.message, u(texts::guestkey::NoSuchDesk).arg(QStringLiteral("999")));
        QCOMPARE(keys.KeyOf(QStringLiteral("101")), old101);
        QCOMPARE(keys.KeyOf(QStringLiteral("102")), old102);
        QCOMPARE(one(c(), u("SELECT COUNT(*) FROM RZ WHERE CZDZ = '更换桌码'")), QStringLiteral("0"));

        // Without the unknown desk the same call succeeds, and both old keys stop working.
        QVERIFY(keys.Renew(QStringList{QStringLiteral("101"), QStringLiteral("102")}).ok);
        QCOMPARE(opens(c(), old101), QStringLiteral("<none>"));
        QCOMPARE(opens(c(), old102), QStringLiteral("<none>"));
        QCOMPARE(opens(c(), keys.KeyOf(QStringLiteral("102"))), QStringLiteral("102"));
    }

    // The listening connection and its spy exist before the renewal, so the notice that renewal
    // sends to other connections is caught.
    void renewalIsHeardByTheOtherWorkstations() {
        std::unique_ptr<Connection> listening = m_db->connect();
        GuestKeys(c()).EnsureKey(QStringLiteral("101"));
        QSignalSpy spy(&ChangesOn(*listening), &ChangeListener::changed);
        QVERIFY(GuestKeys(c(), Op).Renew(QStringLiteral("101")).ok);
        // Net backends name the changed master key ("master:" plus MasterKey::GuestKey); the
        // others report AllChanged.
        QCOMPARE(OnlyChangeSignal(spy), postgres()
                                            ? QStringList{QStringLiteral("master:") + MasterKey::GuestKey}
                                            : QStringList{AllChanged});
    }

    // 101 already has a key, so it is left alone.
    void missingKeysMadeTheOthersKept() {
        GuestKeys keys(c(), Op);
        const QString kept = keys.EnsureKey(QStringLiteral("101"));
        // A desk asked twice gets one key; an unknown desk none.
        const QStringList made =
            keys.MakeMissing({QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("999"),
                              QStringLiteral("103"), QStringLiteral("201")});
        // Only desks that got a new key come back, in the order asked: 101 is already keyed, 999
        // is unknown, and the second 103 is the one already made.
        QCOMPARE(made, (QStringList{QStringLiteral("103"), QStringLiteral("201")}));
        QCOMPARE(keys.KeyOf(QStringLiteral("101")), kept);
        const QString made103 = keys.KeyOf(QStringLiteral("103"));
        QCOMPARE(opens(c(), made103), QStringLiteral("103"));
        // 102 was never asked for, so MakeMissing gives no key to desks outside its list.
        QCOMPARE(keys.KeyOf(QStringLiteral("102")), QString());
        QCOMPARE(keys.KeyOf(QStringLiteral("999")), QString());
        // 101's own, then the two made here.
        QCOMPARE(one(c(), u("SELECT COUNT(*) FROM RZ WHERE CZDZ = '生成桌码'")), QStringLiteral("3"));

        // Asked again, nothing changes.
        QCOMPARE(keys.MakeMissing({QStringLiteral("101"), QStringLiteral("103")}), QStringList());
        QCOMPARE(keys.KeyOf(QStringLiteral("103")), made103);
        // EnsureKey returns an existing key unchanged; the row count stays 3 for 101, 103 and 201.
        QCOMPARE(keys.EnsureKey(QStringLiteral("103")), made103);
        QCOMPARE(keyRows(), QStringLiteral("3"));
        // An unknown desk gets an empty string, not a key.
        QCOMPARE(keys.EnsureKey(QStringLiteral("999")), QString());
    }

    // Draws 500 keys. Each must pass HasKeyShape and decode as strict base64url to KeyBytes bytes,
    // and all 500 must differ.
    void keysAreRandomAndGoIntoALinkAsTheyAre() {
        QSet<QString> seen;
        for (int i = 0; i < 500; ++i) {
            const QString key = GuestKeys::NewKey();
            QVERIFY2(GuestKeys::HasKeyShape(key), qPrintable(key));
            // 256 random bits: 32 bytes back from base64url.
            const auto bytes = QByteArray::fromBase64Encoding(
                key.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
            // The decode result converts to true only when decoding succeeded;
            // AbortOnBase64DecodingErrors makes any character outside the url alphabet fail.
            QVERIFY(bytes);
            QCOMPARE(bytes.decoded.size(), GuestKeys::KeyBytes);
            seen.insert(key);
        }
        QCOMPARE(seen.size(), 500);
        const QString key = *seen.cbegin();
        const QUrl link(GuestDeskLink(QStringLiteral("http://192.168.1.20:8080"), key), QUrl::StrictMode);
        QVERIFY(link.isValid());
        // The fully encoded path equals "/t/" plus the raw key only if no key character needed
        // percent-encoding, so keys go into the link as they are.
        QCOMPARE(link.path(QUrl::FullyEncoded), QStringLiteral("/t/") + key);
    }

    // Texts near the stored key, and texts that would match more than one row were they a pattern.
    void textsThatAreNoKeyOpenNothing_data() {
        // Each row turns the real key into a near miss. The lookup must reject it, which shows
        // DeskOfKey matches the whole text exactly.
        QTest::addColumn<Twist>("twist");
        QTest::newRow("empty") << Twist([](const QString &) { return QString(); });
        QTest::newRow("first character changed") << Twist(
            [](const QString &k) { return QString(k).replace(0, 1, k.at(0) == u'A' ? u'B' : u'A'); });
        QTest::newRow("a character short") << Twist([](const QString &k) { return k.chopped(1); });
        // Swaps the case of every letter; digits, '-' and '_' stay as they are, so any failure to
        // open shows that case counts.
        QTest::newRow("letters in the other case") << Twist([](const QString &k) {
            QString out;
            for (const QChar ch : k)
                out += ch.isUpper() ? ch.toLower() : ch.toUpper();
            return out;
        });
        // The padded, spaced and newline rows show that the lookup neither trims nor strips
        // padding before comparing.
        QTest::newRow("padded") << Twist([](const QString &k) { return k + QLatin1Char('='); });
        QTest::newRow("with a space") << Twist([](const QString &k) { return k + QLatin1Char(' '); });
        QTest::newRow("a newline before") << Twist([](const QString &k) { return QLatin1Char('\n') + k; });
        // A run of '%' as long as the key, which would match any key of that length if the text
        // were used as a LIKE pattern.
        QTest::newRow("wildcards") << Twist(
            [](const QString &k) { return QString(k.size(), QLatin1Char('%')); });
        // A quote text that would match every row if it were pasted into SQL unbound.
        QTest::newRow("quote") << Twist([](const QString &) { return QStringLiteral("' OR '1'='1"); });
    }
    // Each row makes a fresh key for 101, first confirms that the real key opens it, then shows
    // that the twisted text opens nothing.
    void textsThatAreNoKeyOpenNothing() {
        QFETCH(Twist, twist);
        GuestKeys keys(c());
        const QString key = keys.EnsureKey(QStringLiteral("101"));
        QCOMPARE(opens(c(), key), QStringLiteral("101"));
        QCOMPARE(opens(c(), twist(key)), QStringLiteral("<none>"));
    }

    // Only 101 and 201 get keys, so the cards mix desks with and without keys. The input order
    // 201, 103, 101, 102, 999 comes back as 102 (department 01, ORDERNO 1), 101 (01, ORDERNO 2),
    // 103 (01, ORDERNO NULL), then 201 (department 02). A desk without a key still gets a card
    // with an empty key.
    void cardsInTheDeskMapsOrder() {
        GuestKeys keys(c());
        keys.MakeMissing({QStringLiteral("101"), QStringLiteral("201")});
        QList<QStringList> cards;
        for (const DeskCard &card :
             keys.CardsOf({QStringLiteral("201"), QStringLiteral("103"), QStringLiteral("101"),
                           QStringLiteral("102"), QStringLiteral("999")}))
            cards << QStringList{card.deskNo, card.name,
                                 card.key.isEmpty() ? QStringLiteral("-") : QStringLiteral("key")};
        // Department, position (none last), number; the unknown desk is left out.
        QCOMPARE(cards, (QList<QStringList>{{QStringLiteral("102"), u("大厅02"), QStringLiteral("-")},
                                            {QStringLiteral("101"), u("大厅01"), QStringLiteral("key")},
                                            {QStringLiteral("103"), u("大厅03"), QStringLiteral("-")},
                                            {QStringLiteral("201"), u("牡丹厅"), QStringLiteral("key")}}));
    }

    // Good rows give the expected normalised base; bad rows leave it empty, and the check must not
    // touch its output then.
    void linkBaseChecked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<LinkFault>("fault");
        QTest::addColumn<QString>("normalised");
        auto good = [](const char *tag, const QString &typed, const QString &normalised) {
            QTest::newRow(tag) << typed << LinkFault::None << normalised;
        };
        auto bad = [](const char *tag, const QString &typed, LinkFault fault) {
            QTest::newRow(tag) << typed << fault << QString();
        };
        good("address and port", QStringLiteral("http://192.168.1.20:8080"),
             QStringLiteral("http://192.168.1.20:8080"));
        // Shows trimming, lowercasing of scheme and host, and dropping of one last slash.
        good("spaces, capitals, a last slash", QStringLiteral("  HTTP://Kasse-1.Local:8080/ "),
             QStringLiteral("http://kasse-1.local:8080"));
        good("https without port", QStringLiteral("https://menu.example.cn"),
             QStringLiteral("https://menu.example.cn"));
        good("IPv6", QStringLiteral("http://[fe80::1]:8443"), QStringLiteral("http://[fe80::1]:8443"));
        // Port digits are read as a number, so "08080" becomes 8080.
        good("leading zeros of the port", QStringLiteral("http://10.0.0.5:08080"),
             QStringLiteral("http://10.0.0.5:8080"));
        good("one-word host", QStringLiteral("http://kasse"), QStringLiteral("http://kasse"));
        bad("empty", QStringLiteral("   "), LinkFault::Empty);
        bad("too long", QStringLiteral("http://") + QString(GuestLinkBaseMaxLength, QLatin1Char('a')),
            LinkFault::TooLong);
        bad("no scheme", QStringLiteral("192.168.1.20:8080"), LinkFault::Scheme);
        bad("ftp", QStringLiteral("ftp://192.168.1.20"), LinkFault::Scheme);
        bad("script", QStringLiteral("javascript:alert(1)"), LinkFault::Scheme);
        // A single slash counts as a scheme fault, not a host fault.
        bad("one slash", QStringLiteral("http:/192.168.1.20"), LinkFault::Scheme);
        bad("a path", QStringLiteral("http://192.168.1.20:8080/menu"), LinkFault::Extra);
        bad("a climbing path", QStringLiteral("http://192.168.1.20:8080/../admin"), LinkFault::Extra);
        bad("two slashes", QStringLiteral("http://192.168.1.20//"), LinkFault::Extra);
        bad("a query", QStringLiteral("http://192.168.1.20?next=evil"), LinkFault::Extra);
        bad("a fragment", QStringLiteral("http://192.168.1.20#x"), LinkFault::Extra);
        bad("user and password", QStringLiteral("http://admin:pw@192.168.1.20"), LinkFault::Extra);
        // Text before '@' is a user part, so this counts as Extra rather than as a host check.
        bad("another host after @", QStringLiteral("http://192.168.1.20@evil.example"), LinkFault::Extra);
        bad("backslash", QStringLiteral("http://192.168.1.20\\evil"), LinkFault::Extra);
        bad("no host", QStringLiteral("http://"), LinkFault::Host);
        bad("only a port", QStringLiteral("http://:8080"), LinkFault::Host);
        bad("address part over 255", QStringLiteral("http://192.168.1.256"), LinkFault::Host);
        // Three dotted numbers are refused as a host, although the single word "kasse" is accepted
        // above.
        bad("three parts", QStringLiteral("http://192.168.1"), LinkFault::Host);
        bad("space inside", QStringLiteral("http://192.168 .1.20"), LinkFault::Host);
        bad("hyphen first", QStringLiteral("http://-kasse.local"), LinkFault::Host);
        bad("Chinese host", u("http://粤香楼.local"), LinkFault::Host);
        bad("IPv6 not closed", QStringLiteral("http://[fe80::1"), LinkFault::Host);
        bad("IPv6 letters", QStringLiteral("http://[fe80::zz]"), LinkFault::Host);
        bad("port 0", QStringLiteral("http://192.168.1.20:0"), LinkFault::Port);
        bad("port too big", QStringLiteral("http://192.168.1.20:65536"), LinkFault::Port);
        // A colon with nothing after it is a port fault, not a parsing of the host.
        bad("colon without port", QStringLiteral("http://192.168.1.20:"), LinkFault::Port);
        bad("port with letters", QStringLiteral("http://192.168.1.20:80a"), LinkFault::Port);
    }
    // The output starts as "untouched", so a refused check is seen leaving it alone. A passing one
    // must write exactly the normalised form.
    void linkBaseChecked() {
        QFETCH(QString, typed);
        QFETCH(LinkFault, fault);
        QFETCH(QString, normalised);
        QString out = QStringLiteral("untouched");
        const StepResult r = CheckGuestLinkBase(typed, &out);
        QCOMPARE(r.message, faultText(fault, typed));
        QCOMPARE(r.ok, fault == LinkFault::None);
        QCOMPARE(out, r.ok ? normalised : QStringLiteral("untouched"));
    }

    // With nothing saved yet, LoadGuestLinkBase reports LinkBaseMissing.
    void linkBaseSavedOnlyWhenGood() {
        QString base;
        QCOMPARE(LoadGuestLinkBase(c(), &base).message, u(texts::guestkey::LinkBaseMissing));
        // Saving runs the same check, so the trimmed form without its last slash is stored.
        QVERIFY(SaveGuestLinkBase(c(), QStringLiteral(" http://192.168.1.20:8080/ "), Op).ok);
        QCOMPARE(ReadGuestLinkBase(c()), QStringLiteral("http://192.168.1.20:8080"));
        // The save is logged with CS1 'SYSVARIABLE' and the variable's name in CS2.
        QCOMPARE(one(c(), QStringLiteral("SELECT CS2 FROM RZ WHERE CS1 = 'SYSVARIABLE'")),
                 QString::fromLatin1(GuestLinkBaseVariable));

        // A refused address leaves the saved one as it was.
        const StepResult refused = SaveGuestLinkBase(c(), QStringLiteral("http://192.168.1.20:8080/x"), Op);
        QVERIFY(!refused.ok);
        QCOMPARE(ReadGuestLinkBase(c()), QStringLiteral("http://192.168.1.20:8080"));
        QVERIFY(LoadGuestLinkBase(c(), &base).ok);
        QCOMPARE(GuestDeskLink(base, QStringLiteral("k")), QStringLiteral("http://192.168.1.20:8080/t/k"));

        // A text put there by other means is checked again before a card uses it.
        SetSysVariable(c(), QString::fromLatin1(GuestLinkBaseVariable), QStringLiteral("http://evil/x?"));
        const StepResult stored = LoadGuestLinkBase(c(), &base);
        QVERIFY(!stored.ok);
        // On load the stored text is checked again, and the Extra fault's message is wrapped in
        // LinkBaseStoredBad.
        QCOMPARE(stored.message, u(texts::guestkey::LinkBaseStoredBad)
                                     .arg(faultText(LinkFault::Extra, QStringLiteral("http://evil/x?"))));
    }
};

// Builds a main on QCoreApplication. The .moc include below is needed because this Q_OBJECT class
// is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDbGuestKeys)
#include "tst_db_guestkeys.moc"
