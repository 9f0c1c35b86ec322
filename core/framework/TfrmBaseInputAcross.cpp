/*
 * Builds the single-table input screen in the GridBelow order: entry fields, navigator, then grid.
 */
#include "TfrmBaseInputAcross.h"

namespace vz {

TfrmBaseInputAcross::TfrmBaseInputAcross(QWidget *parent, const QString &caption)
    : TfrmBaseInput(parent, caption, Arrangement::GridBelow) {}

} // namespace vz
