/*
 * Install fills fixed buffers and registers OnFatalSignal for five fatal signals, run on an
 * alternate stack. SetTexts may later publish translated headings into one of two buffers. On a
 * fatal signal, the handler writes a file named program-seconds-pid.txt into the new folder and
 * then raises the signal again. The file holds those headings, the header, the UTC time, the
 * process, the signal and a back trace. CollectNewReports, called on a later start, moves those
 * files up one folder.
 */
#include "platform/CrashHandler.h"

#include "core/DateTime.h"

#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <ctime>

namespace horalux::CrashHandler {

namespace {

// Everything the signal handler needs is prepared beforehand in fixed buffers: inside the
// handler only async-signal-safe calls are allowed, so no allocation and no Qt.
constexpr std::size_t TextSize = 2048;
constexpr std::size_t PathSize = 1024;

char g_header[TextSize];          // "program: ... version ..."
char g_reportFolder[PathSize];    // ".../crash/"
char g_newFolder[PathSize];       // ".../crash/new/"
char g_program[64];
std::array<char[TextSize], 2> g_texts;  // double buffer: the handler reads the published one
// -1 until SetTexts first runs; after that, the index of the buffer the handler may read.
std::atomic<int> g_publishedTexts{-1};
std::array<char, 64 * 1024> g_alternateStack;

constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Copies at most size-1 bytes and always writes a terminator, so a long path is cut short instead
// of overrunning; size must be at least 1.
void Copy(char* target, std::size_t size, const QByteArray& source)
{
    const std::size_t n = std::min(size - 1, static_cast<std::size_t>(source.size()));
    std::memcpy(target, source.constData(), n);
    target[n] = '\0';
}

// Async-signal-safe formatting helpers.
void Append(char* buffer, std::size_t size, const char* text)
{
    // Appends after the current terminator and stops one byte short of size, so the buffer stays
    // terminated; text beyond the room is dropped.
    const std::size_t used = std::strlen(buffer);
    std::size_t i = 0;
    for (; used + i + 1 < size && text[i]; ++i)
        buffer[used + i] = text[i];
    buffer[used + i] = '\0';
}

void AppendNumber(char* buffer, std::size_t size, long long number, int width = 0)
{
    char digits[24];
    int n = 0;
    const bool negative = number < 0;
    // The negation is done in unsigned arithmetic, so the smallest long long still yields its
    // magnitude without overflow.
    unsigned long long value = negative ? 0ULL - static_cast<unsigned long long>(number)
                                        : static_cast<unsigned long long>(number);
    // Digits come out least significant first and are reversed below. For example, 7 with width 2
    // gives '7','0', which reverses to "07".
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < 22);
    // The zero padding counts only digits; the sign is added after it.
    while (n < width && n < 22)
        digits[n++] = '0';
    if (negative)
        digits[n++] = '-';
    char text[24];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
    Append(buffer, size, text);
}

void WriteAll(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        // A short write goes on from where it stopped. An error or a zero return gives up, since a
        // signal handler has nothing else it can do.
        const ssize_t n = write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGABRT: return "SIGABRT (aborted)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    default: return "fatal signal";
    }
}

void OnFatalSignal(int signal)
{
    const time_t now = time(nullptr);
    char file[PathSize] = "";
    Append(file, sizeof file, g_newFolder);
    Append(file, sizeof file, g_program);
    Append(file, sizeof file, "-");
    AppendNumber(file, sizeof file, static_cast<long long>(now));
    Append(file, sizeof file, "-");
    AppendNumber(file, sizeof file, getpid());
    Append(file, sizeof file, ".txt");

    // Both folders are made on demand; a mkdir that fails because the folder exists is ignored,
    // and open decides.
    mkdir(g_reportFolder, 0700);
    mkdir(g_newFolder, 0700);
    // O_EXCL refuses an existing file, so an earlier report is never overwritten. If no file can
    // be made, nothing is written and the signal is still raised.
    const int fd = open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char line[TextSize] = "";
        // Reads only the buffer SetTexts last published; the other buffer may be half written.
        const int texts = g_publishedTexts.load();
        if (texts >= 0)
            WriteAll(fd, g_texts[static_cast<std::size_t>(texts)]);
        WriteAll(fd, g_header);

        // UTC from the epoch by civil arithmetic: localtime is not safe in a signal handler.
        const long long seconds = static_cast<long long>(now);
        // This is floor division. For a time before the epoch, e.g. -1 second, days is -1 and
        // secondOfDay is 86399, rather than 0 and -1.
        const long long days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
        const long long secondOfDay = seconds - days * 86400;
        const CivilDate date = CivilFromDays(days + 25569);
        Append(line, sizeof line, "time: ");
        AppendNumber(line, sizeof line, date.year, 4);
        Append(line, sizeof line, "-");
        AppendNumber(line, sizeof line, date.month, 2);
        Append(line, sizeof line, "-");
        AppendNumber(line, sizeof line, date.day, 2);
        Append(line, sizeof line, " ");
        AppendNumber(line, sizeof line, secondOfDay / 3600, 2);
        Append(line, sizeof line, ":");
        AppendNumber(line, sizeof line, secondOfDay / 60 % 60, 2);
        Append(line, sizeof line, ":");
        AppendNumber(line, sizeof line, secondOfDay % 60, 2);
        Append(line, sizeof line, " UTC\nprocess: ");
        AppendNumber(line, sizeof line, getpid());
        Append(line, sizeof line, "\nsignal: ");
        AppendNumber(line, sizeof line, signal);
        Append(line, sizeof line, " ");
        Append(line, sizeof line, SignalName(signal));
        Append(line, sizeof line, "\n\nback trace:\n");
        WriteAll(fd, line);

        void* frames[64];
        // At most 64 frames are kept; a deeper stack loses its outermost callers.
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // SA_RESETHAND put the default action back: die as the signal says (core dump and all).
    raise(signal);
}

}  // namespace

void Install(const QString& program, const QString& version, const QString& reportFolder)
{
    Copy(g_program, sizeof g_program, QFile::encodeName(program));
    Copy(g_reportFolder, sizeof g_reportFolder, QFile::encodeName(reportFolder));
    Copy(g_newFolder, sizeof g_newFolder, QFile::encodeName(reportFolder + "new/"));
    Copy(g_header, sizeof g_header, ("program: " + program + " " + version + "\n").toUtf8());

    // The first call of backtrace() loads libgcc, which allocates: do it now, not in the handler.
    void* frame = nullptr;
    backtrace(&frame, 1);

    stack_t stack{};
    stack.ss_sp = g_alternateStack.data();
    stack.ss_size = g_alternateStack.size();
    sigaltstack(&stack, nullptr);  // so a stack overflow still gets its report

    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    // SA_RESETHAND makes a second fatal signal, even one raised inside the handler, take the
    // default action instead of re-entering it.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : FatalSignals)
        sigaction(signal, &action, nullptr);
}

void SetTexts(const QStringList& texts)
{
    // Writes into the buffer that is not published, then publishes it by storing its index, so the
    // handler never reads a buffer during a copy. The first call uses buffer 0.
    const int next = g_publishedTexts.load() == 0 ? 1 : 0;
    // Only the first two texts, title and error message, go in, each on its own line, followed by
    // a blank line.
    Copy(g_texts[static_cast<std::size_t>(next)], TextSize, (texts.mid(0, 2).join('\n') + "\n\n").toUtf8());
    g_publishedTexts.store(next);
}

QStringList CollectNewReports(const QString& reportFolder)
{
    QStringList collected;
    QDir pending(reportFolder + "new/");
    // A report that cannot be moved stays in new/ and is tried again on the next call; only moved
    // files are returned.
    for (const QString& name : pending.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
        const QString target = reportFolder + name;
        if (QFile::rename(pending.filePath(name), target))
            collected << target;
    }
    return collected;
}

}  // namespace horalux::CrashHandler
