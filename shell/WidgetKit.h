#pragma once

#include "controls/CaptionGap.h"
#include "controls/FieldStyle.h"
#include "core/DateTime.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTime;
class QTimeEdit;
class QWidget;

namespace horalux {

class TImageList;
class TMyCheckBox;
class TMyGlyphControl;
class TMyImgButton;
class TMyRadioButton;
class TTexts;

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

// A label in the panels' light text; `heading` makes it a green, bold heading.
QLabel* PanelLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                   bool heading = false);
// The title of a page, large and white at its top left.
QLabel* PageTitle(QWidget* page, const char* name, const QString& text);
// A picture from the program's pictures, drawn at the label's top left. It is a label without
// text, so that a screen reader passes over it as the decoration it is.
QLabel* PictureLabel(QWidget* parent, const char* name, const QString& picture, const QRect& geometry);
// The maker's name across the foot of a page.
QLabel* CompanyFooter(QWidget* page, const char* name);

// How long the text of a reminder may be, in characters.
inline constexpr int MaxReminderTextLength = 250;

// Keeps a memo at its maximum length, however the text got there.
void LimitLength(QPlainTextEdit* memo, int maximum);

// The short date format of the user's locale with the year in full: a reminder's year must not
// be a guess.
QString ShortDateFormat();

// A time editor's words in the program's language: the hint on setting the hands of its clock
// face, and the clock's buttons and the names a screen reader reads for it.
void ApplyTimeEditorTexts(QTimeEdit* editor, const TTexts& texts);
// A date editor's words in the program's language: the buttons under its calendar.
void ApplyDateEditorTexts(QDateEdit* editor, const TTexts& texts);

// A time editor's hours and minutes as the store's time of day, and a stored moment's time of day
// as a time editor shows it: reminders come on the minute.
TimeOfDay ToTimeOfDay(const QTime& time);
QTime ToQTime(TDateTime value);

}  // namespace horalux
