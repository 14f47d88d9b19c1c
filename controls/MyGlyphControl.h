#pragma once

#include "controls/ImageList.h"
#include "controls/KeyboardFocus.h"

#include <QPointer>
#include <QWidget>

namespace horalux {

// The common base of the check box and the radio button: a glyph from an image list, one of
// eight by checked state and look (normal, hot, pressed, disabled), followed by a caption.
// It paints no background. It takes focus by Tab only, so a mouse click leaves the focus where it
// was; Space, Return and Enter work a focused control as a click does.
class TMyGlyphControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int CheckedImageIndex READ CheckedImageIndex WRITE SetCheckedImageIndex)
    Q_PROPERTY(int HotImageIndex READ HotImageIndex WRITE SetHotImageIndex)
    Q_PROPERTY(int CheckedHotImageIndex READ CheckedHotImageIndex WRITE SetCheckedHotImageIndex)
    Q_PROPERTY(int PressedImageIndex READ PressedImageIndex WRITE SetPressedImageIndex)
    Q_PROPERTY(int CheckedPressedImageIndex READ CheckedPressedImageIndex
                   WRITE SetCheckedPressedImageIndex)
    Q_PROPERTY(int DisabledImageIndex READ DisabledImageIndex WRITE SetDisabledImageIndex)
    Q_PROPERTY(int CheckedDisabledImageIndex READ CheckedDisabledImageIndex
                   WRITE SetCheckedDisabledImageIndex)
    Q_PROPERTY(TMyGlyphAlign AlignmentVertical READ AlignmentVertical WRITE SetAlignmentVertical)
    Q_PROPERTY(int GlyphSpacing READ GlyphSpacing WRITE SetGlyphSpacing)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
    enum TMyGlyphAlign { gaTop, gaCenter, gaBottom };
    Q_ENUM(TMyGlyphAlign)

    // The eight glyph slots; an unchecked look is followed by its checked twin.
    enum TGlyphSlot {
        gsNormal, gsCheckedNormal, gsHot, gsCheckedHot,
        gsPressed, gsCheckedPressed, gsDisabled, gsCheckedDisabled, GlyphSlotCount
    };

    explicit TMyGlyphControl(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& hint) { setToolTip(hint); }

    bool Checked() const { return checked_; }
    // Calls CheckedChanged() when the value changes; never emits clicked().
    void SetChecked(bool checked);

    // The list is not owned; when it is destroyed the control draws no glyph.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);

    int ImageIndexAt(TGlyphSlot slot) const { return index_[slot]; }
    void SetImageIndexAt(TGlyphSlot slot, int index);
    int ImageIndex() const { return index_[gsNormal]; }
    void SetImageIndex(int index) { SetImageIndexAt(gsNormal, index); }
    int CheckedImageIndex() const { return index_[gsCheckedNormal]; }
    void SetCheckedImageIndex(int index) { SetImageIndexAt(gsCheckedNormal, index); }
    int HotImageIndex() const { return index_[gsHot]; }
    void SetHotImageIndex(int index) { SetImageIndexAt(gsHot, index); }
    int CheckedHotImageIndex() const { return index_[gsCheckedHot]; }
    void SetCheckedHotImageIndex(int index) { SetImageIndexAt(gsCheckedHot, index); }
    int PressedImageIndex() const { return index_[gsPressed]; }
    void SetPressedImageIndex(int index) { SetImageIndexAt(gsPressed, index); }
    int CheckedPressedImageIndex() const { return index_[gsCheckedPressed]; }
    void SetCheckedPressedImageIndex(int index) { SetImageIndexAt(gsCheckedPressed, index); }
    int DisabledImageIndex() const { return index_[gsDisabled]; }
    void SetDisabledImageIndex(int index) { SetImageIndexAt(gsDisabled, index); }
    int CheckedDisabledImageIndex() const { return index_[gsCheckedDisabled]; }
    void SetCheckedDisabledImageIndex(int index) { SetImageIndexAt(gsCheckedDisabled, index); }

    TMyGlyphAlign AlignmentVertical() const { return alignmentVertical_; }
    void SetAlignmentVertical(TMyGlyphAlign align);
    int GlyphSpacing() const { return glyphSpacing_; }
    void SetGlyphSpacing(int spacing);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap);

    // What a left click does; nothing while the control is disabled. The keyboard and
    // assistive tools click through here.
    void Activate();
    // Whether the focus mark is drawn: the control has focus and got it from the keyboard.
    bool ShowsFocusMark() const { return keyboard_.ShowsMark(); }

    bool Hot() const { return hot_; }
    bool Pressed() const { return pressed_; }

    // The picture the next paint draws; negative when there is none to draw.
    int GetGlyphIndex() const;
    // Where the caption is drawn; a null rectangle when no text is shown.
    QRect TextRect() const;
    QColor TextColor() const;

    // The top of an item `height` high placed in `available` pixels; the centre rounds toward
    // zero, as glyph and text share it.
    static int AlignedTop(TMyGlyphAlign align, int available, int height);

    QSize sizeHint() const override { return {100, 17}; }

signals:
    void clicked();

protected:
    // Called whenever Checked changes, from a click or from code.
    virtual void CheckedChanged() {}
    // A press and release of the left button over the control; emits clicked().
    virtual void Click();

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int TextFlags() const;
    QString ShownText(const QRect& area) const;
    void SetHot(bool hot);

    QString caption_;
    bool checked_ = false;
    bool hot_ = false;
    bool pressed_ = false;
    bool clickPending_ = false;  // a single press whose release over the control is a click
    bool wordWrap_ = false;
    TKeyboardFocus keyboard_{*this};
    QPointer<TImageList> images_;
    int index_[GlyphSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    TMyGlyphAlign alignmentVertical_ = gaCenter;
    int glyphSpacing_ = 4;
};

}  // namespace horalux
