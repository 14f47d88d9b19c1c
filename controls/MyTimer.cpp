#include "controls/MyTimer.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace horalux {

// The worker. Everything it shares with the GUI thread sits behind one mutex. Each change the GUI
// thread makes (suspending, resuming, a new interval) bumps a change count, and every wait of the
// worker watches that count rather than the flags alone: a suspension undone before the worker
// woke, or two changes in a row, would otherwise leave the flags as they were and the worker
// waiting for a deadline worked out from the old interval.
class TTimerThread : public QThread {
public:
    explicit TTimerThread(TMyTimer32* owner) : OwnerTimer(owner) {}

    ~TTimerThread() override
    {
        {
            std::lock_guard lock(mutex_);
            terminated_ = true;
        }
        wake_.notify_all();
        wait();
    }

    void Suspend()
    {
        {
            std::lock_guard lock(mutex_);
            suspended_ = true;
            ++changes_;
        }
        wake_.notify_all();
    }

    void Resume(std::uint32_t interval, Priority priority)
    {
        {
            std::lock_guard lock(mutex_);
            // The slices slept so far count towards the new interval too.
            interval_ = interval;
            suspended_ = false;
            ++changes_;
        }
        wake_.notify_all();
        if (!isRunning())
            start(priority);
        else
            setPriority(priority);
    }

    // On the GUI thread, for each tick the worker hands over.
    void DoTimer()
    {
        {
            std::lock_guard lock(mutex_);
            if (terminated_)
                return;
        }
        OwnerTimer->DoOnTimer();
        {
            std::lock_guard lock(mutex_);
            tickDone_ = true;
        }
        // Outside the lock, so the worker does not wake only to wait for the mutex.
        wake_.notify_all();
    }

protected:
    void run() override
    {
        using Clock = std::chrono::steady_clock;
        constexpr std::uint64_t sliceMs = TMyTimer32::MinSleepInterval;
        const auto slice = std::chrono::milliseconds(sliceMs);
        std::unique_lock lock(mutex_);
        // Whole slices slept towards the next tick; kept across a suspension and a new interval.
        // 64 bits, as an interval near 2^32 ms has no room to round up in 32.
        std::uint64_t slept = 0;
        while (!terminated_) {
            const std::uint64_t seen = changes_;
            const auto changed = [this, seen] { return changes_ != seen || terminated_; };
            if (suspended_) {
                wake_.wait(lock, changed);
                continue;
            }
            const std::uint64_t needed = (interval_ + sliceMs - 1) / sliceMs;
            if (slept < needed) {
                const auto start = Clock::now();
                const auto remaining = static_cast<std::int64_t>(needed - slept) * slice;
                if (wake_.wait_until(lock, start + remaining, changed)) {
                    const auto whole = static_cast<std::uint64_t>((Clock::now() - start) / slice);
                    slept += std::min(whole, needed - slept);
                    continue;
                }
                slept = needed;
            }
            // Hand the tick to the GUI thread and wait until it has run there, so the next
            // interval starts when the handler returns. The call is posted to the timer object,
            // so it is dropped if the timer is gone before it runs.
            tickDone_ = false;
            QMetaObject::invokeMethod(OwnerTimer, [this] { DoTimer(); }, Qt::QueuedConnection);
            wake_.wait(lock, [this] { return tickDone_ || terminated_; });
            slept = 0;
        }
    }

private:
    TMyTimer32* const OwnerTimer;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint32_t interval_ = 1000;
    std::uint64_t changes_ = 0;
    bool suspended_ = true;
    bool terminated_ = false;
    bool tickDone_ = false;
};

namespace {

QThread::Priority ToQt(TMyTimer32::TThreadPriority priority)
{
    switch (priority) {
    case TMyTimer32::TThreadPriority::Idle: return QThread::IdlePriority;
    case TMyTimer32::TThreadPriority::Lowest: return QThread::LowestPriority;
    case TMyTimer32::TThreadPriority::Lower: return QThread::LowPriority;
    case TMyTimer32::TThreadPriority::Normal: return QThread::NormalPriority;
    case TMyTimer32::TThreadPriority::Higher: return QThread::HighPriority;
    case TMyTimer32::TThreadPriority::Highest: return QThread::HighestPriority;
    case TMyTimer32::TThreadPriority::TimeCritical: return QThread::TimeCriticalPriority;
    }
    return QThread::NormalPriority;
}

}  // namespace

TMyTimer32::TMyTimer32(QObject* owner) : QObject(owner) {}

TMyTimer32::~TMyTimer32()
{
    FEnabled = false;
    // Ends the worker within one slice; a tick it had already handed over is dropped with us.
    FTimerThread.reset();
}

void TMyTimer32::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TMyTimer32::SetInterval(std::uint32_t value)
{
    if (value == 0)
        value = 1;
    if (value == FInterval)
        return;
    FInterval = value;
    UpdateTimer();
}

void TMyTimer32::SetPriority(TThreadPriority value)
{
    if (value == FThreadPriority)
        return;
    FThreadPriority = value;
    UpdateTimer();
}

void TMyTimer32::SetOnTimer(TNotifyEvent handler)
{
    FOnTimer = std::move(handler);
    UpdateTimer();
}

void TMyTimer32::UpdateTimer()
{
    if (FTimerThread)
        FTimerThread->Suspend();
    if (!FTimerThread && FEnabled)
        FTimerThread = std::make_unique<TTimerThread>(this);
    if (!FEnabled || !FOnTimer)
        return;
    FTimerThread->Resume(FInterval, ToQt(FThreadPriority));
}

void TMyTimer32::DoOnTimer()
{
    if (!FEnabled || !FOnTimer)
        return;
    // A failing handler must not stop the ticks; it reports its own faults.
    try {
        FOnTimer(this);
    } catch (...) {
    }
}

}  // namespace horalux
