// The multiplayer service's polling cost: one second of the 0.1 s tick on the run loop's virtual clock
// with ten active slots, a game entered and the loopback multiplayer server answering (lobby and move
// periods of 1 s, so every second carries one getGames of ten games and one getMoves). The CPU time of
// the client's thread in that second (the service, the run loop and libcurl all run on it) is set
// beside the same thread's CPU time for one bare getGames request to the same server from a second
// client (cpp-httplib's bare client) in the same iteration: `ratio` = the service's second ÷ one bare
// lobby request. A second holds that lobby request and a smaller move request, so a ratio near 2 says
// the ten ticks and the slots' bookkeeping cost little beside the requests themselves. The server's threads are left
// out of both: their heap and their SQLite work are the test server's, not the client road's
// (`process_cpu_per_second` gives the whole process for orientation).
#include <benchmark/benchmark.h>

#include <ctime>

#include "platform/foundation/RunLoop.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPNet.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "tests/support/MultiplayerPeer.h"

namespace gw {
namespace {

using Service = GWMultiplayerService;

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

void waitForReplies(RunLoop& loop) { test::waitForMultiplayerReplies(loop); }

void BM_PollingSecondWithTenSlots(benchmark::State& state) {
    RunLoop& loop = RunLoop::resetMain(RunLoop::ClockKind::Virtual);
    GWSettings::Initialize();
    server::MultiplayerServer::Options options;
    options.getGamesPeriod = 1;
    options.getMovesPeriod = 1;
    server::MultiplayerServer server(options);
    server.start();
    Service::setMasterUrlOverride(server.masterUrl());
    Service::setIdentitySource([] { return GWMultiplayerIdentity{"alice", "app", "token"}; });
    Service::initializeService();
    Service::setSlotArraySize(10);
    Service::internalStartProcessing();
    Service::startViewingGames();
    for (int i = 0; i < 10; ++i) Service::getSlot(static_cast<unsigned>(i))->createGame("tafl", Value::dict());
    test::MultiplayerPeer reference(server.serverUrl());
    reference.login("bob");
    for (int i = 0; i < 200 && Service::getNonEmptyGameSlotCount() < 10; ++i) {
        loop.advance(Service::kTickInterval);
        waitForReplies(loop);
    }
    for (int i = 0; i < 10; ++i) {
        GWMPLobbyAction find;
        find.clientSlotState = 2;
        find.slotIndex = static_cast<uint8_t>(i);
        find.gameDefinitionId = "tafl";
        reference.getGames({find});
    }
    for (int i = 0; i < 30; ++i) {
        loop.advance(Service::kTickInterval);
        waitForReplies(loop);
    }
    Service::enterGame(Service::getSlot(0));
    if (Service::getNonEmptyGameSlotCount() != 10 || !Service::getSlot(9)->isStarted()) state.SkipWithError("lobby not filled");

    double serviceCpu = 0, referenceCpu = 0, processCpu = 0;
    for (auto _ : state) {
        const double processStart = processCpuSeconds();
        const double start = threadCpuSeconds();
        for (int tick = 0; tick < 10; ++tick) {
            loop.advance(Service::kTickInterval);
            waitForReplies(loop);
        }
        const double middle = threadCpuSeconds();
        processCpu += processCpuSeconds() - processStart;
        benchmark::DoNotOptimize(reference.getGames());
        const double end = threadCpuSeconds();
        serviceCpu += middle - start;
        referenceCpu += end - middle;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["cpu_per_second"] = benchmark::Counter(serviceCpu / iterations);
    state.counters["process_cpu_per_second"] = benchmark::Counter(processCpu / iterations);
    state.counters["ratio"] = referenceCpu > 0 ? serviceCpu / referenceCpu : 0;
    state.counters["lobby_requests"] = static_cast<double>(server.handledCount("getGames"));
    Service::shutdownService();
    Service::setIdentitySource(nullptr);
    Service::setMasterUrlOverride(std::nullopt);
    server.stop();
    GWSettings::Shutdown();
}
BENCHMARK(BM_PollingSecondWithTenSlots)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gw
