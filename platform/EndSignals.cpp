/*
 * The constructor makes a socket pair and points SIGTERM and SIGHUP at a handler that writes the
 * signal number, as one byte, into one end. A socket notifier on the other end calls Drain from
 * the event loop. Drain reads every pending byte and emits EndRequested with the last one. The
 * destructor restores default handling and closes both ends.
 */
#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace horalux {

namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int pipeEnds[2] = {-1, -1};

void OnEndSignal(int number)
{
    // errno is saved and restored so that the interrupted code never sees the error of this write.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = write(pipeEnds[0], &byte, 1);
    errno = saved;
}

void Handle(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;  // the signals then end the program the default way
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::Drain);
    Handle(SIGTERM, OnEndSignal);
    Handle(SIGHUP, OnEndSignal);
}

EndSignals::~EndSignals()
{
    if (!notifier_)
        return;
    Handle(SIGTERM, SIG_DFL);
    Handle(SIGHUP, SIG_DFL);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void EndSignals::Drain()
{
    unsigned char byte = 0;
    int last = 0;
    // Nonblocking reads empty the socket until they fail, so several signals yield a single
    // EndRequested carrying the last number.
    while (read(pipeEnds[1], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        emit EndRequested(last);
}

}  // namespace horalux
