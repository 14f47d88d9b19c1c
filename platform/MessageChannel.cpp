#include "MessageChannel.h"

#include "RegistryStore.h"
#include "StoreKeys.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace horalux {

namespace {

// A same-user peer that connects and never writes must not pile up open files.
constexpr std::size_t MaxOpenConnections = 32;
constexpr int MaxMessageBytes = 16;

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

}  // namespace

QString MessageSocketPath(const QString& runtimeFolder, qint32 handle)
{
    return runtimeFolder + "/" + QString::number(handle) + ".sock";
}

MessageReceiver::MessageReceiver(const QString& runtimeFolder, qint32 handle, QObject* parent)
    : QObject(parent), path_(MessageSocketPath(runtimeFolder, handle))
{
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
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return fail(ErrnoText());
    // Only the holder of the instance lock listens, so a socket file left here is stale.
    unlink(address.sun_path);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail(ErrnoText());
    chmod(address.sun_path, 0600);
    if (listen(listenFd_, 16) != 0)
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
            return;
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid() ||
            connections_.size() >= MaxOpenConnections) {
            close(fd);
            continue;
        }
        Connection& connection = connections_[fd];
        connection.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadFrom(fd); });
    }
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
