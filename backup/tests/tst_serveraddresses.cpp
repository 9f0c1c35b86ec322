// How a list of servers is read: the workstations' server field and a standby's primary_conninfo.
// Both go on into libpq's connection text, so what is not a host or a port is refused.
#include "DbConnectTexts.h"
#include "ServerList.h"
#include "Standby.h"

#include <QtTest>

using namespace vz;

namespace {
// Turns the UTF-8 message constants into QString, so expected errors can be compared with what the
// parser returns.
QString u(const char *text) {
    return QString::fromUtf8(text);
}

// Each as host:port, comma-separated.
QString shown(const QList<ServerAddress> &servers) {
    // An empty list gives an empty string, which matches the empty servers column of refused rows.
    QStringList out;
    for (const ServerAddress &a : servers)
        out << a.shown();
    return out.join(QLatin1Char(','));
}
} // namespace

class TestServerAddresses : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the server field text, the list it should yield as host:port, and the
    // expected error; refused rows carry no servers.
    void serverField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("servers"); // as read, each host:port; empty when refused
        QTest::addColumn<QString>("error");
        // An entry without a port takes 5433, the default passed to ParseServerList below.
        QTest::newRow("one host, the settings' port") << "db.venue"
                                                      << "db.venue:5433" << QString();
        QTest::newRow("old file with spaces") << "  192.168.1.10 "
                                              << "192.168.1.10:5433" << QString();
        QTest::newRow("list, ports mixed") << "192.168.1.10, 192.168.1.11:6000"
                                           << "192.168.1.10:5433,192.168.1.11:6000" << QString();
        // A bracketed IPv6 host keeps its own port; "[::1]" has none, so it gets 5433.
        QTest::newRow("IPv6 in brackets") << "[fe80::1]:6000,[::1]"
                                          << "[fe80::1]:6000,[::1]:5433" << QString();
        // A bare "::1" is read as one host rather than host and port, and is shown in brackets.
        QTest::newRow("IPv6 bare") << "::1"
                                   << "[::1]:5433" << QString();
        // A socket folder is kept as a host with the default port.
        QTest::newRow("socket folder") << "/var/run/postgresql"
                                       << "/var/run/postgresql:5433" << QString();
        // An empty entry after a comma is refused, not dropped.
        QTest::newRow("trailing comma") << "a.venue," << QString() << u(texts::DbServerEmptyEntry);
        QTest::newRow("empty") << " " << QString() << u(texts::DbNoServer);
        QTest::newRow("port not a number")
            << "a.venue:pg" << QString() << u(texts::DbServerBadPort).arg("a.venue:pg");
        QTest::newRow("port out of range")
            << "a.venue:70000" << QString() << u(texts::DbServerBadPort).arg("a.venue:70000");
        QTest::newRow("port missing") << "a.venue:" << QString() << u(texts::DbServerBadPort).arg("a.venue:");
        // Duplicates are judged after the default port is added: "a.venue" becomes a.venue:5433,
        // which equals the second entry, and the error names it in that form.
        QTest::newRow("twice") << "a.venue, a.venue:5433" << QString()
                               << u(texts::DbServerTwice).arg("a.venue:5433");
        // Text that would become connection options if it reached libpq.
        QTest::newRow("option smuggled") << "a.venue sslmode=disable" << QString()
                                         << u(texts::DbServerBadEntry).arg("a.venue sslmode=disable");
        QTest::newRow("quote") << "a'b" << QString() << u(texts::DbServerBadEntry).arg("a'b");
        QTest::newRow("unclosed bracket")
            << "[::1:5432" << QString() << u(texts::DbServerBadEntry).arg("[::1:5432");
    }
    // A refused list must come back with no servers at all, not a partial list.
    void serverField() {
        QFETCH(QString, text);
        QFETCH(QString, servers);
        QFETCH(QString, error);
        const ServerList list = ParseServerList(text, 5433);
        QCOMPARE(list.error, error);
        QCOMPARE(shown(list.servers), error.isEmpty() ? servers : QString());
        if (error.isEmpty()) {
            // For the joined text, 3 servers need 2 commas in the hosts and 3 comma-separated
            // ports, one for each server.
            QCOMPARE(JoinedHosts(list.servers).count(QLatin1Char(',')), list.servers.size() - 1);
            QCOMPARE(JoinedPorts(list.servers).split(QLatin1Char(',')).size(), list.servers.size());
        }
    }

    // Each row is a libpq keyword=value string and the servers expected from it, or an empty
    // string when there are none.
    void primaryConninfo_data() {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<QString>("servers");
        // Only host and port are read; user, passfile, sslmode and the other keywords are ignored.
        QTest::newRow("as pg_basebackup -R writes it")
            << "user=postgres passfile='/tmp/arkwell-pgpass-x' channel_binding=prefer host=127.0.0.1 "
               "port=54321 "
               "sslmode=prefer sslcompression=0 target_session_attrs=any"
            << "127.0.0.1:54321";
        // The quoted value is unescaped to db's, and with no port given the default here is 5432,
        // not the 5433 of the server field.
        QTest::newRow("quoted with escapes, default port") << "host='db\\'s' password='a b'"
                                                           << "db's:5432";
        // hostaddr counts as the host.
        QTest::newRow("hostaddr") << "hostaddr=10.0.0.5 port=6000"
                                  << "10.0.0.5:6000";
        // A single port applies to every host in the list.
        QTest::newRow("host list, one port") << "host=a,b port=6000"
                                             << "a:6000,b:6000";
        // Spaces around = are allowed, and ports pair with hosts by position.
        QTest::newRow("host list, port list") << "host = a,b port = 6000,6001"
                                              << "a:6000,b:6001";
        QTest::newRow("no host") << "user=postgres" << QString();
    }
    void primaryConninfo() {
        QFETCH(QString, conninfo);
        QFETCH(QString, servers);
        QCOMPARE(shown(arkwell::ConninfoServers(conninfo)), servers);
    }
};

QTEST_MAIN(TestServerAddresses)
#include "tst_serveraddresses.moc"
