#pragma once

#include "MemberDialogs.h"
#include "TfrmBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {

// "会员验证": a card number and its password; the card found is what the caller takes over.
class TfrmMemVerify : public TfrmBase {
    Q_OBJECT
public:
    TfrmMemVerify(QWidget *parent, MemberPickCaller caller);

    const std::optional<MemberCard> &chosen() const { return m_card; }
    MemberPickCaller caller() const { return m_caller; }
    // The rate shown: the chosen card type's, "0" without a card.
    QString rebateText() const;

    QLineEdit *edCardNo() const { return m_edCardNo; }
    QLineEdit *edPassword() const { return m_edPassword; }
    QLabel *info(const QString &name) const;
    QPushButton *btnFind() const { return m_btnFind; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnManage() const { return m_btnManage; }
    QPushButton *btnCancel() const { return m_btnCancel; }

    void FindClick();
    void OkClick();

private:
    void showCard(const std::optional<MemberCard> &card);

    MemberPickCaller m_caller;
    std::optional<MemberCard> m_card;
    QLineEdit *m_edCardNo = nullptr;
    QLineEdit *m_edPassword = nullptr;
    QList<QLabel *> m_info;
    QPushButton *m_btnFind = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnManage = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

} // namespace vz
