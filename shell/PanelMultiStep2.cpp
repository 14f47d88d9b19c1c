#include "PanelMultiStep2.h"

#include "UnitMain.h"

namespace horalux {

TPanelMultiStep2::TPanelMultiStep2(TFormMain& form, const TWidgetKit&)
    : TContentPanel(&form, "RzPanelMultiStep2"), form_(form)
{
}

}  // namespace horalux
