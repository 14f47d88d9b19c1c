#pragma once

#include <QGuiApplication>

namespace horalux {

// Whether the windows are Wayland surfaces: no client there may raise, place or un-minimise its
// own window, and every window is composited.
inline bool OnWayland()
{
    return QGuiApplication::platformName().startsWith("wayland");
}

}  // namespace horalux
