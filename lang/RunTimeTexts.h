#pragma once

#include <QObject>
#include <QStringList>

namespace horalux {

// The numbered texts that code shows at run time (messages, list rows, menus). They live on the
// main window as the component "ListBoxLangStrings" with the string list "Items", so a language
// file translates them by the keys "ListBoxLangStrings_Items[N]" like any other text of the
// window. Code reads text N after the translation has run, never from a copy, and names it by
// what it says: the numbers are the language files' and never change.
enum TRunTimeText : int {
    txReminderTextCaption = 0,  // "Erinnerungstext:"
    txReminderTextLimit = 1,    // "(max. 250 Zeichen)"
    txClockLeftButton = 2,      // the time editors' hint, in four lines
    txClockHourHand = 3,
    txClockRightButton = 4,
    txClockMinuteHand = 5,
    txFileNotReplaced = 6,      // a left-over download that cannot be removed; its file follows
    txDisabled = 7,             // a task's next run when it has none
    txFailed = 8,               // the available version when the check failed
    txVersionUnknown = 9,
    txNewVersion = 10,          // the bottom bar's label and the balloon's title
    txNewerVersionBalloon = 11,
    txNewerVersion = 12,
    txNoNewerVersion = 13,
    txDownloadFailed = 14,
    txDownload = 15,            // the update button while no download runs
    txKilobytesOf = 16,         // the download's progress: "<n>" txKilobytesOf "<size>" txDownloaded
    txDownloaded = 17,
    txVersionPrefix = 18,       // the bottom bar's label before the installed version
    txNotRunYet = 19,           // a task's last run before its first
    txUntitled = 20,            // a new task's title
    txMinimizedTitle = 21,      // the first close to the tray: a balloon of three lines
    txMinimizedToTray = 22,
    txExitFromTray = 23,
    txDeleteTask = 24,          // the question, the title, then txDeleteForGood
    txDeleteForGood = 25,
    txTitleTaken = 26,
    txChooseOtherTitle = 27,
    txCancel = 28,              // the update button while a download runs
    txChecking = 29,
    txColumnTitle = 30,         // the task list's columns
    txColumnNextExec = 31,
    txColumnLastExec = 32,
    txTrayShow = 33,            // the tray menu
    txTrayExit = 34,
    txOwnSoundFile = 35,        // the sound lists' last entry
    txCrashTitle = 39,          // the crash handler's ten texts, txCrashTitle to txCrashLast,
    txCrashOccurred = 40,       // of which the window's note on new crash reports uses two
    txCrashLast = 48,
    // The lines after the crash texts. They were added after the first 49, whose numbers language
    // files have used for long, so they keep those numbers free.
    txChannelDeaf = 49,       // no messages from other programs can arrive
    txTaskUnreadable = 50,    // %1 task title, %2 why
    txTasksUnreadable = 51,   // %1 why
    txSoundFailed = 52,       // %1 file, %2 why
    txNotSaved = 53,          // %1 why
    txRetrying = 54,          // second line after txNotSaved while writes wait
    txStoreValueBroken = 55,  // %1 why
    txFileLine = 56,          // %1 the store's file
    txUnexpected = 57,        // %1 what
    txTaskDisabled = 58,      // %1 task title, %2 why
    txStoreCannotOpen = 59,
    txReasonLine = 60,        // %1 why
    txStoreBusy = 61,         // %1 why
    txStoreBroken = 62,
    txNameMinimize = 63,      // what a screen reader reads for the picture-only controls
    txNameClose = 64,
    txNameWebLink = 65,
    txNameTaskList = 66,
    txSoundReplaced = 67,     // second line after txSoundFailed when the default sound plays instead
    txTitleRefused = 68,      // %1 the characters a task title may not hold, as they were typed
    txPastFires = 69,         // a one-time task's moment has passed, and it is caught up
    txPastPassedOver = 70,    // the same without catching up
    txNoRuntimeFolder = 71,   // a start that cannot make its runtime folder; the reason follows
    txCannotTellRunning = 72, // a start that cannot tell whether another one runs; the reason follows
    txReminderStoreUnreadable = 73,
    // What a store fault is, by its kind (StoreFaultText).
    txFaultValueMissing = 74,
    txFaultWrongKind = 75,
    txFaultBadKeyPath = 76,
    txFaultKeyTooLong = 77,
    txFaultValueTooLarge = 78,
    txFaultReadOnly = 79,
    txFaultTitleNotCarried = 80,
    txFaultCannotOpen = 81,
    txFaultNotAStore = 82,
    txFaultDamaged = 83,
    txFaultBusy = 84,
    txFaultDiskFull = 85,
    txFaultInputOutput = 86,
    txFaultOther = 87,
    txFaultKey = 88,          // %1 the key a store fault names
    txFaultValue = 89,        // %1 the value a store fault names
    // The pop-ups of the time and date editors, and what a screen reader reads for the clock and
    // for the countdown's display.
    txClockSet = 90,
    txClockAm = 91,
    txClockPm = 92,
    txNameClockFace = 93,
    txNameClockOpen = 94,
    txCalendarToday = 95,
    txCalendarReset = 96,
    txNameCountdown = 97,     // %1 the time the display shows
};

class TRunTimeTexts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
public:
    static constexpr int Count = 98;

    explicit TRunTimeTexts(QObject* parent = nullptr);

    QString Text(int number) const;
    QStringList Items() const { return items_; }
    // Keeps the table at its Count lines: a shorter list replaces only the lines it has.
    void SetItems(const QStringList& items);

    static QString EntryKey(int number);
    // Text `number` as the language file `fileName` has it for the main window, German where it
    // has none: for what a start says before any window exists.
    static QString FromFile(const QString& fileName, int number);

private:
    QStringList items_;
};

}  // namespace horalux
