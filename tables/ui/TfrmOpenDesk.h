#pragma once

#include "OpenDeskStore.h"
#include "TfrmBase.h"

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vz {

// "开台": opens one free desk. The desk bill window creates it for its desk and runs it modally;
// Accepted means the desk is open (openedSerial() is the new record), Rejected that nothing was
// opened. Either way the caller shows its desk again.
class TfrmOpenDesk : public TfrmBase {
    Q_OBJECT
public:
    TfrmOpenDesk(QWidget *parent, const QString &deskNo);

    const QString &deskNo() const { return m_deskNo; }
    const QString &openedSerial() const { return m_opened; }

    QLineEdit *edDeskNo() const { return m_edDeskNo; }
    QLineEdit *edDeskName() const { return m_edDeskName; }
    QLineEdit *edDepart() const { return m_edDepart; }
    QLineEdit *edDocNo() const { return m_edDocNo; }
    QSpinBox *edClientCount() const { return m_edClientCount; }
    QLineEdit *edClientName() const { return m_edClientName; }
    QComboBox *cbConsumeSort() const { return m_cbConsumeSort; }
    QLineEdit *edRemark() const { return m_edRemark; }
    QLineEdit *edCardNo() const { return m_edCardNo; }
    QPushButton *btnCard() const { return m_btnCard; }
    // What the member verification hands over: the verified card and its card type's rebate
    // scheme. The only way a card number reaches the new record.
    void setVerifiedCard(const QString &cardNo, const QString &rebate);
    QLineEdit *edOperator() const { return m_edOperator; }
    QTableWidget *dgReserve() const { return m_dgReserve; }
    QPushButton *btnTransfer() const { return m_btnTransfer; }
    QPushButton *btnOpen() const { return m_btnOpen; }
    QPushButton *btnExit() const { return m_btnExit; }

    // "．．．": the member verification, whose card the new record takes.
    void CardClick();
    // "转入" on the selected reservation, and "&Y开台".
    void TransferClick();
    void OpenClick();

protected:
    void FormActivate() override;
    void showEvent(QShowEvent *event) override;
    // As "&X退出": nothing is written until the desk opens.
    void escapePressed() override { reject(); }

private:
    // The constructor's groups of widgets, each built in the order the window shows them.
    QGroupBox *buildInfoBox(QWidget *client);
    QGroupBox *buildReserveBox(QWidget *client);
    QHBoxLayout *buildButtons(QWidget *client);

    OpenDeskStore store();
    void startRow();
    void loadReservations();

    QString m_deskNo;
    QString m_opened;
    QString m_cardNo;
    QString m_rebate;
    bool m_freshRow = true;
    QList<DeskReservation> m_reservations;
    QString m_orderNo;       // BNNO of the reservation taken over
    QString m_reservationId; // marked used when the desk opens
    QDateTime m_czDate;

    QLineEdit *m_edDeskNo = nullptr;
    QLineEdit *m_edDeskName = nullptr;
    QLineEdit *m_edDepart = nullptr;
    QLineEdit *m_edDocNo = nullptr;
    QSpinBox *m_edClientCount = nullptr;
    QLineEdit *m_edClientName = nullptr;
    QComboBox *m_cbConsumeSort = nullptr;
    QLineEdit *m_edRemark = nullptr;
    QLineEdit *m_edCardNo = nullptr;
    QPushButton *m_btnCard = nullptr;
    QLineEdit *m_edOperator = nullptr;
    QTableWidget *m_dgReserve = nullptr;
    QPushButton *m_btnTransfer = nullptr;
    QPushButton *m_btnOpen = nullptr;
    QPushButton *m_btnExit = nullptr;
};

} // namespace vz
