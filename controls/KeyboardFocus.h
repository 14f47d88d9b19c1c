#pragma once

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRect>

namespace horalux {

// The kit's focus mark is drawn in its own green so that it reads on the dark ground of both
// programs, where the platform's dotted rectangle would vanish.
inline const QColor FocusMarkColor(0x4f, 0xa7, 0x05);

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

// A thin rounded frame just inside `area`.
inline void PaintFocusMark(QPainter& painter, const QRect& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(FocusMarkColor, 1));
    painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    painter.restore();
}

}  // namespace horalux
