#pragma once

#include "core/WallClock.h"

namespace horalux {

// Now, in real time and as local wall-clock time, to the millisecond. Each reading follows a
// change of the time zone made while the program runs.
Moment LocalNow();

}  // namespace horalux
