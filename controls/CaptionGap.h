#pragma once

class QWidget;

namespace horalux {

class TMyGlyphControl;

// Places `editor` over the gap of blanks in the control's caption ("In        Minuten"), where
// the caption leaves room for it: the caption stays one translatable text.
// `gap` counts the runs of blanks from 0, for a caption with room for two editors.
void PlaceInCaptionGap(const TMyGlyphControl* control, QWidget* editor, int gap = 0);
// The same, and the editor as wide as the gap less a blank before it and half a blank after it: captions are laid out
// for one font, and in another an editor must neither cover the words beside it nor leave a hole.
void FillCaptionGap(const TMyGlyphControl* control, QWidget* editor, int gap = 0);

// Gives `editor` the name a screen reader reads for the control whose caption it completes:
// "In … Minuten" for the minutes, "Hinweiston" for the sound list. PlaceInCaptionGap does this.
// In a caption with two gaps, the editor of gap `gap` is named by the words around that gap.
void NameAfterCaption(const TMyGlyphControl* control, QWidget* editor, int gap = 0);

// Places and names again every editor that the functions above put into a caption, in `window`:
// after a translation the gaps lie elsewhere, and the words around them are others.
void FollowCaptions(QWidget* window);

}  // namespace horalux
