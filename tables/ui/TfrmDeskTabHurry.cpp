// "催菜" in the desk bill window: the kitchen screens show the desk's open dishes hurried.
#include "DispatchTexts.h"
#include "KitchenStore.h"
#include "Messages.h"
#include "TfrmBaseDataModule.h"
#include "TfrmDeskTab.h"

namespace vz {

void TfrmDeskTab::HurryClick() {
    auto &dm = TfrmBaseDataModule::instance();
    const int hurried = HurryRecord(dm.db(), store().OpenSerial(m_deskNo));
    const ActivationHold hold(this);
    Messages::info(this, hurried > 0 ? tr8(texts::HurryDone).arg(hurried) : tr8(texts::HurryNothing));
}

} // namespace vz
