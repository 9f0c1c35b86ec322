#include "DemoData.h"

#include "Operators.h"
#include "Query.h"
#include "Schema.h"
#include "SysVariables.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace vz {

namespace {
struct DemoOperator {
    const char *no;
    const char *name;
    const char *level;
    const char *remark;
};

const DemoOperator demoOperators[] = {
    {"002", "李晓燕", "002", "前台收银"},
    {"003", "张伟", "002", "前台收银"},
    {"004", "陈静", "003", "大厅服务员"},
    {"005", "刘洋", "004", "仓库"},
};

QString readLine(bool hidden, const QString &prompt)
{
    // One stream for every line: a second stream would miss what the first one buffered.
    static QTextStream in(stdin);
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        if (hidden && tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
    }
    const QString line = in.readLine();
    if (tty && hidden) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

void removeSqliteFiles(const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

void createPostgresDatabaseIfMissing(const PostgresParams &p)
{
    try {
        Connection::openPostgres(p);
        return;
    } catch (const DbError &) {
    }
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plainName.match(p.database).hasMatch())
        throw DbError(QStringLiteral("数据库名“%1”不合法").arg(p.database));
    PostgresParams admin = p;
    admin.database = QStringLiteral("postgres");
    auto c = Connection::openPostgres(admin);
    QSqlQuery q(c->db());
    // An identifier cannot be bound; the name was checked above and is quoted.
    if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(p.database)))
        throw DbError(QStringLiteral("无法建立数据库 %1：%2").arg(p.database, q.lastError().text()));
}
} // namespace

namespace {
// The evening in progress is written "now" by the scripts; spread it over the last hour and a half
// of this computer's clock, as the desks were really opened one after the other, the orders a few
// minutes later and the bills when they were paid.
void spreadEveningTimes(Connection &c)
{
    QStringList serials;
    {
        Query q(c, QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE BALAFLAG = 0 ORDER BY XFLSH"));
        q.exec();
        while (q.next())
            serials << q.text(QStringLiteral("XFLSH"));
    }
    const QDateTime now = QDateTime::currentDateTime().addSecs(-60);
    Query opened(c, QStringLiteral("UPDATE OPENDESK SET CZDATE = :T WHERE XFLSH = :X"));
    Query ordered(c, QStringLiteral("UPDATE DAYCONSUME SET CONSUMETIME = :T WHERE XFLSH = :X"));
    Query paid(c, QStringLiteral("UPDATE RECEMONEY SET CZDATE = :T "
                                 "WHERE SKLSH = (SELECT SKLSH FROM OPENDESK WHERE XFLSH = :X)"));
    for (int i = 0; i < serials.size(); ++i) {
        const QDateTime openedAt = now.addSecs(-60 * (95 - 90 * i / qMax(1, int(serials.size()))));
        opened.bind(QStringLiteral(":T"), openedAt).bind(QStringLiteral(":X"), serials[i]).exec();
        ordered.bind(QStringLiteral(":T"), qMin(openedAt.addSecs(6 * 60), now))
            .bind(QStringLiteral(":X"), serials[i])
            .exec();
        paid.bind(QStringLiteral(":T"), now).bind(QStringLiteral(":X"), serials[i]).exec();
    }
}
} // namespace

void CreateDemoDatabase(Connection &c, const QString &password, bool withSampleRows)
{
    FirstOperator first;
    first.password = password;
    if (withSampleRows)
        first.name = QStringLiteral("王建国");
    // One transaction: a failure leaves an empty database, never half a venue.
    Transaction t(c);
    Schema::create(c, first);
    SetSysVariable(c, QStringLiteral("BusiDate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (withSampleRows) {
        // One script per subject, run in the order of their names.
        const QDir dir(QStringLiteral(":/sql/demo"));
        const QStringList scripts = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        if (scripts.isEmpty())
            throw DbError(QStringLiteral("缺少示例数据脚本"));
        for (const QString &name : scripts) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("缺少示例数据脚本"));
            Schema::runScript(c, QString::fromUtf8(f.readAll()));
        }
        spreadEveningTimes(c);
        SetSysVariable(c, QStringLiteral("Unit"), QStringLiteral("粤香楼酒家"));
        for (const auto &op : demoOperators)
            AddOperator(c, QString::fromUtf8(op.no), QString::fromUtf8(op.name), password,
                        QString::fromUtf8(op.level), QString::fromUtf8(op.remark));
    }
    t.commit();
}

int RunCreateDatabaseCommand(WorkstationSettings &settings, const QStringList &arguments)
{
    QTextStream err(stderr);
    const QString problem = settings.validate();
    if (!problem.isEmpty()) {
        err << problem << Qt::endl;
        return 2;
    }
    const bool net = settings.verType() == QLatin1String("net");
    const QString file = settings.sqliteFile();
    // A file this command made must not stay behind half-made: the next start would take it
    // for a venue's database.
    const bool newFile = !net && !QFileInfo::exists(file);
    const auto fail = [&](const QString &message) {
        err << message << Qt::endl;
        if (newFile)
            removeSqliteFiles(file);
        return 1;
    };
    try {
        std::unique_ptr<Connection> c;
        if (net) {
            createPostgresDatabaseIfMissing(settings.postgresParams());
            c = Connection::openPostgres(settings.postgresParams());
        } else {
            QDir().mkpath(QFileInfo(file).absolutePath());
            c = Connection::openSqlite(file);
        }
        if (Schema::storedVersion(*c) != 0) {
            err << QStringLiteral("数据库 %1 已经建立，未作改动。").arg(c->location()) << Qt::endl;
            return 1;
        }
        const QString pw = readLine(true, QStringLiteral("第一个操作员（工号 001）的口令："));
        const QString again = readLine(true, QStringLiteral("再输入一次口令："));
        if (pw.isEmpty() || pw != again) {
            c.reset();
            return fail(QStringLiteral("两次输入的口令为空或不一致，数据库未建立。"));
        }
        CreateDemoDatabase(*c, pw, arguments.contains(QStringLiteral("--demo")));
        QTextStream(stdout) << QStringLiteral("数据库已建立：%1").arg(c->location()) << Qt::endl;
        return 0;
    } catch (const DbError &e) {
        return fail(e.message());
    }
}

} // namespace vz
