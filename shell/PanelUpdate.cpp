// The update page: the version check and the signed installer's download.
#include "PanelUpdate.h"

#include "ClickLabel.h"
#include "MyImgButton.h"
#include "UnitMain.h"
#include "UpdateSource.h"
#include "UpdateTransfer.h"
#include "WebAddresses.h"
#include "WidgetKit.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace horalux {

namespace {

// The progress is shown at most this often.
constexpr qint64 ProgressIntervalMs = 25;
constexpr int BalloonMs = 10000;
// The installer's switches: no question, no window of its own, no new icons.
const QStringList InstallerSwitches{"/SP-", "/silent", "/noicons"};

}  // namespace

TPanelUpdate::TPanelUpdate(TFormMain& form, const TWidgetKit& kit)
    : TContentPanel(&form, "RzPanelUpdate"), form_(form)
{
    clock_.start();
    Tick = [this] { return clock_.elapsed(); };

    RzLabelUpdateTitle = PageTitle(this, "RzLabelUpdateTitle", "Update-Assistent");
    RzLabelUpdateInfo = PanelLabel(this, "RzLabelUpdateInfo", QString::fromUtf8("Prüft das Internet auf eine neue Version."),
                                   QRect(12, 32, 500, 18));
    ImageUpdateIcon = PictureLabel(this, "ImageUpdateIcon", "Helm", QRect(532, 8, 64, 64));
    RzLabelUpdateInstalled =
        PanelLabel(this, "RzLabelUpdateInstalled", " Installierte Version", QRect(8, 78, 600, 18), true);
    RzLabelInstalledVersion =
        PanelLabel(this, "RzLabelInstalledVersion", "wird ermittelt...", QRect(16, 102, 590, 18));
    RzLabelUpdateAvailable =
        PanelLabel(this, "RzLabelUpdateAvailable", QString::fromUtf8(" Verfügbare Version"), QRect(8, 134, 600, 18), true);
    RzLabelAvailableVersion =
        PanelLabel(this, "RzLabelAvailableVersion", "wird ermittelt...", QRect(16, 158, 590, 18));
    RzLabelUpdateVersionInfo = PanelLabel(this, "RzLabelUpdateVersionInfo",
                                          QString::fromUtf8("Derzeit ist keine neuere Version verfügbar!"),
                                          QRect(16, 198, 590, 18));
    RzLabelUpdateVersionInfo->hide();
    MyImgButtonUpdate = kit.ActionButton(this, "MyImgButtonUpdate", "Download", QPoint(16, 230));
    MyImgButtonUpdate->hide();
    RzLabelUpdateDownloadPage = new TClickLabel(this);
    RzLabelUpdateDownloadPage->setObjectName("RzLabelUpdateDownloadPage");
    RzLabelUpdateDownloadPage->setGeometry(16, 236, 0, 18);
    RzLabelUpdateDownloadPage->SetFitToText(true);
    RzLabelUpdateDownloadPage->setCursor(Qt::PointingHandCursor);
    QPalette link = RzLabelUpdateDownloadPage->palette();
    link.setColor(QPalette::WindowText, QColor(0x8f, 0xd7, 0x45));
    RzLabelUpdateDownloadPage->setPalette(link);
    QFont underlined = RzLabelUpdateDownloadPage->font();
    underlined.setUnderline(true);
    RzLabelUpdateDownloadPage->setFont(underlined);
    RzLabelUpdateDownloadPage->setText("Zur Download-Seite von Brenvik Software");
    RzLabelUpdateDownloadPage->hide();
    RzLabelUpdateCompany = CompanyFooter(this, "RzLabelUpdateCompany");

    HTTPGet = new TUpdateTransfer(this);
    HTTPGetUpdate = new TUpdateTransfer(this);
    SetTrust(UpdateSource::BuiltInKey(), {});

    connect(HTTPGet, &TUpdateTransfer::Checked, this, [this](const QString& netVersion, const QString& netVersionSize) {
        form_.RunGuarded([&] { HTTPGetDoneString(netVersion, netVersionSize); });
    });
    // No answer (no connection, a server that stays silent or is not believed) is a failed check,
    // or the page would wait for ever.
    connect(HTTPGet, &TUpdateTransfer::CheckFailed, this, form_.Guarded([this] { CheckFailed(); }));
    connect(RzLabelUpdateDownloadPage, &TClickLabel::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(WebAddresses::DownloadPage(form_.ProgLanguage))); });
    connect(MyImgButtonUpdate, &TMyImgButton::clicked, this, form_.Guarded([this] { MyImgButtonUpdateClick(); }));
    connect(HTTPGetUpdate, &TUpdateTransfer::Progress, this, &TPanelUpdate::HTTPGetUpdateProgress);
    connect(HTTPGetUpdate, &TUpdateTransfer::Verified, this, form_.Guarded([this] { StartInstaller(); }));
    connect(HTTPGetUpdate, &TUpdateTransfer::DownloadFailed, this, form_.Guarded([this] { DownloadFailed(); }));
    // No file could be made for it: nothing to say of the download, and nothing to offer.
    connect(HTTPGetUpdate, &TUpdateTransfer::Unwritable, this, form_.Guarded([this] {
        MyImgButtonUpdate->hide();
        SetDownloading(false);
    }));
}

void TPanelUpdate::SetTrust(const QByteArray& publicKey, const QString& extraAuthorityFile)
{
    publicKey_ = publicKey;
    for (TUpdateTransfer* transfer : {HTTPGet, HTTPGetUpdate})
        transfer->SetAuthorityFile(extraAuthorityFile);
}

TPanelUpdate::~TPanelUpdate()
{
    if (!downloading_)
        return;
    // The form's own fields are gone by now; the file's name is the download's.
    HTTPGetUpdate->Abort();
    QFile::remove(target_);
}

QString TPanelUpdate::TargetFile() const
{
    return form_.AppDataDir + "horalux-setup.run";
}

void TPanelUpdate::ShowChecking()
{
    OfferDownload(false);
    SetDownloading(false);
    RzLabelUpdateVersionInfo->setText(form_.Text(13));
    RzLabelUpdateVersionInfo->hide();
    // The program knows its own version without asking anyone.
    RzLabelInstalledVersion->setText(form_.VersionText);
    RzLabelAvailableVersion->setText(form_.Text(29));
}

void TPanelUpdate::CheckVersion()
{
    HTTPGet->Check(UpdateSource::VersionFile());
}

void TPanelUpdate::CheckAtStartUp()
{
    // The helper asks the system whether it is offline, and then says nothing.
    HTTPGet->Check(UpdateSource::VersionFile(), !UpdateSource::ServerIsNamed());
}

void TPanelUpdate::HTTPGetDoneString(const QString& netVersion, const QString& netVersionSize)
{
    UpdInfo = TUpdateInfo{form_.VersionText, netVersion, netVersionSize};
    RzLabelInstalledVersion->setText(UpdInfo.ThisVersion);
    const std::optional<QString> shown = ShownVersion(UpdInfo.NetVersion);
    if (!shown) {
        CheckFailed();
        return;
    }
    RzLabelAvailableVersion->setText(*shown);
    const std::optional<int> installed = InstalledNumber(UpdInfo.ThisVersion);
    const std::optional<int> offered = OfferedNumber(UpdInfo.NetVersion);
    if (!installed || !offered) {
        CheckFailed();
        return;
    }
    if (UpdInfo.NetVersionSize == "0") {
        RzLabelAvailableVersion->setText(form_.Text(8));
        RzLabelUpdateVersionInfo->setText(form_.Text(9));
    } else if (*installed < *offered) {
        AnnounceNewerVersion();
        OfferDownload(true);
        RzLabelUpdateVersionInfo->setText(form_.Text(12));
    } else {
        OfferDownload(false);
        RzLabelUpdateVersionInfo->setText(form_.Text(13));
    }
    RzLabelUpdateVersionInfo->show();
}

void TPanelUpdate::CheckFailed()
{
    RzLabelInstalledVersion->setText(form_.VersionText);
    RzLabelAvailableVersion->setText(form_.Text(8));
    RzLabelUpdateVersionInfo->setText(form_.Text(9));
    RzLabelUpdateVersionInfo->show();
}

void TPanelUpdate::OfferDownload(bool offer)
{
    // Without the maker's key no installer could ever start here: the maker's page has it.
    const bool startable = !publicKey_.isEmpty();
    MyImgButtonUpdate->setVisible(offer && startable);
    RzLabelUpdateDownloadPage->setVisible(offer && !startable);
}

void TPanelUpdate::AnnounceNewerVersion()
{
    // Once seen, the newer version stays announced for the rest of the run.
    newerVersionSeen_ = true;
    form_.ImageUpdate->show();
    ApplyTexts();
    // Only while the window waits in a tray; without one the label says it when the window shows.
    if (!form_.isVisible())
        form_.ShowTrayBalloon(form_.Text(10), form_.Text(11), BalloonMs);
}

void TPanelUpdate::ApplyTexts()
{
    // Blanks at the left of the label leave room for the picture.
    form_.RzLabelUpdate->setText(newerVersionSeen_ ? QString(6, ' ') + form_.Text(10)
                                                   : form_.Text(18) + form_.VersionText);
    form_.ImageUpdate->setAccessibleName(form_.Text(10));
    SetDownloading(downloading_);
}

void TPanelUpdate::SetDownloading(bool downloading)
{
    downloading_ = downloading;
    MyImgButtonUpdate->SetCaption(form_.Text(downloading ? 28 : 15));
}

void TPanelUpdate::MyImgButtonUpdateClick()
{
    if (!downloading_) {
        SetDownloading(true);
        LastTick = Tick();
        ShowProgress(0);
        StartInstallerDownload();
        return;
    }
    ++download_;  // an installer waiting to start never does
    HTTPGetUpdate->Abort();
    // Nothing of a cancelled download stays, however far it got.
    QFile::remove(target_);
    SetDownloading(false);
    CheckVersion();
}

void TPanelUpdate::StartInstallerDownload()
{
    ++download_;
    const QString target = TargetFile();
    // What a cancelled download left behind goes first.
    if (QFile::exists(target) && !QFile::remove(target)) {
        Warn(form_.Text(6) + "\n\n" + QDir::toNativeSeparators(target), QMessageBox::Retry | QMessageBox::Cancel);
        RzLabelUpdateVersionInfo->hide();
        MyImgButtonUpdate->hide();
        SetDownloading(false);
        return;
    }
    target_ = target;
    HTTPGetUpdate->Download(UpdateSource::Installer(), UpdateSource::InstallerSignature(), target,
                            InstallerSizeLimit(UpdInfo.NetVersionSize), publicKey_);
}

void TPanelUpdate::HTTPGetUpdateProgress(qint64, qint64 readed)
{
    // The total shown is the server's own word on the size, whatever arrives.
    if (Tick() - LastTick <= ProgressIntervalMs)
        return;
    ShowProgress(readed);
    LastTick = Tick();
}

void TPanelUpdate::ShowProgress(qint64 readed)
{
    RzLabelUpdateVersionInfo->setText(QString::number(readed / 1024) + form_.Text(16) + UpdInfo.NetVersionSize +
                                      form_.Text(17));
}

void TPanelUpdate::StartInstaller()
{
    // The installer ends the program, so what the store has refused so far must be in it first.
    // Until it is, the installer waits, and a cancel still stops it.
    if (!form_.PendingStoreWrites.Retry()) {
        QTimer::singleShot(form_.StoreRetryTimer->interval(), this, form_.Guarded([this, download = download_] {
            if (download == download_ && downloading_)
                StartInstaller();
        }));
        return;
    }
    const QString installer = target_;
    QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QProcess::startDetached(installer, InstallerSwitches)) {
        DownloadFailed();
        return;
    }
    // The installer replaces the program's files: it ends at once, with nothing to ask. The file is
    // the installer's now, not a download to clear away at the end.
    downloading_ = false;
    form_.TrayExitClick();
}

void TPanelUpdate::DownloadFailed()
{
    // A file that failed is never started, now or later.
    QFile::remove(target_);
    Warn(form_.Text(14), QMessageBox::Ok);
    RzLabelUpdateVersionInfo->hide();
    SetDownloading(false);
    CheckVersion();
}

void TPanelUpdate::Warn(const QString& text, int buttons)
{
    // Modal to the window, without waiting for the answer: the download's events go on meanwhile.
    auto* box = new QMessageBox(QMessageBox::Warning, "Horalux", text, QMessageBox::StandardButtons(buttons), &form_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace horalux
