#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace vz {

// A database failure with the text the user or the log needs to act on; never carries the
// connection string or a password.
// The system's own texts are UTF-8 literals; this makes them QStrings.
inline QString tr8(const char *text) {
    return QString::fromUtf8(text);
}

class DbError : public std::runtime_error {
public:
    // Lost: the connection to the server broke; Busy: another workstation holds a lock past the
    // wait (or the two deadlocked); Timeout: the statement ran past its time limit; Refused: the
    // database refused a value (a duplicate key, a check, a missing value or reference).
    enum class Kind { Other, Lost, Busy, Timeout, Refused };

    explicit DbError(const QString &message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}
    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};

// The workstation's dialect selector: "net" is the shared PostgreSQL server, "single" the
// embedded SQLite file.
enum class VerType { Net, Single };

std::optional<VerType> parseVerType(const QString &text);
QString verTypeName(VerType v);

// The few pieces that are written differently on the two back ends.
class Dialect {
public:
    explicit Dialect(VerType v) : m_ver(v) {}
    VerType verType() const { return m_ver; }
    bool isNet() const { return m_ver == VerType::Net; }

    // Date part of a date-time column equals the date of a bound parameter.
    QString sameDay(const QString &column, const QString &param) const;
    // Date part of a column within [begin, end], both bound.
    QString dayRange(const QString &column, const QString &beginParam, const QString &endParam) const;
    QString now() const;
    // A bound date where nothing around it gives the type (a selected value, a CASE branch).
    QString dateParam(const QString &param) const;
    // "hh:mm" of a date-time column.
    QString timeOfDay(const QString &column) const;
    // Text concatenation.
    QString concat(const QStringList &parts) const;
    // Last n characters of a text expression, left-padded with zeros.
    QString zeroPad(const QString &expr, int width) const;

private:
    VerType m_ver;
};

// Fixed-point product of two columns of 1/10000 units, rounded half away from zero; the same text
// serves both back ends because both divide integers toward zero.
QString fixedMul(const QString &a, const QString &b);

// One statement in its two forms, side by side where it is run.
struct SqlPair {
    QString net;
    QString single;

    // Builds both forms from one text that uses dialect fragments.
    static SqlPair build(const std::function<QString(const Dialect &)> &text);
    // The form for a VerType name; an unknown name (also empty) has no form and fails.
    QString choose(const QString &verType) const;
    QString choose(VerType v) const { return v == VerType::Net ? net : single; }
};

} // namespace vz
