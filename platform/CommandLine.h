#pragma once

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

// The reminder's title in "/task=" followed by a quoted title: what follows the opening quote, up
// to the next quote or the end. Empty when the character after "/task=" is not the opening quote:
// a title cut at its first letter would name another task, or none.
QString TaskName(const QString& commandLine);

}  // namespace horalux::CommandLine
