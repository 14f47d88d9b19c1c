// Task list figures with 10,000 tasks in the store: building the list, bringing every row up to
// date, adding the row of a new task into the sorted list, and the wizard's whole "Fertig" for a
// new task.
//
// Each figure comes twice: with the window hidden (the list as start-up builds it, before the
// window is shown) and with the window on screen and the task list page up, where the time
// includes what Qt does after the call returns before the user sees the result: the deferred
// layout of the rows and one paint.
#include "controls/AccessibleControls.h"
#include "controls/MyTimer.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "platform/LocalClock.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep2.h"
#include "shell/TaskScheduler.h"
#include "shell/TaskWizard.h"
#include "shell/UnitMain.h"
#include "tests/support/PrivateHome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

using namespace horalux;

namespace {

constexpr int TaskCount = 10'000;
// Tomorrow, the first day over which the tasks' next reminders spread: a running program's next
// reminders lie ahead, and none may come due while the figures are taken.
TDateTime FirstDay = 0;

// Titles as people type them, in every letter case, so that sorting has the work it has on a real
// list. The wizard takes nothing but ASCII letters, digits, spaces, "-", "." and "_" in a title,
// and at most 30 of them.
constexpr std::array Subjects{
    "Arzt", "zahnarzt", "Muell", "altpapier", "Blumen", "Oelwechsel", "Geburtstag", "steuer",
    "Uebungen", "Rechnung", "YOGA", "ananas", "Birne", "Zeitung", "E-Mail", "TUEV",
    "waesche", "Backup", "Aepfel", "Strom", "miete", "Impfung", "Friseur", "Elternabend",
};
constexpr std::array Actions{
    "Termin", "abholen", "giessen", "bezahlen", "Mama anrufen", "kuendigen", "pruefen", "rausbringen",
    "bestellen", "Erinnerung", "verlaengern", "ablesen", "sichern", "vorbereiten", "nachsehen",
};

std::string MixedCase(std::string title, std::mt19937& random)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    switch (random() % 4) {
    case 0: break;  // as typed
    case 1: std::transform(title.begin(), title.end(), title.begin(), lower); break;
    case 2: std::transform(title.begin(), title.end(), title.begin(), upper); break;
    default: title[0] = upper(title[0]); break;
    }
    return title;
}

// The number makes each title unique, also without regard to letter case, as the store needs.
std::string TitleOf(int number, std::mt19937& random)
{
    std::string title = std::string(Subjects[random() % Subjects.size()]) + " " + Actions[random() % Actions.size()];
    switch (random() % 3) {
    case 0: return MixedCase(title, random) + " " + std::to_string(number);
    case 1: return std::to_string(number) + ". " + MixedCase(title, random);
    default: return MixedCase(title, random) + " - " + std::to_string(number);
    }
}

// 10,000 repeating tasks as the wizard writes them. Their next reminders spread over the coming
// year at any minute of the day, one in twenty is switched off, and about half have fired in the
// past year.
void FillStore()
{
    std::mt19937 random(4711);
    RegistryStore::WriteAtomically([&] {
        RegistryStore store;
        for (int i = 0; i < TaskCount; ++i) {
            store.OpenKey(keys::TaskKey(TitleOf(i, random)), true);
            store.WriteString(TaskRecord::Text, "Nicht vergessen: Aufgabe " + std::to_string(i));
            store.WriteBool(TaskRecord::Fetch, true);
            store.WriteBool(TaskRecord::Visual, true);
            store.WriteBool(TaskRecord::Acustic, i % 3 != 0);
            store.WriteString(TaskRecord::Soundfile, "Alarm1");
            store.WriteInteger(TaskRecord::Type, 1);
            store.WriteInteger(TaskRecord::TypeMulti, static_cast<int>(random() % 5));
            store.WriteDate(TaskRecord::SingleDate, FirstDay);
            store.WriteTime(TaskRecord::SingleTime, 0.5);
            store.WriteBool(TaskRecord::SingleDelete, true);
            const TDateTime minute = static_cast<double>(random() % 1440) / 1440.0;
            store.WriteTime(TaskRecord::MultiTime, minute);
            store.WriteInteger(TaskRecord::MultiDay, static_cast<int>(random() % 7));
            store.WriteInteger(TaskRecord::MultiDays1, 0);
            store.WriteInteger(TaskRecord::MultiDays2, 4);
            store.WriteInteger(TaskRecord::MultiMonthly, static_cast<int>(random() % 32));
            store.WriteDate(TaskRecord::MultiYearly, FirstDay + static_cast<double>(random() % 365));
            const bool off = random() % 20 == 0;
            const TDateTime next = off ? 0 : FirstDay + static_cast<double>(random() % 365) + minute;
            store.WriteDateTime(TaskRecord::NextExec, next);
            if (random() % 2 == 0)
                store.WriteDateTime(TaskRecord::LastExec, FirstDay - 1 - static_cast<double>(random() % 365) + minute);
        }
    });
}

// The main window of the whole run, built as the program builds it; its task list page is the one
// on show whenever the window is.
TFormMain* form = nullptr;
TPanelMulti* Panel()
{
    return form->RzPanelMulti;
}

// Puts the window on screen or takes it off, as the benchmark's "shown" argument asks, with
// everything that causes done before the timing starts.
void ShowWindow(bool shown)
{
    if (shown) {
        form->ShowPanel(Panel());
        form->show();
    } else {
        form->hide();
    }
    QCoreApplication::processEvents();
}

// After the call: with the window on screen, what Qt does before the user sees the change.
void SettleIfShown(bool shown)
{
    if (shown)
        QCoreApplication::processEvents();
}

void BM_FillTaskView(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    ShowWindow(shown);
    QTreeWidget* list = Panel()->RzListViewMulti;
    for (auto _ : state) {
        // Start-up fills an empty list; removing last run's rows is not part of that.
        state.PauseTiming();
        list->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Panel()->FillTaskView();
        SettleIfShown(shown);
    }
    state.counters["rows"] = list->topLevelItemCount();
}
BENCHMARK(BM_FillTaskView)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RefreshWholeTaskView(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    ShowWindow(shown);
    Panel()->FillTaskView();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        Panel()->RefreshTaskView(QString());
        SettleIfShown(shown);
    }
    state.counters["rows"] = Panel()->RzListViewMulti->topLevelItemCount();
}
BENCHMARK(BM_RefreshWholeTaskView)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// New titles spread over the alphabet, so the row lands at the top, in the middle and at the end.
const std::array NewTitles{
    QStringLiteral("Abfall rausbringen"), QStringLiteral("muelltonne Putzen"), QStringLiteral("Zaehlerstand ablesen"),
    QStringLiteral("uebergabe vorbereiten"), QStringLiteral("Kfz-Steuer"), QStringLiteral("yoga kurs"),
};

void BM_AddTaskRow(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    ShowWindow(shown);
    Panel()->FillTaskView();
    QCoreApplication::processEvents();
    std::size_t next = 0;
    for (auto _ : state) {
        const QString& title = NewTitles[next++ % NewTitles.size()];
        Panel()->AddTaskRow(title, FirstDay + 100.5);
        SettleIfShown(shown);
        state.PauseTiming();
        Panel()->RemoveTaskRow(title);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = Panel()->RzListViewMulti->topLevelItemCount();
}
// A fixed count: taking the row out again between runs costs far more than adding it, and the
// library's own choice of count would spend most of a minute on that.
BENCHMARK(BM_AddTaskRow)->ArgName("shown")->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMillisecond);

bool StoredTaskExists(const QString& title)
{
    RegistryStore store;
    return store.KeyExists(keys::TaskKey(title.toStdString()));
}

// The wizard's "Fertig" for a new task, as the button runs it: the task stored in one
// transaction, its row added where it sorts, the list page shown again and the earliest reminder
// of all tasks looked up anew. The wizard is opened and its title typed before the timing starts.
void BM_FinishNewTask(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    ShowWindow(shown);
    Panel()->FillTaskView();
    QCoreApplication::processEvents();
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString& title = NewTitles[next++ % NewTitles.size()];
        form->Wizard().MyImgButtonMultiAddClick();
        form->RzPanelMultiStep2->RzEditMultiStep2SettingsTitle->setText(title);
        QCoreApplication::processEvents();
        // A title the wizard cuts, or one the store holds already, would end in a modal warning.
        if (form->RzPanelMultiStep2->Title() != title || StoredTaskExists(title)) {
            state.SkipWithError("the wizard does not take the new title as it is");
            break;
        }
        state.ResumeTiming();

        form->RunGuarded([] { form->Wizard().MyImgButtonMultiStep2FinishClick(); });
        SettleIfShown(shown);

        state.PauseTiming();
        // A Finish that stored nothing or added no row would make a flattering figure.
        const bool finished =
            form->VisiblePanel() == Panel() && Panel()->Titles().count(title) == 1 && StoredTaskExists(title);
        RegistryStore store;
        store.DeleteKey(keys::TaskKey(title.toStdString()));
        Panel()->RemoveTaskRow(title);
        // The task tick would scan 10,000 tasks every second in the middle of the timed part.
        form->Scheduler().MyTimer32Multi->SetEnabled(false);
        QCoreApplication::processEvents();
        if (!finished) {
            state.SkipWithError("Finish did not store the task and show its row");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = Panel()->RzListViewMulti->topLevelItemCount();
}
BENCHMARK(BM_FinishNewTask)->ArgName("shown")->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The store and everything Qt keeps in the user's folders stay in a folder of this run.
    QTemporaryDir home;
    if (!UsePrivateHome(home)) {
        std::fprintf(stderr, "cannot make a private home folder\n");
        return 1;
    }
    RegistryStore::UseDatabase(QFile::encodeName(home.filePath("config/registry.db")).toStdString());
    // The program's users sort and read dates the German way.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QApplication app(argc, argv);
    InstallAccessibleControls();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    FirstDay = std::floor(LocalNow().local) + 1;
    FillStore();
    auto window = std::make_unique<TFormMain>(false, home.filePath("runtime"));
    form = window.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form = nullptr;
    return 0;
}
