// Next-run figures: calls per second of the rule of each repeat kind, with "now" moving over a
// year and through the day so that every branch of a rule is taken, and one full calculation
// through the store for comparison.
#include "core/NextExec.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace horalux;

namespace {

// 1,024 moments from 2027-12-20 on, a little over eight hours apart: they cross month ends, the
// turn of the year and 29 February 2028, before and after the time of the rules.
const std::vector<TDateTime>& Nows()
{
    static const std::vector<TDateTime> nows = [] {
        std::vector<TDateTime> v;
        const TDateTime start = EncodeDateTime({{2027, 12, 20}, {0, 0, 0, 0}});
        for (int i = 0; i < 1024; ++i)
            v.push_back(start + i * (8.0 / 24 + 7.0 / 1440));
        return v;
    }();
    return nows;
}

TaskSchedule Rule(std::int32_t kind)
{
    TaskSchedule s;
    s.Type = 1;
    s.TypeMulti = kind;
    s.MultiTime = EncodeTime({10, 0, 45, 0});
    s.MultiDay = 4;
    s.MultiDays1 = 4;
    s.MultiDays2 = 0;
    s.MultiMonthly = 30;  // the 31st: the longest search of the monthly rule
    s.MultiYearly = EncodeDate({2024, 2, 29});
    return s;
}

void RunRule(benchmark::State& state, const TaskSchedule& schedule)
{
    const std::vector<TDateTime>& nows = Nows();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextExecAfter(schedule, nows[i]));
        i = (i + 1) % nows.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OneTime(benchmark::State& state)
{
    TaskSchedule s = Rule(0);
    s.Type = 0;
    s.SingleDate = EncodeDate({2028, 3, 1});
    s.SingleTime = EncodeTime({10, 0, 0, 0});
    RunRule(state, s);
}
BENCHMARK(BM_OneTime);

void BM_Daily(benchmark::State& state) { RunRule(state, Rule(RepeatKind::Daily)); }
BENCHMARK(BM_Daily);

void BM_WeeklyOnFriday(benchmark::State& state) { RunRule(state, Rule(RepeatKind::Weekly)); }
BENCHMARK(BM_WeeklyOnFriday);

void BM_FridayToMonday(benchmark::State& state) { RunRule(state, Rule(RepeatKind::WeekdayRange)); }
BENCHMARK(BM_FridayToMonday);

void BM_MonthlyOn31st(benchmark::State& state) { RunRule(state, Rule(RepeatKind::Monthly)); }
BENCHMARK(BM_MonthlyOn31st);

void BM_MonthlyOnLastDay(benchmark::State& state)
{
    TaskSchedule s = Rule(RepeatKind::Monthly);
    s.MultiMonthly = MonthlyOnLastDay;
    RunRule(state, s);
}
BENCHMARK(BM_MonthlyOnLastDay);

void BM_YearlyOn29February(benchmark::State& state) { RunRule(state, Rule(RepeatKind::Yearly)); }
BENCHMARK(BM_YearlyOn29February);

// The whole calculation as the wizard and the dispatch make it: open the task key read-only,
// read its rule, apply it.
void BM_CalcNextExecThroughTheStore(benchmark::State& state)
{
    static TempFolder folder;
    RegistryStore::UseDatabase(folder / "registry.db");
    {
        RegistryStore store;
        store.OpenKey(keys::TaskKey("Arzt"), true);
        store.WriteInteger(TaskRecord::Type, 1);
        store.WriteInteger(TaskRecord::TypeMulti, RepeatKind::WeekdayRange);
        store.WriteTime(TaskRecord::MultiTime, EncodeTime({10, 0, 0, 0}));
        store.WriteInteger(TaskRecord::MultiDays1, 4);
        store.WriteInteger(TaskRecord::MultiDays2, 0);
    }
    const std::vector<TDateTime>& nows = Nows();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalcNextExec("Arzt", nows[i]));
        i = (i + 1) % nows.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcNextExecThroughTheStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
