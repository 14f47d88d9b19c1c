// The version check and the signed installer's download, as states.
#include "update/Updater.h"

#include "update/UpdateSource.h"
#include "update/UpdateTransfer.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace horalux {

namespace {

// The progress is told at most this often.
constexpr qint64 ProgressIntervalMs = 25;
// The installer's switches: no question, no window of its own, no new icons.
const QStringList InstallerSwitches{"/SP-", "/silent", "/noicons"};

}  // namespace

TUpdater::TUpdater(std::function<QString()> thisVersion, std::function<QString()> dataFolder, QObject* parent)
    : QObject(parent), thisVersion_(std::move(thisVersion)), dataFolder_(std::move(dataFolder))
{
    clock_.start();
    Tick = [this] { return clock_.elapsed(); };

    HTTPGet = new TUpdateTransfer(this);
    HTTPGetUpdate = new TUpdateTransfer(this);
    SetTrust(UpdateSource::BuiltInKey(), {});

    connect(HTTPGet, &TUpdateTransfer::Checked, this, &TUpdater::HTTPGetDoneString);
    // No answer (no connection, a server that stays silent or is not believed) is a failed check,
    // or the page would wait for ever.
    connect(HTTPGet, &TUpdateTransfer::CheckFailed, this, [this] { Answered(UpdateState::Failed); });
    connect(HTTPGet, &TUpdateTransfer::Offline, this, [this] { Answered(UpdateState::Idle); });
    connect(HTTPGetUpdate, &TUpdateTransfer::Progress, this, &TUpdater::HTTPGetUpdateProgress);
    connect(HTTPGetUpdate, &TUpdateTransfer::Verifying, this, [this] { SetState(UpdateState::Verifying); });
    connect(HTTPGetUpdate, &TUpdateTransfer::Verified, this, [this] {
        SetState(UpdateState::Starting);
        StartInstaller();
    });
    connect(HTTPGetUpdate, &TUpdateTransfer::DownloadFailed, this, &TUpdater::FailDownload);
    // No file could be made for it: nothing to say of the download, and nothing to offer.
    connect(HTTPGetUpdate, &TUpdateTransfer::Unwritable, this, [this] { SetState(UpdateState::Idle); });
}

TUpdater::~TUpdater()
{
    if (!Downloading())
        return;
    HTTPGetUpdate->Abort();
    QFile::remove(target_);
}

void TUpdater::SetTrust(const QByteArray& publicKey, const QString& extraAuthorityFile)
{
    publicKey_ = publicKey;
    for (TUpdateTransfer* transfer : {HTTPGet, HTTPGetUpdate})
        transfer->SetAuthorityFile(extraAuthorityFile);
}

void TUpdater::SetBeforeInstaller(std::function<bool()> saveWaiting, int retryMs)
{
    saveWaiting_ = std::move(saveWaiting);
    saveRetryMs_ = retryMs;
}

bool TUpdater::Downloading() const
{
    switch (state_) {
    case UpdateState::Downloading:
    case UpdateState::Verifying: return true;
    case UpdateState::Starting: return !handedOver_;
    default: return false;
    }
}

QString TUpdater::TargetFile() const
{
    return dataFolder_() + "horalux-setup.run";
}

void TUpdater::SetState(UpdateState state)
{
    if (state == state_)
        return;
    state_ = state;
    emit StateChanged(state);
}

void TUpdater::CheckVersion()
{
    if (!Downloading())
        Check(false);
}

void TUpdater::CheckAtStartUp()
{
    // The helper asks the system whether it is offline, and then says nothing.
    if (!Downloading())
        Check(!UpdateSource::ServerIsNamed());
}

// A check already under way is not asked twice: its answer is the one awaited.
void TUpdater::Check(bool unlessOffline)
{
    HTTPGet->Check(UpdateSource::VersionFile(), unlessOffline);
    SetState(UpdateState::Checking);
}

void TUpdater::HTTPGetDoneString(const QString& netVersion, const QString& netVersionSize)
{
    UpdInfo = TUpdateInfo{ThisVersion(), netVersion, netVersionSize};
    const std::optional<int> installed = InstalledNumber(UpdInfo.ThisVersion);
    const std::optional<int> offered = OfferedNumber(UpdInfo.NetVersion);
    if (!ShownVersion(UpdInfo.NetVersion) || !installed || !offered || UpdInfo.NetVersionSize == "0") {
        Answered(UpdateState::Failed);
        return;
    }
    if (*installed >= *offered) {
        Answered(UpdateState::Current);
        return;
    }
    newerSeen_ = true;
    Answered(UpdateState::Newer);
    emit NewerVersionFound();
}

void TUpdater::Answered(UpdateState outcome)
{
    // A download that began while the check was under way goes on, whatever the check says.
    if (!Downloading())
        SetState(outcome);
}

void TUpdater::Download()
{
    if (Downloading())
        return;
    ++download_;
    const QString target = TargetFile();
    // What a cancelled download left behind goes first.
    if (QFile::exists(target) && !QFile::remove(target)) {
        emit TargetInTheWay(target);
        return;
    }
    target_ = target;
    handedOver_ = false;
    LastTick = Tick();
    SetState(UpdateState::Downloading);
    emit Progress(0);
    HTTPGetUpdate->Download(UpdateSource::Installer(), UpdateSource::InstallerSignature(), target,
                            InstallerSizeLimit(UpdInfo.NetVersionSize), publicKey_);
}

void TUpdater::Cancel()
{
    if (!Downloading())
        return;
    ++download_;  // an installer waiting to start never does
    HTTPGetUpdate->Abort();
    // Nothing of a cancelled download stays, however far it got.
    QFile::remove(target_);
    Check(false);
}

void TUpdater::HTTPGetUpdateProgress(qint64, qint64 readed)
{
    if (Tick() - LastTick <= ProgressIntervalMs)
        return;
    emit Progress(readed);
    LastTick = Tick();
}

void TUpdater::StartInstaller()
{
    // The installer ends the program, so what it still has to write must be saved first. Until it
    // is, the installer waits, and a cancel still stops it.
    if (saveWaiting_ && !saveWaiting_()) {
        QTimer::singleShot(saveRetryMs_, this, [this, download = download_] {
            if (download == download_ && state_ == UpdateState::Starting)
                StartInstaller();
        });
        return;
    }
    QFile::setPermissions(target_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QProcess::startDetached(target_, InstallerSwitches)) {
        FailDownload();
        return;
    }
    handedOver_ = true;
    emit InstallerStarted();
}

void TUpdater::FailDownload()
{
    // A file that failed is never started, now or later.
    QFile::remove(target_);
    emit DownloadFailed();
    Check(false);
}

}  // namespace horalux
