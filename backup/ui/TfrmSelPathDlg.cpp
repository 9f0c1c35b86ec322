/*
 * Lets the user pick a folder. A combo box lists the home folder and then each drive; choosing an
 * entry roots a directories-only file tree there through setFolder. folder() returns the tree's
 * current item, or the combo's text when no item is current.
 */
#include "TfrmSelPathDlg.h"

#include "ArkwellTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace arkwell {

TfrmSelPathDlg::TfrmSelPathDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelPathDlg"));
    setWindowTitle(QString::fromUtf8(texts::PathCaption));
    auto *layout = new QVBoxLayout(this);
    m_drive = new QComboBox(this);
    m_drive->setObjectName(QStringLiteral("cbDrive"));
    // The home folder first: that is where a user keeps backups on this system.
    m_drive->addItem(QDir::homePath());
    for (const QFileInfo &d : QDir::drives())
        m_drive->addItem(d.absoluteFilePath());
    layout->addWidget(m_drive);

    m_model = new QFileSystemModel(this);
    // Lists only directories, and leaves out the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // An empty root path makes the whole file system reachable, so setFolder can move to any
    // drive.
    m_model->setRootPath(QString());
    m_folders = new QTreeView(this);
    m_folders->setObjectName(QStringLiteral("tvFolders"));
    m_folders->setModel(m_model);
    // Only the name column stays visible; every column after the first is hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_folders->hideColumn(c);
    m_folders->setHeaderHidden(true);
    layout->addWidget(m_folders, 1);
    connect(m_drive, &QComboBox::currentTextChanged, this, &TfrmSelPathDlg::setFolder);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QString::fromUtf8(texts::PathOk), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QString::fromUtf8(texts::PathCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Items were added before the connect, so the first entry is applied here directly.
    setFolder(m_drive->currentText());
    resize(420, 420);
}

QString TfrmSelPathDlg::folder() const {
    const QModelIndex i = m_folders->currentIndex();
    return i.isValid() ? m_model->filePath(i) : m_drive->currentText();
}

void TfrmSelPathDlg::setFolder(const QString &path) {
    const QModelIndex i = m_model->index(path);
    // Roots the tree at the folder's parent, so the folder itself shows as the selected row. A
    // path with no valid parent, such as a drive root, becomes the root itself.
    m_folders->setRootIndex(i.parent().isValid() ? i.parent() : i);
    m_folders->setCurrentIndex(i);
    m_folders->expand(i);
}

} // namespace arkwell
