/*
 * Builds the reminder's task switch and reads it back, with ReminderCanCarryTitle as the single
 * test both sides share. TaskReminderParameters refuses to build a switch for a title that fails
 * it. ReminderTitleNamesTask adds key-name rules on top for a title that has been parsed back.
 */
#include "core/ReminderParameters.h"

#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"

#include <algorithm>

namespace horalux {

namespace {

constexpr std::string_view TaskSwitch = "/task=";
// TaskSwitch followed by the opening quote; an argument that starts with TaskSwitch but lacks the
// quote is malformed.
constexpr std::string_view TaskOpening = "/task=\"";

}  // namespace

bool ReminderCanCarryTitle(std::string_view title)
{
    if (title.empty())
        return false;
    // Steps one character at a time. A 0 from Utf8CharLength rejects any malformed byte, so each
    // pass advances by at least one byte. Example: "Arzt\x01" fails at its fifth byte, a one-byte
    // control.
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

std::string TaskReminderParameters(std::string_view title)
{
    if (!ReminderCanCarryTitle(title))
        throw StoreError(StoreFault::TitleNotCarried, "the task's title holds a double quote, a control character or a byte that is not UTF-8, "
                         "which the reminder window cannot be handed",
                         keys::TaskKey(title));
    std::string parameters(TaskOpening);
    parameters += title;
    parameters += '"';
    return parameters;
}

ReminderRequest ParseReminderParameters(const std::vector<std::string>& arguments)
{
    if (std::find(arguments.begin(), arguments.end(), SingleReminderParameters) != arguments.end())
        return {ReminderMode::Single, {}};
    // Only the first argument starting with "/task=" is considered; if it is malformed, the result
    // is None and later arguments are not tried.
    for (const std::string_view argument : arguments) {
        if (!argument.starts_with(TaskSwitch))
            continue;
        // The opening quote, at least one character and the closing quote.
        if (argument.starts_with(TaskOpening) && argument.size() > TaskOpening.size() + 1 && argument.ends_with('"')) {
            // Example: "/task=\"Arzt\"" is 12 bytes and TaskOpening is 7, so the title is
            // substr(7, 12 - 7 - 1) = "Arzt".
            const std::string_view title = argument.substr(TaskOpening.size(), argument.size() - TaskOpening.size() - 1);
            // A quote inside the title would make its end ambiguous, so such an argument starts no
            // reminder.
            if (title.find('"') == std::string_view::npos)
                return {ReminderMode::Task, std::string(title)};
        }
        return {};
    }
    return {};
}

bool ReminderTitleNamesTask(std::string_view title)
{
    return ReminderCanCarryTitle(title) && title.find('\\') == std::string_view::npos &&
           NameLength(title) <= StoreLimits::KeyNameLength;
}

}  // namespace horalux
