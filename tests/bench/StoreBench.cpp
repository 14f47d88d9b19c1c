// Store figures: one task read, one value written, and the earliest-time search over 10,000
// tasks, key by key (enumerate the task keys, open each and read "NextExec") and in one pass.
#include "core/Dispatch.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace horalux;

namespace {

constexpr int TaskCount = 10'000;

// One store with 10,000 tasks for the whole run; making it takes a few seconds.
const TempFolder& PopulatedStore()
{
    // The folder and the filled flag are static, so every benchmark shares one store of 10,000
    // tasks. The store is pointed at this database on every call, but it is filled only on the
    // first call.
    static TempFolder folder;
    static bool filled = false;
    RegistryStore::UseDatabase(folder / "registry.db");
    if (!filled) {
        RegistryStore store;
        for (int i = 0; i < TaskCount; ++i) {
            store.OpenKey(keys::TaskKey("Task " + std::to_string(i)), true);
            // Tasks lie one minute (1/1440 of a day) apart, starting at 46369.5: task 0 gets
            // 46369.5, and task 1440 gets 46370.5, exactly one day later.
            store.WriteDateTime(TaskRecord::NextExec, 46369.5 + i / 1440.0);
        }
        filled = true;
    }
    return folder;
}

void BM_OpenTaskKeyAndReadOneValue(benchmark::State& state)
{
    PopulatedStore();
    const std::string key = keys::TaskKey("Task 4711");
    for (auto _ : state) {
        // A new store object opens the key in every iteration, so the figure includes the open as
        // well as the read.
        RegistryStore store;
        store.OpenKeyReadOnly(key);
        benchmark::DoNotOptimize(store.ReadDateTime(TaskRecord::NextExec));
    }
}
BENCHMARK(BM_OpenTaskKeyAndReadOneValue);

void BM_WriteOneValue(benchmark::State& state)
{
    PopulatedStore();
    const std::string key = keys::TaskKey("Task 4711");
    // Each iteration adds 0.001 before writing, so every write stores a value that differs from
    // the last one.
    double moment = 46369.5;
    for (auto _ : state) {
        RegistryStore store;
        store.OpenKey(key, false);
        store.WriteDateTime(TaskRecord::LastExec, moment += 0.001);
    }
}
BENCHMARK(BM_WriteOneValue)->Unit(benchmark::kMicrosecond);

void BM_EnumerateTasksAndReadNextExec(benchmark::State& state)
{
    PopulatedStore();
    for (auto _ : state) {
        RegistryStore store;
        std::vector<std::string> titles;
        if (store.OpenKey(keys::Tasks, false))
            store.GetKeyNames(titles);
        // The list of key names is taken first and the Tasks key is closed, and only then is each
        // task key opened one by one.
        store.CloseKey();
        double earliest = 0;
        for (const std::string& title : titles) {
            // Tasks whose key does not open, or which hold no NextExec, are left out of the
            // search.
            if (!store.OpenKey(keys::TaskKey(title), false) || !store.ValueExists(TaskRecord::NextExec))
                continue;
            const double next = store.ReadDateTime(TaskRecord::NextExec);
            // A stored 0 means no next run and is ignored, and an earliest of 0 means nothing has
            // been found yet. For example, the values 46369.6, 0 and 46369.5 give 46369.5.
            if (next > 0 && (earliest == 0 || next < earliest))
                earliest = next;
        }
        benchmark::DoNotOptimize(earliest);
        // The counter is set inside the loop, so it reports the count of the last iteration.
        state.counters["tasks"] = static_cast<double>(titles.size());
    }
}
BENCHMARK(BM_EnumerateTasksAndReadNextExec)->Unit(benchmark::kMillisecond);

// The same search as the program makes it: one value of every task in one pass.
void BM_ReadNextExecOfAllTasksInOnePass(benchmark::State& state)
{
    PopulatedStore();
    for (auto _ : state) {
        RegistryStore store;
        double earliest = 0;
        std::size_t tasks = 0;
        if (store.OpenKeyReadOnly(keys::Tasks)) {
            for (const SubkeyValue& task : store.GetSubkeyValues(TaskRecord::NextExec)) {
                ++tasks;
                // Subkeys without a NextExec value are still counted as tasks but are not
                // compared.
                if (!task.value)
                    continue;
                const double next = RegistryStore::DateTimeOf(*task.value, keys::TaskKey(task.subkey));
                if (next > 0 && (earliest == 0 || next < earliest))
                    earliest = next;
            }
        }
        benchmark::DoNotOptimize(earliest);
        state.counters["tasks"] = static_cast<double>(tasks);
    }
}
BENCHMARK(BM_ReadNextExecOfAllTasksInOnePass)->Unit(benchmark::kMillisecond);

// The task tick when its moment has come: 10,000 tasks, one of them due.
struct SilentActions : DispatchActions {
    // These actions do nothing, so the timed part is the scan alone.
    void PlayAlarmSound(const std::string&) override {}
    void LaunchReminder(const std::string&) override {}
    void LaunchReminderOnceWritten(const std::string&) override {}
    void RefreshTaskView(const std::string&) override {}
    // Failures are rethrown instead of reported, so a broken read or write ends the run rather
    // than being timed as a normal tick.
    void ReportUnreadable(const std::string&, const std::exception& error) override { throw error; }
    void ReportUnsaved(const StoreWriteError& refusal) override { throw refusal; }
};

void BM_ScanWithOneDueTask(benchmark::State& state)
{
    PopulatedStore();
    // 46369.4 lies a tenth of a day before task 0 at 46369.5, so no stored task is due at this
    // moment.
    const TDateTime now = 46369.4;  // before every task of the store
    const std::string due = keys::TaskKey("Due now");
    SilentActions actions;
    PendingWrites pending;
    LeftOutTasks leftOut;
    for (auto _ : state) {
        // The due task is written outside the timing, with its NextExec set to now, so each timed
        // scan starts from the same state.
        state.PauseTiming();
        {
            RegistryStore store;
            store.OpenKey(due, true);
            store.WriteInteger(TaskRecord::Type, 1);
            store.WriteInteger(TaskRecord::TypeMulti, 0);
            store.WriteTime(TaskRecord::MultiTime, 0.4);
            store.WriteDateTime(TaskRecord::NextExec, now);
        }
        state.ResumeTiming();
        ScanDueTasks({PassesOf(now).first, now}, actions, pending, leftOut);
    }
}
BENCHMARK(BM_ScanWithOneDueTask)->Unit(benchmark::kMillisecond);

void BM_ComputeMultiExec(benchmark::State& state)
{
    PopulatedStore();
    // The result can be compared with the two hand-written searches above on the same 10,000
    // tasks.
    for (auto _ : state)
        benchmark::DoNotOptimize(FindEarliestNextExec().earliest);
}
BENCHMARK(BM_ComputeMultiExec)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
