#pragma once

#include <QString>

namespace horalux {

// Marks the one running main program of this login session: an exclusive lock on a file in the
// private runtime folder, held until the process ends (the system drops it even after a crash).
class InstanceLock {
public:
    explicit InstanceLock(const QString& runtimeFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process holds the lock.
    bool AlreadyRunning() const { return alreadyRunning_; }

private:
    int fd_ = -1;
    bool alreadyRunning_ = false;
};

}  // namespace horalux
