#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <limits>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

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
    // The network layer keeps every byte of a response's status line and headers in memory, with
    // no bound of its own and no word to us until they are complete: a server that never ends
    // them is cut off when they are not complete this long after the request went out.
    static constexpr int DefaultAnswerTimeoutMs = 10000;

    explicit THTTPGet(QObject* parent = nullptr);
    ~THTTPGet() override;

    QString URL;
    // Where GetFile writes: created, or emptied when it exists.
    QString FileName;
    // The most GetFile takes. An answer that announces more, or brings more, is stopped at once
    // and ends with Error and TooLarge(); its file holds no more than this.
    qint64 MaxFileSize = std::numeric_limits<qint64>::max();

    // Certificate authorities trusted besides the system's: a test server's own.
    void SetExtraAuthorities(const QList<QSslCertificate>& authorities);
    void SetTransferTimeout(int milliseconds);
    void SetAnswerTimeout(int milliseconds);

    // DoneString with whatever body arrived (the status is not looked at), Error when none did.
    void GetString();
    // Progress while it runs. DoneFile when the bytes that arrived are as many as the server
    // announced, or none arrived and none were announced (a server out of reach); Error for every
    // other end: a different number, a file that cannot be written, an abort.
    void GetFile();
    // Stops the running request; it then ends with Error.
    void Abort();
    bool Busy() const { return !reply_.isNull() || pendingError_; }
    // Whether the last download ended because it was larger than MaxFileSize.
    bool TooLarge() const { return tooLarge_; }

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
    void OnFileHeaders();
    void OnFileData();
    bool Store(const QByteArray& data);
    void OnFileFinished();

    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QList<QSslCertificate> extraAuthorities_;
    int transferTimeoutMs_ = DefaultTransferTimeoutMs;
    QTimer* answerDeadline_ = nullptr;
    QByteArray body_;
    QFile file_;
    qint64 received_ = 0;
    bool aborted_ = false;
    bool fileFailed_ = false;
    bool tooLarge_ = false;
    bool pendingError_ = false;
};

}  // namespace horalux
