/*
 * Toggles first, so CheckedChanged runs before the base emits clicked().
 */
#include "controls/MyCheckBox.h"

namespace horalux {

void TMyCheckBox::Click()
{
    SetChecked(!Checked());
    TMyGlyphControl::Click();
}

}  // namespace horalux
