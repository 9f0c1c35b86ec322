// The desk setup screen, one picture per page, the segment prices of the demo KTV mode and the
// preview of the hall's table cards.

#include "DeskSetupTexts.h"
#include "EditableTable.h"
#include "ShotPreview.h"
#include "ShotRegistry.h"
#include "TfrmInputfssz.h"
#include "TfrmPageInputftsz.h"
#include "TfrmPreview.h"
#include "TfrmRepTableCards.h"

#include <QApplication>

using namespace vz;

namespace {

// The screen on page n; once it is up, the list of that page moves to the row of key.
void addPage(const char *name, int n, std::function<EditableTable *(TfrmPageInputftsz *)> list = {},
             const char *key = nullptr) {
    render::ShotRegistry::add(
        QString::fromLatin1(name),
        [n] {
            auto *w = new TfrmPageInputftsz;
            w->setCurrentPage(n);
            return w;
        },
        [list, key](QWidget *w) {
            if (list)
                list(static_cast<TfrmPageInputftsz *>(w))->locate({QString::fromLatin1(key)});
            QApplication::processEvents();
            return w->grab().toImage();
        });
}

// The cards of the demo hall's first eight desks: a full page and the start of the next.
QWidget *cardsPreview() {
    RegisterTableCards();
    QStringList desks;
    for (int n = 101; n <= 108; ++n)
        desks << QString::number(n);
    return render::finishedPreview(QString::fromLatin1(texts::CardsReportName), {{QStringLiteral("Desks"), desks}});
}

const bool registered = [] {
    addPage(
        "desksetup-desks", 1, [](TfrmPageInputftsz *w) { return w->qyDepart(); }, "02");
    addPage("desksetup-departments", 2);
    addPage("desksetup-desktypes", 3);
    addPage(
        "desksetup-typemodes", 4, [](TfrmPageInputftsz *w) { return w->qyDeskType(); }, "05");
    addPage(
        "desksetup-modes", 5, [](TfrmPageInputftsz *w) { return w->qy5(); }, "05");
    render::ShotRegistry::add(QStringLiteral("desksetup-prices"),
                              [] { return new TfrmInputfssz(nullptr, QStringLiteral("05")); });
    render::ShotRegistry::add(QStringLiteral("desksetup-tablecards"), cardsPreview);
    return true;
}();

} // namespace
