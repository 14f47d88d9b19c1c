#pragma once

#include "core/DateTime.h"
#include "core/SingleTaskRecord.h"
#include "core/WallClock.h"

#include <cstdint>

namespace horalux {

class DispatchActions;
class PendingWrites;

// How the countdown says when it is due, as "Type" of key Single stores it.
enum class SingleType : std::int32_t { Minutes = 0, TimeOfDay = 1 };

// When a countdown started at `now` is due: `minutes` real minutes on, or the next time the wall
// clock shows `time` (its hour and minute): today, or tomorrow when that minute has come already.
Moment SingleDueMoment(SingleType type, int minutes, const TimeOfDay& time, const Moment& now);

// Whether a countdown found due at `now` fires: noticed within its first second always, later only
// when it may be caught up.
bool SingleFires(RealMs due, const Moment& now, bool fetch);

// The countdown due at `due` has been found due at `now`. Writes "Exec" = 0 and then, when
// SingleFires says so, raises its sound and reminder window as stored, or as `started` (the alerts
// it was started with) while a write of key Single waits in `pending`: the store then still holds
// another countdown's values. The reminder window shows the text of key Single, so it then opens
// once what waits is written. A store that refuses the write does not silence the alarm: the write
// waits in `pending`.
void FireSingleTask(RealMs due, const Moment& now, const SingleAlerts& started, DispatchActions& actions,
                    PendingWrites& pending);

// Writes "Exec" = 0: the countdown is over or stopped.
void ResetSingleExec();

// The reminder's snooze of the countdown: due at `at`, given as `minutes` from now.
void SnoozeSingleTask(TDateTime at, int minutes);

}  // namespace horalux
