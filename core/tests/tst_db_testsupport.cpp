// What the test support promises: a database copied from a template is the one the schema makes,
// and the cheap password cost is taken only when the test-only variable asks for it.
#include "LoginContext.h"
#include "Operators.h"
#include "Schema.h"
#include "TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <sodium.h>

using namespace vz;
using vz::test::TestDatabase;

namespace {
QStringList rows(Connection &c, const QString &sql) {
    QSqlQuery q(c.db());
    if (!q.exec(sql))
        throw DbError(q.lastError().text() + QStringLiteral(": ") + sql);
    QStringList out;
    while (q.next()) {
        QStringList fields;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            // The salt makes every hash differ; the login check below covers the operator's.
            if (r.fieldName(i).compare(QLatin1String("BNPASSWORD"), Qt::CaseInsensitive) == 0)
                fields << QStringLiteral("<hash>");
            else
                fields << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        }
        out << fields.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// Everything a test could see of a new database: its objects, their definitions and every row.
QStringList fingerprint(Connection &c) {
    QStringList out;
    QStringList tables;
    if (c.isPostgres()) {
        const QStringList catalog = {
            QStringLiteral(
                "SELECT table_name, column_name, data_type, character_maximum_length, numeric_precision, "
                "numeric_scale, is_nullable, column_default FROM information_schema.columns "
                "WHERE table_schema = 'public'"),
            QStringLiteral(
                "SELECT conrelid::regclass::text, conname, pg_get_constraintdef(oid) FROM pg_constraint "
                "WHERE connamespace = 'public'::regnamespace"),
            QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public'"),
            QStringLiteral("SELECT viewname, definition FROM pg_views WHERE schemaname = 'public'"),
            QStringLiteral("SELECT event_object_table, trigger_name, event_manipulation, action_statement "
                           "FROM information_schema.triggers WHERE trigger_schema = 'public'"),
            QStringLiteral("SELECT proname, prosrc FROM pg_proc WHERE pronamespace = 'public'::regnamespace"),
            QStringLiteral("SELECT sequencename, last_value FROM pg_sequences WHERE schemaname = 'public'"),
            QStringLiteral("SELECT pg_encoding_to_char(encoding), datcollate, datctype FROM pg_database "
                           "WHERE datname = current_database()"),
        };
        for (const QString &sql : catalog)
            out << rows(c, sql);
        tables = rows(c, QStringLiteral("SELECT table_name FROM information_schema.tables "
                                        "WHERE table_schema = 'public' AND table_type = 'BASE TABLE'"));
    } else {
        out << rows(c, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
        out << rows(c, QStringLiteral("PRAGMA user_version"));
        tables = rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    }
    out << tables;
    for (const QString &t : tables)
        out << t + QStringLiteral(":") << rows(c, QStringLiteral("SELECT * FROM ") + t);
    return out;
}

int operatorCount(Connection &c) {
    return rows(c, QStringLiteral("SELECT BNNO FROM BMAN")).size();
}

// Sets or clears the test-only variable for one case and puts the run's value back afterwards.
class CheapHashSetting {
public:
    explicit CheapHashSetting(const QByteArray &value)
        : m_had(qEnvironmentVariableIsSet("VZ_TEST_CHEAP_HASH")), m_old(qgetenv("VZ_TEST_CHEAP_HASH")) {
        if (value.isNull())
            qunsetenv("VZ_TEST_CHEAP_HASH");
        else
            qputenv("VZ_TEST_CHEAP_HASH", value);
    }
    ~CheapHashSetting() {
        if (m_had)
            qputenv("VZ_TEST_CHEAP_HASH", m_old);
        else
            qunsetenv("VZ_TEST_CHEAP_HASH");
    }

private:
    bool m_had;
    QByteArray m_old;
};
} // namespace

class TestDbTestSupport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qInfo("back end: %s", qPrintable(vz::test::backendName()));
        QVERIFY(sodium_init() >= 0);
    }

    // A connection opened before the schema means the database exists already: it is built in place.
    void newDatabaseMatchesTheSchema_data() {
        QTest::addColumn<bool>("connectFirst");
        QTest::newRow("copied from the template") << false;
        QTest::newRow("built in place") << true;
    }
    void newDatabaseMatchesTheSchema() {
        QFETCH(bool, connectFirst);
        TestDatabase made;
        std::unique_ptr<Connection> early;
        if (connectFirst)
            early = made.connect();
        made.createSchema();
        TestDatabase reference;
        auto r = reference.connect();
        Schema::create(*r, {.password = TestDatabase::password()});

        auto c = made.connect();
        QCOMPARE(Schema::storedVersion(*c), Schema::currentVersion());
        QCOMPARE(fingerprint(*c), fingerprint(*r));
        LoginContext ctx;
        QVERIFY(CheckOperatorLogin(*c, ctx, QStringLiteral("001"), TestDatabase::password()));
        QCOMPARE(ctx.LevelNo, QStringLiteral("001"));
    }

    // Each copy is a database of its own, and writing one leaves the template as it was.
    void copiesAreIndependent() {
        TestDatabase first;
        first.createSchema();
        TestDatabase second;
        second.createSchema();
        auto a = first.connect();
        AddOperator(*a, QStringLiteral("002"), QStringLiteral("收银"), QStringLiteral("pw"),
                    QStringLiteral("001"));
        auto b = second.connect();
        QCOMPARE(operatorCount(*a), 2);
        QCOMPARE(operatorCount(*b), 1);
        TestDatabase third;
        third.createSchema();
        QCOMPARE(operatorCount(*third.connect()), 1);
    }

    // The cost a stored hash carries; a wrong password is refused and the right one accepted at
    // either cost. Unset (the program as shipped) or any other value takes the production cost.
    void passwordHashCost_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("cheap");
        QTest::newRow("unset: production cost") << QByteArray() << false;
        QTest::newRow("0: production cost") << QByteArray("0") << false;
        QTest::newRow("1: minimal cost") << QByteArray("1") << true;
    }
    void passwordHashCost() {
        QFETCH(QByteArray, setting);
        QFETCH(bool, cheap);
        TestDatabase db;
        db.createSchema();
        auto c = db.connect();
        {
            CheapHashSetting scoped(setting);
            AddOperator(*c, QStringLiteral("002"), QStringLiteral("收银"), QStringLiteral("right-pw"),
                        QStringLiteral("001"));
        }
        const QByteArray stored =
            rows(*c, QStringLiteral("SELECT BNPASSWORD AS H FROM BMAN WHERE BNNO = '002'"))
                .value(0)
                .toLatin1();
        QVERIFY2(stored.startsWith("$argon2id$"), stored.constData());
        const int atProduction = crypto_pwhash_str_needs_rehash(
            stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
        const int atMinimal = crypto_pwhash_str_needs_rehash(stored.constData(), crypto_pwhash_OPSLIMIT_MIN,
                                                             crypto_pwhash_MEMLIMIT_MIN);
        QCOMPARE(atProduction == 0, !cheap);
        QCOMPARE(atMinimal == 0, cheap);

        LoginContext ctx;
        QVERIFY(!CheckOperatorLogin(*c, ctx, QStringLiteral("002"), QStringLiteral("wrong-pw")));
        QVERIFY(CheckOperatorLogin(*c, ctx, QStringLiteral("002"), QStringLiteral("right-pw")));
        QCOMPARE(ctx.OperatorNo, QStringLiteral("002"));
    }
};

QTEST_GUILESS_MAIN(TestDbTestSupport)
#include "tst_db_testsupport.moc"
