#pragma once

#include "DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace horalux {

// What the task tick does with one task.
enum class DueAction {
    NotDue,    // no "NextExec", 0, or still ahead
    Fire,      // on time, or late and to be caught up
    PassOver,  // missed by two seconds or more and not to be caught up
};

// Whole seconds between the two moments, each taken to the whole millisecond first.
std::int64_t LatenessSeconds(TDateTime nextExec, TDateTime now);

// The catch-up rule: less than two seconds late always fires; later fires once when the task
// may be caught up ("Fetch"), and is passed over otherwise.
DueAction DecideDue(bool hasNextExec, TDateTime nextExec, bool fetch, TDateTime now);

struct TaskFault {
    std::string title;
    std::string message;
};

struct EarliestResult {
    TDateTime earliest = 0;         // the earliest "NextExec" greater than 0; 0 = nothing scheduled
    std::vector<TaskFault> faults;  // tasks whose "NextExec" could not be read; they are left out
};

// The earliest "NextExec" over all tasks of the store, in one pass over the task keys. A task
// with a broken "NextExec" does not stop the search: it is left out and reported.
EarliestResult FindEarliestNextExec();

}  // namespace horalux
