/*
 * Keeps a label's width fitted to its text when asked, and reports a left press and release inside
 * it as clicked.
 */
#include "ClickLabel.h"

#include <QMouseEvent>

namespace horalux {

void TClickLabel::SetFitToText(bool fit)
{
    fitToText_ = fit;
    Fit();
}

void TClickLabel::setText(const QString& text)
{
    QLabel::setText(text);
    Fit();
}

void TClickLabel::Fit()
{
    if (fitToText_)
        resize(sizeHint().width(), height());
}

void TClickLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font or style sheet changes how wide the text is drawn.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Fit();
}

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    // Taking the press keeps it from reaching the window, where it would start a drag.
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label cancels the click, as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}  // namespace horalux
