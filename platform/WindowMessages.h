#pragma once

// The numbers the running main program listens for.
namespace horalux::WindowMessages {
inline constexpr int Show = 36972;            // a second start asks to be shown
inline constexpr int Close = 36973;           // a second start with "/exit" asks to end
inline constexpr int UpdateTaskView = 36974;  // a reminder deleted a task
inline constexpr int GetMultiExec = 36975;    // a reminder wrote a task's next run
inline constexpr int StartSingleExec = 36976; // a reminder wrote a new countdown
}  // namespace horalux::WindowMessages
