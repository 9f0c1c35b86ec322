#pragma once

#include "DemoData.h"

#include <QDialog>

class QPushButton;

namespace vz {

// The first start of a workstation without a settings file: a new empty venue here, this
// workstation joins the venue's database server, or the demo venue. Accepted once the chosen
// venue's database is ready; the settings file stays written only then.
class TfrmFirstStart : public QDialog {
    Q_OBJECT
public:
    TfrmFirstStart(const QString &settingsFile, const DemoWorkstation &here, QWidget *parent = nullptr);

    QPushButton *btnEmpty() const { return m_empty; }
    QPushButton *btnServer() const { return m_server; }
    QPushButton *btnDemo() const { return m_demo; }
    QPushButton *btnExit() const { return m_exit; }

    void btnEmptyClick();
    void btnServerClick();
    void btnDemoClick();

private:
    // Creates the venue's database when it is not there yet; removes the settings file when
    // that does not come about.
    void finish(bool demo);

    QString m_file;
    DemoWorkstation m_here;
    QPushButton *m_empty = nullptr;
    QPushButton *m_server = nullptr;
    QPushButton *m_demo = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace vz
