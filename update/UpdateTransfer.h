#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QProcess;

namespace horalux {

// A version check or an installer download from the maker's server, one at a time, each run by
// horalux-update beside this program (see UpdateMain.cpp), which ends with it: the TLS stack and
// the network information it needs go with it, and this program never reads what a server sent.
// Every signal arrives after the call that started the work has returned.
class TUpdateTransfer : public QObject {
    Q_OBJECT
public:
    // `program`: the helper; empty for horalux-update beside this program.
    explicit TUpdateTransfer(QObject* parent = nullptr, QString program = {});
    // Work still under way stops with this program.
    ~TUpdateTransfer() override;

    // A certificate authority (a PEM file) trusted besides the system's: a test server's own.
    void SetAuthorityFile(const QString& file) { authorityFile_ = file; }
    // How long the answer's headers may take; the helper's own bound when not set.
    void SetAnswerTimeout(int milliseconds) { answerTimeoutMs_ = milliseconds; }

    // Reads the version file at `url`: Checked, or CheckFailed when no usable answer came. With
    // `unlessOffline`, Offline when the system says that it is offline, and nothing is asked.
    void Check(const QString& url, bool unlessOffline = false);
    // Downloads the installer at `url` into `file`, at most `limit` bytes, and its signature at
    // `signatureUrl`: Progress while it comes, Verifying once it is there and its signature is
    // asked for, then Verified when the signature holds for `key`; Unwritable when the file could
    // not even be made; DownloadFailed otherwise, the file gone.
    void Download(const QString& url, const QString& signatureUrl, const QString& file, qint64 limit,
                  const QByteArray& key);
    // Stops the work under way, silently; when it returns, nothing more is written.
    void Abort();
    bool Busy() const { return process_ != nullptr; }

signals:
    void Checked(const QString& netVersion, const QString& netVersionSize);
    void CheckFailed();
    void Offline();
    void Progress(qint64 totalSize, qint64 readed);
    void Verifying();
    void Verified();
    void Unwritable();
    void DownloadFailed();

private:
    void Run(QStringList arguments);
    void ReadLines();
    void Ended();

    QString program_;
    QString authorityFile_;
    int answerTimeoutMs_ = 0;
    QProcess* process_ = nullptr;
    bool downloading_ = false;
    // What the helper said so far.
    QString netVersion_;
    QString netVersionSize_;
    QByteArray outcome_;
};

}  // namespace horalux
