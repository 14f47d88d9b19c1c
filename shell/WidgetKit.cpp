/*
 * Builds the widgets that the main window's panels share, all drawing from one set of pictures. A
 * TWidgetKit loads four image lists once, parented to the owner window, and every check box, radio
 * button, action button and listen button it makes points at one of those lists rather than
 * loading pictures of its own. Free functions make labels, with PanelLabel as the base that
 * PageTitle and CompanyFooter restyle. Others cap a memo's length, give the short date format a
 * full year, put the program's texts on time and date editors, and convert between an editor's
 * QTime and the store's time of day.
 */
#include "shell/WidgetKit.h"

#include "controls/ClockFace.h"
#include "controls/DropDown.h"
#include "controls/ImageList.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/MyRadioButton.h"
#include "controls/Pictures.h"
#include "lang/RunTimeTexts.h"
#include "shell/PageServices.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTime>
#include <QTimeEdit>

namespace horalux {

namespace {

// Paints the single picture of its own list at the label's size in place of anything QLabel would
// draw. The list is a child of the label, so it goes with it.
class TPictureLabel : public QLabel {
public:
    TPictureLabel(QWidget* parent, const QString& picture, const QSize& size)
        : QLabel(parent), images_(new TImageList(size, {picture}, ":/pictures/", this))
    {
    }

protected:
    // QLabel's own painting is not called, so any text set on this label would never show.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        images_->Draw(painter, 0, 0, 0, false);
    }

private:
    TImageList* images_;
};

// Slot n shows picture n, so a glyph list must hold at least GlyphSlotCount pictures, in slot
// order.
void UseAllGlyphs(TMyGlyphControl* control, TImageList* glyphs)
{
    control->SetImages(glyphs);
    for (int slot = 0; slot < TMyGlyphControl::GlyphSlotCount; ++slot)
        control->SetImageIndexAt(static_cast<TMyGlyphControl::TGlyphSlot>(slot), slot);
}

// Check box and radio button differ only in their class and their glyph list. The palette sets the
// caption's colour.
template <typename Control>
Control* GlyphControl(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
                      TImageList* glyphs)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    control->SetCaption(caption);
    UseAllGlyphs(control, glyphs);
    QPalette light = control->palette();
    light.setColor(QPalette::WindowText, QColor(241, 254, 231));
    control->setPalette(light);
    return control;
}

}  // namespace

// The lists are children of `owner` and live as long as the window. The kit holds only pointers,
// and every control it builds shares these lists.
TWidgetKit::TWidgetKit(QWidget* owner)
    : CheckGlyphs(new TImageList(QSize(20, 17), GlyphPictures("Check"), ":/pictures/", owner)),
      RadioGlyphs(new TImageList(QSize(15, 15), GlyphPictures("Radio"), ":/pictures/", owner)),
      ActionButtons(new TImageList(QSize(99, 29),
                                   {"Button_normal", "Button_hot", "Button_pressed", "Button_disabled"},
                                   ":/pictures/", owner)),
      ListenButtons(new TImageList(QSize(22, 22),
                                   {"Abspielen_normal", "Abspielen_hot", "Abspielen_pressed", "Abspielen_disabled",
                                    "Anhalten_normal", "Anhalten_hot", "Anhalten_pressed", "Anhalten_disabled"},
                                   ":/pictures/", owner))
{
}

TMyCheckBox* TWidgetKit::CheckBox(QWidget* parent, const char* name, const QString& caption,
                                  const QRect& geometry) const
{
    return GlyphControl<TMyCheckBox>(parent, name, caption, geometry, CheckGlyphs);
}

TMyRadioButton* TWidgetKit::RadioButton(QWidget* parent, const char* name, const QString& caption,
                                        const QRect& geometry) const
{
    return GlyphControl<TMyRadioButton>(parent, name, caption, geometry, RadioGlyphs);
}

// Indices follow the order of ActionButtons' names: 0 normal, 1 hot, 2 pressed and also selected,
// 3 disabled. The 99 x 29 size matches the pictures.
TMyImgButton* TWidgetKit::ActionButton(QWidget* parent, const char* name, const QString& caption, QPoint at) const
{
    auto* button = new TMyImgButton(parent);
    button->setObjectName(name);
    button->setGeometry(QRect(at, QSize(99, 29)));
    button->SetImages(ActionButtons);
    button->SetImageIndex(0);
    button->SetHotImageIndex(1);
    button->SetPressedImageIndex(2);
    button->SetSelectedImageIndex(2);
    button->SetDisabledImageIndex(3);
    button->SetCaption(caption);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette white = button->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(white);
    return button;
}

// Pictures are chosen by name: Play takes "Abspielen_", any other value "Anhalten_". Stop with the
// hot state thus gives "Anhalten_hot". The size comes from the list.
TMyImgButton* TWidgetKit::ListenButton(QWidget* parent, const char* name, TListen action, const QString& hint,
                                       QPoint at) const
{
    const QString picture = action == TListen::Play ? "Abspielen_" : "Anhalten_";
    auto* button = new TMyImgButton(parent);
    button->setObjectName(name);
    button->setGeometry(QRect(at, ListenButtons->Size()));
    button->SetImages(ListenButtons);
    button->SetImageName(picture + "normal");
    button->SetHotImageName(picture + "hot");
    button->SetPressedImageName(picture + "pressed");
    button->SetDisabledImageName(picture + "disabled");
    button->SetHint(hint);
    return button;
}

QLabel* PanelLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry, bool heading)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // A palette and a font rather than a style sheet: a page holds many labels, and a style
    // sheet each would be parsed and kept once per label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, heading ? QColor(0x4f, 0xa7, 0x05) : QColor(0xf1, 0xfe, 0xe7));
    label->setPalette(palette);
    if (heading) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    return label;
}

QLabel* PageTitle(QWidget* page, const char* name, const QString& text)
{
    // Starts as a plain panel label, then overrides its colour and font with a 12-point bold face.
    QLabel* title = PanelLabel(page, name, text, QRect(12, 8, 380, 22));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(12);
    title->setFont(font);
    return title;
}

QLabel* PictureLabel(QWidget* parent, const char* name, const QString& picture, const QRect& geometry)
{
    auto* label = new TPictureLabel(parent, picture, geometry.size());
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLabel* CompanyFooter(QWidget* page, const char* name)
{
    // A full-width line near the page's foot, in the heading style and centred.
    QLabel* footer = PanelLabel(page, name, QString::fromUtf8("© Brenvik Software"), QRect(0, 336, 618, 18), true);
    footer->setAlignment(Qt::AlignCenter);
    return footer;
}

// Cutting the text with setPlainText fires textChanged again. That second pass finds the text at
// `maximum` and returns, so there is no loop. Pasting 300 characters with a maximum of 250 keeps
// the first 250 and puts the caret at the end.
void LimitLength(QPlainTextEdit* memo, int maximum)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximum] {
        const QString text = memo->toPlainText();
        if (text.size() <= maximum)
            return;
        memo->setPlainText(text.left(maximum));
        memo->moveCursor(QTextCursor::End);
    });
}

// A format such as "d/M/yy" becomes "d/M/yyyy". A format that already has "yyyy" stays as it is.
QString ShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains("yyyy"))
        format.replace("yy", "yyyy");
    return format;
}

void ApplyTimeEditorTexts(QTimeEdit* editor, const TTexts& texts)
{
    editor->setToolTip(texts.ClockFaceHint());
    SetClockTexts(editor, {texts.Text(txClockSet), texts.Text(txClockAm), texts.Text(txClockPm),
                           texts.Text(txNameClockFace), texts.Text(txNameClockOpen)});
}

void ApplyDateEditorTexts(QDateEdit* editor, const TTexts& texts)
{
    SetCalendarTexts(editor, texts.Text(txCalendarToday), texts.Text(txCalendarReset));
}

// Only hour and minute carry over, and the two further fields are zero, so 14:37:52 in the editor
// is stored as 14:37.
TimeOfDay ToTimeOfDay(const QTime& time)
{
    return {time.hour(), time.minute(), 0, 0};
}

// Anything below the minute in the stored value is dropped, so the editor always shows whole
// minutes.
QTime ToQTime(TDateTime value)
{
    const TimeOfDay t = DecodeTime(value);
    return QTime(t.hour, t.minute);
}

}  // namespace horalux
