#pragma once

#include "Connection.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vz {

// The workstation's own settings: one INI file, in place of the registry. Group ServerQV says
// where the database is, group QorvanSoft holds the dispatch settings of this workstation.
class WorkstationSettings {
public:
    static constexpr const char *EnvVar = "VAVAZAVI_SETTINGS";
    static constexpr const char *Option = "--settings";

    // Command-line option, then environment variable, then ~/.config/vavazavi/Mezzor.ini.
    static QString resolvePath(const QStringList &arguments);
    static QString defaultPath();
    static QString defaultDataDir();

    explicit WorkstationSettings(const QString &path);

    const QString &path() const { return m_path; }
    bool exists() const;
    // Writes the embedded default ("single", an SQLite file in the user's data folder).
    void writeDefault();
    // Empty when usable; otherwise the message that stops the start.
    QString validate() const;

    // ServerQV value; nullopt when the file or group is missing.
    std::optional<QString> ReadServerValue(const QString &name) const;
    QString serverValue(const QString &name, const QString &fallback = {}) const;
    void setServerValue(const QString &name, const QString &value);
    QString softValue(const QString &name, const QString &fallback = {}) const;
    // False when the file could not be written; the old value stays.
    bool setSoftValue(const QString &name, const QString &value);

    QString verType() const { return serverValue(QStringLiteral("VerType")); }
    QString sqliteFile() const;
    QString localFile() const;
    PostgresParams postgresParams() const;

    // [ServerQV] Mode=headoffice: this workstation is a chain's head office and opens its
    // database (HeadOfficeDatabase, default vavazavi_hq) on the server instead of a venue's.
    // A file without the key is a venue's, as every file written before. The connection settings
    // window writes the keys ("总部模式").
    static constexpr const char *ModeKey = "Mode";
    static constexpr const char *HeadOfficeMode = "headoffice";
    static constexpr const char *HeadOfficeDatabaseKey = "HeadOfficeDatabase";
    static constexpr const char *DefaultHeadOfficeDatabase = "vavazavi_hq";
    bool headOffice() const;
    QString headOfficeDatabase() const;
    // The server of postgresParams() with the head office's database.
    PostgresParams headOfficeParams() const;

private:
    void restrictToOwner() const;
    QString m_path;
    std::unique_ptr<QSettings> m_ini;
};

} // namespace vz
