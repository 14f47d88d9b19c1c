#include "EventLoopWait.h"
#include "MyTimer.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>
#include <vector>

using namespace horalux;

using horalux::test::Spin;
using horalux::test::SpinUntil;

class MyTimerTest : public QObject {
    Q_OBJECT
private slots:
    void TicksNeverComeBeforeTheInterval()
    {
        QElapsedTimer clock;
        std::vector<qint64> calls;  // the handler returns at once, so this is also when it ended
        TMyTimer32 timer;
        timer.SetInterval(50);
        timer.SetOnTimer([&](TMyTimer32*) { calls.push_back(clock.nsecsElapsed()); });
        clock.start();
        timer.SetEnabled(true);
        QVERIFY(SpinUntil([&] { return calls.size() >= 6; }));
        timer.SetEnabled(false);
        QVERIFY(calls[0] >= 50'000'000);
        for (std::size_t i = 1; i < calls.size(); ++i)
            QVERIFY2(calls[i] - calls[i - 1] >= 50'000'000, qPrintable(QString("tick %1 came early").arg(i)));
    }

    void ASlowHandlerIsNotCalledTwiceInARow()
    {
        QElapsedTimer clock;
        std::vector<std::pair<qint64, qint64>> runs;  // start and end of each call
        TMyTimer32 timer;
        timer.SetInterval(30);
        timer.SetOnTimer([&](TMyTimer32*) {
            const qint64 start = clock.nsecsElapsed();
            std::this_thread::sleep_for(std::chrono::milliseconds(120));  // four intervals long
            runs.emplace_back(start, clock.nsecsElapsed());
        });
        clock.start();
        timer.SetEnabled(true);
        QVERIFY(SpinUntil([&] { return runs.size() >= 3; }));
        timer.SetEnabled(false);
        for (std::size_t i = 1; i < runs.size(); ++i)
            QVERIFY2(runs[i].first - runs[i - 1].second >= 30'000'000, "the next interval began before the handler returned");
    }

    void AHandlerThatDisablesItsTimerIsNotCalledAgain()
    {
        int calls = 0;
        TMyTimer32 timer;
        timer.SetInterval(1);
        timer.SetOnTimer([&](TMyTimer32* sender) {
            ++calls;
            sender->SetEnabled(false);
        });
        timer.SetEnabled(true);
        QVERIFY(SpinUntil([&] { return calls >= 1; }));
        Spin(200);
        QCOMPARE(calls, 1);
        QVERIFY(!timer.Enabled());
    }

    void EnablingWithoutAHandlerWaitsForIt()
    {
        int calls = 0;
        TMyTimer32 timer;
        timer.SetInterval(0);
        QCOMPARE(timer.Interval(), 1u);
        timer.SetEnabled(true);
        QVERIFY(timer.Enabled());
        Spin(100);
        timer.SetOnTimer([&](TMyTimer32*) { ++calls; });
        QVERIFY(SpinUntil([&] { return calls >= 3; }));
    }

    void ATickHandedOverBeforeDisablingDoesNotReachTheHandler()
    {
        int calls = 0;
        TMyTimer32 timer;
        timer.SetInterval(1);
        timer.SetOnTimer([&](TMyTimer32*) { ++calls; });
        timer.SetEnabled(true);
        // Let the worker hand over a tick without running the event loop, then disable.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        timer.SetEnabled(false);
        Spin(100);
        QCOMPARE(calls, 0);
    }

    void DestructionEndsTheWorkerAndCallsNoHandlerAfterwards()
    {
        int calls = 0;
        auto* timer = new TMyTimer32;
        timer->SetInterval(1);
        timer->SetOnTimer([&](TMyTimer32*) { ++calls; });
        timer->SetEnabled(true);
        QVERIFY(SpinUntil([&] { return calls >= 2; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a tick is likely queued now
        QElapsedTimer clock;
        clock.start();
        delete timer;
        QVERIFY2(clock.elapsed() < 1000, "the worker did not end promptly");
        const int before = calls;
        Spin(100);
        QCOMPARE(calls, before);
    }
};

QTEST_GUILESS_MAIN(MyTimerTest)
#include "MyTimerTest.moc"
