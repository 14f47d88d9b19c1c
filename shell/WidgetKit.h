#pragma once

#include "DateTime.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QTime;
class QWidget;

namespace horalux {

class TImageList;
class TMyCheckBox;
class TMyGlyphControl;
class TMyImgButton;
class TMyRadioButton;

// The pictures and widgets that the main window's panels share, built the same way everywhere.
struct TWidgetKit {
    // What a listen button does with the chosen sound.
    enum class TListen { Play, Stop };

    explicit TWidgetKit(QWidget* owner);

    TImageList* CheckGlyphs;    // "Check_00" ... "Check_07", 20 x 17
    TImageList* RadioGlyphs;    // "Radio_00" ... "Radio_07", 15 x 15
    TImageList* ActionButtons;  // "Button_normal", "_hot", "_pressed", "_disabled", 99 x 29
    TImageList* ListenButtons;  // "Abspielen_" and "Anhalten_" + "normal", "hot", "pressed", "disabled", 22 x 22

    TMyCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) const;
    TMyRadioButton* RadioButton(QWidget* parent, const char* name, const QString& caption,
                                const QRect& geometry) const;
    TMyImgButton* ActionButton(QWidget* parent, const char* name, const QString& caption, QPoint at) const;
    // A small button beside a sound list that plays a sample of the chosen sound or stops it;
    // the picture says which, `hint` says it in words. It is as high as a sound list.
    TMyImgButton* ListenButton(QWidget* parent, const char* name, TListen action, const QString& hint,
                               QPoint at) const;
};

// The style sheet of the panels' entry fields: memos, line edits, spin boxes and time editors get
// a light ground, dark text and a green frame. The step buttons of the last two are green with
// light arrows, lighter under the pointer and darker while held; a button that cannot step fades
// its arrow, and a disabled field's buttons turn grey. A page sets it once for all its fields:
// the rules name the fields, so that what lies inside one (a memo's scroll bars) keeps its own
// look, and labels and the kit's controls are left alone.
extern const char* const FieldStyleSheet;

// A label in the panels' light text; `heading` makes it a green, bold heading.
QLabel* PanelLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                   bool heading = false);
// The title of a page, large and white at its top left.
QLabel* PageTitle(QWidget* page, const char* name, const QString& text);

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

// How long the text of a reminder may be, in characters.
inline constexpr int MaxReminderTextLength = 250;

// Keeps a memo at its maximum length, however the text got there.
void LimitLength(QPlainTextEdit* memo, int maximum);

// The short date format of the user's locale with the year in full: a reminder's year must not
// be a guess.
QString ShortDateFormat();

// A time editor's hours and minutes as the store's time of day, and a stored moment's time of day
// as a time editor shows it: reminders come on the minute.
TimeOfDay ToTimeOfDay(const QTime& time);
QTime ToQTime(TDateTime value);

}  // namespace horalux
