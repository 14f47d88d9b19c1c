/*
 * Times a window's first paint against a launch moment passed in through the environment.
 * ReportFirstPaint installs a filter on the window; at the window's first paint event the filter
 * queues the report, removes itself and schedules its own deletion.
 */
#include "controls/StartupProbe.h"

#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace horalux {

namespace {

class FirstPaintFilter : public QObject {
public:
    FirstPaintFilter(QWidget* window, qint64 launchedNs) : QObject(window), launchedNs_(launchedNs) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Report after the paint has been handed to the window system, not before it.
            QTimer::singleShot(0, [launchedNs = launchedNs_] {
                // Qt gives milliseconds here, so the figure is only accurate to the millisecond
                // even though the launch moment is given in nanoseconds.
                const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
                std::fprintf(stderr, "shown after %.1f ms\n", static_cast<double>(nowNs - launchedNs) / 1e6);
            });
            deleteLater();
            parent()->removeEventFilter(this);
        }
        return false;
    }

private:
    qint64 launchedNs_;
};

}  // namespace

void ReportFirstPaint(QWidget* window)
{
    bool ok = false;
    const qint64 launchedNs = qEnvironmentVariable("HORALUX_STARTUP_PROBE").toLongLong(&ok);
    if (ok)
        window->installEventFilter(new FirstPaintFilter(window, launchedNs));
}

}  // namespace horalux
