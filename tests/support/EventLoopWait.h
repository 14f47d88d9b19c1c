#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace horalux::test {

// Runs the event loop for about `ms` milliseconds.
inline void Spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Spins until `done` holds or a generous limit passes: the machine is shared and noisy.
template <typename Done>
bool SpinUntil(Done done, int limitMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

}  // namespace horalux::test
