#pragma once

#include "core/DateTime.h"

#include <cstdint>

namespace horalux {

// Real time: milliseconds since 1970-01-01 00:00 UTC, as the system clock counts them. The store
// keeps wall-clock moments, but durations and lateness are counted in real time, so that they
// stay true on the nights the clocks change.
using RealMs = std::int64_t;

// One reading of the clock: the real moment and what the wall clock showed at it.
struct Moment {
    RealMs real = 0;
    TDateTime local = 0;
};

// The wall-clock time at a real moment, by the time-zone rules the process has loaded.
TDateTime LocalAt(RealMs real);
Moment MomentAt(RealMs real);

// When the clock shows a wall-clock time: once (first == last); twice in the hour that is
// repeated when the clock goes back; never in the hour it skips when it jumps forward, in which
// case both are the moment of the jump, so that such a time is met when the clock jumps over it.
struct WallClockPasses {
    RealMs first = 0;
    RealMs last = 0;
};
WallClockPasses PassesOf(TDateTime local);

// The first pass of `local` at or after `reference`, else its last one: when a moment ahead is due.
RealMs RealAtOrAfter(TDateTime local, RealMs reference);
// The last pass of `local` at or before `reference`, else its first one: since when a moment
// that has come is late.
RealMs RealAtOrBefore(TDateTime local, RealMs reference);

}  // namespace horalux
