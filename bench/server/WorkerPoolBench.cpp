// KeyedWorkerPool taking back a queued task (a connection closed while its request waits for a
// worker) among many keys: a task is queued under a key of its own, behind those of `keys` keys, and
// taken back at once, with the workers busy so that nothing runs. `ratio` = the time of one such
// round among 10,000 keys ÷ among 10, in alternating batches within each iteration: near 1 when
// taking back costs no walk over the keys.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "server/http/KeyedWorkerPool.h"

namespace gw::server {
namespace {

using PoolClock = std::chrono::steady_clock;

// A pool whose one worker is held until the end, with a task queued under each of `keys` keys.
struct HeldPool {
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    KeyedWorkerPool pool{1, 4, 1u << 20};

    explicit HeldPool(int keys) {
        pool.enqueue("held", [this] {
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return done; });
        });
        for (int i = 0; i < keys; ++i) pool.enqueue("key-" + std::to_string(i), [] {});
    }
    ~HeldPool() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        released.notify_all();
        pool.shutdown();
    }
    // Rounds of queueing a task under a key of its own and taking it back; their time.
    double rounds(int count) {
        const auto start = PoolClock::now();
        for (int i = 0; i < count; ++i) {
            const uint64_t ticket = pool.enqueue("newcomer", [] {});
            benchmark::DoNotOptimize(pool.cancel("newcomer", ticket));
        }
        return std::chrono::duration<double>(PoolClock::now() - start).count();
    }
};

void BM_PoolCancelAmongManyKeys(benchmark::State& state) {
    HeldPool many(10000), few(10);
    double manyTime = 0, fewTime = 0;
    for (auto _ : state) {
        manyTime += many.rounds(1000);
        fewTime += few.rounds(1000);
    }
    state.counters["ratio"] = fewTime > 0 ? manyTime / fewTime : 0;
    state.counters["cancel_ns"] = manyTime / (static_cast<double>(state.iterations()) * 1000) * 1e9;
}
BENCHMARK(BM_PoolCancelAmongManyKeys);

}  // namespace
}  // namespace gw::server
