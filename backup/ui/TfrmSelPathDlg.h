#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace arkwell {

// "请选择路径": a drive and a folder in it.
class TfrmSelPathDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelPathDlg(QWidget *parent = nullptr);

    // The folder shown in the list.
    QString folder() const;
    void setFolder(const QString &path);
    QComboBox *driveBox() const { return m_drive; }

private:
    QComboBox *m_drive = nullptr;
    QTreeView *m_folders = nullptr;
    QFileSystemModel *m_model = nullptr;
};

} // namespace arkwell
