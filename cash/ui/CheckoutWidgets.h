#pragma once

#include "Messages.h"
#include "PayGrid.h"
#include "TfrmBase.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidgetItem>

// Small pieces the checkout window's files share.
namespace vz::checkoutui {

inline QLineEdit *readOnly(QWidget *parent, bool yellow = false) {
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (yellow)
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff99; }"));
    return e;
}

inline const QRegularExpression &amountPattern() {
    static const QRegularExpression pattern(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?"));
    return pattern;
}

// Room for the widest figure, so a longer one is never cut before the layout catches up.
inline void roomFor(QLabel *l, const QString &widest) {
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(widest) + 4);
}

inline QTableWidgetItem *cell(const QString &text, bool editable = false) {
    auto *item = new QTableWidgetItem(text);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    item->setFlags(f);
    return item;
}

// The questions of the checkout as message boxes titled "信息提示".
class WindowDialogue : public CheckoutDialogue {
public:
    explicit WindowDialogue(TfrmBase *w) : m_w(w) {}
    bool ask(const QString &q) override {
        TfrmBase::ActivationHold hold(m_w);
        return Messages::askYesNo(m_w, q);
    }
    void tell(const QString &m) override {
        TfrmBase::ActivationHold hold(m_w);
        Messages::info(m_w, m);
    }

private:
    TfrmBase *m_w;
};

} // namespace vz::checkoutui
