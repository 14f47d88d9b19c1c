#pragma once

#include "controls/MyGlyphControl.h"

namespace horalux {

// A glyph check box: a click toggles Checked, and clicked() sees the new state.
class TMyCheckBox : public TMyGlyphControl {
    Q_OBJECT
public:
    using TMyGlyphControl::TMyGlyphControl;

protected:
    void Click() override;
};

}  // namespace horalux
