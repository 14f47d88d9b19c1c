#pragma once

#include <string>
#include <string_view>

// What the main program hands the reminder program to name a reminder's source: the countdown,
// or a task as "/task=" directly followed by the title in double quotes. Titles never hold a
// double quote, so nothing is escaped.
namespace horalux {

inline constexpr std::string_view SingleReminderParameters = "/single";

inline std::string TaskReminderParameters(std::string_view title)
{
    std::string parameters = "/task=\"";
    parameters += title;
    parameters += '"';
    return parameters;
}

}  // namespace horalux
