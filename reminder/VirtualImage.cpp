/*
 * Loads an SVG picture and renders it over the whole widget at each paint, clearing rounded
 * corners when it is its window's body; presses are accepted here and passed on as mouseDown.
 */
#include "reminder/VirtualImage.h"

#include "controls/RoundedWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace horalux {

TVirtualImage::TVirtualImage(QWidget* parent) : QWidget(parent) {}

TVirtualImage::~TVirtualImage() = default;

void TVirtualImage::SetPicture(const QString& fileName)
{
    // An unreadable file still replaces the previous picture, so paintEvent then draws nothing.
    picture_ = std::make_unique<QSvgRenderer>(fileName);
    if (!picture_->isValid())
        qWarning("Horalux: picture %s can't be read", qPrintable(fileName));
    update();
}

void TVirtualImage::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from reaching the parent widget.
    event->accept();
    emit mouseDown(event);
}

void TVirtualImage::paintEvent(QPaintEvent*)
{
    if (!picture_ || !picture_->isValid())
        return;
    QPainter painter(this);
    picture_->render(&painter, rect());
    if (windowBody_)
        TRoundedWindow::ClearCorners(painter, *this);
}

}  // namespace horalux
