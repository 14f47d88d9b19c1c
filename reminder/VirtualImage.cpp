#include "VirtualImage.h"

#include "ImageList.h"
#include "RoundedWindow.h"

#include <QMouseEvent>
#include <QPainter>

namespace horalux {

TVirtualImage::TVirtualImage(QWidget* parent) : QWidget(parent) {}

void TVirtualImage::SetPicture(TImageList* images, int index)
{
    images_ = images;
    index_ = index;
    update();
}

void TVirtualImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseDown(event);
}

void TVirtualImage::paintEvent(QPaintEvent*)
{
    if (!images_)
        return;
    QPainter painter(this);
    images_->Draw(painter, 0, 0, index_, false);
    if (windowBody_)
        TRoundedWindow::ClearCorners(painter, *this);
}

}  // namespace horalux
