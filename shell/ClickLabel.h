#pragma once

#include <QLabel>

namespace horalux {

// A label, or with no text a bare click area over the background, that reports a click: a left
// press and release inside it. It takes the press, so the window is not dragged from here.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace horalux
