#include "Chain.h"

#include "ChainTexts.h"
#include "JobSteps.h"
#include "SqlSession.h"
#include "Standby.h"

#include <QRegularExpression>
#include <memory>

namespace arkwell {

namespace {

using steps::fail;
using steps::u8;

Outcome done(const QString &message) {
    return {true, message, {}, {}};
}

QString publication() {
    return QString::fromLatin1(ChainPublication);
}

// The code names the subscription and its slot at the venue, where only small letters, digits and
// underscores may stand: capitals and digits lowered stay unique.
bool fitVenueCode(const QString &code) {
    static const QRegularExpression fit(QStringLiteral("^[A-Z0-9]{2,10}$"));
    return fit.match(code).hasMatch();
}

std::unique_ptr<SqlSession> sessionOf(const Target &t) {
    return t.kind == Target::Kind::Postgres ? std::make_unique<SqlSession>(t.server, t.database)
                                            : std::make_unique<SqlSession>(t.database);
}

bool published(SqlSession &s) {
    return s.db().driverName() == QLatin1String("QPSQL") &&
           s.scalar(QStringLiteral("SELECT count(*) FROM pg_publication WHERE pubname = ?"),
                    {QString::fromLatin1(ChainPublication)})
                   .toInt() == 1;
}

const char *const ReadCode = "SELECT vrvalue FROM SYSVARIABLE WHERE vrname = 'VenueCode'";

QString subscriptionOf(const QString &venueCode) {
    return QStringLiteral("chain_") + venueCode.toLower();
}

QString venueOf(const QString &subscription) {
    return subscription.mid(6).toUpper();
}

int setting(SqlSession &s, const char *name) {
    return s.scalar(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(name)}).toInt();
}

QString alterSystem(const char *name, const QString &value) {
    return QStringLiteral("ALTER SYSTEM SET %1 = %2;").arg(QLatin1String(name), value);
}

// The copies this database has (the venue's tables or the head office's).
QStringList chainTables(SqlSession &s) {
    return s.column(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                                   "AND tablename LIKE 'chain\\_%' ORDER BY tablename"));
}

// A table's definition as the venue has it: its columns with their types, and its primary key.
QString tableDefinition(SqlSession &venue, const QString &schema, const QString &table) {
    QStringList parts;
    for (const QStringList &c : venue.rows(
             QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull "
                            "FROM pg_attribute a WHERE a.attrelid = (quote_ident(?) || '.' || quote_ident(?))::regclass "
                            "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
             {schema, table}))
        parts << quoteIdentifier(c[0]) + QLatin1Char(' ') + c[1] +
                     (c[2] == QLatin1String("true") ? QStringLiteral(" NOT NULL") : QString());
    const QStringList key = venue.column(
        QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                       "AND a.attnum = ANY (i.indkey::int2[]) WHERE i.indrelid = "
                       "(quote_ident(?) || '.' || quote_ident(?))::regclass AND i.indisprimary "
                       "ORDER BY array_position(i.indkey::int2[], a.attnum)"),
        {schema, table});
    if (parts.isEmpty() || key.isEmpty())
        return {};
    QStringList quotedKey;
    for (const QString &k : key)
        quotedKey << quoteIdentifier(k);
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(quotedKey.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(quoteIdentifier(table), parts.join(QStringLiteral(", ")));
}

// The head office's own sums, kept beside the copies by row triggers that fire for the rows
// replication applies too (ENABLE ALWAYS; the apply worker fires no statement triggers). They sum
// every row whatever its day's state: the analyses leave out a day not closed when they read, as
// they do with the copies, so a trigger never reads a table another worker may be writing. LINES
// counts the copy's rows under a key; a key with none left goes.
struct KeptColumn {
    const char *name;
    const char *from; // over the copy's row R
};
struct KeptSum {
    const char *table;
    const char *copy;
    const char *rows; // which of the copy's rows count; empty: all
    QList<KeptColumn> keys;
    QList<KeptColumn> sums;
    const char *definition;
};

const QList<KeptSum> &keptSums() {
    static const QList<KeptSum> kept{
        {"hq_billday",
         "chain_sumbill",
         "",
         {{"VENUECODE", "R.VENUECODE"}, {"BusiDate", "R.BusiDate"}, {"DEPARTNO", "R.DEPARTNO"}},
         {{"BILLS", "R.BILLS"},
          {"GUESTS", "R.GUESTS"},
          {"TOTAL", "R.TOTAL"},
          {"RECEIVED", "R.RECEIVED"},
          {"COST", "R.COST"}},
         "VENUECODE TEXT NOT NULL, BusiDate DATE NOT NULL, DEPARTNO TEXT NOT NULL, LINES BIGINT NOT NULL, "
         "BILLS BIGINT NOT NULL, GUESTS BIGINT NOT NULL, TOTAL BIGINT NOT NULL, RECEIVED BIGINT NOT NULL, "
         "COST BIGINT NOT NULL, PRIMARY KEY (VENUECODE, BusiDate, DEPARTNO)"},
        // The takings of a day and of a month by department, for ranges over many days.
        {"hq_takingsday",
         "chain_sumbill",
         "",
         {{"VENUECODE", "R.VENUECODE"}, {"BusiDate", "R.BusiDate"}},
         {{"BILLS", "R.BILLS"},
          {"GUESTS", "R.GUESTS"},
          {"TOTAL", "R.TOTAL"},
          {"RECEIVED", "R.RECEIVED"},
          {"COST", "R.COST"}},
         "VENUECODE TEXT NOT NULL, BusiDate DATE NOT NULL, LINES BIGINT NOT NULL, BILLS BIGINT NOT NULL, "
         "GUESTS BIGINT NOT NULL, TOTAL BIGINT NOT NULL, RECEIVED BIGINT NOT NULL, COST BIGINT NOT NULL, "
         "PRIMARY KEY (VENUECODE, BusiDate)"},
        {"hq_billmonth",
         "chain_sumbill",
         "",
         {{"VENUECODE", "R.VENUECODE"}, {"MONTH", "date_trunc('month', R.BusiDate)::date"}, {"DEPARTNO", "R.DEPARTNO"}},
         {{"BILLS", "R.BILLS"}, {"RECEIVED", "R.RECEIVED"}},
         "VENUECODE TEXT NOT NULL, MONTH DATE NOT NULL, DEPARTNO TEXT NOT NULL, LINES BIGINT NOT NULL, "
         "BILLS BIGINT NOT NULL, RECEIVED BIGINT NOT NULL, PRIMARY KEY (VENUECODE, MONTH, DEPARTNO)"},
        {"hq_payday",
         "chain_sumpay",
         "",
         {{"VENUECODE", "R.VENUECODE"}, {"BusiDate", "R.BusiDate"}, {"PSNO", "R.PSNO"}},
         {{"PAYS", "R.PAYS"}, {"AMOUNT", "R.AMOUNT"}},
         "VENUECODE TEXT NOT NULL, BusiDate DATE NOT NULL, PSNO TEXT NOT NULL, LINES BIGINT NOT NULL, "
         "PAYS BIGINT NOT NULL, AMOUNT BIGINT NOT NULL, PRIMARY KEY (VENUECODE, BusiDate, PSNO)"},
        // A dish's day rows (a month's rows repeat them) by month and by the name its lines had.
        {"hq_foodmonth",
         "chain_sumfood",
         "R.MONTHLY = 0",
         {{"VENUECODE", "R.VENUECODE"},
          {"MONTH", "date_trunc('month', R.BusiDate)::date"},
          {"FOODNO", "R.FOODNO"},
          {"NAME", "R.NAME"}},
         {{"CNT", "R.CNT"}, {"SALES", "R.SELLMONEY"}},
         "VENUECODE TEXT NOT NULL, MONTH DATE NOT NULL, FOODNO TEXT, NAME TEXT, LINES BIGINT NOT NULL, "
         "CNT BIGINT NOT NULL, SALES BIGINT NOT NULL, "
         "UNIQUE NULLS NOT DISTINCT (VENUECODE, MONTH, FOODNO, NAME)"},
        // The days a venue has dish rows of: where a month's days not closed are found.
        {"hq_foodday",
         "chain_sumfood",
         "R.MONTHLY = 0",
         {{"VENUECODE", "R.VENUECODE"}, {"BusiDate", "R.BusiDate"}},
         {},
         "VENUECODE TEXT NOT NULL, BusiDate DATE NOT NULL, LINES BIGINT NOT NULL, "
         "PRIMARY KEY (VENUECODE, BusiDate)"},
    };
    return kept;
}

QString over(const char *expression, const char *row) {
    return QString::fromLatin1(expression).replace(QStringLiteral("R."), QString::fromLatin1(row));
}

// Adds the row `row` (NEW or OLD) to the kept sums with `sign`, dropping a key left with no row.
QString keepRow(const KeptSum &k, const char *row, const char *sign) {
    QStringList names{}, values{}, keys{},
        add{QStringLiteral("LINES = %1.LINES + excluded.LINES").arg(QLatin1String(k.table))};
    for (const KeptColumn &c : k.keys) {
        names << QLatin1String(c.name);
        keys << QLatin1String(c.name);
        values << over(c.from, row);
    }
    names << QStringLiteral("LINES");
    values << QLatin1String(sign) + QLatin1Char('1');
    for (const KeptColumn &c : k.sums) {
        names << QLatin1String(c.name);
        values << QLatin1String(sign) + over(c.from, row);
        add << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(QLatin1String(c.name), QLatin1String(k.table));
    }
    const QString rows = *k.rows ? QStringLiteral(" AND ") + over(k.rows, row) : QString();
    return QStringLiteral(
               "IF TG_OP <> '%1'%2 THEN INSERT INTO %3 (%4) VALUES (%5) ON CONFLICT (%6) DO UPDATE SET %7 "
               "RETURNING LINES, ctid INTO left_, at_; IF left_ = 0 THEN DELETE FROM %3 WHERE ctid = at_; "
               "END IF; END IF;")
        .arg(QLatin1String(*row == 'N' ? "DELETE" : "INSERT"), rows, QLatin1String(k.table),
             names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
             keys.join(QStringLiteral(", ")), add.join(QStringLiteral(", ")));
}

QString keepFunction(const KeptSum &k) {
    // Replication's workers run with an empty search path: the function brings the schema it was
    // made in.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1_keep() RETURNS trigger LANGUAGE plpgsql "
                          "SET search_path FROM CURRENT AS $$ DECLARE "
                          "left_ BIGINT; at_ TID; BEGIN %2 %3 RETURN NULL; END $$")
        .arg(QLatin1String(k.table), keepRow(k, "OLD.", "-"), keepRow(k, "NEW.", ""));
}

// The kept sums as the copies make them: their columns, and the query.
std::pair<QString, QString> summedFrom(const KeptSum &k) {
    QStringList names, values, keys;
    for (const KeptColumn &c : k.keys) {
        names << QLatin1String(c.name);
        keys << over(c.from, "");
    }
    values = keys;
    names << QStringLiteral("LINES");
    values << QStringLiteral("count(*)");
    for (const KeptColumn &c : k.sums) {
        names << QLatin1String(c.name);
        values << QStringLiteral("SUM(%1)").arg(over(c.from, ""));
    }
    return {names.join(QStringLiteral(", ")),
            QStringLiteral("SELECT %1 FROM %2%3 GROUP BY %4")
                .arg(values.join(QStringLiteral(", ")), QLatin1String(k.copy),
                     *k.rows ? QStringLiteral(" WHERE ") + over(k.rows, "") : QString(),
                     keys.join(QStringLiteral(", ")))};
}

QString fillFrom(const KeptSum &k) {
    const auto [names, select] = summedFrom(k);
    return QStringLiteral("INSERT INTO %1 (%2) %3").arg(QLatin1String(k.table), names, select);
}

// The head office's indexes and kept sums, made once and filled from the copies there are; later
// runs find them and change nothing. Without the copies yet, or on a server before 15 (whose keys
// cannot take a dish without code or name as one), nothing is kept and the analyses read the copies.
bool keepHeadSums(SqlSession &s) {
    if (s.serverMajor() < 15)
        return true;
    for (const char *t : {"chain_sumday", "chain_sumbill", "chain_sumpay", "chain_sumfood"})
        if (!s.scalar(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {QString::fromLatin1(t)}).toBool())
            return true;
    // The edges of a range that are not whole months are read from the copies.
    if (s.scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'hq_sumfood_day'"))
                .toInt() == 0 &&
        !s.exec(QStringLiteral("CREATE INDEX hq_sumfood_day ON chain_sumfood (BusiDate) WHERE MONTHLY = 0")))
        return false;
    const int enabled =
        s.scalar(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname LIKE 'hq\\_%\\_keep' "
                                "AND tgenabled = 'A'"))
            .toInt();
    if (enabled == keptSums().size())
        return true;
    if (!s.db().transaction())
        return false;
    // Not told that what is dropped before being made again was not there.
    s.exec(QStringLiteral("SET LOCAL client_min_messages = warning"));
    // The copies are held still while the sums are made from them: a venue's rows applied in
    // between would be in neither.
    bool ok = s.exec(
        QStringLiteral("LOCK TABLE chain_sumbill, chain_sumpay, chain_sumfood IN SHARE ROW EXCLUSIVE MODE"));
    for (const KeptSum &k : keptSums()) {
        const QString table = QLatin1String(k.table);
        const QString copy = QLatin1String(k.copy);
        ok = ok &&
             s.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                        .arg(table, QLatin1String(k.definition))) &&
             s.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_day ON %1 (%2)")
                        .arg(table, QLatin1String(k.keys[1].name))) &&
             s.exec(QStringLiteral("DELETE FROM %1").arg(table)) && s.exec(fillFrom(k)) &&
             s.exec(keepFunction(k)) &&
             s.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1_keep ON %2").arg(table, copy)) &&
             s.exec(
                 QStringLiteral("CREATE TRIGGER %1_keep AFTER INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW "
                                "EXECUTE FUNCTION %1_keep()")
                     .arg(table, copy)) &&
             s.exec(QStringLiteral("ALTER TABLE %2 ENABLE ALWAYS TRIGGER %1_keep").arg(table, copy));
    }
    for (const KeptSum &k : keptSums())
        ok = ok && s.exec(QStringLiteral("ANALYZE %1").arg(QLatin1String(k.table)));
    if (!ok || !s.db().commit()) {
        s.db().rollback();
        return false;
    }
    return true;
}

} // namespace

QString ReadVenueCode(const Target &venue, QString *error) {
    const auto s = sessionOf(venue);
    if (!s->isOpen()) {
        if (error)
            *error = u8(texts::ChainCannotOpen).arg(venue.displayName(), s->error());
        return {};
    }
    return s->scalar(QString::fromLatin1(ReadCode)).toString();
}

Outcome SaveVenueCode(const Target &venue, const QString &typed) {
    const QString code = typed.trimmed().toUpper();
    if (!fitVenueCode(code))
        return fail(u8(texts::ChainCodeForm));
    const auto s = sessionOf(venue);
    if (!s->isOpen())
        return fail(u8(texts::ChainCannotOpen).arg(venue.displayName(), s->error()));
    if (s->scalar(QString::fromLatin1(ReadCode)).toString() == code)
        return done(u8(texts::ChainCodeSaved).arg(code));
    // The database refuses it as well once published (a trigger), whoever writes.
    if (published(*s))
        return fail(u8(texts::ChainCodePublished));
    if (!s->exec(QStringLiteral("INSERT INTO SYSVARIABLE (vrname, vrvalue) VALUES ('VenueCode', ?) "
                                "ON CONFLICT (vrname) DO UPDATE SET vrvalue = excluded.vrvalue"),
                 {code}))
        return fail(s->error());
    return done(u8(texts::ChainCodeSaved).arg(code));
}

QStringList ChainSettingFixes(SqlSession &s, bool publisher) {
    QStringList fixes;
    if (publisher) {
        if (s.scalar(QStringLiteral("SELECT current_setting('wal_level')")).toString() != QLatin1String("logical"))
            fixes << alterSystem("wal_level", QStringLiteral("logical"));
        // One slot and one sender for the head office beside those already in use.
        const int usedSlots = s.scalar(QStringLiteral("SELECT count(*) FROM pg_replication_slots")).toInt();
        if (setting(s, "max_replication_slots") < usedSlots + 1)
            fixes << alterSystem("max_replication_slots", QString::number(usedSlots + 4));
        const int senders = s.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_replication")).toInt();
        if (setting(s, "max_wal_senders") < senders + 1)
            fixes << alterSystem("max_wal_senders", QString::number(senders + 4));
    } else {
        // A worker per venue while it follows, and the first copy's table workers beside it.
        const int venues =
            s.scalar(QStringLiteral("SELECT count(*) FROM pg_subscription WHERE subname LIKE 'chain\\_%'")).toInt();
        const int needed = venues + 1 + setting(s, "max_sync_workers_per_subscription");
        if (setting(s, "max_logical_replication_workers") < needed)
            fixes << alterSystem("max_logical_replication_workers", QString::number(needed + 2));
        // They are background workers, beside the launcher and a few for parallel queries.
        const int workers = std::max(needed + 2, setting(s, "max_logical_replication_workers"));
        if (setting(s, "max_worker_processes") < workers + 3)
            fixes << alterSystem("max_worker_processes", QString::number(workers + 8));
    }
    return fixes;
}

Outcome PublishChain(const Target &venue) {
    if (venue.kind != Target::Kind::Postgres)
        return fail(u8(texts::ChainNeedsServer));
    const QString shown = venue.displayName();
    SqlSession s(venue.server, venue.database);
    if (!s.isOpen())
        return fail(u8(texts::ChainCannotOpen).arg(shown, s.error()));
    if (const QString why = s.checkSchema(shown); !why.isEmpty())
        return fail(why);
    if (!s.scalar(QStringLiteral("SELECT to_regclass('chain_sumday') IS NOT NULL")).toBool() ||
        !s.scalar(QStringLiteral("SELECT to_regproc('chain_fill') IS NOT NULL")).toBool())
        return fail(u8(texts::ChainOldSchema).arg(shown));
    if (const QStringList fixes = ChainSettingFixes(s, true); !fixes.isEmpty())
        return fail(u8(texts::ChainSettingsNeeded)
                        .arg(QStringLiteral("%1:%2").arg(venue.server.host).arg(venue.server.port),
                             fixes.join(QLatin1Char('\n'))));
    const QString code = s.scalar(QString::fromLatin1(ReadCode)).toString();
    if (code.isEmpty())
        return fail(u8(texts::ChainNoVenueCode));
    if (!fitVenueCode(code))
        return fail(u8(texts::ChainBadVenueCode).arg(code));

    const QStringList tables = chainTables(s);
    if (published(s)) {
        const QStringList published = s.column(
            QStringLiteral("SELECT tablename FROM pg_publication_tables WHERE pubname = ?"), {publication()});
        for (const QString &t : tables)
            if (!published.contains(t) &&
                !s.exec(QStringLiteral("ALTER PUBLICATION %1 ADD TABLE %2")
                            .arg(quoteIdentifier(publication()), quoteIdentifier(t))))
                return fail(u8(texts::ChainPublishFailed).arg(s.error()));
        return done(u8(texts::ChainAlreadyPublished).arg(code));
    }

    QStringList quoted;
    for (const QString &t : tables)
        quoted << quoteIdentifier(t);
    QStringList sums;
    for (const QString &t : tables)
        sums << quoteIdentifier(t.mid(6));
    sums.removeAll(QStringLiteral("\"name\""));
    // The sums are held still while the copies are filled: a close committing in between would
    // leave its days out of both the fill and its own triggers' copying.
    if (!s.db().transaction())
        return fail(u8(texts::ChainPublishFailed).arg(s.error()));
    const bool ok =
        s.exec(QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(sums.join(QStringLiteral(", ")))) &&
        s.exec(QStringLiteral("CREATE PUBLICATION %1 FOR TABLE %2")
                   .arg(quoteIdentifier(publication()), quoted.join(QStringLiteral(", ")))) &&
        s.exec(QStringLiteral("SELECT chain_fill()"));
    if (!ok || !s.db().commit()) {
        const QString why = s.error();
        s.db().rollback();
        return fail(u8(texts::ChainPublishFailed).arg(why));
    }
    const QString days = s.scalar(QStringLiteral("SELECT count(*) FROM chain_sumday WHERE pending = 0")).toString();
    return done(u8(texts::ChainPublished).arg(code, days));
}

Outcome SubscribeChain(const ChainSubscribeRequest &r) {
    static const QRegularExpression headName(QStringLiteral("^[A-Za-z0-9_]{1,63}$"));
    if (!headName.match(r.headDatabase).hasMatch())
        return fail(u8(texts::ChainBadHeadName).arg(r.headDatabase));
    QMap<QString, QString> values = ConninfoValues(r.venueConninfo);
    if (values.contains(QStringLiteral("password")))
        return fail(u8(texts::ChainPasswordInConninfo));
    PgServer venueServer;
    venueServer.host = values.take(QStringLiteral("host"));
    const QString venueDb = values.take(QStringLiteral("dbname"));
    if (venueServer.host.isEmpty() || venueDb.isEmpty())
        return fail(u8(texts::ChainConninfoIncomplete));
    venueServer.port = values.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    values.remove(QStringLiteral("port"));
    venueServer.user = values.take(QStringLiteral("user"));
    if (values.contains(QStringLiteral("sslmode")))
        venueServer.sslmode = values.take(QStringLiteral("sslmode"));
    // The rest goes to the driver as keyword=value;…, where a space, a semicolon or a quote
    // would start another keyword.
    static const QRegularExpression plain(QStringLiteral("^[^\\s;'\"\\\\]*$"));
    QStringList options;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!plain.match(it.value()).hasMatch() || !plain.match(it.key()).hasMatch())
            return fail(u8(texts::ChainConninfoValue).arg(it.key()));
        options << it.key() + QLatin1Char('=') + it.value();
    }
    if (!plain.match(venueServer.user).hasMatch() || !plain.match(venueServer.sslmode).hasMatch())
        return fail(u8(texts::ChainConninfoValue).arg(QStringLiteral("user")));
    const QString venueShown = QStringLiteral("%1:%2/%3").arg(venueServer.host).arg(venueServer.port).arg(venueDb);

    SqlSession venue(venueServer, venueDb, options.join(QLatin1Char(';')));
    if (!venue.isOpen())
        return fail(u8(texts::ChainVenueUnreachable).arg(venueShown, venue.error()));
    if (!published(venue))
        return fail(u8(texts::ChainVenueNotPublished).arg(venueShown));
    const QString code = venue.scalar(QString::fromLatin1(ReadCode)).toString();
    if (!fitVenueCode(code))
        return fail(u8(texts::ChainBadVenueCode).arg(code));
    QStringList definitions;
    for (const QStringList &t :
         venue.rows(QStringLiteral("SELECT schemaname, tablename FROM pg_publication_tables WHERE pubname = ? "
                                   "ORDER BY tablename"),
                    {publication()})) {
        const QString definition = tableDefinition(venue, t[0], t[1]);
        if (definition.isEmpty())
            return fail(u8(texts::ChainSubscribeFailed).arg(venue.error()));
        definitions << definition;
    }

    {
        SqlSession admin(r.head, QStringLiteral("postgres"));
        if (!admin.isOpen())
            return fail(u8(texts::ChainCannotOpen).arg(r.headDatabase, admin.error()));
        if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {r.headDatabase})
                    .toInt() == 0 &&
            !admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(quoteIdentifier(r.headDatabase))))
            return fail(u8(texts::ChainSubscribeFailed).arg(admin.error()));
    }
    SqlSession head(r.head, r.headDatabase);
    if (!head.isOpen())
        return fail(u8(texts::ChainCannotOpen).arg(r.headDatabase, head.error()));
    const QString subscription = subscriptionOf(code);
    // A head office made before it kept sums gets them here.
    if (head.scalar(QStringLiteral("SELECT count(*) FROM pg_subscription WHERE subname = ?"), {subscription})
            .toInt() > 0)
        return keepHeadSums(head) ? done(u8(texts::ChainAlreadySubscribed).arg(code))
                                  : fail(u8(texts::ChainSubscribeFailed).arg(head.error()));
    if (const QStringList fixes = ChainSettingFixes(head, false); !fixes.isEmpty())
        return fail(u8(texts::ChainSettingsNeeded)
                        .arg(QStringLiteral("%1:%2").arg(r.head.host).arg(r.head.port), fixes.join(QLatin1Char('\n'))));

    // The tables, and no rows of this venue left from an earlier subscription: the first copy
    // brings them all again.
    if (!head.db().transaction())
        return fail(u8(texts::ChainSubscribeFailed).arg(head.error()));
    bool ok = true;
    for (const QString &definition : definitions)
        ok = ok && head.exec(definition);
    for (const QString &t : chainTables(head))
        ok = ok && head.exec(QStringLiteral("DELETE FROM %1 WHERE venuecode = ?").arg(quoteIdentifier(t)), {code});
    if (!ok || !head.db().commit()) {
        const QString why = head.error();
        head.db().rollback();
        return fail(u8(texts::ChainSubscribeFailed).arg(why));
    }
    // Before the first copy, whose rows the kept sums' triggers then add up.
    if (!keepHeadSums(head))
        return fail(u8(texts::ChainSubscribeFailed).arg(head.error()));
    // The connection string is a literal the server quotes itself.
    const QString literal = head.scalar(QStringLiteral("SELECT quote_literal(?)"), {r.venueConninfo}).toString();
    if (literal.isEmpty() ||
        !head.exec(QStringLiteral("CREATE SUBSCRIPTION %1 CONNECTION %2 PUBLICATION %3")
                       .arg(quoteIdentifier(subscription), literal, quoteIdentifier(publication()))))
        return fail(u8(texts::ChainSubscribeFailed).arg(head.error()));
    return done(u8(texts::ChainSubscribed).arg(code, r.headDatabase));
}

Outcome KeepHeadOfficeSums(const PgServer &server, const QString &headDatabase) {
    SqlSession head(server, headDatabase);
    if (!head.isOpen())
        return fail(u8(texts::ChainCannotOpen).arg(headDatabase, head.error()));
    if (!keepHeadSums(head))
        return fail(u8(texts::ChainSubscribeFailed).arg(head.error()));
    return done({});
}

int CountKeptSumsDiffering(const PgServer &server, const QString &headDatabase, QString *error) {
    SqlSession head(server, headDatabase);
    int differing = 0;
    for (const KeptSum &k : keptSums()) {
        const auto [names, select] = summedFrom(k);
        const QVariant n = head.scalar(
            QStringLiteral("SELECT count(*) FROM ((SELECT %1 FROM %2 EXCEPT ALL %3) UNION ALL (%3 EXCEPT ALL "
                           "SELECT %1 FROM %2)) X")
                .arg(names, QLatin1String(k.table), select));
        if (!n.isValid()) {
            if (error)
                *error =
                    head.isOpen() ? head.error() : u8(texts::ChainCannotOpen).arg(headDatabase, head.error());
            return -1;
        }
        differing += n.toInt();
    }
    return differing;
}

ChainState ReadChainState(const PgServer &server, const QString &headDatabase) {
    ChainState state;
    SqlSession head(server, headDatabase);
    if (!head.isOpen()) {
        state.error = u8(texts::ChainCannotOpen).arg(headDatabase, head.error());
        return state;
    }
    QMap<QString, QDate> lastDays;
    if (head.scalar(QStringLiteral("SELECT to_regclass('chain_sumday') IS NOT NULL")).toBool())
        for (const QStringList &row : head.rows(QStringLiteral(
                 "SELECT venuecode, MAX(busidate) FROM chain_sumday WHERE pending = 0 GROUP BY venuecode")))
            lastDays.insert(row[0], QDate::fromString(row[1], Qt::ISODate));
    const QList<QStringList> subscriptions = head.rows(QStringLiteral(
        "SELECT s.subname, st.pid IS NOT NULL AND st.received_lsn IS NOT NULL, "
        "COALESCE(to_char(st.last_msg_receipt_time, 'YYYY-MM-DD HH24:MI:SS'), '') "
        "FROM pg_subscription s LEFT JOIN pg_stat_subscription st ON st.subid = s.oid AND st.relid IS NULL "
        "WHERE s.subdbid = (SELECT oid FROM pg_database WHERE datname = current_database()) "
        "AND s.subname LIKE 'chain\\_%' ORDER BY s.subname"));
    if (!head.error().isEmpty()) {
        state.error = head.error();
        return state;
    }
    state.answered = true;
    for (const QStringList &row : subscriptions) {
        VenueArrival v;
        v.venue = venueOf(row[0]);
        v.lastDay = lastDays.value(v.venue);
        v.connected = row[1] == QLatin1String("true");
        v.lastHeard = row[2];
        state.venues << v;
    }
    return state;
}

QStringList DescribeChainState(const ChainState &state) {
    if (!state.answered)
        return {state.error};
    if (state.venues.isEmpty())
        return {u8(texts::ChainNoVenues)};
    QStringList lines;
    for (const VenueArrival &v : state.venues) {
        QString line = v.lastDay.isValid()
                           ? u8(texts::ChainArrivedUpTo).arg(v.venue, v.lastDay.toString(Qt::ISODate))
                           : u8(texts::ChainNothingArrived).arg(v.venue);
        if (!v.connected)
            line += u8(texts::ChainNotConnected);
        if (!v.lastHeard.isEmpty())
            line += u8(texts::ChainLastHeard).arg(v.lastHeard);
        lines << line;
    }
    return lines;
}

} // namespace arkwell
