#pragma once

#include "ConnectionCheck.h"

#include <QList>
#include <QPair>
#include <QString>

namespace vz {

// How a program keeps its connection in its INI file: the group and the key of each value.
// An empty key means the program has no such value (Arkwell chooses among the databases itself).
struct ConnectionKeys {
    QString group;
    QString verType = QStringLiteral("VerType");
    QString sqlitePath;
    QString host;
    QString port = QStringLiteral("Port");
    QString database;
    QString user = QStringLiteral("User");
    QString password = QStringLiteral("Password");
    QString sslMode = QStringLiteral("SslMode");
    bool sqliteIsFolder = false;
    // The database a connection test opens when there is no database key.
    QString testDatabase;
    // Values the window shows when the file has none.
    DbEndpoint defaults;
    // Further keys of the group, written with this value when the file has none yet.
    QList<QPair<QString, QString>> completeWith;

    // Mezzor.ini, group ServerQV; Arkwell.ini, group QorvanSoft.
    static ConnectionKeys mezzor();
    static ConnectionKeys arkwell();

    DbEndpoint read(const QString &file) const;
    // Writes the values (owner-only file, folder made when missing); false when it failed.
    bool write(const QString &file, const DbEndpoint &endpoint) const;
    // The endpoint a connection test opens.
    DbEndpoint tested(const DbEndpoint &endpoint) const;
};

} // namespace vz
