#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <memory>

namespace horalux::test {

// The test classes, run one by one from main() by name.
std::unique_ptr<QObject> NewSoundChoiceTest();
std::unique_ptr<QObject> NewReminderLaunchTest();
std::unique_ptr<QObject> NewAlarmSoundTest();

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
