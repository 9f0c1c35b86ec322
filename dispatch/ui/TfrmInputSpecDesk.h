/*
 * Declares the desk entry window for one station, which keeps the station code and the loaded desk
 * codes and exposes its desk combo and station label.
 */
#pragma once

#include "StationStore.h"
#include "TfrmBaseInput.h"

class QLabel;

namespace vz {

class CodeCombo;
class EditableTable;

// "指定房台录入": the desks one station serves, kept by hand (scope '2').
class TfrmInputSpecDesk : public TfrmBaseInput {
    Q_OBJECT
public:
    TfrmInputSpecDesk(QWidget *parent, const QString &osno, const QString &osname);

    const QString &osno() const { return m_osno; }
    CodeCombo *cbDesk() const { return m_desk; }
    QLabel *lbStation() const { return m_station; }

protected:
    void FormActivate() override;

private:
    QString m_osno;
    // Empty until FormActivate loads it.
    CodeList m_desks;
    EditableTable *m_table = nullptr;
    CodeCombo *m_desk = nullptr;
    QLabel *m_station = nullptr;
};

} // namespace vz
