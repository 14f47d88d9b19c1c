/*
 * Makes a label behave as a button: a left release inside it and the keys that keyboard_ accepts
 * both end in Activate(), which emits clicked() only while the label is enabled. setText,
 * SetFitToText and font or style changes all go through Fit(), which sets the width to the size
 * hint when fitting is on. keyboard_ also decides whether paintEvent draws the focus mark over the
 * label.
 */
#include "controls/ClickLabel.h"

#include "controls/KeyboardFocus.h"

#include <QMouseEvent>
#include <QPainter>

namespace horalux {

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent)
{
    // By Tab only, as the kit's buttons: a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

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

void TClickLabel::Activate()
{
    if (isEnabled())
        emit clicked();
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

void TClickLabel::focusInEvent(QFocusEvent* event)
{
    keyboard_.Focus(*event);
    QLabel::focusInEvent(event);
}

void TClickLabel::focusOutEvent(QFocusEvent* event)
{
    keyboard_.Focus(*event);
    QLabel::focusOutEvent(event);
}

void TClickLabel::keyPressEvent(QKeyEvent* event)
{
    if (!keyboard_.Key(*event, [this] { Activate(); }))
        QLabel::keyPressEvent(event);
}

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    // Taking the press makes this label the one that receives the release that follows.
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, after the pointer was dragged off, clicks nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Activate();
}

void TClickLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (keyboard_.ShowsMark()) {
        QPainter painter(this);
        PaintFocusMark(painter, rect());
    }
}

}  // namespace horalux
