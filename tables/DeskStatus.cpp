#include "DeskStatus.h"

#include "Query.h"

namespace vz {

const QList<DeskStatusLook> &DeskStatusLooks() {
    static const QList<DeskStatusLook> looks{
        {DeskStatusCode::Free, QStringLiteral("空闲"), Qt::white, Qt::black},
        {DeskStatusCode::Occupied, QStringLiteral("使用"), Qt::red, Qt::white},
        {DeskStatusCode::Settled, QStringLiteral("结帐"), Qt::cyan, Qt::black},
        {DeskStatusCode::Disabled, QStringLiteral("禁用"), Qt::black, Qt::white},
        {DeskStatusCode::Reserved, QStringLiteral("预订"), Qt::green, Qt::black},
        {DeskStatusCode::Continued, QStringLiteral("续单"), Qt::blue, Qt::white},
    };
    return looks;
}

const DeskStatusLook *FindDeskStatusLook(const QString &code) {
    for (const auto &look : DeskStatusLooks())
        if (look.code == code)
            return &look;
    return nullptr;
}

bool IsDeskStatus(const QString &code) {
    return FindDeskStatusLook(code) != nullptr;
}

} // namespace vz
