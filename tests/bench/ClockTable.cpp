// The clock table: for each jump of the wall clock and each kind of task and countdown, whether
// it went off, how often, when last, and its next moment, as the real main window left them on
// a clock of its own. Prints a Markdown table; the clock-jump test asserts the same runs.
#include "tests/support/ClockJumps.h"
#include "tests/support/ScopedTimeZone.h"

#include <QApplication>

#include <cstdio>

using namespace horalux;
using namespace horalux::test;

namespace {

std::string Shown(const std::optional<TDateTime>& moment, const char* none)
{
    return moment && *moment != 0 ? FormatDateTime(*moment).substr(0, 19) : none;
}

void Print(const ClockRow& row)
{
    std::printf("| %-46s | %-5s | %d | %-19s | %-19s |\n", qPrintable(row.what), row.fetch ? "on" : "off", row.fired,
                Shown(row.lastExec, "-").c_str(),
                row.gone ? "(key gone)" : Shown(row.next, row.what.startsWith("countdown") ? "0 (over)" : "0 (done)").c_str());
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each run has folders of its own; these keep the application's start out of the user's.
    FreshUserFolders home;
    QApplication app(argc, argv);
    ScopedTimeZone zone("Europe/Berlin");
    std::printf("Day: Monday 14 Dec 2026, Europe/Berlin. Fired = reminder windows asked for.\n");
    for (const Jump jump : {Jump::ForwardMonotonicFollows, Jump::ForwardMonotonicStill, Jump::BackOneHour}) {
        std::printf("\n### %s\n\n", JumpName(jump));
        std::printf("| %-46s | %-5s | %s | %-19s | %-19s |\n", "task", "Fetch", "fired", "LastExec", "NextExec / Exec");
        std::printf("|%s|%s|%s|%s|%s|\n", std::string(48, '-').c_str(), std::string(7, '-').c_str(), "---",
                    std::string(21, '-').c_str(), std::string(21, '-').c_str());
        bool first = true;
        for (const CountdownSpec& countdown : JumpCountdowns(jump)) {
            const std::vector<ClockRow> rows = RunJump(jump, countdown);
            for (const ClockRow& row : rows)
                if (first || row.what.startsWith("countdown"))
                    Print(row);
            first = false;
        }
    }
    return 0;
}
