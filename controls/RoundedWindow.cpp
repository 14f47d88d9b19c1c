/*
 * Rounds a frameless window's corners from one shared outline: a mask reapplied on every resize,
 * plus clearing of painted corner pixels where the window is translucent. The filter passes every
 * event on.
 */
#include "controls/RoundedWindow.h"

#include "controls/WindowSystem.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace horalux {

namespace {

QPainterPath Outline(const QRect& rect)
{
    QPainterPath outline;
    outline.addRoundedRect(rect, TRoundedWindow::CornerRadius, TRoundedWindow::CornerRadius);
    return outline;
}

}  // namespace

TRoundedWindow::TRoundedWindow(QWidget* window) : QObject(window)
{
    if (OnWayland())
        window->setAttribute(Qt::WA_TranslucentBackground);
    window->installEventFilter(this);
}

void TRoundedWindow::ClearCorners(QPainter& painter, const QWidget& body)
{
    if (!body.window()->testAttribute(Qt::WA_TranslucentBackground))
        return;
    QPainterPath corners;
    corners.addRect(body.rect());
    corners = corners.subtracted(Outline(body.rect()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Clear mode makes the covered pixels fully transparent, so the fill colour does not matter.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(corners, Qt::black);
    painter.restore();
}

bool TRoundedWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        auto* window = static_cast<QWidget*>(watched);
        // The mask is a region, so the rounded path is flattened to an integer polygon.
        window->setMask(QRegion(Outline(window->rect()).toFillPolygon().toPolygon()));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace horalux
