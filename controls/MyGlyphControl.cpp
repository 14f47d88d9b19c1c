#include "controls/MyGlyphControl.h"

#include "controls/AccessibleControls.h"
#include "controls/ControlScale.h"
#include "controls/ImageList.h"
#include "controls/KeyboardFocus.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace horalux {

TMyGlyphControl::TMyGlyphControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    resize(sizeHint());
}

void TMyGlyphControl::SetCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
    AnnounceNameChange(this);
}

void TMyGlyphControl::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    QAccessible::State changed;
    changed.checked = true;
    AnnounceStateChange(this, changed);
    CheckedChanged();
    update();
}

void TMyGlyphControl::SetImages(TImageList* images)
{
    if (images == images_)
        return;
    images_ = images;
    update();
}

void TMyGlyphControl::SetImageIndexAt(TGlyphSlot slot, int index)
{
    if (index == index_[slot])
        return;
    index_[slot] = index;
    update();
}

void TMyGlyphControl::SetAlignmentVertical(TMyGlyphAlign align)
{
    if (align == alignmentVertical_)
        return;
    alignmentVertical_ = align;
    update();
}

void TMyGlyphControl::SetGlyphSpacing(int spacing)
{
    if (spacing == glyphSpacing_)
        return;
    glyphSpacing_ = spacing;
    update();
}

void TMyGlyphControl::SetWordWrap(bool wrap)
{
    if (wrap == wordWrap_)
        return;
    wordWrap_ = wrap;
    update();
}

int TMyGlyphControl::GetGlyphIndex() const
{
    const int c = checked_ ? 1 : 0;
    int index;
    if (!isEnabled())
        index = index_[gsDisabled + c];
    else if (pressed_ && hot_)
        index = index_[gsPressed + c];
    else if (hot_)
        index = index_[gsHot + c];
    else
        index = index_[gsNormal + c];
    // A look without its own picture shows the normal one of the same checked state, and a
    // checked state without pictures the unchecked one.
    if (index < 0)
        index = index_[gsNormal + c];
    if (index < 0)
        index = index_[gsNormal];
    return index;
}

int TMyGlyphControl::AlignedTop(TMyGlyphAlign align, int available, int height)
{
    switch (align) {
    case gaTop:
        return 0;
    case gaBottom:
        return available - height;
    case gaCenter:
        break;
    }
    return (available - height) / 2;
}

int TMyGlyphControl::TextFlags() const
{
    // No mnemonic flag: an ampersand in a caption is shown as it is.
    return Qt::AlignLeft | Qt::AlignTop | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QRect TMyGlyphControl::TextRect() const
{
    if (caption_.isEmpty())
        return {};
    const int glyphWidth = images_ ? images_->Size().width() : 0;
    const int left = glyphWidth + Scaled(glyphSpacing_, ScaleFactor(*this));
    if (left >= width())
        return {};
    const QRect area(left, 0, width() - left, height());
    const int textHeight = fontMetrics().boundingRect(area, TextFlags(), caption_).height();
    return QRect(left, AlignedTop(alignmentVertical_, height(), textHeight), area.width(),
                 textHeight);
}

QColor TMyGlyphControl::TextColor() const
{
    if (!isEnabled())
        return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    return palette().color(foregroundRole());
}

void TMyGlyphControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (images_) {
        // The glyph stays at the left edge also for right-to-left captions.
        const int top = AlignedTop(alignmentVertical_, height(), images_->Size().height());
        images_->Draw(painter, 0, top, GetGlyphIndex(), false);
    }
    const QRect area = TextRect();
    if (!area.isNull()) {
        painter.setFont(font());
        painter.setPen(TextColor());
        painter.setLayoutDirection(layoutDirection());
        painter.drawText(area, TextFlags() | Qt::AlignAbsolute, ShownText(area));
    }
    if (!ShowsFocusMark())
        return;
    // The mark goes round the glyph and the text as drawn, not round the whole control, whose
    // width often leaves room to spare after a short caption.
    QRect marked;
    if (images_) {
        const QSize glyph = images_->Size();
        marked = QRect(QPoint(0, AlignedTop(alignmentVertical_, height(), glyph.height())), glyph);
    }
    if (!area.isNull()) {
        const QRect ink = fontMetrics().boundingRect(area, TextFlags() | Qt::AlignAbsolute,
                                                     ShownText(area));
        marked |= ink.intersected(area);
    }
    if (marked.isEmpty())
        marked = rect();
    PaintFocusMark(painter, marked.adjusted(-4, -4, 4, 4).intersected(rect()));
}

QString TMyGlyphControl::ShownText(const QRect& area) const
{
    return wordWrap_ ? caption_ : fontMetrics().elidedText(caption_, Qt::ElideRight, area.width());
}

void TMyGlyphControl::Activate()
{
    if (isEnabled())
        Click();
}

void TMyGlyphControl::keyPressEvent(QKeyEvent* event)
{
    if (!keyboard_.Key(*event, [this] { Activate(); }))
        QWidget::keyPressEvent(event);
}

void TMyGlyphControl::focusInEvent(QFocusEvent* event)
{
    keyboard_.Focus(*event);
    QWidget::focusInEvent(event);
}

void TMyGlyphControl::focusOutEvent(QFocusEvent* event)
{
    keyboard_.Focus(*event);
    QWidget::focusOutEvent(event);
}

void TMyGlyphControl::Click()
{
    emit clicked();
}

void TMyGlyphControl::SetHot(bool hot)
{
    if (hot == hot_)
        return;
    hot_ = hot;
    // Leaving ends the pressed look for good; coming back while still held doesn't restore it.
    if (!hot)
        pressed_ = false;
    update();
}

void TMyGlyphControl::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    SetHot(true);
}

void TMyGlyphControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    SetHot(false);
}

void TMyGlyphControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    clickPending_ = true;
    update();
}

void TMyGlyphControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click looks pressed but is no click of its own, so a double
    // click toggles a check box once.
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    pressed_ = true;
    clickPending_ = false;
    update();
}

void TMyGlyphControl::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held Qt keeps the mouse on this widget and sends no leave or enter, so
    // the pointer's position stands in for them.
    SetHot(rect().contains(event->position().toPoint()));
}

void TMyGlyphControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    update();
    const bool click = clickPending_ && rect().contains(event->position().toPoint());
    clickPending_ = false;
    if (click)
        Click();
}

void TMyGlyphControl::changeEvent(QEvent* event)
{
    // A control disabled while held doesn't finish that press when it comes back.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        pressed_ = false;
        clickPending_ = false;
    }
    QWidget::changeEvent(event);
}

}  // namespace horalux
