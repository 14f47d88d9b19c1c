#pragma once

#include "update/UpdateInfo.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

namespace horalux {

class TUpdateTransfer;

// Where the updates stand. A check ends as Newer, Current or Failed (Idle when the system said at
// start that it is offline); a download is Downloading until the whole file is there, Verifying
// while its signature is fetched and checked, and Starting once it holds, until the installer
// runs.
enum class UpdateState { Idle, Checking, Newer, Current, Failed, Downloading, Verifying, Starting };

// The updates themselves, without a window: the version check, the download of a newer version's
// installer, which starts only when the maker's signature holds and then takes the program's
// place. The network's part runs in a helper program for each check and each download.
class TUpdater : public QObject {
    Q_OBJECT
public:
    // `thisVersion`: the running program's version as the version label shows it ("1.300");
    // `dataFolder`: the folder (ending in "/") the installer is downloaded to. Both are asked when
    // needed, as start-up sets them.
    TUpdater(std::function<QString()> thisVersion, std::function<QString()> dataFolder, QObject* parent = nullptr);
    // A download still under way when the program ends leaves nothing behind.
    ~TUpdater() override;

    // What the installer's signature is checked against (raw Ed25519, 32 bytes), and a certificate
    // authority (a PEM file) trusted besides the system's: a test server's.
    void SetTrust(const QByteArray& publicKey, const QString& extraAuthorityFile);
    // Without the maker's key no installer could ever start here.
    bool CanStartInstallers() const { return !publicKey_.isEmpty(); }
    // The installer ends the program: `saveWaiting` saves what the program still has to write and
    // says whether all of it is saved. Until it is, the installer waits and it is tried again
    // every `retryMs`.
    void SetBeforeInstaller(std::function<bool()> saveWaiting, int retryMs);

    UpdateState State() const { return state_; }
    // A download is under way, from its start until the installer runs: it can be cancelled.
    bool Downloading() const;
    // Once a check found a newer version, it stays announced for the rest of the run.
    bool NewerSeen() const { return newerSeen_; }
    QString ThisVersion() const { return thisVersion_(); }
    // Where the installer is downloaded to.
    QString TargetFile() const;

    // Asks the server for the newest version; the answer arrives later, and no answer is a failed
    // check. Nothing while a download runs.
    void CheckVersion();
    // The check at start, when the system does not say that it is offline.
    void CheckAtStartUp();
    // Downloads the installer of the version the last check found; TargetInTheWay when an older
    // file cannot be removed, and nothing is downloaded then.
    void Download();
    // Stops the download, however far it got, leaves nothing of it and checks again.
    void Cancel();

    // The server's answer to a check: the version file's two values.
    void HTTPGetDoneString(const QString& netVersion, const QString& netVersionSize);
    void HTTPGetUpdateProgress(qint64 totalSize, qint64 readed);

    // The result of the last check that got an answer.
    TUpdateInfo UpdInfo;
    // When the download's progress was last told, on the clock `Tick`.
    qint64 LastTick = 0;
    // Milliseconds on a clock that only runs forward; tests set a clock of their own.
    std::function<qint64()> Tick;

    // The version check, and the installer's download with its signature.
    TUpdateTransfer* HTTPGet = nullptr;
    TUpdateTransfer* HTTPGetUpdate = nullptr;

signals:
    void StateChanged(UpdateState state);
    // The bytes downloaded so far, at most every 25 ms, and 0 as a download begins.
    void Progress(qint64 readed);
    // A check found a version newer than this one (also when it answers during a download).
    void NewerVersionFound();
    // An older download in the way could not be removed, so none was started.
    void TargetInTheWay(const QString& file);
    // What arrived is no installer of the maker's, or it did not start: it is gone.
    void DownloadFailed();
    // The installer runs and replaces the program's files: the program is to end.
    void InstallerStarted();

private:
    void SetState(UpdateState state);
    void Check(bool unlessOffline);
    void Answered(UpdateState outcome);
    void StartInstaller();
    void FailDownload();

    std::function<QString()> thisVersion_;
    std::function<QString()> dataFolder_;
    std::function<bool()> saveWaiting_;
    int saveRetryMs_ = 0;
    QByteArray publicKey_;
    UpdateState state_ = UpdateState::Idle;
    bool newerSeen_ = false;
    // The file is the installer's now, not a download to clear away.
    bool handedOver_ = false;
    // Where the download under way, or the last one, writes.
    QString target_;
    // Counts downloads, so that an installer waiting to start is dropped when its download was
    // cancelled.
    int download_ = 0;
    QElapsedTimer clock_;
};

}  // namespace horalux
