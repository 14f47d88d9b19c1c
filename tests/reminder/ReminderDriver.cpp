// The reminder window's closing step without a screen, for the tests that kill it or run many at
// once. The store is the one of the XDG folders given, never the user's.
//
//   reminder_driver loop DELAY_MS
//     A user who never stops closing reminders, with every value write slowed down by DELAY_MS:
//     the daily task "Arzt" is snoozed (its NextExec written anew), then the finished one-time task
//     "Einmal" is closed unticked (its key deleted) and put back whole for the next round. Prints
//     "saving TITLE" before each closing step and "saved TITLE" after it. The kill test ends it
//     with SIGKILL at random moments. A key delete is slowed down too, between its values and its
//     key, so that kills land in the middle of it.
//
//   reminder_driver snooze TITLE MINUTES
//     One reminder of TITLE with "Nochmals erinnern in MINUTES Minuten" ticked. Prints "ready",
//     then waits for SIGTERM and ends as the real reminder does at the end of the session: it
//     saves the snooze and tells the main program.
#include "controls/AccessibleControls.h"
#include "controls/MyCheckBox.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "platform/EndSignals.h"
#include "platform/Folders.h"
#include "reminder/UnitRemind.h"
#include "tests/support/GivenUserFolders.h"

#include <QApplication>
#include <QSpinBox>

#include <cstdio>
#include <cstdlib>

using namespace horalux;

namespace {

void Say(const char* what, const QString& title)
{
    std::printf("%s %s\n", what, qPrintable(title));
    std::fflush(stdout);
}

// Closes the reminder of `title` as the user does, the snooze ticked or not.
void CloseReminder(const QString& runtime, const QString& title, int snoozeMinutes)
{
    TFormRemind form(runtime);
    form.FormCreate({"/task=\"" + title + "\""});
    if (snoozeMinutes > 0) {
        form.RzSpinnerRepeat->setValue(snoozeMinutes);
        form.MyCheckBoxRepeat->SetChecked(true);
    }
    form.show();
    Say("saving", title);
    form.close();
    Say("saved", title);
}

// "Einmal" made again from the values of "Arzt", as a one-time task that has fired and is deleted
// once its reminder closes; in one transaction, so that a kill leaves it whole or absent.
void PutBackOneTimeTask()
{
    RegistryStore::WriteAtomically([] {
        RegistryStore from;
        if (!from.OpenKeyReadOnly(keys::TaskKey("Arzt")))
            return;
        const std::vector<StoreValue> values = from.GetValues();
        from.CloseKey();
        RegistryStore to;
        to.OpenKey(keys::TaskKey("Einmal"), true);
        for (const StoreValue& value : values)
            to.WriteValue(value);
        to.WriteInteger(TaskRecord::Type, 0);
        to.WriteBool(TaskRecord::SingleDelete, true);
        to.WriteDateTime(TaskRecord::NextExec, 0);
        to.CloseKey();
    });
}

int Loop(const QString& runtime, int delayMs)
{
    RegistryStore::SlowWritesForTesting(delayMs);
    for (int round = 0;; ++round) {
        CloseReminder(runtime, "Arzt", 1 + round % 2);
        if (!RegistryStore().KeyExists(keys::TaskKey("Einmal"))) {
            // The test's own preparation, not the reminder's work: not slowed down.
            RegistryStore::SlowWritesForTesting(0);
            PutBackOneTimeTask();
            RegistryStore::SlowWritesForTesting(delayMs);
        }
        CloseReminder(runtime, "Einmal", 0);
    }
}

int SnoozeOnEnd(const QString& runtime, const QString& title, int minutes)
{
    TFormRemind form(runtime);
    QObject::connect(new EndSignals(&form), &EndSignals::EndRequested, &form, &TFormRemind::EndWithoutAsking);
    form.FormCreate({"/task=\"" + title + "\""});
    if (form.IsEnding())
        return 1;
    form.RzSpinnerRepeat->setValue(minutes);
    form.MyCheckBoxRepeat->SetChecked(true);
    form.show();
    Say("ready", title);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!HasTestsOwnUserFolders())
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallAccessibleControls();
    const QStringList args = QApplication::arguments();
    // As the reminder program sets them up.
    RegistryStore::UseDatabase(Folders::StoreFile());
    RegistryStore::UseBusyTimeout(1000);
    const QString runtime = Folders::RuntimeFolder();
    if (args.size() == 3 && args[1] == "loop")
        return Loop(runtime, args[2].toInt());
    if (args.size() == 4 && args[1] == "snooze")
        return SnoozeOnEnd(runtime, args[2], args[3].toInt());
    std::fprintf(stderr, "usage: reminder_driver loop DELAY_MS | snooze TITLE MINUTES\n");
    return 2;
}
