#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace horalux {

// A background GET from the maker's server, one at a time per client: either the body as 8-bit
// text, or into a file. HTTPS only, the certificate checked, never from a cache, no redirect to
// plain HTTP. Every signal arrives on the thread that made the client, after the call that started
// the request has returned; a request asked for while one runs is dropped.
class THTTPGet : public QObject {
    Q_OBJECT
public:
    // A version file is small; a larger answer is cut here and its transfer stopped.
    static constexpr qint64 MaxStringSize = 64 * 1024;
    // A transfer that stays silent this long is given up.
    static constexpr int DefaultTransferTimeoutMs = 30000;

    explicit THTTPGet(QObject* parent = nullptr);
    ~THTTPGet() override;

    QString URL;
    // Where GetFile writes: created, or emptied when it exists.
    QString FileName;

    // Certificate authorities trusted besides the system's: a test server's own.
    void SetExtraAuthorities(const QList<QSslCertificate>& authorities);
    void SetTransferTimeout(int milliseconds);

    // DoneString with whatever body arrived (the status is not looked at), Error when none did.
    void GetString();
    // Progress while it runs. DoneFile when the bytes that arrived are as many as the server
    // announced, or none arrived and none were announced (a server out of reach); Error for every
    // other end: a different number, a file that cannot be written, an abort.
    void GetFile();
    // Stops the running request; it then ends with Error.
    void Abort();
    bool Busy() const { return !reply_.isNull() || pendingError_; }

signals:
    void DoneString(const QByteArray& body);
    void DoneFile(const QString& fileName, qint64 fileSize);
    void Progress(qint64 totalSize, qint64 readed);
    void Error();

private:
    QNetworkReply* Start();
    void FailLater();
    void OnStringData();
    void OnStringFinished();
    void OnFileData();
    void OnFileFinished();

    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QList<QSslCertificate> extraAuthorities_;
    int transferTimeoutMs_ = DefaultTransferTimeoutMs;
    QByteArray body_;
    QFile file_;
    qint64 received_ = 0;
    bool aborted_ = false;
    bool fileFailed_ = false;
    bool pendingError_ = false;
};

}  // namespace horalux
