/*
 * Builds a strip of four icon buttons: first, prior, next and last. Each button is bound through a
 * member-function pointer to the matching EditableTable step, and a trailing stretch keeps them on
 * the left. The table is read at click time, so setTable can set or change it later, and a click
 * with no table does nothing.
 */
#include "DbNavigator.h"

#include "EditableTable.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace vz {

DbNavigator::DbNavigator(QWidget *parent, EditableTable *table) : QWidget(parent), m_table(table) {
    setObjectName(QStringLiteral("DBNavigator"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
        void (EditableTable::*step)();
    } buttons[] = {{"nbFirst", QStyle::SP_MediaSkipBackward, &EditableTable::first},
                   {"nbPrior", QStyle::SP_MediaSeekBackward, &EditableTable::prior},
                   {"nbNext", QStyle::SP_MediaSeekForward, &EditableTable::next},
                   {"nbLast", QStyle::SP_MediaSkipForward, &EditableTable::last}};
    for (const auto &b : buttons) {
        auto *tb = new QToolButton(this);
        tb->setObjectName(QString::fromLatin1(b.name));
        tb->setIcon(style()->standardIcon(b.icon));
        // NoFocus keeps keyboard focus on the grid or entry field the user was in when a button is
        // clicked.
        tb->setFocusPolicy(Qt::NoFocus);
        row->addWidget(tb);
        connect(tb, &QToolButton::clicked, this, [this, step = b.step] {
            if (m_table)
                (m_table->*step)();
        });
    }
    row->addStretch(1);
}

} // namespace vz
