#include "controls/MyRadioButton.h"

namespace horalux {

void TMyRadioButton::CheckedChanged()
{
    TMyGlyphControl::CheckedChanged();
    // In the setter, so the group holds for clicks and for code alike.
    if (!Checked() || !parentWidget())
        return;
    const QObjectList siblings = parentWidget()->children();
    for (QObject* child : siblings) {
        auto* other = qobject_cast<TMyRadioButton*>(child);
        if (other && other != this && other->groupIndex_ == groupIndex_ && other->Checked())
            other->SetChecked(false);
    }
}

void TMyRadioButton::Click()
{
    // A checked radio button stays checked; the click is still reported.
    if (!Checked())
        SetChecked(true);
    TMyGlyphControl::Click();
}

}  // namespace horalux
