#include "platform/MessageChannel.h"

#include "core/RegistryStore.h"
#include "core/StoreKeys.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace horalux {

namespace {

// A same-user peer that connects and never writes must not pile up open files.
constexpr std::size_t MaxOpenConnections = 32;
constexpr int MaxMessageBytes = 16;
// From accept to the sender's close; a real sender needs a fraction of a millisecond.
constexpr qint64 MessageTimeoutMs = 1000;

bool FillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= static_cast<int>(sizeof address.sun_path))
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return true;
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The process id in a socket name "<digits>.sock", or 0 for any other name.
pid_t PidOfSocketName(const char* name)
{
    const char* end = std::strchr(name, '.');
    if (!end || end == name || std::strcmp(end, ".sock") != 0 || end - name > 10)
        return 0;
    long long pid = 0;
    for (const char* c = name; c != end; ++c) {
        if (*c < '0' || *c > '9')
            return 0;
        pid = pid * 10 + (*c - '0');
    }
    return pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Removes the sockets of ended main programs: a program that was killed leaves its mailbox
// behind, and one of a dead process is never listened on again. One named for our own process id
// is from an earlier run whose id we got again.
void RemoveStaleSockets(const QString& folder)
{
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int fd = dirfd(dir);
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const pid_t pid = PidOfSocketName(entry->d_name);
        if (pid <= 0)
            continue;
        struct stat info {};
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(info.st_mode) ||
            info.st_uid != getuid())
            continue;
        // EPERM: the process lives, under another user.
        const bool alive = kill(pid, 0) == 0 || errno == EPERM;
        if (!alive || pid == getpid())
            stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale)
        unlinkat(fd, name.c_str(), 0);
    closedir(dir);
}

// Makes way for our socket at `path`: only the holder of the instance lock listens, and the name
// carries our handle, so a socket found there is stale, and an empty folder is debris. Anything
// else was not put there by us, and is left for the user to look at.
QString ClearSocketPath(const QByteArray& path)
{
    struct stat info {};
    if (lstat(path.constData(), &info) != 0)
        return errno == ENOENT ? QString() : ErrnoText();
    if (S_ISSOCK(info.st_mode))
        return unlink(path.constData()) == 0 || errno == ENOENT ? QString() : ErrnoText();
    if (S_ISDIR(info.st_mode)) {
        if (rmdir(path.constData()) == 0 || errno == ENOENT)
            return {};
        return errno == ENOTEMPTY || errno == EEXIST ? QString("taken by a folder that is not empty") : ErrnoText();
    }
    if (S_ISLNK(info.st_mode))
        return "taken by a symbolic link";
    if (S_ISREG(info.st_mode))
        return "taken by a file";
    return "taken by something that is not a socket";
}

}  // namespace

QString MessageSocketPath(const QString& runtimeFolder, qint32 handle)
{
    return runtimeFolder + "/" + QString::number(handle) + ".sock";
}

MessageReceiver::MessageReceiver(const QString& runtimeFolder, qint32 handle, QObject* parent)
    : QObject(parent), folder_(runtimeFolder), path_(MessageSocketPath(runtimeFolder, handle)),
      expiry_(new QTimer(this))
{
    clock_.start();
    expiry_->setSingleShot(true);
    connect(expiry_, &QTimer::timeout, this, &MessageReceiver::CloseExpired);
}

MessageReceiver::~MessageReceiver()
{
    for (auto& [fd, connection] : connections_)
        close(fd);
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(QFile::encodeName(path_).constData());
    }
}

bool MessageReceiver::Listen(QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = path_ + ": " + reason;
        if (listenFd_ >= 0)
            close(listenFd_);
        listenFd_ = -1;
        return false;
    };
    sockaddr_un address{};
    if (!FillAddress(path_, address))
        return fail("path too long for a socket");
    RemoveStaleSockets(folder_);
    if (const QString reason = ClearSocketPath(QFile::encodeName(path_)); !reason.isEmpty())
        return fail(reason);
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return fail(ErrnoText());
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail(ErrnoText());
    chmod(address.sun_path, 0600);
    // Senders never wait, so a connection that finds the queue full is a message lost: the queue
    // must hold every reminder that closes while this thread is busy (firing, refreshing the list).
    if (listen(listenFd_, SOMAXCONN) != 0)
        return fail(ErrnoText());
    acceptNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(acceptNotifier_, &QSocketNotifier::activated, this, &MessageReceiver::AcceptPending);
    return true;
}

void MessageReceiver::AcceptPending()
{
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
            close(fd);
            continue;
        }
        if (connections_.size() >= MaxOpenConnections) {
            const auto byAge = [](const auto& a, const auto& b) { return a.second.acceptedAt < b.second.acceptedAt; };
            Close(std::min_element(connections_.begin(), connections_.end(), byAge)->first);
        }
        Connection& connection = connections_[fd];
        connection.acceptedAt = clock_.elapsed();
        connection.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadFrom(fd); });
    }
    ScheduleExpiry();
}

void MessageReceiver::Close(int fd)
{
    // What has come may be complete although its notice is still on the way.
    ReadFrom(fd);
    Drop(fd);
}

void MessageReceiver::CloseExpired()
{
    const qint64 now = clock_.elapsed();
    std::vector<int> expired;
    for (const auto& [fd, connection] : connections_)
        if (now - connection.acceptedAt >= MessageTimeoutMs)
            expired.push_back(fd);
    for (int fd : expired) {
        // Checked again: a message delivered on the way may have let another connection in.
        const auto it = connections_.find(fd);
        if (it != connections_.end() && now - it->second.acceptedAt >= MessageTimeoutMs)
            Close(fd);
    }
    ScheduleExpiry();
}

void MessageReceiver::ScheduleExpiry()
{
    if (connections_.empty()) {
        expiry_->stop();
        return;
    }
    qint64 oldest = connections_.begin()->second.acceptedAt;
    for (const auto& [fd, connection] : connections_)
        oldest = std::min(oldest, connection.acceptedAt);
    expiry_->start(static_cast<int>(std::max<qint64>(0, oldest + MessageTimeoutMs - clock_.elapsed())));
}

void MessageReceiver::ReadFrom(int fd)
{
    const auto it = connections_.find(fd);
    if (it == connections_.end())
        return;
    Connection& connection = it->second;
    char buffer[MaxMessageBytes];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            connection.received.append(buffer, static_cast<int>(n));
            if (connection.received.size() > MaxMessageBytes)
                return Drop(fd);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;  // more to come
        break;      // the sender has closed: the message is complete
    }
    bool ok = false;
    const int number = connection.received.trimmed().toInt(&ok);
    Drop(fd);
    if (ok)
        emit MessageReceived(number);
}

void MessageReceiver::Drop(int fd)
{
    auto it = connections_.find(fd);
    if (it == connections_.end())
        return;
    it->second.notifier->setEnabled(false);
    // The notifier may be the one whose signal we are in: let the event loop delete it.
    it->second.notifier.release()->deleteLater();
    connections_.erase(it);
    close(fd);
}

void PostWindowMessage(const QString& runtimeFolder, qint32 handle, int number)
{
    sockaddr_un address{};
    if (!FillAddress(MessageSocketPath(runtimeFolder, handle), address))
        return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const QByteArray message = QByteArray::number(number) + "\n";
        [[maybe_unused]] const ssize_t sent =
            send(fd, message.constData(), static_cast<std::size_t>(message.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    close(fd);
}

void PostToMainProgram(const QString& runtimeFolder, int number)
{
    RegistryStore store;
    store.OpenKey(keys::Root, true);
    if (store.ValueExists(AppSettings::Handle))
        PostWindowMessage(runtimeFolder, store.ReadInteger(AppSettings::Handle), number);
    store.CloseKey();
}

}  // namespace horalux
