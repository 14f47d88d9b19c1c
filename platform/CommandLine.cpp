/*
 * Turns the raw argument list into what the programs act on: a joined command line, the main
 * program's two switches, and the reminder's mode and title.
 */
#include "platform/CommandLine.h"

#include <string>
#include <vector>

namespace horalux::CommandLine {

QString Join(const QStringList& arguments)
{
    // mid(1) drops the program path; a list of zero or one entries gives an empty string.
    return arguments.mid(1).join(u' ');
}

TMainSwitches MainSwitches(const QString& commandLine)
{
    const QString switches = commandLine.toLower();
    return {switches.contains(QStringLiteral("/exit")), switches.contains(QStringLiteral("/show"))};
}

TReminderSource ReminderSource(const QStringList& arguments)
{
    std::vector<std::string> given;
    given.reserve(arguments.size());
    for (const QString& argument : arguments)
        given.push_back(argument.toStdString());
    const ReminderRequest request = ParseReminderParameters(given);
    return {request.mode, QString::fromStdString(request.title)};
}

}  // namespace horalux::CommandLine
