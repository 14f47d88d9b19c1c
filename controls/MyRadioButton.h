#pragma once

#include "controls/MyGlyphControl.h"

namespace horalux {

// A glyph radio button. The radio buttons with the same parent and the same GroupIndex form a
// group in which at most one is checked; buttons on different parents never affect each other.
class TMyRadioButton : public TMyGlyphControl {
    Q_OBJECT
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
public:
    using TMyGlyphControl::TMyGlyphControl;

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int group) { groupIndex_ = group; }

protected:
    void CheckedChanged() override;
    void Click() override;

private:
    int groupIndex_ = 0;
};

}  // namespace horalux
