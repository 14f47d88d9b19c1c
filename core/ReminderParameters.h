#pragma once

#include <string>
#include <string_view>
#include <vector>

// The reminder program's command line, both ways: what the main program hands it to name a
// reminder's source (the countdown, or a task as "/task=" directly followed by the title in double
// quotes), and how the reminder reads that back. One place, so that the two can never disagree.
namespace horalux {

inline constexpr std::string_view SingleReminderParameters = "/single";

// Whether the reminder's command line carries `title` exactly: well-formed UTF-8 without a double
// quote (which would end it early) or a control character (a NUL cuts an argument short). A task
// whose title fails this must not start a reminder, which would show and act on another task.
bool ReminderCanCarryTitle(std::string_view title);

// "/task=" and the quoted title. Throws StoreError naming the task when the command line cannot
// carry its title: started anyway, the reminder would open another task, or none.
std::string TaskReminderParameters(std::string_view title);

enum class ReminderMode { None, Single, Task };
struct ReminderRequest {
    ReminderMode mode = ReminderMode::None;
    std::string title;  // the task's title, when mode is Task
};

// What the reminder is started for, read from its arguments (those after the program path): the
// countdown when one argument is exactly "/single", which wins; else a task when the first
// argument that starts with "/task=" is that switch, an opening quote, the title and a closing
// quote that ends the argument. A title never holds a quote, so text inside a title can neither
// choose the mode nor name a second task. Anything else starts no reminder.
ReminderRequest ParseReminderParameters(const std::vector<std::string>& arguments);

// Whether a title read back can name a task the main program fired: one the command line carries
// exactly (any other names no task it started a reminder for), without a backslash, which would
// lead into another key, and no longer than a key's name.
bool ReminderTitleNamesTask(std::string_view title);

}  // namespace horalux
