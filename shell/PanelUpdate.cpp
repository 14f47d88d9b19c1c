// The update page: what the updater is doing, and the clicks that it hands to it.
#include "shell/PanelUpdate.h"

#include "controls/ClickLabel.h"
#include "controls/MyImgButton.h"
#include "lang/RunTimeTexts.h"
#include "platform/WebAddresses.h"
#include "shell/PageServices.h"
#include "shell/WidgetKit.h"
#include "update/UpdateInfo.h"
#include "update/Updater.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

#include <utility>

namespace horalux {

TPanelUpdate::TPanelUpdate(QWidget* parent, const TTexts& texts, TGuard& guard, TUpdater& updater,
                           const TWidgetKit& kit, std::function<QString()> language)
    : TContentPanel(parent, "RzPanelUpdate"), texts_(texts), updater_(updater), language_(std::move(language))
{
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

    connect(RzLabelUpdateDownloadPage, &TClickLabel::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(WebAddresses::DownloadPage(language_()))); });
    connect(MyImgButtonUpdate, &TMyImgButton::clicked, this, guard.Guarded([this] { MyImgButtonUpdateClick(); }));

    connect(&updater_, &TUpdater::StateChanged, this, guard.Guarded([this] { ShowState(); }));
    connect(&updater_, &TUpdater::Progress, this, &TPanelUpdate::ShowProgress);
    connect(&updater_, &TUpdater::NewerVersionFound, this, guard.Guarded([this] { ApplyTexts(); }));
    connect(&updater_, &TUpdater::TargetInTheWay, this, [this, &guard](const QString& file) {
        guard.RunGuarded([&] {
            Warn(texts_.Text(txFileNotReplaced) + "\n\n" + QDir::toNativeSeparators(file), QMessageBox::Retry | QMessageBox::Cancel);
            RzLabelUpdateVersionInfo->hide();
            MyImgButtonUpdate->hide();
        });
    });
    connect(&updater_, &TUpdater::DownloadFailed, this, guard.Guarded([this] {
        Warn(texts_.Text(txDownloadFailed), QMessageBox::Ok);
        RzLabelUpdateVersionInfo->hide();
    }));
}

void TPanelUpdate::ShowChecking()
{
    OfferDownload(false);
    ShowCaption();
    RzLabelUpdateVersionInfo->setText(texts_.Text(txNoNewerVersion));
    RzLabelUpdateVersionInfo->hide();
    // The program knows its own version without asking anyone.
    RzLabelInstalledVersion->setText(updater_.ThisVersion());
    RzLabelAvailableVersion->setText(texts_.Text(txChecking));
}

void TPanelUpdate::CheckVersion()
{
    updater_.CheckVersion();
}

void TPanelUpdate::CheckAtStartUp()
{
    updater_.CheckAtStartUp();
}

bool TPanelUpdate::Downloading() const
{
    return updater_.Downloading();
}

void TPanelUpdate::MyImgButtonUpdateClick()
{
    if (updater_.Downloading())
        updater_.Cancel();
    else
        updater_.Download();
}

void TPanelUpdate::ShowState()
{
    ShowCaption();
    const UpdateState state = updater_.State();
    switch (state) {
    case UpdateState::Idle:
        // Nothing known, or no file could be made for the download: nothing to offer.
        OfferDownload(false);
        break;
    case UpdateState::Newer:
    case UpdateState::Current:
        RzLabelInstalledVersion->setText(updater_.UpdInfo.ThisVersion);
        RzLabelAvailableVersion->setText(ShownVersion(updater_.UpdInfo.NetVersion).value_or(QString()));
        OfferDownload(state == UpdateState::Newer);
        RzLabelUpdateVersionInfo->setText(texts_.Text(state == UpdateState::Newer ? txNewerVersion : txNoNewerVersion));
        RzLabelUpdateVersionInfo->show();
        break;
    case UpdateState::Failed:
        // What was offered before stays offered: a failed check after a failed download leaves
        // the download to try again.
        RzLabelInstalledVersion->setText(updater_.ThisVersion());
        RzLabelAvailableVersion->setText(texts_.Text(txFailed));
        RzLabelUpdateVersionInfo->setText(texts_.Text(txVersionUnknown));
        RzLabelUpdateVersionInfo->show();
        break;
    // A check under way leaves the page as it is until the answer comes; a download shows its
    // progress, to the end.
    case UpdateState::Checking:
    case UpdateState::Downloading:
    case UpdateState::Verifying:
    case UpdateState::Starting: break;
    }
}

void TPanelUpdate::OfferDownload(bool offer)
{
    // Without the maker's key no installer could ever start here: the maker's page has it.
    const bool startable = updater_.CanStartInstallers();
    MyImgButtonUpdate->setVisible(offer && startable);
    RzLabelUpdateDownloadPage->setVisible(offer && !startable);
}

void TPanelUpdate::ApplyTexts()
{
    // Blanks at the left of the label leave room for the picture.
    emit VersionLabelChanged(updater_.NewerSeen() ? QString(6, ' ') + texts_.Text(txNewVersion)
                                                  : texts_.Text(txVersionPrefix) + updater_.ThisVersion(),
                             texts_.Text(txNewVersion));
    ShowCaption();
}

void TPanelUpdate::ShowCaption()
{
    MyImgButtonUpdate->SetCaption(texts_.Text(updater_.Downloading() ? 28 : 15));
}

void TPanelUpdate::ShowProgress(qint64 readed)
{
    // The total shown is the server's own word on the size, whatever arrives.
    RzLabelUpdateVersionInfo->setText(QString::number(readed / 1024) + texts_.Text(txKilobytesOf) +
                                      updater_.UpdInfo.NetVersionSize + texts_.Text(txDownloaded));
}

void TPanelUpdate::Warn(const QString& text, int buttons)
{
    // Modal to the window, without waiting for the answer: the download's events go on meanwhile.
    auto* box =
        new QMessageBox(QMessageBox::Warning, "Horalux", text, QMessageBox::StandardButtons(buttons), window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace horalux
