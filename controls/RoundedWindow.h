#pragma once

#include <QObject>

class QPainter;
class QWidget;

namespace horalux {

// Rounded corners for a frameless window. Under X11 a window mask cuts them off, which needs no
// compositor. A Wayland surface shows every pixel it is given and takes a mask only as the area
// that receives input; but Wayland always composites, so there the window is translucent and
// whatever paints its background clears the corners again, with smooth edges. The mask stays
// on both: a press on a corner goes to the window underneath.
class TRoundedWindow : public QObject {
public:
    static constexpr int CornerRadius = 10;

    // Shapes `window` from now on, whatever its size; before it is first shown.
    explicit TRoundedWindow(QWidget* window);

    // Called last in the paintEvent of the widget that paints the window's background (`body`,
    // the whole window): clears what it painted outside the rounded outline, where the window is
    // translucent. Under a mask nothing outside it shows, and nothing is done.
    static void ClearCorners(QPainter& painter, const QWidget& body);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace horalux
