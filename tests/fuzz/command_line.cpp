// The command lines of both programs: the main program's switches and the reminder's source.
// The input is the arguments after the program path, separated by NUL bytes, as argv has them.
#include "platform/CommandLine.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace horalux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The path is never read: a folder named "/exit" in it ends nothing.
    QStringList arguments{QStringLiteral("/opt/exit/show/task=\"x\"/horalux")};
    for (const QByteArray& argument :
         QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    const QString commandLine = CommandLine::Join(arguments);
    FUZZ_CHECK(commandLine == arguments.mid(1).join(u' '), "the arguments are joined by spaces");

    const CommandLine::TMainSwitches switches = CommandLine::MainSwitches(commandLine);
    // main() decides with a case-insensitive search whether a failed start may only complain on
    // stderr: it must agree with what start-up then does.
    FUZZ_CHECK(switches.exit == commandLine.contains(QStringLiteral("/exit"), Qt::CaseInsensitive),
               "\"/exit\" is found alike by main() and by start-up");
    // Any spelling in ASCII letters counts.
    QString ascii = commandLine;
    for (QChar& c : ascii)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    if (ascii.contains(QStringLiteral("/show")))
        FUZZ_CHECK(switches.show, "\"/show\" is found in any letter case");
    if (ascii.contains(QStringLiteral("/exit")))
        FUZZ_CHECK(switches.exit, "\"/exit\" is found in any letter case");

    const CommandLine::TReminderSource source = CommandLine::ReminderSource(arguments.mid(1));
    const QStringList given = arguments.mid(1);
    FUZZ_CHECK((source.mode == CommandLine::TReminderMode::Single) == given.contains(QStringLiteral("/single")),
               "the countdown is chosen exactly by an argument \"/single\"");
    if (source.mode == CommandLine::TReminderMode::Task) {
        FUZZ_CHECK(!source.title.isEmpty() && !source.title.contains(u'"'), "a title is not empty and holds no quote");
        qsizetype first = 0;
        while (!given[first].startsWith(QStringLiteral("/task=")))
            ++first;
        FUZZ_CHECK(given[first] == "/task=\"" + source.title + '"',
                   "the title is the whole of the first /task= argument between its quotes");
    } else {
        FUZZ_CHECK(source.title.isEmpty(), "only a task has a title");
    }
    return 0;
}
