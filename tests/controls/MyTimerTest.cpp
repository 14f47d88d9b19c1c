#include "controls/MyTimer.h"
#include "tests/support/EventLoopWait.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <memory>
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

    // The change is made back to back, before the worker can wake in between, the way the task
    // tick disables its timer, aims the interval and enables it again. The time waited before
    // the change counts towards the new interval: the tick comes one new interval after the
    // enabling, not after the change.
    void AChangedIntervalKeepsTheTimeWaited_data()
    {
        QTest::addColumn<uint>("from");
        QTest::addColumn<uint>("via");  // an interval set just before the last one, or 0
        QTest::addColumn<bool>("whileDisabled");
        QTest::addColumn<uint>("to");
        // The first interval is long enough that no tick comes before the change, even on a
        // machine busy enough to stretch the wait before it; the new one ends after that wait.
        QTest::newRow("shorter") << 5000u << 0u << false << 1400u;
        QTest::newRow("longer") << 1200u << 0u << false << 1800u;
        QTest::newRow("shorter, while disabled") << 5000u << 0u << true << 1400u;
        QTest::newRow("longer, while disabled") << 1200u << 0u << true << 1800u;
        QTest::newRow("longer, by way of another") << 1200u << 3000u << false << 1800u;
        QTest::newRow("shorter, from the top of the range") << 0xFFFF'FFFFu << 0u << false << 1400u;
        // Waited past the new interval already: the tick comes at once.
        QTest::newRow("shorter than the time waited") << 5000u << 0u << false << 300u;
    }

    void AChangedIntervalKeepsTheTimeWaited()
    {
        QFETCH(uint, from);
        QFETCH(uint, via);
        QFETCH(bool, whileDisabled);
        QFETCH(uint, to);
        QElapsedTimer sinceEnabled;
        std::vector<qint64> ticks;
        TMyTimer32 timer;
        timer.SetInterval(from);
        timer.SetOnTimer([&](TMyTimer32*) { ticks.push_back(sinceEnabled.nsecsElapsed()); });
        sinceEnabled.start();
        timer.SetEnabled(true);
        Spin(800);  // the worker is well into its wait for the first tick
        QVERIFY(ticks.empty());

        const qint64 change = sinceEnabled.nsecsElapsed();
        if (whileDisabled)
            timer.SetEnabled(false);
        if (via != 0)
            timer.SetInterval(via);
        timer.SetInterval(to);
        if (whileDisabled)
            timer.SetEnabled(true);

        QVERIFY2(SpinUntil([&] { return !ticks.empty(); }, int(to) + 2000), "no tick came after the change");
        QVERIFY2(ticks[0] >= qint64(to) * 1'000'000,
                 qPrintable(QString("ticked %1 ms after the enabling").arg(ticks[0] / 1'000'000)));
        // At least 800 ms were waited before the change, and they count.
        const qint64 boundMs = std::max<qint64>(qint64(to) - 300, 200);
        QVERIFY2(ticks[0] - change < boundMs * 1'000'000,
                 qPrintable(QString("ticked %1 ms after the change: the time waited was lost")
                                .arg((ticks[0] - change) / 1'000'000)));
    }

    // Whether the worker wakes between the two halves of a back-to-back change is down to the
    // scheduler, so one try proves little: a change the worker sleeps through leaves it waiting
    // out the old, long interval.
    void ABackToBackChangeIsNeverLost()
    {
        for (int attempt = 0; attempt < 24; ++attempt) {
            QElapsedTimer sinceEnabled;
            qint64 tick = -1;
            TMyTimer32 timer;
            timer.SetInterval(5000);
            timer.SetOnTimer([&](TMyTimer32*) {
                if (tick < 0)
                    tick = sinceEnabled.nsecsElapsed();
            });
            sinceEnabled.start();
            timer.SetEnabled(true);
            Spin(20);
            switch (attempt % 3) {
            case 0:
                timer.SetInterval(30);
                break;
            case 1:
                timer.SetEnabled(false);
                timer.SetInterval(30);
                timer.SetEnabled(true);
                break;
            case 2:
                timer.SetInterval(40);
                timer.SetInterval(30);
                break;
            }
            QVERIFY2(SpinUntil([&] { return tick >= 0; }, 2000),
                     qPrintable(QString("attempt %1: the change was lost").arg(attempt)));
            QVERIFY2(tick >= 30'000'000, qPrintable(QString("attempt %1 ticked early").arg(attempt)));
        }
    }

    // Rounding such an interval up to whole slices must not wrap round to no wait at all.
    void AnIntervalNearTheTopOfTheRangeDoesNotTick_data()
    {
        QTest::addColumn<uint>("interval");
        QTest::newRow("2^32 - 1") << 0xFFFF'FFFFu;
        QTest::newRow("2^32 - 9") << 0xFFFF'FFF7u;
        QTest::newRow("2^31") << 0x8000'0000u;
    }

    void AnIntervalNearTheTopOfTheRangeDoesNotTick()
    {
        QFETCH(uint, interval);
        int calls = 0;
        auto timer = std::make_unique<TMyTimer32>();
        timer->SetInterval(interval);
        QCOMPARE(timer->Interval(), std::uint32_t(interval));
        timer->SetOnTimer([&](TMyTimer32*) { ++calls; });
        timer->SetEnabled(true);
        Spin(300);
        QCOMPARE(calls, 0);
        QElapsedTimer clock;
        clock.start();
        timer.reset();
        QVERIFY2(clock.elapsed() < 1000, "the worker did not end promptly");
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
