#include "InstanceLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace horalux {

InstanceLock::InstanceLock(const QString& runtimeFolder)
{
    const QByteArray path = QFile::encodeName(runtimeFolder + "/instance.lock");
    fd_ = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file we cannot tell; starting is better than refusing to.
    if (fd_ < 0)
        return;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0)
        alreadyRunning_ = errno == EWOULDBLOCK;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        close(fd_);
}

}  // namespace horalux
