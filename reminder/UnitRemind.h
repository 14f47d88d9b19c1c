#pragma once

#include "core/StoreError.h"
#include "core/WallClock.h"
#include "platform/CommandLine.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QSpinBox;

namespace horalux {

class TClickLabel;
class TDesktopNotification;
class TImageList;
class TMyCheckBox;
class TMyImgButton;
class TVirtualImage;
class TsmlFormLangRes;

// The texts that code sets (the ten of the crash report, the names a screen reader reads), carried
// through the translation as the list "Items" of the component "ListBoxLangStrings", so that a
// language file translates them with the window.
class TRemindLangStrings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
public:
    explicit TRemindLangStrings(QObject* parent = nullptr);

    QStringList Items() const { return items_; }
    // Keeps its lines: a shorter list replaces only the lines it has.
    void SetItems(const QStringList& items);

private:
    QStringList items_;
};

// The reminder window: the title and the text of one due reminder, either the countdown's
// ("/single") or one task's ("/task="), and the choice to be reminded again in some minutes.
// Whatever ends the program, the closing step writes the snooze or deletes a finished one-time
// task, and tells the running main program. Unless the user turned it off, the reminder is also a
// desktop notification, sent once the window is painted, whose actions answer it as the window
// does and which goes when the window goes.
class TFormRemind : public QWidget {
    Q_OBJECT
public:
    using TMode = CommandLine::TReminderMode;

    // `runtimeFolder` is where the main program's mailbox lies.
    explicit TFormRemind(const QString& runtimeFolder, QWidget* parent = nullptr);
    ~TFormRemind() override;

    // Reads the reminder that `arguments` (those after the program path) name and chooses the
    // language. Arguments naming no reminder, or a reminder that is not in the store, end the
    // program: IsEnding() then holds and nothing has been written. Store errors pass through to
    // the caller.
    void FormCreate(const QStringList& arguments);
    bool IsEnding() const { return ending_; }
    int ExitCode() const { return exitCode_; }

    // Chooses the program language and translates the window from its file: `name`.ini beside the
    // program (found without regard to letter case), else German; with no language file at all
    // the user is told and the program ends. The ten crash texts follow the language.
    void ApplyLanguage(QString name);

    // Tells the user why the reminder cannot be shown and ends the program with `code`. An end
    // signal (EndWithoutAsking) closes the message, or keeps it from showing at all.
    void EndWithMessage(const QString& text, int code);

    // Puts the window on screen, centred; its notification follows the first paint.
    void ShowCentred();
    // Sends the reminder's desktop notification over Bus(), without waiting for it.
    void ShowNotification();

    // The closing step: a snooze, else the deletion of a finished one-time task, else nothing;
    // then the message to the main program. Runs once. False, with `refusal` set, when the store
    // refused the write: then nothing was written and the step may run again.
    bool FormDestroy(std::optional<StoreError>* refusal = nullptr);
    bool ClosingDone() const { return closingDone_; }

    // Ends the program without asking anything: for SIGTERM, SIGHUP and the session's end, when
    // no one may be there to answer. A snooze the store refuses is tried a few times, then
    // reported on stderr.
    void EndWithoutAsking();

    void ImageRemindMouseDown(QMouseEvent* event);
    void ImageLinkClick();
    void MyImgButtonHelpClick();
    void MyImgButtonMinimizeClick();
    void MyImgButtonCloseClick();

    QStringList Arguments;
    QString TaskName;
    QString ProgLanguage;
    bool DeleteTask = false;
    // Whether the reminder is also a desktop notification (the setting "Notify").
    bool NotifyDesktop = true;
    TMode Mode = TMode::None;
    // The program folder, where the language files lie (the translation's folder); ends in "/".
    QString AppDir;
    // The clock of the snooze; tests set a clock of their own.
    std::function<Moment()> Now;
    // How often a refused write is tried before the user hears of it.
    int StoreAttempts = 3;
    // The same when no one can be asked (the session ends): then the choice is lost when the
    // store does not take it, so the store gets longer, as long as a session's end waits for a
    // program, while many programs write at once.
    int UnattendedStoreAttempts = 10;
    // The bus of the notification service; tests give one of their own.
    std::function<QDBusConnection()> Bus = [] { return QDBusConnection::sessionBus(); };

    TVirtualImage* ImageRemind = nullptr;
    QLabel* RzLabelTitle = nullptr;
    TClickLabel* ImageLink = nullptr;
    QLabel* ImageIcon = nullptr;
    TMyImgButton* MyImgButtonHelp = nullptr;
    TMyImgButton* MyImgButtonMinimize = nullptr;
    TMyImgButton* MyImgButtonClose = nullptr;
    TMyCheckBox* MyCheckBoxRepeat = nullptr;
    QPlainTextEdit* RzMemoText = nullptr;
    QSpinBox* RzSpinnerRepeat = nullptr;
    TRemindLangStrings* ListBoxLangStrings = nullptr;
    TsmlFormLangRes* smlFormLangResRemind = nullptr;
    TDesktopNotification* Notification = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateComponents();
    void ReadSingle();
    void ReadTask(const QString& title);
    void ReadSettings();
    void EndWithCode(int code);
    void Snooze(int minutes);
    void DeleteFinishedTask();
    // Runs the closing step until it lands, the attempts are used up, or the user gives up when
    // `mayAsk`; false when the window is to stay open. Once it has landed, the notification goes.
    bool FinishClosing(bool mayAsk);
    bool RunClosingStep(bool mayAsk);
    // The notification's actions: as the window's close, with or without its box ticked.
    void CloseAnswered(bool snooze);
    void BringForward();

    QString runtimeFolder_;
    bool ending_ = false;
    int exitCode_ = 0;
    bool closingDone_ = false;
    bool endWithoutAsking_ = false;
    bool notifyAfterPaint_ = false;
    int notifiedMinutes_ = 0;  // the minutes the notification's snooze names
    QMessageBox* startupMessage_ = nullptr;  // the message EndWithMessage shows, while it is open
};

}  // namespace horalux
