#pragma once

#include "TfrmBaseInputAcross.h"

class QLabel;
class QLineEdit;

namespace vz {

// The time segments of one consumption mode, each with its price per hour. Segments are filed
// under the mode's code and checked before they are written: within one day, not overlapping.
class TfrmInputfssz : public TfrmBaseInputAcross {
    Q_OBJECT
public:
    TfrmInputfssz(QWidget *parent, const QString &modeNo);

    const QString &modeNo() const { return m_modeNo; }
    QLineEdit *edBegTime() const { return m_beg; }
    QLineEdit *edEndTime() const { return m_end; }
    QLineEdit *edPrice() const { return m_price; }
    QLabel *lbModeNo() const { return m_modeNoLabel; }
    QLabel *lbModeName() const { return m_modeNameLabel; }
    QLabel *lbModeType() const { return m_modeTypeLabel; }

    // "确定": the segment through its routine instead of the generic post.
    void SaveClick();
    // A segment is checked against the others of the mode before it is written.
    void OkClick() override { SaveClick(); }

protected:
    void FormActivate() override;

private:
    QString m_modeNo;
    QLineEdit *m_beg = nullptr;
    QLineEdit *m_end = nullptr;
    QLineEdit *m_price = nullptr;
    QLabel *m_modeNoLabel = nullptr;
    QLabel *m_modeNameLabel = nullptr;
    QLabel *m_modeTypeLabel = nullptr;
};

} // namespace vz
