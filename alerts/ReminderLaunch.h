#pragma once

#include <QString>
#include <QStringList>

// Starting the reminder program, one process per due reminder, which the main program then
// forgets. The reminder reads everything but the name of its source from the store itself.
namespace horalux {

// The program to start: "reminder" beside the main program when that is a file (a link to one
// counts), else "reminder/reminder" below `appDir`, which is not looked at: a start that fails
// fails quietly. `appDir` ends in "/".
QString ReminderProgram(const QString& appDir);

// The arguments the reminder program receives: the parameter string as one argument, so a title
// with spaces arrives whole.
QStringList ReminderArguments(const QString& parameters);

// Starts the reminder program detached, with `appDir` as its working folder, straight from an
// argument list and never through a shell. Returns whether the process started; the callers go on
// either way, as a missing reminder window must not stop the rest of a firing.
bool LaunchReminder(const QString& appDir, const QString& parameters);

}  // namespace horalux
