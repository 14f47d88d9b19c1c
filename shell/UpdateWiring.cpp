// The window's part of the updates: the version label and the update picture in the bottom bar,
// the balloon while the window waits in the tray, and the end of the program for the installer.
#include "shell/UnitMain.h"

#include "controls/ClickLabel.h"
#include "controls/MyImgButton.h"
#include "lang/RunTimeTexts.h"
#include "shell/PanelUpdate.h"
#include "shell/TaskScheduler.h"
#include "update/Updater.h"

namespace horalux {

namespace {

constexpr int BalloonMs = 10000;

}  // namespace

void TFormMain::ConnectUpdater()
{
    // The installer ends the program, so what the store has refused so far must be in it first.
    Updater->SetBeforeInstaller(
        [this] {
            bool saved = false;
            RunGuarded([&] { saved = scheduler_->SaveWaitingWritesNow(); });
            return saved;
        },
        PendingWrites::RetrySeconds * 1000);
    connect(RzPanelUpdate, &TPanelUpdate::VersionLabelChanged, this,
            [this](const QString& text, const QString& pictureName) {
                RzLabelUpdate->setText(text);
                ImageUpdate->setAccessibleName(pictureName);
            });
    connect(Updater, &TUpdater::NewerVersionFound, this, [this] {
        ImageUpdate->show();
        // Only while the window waits in a tray; without one the label says it when the window shows.
        if (!isVisible())
            ShowTrayBalloon(Text(txNewVersion), Text(txNewerVersionBalloon), BalloonMs);
    });
    // The installer replaces the program's files: the program ends at once, with nothing to ask.
    connect(Updater, &TUpdater::InstallerStarted, this, &TFormMain::TrayExitClick);
}

}  // namespace horalux
