#pragma once

#include <QWidget>

#include <cmath>

namespace horalux {

// The controls' sizes are laid out at 96 dpi; this is how far the widget's screen is from that.
inline qreal ScaleFactor(const QWidget& widget)
{
    return widget.logicalDpiX() / 96.0;
}

// A 96-dpi size at the given scale. Halves go to the even neighbour (std::nearbyint in the
// default rounding mode), so 7.5 becomes 8 and 4.5 becomes 4, as the artwork was measured.
inline int Scaled(int value, qreal scale)
{
    return static_cast<int>(std::nearbyint(value * scale));
}

}  // namespace horalux
