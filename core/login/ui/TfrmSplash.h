#pragma once

#include <QDialog>

namespace vz {

// Borderless picture shown while the program starts; closes by itself or on a click.
class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    static constexpr int ShowMs = 3000;

    explicit TfrmSplash(QWidget *parent = nullptr, int showMs = ShowMs);

    static QPixmap picture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_showMs;
};

} // namespace vz
