#pragma once

#include "core/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux {

// What the task list shows of one task: its next and its last reminder.
struct TaskTimes {
    std::string title;                  // the name of its key, as created
    TDateTime nextExec = 0;             // 0 when switched off, missing or unreadable
    std::optional<TDateTime> lastExec;  // empty when the task never fired (or the value is unreadable)
};

// The times of every task, in the store's order, in one pass over the task keys. A task whose
// values are missing or broken is listed all the same, as switched off or never fired: one bad
// key must not hide the others.
std::vector<TaskTimes> ReadAllTaskTimes();

// The times of one task; empty when its key is gone.
std::optional<TaskTimes> ReadTaskTimes(std::string_view title);

}  // namespace horalux
