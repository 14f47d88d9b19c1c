#pragma once

class QWidget;

namespace horalux {

// For the start-up benchmarks of both programs: when HORALUX_STARTUP_PROBE holds the launch
// moment (nanoseconds since the epoch, as `date +%s%N` prints it), prints "shown after N ms" to
// stderr once the window has first been painted. Does nothing without the variable.
void ReportFirstPaint(QWidget* window);

}  // namespace horalux
