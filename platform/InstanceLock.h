#pragma once

#include <QString>

namespace horalux {

// Marks the one running main program of this login session: an exclusive lock on a file in the
// private runtime folder, held until the process ends (the system drops it even after a crash).
class InstanceLock {
public:
    enum class State {
        First,           // we hold the lock: this is the running main program
        AlreadyRunning,  // another process holds it
        CannotTell,      // the lock file cannot serve as a lock; Reason() says why
    };

    explicit InstanceLock(const QString& runtimeFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State Outcome() const { return state_; }
    bool AlreadyRunning() const { return state_ == State::AlreadyRunning; }
    // Why the lock could not be taken, naming the file; empty unless CannotTell.
    const QString& Reason() const { return reason_; }

private:
    int fd_ = -1;
    State state_ = State::CannotTell;
    QString reason_;
};

}  // namespace horalux
