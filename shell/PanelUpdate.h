#pragma once

#include "ContentPanel.h"
#include "UpdateInfo.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

class QLabel;

namespace horalux {

class TClickLabel;
class TFormMain;
class TMyImgButton;
class TUpdateTransfer;
struct TWidgetKit;

// The update page: the installed and the offered version, and the download of a newer version's
// installer, which starts only when the maker's signature holds and then takes the program's
// place. The network's part runs in a helper program for each check and each download.
class TPanelUpdate : public TContentPanel {
    Q_OBJECT
public:
    TPanelUpdate(TFormMain& form, const TWidgetKit& kit);
    // A download still under way when the program ends leaves nothing behind.
    ~TPanelUpdate() override;

    // What the installer's signature is checked against (raw Ed25519, 32 bytes), and a certificate
    // authority (a PEM file) trusted besides the system's: a test server's.
    void SetTrust(const QByteArray& publicKey, const QString& extraAuthorityFile);

    // The page as a new check begins: the installed version, the available one "wird ermittelt...",
    // no download offered.
    void ShowChecking();
    // Asks the server for the newest version; the answer arrives later, and no answer shows as a
    // failed check on the page.
    void CheckVersion();
    // The check at start, when the system does not say that it is offline.
    void CheckAtStartUp();
    // The server's answer to a check: the version file's two values.
    void HTTPGetDoneString(const QString& netVersion, const QString& netVersionSize);

    // "Download" starts the download of the installer, "Abbrechen" cancels it.
    void MyImgButtonUpdateClick();
    void HTTPGetUpdateProgress(qint64 totalSize, qint64 readed);
    bool Downloading() const { return downloading_; }
    // Where the installer is downloaded to.
    QString TargetFile() const;

    // The bottom label and the texts that follow the state, in the program's language.
    void ApplyTexts();

    // The result of the last check that got an answer.
    TUpdateInfo UpdInfo;
    // When the download's progress was last shown, on the clock `Tick`.
    qint64 LastTick = 0;
    // Milliseconds on a clock that only runs forward; tests set a clock of their own.
    std::function<qint64()> Tick;

    // The version check, and the installer's download with its signature.
    TUpdateTransfer* HTTPGet = nullptr;
    TUpdateTransfer* HTTPGetUpdate = nullptr;

    QLabel* RzLabelUpdateTitle = nullptr;
    QLabel* RzLabelUpdateInfo = nullptr;
    QLabel* RzLabelUpdateInstalled = nullptr;
    QLabel* RzLabelInstalledVersion = nullptr;
    QLabel* RzLabelUpdateAvailable = nullptr;
    QLabel* RzLabelAvailableVersion = nullptr;
    QLabel* RzLabelUpdateVersionInfo = nullptr;
    TMyImgButton* MyImgButtonUpdate = nullptr;
    // In place of the download in a build that has no key to check an installer with.
    TClickLabel* RzLabelUpdateDownloadPage = nullptr;
    QLabel* ImageUpdateIcon = nullptr;
    QLabel* RzLabelUpdateCompany = nullptr;

private:
    void AnnounceNewerVersion();
    void OfferDownload(bool offer);
    void CheckFailed();
    void SetDownloading(bool downloading);
    void StartInstallerDownload();
    void ShowProgress(qint64 readed);
    void StartInstaller();
    void DownloadFailed();
    void Warn(const QString& text, int buttons);

    TFormMain& form_;
    QByteArray publicKey_;
    bool downloading_ = false;
    // Where the download under way, or the last one, writes.
    QString target_;
    bool newerVersionSeen_ = false;
    // Counts downloads, so that an installer waiting to start is dropped when its download was
    // cancelled.
    int download_ = 0;
    QElapsedTimer clock_;
};

}  // namespace horalux
