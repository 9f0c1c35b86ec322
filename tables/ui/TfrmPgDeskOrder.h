#pragma once

#include "ReservationStore.h"
#include "TfrmBase.h"

#include <QHash>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;

namespace vz {

// "房台预订": tab "预订输入" enters, changes and deletes reservations, listing all of them oldest
// entry first; tab "预订查询" lists those of one day and of the typed desk, guest, telephone and
// operator.
class TfrmPgDeskOrder : public TfrmBase {
    Q_OBJECT
public:
    TfrmPgDeskOrder(QWidget *parent, const QString &deskNo);

    // Starts a new reservation for the chosen desk: booked at the next half hour, one guest.
    void NewClick();
    // Leaving the desk number: fills the desk name, or "该台号不存在！" and keeps the focus.
    bool DeskNoExit();
    void SaveClick();
    void DeleteClick();
    void QueryClick();
    // The list row chosen on the entry tab is shown in the fields.
    void showRow(int row);

    QTabWidget *pcOrder() const { return m_tabs; }
    QLineEdit *edDeskNo() const { return m_edDeskNo; }
    QLabel *lbDeskName() const { return m_lbDeskName; }
    QLineEdit *edClient() const { return m_edClient; }
    QSpinBox *edCount() const { return m_edCount; }
    QDateEdit *dtDate() const { return m_dtDate; }
    QTimeEdit *dtTime() const { return m_dtTime; }
    QLineEdit *edTel() const { return m_edTel; }
    QLineEdit *edUnit() const { return m_edUnit; }
    QLineEdit *edRemark() const { return m_edRemark; }
    QLabel *lbOperator() const { return m_lbOperator; }
    // What the last save stored, beside the buttons.
    QLabel *lbSaved() const { return m_lbSaved; }
    QTableWidget *dgList() const { return m_list; }
    QCheckBox *chkDate() const { return m_chkDate; }
    QDateEdit *dtQueryDate() const { return m_dtQuery; }
    // The filters by the column they match: "DESKNO", "CLIENTNAME", "TEL", "BNNO" (shown as
    // "房台号", "客人姓名", "电话", "员工号").
    QLineEdit *queryField(const QString &field) const { return m_queryFields.value(field); }
    QTableWidget *dgQuery() const { return m_queryList; }
    const QList<Reservation> &rows() const { return m_rows; }

protected:
    void escapePressed() override { reject(); }

private:
    // The constructor's groups of widgets, each built in the order the window shows them.
    QWidget *buildEntryTab();
    QGridLayout *buildEntryForm(QWidget *entry);
    QWidget *buildQueryTab();
    QHBoxLayout *buildBottomRow();
    // Leaving the desk number after typing in it.
    void deskNoEdited();
    void reloadList();
    void fillGrid(QTableWidget *grid, const QList<Reservation> &rows);

    QString m_deskNo;
    Reservation m_current;
    QList<Reservation> m_rows;
    QHash<QString, QString> m_operatorNames;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_edDeskNo = nullptr;
    QLabel *m_lbDeskName = nullptr;
    QLineEdit *m_edClient = nullptr;
    QSpinBox *m_edCount = nullptr;
    QDateEdit *m_dtDate = nullptr;
    QTimeEdit *m_dtTime = nullptr;
    QLineEdit *m_edTel = nullptr;
    QLineEdit *m_edUnit = nullptr;
    QLineEdit *m_edRemark = nullptr;
    QLabel *m_lbOperator = nullptr;
    QLabel *m_lbSaved = nullptr;
    QTableWidget *m_list = nullptr;
    QCheckBox *m_chkDate = nullptr;
    QDateEdit *m_dtQuery = nullptr;
    QHash<QString, QLineEdit *> m_queryFields;
    QTableWidget *m_queryList = nullptr;
};

} // namespace vz
