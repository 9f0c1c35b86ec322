/*
 * Builds the status looks once, on first use, in code order: each pairs a status code with its
 * caption and its background and text colours. FindDeskStatusLook searches that static list in
 * order and returns a pointer into it, which stays valid for the rest of the program.
 */
#include "DeskStatusLook.h"

#include "DeskStatusCodes.h"

namespace vz {

const QList<DeskStatusLook> &DeskStatusLooks() {
    // A function-local static, so the lambda runs only on the first call, and callers share one
    // list.
    static const QList<DeskStatusLook> looks = [] {
        const std::pair<QString, std::pair<QColor, QColor>> colours[] = {
            {DeskStatusCode::Free, {Qt::white, Qt::black}},
            {DeskStatusCode::Occupied, {Qt::red, Qt::white}},
            {DeskStatusCode::Settled, {Qt::cyan, Qt::black}},
            {DeskStatusCode::Disabled, {Qt::black, Qt::white}},
            {DeskStatusCode::Reserved, {Qt::green, Qt::black}},
            {DeskStatusCode::Continued, {Qt::blue, Qt::white}},
        };
        QList<DeskStatusLook> list;
        for (const auto &[code, c] : colours)
            list << DeskStatusLook{code, DeskStatusCaption(code), c.first, c.second};
        return list;
    }();
    return looks;
}

const DeskStatusLook *FindDeskStatusLook(const QString &code) {
    for (const auto &look : DeskStatusLooks())
        if (look.code == code)
            return &look;
    return nullptr;
}

} // namespace vz
