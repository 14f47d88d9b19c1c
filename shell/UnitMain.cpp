#include "shell/UnitMain.h"

#include "controls/ClickLabel.h"
#include "controls/ImageList.h"
#include "controls/WindowSystem.h"
#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "lang/RunTimeTexts.h"
#include "lang/StoreFaultText.h"
#include "platform/CrashHandler.h"
#include "platform/EndSignals.h"
#include "platform/MessageChannel.h"
#include "platform/WindowMessages.h"
#include "shell/OpenDialog.h"
#include "shell/PanelMulti.h"
#include "shell/PanelSingle.h"
#include "shell/SharedSound.h"
#include "shell/TaskScheduler.h"
#include "shell/WidgetKit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

namespace horalux {

namespace {

// What the other programs told us, once it is handled: QT_LOGGING_RULES="horalux.messages.debug=true".
Q_LOGGING_CATEGORY(lcMessages, "horalux.messages", QtWarningMsg)

// Tahoma where it is installed, else the platform's sans serif at the same size.
QFont DefaultFont()
{
    QFont font("Tahoma", 9);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

TFormMain::TFormMain(bool alreadyRunning, const QString& runtimeFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      alreadyRunning_(alreadyRunning),
      runtimeFolder_(runtimeFolder),
      ListBoxLangStrings(new TRunTimeTexts(this)),
      sound_(std::make_unique<TSharedSound>(this)),
      scheduler_(new TTaskScheduler(*this, *this, *sound_, *this, this))
{
    setObjectName("FormMain");
    setWindowTitle("Horalux");
    setFixedSize(640, 480);
    setFont(DefaultFont());
    CreateChrome();
    Kit = std::make_unique<TWidgetKit>(this);
    OpenDialogAudio = new TOpenDialog(this, "OpenDialogAudio", QString::fromUtf8(AudioDialogTitle),
                                      QString::fromUtf8(AudioDialogFilter));
    sound_->AskAudio = [this](QWidget* parent, const QString& current) {
        return AskAudioFileTitled(parent, current, OpenDialogAudio->Title(), OpenDialogAudio->Filter());
    };
    CreatePanels();
    // Last, so that the keyboard reaches it after the panels, as the eye does.
    CreateBottomBar();
    ApplyTexts();

    CreateAlarmSound();
    connect(scheduler_, &TTaskScheduler::FaultReported, this, &TFormMain::ReportFault);
    // Last: its first pass meets every text of the window.
    CreateTranslation();
}

TFormMain::~TFormMain() = default;

QString TFormMain::Text(int number) const
{
    return ListBoxLangStrings->Text(number);
}

qint32 TFormMain::WindowHandle() const
{
    // The address other processes post to: our process id names our mailbox.
    return static_cast<qint32>(QCoreApplication::applicationPid());
}

void TFormMain::CreateTrayIcon()
{
    TrayMenu = new QMenu(this);
    TrayShow = TrayMenu->addAction(Text(txTrayShow), this, &TFormMain::TrayShowClick);
    TrayMenu->addSeparator();
    TrayExit = TrayMenu->addAction(Text(txTrayExit), this, &TFormMain::TrayExitClick);

    TrayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    TrayIcon->setToolTip("Horalux");
    TrayIcon->setContextMenu(TrayMenu);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayShowClick();
    });
    TrayIcon->show();
}

void TFormMain::OnWindowMessage(int number)
{
    RunGuarded([this, number] {
        switch (number) {
        case WindowMessages::Show: TrayShowClick(); break;
        case WindowMessages::Close: TrayExitClick(); break;
        // The reminder program has changed the store; the list and the timers follow it, whether
        // the window is on screen or not.
        case WindowMessages::UpdateTaskView: RzPanelMulti->RefreshTaskView(QString()); break;
        case WindowMessages::GetMultiExec:
            RzPanelMulti->RefreshTaskView(QString());
            scheduler_->ComputeMultiExec();
            break;
        case WindowMessages::StartSingleExec: RzPanelSingle->RestoreSingleTask(); break;
        default: break;
        }
    });
    qCDebug(lcMessages) << "message handled:" << number;
}

QString TFormMain::StoreFileLine() const
{
    return Text(txFileLine).arg(QString::fromStdString(RegistryStore::DatabaseFile().string()));
}

QString TFormMain::FaultText(const std::exception& error) const
{
    if (const auto* storeError = dynamic_cast<const StoreError*>(&error))
        return StoreFaultText(*storeError, [this](int number) { return Text(number); });
    return QString::fromUtf8(error.what());
}

void TFormMain::RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const StoreWriteError& e) {
        ReportFault(Text(txNotSaved).arg(FaultText(e)) + "\n\n" + StoreFileLine());
    } catch (const StoreError& e) {
        ReportFault(Text(txStoreValueBroken).arg(FaultText(e)) + "\n\n" + StoreFileLine());
    } catch (const std::exception& e) {
        ReportFault(Text(txUnexpected).arg(QString::fromStdString(e.what())));
    }
}

void TFormMain::TrayShowClick()
{
    // A Wayland client can neither take its window out of the minimised state nor raise it, but
    // a window that is mapped anew comes up in front and takes the focus.
    if (OnWayland() && (isMinimized() || !isActiveWindow()))
        hide();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TFormMain::TrayExitClick()
{
    MayClose = true;
    EndWithCode(0);
}

void TFormMain::EndWithCode(int code)
{
    if (!ending_)
        exitCode_ = code;
    ending_ = true;
    // Queued: during start-up the event loop does not run yet, and an event under way finishes.
    QMetaObject::invokeMethod(qApp, [code = exitCode_] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void TFormMain::MyImgButtonCloseClick()
{
    // Without a tray there would be no way back to a hidden window.
    if (!TrayIconShown()) {
        MyImgButtonMinimizeClick();
        return;
    }
    if (IsFirstStart && !TrayInfoShown) {
        ShowTrayBalloon(Text(txMinimizedTitle), Text(txMinimizedToTray) + "\n\n" + Text(txExitFromTray), 15000);
        TrayInfoShown = true;
    }
    hide();
}

bool TFormMain::TrayIconShown() const
{
    return TrayIcon && TrayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TFormMain::ShowTrayBalloon(const QString& title, const QString& message, int milliseconds)
{
    // Without a tray, Qt would show the balloon beside an icon nobody can see, or not at all.
    if (TrayIconShown())
        TrayIcon->showMessage(title, message, QSystemTrayIcon::Information, milliseconds);
}

void TFormMain::MyImgButtonMinimizeClick()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (MayClose) {
        event->accept();
        return;
    }
    event->ignore();
    MyImgButtonCloseClick();
}

void TFormMain::EndOnSignals()
{
    // The session's end (the session manager quits the application), SIGTERM or SIGHUP: an
    // orderly exit. A session save alone is no reason to go. The filter also notes how the user
    // works (PageFocusReason).
    qApp->installEventFilter(this);
    connect(new EndSignals(this), &EndSignals::EndRequested, this, [this] { TrayExitClick(); });
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // Whether the user works by keys or by the mouse, for where the focus lands on a new page.
    if (event->type() == QEvent::KeyPress)
        lastInputByKey_ = true;
    else if (event->type() == QEvent::MouseButtonPress)
        lastInputByKey_ = false;
    // A quit closes every window first; ours would refuse and stay in the tray.
    if (watched == qApp && event->type() == QEvent::Quit)
        MayClose = true;
    return QWidget::eventFilter(watched, event);
}

void TFormMain::ShowAfterStart()
{
    if (showAtStart_)
        show();
    else if (!TrayIconShown())
        showMinimized();
}

void TFormMain::AbandonStartUp()
{
    delete receiver_;
    receiver_ = nullptr;
    RzPanelSingle->Halt();
    scheduler_->Halt();
    hide();
    if (TrayIcon)
        TrayIcon->hide();
}

void TFormMain::AnnounceCrashReports()
{
    const QStringList reports = CrashHandler::CollectNewReports(AppDataDir + "crash/");
    if (reports.isEmpty())
        return;
    auto* box = new QMessageBox(QMessageBox::Information, Text(txCrashTitle), Text(txCrashOccurred) + "\n\n" + reports.join("\n"),
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->show();
}

}  // namespace horalux
