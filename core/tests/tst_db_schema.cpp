// The schema itself: both scripts build the same database, and upgrades by several workstations.
#include "Query.h"
#include "Schema.h"
#include "TestDb.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <optional>

using namespace vz;
using vz::test::TestDatabase;

namespace {

// What a database says about its tables, one line per fact, names in lower case, so that two
// databases compare as sets of lines.
struct SchemaFacts {
    QSet<QString> tables;
    QSet<QString> columns;      // "table.column type [not null]"
    QSet<QString> primaryKeys;  // "table(col,col)"
    QSet<QString> indexes;      // "table(col,col) [unique]" for every index but the primary key
    QSet<QString> namedIndexes; // names of the indexes the scripts create by name
    QSet<QString> lengths;      // "table.column n": the longest text the column takes
    QSet<QString> checks;       // "table: expression" for every other check, written alike
    QSet<QString> views;
};

QList<QStringList> rows(Connection &c, const QString &sql) {
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(q.lastError().text() + QLatin1Char('\n') + sql);
    QList<QStringList> out;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i).toString();
        out << r;
    }
    return out;
}

// A check's expression with what the two databases write differently taken out: case, spaces,
// quotes, parentheses, PostgreSQL's casts and its spelling of IN.
QString plainCheck(QString e) {
    e = e.toLower();
    static const QRegularExpression noise(QStringLiteral("\\s|\"|\\(|\\)|\\[|\\]|::[a-z ]+"));
    e.remove(noise);
    e.replace(QLatin1String("=anyarray"), QLatin1String("in"));
    return e;
}

// Sorts a plain check into a length or another check; an exact length is both.
void addCheck(SchemaFacts &f, const QString &table, const QString &expression) {
    static const QRegularExpression length(QStringLiteral("^length(\\w+)(<=|=)(\\d+)$"));
    const QString e = plainCheck(expression);
    const auto m = length.match(e);
    if (m.hasMatch())
        f.lengths << QStringLiteral("%1.%2 %3").arg(table, m.captured(1), m.captured(3));
    if (!m.hasMatch() || m.captured(2) == QLatin1String("="))
        f.checks << QStringLiteral("%1: %2").arg(table, e);
}

// The expressions of the CHECK clauses in a CREATE TABLE text.
QStringList checkClauses(const QString &sql) {
    static const QRegularExpression check(QStringLiteral("\\bcheck\\s*\\("),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = check.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        int depth = 1;
        qsizetype i = m.capturedEnd();
        for (; i < sql.size() && depth > 0; ++i)
            depth += sql[i] == QLatin1Char('(') ? 1 : sql[i] == QLatin1Char(')') ? -1 : 0;
        out << sql.mid(m.capturedEnd(), i - 1 - m.capturedEnd());
    }
    return out;
}

// SQLite cannot add a check to a column it already has, so a length checked later is kept by a
// pair of triggers that refuse a longer value on insert and on update; only both count.
void addTriggerLengths(SchemaFacts &f, Connection &c) {
    static const QRegularExpression length(QStringLiteral("length\\(new\\.(\\w+)\\)>(\\d+)"));
    QMap<QString, QSet<QString>> events; // "table.column n" -> insert, update
    for (const QStringList &t :
         rows(c, QStringLiteral("SELECT tbl_name, sql FROM sqlite_master WHERE type = 'trigger'"))) {
        QString sql = t[1].toLower();
        sql.remove(QRegularExpression(QStringLiteral("\\s|\"")));
        const QString event = sql.contains(QLatin1String("beforeinserton")) ? QStringLiteral("insert")
                              : sql.contains(QLatin1String("beforeupdate")) ? QStringLiteral("update")
                                                                            : QString();
        // "UPDATE OF a, b ON t" fires only when one of those columns is set.
        const QString table = t[0].toLower();
        const qsizetype of = sql.indexOf(QLatin1String("beforeupdateof"));
        const QStringList updated =
            of < 0 ? QStringList()
                   : sql.mid(of + 14, sql.indexOf(QLatin1String("on") + table, of) - of - 14)
                         .split(QLatin1Char(','));
        for (auto it = length.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            if (of < 0 || updated.contains(m.captured(1)))
                events[QStringLiteral("%1.%2 %3").arg(table, m.captured(1), m.captured(2))] << event;
        }
    }
    for (auto it = events.cbegin(); it != events.cend(); ++it)
        if (it.value().contains(QStringLiteral("insert")) && it.value().contains(QStringLiteral("update")))
            f.lengths << it.key();
}

// Types compared coarsely: SQLite keeps dates and times as text.
QString coarseType(QString t) {
    t = t.toLower();
    if (t.contains(QLatin1String("int")) || t == QLatin1String("bool"))
        return QStringLiteral("integer");
    if (t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa")) ||
        t.contains(QLatin1String("doub")))
        return QStringLiteral("real");
    if (t.contains(QLatin1String("numeric")) || t.contains(QLatin1String("decimal")))
        return QStringLiteral("numeric");
    if (t.contains(QLatin1String("blob")) || t.contains(QLatin1String("bytea")))
        return QStringLiteral("blob");
    return QStringLiteral("text");
}

SchemaFacts sqliteFacts(Connection &c) {
    SchemaFacts f;
    const auto tables = rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                               "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const QStringList &t : tables) {
        const QString table = t[0].toLower();
        f.tables << table;
        for (const QStringList &sql :
             rows(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                         .arg(t[0])))
            for (const QString &e : checkClauses(sql[0]))
                addCheck(f, table, e);
        QMap<int, QString> pk;
        for (const QStringList &col :
             rows(c, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info('%1')")
                         .arg(t[0]))) {
            f.columns << QStringLiteral("%1.%2 %3%4")
                             .arg(table, col[0].toLower(), coarseType(col[1]),
                                  col[2] == QLatin1String("1") || col[3] != QLatin1String("0")
                                      ? QStringLiteral(" not null")
                                      : QString());
            if (col[3] != QLatin1String("0"))
                pk.insert(col[3].toInt(), col[0].toLower());
        }
        if (!pk.isEmpty())
            f.primaryKeys << QStringLiteral("%1(%2)").arg(table, pk.values().join(QLatin1Char(',')));
        for (const QStringList &idx :
             rows(c,
                  QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list('%1')").arg(t[0]))) {
            if (idx[2] == QLatin1String("pk"))
                continue;
            QStringList cols;
            for (const QStringList &col :
                 rows(c,
                      QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(idx[0])))
                cols << col[0].toLower();
            f.indexes << QStringLiteral("%1(%2)%3")
                             .arg(table, cols.join(QLatin1Char(',')),
                                  idx[1] == QLatin1String("1") ? QStringLiteral(" unique") : QString());
            if (idx[2] == QLatin1String("c"))
                f.namedIndexes << idx[0].toLower();
        }
    }
    addTriggerLengths(f, c);
    for (const QStringList &v : rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")))
        f.views << v[0].toLower();
    return f;
}

SchemaFacts postgresFacts(Connection &c) {
    SchemaFacts f;
    for (const QStringList &t :
         rows(c, QStringLiteral("SELECT table_name FROM information_schema.tables "
                                "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'")))
        f.tables << t[0].toLower();
    for (const QStringList &col :
         rows(c, QStringLiteral("SELECT table_name, column_name, udt_name, is_nullable, "
                                "COALESCE(character_maximum_length, 0) "
                                "FROM information_schema.columns WHERE table_schema = current_schema()"))) {
        if (!f.tables.contains(col[0].toLower()))
            continue;
        const QString column = col[0].toLower() + QLatin1Char('.') + col[1].toLower();
        f.columns << QStringLiteral("%1 %2%3").arg(column, coarseType(col[2]),
                                                   col[3] == QLatin1String("NO") ? QStringLiteral(" not null")
                                                                                 : QString());
        // SQLite keeps a date as 'yyyy-MM-dd' text, checked at ten characters.
        if (col[4] != QLatin1String("0"))
            f.lengths << QStringLiteral("%1 %2").arg(column, col[4]);
        else if (col[2] == QLatin1String("date"))
            f.lengths << QStringLiteral("%1 10").arg(column);
    }
    for (const QStringList &con : rows(
             c, QStringLiteral(
                    "SELECT t.relname, pg_get_constraintdef(con.oid) FROM pg_constraint con "
                    "JOIN pg_class t ON t.oid = con.conrelid JOIN pg_namespace ns ON ns.oid = t.relnamespace "
                    "WHERE ns.nspname = current_schema() AND con.contype = 'c'")))
        if (f.tables.contains(con[0].toLower()))
            addCheck(f, con[0].toLower(), con[1].mid(con[1].indexOf(QLatin1Char('('))));
    for (const QStringList &v : rows(c, QStringLiteral("SELECT table_name FROM information_schema.views "
                                                       "WHERE table_schema = current_schema()")))
        f.views << v[0].toLower();
    const QString indexes = QStringLiteral(
        "SELECT t.relname, i.relname, ix.indisunique, ix.indisprimary, "
        "  (SELECT string_agg(a.attname, ',' ORDER BY k.n) FROM unnest(ix.indkey) WITH ORDINALITY AS "
        "k(attnum, n) "
        "   JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum), "
        "  EXISTS (SELECT 1 FROM pg_constraint con WHERE con.conindid = ix.indexrelid) "
        "FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid JOIN pg_class t ON t.oid = ix.indrelid "
        "JOIN pg_namespace ns ON ns.oid = t.relnamespace WHERE ns.nspname = current_schema()");
    for (const QStringList &idx : rows(c, indexes)) {
        const QString table = idx[0].toLower();
        const QString cols = idx[4].toLower();
        if (idx[3] == QLatin1String("true")) {
            f.primaryKeys << QStringLiteral("%1(%2)").arg(table, cols);
            continue;
        }
        f.indexes << QStringLiteral("%1(%2)%3")
                         .arg(table, cols,
                              idx[2] == QLatin1String("true") ? QStringLiteral(" unique") : QString());
        if (idx[5] == QLatin1String("false"))
            f.namedIndexes << idx[1].toLower();
    }
    return f;
}

QStringList differences(const char *what, const QSet<QString> &a, const QSet<QString> &b,
                        const QString &aName, const QString &bName) {
    QStringList out;
    for (const QString &s : a - b)
        out << QStringLiteral("%1 only %2: %3").arg(QLatin1String(what), aName, s);
    for (const QString &s : b - a)
        out << QStringLiteral("%1 only %2: %3").arg(QLatin1String(what), bName, s);
    out.sort();
    return out;
}

// Every fact of a and b that the other lacks, written out as a warning (the message of a failed
// check is cut short).
QStringList differences(const SchemaFacts &a, const SchemaFacts &b, const QString &aName,
                        const QString &bName) {
    QStringList diff;
    diff << differences("table", a.tables, b.tables, aName, bName)
         << differences("column", a.columns, b.columns, aName, bName)
         << differences("primary key", a.primaryKeys, b.primaryKeys, aName, bName)
         << differences("index", a.indexes, b.indexes, aName, bName)
         << differences("named index", a.namedIndexes, b.namedIndexes, aName, bName)
         << differences("view", a.views, b.views, aName, bName)
         << differences("length", a.lengths, b.lengths, aName, bName)
         << differences("check", a.checks, b.checks, aName, bName);
    for (const QString &d : diff)
        qWarning("%s", qPrintable(d));
    return diff;
}

SchemaFacts facts(Connection &c) {
    return c.isPostgres() ? postgresFacts(c) : sqliteFacts(c);
}

// A new database with the steps up to version.
std::unique_ptr<Connection> createdAt(const TestDatabase &db, int version) {
    QList<SchemaStep> steps;
    for (const SchemaStep &s : Schema::steps())
        if (s.version <= version)
            steps << s;
    auto c = db.connect();
    Schema::create(*c, {.password = TestDatabase::password()}, steps);
    return c;
}

// The schema steps plus one more that leaves a mark each time it runs.
QList<SchemaStep> stepsWithMarker(int *markerVersion) {
    QList<SchemaStep> steps = Schema::steps();
    *markerVersion = Schema::currentVersion(steps) + 1;
    const QString script =
        QStringLiteral("CREATE TABLE UPGRADEMARK (N INTEGER);\nINSERT INTO UPGRADEMARK (N) VALUES (1);");
    steps.append({*markerVersion, SqlPair{script, script}, {}});
    return steps;
}

} // namespace

class TestDbSchema : public QObject {
    Q_OBJECT

    std::optional<SchemaFacts> m_newFacts;

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(vz::test::backendName())); }

    // Both scripts, run by the real databases, give the same tables, columns, keys, indexes, lengths
    // and checks.
    void scriptsBuildTheSameDatabase() {
        if (vz::test::backendUnderTest() != VerType::Net)
            QSKIP("compares with the PostgreSQL server; runs in the PostgreSQL run");
        TestDatabase pg;
        pg.createSchema();
        auto net = pg.connect();
        QTemporaryDir dir;
        auto single = Connection::openSqlite(dir.filePath(QStringLiteral("compare.db")));
        Schema::create(*single, {.password = TestDatabase::password()});

        const SchemaFacts a = sqliteFacts(*single);
        const SchemaFacts b = postgresFacts(*net);
        QVERIFY(a.tables.size() > 50);
        QVERIFY(differences(a, b, QStringLiteral("on SQLite"), QStringLiteral("on PostgreSQL")).isEmpty());
    }

    // A database made at any earlier version and opened by this program ends as a new one.
    void upgradeEndsAsANewDatabase_data() {
        QTest::addColumn<int>("version");
        for (const SchemaStep &s : Schema::steps())
            if (s.version < Schema::currentVersion())
                QTest::addRow("from %d", s.version) << s.version;
    }
    void upgradeEndsAsANewDatabase() {
        QFETCH(int, version);
        if (!m_newFacts) {
            TestDatabase fresh;
            fresh.createSchema();
            m_newFacts = facts(*fresh.connect());
        }
        TestDatabase old;
        auto c = createdAt(old, version);
        QCOMPARE(Schema::open(*c), Schema::currentVersion());
        QVERIFY(
            differences(facts(*c), *m_newFacts, QStringLiteral("upgraded"), QStringLiteral("new")).isEmpty());
    }

    // The lengths the kept bills' columns promise hold on both back ends, on a new database and on
    // one upgraded from before SQLite checked them.
    void keptBillLengthsRefused_data() {
        QTest::addColumn<int>("madeAt");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("refused");
        for (const int madeAt : {19, Schema::currentVersion()}) {
            for (const auto &[column, length] :
                 {std::pair{"DOCNO", 15}, {"OPENREMARK", 200}, {"XFLSH", 15}}) {
                QTest::addRow("%s fits, made at %d", column, madeAt)
                    << madeAt << QString::fromLatin1(column) << length << false;
                QTest::addRow("%s too long, made at %d", column, madeAt)
                    << madeAt << QString::fromLatin1(column) << length + 1 << true;
            }
        }
    }
    void keptBillLengthsRefused() {
        QFETCH(int, madeAt);
        QFETCH(QString, column);
        QFETCH(int, length);
        QFETCH(bool, refused);
        TestDatabase db;
        auto c = createdAt(db, madeAt);
        Schema::open(*c);
        const QString text(length, QChar(0x6C34));
        auto insert = [&] {
            Query(*c, QStringLiteral("INSERT INTO SUMSETTLED (SKLSH, BusiDate, %1) VALUES ('S1', :d, :v)")
                          .arg(column))
                .bind(QStringLiteral(":d"), QDate(2026, 3, 1))
                .bind(QStringLiteral(":v"), text)
                .exec();
        };
        auto update = [&] {
            Query(*c, QStringLiteral("UPDATE SUMSETTLED SET %1 = :v WHERE SKLSH = 'S2'").arg(column))
                .bind(QStringLiteral(":v"), text)
                .exec();
        };
        Query(*c, QStringLiteral("INSERT INTO SUMSETTLED (SKLSH, BusiDate) VALUES ('S2', :d)"))
            .bind(QStringLiteral(":d"), QDate(2026, 3, 1))
            .exec();
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(DbError, insert());
            QVERIFY_THROWS_EXCEPTION(DbError, update());
        } else {
            insert();
            update();
        }
        Query q(*c, QStringLiteral("SELECT COUNT(*) AS N FROM SUMSETTLED WHERE %1 = :v").arg(column));
        q.bind(QStringLiteral(":v"), text).exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("N")), refused ? 0 : 2);
    }

    // Where a step's script is kept: once in common/ for both back ends, or a file in each dialect's
    // folder; anything else would leave one back end without the step or with a stale copy.
    void scriptLayout_data() {
        QTest::addColumn<QStringList>("files"); // "folder/name=text"
        QTest::addColumn<QString>("net");       // step 30's scripts; both empty when refused
        QTest::addColumn<QString>("single");
        QTest::addRow("shared") << QStringList{"common/030_x.sql=A"} << "A"
                                << "A";
        QTest::addRow("one a dialect") << QStringList{"postgres/030_x.sql=N", "sqlite/030_x.sql=S"} << "N"
                                       << "S";
        QTest::addRow("shared and own") << QStringList{"common/030_x.sql=A", "sqlite/030_x.sql=S"} << ""
                                        << "";
        QTest::addRow("one dialect only") << QStringList{"postgres/030_x.sql=N"} << ""
                                          << "";
        QTest::addRow("one version twice") << QStringList{"common/030_x.sql=A", "common/030_y.sql=B"} << ""
                                           << "";
    }
    void scriptLayout() {
        QFETCH(QStringList, files);
        QFETCH(QString, net);
        QFETCH(QString, single);
        QTemporaryDir root;
        // The steps the loader adds to, and what step 1 appends.
        files << QStringLiteral("common/001_a.sql=1") << QStringLiteral("common/005_a.sql=5")
              << QStringLiteral("common/029_a.sql=29") << QStringLiteral("reference_rows.sql=R");
        for (const QString &f : files) {
            const QString path = root.filePath(f.section(QLatin1Char('='), 0, 0));
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(f.section(QLatin1Char('='), 1).toUtf8());
        }
        if (net.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DbError, Schema::steps(root.path()));
            return;
        }
        const QList<SchemaStep> steps = Schema::steps(root.path());
        QCOMPARE(steps.size(), 4);
        QCOMPARE(steps.first().script.single, QStringLiteral("1\nR"));
        QCOMPARE(steps.last().version, 30);
        QCOMPARE(steps.last().script.net, net);
        QCOMPARE(steps.last().script.single, single);
    }

    // Two workstations start a new program on an old database at once: one upgrades, the other
    // waits, finds the work done and opens the database too.
    void upgradeRunsOnceAcrossWorkstations() {
        TestDatabase db;
        db.createSchema();
        int marker = 0;
        const QList<SchemaStep> steps = stepsWithMarker(&marker);
        auto first = db.connect();

        int secondVersion = 0;
        QString secondError;
        Transaction held(*first); // the first upgrade is not yet committed while the second starts
        QCOMPARE(Schema::open(*first, steps), marker);
        QThread *other = QThread::create([&] {
            try {
                auto second = db.connect(); // a connection belongs to the thread that opened it
                secondVersion = Schema::open(*second, steps);
            } catch (const DbError &e) {
                secondError = e.message();
            }
        });
        other->start();
        vz::test::waitUntilBlockedOrDone(*first, other);
        held.commit();
        other->wait();
        delete other;

        QCOMPARE(secondError, QString());
        QCOMPARE(secondVersion, marker);
        QCOMPARE(Schema::storedVersion(*first), marker);
        Query q(*first, QStringLiteral("SELECT COUNT(*) AS N FROM UPGRADEMARK"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("N")), 1);
    }
};

QTEST_GUILESS_MAIN(TestDbSchema)
#include "tst_db_schema.moc"
