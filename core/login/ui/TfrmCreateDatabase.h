#pragma once

#include "DemoData.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace vz {

class WorkstationSettings;

// First start on a workstation without its venue's database: asks for the venue's name and the
// first operator's password and creates an empty venue, or the demo venue (named already) for
// the given workstation.
class TfrmCreateDatabase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCreateDatabase(const WorkstationSettings &settings, QWidget *parent = nullptr,
                                std::optional<DemoWorkstation> demo = std::nullopt);

    // Null for the demo venue.
    QLineEdit *edVenueName() const { return m_venueName; }
    QLineEdit *edPassword() const { return m_password; }
    QLineEdit *edRepeat() const { return m_repeat; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnExit() const { return m_exit; }

    void btnOKClick();

private:
    const WorkstationSettings &m_settings;
    std::optional<DemoWorkstation> m_demo;
    QLineEdit *m_venueName = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_repeat = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace vz
