/*
 * Opens the connection settings dialog on the given file, with the yes/no prompt from Messages.
 * Returns whether it was accepted.
 */
#include "ConnectionWindow.h"

#include "Messages.h"
#include "TfrmDbSettings.h"

#include <QRadioButton>

namespace vz {

bool EditConnectionSettings(QWidget *parent, const QString &file, bool net) {
    TfrmDbSettings window(file, ConnectionKeys::mezzor(), &Messages::askYesNo, parent);
    if (net)
        window.rbNet()->setChecked(true);
    return window.exec() == QDialog::Accepted;
}

} // namespace vz
