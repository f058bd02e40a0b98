#include <benchmark/benchmark.h>

#include "platform/foundation/RunLoop.h"

namespace gw {
namespace {

// Many timers with spread fire dates dispatched through a virtual clock: the cost of one firing.
void BM_TimerDispatch(benchmark::State& state) {
    const int timers = static_cast<int>(state.range(0));
    int64_t fired = 0;
    for (auto _ : state) {
        RunLoop loop(RunLoop::ClockKind::Virtual);
        for (int i = 0; i < timers; ++i)
            loop.performAfterDelay(0.001 * (i % 977), [&fired] { ++fired; });
        loop.advance(1.0);
    }
    state.SetItemsProcessed(fired);
}
BENCHMARK(BM_TimerDispatch)->Arg(100)->Arg(10000);

// A repeating timer: reschedule and fire.
void BM_RepeatingTimer(benchmark::State& state) {
    RunLoop loop(RunLoop::ClockKind::Virtual);
    int64_t fired = 0;
    loop.scheduleTimer(0.1, true, [&fired](Timer&) { ++fired; });
    for (auto _ : state) loop.advance(0.1);
    state.SetItemsProcessed(fired);
}
BENCHMARK(BM_RepeatingTimer);

}  // namespace
}  // namespace gw
