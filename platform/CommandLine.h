#pragma once

#include "core/ReminderParameters.h"

#include <QString>
#include <QStringList>

// What the two programs read from their command lines: the arguments after the program path,
// joined by spaces. Pure functions without a window, so that they can be tried on any text.
namespace horalux::CommandLine {

// Everything after the program path, joined by spaces: a folder named "exit" or "single" in the
// path must not choose anything.
QString Join(const QStringList& arguments);

// The main program's switches, found anywhere in the command line without regard to letter case.
struct TMainSwitches {
    bool exit = false;  // "/exit": end the running program, or this one
    bool show = false;  // "/show": put the window on screen even when it starts minimised
};
TMainSwitches MainSwitches(const QString& commandLine);

// What the reminder is started for, read from its arguments (those after the program path) by the
// rules of ParseReminderParameters (core/ReminderParameters.h), which also writes them.
using TReminderMode = ReminderMode;
struct TReminderSource {
    TReminderMode mode = TReminderMode::None;
    QString title;  // the task's title, when mode is Task
};
TReminderSource ReminderSource(const QStringList& arguments);

}  // namespace horalux::CommandLine
