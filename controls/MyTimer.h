#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace horalux {

class TTimerThread;

// Calls its OnTimer handler on the GUI thread at a fixed interval, driven by a worker thread of
// its own. The worker counts whole 10 ms slices of waiting and hands each tick to the GUI thread,
// waiting until the handler has run: ticks never pile up, never come early, and the next
// interval starts when the handler returns. Between ticks neither thread does any work: the
// worker sleeps until the tick is due or until it is suspended or ended. Disabling and enabling
// again, and a new interval, keep the time already waited towards the next tick: after a change
// the tick comes once the time waited since the last tick reaches the new interval, at once when
// it has already. Only a tick starts the wait afresh.
class TMyTimer32 : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(std::uint32_t Interval READ Interval WRITE SetInterval)
public:
    enum class TThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };
    using TNotifyEvent = std::function<void(TMyTimer32* sender)>;

    static constexpr std::uint32_t MinSleepInterval = 10;

    explicit TMyTimer32(QObject* owner = nullptr);
    ~TMyTimer32() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    std::uint32_t Interval() const { return FInterval; }
    // 0 is taken as 1.
    void SetInterval(std::uint32_t value);
    TThreadPriority Priority() const { return FThreadPriority; }
    void SetPriority(TThreadPriority value);
    void SetOnTimer(TNotifyEvent handler);

private:
    friend class TTimerThread;
    void UpdateTimer();
    void DoOnTimer();

    bool FEnabled = false;
    std::uint32_t FInterval = 1000;
    TThreadPriority FThreadPriority = TThreadPriority::TimeCritical;
    TNotifyEvent FOnTimer;
    std::unique_ptr<TTimerThread> FTimerThread;
};

}  // namespace horalux
