#include "ClickLabel.h"

#include <QMouseEvent>

namespace horalux {

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}  // namespace horalux
