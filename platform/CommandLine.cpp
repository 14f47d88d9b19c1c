#include "CommandLine.h"

namespace horalux::CommandLine {

QString Join(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}

TMainSwitches MainSwitches(const QString& commandLine)
{
    const QString switches = commandLine.toLower();
    return {switches.contains(QStringLiteral("/exit")), switches.contains(QStringLiteral("/show"))};
}

TReminderSource ReminderSource(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("/single")))
        return {TReminderMode::Single, {}};
    const QString opening = QStringLiteral("/task=\"");
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QStringLiteral("/task=")))
            continue;
        const QString title = argument.mid(opening.size(), argument.size() - opening.size() - 1);
        if (argument.startsWith(opening) && argument.endsWith(u'"') && !title.isEmpty() && !title.contains(u'"'))
            return {TReminderMode::Task, title};
        return {};
    }
    return {};
}

}  // namespace horalux::CommandLine
