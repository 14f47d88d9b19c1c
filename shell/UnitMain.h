#pragma once

#include "platform/CommandLine.h"
#include "shell/PageServices.h"
#include "shell/TaskScheduler.h"
#include "shell/TaskWizard.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace horalux {

class MessageReceiver;
class TClickLabel;
class TContentPanel;
class TImageList;
class TMyImgButton;
class TOpenDialog;
class TPanelMulti;
class TPanelMultiStep1;
class TPanelMultiStep2;
class TPanelSettings;
class TPanelSingle;
class TPanelUpdate;
class TRunTimeTexts;
class TSharedSound;
class TUpdater;
class TsmlFormLangRes;
struct TWidgetKit;

// The main window: its frame, the tray, the page switching, and start-up, hiding to the tray and the
// way out. It holds what the pages share (the scheduler, the sound, the wizard) and hands each page
// only what that page uses.
class TFormMain : public QWidget, public TTexts, public TGuard, public TLanguageSwitch, public TFiringView,
                  public TPageSwitch {
    Q_OBJECT
public:
    TFormMain(bool alreadyRunning, const QString& runtimeFolder, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The start-up sequence. `commandLine` is the arguments after the program path, joined by
    // spaces. Store errors pass through to the caller.
    void FormCreate(const QString& commandLine);

    // Start-up decided that this process ends (a second start, "/exit", missing language files).
    bool IsEnding() const { return ending_; }
    int ExitCode() const { return exitCode_; }
    // Whether start-up wants the window on screen (not with "StartMinimized" and no "/show").
    bool ShowAtStart() const { return showAtStart_; }
    // Puts the window on screen as start-up decided. Without a tray a window kept off the screen
    // could never be reached, so it is minimised instead.
    void ShowAfterStart();

    QString Text(int number) const override;
    // How the time editors' clock face is used, their tool tip.
    QString ClockFaceHint() const override;
    // "Datei: <the store's file>" in the program's language, the last line of a store fault.
    QString StoreFileLine() const;
    // What an error tells the user: a store error in the program language (StoreFaultText), any
    // other as it describes itself.
    QString FaultText(const std::exception& error) const override;

    void TrayShowClick();
    void MyImgButtonSettingsClick();
    void ApplyLanguage(QString name) override;
    QString LanguageFolder() const override { return AppDir; }
    QString Language() const override { return ProgLanguage; }

    // Shows one of the six content panels and hides the others.
    void ShowPanel(QWidget* panel) override;
    // How a page change hands the focus on: as a key would where a key made the change, so that
    // the focus mark shows the keyboard user where they are; quietly after a click.
    Qt::FocusReason PageFocusReason() const override
    {
        return lastInputByKey_ ? Qt::ShortcutFocusReason : Qt::OtherFocusReason;
    }
    QWidget* VisiblePanel() const;
    // The version label and the update picture: the update page, no tab down, and a new check.
    void RzLabelUpdateClick();

    // The task wizard's flow over the task list and its two steps.
    TTaskWizard& Wizard() { return *wizard_; }

    // The task tick, the store's writes and the clock.
    TTaskScheduler& Scheduler() { return *scheduler_; }
    const TTaskScheduler& Scheduler() const { return *scheduler_; }
    // The player and the sound the pages share.
    TSharedSound& Sound() { return *sound_; }

    void LaunchReminder(const QString& parameters) override;
    void RefreshTaskView(const QString& title) override;

    // What went wrong in a handler is reported as a fault.
    void RunGuarded(const std::function<void()>& handler) override;

    QString AppDir;
    QString AppDataDir;
    QString ProgLanguage;
    QString VersionText;
    bool MayClose = false;

    TMyImgButton* MyImgButtonSingle = nullptr;
    TMyImgButton* MyImgButtonMulti = nullptr;
    TMyImgButton* MyImgButtonSettings = nullptr;
    TMyImgButton* MyImgButtonMinimize = nullptr;
    TPanelSingle* RzPanelSingle = nullptr;
    TPanelMulti* RzPanelMulti = nullptr;
    TPanelMultiStep1* RzPanelMultiStep1 = nullptr;
    TPanelMultiStep2* RzPanelMultiStep2 = nullptr;
    TPanelUpdate* RzPanelUpdate = nullptr;
    // The version check and the installer's download, which the update page shows.
    TUpdater* Updater = nullptr;
    TPanelSettings* RzPanelSettings = nullptr;
    TClickLabel* RzLabelUpdate = nullptr;
    TMyImgButton* ImageUpdate = nullptr;
    TClickLabel* ImageLink = nullptr;
    // Translates the whole window from the language file ApplyLanguage names.
    TsmlFormLangRes* smlFormLangResMain = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void TrayExitClick();
    void MyImgButtonCloseClick();
    void MyImgButtonMinimizeClick();
    void MyImgButtonHelpClick();
    void ImageLinkClick();
    // Ctrl+Tab and its kin: the next (+1) or previous (-1) tab, as if it were clicked.
    void TurnTab(int step);
    // Start-up failed and the program ends with a message: nothing of it may act meanwhile, no
    // message from another program, no countdown, no task.
    void AbandonStartUp();
    // Tells the user, without stopping anything, that something went wrong: in a balloon at the
    // tray icon, or where there is no tray in a message box.
    void ReportFault(const QString& message);
    // Whether the tray icon is on show in a tray that the desktop has: a StatusNotifierItem host
    // (its balloons come as desktop notifications) or, on X11, an XEmbed tray.
    bool TrayIconShown() const;
    // A balloon at the tray icon. The callers' balloons are courtesies that the window says as
    // well, so without a tray there is none.
    void ShowTrayBalloon(const QString& title, const QString& message, int milliseconds);

    void CreateChrome();
    void CreatePanels();
    void CreateBottomBar();
    // The bottom bar follows the updates, and the program ends for the installer.
    void ConnectUpdater();
    void CreateAlarmSound();
    void CreateTranslation();
    // The texts of the window's own controls that code composes from the run-time table.
    void ApplyTexts();
    std::array<QWidget*, 6> Panels() const;
    void StartAsFirstInstance(const CommandLine::TMainSwitches& switches);
    void ReadStoreAtStart(const CommandLine::TMainSwitches& switches);
    void ForwardToRunningInstance(const CommandLine::TMainSwitches& switches);
    void CreateTrayIcon();
    void OnWindowMessage(int number);
    void EndOnSignals();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AnnounceCrashReports();
    void EndWithCode(int code);
    qint32 WindowHandle() const;

    bool alreadyRunning_;
    QString runtimeFolder_;
    bool ending_ = false;
    int exitCode_ = 0;
    bool showAtStart_ = true;
    bool lastInputByKey_ = false;
    bool IsFirstStart = true;
    bool TrayInfoShown = false;

    TRunTimeTexts* ListBoxLangStrings;
    std::unique_ptr<TSharedSound> sound_;
    TTaskScheduler* scheduler_;
    TTaskWizard* wizard_ = nullptr;
    TImageList* ImageCollectionMain = nullptr;
    std::unique_ptr<TWidgetKit> Kit;
    TMyImgButton* MyImgButtonHelp = nullptr;
    TMyImgButton* MyImgButtonClose = nullptr;
    TOpenDialog* OpenDialogAudio = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;
    QMenu* TrayMenu = nullptr;
    QAction* TrayShow = nullptr;
    QAction* TrayExit = nullptr;
    MessageReceiver* receiver_ = nullptr;
};

}  // namespace horalux
