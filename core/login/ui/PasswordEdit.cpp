/*
 * Creates a QLineEdit in password echo mode, whose mask character the stylesheet sets to code 42,
 * the asterisk.
 */
#include "PasswordEdit.h"

#include <QLineEdit>

namespace vz {

QLineEdit *newPasswordEdit(QWidget *parent, const QString &objectName) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return e;
}

} // namespace vz
