#pragma once

#include "Connection.h"

#include <QList>
#include <functional>

namespace vz {

struct SchemaStep {
    int version = 0;
    SqlPair script; // statements separated by ";" at the end of a line
    // What a script cannot do, run after it in the same transaction (upgrades only: a new
    // database has nothing to convert).
    std::function<void(Connection &)> convert;
    QString name; // the script's file name without ".sql"; named in a failure
};

struct FirstOperator {
    QString number = QStringLiteral("001");
    QString name = QStringLiteral("管理员");
    QString password;
};

// The schema version lives in the database. Each upgrade step runs in one transaction; an older
// database is upgraded on open, a newer one is refused.
class Schema {
public:
    static QList<SchemaStep> steps();
    // The steps kept under root (common/, postgres/, sqlite/ and the files the steps append).
    static QList<SchemaStep> steps(const QString &root);
    static int currentVersion(const QList<SchemaStep> &steps = Schema::steps());

    // 0 when the database holds no schema yet.
    static int storedVersion(Connection &c);
    // Every table, the reference rows and the first operator, in one transaction.
    static void create(Connection &c, const FirstOperator &first, const QList<SchemaStep> &steps = Schema::steps());
    // Upgrades an older schema; throws DbError for an empty or newer one, and for a failed step
    // with the step named. Returns the version.
    static int open(Connection &c, const QList<SchemaStep> &steps = Schema::steps());
    // The workstation's scratch tables, created when missing.
    static void openLocal(Connection &local);

    // "第 24 步（024_guest_service）" as a failure names the step.
    static QString stepLabel(const SchemaStep &step);

    static bool tableExists(Connection &c, const QString &table);
    static void runScript(Connection &c, const QString &script);
};

} // namespace vz
