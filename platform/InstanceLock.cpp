#include "platform/InstanceLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace horalux {

InstanceLock::InstanceLock(const QString& runtimeFolder)
{
    const QString file = runtimeFolder + "/instance.lock";
    const auto cannotTell = [&](const QString& why) {
        reason_ = file + ": " + why;
        state_ = State::CannotTell;
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    };
    // Any guess here is wrong one way or the other: two first copies, or none at all. So a file
    // that cannot carry the lock is reported, never worked around. No symlink is followed (it could
    // lead anywhere, or create a file elsewhere), and O_NONBLOCK keeps a planted FIFO from hanging us.
    fd_ = open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        const int code = errno;
        cannotTell(code == ELOOP ? QString("is a symbolic link") : QString::fromLocal8Bit(std::strerror(code)));
        return;
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0)
        cannotTell(QString::fromLocal8Bit(std::strerror(errno)));
    else if (!S_ISREG(info.st_mode))
        cannotTell("is not a regular file");
    else if (info.st_uid != getuid())  // its owner could hold the lock for as long as they like
        cannotTell("belongs to another user");
    else if (flock(fd_, LOCK_EX | LOCK_NB) == 0)
        state_ = State::First;
    else if (errno == EWOULDBLOCK)
        state_ = State::AlreadyRunning;
    else
        cannotTell(QString::fromLocal8Bit(std::strerror(errno)));
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        close(fd_);
}

}  // namespace horalux
