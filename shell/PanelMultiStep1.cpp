#include "PanelMultiStep1.h"

#include "UnitMain.h"

namespace horalux {

TPanelMultiStep1::TPanelMultiStep1(TFormMain& form, const TWidgetKit&)
    : TContentPanel(&form, "RzPanelMultiStep1"), form_(form)
{
}

}  // namespace horalux
