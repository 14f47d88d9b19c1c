// The command lines of both programs: the main program's switches and the reminder's title.
// The input is the arguments after the program path, separated by NUL bytes, as argv has them.
#include "CommandLine.h"
#include "FuzzCheck.h"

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

    const QString title = CommandLine::TaskName(commandLine);
    FUZZ_CHECK(!title.contains(u'"'), "a title ends at its closing quote");
    if (!title.isEmpty()) {
        const qsizetype at = commandLine.indexOf(QStringLiteral("/task=\""));
        FUZZ_CHECK(at >= 0 && commandLine.mid(at + 7, title.size()) == title,
                   "the title is what follows the first /task=\"");
        FUZZ_CHECK(commandLine.indexOf(QStringLiteral("/task=")) == at, "only the first /task= counts");
    }
    return 0;
}
