#pragma once

#include "ArkwellSettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace arkwell {

// "数据备份管理": backs up one of the system's databases to a file, or restores it from one. The
// work runs on a thread of its own while the window shows its progress.
class TfrmDBOprate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDBOprate(const ArkwellSettings &settings, QWidget *parent = nullptr);

    QComboBox *databaseBox() const { return m_database; }
    QRadioButton *backupChoice() const { return m_backup; }
    QRadioButton *restoreChoice() const { return m_restore; }
    QLineEdit *pathEdit() const { return m_path; }
    QPushButton *runButton() const { return m_run; }
    QPushButton *standbyButton() const { return m_standby; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *stageLabel() const { return m_stage; }

    void BrowseClick();
    void RunClick();
    // Runs the chosen operation while the window stays responsive; true on success.
    Outcome runWork(const Target &target, bool backup, const QString &path);

private:
    Target currentTarget() const;
    void offerToRemoveKept(const Target &target, const QString &done, const QString &kept);
    void setBusy(bool busy);

    ArkwellSettings m_settings;
    QList<Target> m_targets;
    QComboBox *m_database = nullptr;
    QRadioButton *m_backup = nullptr;
    QRadioButton *m_restore = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_run = nullptr;
    QPushButton *m_exit = nullptr;
    QPushButton *m_standby = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_stage = nullptr;
};

} // namespace arkwell
