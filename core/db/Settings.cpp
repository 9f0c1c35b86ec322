/*
 * Reads and writes the workstation's INI file through QSettings. Database and server values live
 * in one group and program values in another. resolvePath picks the file from a command-line
 * option, then an environment variable, then the user's config location. writeDefault fills a new
 * file for a single SQLite workstation, and validate checks what start-up depends on, returning
 * the first problem as a message or empty. Writers sync at once and then limit the file to its
 * owner; setSoftValue does so only when the write succeeded.
 */
#include "Settings.h"

#include "ServerList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vz {

namespace {
const QString ServerGroup = QStringLiteral("ServerQV");
const QString SoftGroup = QStringLiteral("QorvanSoft");
} // namespace

QString WorkstationSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vavazavi/Mezzor.ini");
}

QString WorkstationSettings::defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vavazavi");
}

// Accepts "opt value" and "opt=value", and the first match wins. An option given last with no
// value is passed over, and an empty environment variable counts as unset.
QString WorkstationSettings::resolvePath(const QStringList &arguments)
{
    const QString opt = QLatin1String(Option);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == opt && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(opt + QLatin1Char('=')))
            return arguments[i].mid(opt.size() + 1);
    }
    const QString env = qEnvironmentVariable(EnvVar);
    return env.isEmpty() ? defaultPath() : env;
}

// A missing file is no error here; exists() tells whether there is one.
WorkstationSettings::WorkstationSettings(const QString &path)
    : m_path(path), m_ini(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

bool WorkstationSettings::exists() const { return QFileInfo::exists(m_path); }

void WorkstationSettings::restrictToOwner() const
{
    // The file may hold the database password.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Creates the settings folder and the data folder first, so the file and the default database
// files have somewhere to go. The values overwrite whatever the group held.
void WorkstationSettings::writeDefault()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QDir().mkpath(defaultDataDir());
    m_ini->beginGroup(ServerGroup);
    m_ini->setValue(QStringLiteral("VerType"), QStringLiteral("single"));
    m_ini->setValue(QStringLiteral("QorvanServer"), QString());
    m_ini->setValue(QStringLiteral("SqliteFile"), defaultDataDir() + QStringLiteral("/Zozorurar.db"));
    m_ini->setValue(QStringLiteral("LocalFile"), defaultDataDir() + QStringLiteral("/Mezzor-local.db"));
    m_ini->setValue(QStringLiteral("Port"), 5432);
    m_ini->setValue(QStringLiteral("Database"), QStringLiteral("Zozorurar"));
    m_ini->setValue(QStringLiteral("User"), QStringLiteral("vavazavi"));
    m_ini->setValue(QStringLiteral("Password"), QString());
    m_ini->setValue(QStringLiteral("SslMode"), QStringLiteral("prefer"));
    m_ini->endGroup();
    m_ini->sync();
    restrictToOwner();
}

// The order matters because only the first failure is reported. A server list is parsed only for
// "net" with a non-blank value, using 5432 when Port is absent.
QString WorkstationSettings::validate() const
{
    if (m_ini->status() != QSettings::NoError)
        return QStringLiteral("设置文件 %1 无法读取。").arg(m_path);
    const QString v = verType();
    if (!parseVerType(v))
        return QStringLiteral("设置文件 %1 中 [ServerQV] 的 VerType 值“%2”无效，应为 net 或 single。").arg(m_path, v);
    // One server or a list of them (the primary and its standby), each host[:port].
    const QString servers = serverValue(QStringLiteral("QorvanServer"));
    if (v == QLatin1String("net") && !servers.trimmed().isEmpty()) {
        const ServerList list =
            ParseServerList(servers, serverValue(QStringLiteral("Port"), QStringLiteral("5432")).toInt());
        if (!list.ok())
            return QStringLiteral("设置文件 %1 中 [ServerQV] 的 QorvanServer：%2").arg(m_path, list.error);
    }
    const QString mode = serverValue(QLatin1String(ModeKey));
    if (!mode.isEmpty() && mode != QLatin1String(HeadOfficeMode))
        return QStringLiteral("设置文件 %1 中 [ServerQV] 的 Mode 值“%2”无效：总部用 headoffice，门店不写。")
            .arg(m_path, mode);
    return {};
}

// Tells a missing file or group (nullopt) apart from a missing key in an existing group (an empty
// string).
std::optional<QString> WorkstationSettings::ReadServerValue(const QString &name) const
{
    if (!exists() || !m_ini->childGroups().contains(ServerGroup))
        return std::nullopt;
    return m_ini->value(ServerGroup + QLatin1Char('/') + name).toString();
}

// The fallback is used only when the key is absent; a key present but empty yields empty.
QString WorkstationSettings::serverValue(const QString &name, const QString &fallback) const
{
    return m_ini->value(ServerGroup + QLatin1Char('/') + name, fallback).toString();
}

void WorkstationSettings::setServerValue(const QString &name, const QString &value)
{
    m_ini->setValue(ServerGroup + QLatin1Char('/') + name, value);
    m_ini->sync();
    restrictToOwner();
}

QString WorkstationSettings::softValue(const QString &name, const QString &fallback) const
{
    return m_ini->value(SoftGroup + QLatin1Char('/') + name, fallback).toString();
}

// On a failed sync the in-memory value is restored or removed, and false lets the caller report
// it; the permissions are not touched.
bool WorkstationSettings::setSoftValue(const QString &name, const QString &value)
{
    const QString key = SoftGroup + QLatin1Char('/') + name;
    const QVariant before = m_ini->value(key);
    m_ini->setValue(key, value);
    m_ini->sync();
    if (m_ini->status() != QSettings::NoError) {
        // Keep showing what the file holds, not what could not be written.
        if (before.isValid())
            m_ini->setValue(key, before);
        else
            m_ini->remove(key);
        return false;
    }
    restrictToOwner();
    return true;
}

QString WorkstationSettings::sqliteFile() const
{
    return serverValue(QStringLiteral("SqliteFile"), defaultDataDir() + QStringLiteral("/Zozorurar.db"));
}

QString WorkstationSettings::localFile() const
{
    return serverValue(QStringLiteral("LocalFile"), defaultDataDir() + QStringLiteral("/Mezzor-local.db"));
}

// host may hold a list of servers. A Port that is not a number becomes 0, and User and Password
// default to empty.
PostgresParams WorkstationSettings::postgresParams() const
{
    PostgresParams p;
    p.host = serverValue(QStringLiteral("QorvanServer"));
    p.port = serverValue(QStringLiteral("Port"), QStringLiteral("5432")).toInt();
    p.database = serverValue(QStringLiteral("Database"), QStringLiteral("Zozorurar"));
    p.user = serverValue(QStringLiteral("User"));
    p.password = serverValue(QStringLiteral("Password"));
    p.sslmode = serverValue(QStringLiteral("SslMode"), QStringLiteral("prefer"));
    return p;
}

// Compares exactly with HeadOfficeMode, the only non-empty Mode that validate accepts.
bool WorkstationSettings::headOffice() const
{
    return serverValue(QLatin1String(ModeKey)) == QLatin1String(HeadOfficeMode);
}

// A blank or whitespace-only name falls back to DefaultHeadOfficeDatabase.
QString WorkstationSettings::headOfficeDatabase() const
{
    const QString name = serverValue(QLatin1String(HeadOfficeDatabaseKey)).trimmed();
    return name.isEmpty() ? QString::fromLatin1(DefaultHeadOfficeDatabase) : name;
}

// Uses the same server, user and SSL settings as the venue; only the database name differs.
PostgresParams WorkstationSettings::headOfficeParams() const
{
    PostgresParams p = postgresParams();
    p.database = headOfficeDatabase();
    return p;
}

} // namespace vz
