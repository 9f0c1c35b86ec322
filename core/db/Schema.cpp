#include "Schema.h"

#include "DaySummary.h"
#include "Operators.h"
#include "Query.h"
#include "UpgradeTexts.h"
#include "WriterTurn.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace vz {

namespace {
QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("缺少数据库脚本 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

QStringList scriptFiles(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}


// Clear card passwords of older databases become salted hashes, the clear column emptied.
void hashCardPasswords(Connection &c)
{
    QList<QPair<QString, QString>> cards;
    {
        Query q(c, QStringLiteral("SELECT CARDNO, Pwd FROM BMEMBER WHERE Pwd IS NOT NULL AND PWDHASH IS NULL"));
        q.exec();
        while (q.next())
            cards.append({q.text(QStringLiteral("CARDNO")), q.text(QStringLiteral("Pwd"))});
    }
    for (const auto &[cardNo, clear] : cards)
        Query(c, QStringLiteral("UPDATE BMEMBER SET PWDHASH = :h, Pwd = NULL WHERE CARDNO = :c"))
            .bind(QStringLiteral(":h"), HashPassword(clear, PasswordUse::Card))
            .bind(QStringLiteral(":c"), cardNo)
            .exec();
}

// What a step does beside its script files, by version: a file appended to its script on both
// back ends, and the conversion of an older database's rows run after it.
struct StepAddition {
    int version;
    const char *appendedFile;
    void (*convert)(Connection &);
};

const StepAddition StepAdditions[] = {
    {1, "reference_rows.sql", nullptr},
    {5, nullptr, hashCardPasswords},
    // Days closed before the sums existed are summed as the venue upgrades, by the last step
    // that changed the sum tables (the sums need its tables); a venue that had sums gets the
    // year sums of its past years from their months.
    {29, nullptr,
     [](Connection &c) {
         Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM SUMDAY"));
         q.exec();
         if (q.next() && q.integer(QStringLiteral("N")) == 0)
             RebuildDaySummaries(c);
         else
             RollUpWholeYears(c);
     }},
};

void writeVersion(Connection &c, int version)
{
    Query(c, QStringLiteral("UPDATE SCHEMAINFO SET VERSION = :v WHERE K = 1")).bind(QStringLiteral(":v"), version).exec();
}
} // namespace

QList<SchemaStep> Schema::steps()
{
    return steps(QStringLiteral(":/sql/schema"));
}

// A step's script is one file in common/ when both back ends run the same text, otherwise a file
// of the same name in postgres/ and in sqlite/; never both, so no back end is left with a stale copy.
QList<SchemaStep> Schema::steps(const QString &root)
{
    const QString common = root + QStringLiteral("/common/");
    const QString net = root + QStringLiteral("/postgres/");
    const QString single = root + QStringLiteral("/sqlite/");
    QStringList names = scriptFiles(common) + scriptFiles(net) + scriptFiles(single);
    names.sort();
    names.removeDuplicates();

    QMap<int, SchemaStep> byVersion;
    for (const QString &name : names) {
        SchemaStep s;
        s.version = name.left(3).toInt();
        s.name = name.chopped(4);
        if (byVersion.contains(s.version))
            throw DbError(QStringLiteral("数据库脚本 %1 与另一个脚本版本号相同").arg(name));
        if (QFile::exists(common + name)) {
            if (QFile::exists(net + name) || QFile::exists(single + name))
                throw DbError(QStringLiteral("数据库脚本 %1 既是共用脚本又是专用脚本").arg(name));
            s.script.net = s.script.single = readResource(common + name);
        } else {
            s.script.net = readResource(net + name);
            s.script.single = readResource(single + name);
        }
        byVersion.insert(s.version, s);
    }
    for (const StepAddition &a : StepAdditions) {
        auto s = byVersion.find(a.version);
        if (s == byVersion.end())
            throw DbError(QStringLiteral("缺少第 %1 步数据库脚本").arg(a.version));
        if (a.appendedFile) {
            const QString text = readResource(root + QLatin1Char('/') + QLatin1String(a.appendedFile));
            s->script.net += QLatin1Char('\n') + text;
            s->script.single += QLatin1Char('\n') + text;
        }
        s->convert = a.convert;
    }
    return byVersion.values();
}

int Schema::currentVersion(const QList<SchemaStep> &steps)
{
    int v = 0;
    for (const auto &s : steps)
        v = std::max(v, s.version);
    return v;
}

QString Schema::stepLabel(const SchemaStep &step)
{
    return step.name.isEmpty() ? QString::fromUtf8(upgradetexts::StepNumbered).arg(step.version)
                               : QString::fromUtf8(upgradetexts::StepNamed).arg(step.version).arg(step.name);
}

bool Schema::tableExists(Connection &c, const QString &table)
{
    static const SqlPair exists{
        QStringLiteral("SELECT 1 AS X FROM information_schema.tables "
                       "WHERE table_schema = current_schema() AND table_name = lower(:t)"),
        QStringLiteral("SELECT 1 AS X FROM sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE")};
    Query q(c, exists);
    q.bind(QStringLiteral(":t"), table).exec();
    return q.next();
}

void Schema::runScript(Connection &c, const QString &script)
{
    static const QRegularExpression end(QStringLiteral(";[ \\t]*(\\r?\\n|$)"));
    for (QString stmt : script.split(end)) {
        QStringList lines;
        for (const QString &line : stmt.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                lines << line;
        stmt = lines.join(QLatin1Char('\n')).trimmed();
        if (stmt.isEmpty())
            continue;
        QSqlQuery q(c.db());
        if (!q.exec(stmt)) {
            c.noteSwallowedFailure(q.lastError().text());
            throw DbError(QStringLiteral("数据库脚本执行失败：%1\n%2").arg(q.lastError().text(), stmt.left(200)));
        }
    }
    // Statements kept prepared may read the tables as they were.
    c.dropPrepared();
}

int Schema::storedVersion(Connection &c)
{
    if (!tableExists(c, QStringLiteral("SCHEMAINFO")))
        return 0;
    Query q(c, QStringLiteral("SELECT VERSION FROM SCHEMAINFO WHERE K = 1"));
    q.exec();
    return q.next() ? static_cast<int>(q.integer(QStringLiteral("VERSION"))) : 0;
}

void Schema::create(Connection &c, const FirstOperator &first, const QList<SchemaStep> &steps)
{
    if (storedVersion(c) != 0)
        throw DbError(QStringLiteral("数据库 %1 已经建立，不能重复建立").arg(c.location()));
    if (first.password.isEmpty())
        throw DbError(QStringLiteral("必须为第一个操作员设置口令"));
    Transaction t(c);
    runScript(c, QStringLiteral("CREATE TABLE SCHEMAINFO (K INTEGER NOT NULL PRIMARY KEY CHECK (K = 1), "
                                "VERSION INTEGER NOT NULL);\n"
                                "INSERT INTO SCHEMAINFO(K, VERSION) VALUES(1, 0);"));
    for (const auto &s : steps)
        runScript(c, s.script.choose(c.verType()));
    writeVersion(c, currentVersion(steps));
    AddOperator(c, first.number, first.name, first.password, QStringLiteral("001"));
    t.commit();
}

int Schema::open(Connection &c, const QList<SchemaStep> &steps)
{
    const int target = currentVersion(steps);
    const int stored = storedVersion(c);
    if (stored == 0)
        throw DbError(QStringLiteral("数据库 %1 尚未建立，请先建立数据库").arg(c.location()));
    if (stored > target)
        throw DbError(QString::fromUtf8(upgradetexts::Newer)
                          .arg(c.location())
                          .arg(stored)
                          .arg(target));
    if (stored == target)
        return target;
    // All steps at once: a failure leaves the database at its old version, never half-way.
    Transaction t(c);
    // Workstations starting the new program together upgrade one after the other; the later
    // ones find the work done. SQLite's immediate transaction already holds the write lock.
    TakeWriterTurn(c, WriterTurn::SchemaUpgrade);
    const int now = storedVersion(c);
    if (now >= target) {
        t.commit();
        return target;
    }
    for (const auto &s : steps) {
        if (s.version <= now)
            continue;
        try {
            runScript(c, s.script.choose(c.verType()));
            if (s.convert)
                s.convert(c);
            writeVersion(c, s.version);
        } catch (const DbError &e) {
            throw DbError(QString::fromUtf8(upgradetexts::StepFailed).arg(stepLabel(s), e.message()), e.kind());
        }
    }
    t.commit();
    return target;
}

namespace {

// Columns the scratch store gained after workstations already kept one: added on open where
// missing, so the pending lines of an older store stay. The store holds nothing but pending
// work, so a column is only ever added, nullable or with a default.
struct LocalColumn {
    const char *table;
    const char *column;
    const char *definition;
};
constexpr LocalColumn LaterLocalColumns[] = {
    {"DayCONSUME", "SEATNO", "INTEGER CHECK (SEATNO >= 1)"},
};

bool hasColumn(Connection &c, const QString &table, const QString &column)
{
    Query q(c, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    q.exec();
    while (q.next())
        if (q.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void Schema::openLocal(Connection &local)
{
    Transaction t(local);
    if (!tableExists(local, QStringLiteral("DayCONSUME"))) {
        runScript(local, readResource(QStringLiteral(":/sql/local/scratch.sql")));
    } else {
        for (const LocalColumn &l : LaterLocalColumns) {
            const QString table = QLatin1String(l.table), column = QLatin1String(l.column);
            if (!hasColumn(local, table, column))
                Query(local, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                 .arg(table, column, QLatin1String(l.definition)))
                    .exec();
        }
    }
    t.commit();
}

} // namespace vz
