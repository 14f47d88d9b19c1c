#pragma once

#include "RegistryStore.h"
#include "StoreError.h"
#include "StoreKeys.h"

#include <string>
#include <string_view>

// What the main program hands the reminder program to name a reminder's source: the countdown,
// or a task as "/task=" directly followed by the title in double quotes.
namespace horalux {

inline constexpr std::string_view SingleReminderParameters = "/single";

// Whether the reminder's command line carries `title` exactly: well-formed UTF-8 without a double
// quote (which would end it early) or a control character (a NUL cuts an argument short). A task
// whose title fails this must not start a reminder, which would show and act on another task.
inline bool ReminderCanCarryTitle(std::string_view title)
{
    if (title.empty())
        return false;
    while (!title.empty()) {
        const std::size_t length = Utf8CharLength(title);
        if (length == 0)
            return false;
        const auto first = static_cast<unsigned char>(title.front());
        if (length == 1 && (first < 0x20 || first == 0x7f || first == '"'))
            return false;
        // C1 controls, U+0080 to U+009F, are two bytes: C2 80 to C2 9F.
        if (length == 2 && first == 0xc2 && static_cast<unsigned char>(title[1]) < 0xa0)
            return false;
        title.remove_prefix(length);
    }
    return true;
}

// Throws StoreError naming the task when the command line cannot carry its title: started anyway,
// the reminder would open another task, or none.
inline std::string TaskReminderParameters(std::string_view title)
{
    if (!ReminderCanCarryTitle(title))
        throw StoreError(StoreFault::TitleNotCarried, "the task's title holds a double quote, a control character or a byte that is not UTF-8, "
                         "which the reminder window cannot be handed",
                         keys::TaskKey(title));
    std::string parameters = "/task=\"";
    parameters += title;
    parameters += '"';
    return parameters;
}

}  // namespace horalux
