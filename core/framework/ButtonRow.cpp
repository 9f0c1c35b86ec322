/*
 * Lays buttons out in a horizontal row. A leading stretch pushes them right, or two stretches
 * centre them, and each added button follows the ones before it.
 */
#include "ButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vz {

ButtonRow::ButtonRow(QWidget *parent, Align align) : QWidget(parent), m_row(new QHBoxLayout(this)), m_align(align)
{
    m_row->setContentsMargins(0, 4, 0, 0);
    m_row->addStretch(1);
    if (m_align == Align::Centre)
        m_row->addStretch(1);
}

QPushButton *ButtonRow::add(const char *objectName, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setMinimumWidth(80);
    // Centred rows keep their closing stretch last.
    m_row->insertWidget(m_align == Align::Centre ? m_row->count() - 1 : m_row->count(), b);
    return b;
}

} // namespace vz
