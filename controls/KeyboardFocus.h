#pragma once

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRect>
#include <QWidget>

namespace horalux {

// The kit's focus mark is a light ring edged in dark: the controls lie on the dark ground of both
// programs, on green buttons and on light fields, and one colour alone vanishes on one of them,
// as the platform's dotted rectangle does on all.
inline const QColor FocusMarkLight(0xff, 0xff, 0xff);
inline const QColor FocusMarkDark(0x1e, 0x1e, 0x1e);

// Whether a control that gains or loses focus for `event` shows the focus mark afterwards, given
// whether it showed it before. Only focus the user moved with the keyboard earns the mark, so a
// pure mouse user never sees it; a window losing and regaining activation keeps it as it was.
inline bool KeyboardFocusAfter(const QFocusEvent& event, bool before)
{
    switch (event.reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return event.gotFocus();
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return before;
    default:
        return false;
    }
}

// Space, Return and Enter operate a focused control, as they do Qt's own buttons.
inline bool IsActivationKey(const QKeyEvent& event)
{
    if (event.modifiers() & ~(Qt::KeypadModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

// The keyboard side of one of the kit's controls: whether it shows the focus mark, kept up to
// date from its focus and key events, and its activation by key. The control forwards those
// events here and passes on what this leaves alone.
class TKeyboardFocus {
public:
    explicit TKeyboardFocus(QWidget& control) : control_(control) {}

    bool ShowsMark() const { return mark_ && control_.hasFocus(); }

    // From focusInEvent and focusOutEvent.
    void Focus(const QFocusEvent& event)
    {
        mark_ = KeyboardFocusAfter(event, mark_);
        control_.update();
    }

    // From keyPressEvent: false for a key that is not the control's to act on. Holding the key
    // down acts once.
    template <typename Activate>
    bool Key(QKeyEvent& event, Activate activate)
    {
        if (!IsActivationKey(event))
            return false;
        if (!event.isAutoRepeat()) {
            // Whoever works the control by keys wants to see where the focus is.
            if (!mark_) {
                mark_ = true;
                control_.update();
            }
            activate();
        }
        event.accept();
        return true;
    }

private:
    QWidget& control_;
    bool mark_ = false;
};

// A rounded ring just inside `area`: two light pixels wide, edged inside by one dark pixel.
inline void PaintFocusMark(QPainter& painter, const QRect& area)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(FocusMarkLight, 2));
    painter.drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 3, 3);
    painter.setPen(QPen(FocusMarkDark, 1));
    painter.drawRoundedRect(QRectF(area).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    painter.restore();
}

}  // namespace horalux
