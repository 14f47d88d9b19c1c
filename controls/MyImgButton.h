#pragma once

#include "controls/ImageList.h"
#include "controls/KeyboardFocus.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace horalux {

// Where the caption of an image button goes and how it is aligned inside that rectangle.
struct TCaptionPlacement {
    QRect Rect;
    int Flags = 0;  // Qt::AlignmentFlag and Qt::TextFlag bits
};

// The flat button of both programs, drawn from an image list with one picture per look
// (normal, hot, pressed, selected, disabled) and an optional caption on top. Buttons with a
// GroupIndex latch: among the siblings of one parent with the same GroupIndex at most one is
// Down, the tab buttons of the main window being the example.
//
// The button takes focus by Tab only, so a mouse click leaves the focus where it was; Space,
// Return and Enter click a focused button, and a caption "&X" makes Alt+X click it.
class TMyImgButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool DownOffset READ DownOffset WRITE SetDownOffset)
    Q_PROPERTY(int CaptionOffset READ CaptionOffset WRITE SetCaptionOffset)
    Q_PROPERTY(int CaptionMargin READ CaptionMargin WRITE SetCaptionMargin)
    Q_PROPERTY(QColor CaptionDownColor READ CaptionDownColor WRITE SetCaptionDownColor)
    Q_PROPERTY(QColor CaptionHotColor READ CaptionHotColor WRITE SetCaptionHotColor)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Tab READ Tab WRITE SetTab)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int HotImageIndex READ HotImageIndex WRITE SetHotImageIndex)
    Q_PROPERTY(int PressedImageIndex READ PressedImageIndex WRITE SetPressedImageIndex)
    Q_PROPERTY(int SelectedImageIndex READ SelectedImageIndex WRITE SetSelectedImageIndex)
    Q_PROPERTY(int DisabledImageIndex READ DisabledImageIndex WRITE SetDisabledImageIndex)
    Q_PROPERTY(QString ImageName READ ImageName WRITE SetImageName)
    Q_PROPERTY(QString HotImageName READ HotImageName WRITE SetHotImageName)
    Q_PROPERTY(QString PressedImageName READ PressedImageName WRITE SetPressedImageName)
    Q_PROPERTY(QString SelectedImageName READ SelectedImageName WRITE SetSelectedImageName)
    Q_PROPERTY(QString DisabledImageName READ DisabledImageName WRITE SetDisabledImageName)
public:
    enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
    Q_ENUM(TButtonState)

    explicit TMyImgButton(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& hint);

    bool Down() const { return down_; }
    void SetDown(bool down);
    bool DownOffset() const { return downOffset_; }
    void SetDownOffset(bool shift);
    int CaptionOffset() const { return captionOffset_; }
    void SetCaptionOffset(int offset);
    int CaptionMargin() const { return captionMargin_; }
    void SetCaptionMargin(int margin);
    QColor CaptionDownColor() const { return captionDownColor_; }
    void SetCaptionDownColor(const QColor& color);
    QColor CaptionHotColor() const { return captionHotColor_; }
    void SetCaptionHotColor(const QColor& color);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int group) { groupIndex_ = group; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }
    // The button is one of the window's page tabs, which is what assistive tools are told.
    bool Tab() const { return tab_; }
    void SetTab(bool tab) { tab_ = tab; }

    // What a left click does: latches or raises the button by its group's rule, then emits
    // clicked(). Nothing happens while the button is disabled. The keyboard, the caption's
    // accelerator and assistive tools click through here.
    void Activate();
    // Whether the focus mark is drawn: the button has focus and got it from the keyboard.
    bool ShowsFocusMark() const;

    // The list is not owned; when it is destroyed the button draws its plain face.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);

    int ImageIndex() const { return index_[Normal]; }
    void SetImageIndex(int index) { SetIndex(Normal, index); }
    int HotImageIndex() const { return index_[Hot]; }
    void SetHotImageIndex(int index) { SetIndex(Hot, index); }
    int PressedImageIndex() const { return index_[Pressed]; }
    void SetPressedImageIndex(int index) { SetIndex(Pressed, index); }
    int SelectedImageIndex() const { return index_[Selected]; }
    void SetSelectedImageIndex(int index) { SetIndex(Selected, index); }
    int DisabledImageIndex() const { return index_[Disabled]; }
    void SetDisabledImageIndex(int index) { SetIndex(Disabled, index); }

    // The same pictures by their names in the list (set the list first).
    QString ImageName() const { return NameAt(Normal); }
    void SetImageName(const QString& name) { SetIndexByName(Normal, name); }
    QString HotImageName() const { return NameAt(Hot); }
    void SetHotImageName(const QString& name) { SetIndexByName(Hot, name); }
    QString PressedImageName() const { return NameAt(Pressed); }
    void SetPressedImageName(const QString& name) { SetIndexByName(Pressed, name); }
    QString SelectedImageName() const { return NameAt(Selected); }
    void SetSelectedImageName(const QString& name) { SetIndexByName(Selected, name); }
    QString DisabledImageName() const { return NameAt(Disabled); }
    void SetDisabledImageName(const QString& name) { SetIndexByName(Disabled, name); }

    // What the next paint shows: the state (a disabled button reads bsDisabled), whether the
    // pointer is over the button, the picture (possibly outside the list, then none is drawn),
    // whether it is greyed, and the caption's colour and place.
    TButtonState State() const;
    bool MouseInControl() const { return mouseInControl_; }
    int CurrentImageIndex() const;
    bool DrawsGreyed() const;
    QColor CaptionColor() const;
    TCaptionPlacement CaptionPlacement() const;

    // The caption's place in `client` for the given offset and margin (at 96 dpi), whether the
    // caption is shifted for the down look, the height of a text line and the scale factor.
    static TCaptionPlacement PlaceCaption(const QRect& client, int captionOffset,
                                          int captionMargin, bool shifted, int textHeight,
                                          qreal scale);

    QSize sizeHint() const override;

signals:
    // A left press and release over the button. The second press of a double click is a press
    // like the first, so a double click gives two clicks.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum Picture { Normal, Hot, Pressed, Selected, Disabled, PictureCount };

    void SetIndex(Picture picture, int index);
    void SetIndexByName(Picture picture, const QString& name);
    QString NameAt(Picture picture) const;
    void SetMouseInControl(bool inside);
    void LatchDown(bool down);
    void SetDownFlag(bool down);
    void UpdateShortcut();
    void PaintFace(QPainter& painter) const;

    QString caption_;
    QPointer<TImageList> images_;
    int index_[PictureCount] = {-1, -1, -1, -1, -1};
    TButtonState state_ = bsUp;
    bool down_ = false;
    bool dragging_ = false;  // the left button went down on the button and is still held
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool tab_ = false;
    TKeyboardFocus keyboard_{*this};
    int shortcutId_ = 0;          // Alt+ the caption's accelerator, or 0
    bool mouseInControl_ = false;
    bool downOffset_ = false;
    int captionOffset_ = -1;
    int captionMargin_ = -1;
    QColor captionDownColor_ = Qt::white;
    QColor captionHotColor_ = Qt::white;
};

}  // namespace horalux
