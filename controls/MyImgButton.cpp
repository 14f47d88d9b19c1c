/*
 * Draws a button from one picture of a TImageList chosen by its state, or a flat face without a
 * list, with a caption whose ampersand letter, if any, is grabbed as a shortcut. down_ holds the
 * latched value and state_ the look: the mouse handlers move state_ during a left press
 * (dragging_), and Activate, reached by a release over the button, an activation key or the
 * shortcut, either springs back or toggles the latch. Buttons with the same nonzero groupIndex_
 * under one parent form a group: LatchDown raises the others when one goes down, and SetDownFlag
 * announces each change of down_.
 */
#include "controls/MyImgButton.h"

#include "controls/AccessibleControls.h"
#include "controls/ControlScale.h"
#include "controls/ImageList.h"
#include "controls/KeyboardFocus.h"

#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace horalux {

TMyImgButton::TMyImgButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void TMyImgButton::SetCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    // The shortcut follows the caption's letter, and sizeHint measures the caption when there is
    // no list, hence the re-grab and updateGeometry.
    UpdateShortcut();
    updateGeometry();
    update();
    AnnounceNameChange(this);
}

void TMyImgButton::SetHint(const QString& hint)
{
    if (hint == toolTip())
        return;
    setToolTip(hint);
    // A button without a caption is known by its hint.
    if (caption_.isEmpty())
        AnnounceNameChange(this);
}

void TMyImgButton::UpdateShortcut()
{
    // Id 0 means none is held; the old grab goes first so a changed caption leaves only its own
    // letter live.
    if (shortcutId_ != 0) {
        releaseShortcut(shortcutId_);
        shortcutId_ = 0;
    }
    // The key of the letter after one ampersand, such as Alt+S for "&Save" where the platform uses
    // mnemonics; a caption without one gives an empty sequence and no grab.
    const QKeySequence accelerator = QKeySequence::mnemonic(caption_);
    if (!accelerator.isEmpty())
        shortcutId_ = grabShortcut(accelerator);
}

void TMyImgButton::SetDown(bool down)
{
    if (down == down_)
        return;
    // LatchDown may refuse: outside a group nothing latches, and a latched button without
    // AllowAllUp does not rise.
    LatchDown(down);
    // The face follows the request even when the group rule kept Down as it was: a latched
    // button without AllowAllUp stays Down but is drawn up until its group changes.
    if (down && groupIndex_ != 0)
        state_ = bsExclusive;
    else if (!down)
        state_ = bsUp;
    update();
}

void TMyImgButton::SetDownOffset(bool shift)
{
    if (shift == downOffset_)
        return;
    downOffset_ = shift;
    update();
}

void TMyImgButton::SetCaptionOffset(int offset)
{
    if (offset == captionOffset_)
        return;
    captionOffset_ = offset;
    update();
}

void TMyImgButton::SetCaptionMargin(int margin)
{
    if (margin == captionMargin_)
        return;
    captionMargin_ = margin;
    update();
}

void TMyImgButton::SetCaptionDownColor(const QColor& color)
{
    if (color == captionDownColor_)
        return;
    captionDownColor_ = color;
    update();
}

void TMyImgButton::SetCaptionHotColor(const QColor& color)
{
    if (color == captionHotColor_)
        return;
    captionHotColor_ = color;
    update();
}

void TMyImgButton::SetImages(TImageList* images)
{
    if (images == images_)
        return;
    images_ = images;
    updateGeometry();
    update();
}

void TMyImgButton::SetIndex(Picture picture, int index)
{
    if (index == index_[picture])
        return;
    index_[picture] = index;
    update();
}

void TMyImgButton::SetIndexByName(Picture picture, const QString& name)
{
    // An empty name, no list or an unknown name all store -1, no picture of its own for that
    // state.
    SetIndex(picture, images_ && !name.isEmpty() ? images_->IndexOf(name) : -1);
}

QString TMyImgButton::NameAt(Picture picture) const
{
    return images_ ? images_->NameOf(index_[picture]) : QString();
}

TMyImgButton::TButtonState TMyImgButton::State() const
{
    // Tested before state_, because a paint while disabled stores bsDisabled there and the next
    // branch needs it to rebuild the look.
    if (!isEnabled())
        return bsDisabled;
    // Enabled again after being disabled: the button comes back latched or up.
    if (state_ == bsDisabled)
        return down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
    return state_;
}

int TMyImgButton::CurrentImageIndex() const
{
    // Layers: Normal, replaced by Hot while the pointer is in, then by the state's own picture if
    // it has one. Down and hot with no Pressed picture draws Hot.
    int index = index_[Normal];
    if (mouseInControl_ && index_[Hot] != -1)
        index = index_[Hot];
    switch (State()) {
    case bsDisabled:
        if (index_[Disabled] != -1)
            index = index_[Disabled];
        break;
    case bsDown:
        if (index_[Pressed] != -1)
            index = index_[Pressed];
        break;
    case bsExclusive:
        if (index_[Selected] != -1)
            index = index_[Selected];
        break;
    case bsUp:
        break;
    }
    return index;
}

bool TMyImgButton::DrawsGreyed() const
{
    // Greyed only when no Disabled picture exists, so a supplied one is drawn as given.
    return State() == bsDisabled && index_[Disabled] == -1;
}

QColor TMyImgButton::CaptionColor() const
{
    if (!isEnabled())
        return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    const TButtonState state = State();
    // Down or latched wins over hot: the hot colour shows only on an up button.
    if (state == bsDown || state == bsExclusive)
        return captionDownColor_;
    if (mouseInControl_)
        return captionHotColor_;
    return palette().color(foregroundRole());
}

TCaptionPlacement TMyImgButton::CaptionPlacement() const
{
    const TButtonState state = State();
    // One pixel right and down only with DownOffset set and the button down or latched.
    const bool shifted = downOffset_ && (state == bsDown || state == bsExclusive);
    return PlaceCaption(rect(), captionOffset_, captionMargin_, shifted,
                        fontMetrics().height(), ScaleFactor(*this));
}

TCaptionPlacement TMyImgButton::PlaceCaption(const QRect& client, int captionOffset,
                                             int captionMargin, bool shifted, int textHeight,
                                             qreal scale)
{
    // A negative offset or margin centres on that axis. At scale 1, client 80x24 at 0,0, offset 3,
    // margin 6, shifted: the rect is moved to 1,1, its top set to 4 and its left to 7, one text
    // line high, flags top-left.
    const int shift = shifted ? 1 : 0;
    TCaptionPlacement placement;
    QRect& r = placement.Rect;
    int vertical = Qt::AlignVCenter;
    r = client.translated(shift, shift);
    if (captionOffset >= 0) {
        r.setTop(Scaled(captionOffset, scale) + shift);
        r.setHeight(textHeight);
        vertical = Qt::AlignTop;
    }
    int horizontal = Qt::AlignHCenter;
    if (captionMargin >= 0) {
        r.setLeft(r.left() + Scaled(captionMargin, scale));
        horizontal = Qt::AlignLeft;
    }
    placement.Flags = Qt::TextSingleLine | vertical | horizontal;
    return placement;
}

QSize TMyImgButton::sizeHint() const
{
    if (images_)
        return images_->Size();
    // The caption without its ampersand, plus two average characters and 8 pixels across and 8
    // down.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, caption_);
    return text + QSize(2 * fontMetrics().averageCharWidth() + 8, 8);
}

void TMyImgButton::paintEvent(QPaintEvent*)
{
    // Stored back, so after a disabled paint state_ holds bsDisabled, which State reads to restore
    // the look.
    state_ = State();
    QPainter painter(this);
    if (images_)
        images_->Draw(painter, 0, 0, CurrentImageIndex(), DrawsGreyed());
    else
        PaintFace(painter);
    if (!caption_.isEmpty()) {
        const TCaptionPlacement placement = CaptionPlacement();
        painter.setFont(font());
        painter.setPen(CaptionColor());
        painter.setLayoutDirection(layoutDirection());
        // Absolute alignment: a right-to-left caption reads right to left but keeps its margin
        // on the left, like the artwork.
        painter.drawText(placement.Rect,
                         placement.Flags | Qt::AlignAbsolute | Qt::TextShowMnemonic, caption_);
    }
    if (ShowsFocusMark())
        PaintFocusMark(painter, rect());
}

bool TMyImgButton::ShowsFocusMark() const
{
    return keyboard_.ShowsMark();
}

void TMyImgButton::PaintFace(QPainter& painter) const
{
    // Only for a button without pictures: a flat face that still shows hot and down.
    const TButtonState state = State();
    QColor face = palette().color(state == bsDisabled ? QPalette::Disabled : QPalette::Active,
                                  QPalette::Button);
    if (state == bsDown || state == bsExclusive)
        face = face.darker(120);
    else if (mouseInControl_ && state != bsDisabled)
        face = face.lighter(110);
    painter.fillRect(rect(), face);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMyImgButton::SetMouseInControl(bool inside)
{
    if (inside == mouseInControl_)
        return;
    mouseInControl_ = inside;
    update();
}

void TMyImgButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    SetMouseInControl(true);
}

void TMyImgButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    SetMouseInControl(false);
}

void TMyImgButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A latched button keeps its exclusive face while held; only an up one shows down.
    if (!down_) {
        state_ = bsDown;
        update();
    }
    // Only a left press begun here can end in a click; changeEvent clears it on disabling.
    dragging_ = true;
}

void TMyImgButton::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held Qt keeps the mouse on this widget and sends no leave or enter, so
    // the pointer's position decides both the hot look and the pressed look.
    const bool inside = rect().contains(event->position().toPoint());
    SetMouseInControl(inside);
    if (!dragging_)
        return;
    // A latched button stays exclusive while dragged; an up one looks down only while the pointer
    // is over it.
    const TButtonState next = down_ ? bsExclusive : inside ? bsDown : bsUp;
    if (next != state_) {
        state_ = next;
        update();
    }
}

void TMyImgButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    // A release over the button is the click; off it the press is dropped and the face goes back
    // to up or latched.
    if (rect().contains(event->position().toPoint())) {
        Activate();
        return;
    }
    if (groupIndex_ == 0)
        state_ = bsUp;
    else if (down_)
        state_ = bsExclusive;
    update();
}

void TMyImgButton::Activate()
{
    if (!isEnabled())
        return;
    // Without a group the button springs back; in a group a click toggles the latch, subject to
    // LatchDown's rules, and clicked() is emitted even when the latch did not move.
    if (groupIndex_ == 0)
        state_ = bsUp;
    else
        LatchDown(!down_);
    update();
    emit clicked();
}

void TMyImgButton::keyPressEvent(QKeyEvent* event)
{
    if (!keyboard_.Key(*event, [this] { Activate(); }))
        QWidget::keyPressEvent(event);
}

void TMyImgButton::focusInEvent(QFocusEvent* event)
{
    keyboard_.Focus(*event);
    QWidget::focusInEvent(event);
}

void TMyImgButton::focusOutEvent(QFocusEvent* event)
{
    keyboard_.Focus(*event);
    QWidget::focusOutEvent(event);
}

bool TMyImgButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        // Shortcut events of other ids, or any while this button holds none, get QWidget's
        // handling.
        if (shortcutId_ == 0 || shortcut->shortcutId() != shortcutId_)
            return QWidget::event(event);
        // Two controls of the window share the letter: the first press only shows which.
        if (shortcut->isAmbiguous())
            setFocus(Qt::ShortcutFocusReason);
        else
            Activate();
        return true;
    }
    return QWidget::event(event);
}

void TMyImgButton::changeEvent(QEvent* event)
{
    // A button disabled while held must not finish the press when it comes back.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        dragging_ = false;
    QWidget::changeEvent(event);
}

void TMyImgButton::LatchDown(bool down)
{
    // Outside a group every request becomes up.
    if (groupIndex_ == 0)
        down = false;
    if (down == down_)
        return;
    // Only AllowAllUp lets a latched button be raised by itself; otherwise another button of
    // the group has to go down.
    if (down_ && !allowAllUp_)
        return;
    SetDownFlag(down);
    state_ = down ? bsExclusive : bsUp;
    update();
    // Raising, or having no parent, leaves no siblings to release.
    if (!down || !parentWidget())
        return;
    // The group is the parent's direct children with the same groupIndex_; siblings are lowered
    // through SetDownFlag, bypassing LatchDown, so their own AllowAllUp cannot keep them down.
    const QObjectList siblings = parentWidget()->children();
    for (QObject* child : siblings) {
        auto* other = qobject_cast<TMyImgButton*>(child);
        if (!other || other == this || other->groupIndex_ != groupIndex_)
            continue;
        if (other->down_) {
            other->SetDownFlag(false);
            other->state_ = bsUp;
            other->update();
        }
        // The group shares the rule of the button pressed last.
        other->allowAllUp_ = allowAllUp_;
    }
}

void TMyImgButton::SetDownFlag(bool down)
{
    // A repeated value announces nothing; checked and pressed are both flagged as changed.
    if (down == down_)
        return;
    down_ = down;
    QAccessible::State changed;
    changed.checked = true;
    changed.pressed = true;
    AnnounceStateChange(this, changed);
}

}  // namespace horalux
