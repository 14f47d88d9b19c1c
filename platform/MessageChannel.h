#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace horalux {

// The running main program's mailbox: a Unix-domain socket "<runtime>/<handle>.sock" on which
// other processes of the same user drop a message number. Runs on the thread that made it and
// never blocks it; connections from other users are closed unread. A sender writes its few bytes
// and closes at once, so a connection gets a second for its message; when all places are taken,
// the oldest connection makes way for the newest, so that idle peers cannot shut senders out.
class MessageReceiver : public QObject {
    Q_OBJECT
public:
    MessageReceiver(const QString& runtimeFolder, qint32 handle, QObject* parent = nullptr);
    ~MessageReceiver() override;

    // Starts listening; false with `error` set when the socket cannot be made. Removes the sockets
    // that ended programs left in the runtime folder, and clears our own socket path of a stale
    // socket or an empty folder; anything else found there is an error.
    bool Listen(QString* error = nullptr);
    const QString& SocketPath() const { return path_; }

signals:
    void MessageReceived(int number);

private:
    void AcceptPending();
    void ReadFrom(int fd);
    void Drop(int fd);
    // Reads what a connection has sent so far, delivers it when complete, and closes it.
    void Close(int fd);
    void CloseExpired();
    void ScheduleExpiry();

    struct Connection {
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray received;
        qint64 acceptedAt = 0;  // on clock_
    };

    QString folder_;
    QString path_;
    int listenFd_ = -1;
    QSocketNotifier* acceptNotifier_ = nullptr;
    std::map<int, Connection> connections_;
    QElapsedTimer clock_;
    QTimer* expiry_ = nullptr;
};

// The socket path of the main program whose "Handle" is `handle`.
QString MessageSocketPath(const QString& runtimeFolder, qint32 handle);

// Drops `number` into the mailbox of `handle`. Never waits; a mailbox that is gone, full or
// refuses us is silently skipped, as a message to a window that no longer exists would be.
void PostWindowMessage(const QString& runtimeFolder, qint32 handle, int number);

// Posts to the main program named by "Handle" in the store, and posts nothing when it is missing.
// Opens the root key for writing, so the key comes into being on the way.
void PostToMainProgram(const QString& runtimeFolder, int number);

}  // namespace horalux
