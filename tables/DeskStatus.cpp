/*
 * Maps each of the six status codes to its caption by a linear search; any other code, the empty
 * one included, gives an empty caption, which IsDeskStatus uses as its test.
 */
#include "DeskStatus.h"

#include "DeskStatusCodes.h"

namespace vz {

QString DeskStatusCaption(const QString &code) {
    static const QList<std::pair<QString, QString>> captions{
        {DeskStatusCode::Free, QStringLiteral("空闲")},
        {DeskStatusCode::Occupied, QStringLiteral("使用")},
        {DeskStatusCode::Settled, QStringLiteral("结帐")},
        {DeskStatusCode::Disabled, QStringLiteral("禁用")},
        {DeskStatusCode::Reserved, QStringLiteral("预订")},
        {DeskStatusCode::Continued, QStringLiteral("续单")},
    };
    for (const auto &[c, caption] : captions)
        if (c == code)
            return caption;
    return {};
}

bool IsDeskStatus(const QString &code) {
    return !DeskStatusCaption(code).isEmpty();
}

} // namespace vz
