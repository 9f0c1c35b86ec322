#pragma once

#include "DemoData.h"
#include "SingleInstance.h"

#include <QStringList>
#include <QTranslator>

namespace vz {

// The life of the program from its start to its end. The working life runs inside the modal
// display of the login window; run() returns the process exit code.
class StartUp {
public:
    // lockFolder: where the single-instance lock lives; empty means the user's runtime folder.
    explicit StartUp(const QStringList &arguments, const QString &lockFolder = {});
    int run();

    // Title, font, hint colour and Qt's own Chinese texts when they are installed.
    void applyLook();

    // Where the demo venue of the first start prints its tickets.
    void setDemoWorkstation(const DemoWorkstation &here) { m_demoHere = here; }

private:
    enum class Outcome { Ended, Failed, Reconnect };
    // One connection's working life: from reading the settings to the end of the login display.
    Outcome runOnce(const QString &settingsFile);

    QStringList m_arguments;
    SingleInstance m_instance;
    QTranslator m_qtTexts;
    DemoWorkstation m_demoHere;
};

} // namespace vz
