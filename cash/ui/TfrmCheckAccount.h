#pragma once

#include "BillFigures.h"
#include "CheckoutReads.h"
#include "CheckoutStore.h"
#include "MemberCards.h"
#include "TfrmBase.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;

namespace vz {

// "结帐" (screen "房台结帐"): the bill of one desk, its payment over the payment kinds and the
// receipt. The desk bill window runs it modally for its desk and shows the desk again after.
class TfrmCheckAccount : public TfrmBase {
    Q_OBJECT
public:
    TfrmCheckAccount(QWidget *parent, const QString &deskNo);

    enum Page { PageDetail, PagePay, PageMember, PageVip, PageRebate, PageGuests, PageSort };
    // The read-only lines, in the order of their captions (texts::checkout::HeaderCaptions, …).
    enum class HeaderLine { DeskNo, DeskName, BillNo, OpenTime, ConsumeType, Count };
    enum class FigureLine { Food, Spec, Low, Room, Consume, Service, Rebate, Total, Scot, Reward, Count };
    enum class MemberLine {
        CardNo,
        CardType,
        ConsumeType,
        Name,
        IdCard,
        Unit,
        Rebate,
        Remaining,
        Consumed,
        Count
    };
    enum class VipLine { Customer, Address, Unit, Remark, MaxOwe, Owe, Telephone, Available, Count };

    const QString &deskNo() const { return m_deskNo; }
    const QString &vipNo() const { return m_vipNo; }
    const QString &cardNo() const { return m_cardNo; }
    bool settled() const { return m_settled; }
    const BillFigures &figures() const { return m_fig; }

    QTabWidget *pcPages() const { return m_pages; }
    QTableWidget *sgPay() const { return m_sgPay; }
    QTableWidget *dgDetail() const { return m_dgDetail; }
    QLineEdit *edTrueMoney() const { return m_edTrue; }
    QLabel *lbPercent() const { return m_lbPercent; }
    QLabel *lbPayTotal() const { return m_lbPayTotal; }
    QLabel *lbPaid() const { return m_lbPaid; }
    QLabel *lbChange() const { return m_lbChange; }
    QCheckBox *cbScot() const { return m_cbScot; }
    QLineEdit *edRebate() const { return m_edRebate; }
    QComboBox *cbRebateScheme() const { return m_cbScheme; }
    QComboBox *cbConsumeSort() const { return m_cbSort; }
    QLineEdit *edClientName() const { return m_edClientName; }
    QSpinBox *edClientCount() const { return m_edClientCount; }
    QLineEdit *edRemark() const { return m_edRemark; }
    QPushButton *btnSettle() const { return m_btnSettle; }
    QPushButton *btnPrint() const { return m_btnPrint; }
    QPushButton *btnCalc() const { return m_btnCalc; }
    QPushButton *btnPreview() const { return m_btnPreview; }
    QPlainTextEdit *billPreview() const { return m_preview; }
    QPushButton *btnExit() const { return m_btnExit; }
    QString headerText(HeaderLine line) const;
    QString figureText(FigureLine line) const;
    QString memberText(MemberLine line) const;
    QString vipText(VipLine line) const;

    // The amount typed into the grid for a payment kind, as the cashier would type it.
    void setPayAmount(const QString &psno, const QString &amount);
    QString payAmount(const QString &psno) const;
    void selectPayKind(const QString &psno);

    // The buttons and keys.
    void SettleClick();  // F1
    void PrintClick();   // F2
    void CalcClick();    // F3
    void PreviewClick(); // F4
    void SplitClick();   // "分单": the parts settled one by one
    void hidePreview();
    void MemberClick(); // F8
    void VipClick();    // F9

protected:
    void FormActivate() override;

private:
    template <class Line> using Lines = std::array<QLineEdit *, std::size_t(Line::Count)>;

    // The layout, a group at a time (TfrmCheckAccount.cpp; the payment page in TfrmCheckAccountPay.cpp).
    QWidget *buildHeader(QWidget *client);
    QWidget *buildFigures(QWidget *client);
    QWidget *buildDetailPage();
    QWidget *buildPayPage();
    template <class Line>
    QWidget *buildInfoPage(const char *const (&captions)[std::size_t(Line::Count)], Lines<Line> &into,
                           const char *buttonText, void (TfrmCheckAccount::*click)());
    QWidget *buildRebatePage();
    QWidget *buildGuestsPage();
    QWidget *buildSortPage();
    QLayout *buildRemarks(QWidget *client);
    QLayout *buildButtons(QWidget *client);
    void buildPreview();
    void bindPageKeys();

    // What the widgets do.
    void payItemChanged(QTableWidgetItem *item);
    void invoiceClicked(bool on);
    void rebateEdited();
    void schemeActivated(int index);
    void clientNameEdited();
    void remarkEdited();
    void clientCountEdited();
    // Each field saves on its own, so a field never loaded is never written.
    void saveGuests(const GuestChanges &changes);

    CheckoutStore store();
    void showAll();
    void fillPayPage();
    void loadHeader();
    void loadDetail();
    void loadMember();
    void loadVip();
    void loadRebatePage();
    void loadGuests();
    void loadSortPage(bool changeSort);
    void pageChanged(int index);
    void showFigures();
    void updatePercent();
    void updateChange();
    void payEdited(int row);
    void setPayTotal(Money total);
    PayGrid gridFromTable() const;
    void gridToTable(const PayGrid &grid);
    PayParties parties() const;
    ReceiptResult saveReceipt(bool settle);
    // "F3 计算" again; an amount the cashier typed into "实收" stays.
    void recalcKeepingTyped();
    void discountChanged();
    void refuse(const StepResult &r);

    QString m_deskNo;
    QString m_cardNo;
    std::optional<MemberCard> m_card;
    QString m_vipNo;
    std::optional<CreditAccount> m_credit;
    BillFigures m_fig;
    Money m_shownTotal;
    QDateTime m_shownAt; // the time m_shownTotal charged to
    QList<ConsumeSortChoice> m_sorts;
    std::optional<int> m_savedClientCount; // as the "客人" page loaded or last saved it
    bool m_settled = false;
    bool m_filling = false;
    bool m_firstActivation = true;
    int m_lastPage = PagePay;

    Lines<HeaderLine> m_header{};
    Lines<FigureLine> m_figures{};
    Lines<MemberLine> m_member{};
    Lines<VipLine> m_vip{};
    QTabWidget *m_pages = nullptr;
    QTableWidget *m_dgDetail = nullptr;
    QTableWidget *m_sgPay = nullptr;
    QLabel *m_lbPayTotal = nullptr;
    QLabel *m_lbPaid = nullptr;
    QLabel *m_lbChange = nullptr; // what goes back: the payments typed beyond the amount collected
    QCheckBox *m_cbScot = nullptr;
    QLineEdit *m_edTrue = nullptr;
    QLabel *m_lbPercent = nullptr;
    QLineEdit *m_edRebate = nullptr;
    QComboBox *m_cbScheme = nullptr;
    QLineEdit *m_edClientName = nullptr;
    QSpinBox *m_edClientCount = nullptr;
    QComboBox *m_cbSort = nullptr;
    QLineEdit *m_edSortType = nullptr;
    QLineEdit *m_edSortRate = nullptr;
    QLabel *m_lbSortPrice = nullptr;
    QLineEdit *m_edSortPrice = nullptr;
    QTableWidget *m_dgSegments = nullptr;
    QLineEdit *m_edRemark = nullptr;
    QLineEdit *m_edPayRemark = nullptr;
    QPushButton *m_btnSettle = nullptr;
    QPushButton *m_btnPrint = nullptr;
    QPushButton *m_btnCalc = nullptr;
    QPushButton *m_btnPreview = nullptr;
    QPlainTextEdit *m_preview = nullptr; // the bill text over the pages, read-only
    QPushButton *m_btnExit = nullptr;
};

} // namespace vz
