#pragma once

#include "TfrmBaseInput.h"

namespace vz {

// The single-table input screen with the entry fields above and the grid below.
class TfrmBaseInputAcross : public TfrmBaseInput {
    Q_OBJECT
public:
    explicit TfrmBaseInputAcross(QWidget *parent = nullptr, const QString &caption = {});
};

} // namespace vz
