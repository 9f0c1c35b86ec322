#pragma once

#include "TfrmBaseOrderDishes.h"

#include <memory>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace vz {

// "接待预订": the desk map for reservations. Shows every pending reservation or those of one day
// ("当日", in mode '2'), enters reservations for a desk, takes desks out of service and back, and
// lists a department's desks. Opened to look only (lookOnly), its buttons are disabled and a
// double click does nothing.
class TfrmReserveDishes : public TfrmBaseOrderDishes {
    Q_OBJECT
public:
    explicit TfrmReserveDishes(QWidget *parent = nullptr, bool lookOnly = false);

    // The mode button: '0' → '1' → '2' → '0'; every mode starts with "全部".
    void ModeClick();
    void applyMode(const QString &mode);
    // "全部" / "当日" and the date picker: the overlay follows at once.
    void setOneDay(bool oneDay);
    void setDay(const QDate &day);
    void ReserveClick();
    void DisableClick();
    void ListClick();

    bool lookOnly() const { return m_lookOnly; }
    QPushButton *btnMode() const { return m_btnMode; }
    QPushButton *btnReserve() const { return m_btnReserve; }
    QPushButton *btnDisable() const { return m_btnDisable; }
    QPushButton *btnList() const { return m_btnList; }
    QRadioButton *rbAll() const { return m_rbAll; }
    QRadioButton *rbDay() const { return m_rbDay; }
    QDateEdit *dtDay() const { return m_dtDay; }

protected:
    DeskMap readMap(DeskMapStore &store, const QString &departNo) override;
    QList<TDeskStatus> readTiles(DeskMapStore &store, const QStringList &deskNos) override;
    void cellDoubleClicked(const TDeskStatus &desk) override;
    void escapePressed() override { reject(); }

private:
    bool m_lookOnly;
    QPushButton *m_btnMode = nullptr;
    QPushButton *m_btnReserve = nullptr;
    QPushButton *m_btnDisable = nullptr;
    QPushButton *m_btnList = nullptr;
    QRadioButton *m_rbAll = nullptr;
    QRadioButton *m_rbDay = nullptr;
    QDateEdit *m_dtDay = nullptr;
};

// Main-window action miOrderDishs, and the dispatch board's look at the desks.
std::unique_ptr<QDialog> makeReserveDishes(QWidget *owner);
std::unique_ptr<QDialog> makeReserveDishesLookOnly(QWidget *owner);

} // namespace vz
