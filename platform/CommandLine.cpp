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

QString TaskName(const QString& commandLine)
{
    const QString key = QStringLiteral("/task=");
    const qsizetype at = commandLine.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype quote = at + key.size();
    if (quote >= commandLine.size() || commandLine[quote] != u'"')
        return {};
    const qsizetype end = commandLine.indexOf(u'"', quote + 1);
    return commandLine.mid(quote + 1, end < 0 ? -1 : end - quote - 1);
}

}  // namespace horalux::CommandLine
