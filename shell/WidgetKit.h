#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace horalux {

class TImageList;
class TMyCheckBox;
class TMyGlyphControl;
class TMyImgButton;
class TMyRadioButton;

// The pictures and widgets that the main window's panels share, built the same way everywhere.
struct TWidgetKit {
    explicit TWidgetKit(QWidget* owner);

    TImageList* CheckGlyphs;    // "Check_00" ... "Check_07", 20 x 17
    TImageList* RadioGlyphs;    // "Radio_00" ... "Radio_07", 15 x 15
    TImageList* ActionButtons;  // "Button_normal", "_hot", "_pressed", "_disabled", 99 x 29

    TMyCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) const;
    TMyRadioButton* RadioButton(QWidget* parent, const char* name, const QString& caption,
                                const QRect& geometry) const;
    TMyImgButton* ActionButton(QWidget* parent, const char* name, const QString& caption, QPoint at) const;
};

// A label in the panels' light text; `heading` makes it bold.
QLabel* PanelLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                   bool heading = false);

// Places `editor` over the gap of blanks in the control's caption ("In        Minuten"), where
// the caption leaves room for it: the caption stays one translatable text.
void PlaceInCaptionGap(const TMyGlyphControl* control, QWidget* editor);

}  // namespace horalux
