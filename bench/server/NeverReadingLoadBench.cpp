// Loads of clients that hold what the others need, against each loopback server (Gameweave,
// multiplayer, Marquee, Plaza; in this process on 127.0.0.1, its default options, the load in a
// process of its own), one iteration each, beside an honest client's requests from 127.0.0.1 with the
// same server without the load in the same run (5 s before it; a request each 20 ms at most; under the
// loads of few addresses, four such clients at once, so that a load that slows each request still
// leaves many to count; beside loads of thousands of addresses one, as the address with the most
// connections gives way first):
//   NeverReadReplies/<server>/<connections>: connections of two addresses (eight for a thousand) ask
//     for the server's largest reply held whole (the Gameweave server: a player's uploaded picture of
//     1 MiB) and never read it, opened again as soon as the server ends them; for 20 s the honest
//     client asks for that reply and a small one in turn, each on a connection of its own.
//   NeverReadCap/<server>: 100 addresses × 100 connections (the cap of 10,000) each pipeline 200
//     small GETs and never read (the server ends a connection after 100), opened again when ended;
//     the honest client makes small requests for 20 s, each on a connection of its own.
//   SlowHeadsOfManyAddresses: 12,000 connections over 6,000 addresses (past the Gameweave server's
//     cap) send a head a byte a second, opened again when dropped; the honest client as above.
//   StalledBodiesOfManyAddresses: 30 connections of each of 254 addresses stall 10 KiB of a 20 KiB
//     upload (more than the 64 MiB the Gameweave server holds), sent again when refused; the honest
//     client as above.
// Counters: `honest_answered` (the share of honest requests answered 2xx), `honest_median_ms`,
// `honest_max_ms` and `quiet_median_ms`, `quiet_max_ms` (the same without the load), `median_ratio`
// (the first median over the second), `rss_growth_mb` (the peak of the process's resident memory
// over what it was before the load), `load_opened` (connections the load opened, each re-opening
// counted). Give the server's process two cores (`taskset -c 0,1`): the load takes the others.
#include <poll.h>
#include <sys/mman.h>

#include <memory>
#include <vector>

#include "bench/server/LoadSupport.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/ServerState.h"
#include "server/marquee/MarqueeServer.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/plaza/PlazaServer.h"

namespace gw::server {
namespace {

using NeverClock = std::chrono::steady_clock;

// One of the four servers, running with its default options: where it listens, a GET it answers
// with a small reply and one with its largest reply held whole (the same where all are small).
struct NeverServer {
    int port = 0;
    std::string small, large;
    std::shared_ptr<void> running;
};

NeverServer neverStart(int which) {
    NeverServer served;
    if (which == 0) {
        auto gameweave = std::make_shared<GameweaveServer>();
        gameweave->start();
        std::vector<std::string> paths;
        for (size_t size : {size_t{1} << 20, size_t{1024}}) {
            const int64_t user = gameweave->state().users.create("Pictured").id;
            gameweave->state().database.execute("INSERT INTO profile_pictures (user_id, version, content) VALUES (?, 1, ?)",
                                                {user, std::string(size, 'j')});
            paths.push_back("/profile_pictures/" + std::to_string(user) + ".jpg");
        }
        served = {gameweave->port(), paths[1], paths[0], gameweave};
    } else if (which == 1) {
        auto multiplayer = std::make_shared<MultiplayerServer>();
        multiplayer->start();
        served = {multiplayer->port(), "/master", "/master", multiplayer};
    } else if (which == 2) {
        auto marquee = std::make_shared<MarqueeServer>();
        marquee->start();
        served = {marquee->port(), "/games/orbit/", "/games/orbit/", marquee};
    } else {
        auto plaza = std::make_shared<PlazaServer>(PlazaServer::Options{});
        served = {plaza->port(), "/translations/AppleToPzLocales.plist", "/translations/AppleToPzLocales.plist", plaza};
    }
    return served;
}

std::string neverGet(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// The honest client's requests over a span: how many were asked and answered, and how long each took.
struct NeverHonest {
    int asked = 0, answered = 0;
    std::vector<double> ms;

    // Asks for `paths` in turn, each on a connection of its own from 127.0.0.1, for `span`.
    void run(int port, const std::vector<std::string>& paths, NeverClock::duration span) {
        const auto end = NeverClock::now() + span;
        for (size_t i = 0; NeverClock::now() < end; ++i) {
            const auto start = NeverClock::now();
            const int fd = loadConnect(port, 1);
            bool closes = false;
            const int status = fd >= 0 && loadSendAll(fd, neverGet(paths[i % paths.size()])) ? loadReadReply(fd, closes) : 0;
            if (fd >= 0) ::close(fd);
            ++asked;
            answered += status / 100 == 2;
            ms.push_back(std::chrono::duration<double, std::milli>(NeverClock::now() - start).count());
            // A request each 20 ms at most, as a player's: each connection ends in TIME_WAIT on this
            // side, and 127.0.0.1 has some 28,000 ports for them.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(20));
        }
    }
    // The same from `clients` clients at once, their figures together.
    void runTogether(int clients, int port, const std::vector<std::string>& paths, NeverClock::duration span) {
        std::vector<NeverHonest> each(static_cast<size_t>(clients));
        std::vector<std::thread> threads;
        for (NeverHonest& client : each) threads.emplace_back([&client, port, &paths, span] { client.run(port, paths, span); });
        for (std::thread& thread : threads) thread.join();
        for (const NeverHonest& client : each) {
            asked += client.asked;
            answered += client.answered;
            ms.insert(ms.end(), client.ms.begin(), client.ms.end());
        }
    }
    double median() {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    double slowest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// A connection of the load: where it comes from, and what it sends first (whole, or but its last
// byte, then a byte a second when `trickle`).
struct NeverSlot {
    int fd = -1;
    int source = 0;
    size_t sent = 0;
};

// Runs in the load's process: keeps a connection open for each of `sources`, each sending `request`
// (all of it, or all but its last `held` bytes and then, with `trickle`, a byte of those a second) and
// never reading, opening it again once the server has ended it. Reports the connections opened
// through `opened` (shared with the parent). Never returns.
[[noreturn]] void neverLoad(int port, const std::vector<int>& sources, const std::string& request, size_t held, bool trickle,
                            std::atomic<long>* opened) {
    std::vector<NeverSlot> slots(sources.size());
    for (size_t i = 0; i < slots.size(); ++i) slots[i].source = sources[i];
    std::vector<pollfd> polled(slots.size());
    auto nextTrickle = NeverClock::now();
    while (true) {
        // Connections the server ended (refused, dropped, closed after its last reply) open again.
        for (size_t i = 0; i < slots.size(); ++i) {
            NeverSlot& slot = slots[i];
            if (slot.fd < 0) {
                slot.fd = loadConnect(port, slot.source, true);
                if (slot.fd < 0) continue;
                ++*opened;
                slot.sent = 0;
            }
            const size_t first = request.size() - held;
            while (slot.sent < first) {
                const ssize_t n = ::send(slot.fd, request.data() + slot.sent, first - slot.sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                slot.sent += static_cast<size_t>(n);
            }
            polled[i] = {slot.fd, POLLRDHUP, 0};
        }
        ::poll(polled.data(), polled.size(), 100);
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].fd >= 0 && (polled[i].revents & (POLLRDHUP | POLLHUP | POLLERR))) {
                ::close(slots[i].fd);
                slots[i].fd = -1;
            }
        if (trickle && NeverClock::now() >= nextTrickle) {
            nextTrickle += std::chrono::seconds(1);
            for (NeverSlot& slot : slots)
                if (slot.fd >= 0 && slot.sent + 1 < request.size() && ::send(slot.fd, &request[slot.sent], 1, MSG_NOSIGNAL) == 1) ++slot.sent;
        }
    }
}

// The honest client alone for 5 s, then beside `load` (started in a process of its own, given 2 s to
// connect) for 20 s; the counters.
void neverMeasure(benchmark::State& state, const NeverServer& server, const std::vector<std::string>& paths,
                  const std::function<void(std::atomic<long>*)>& load, int clients = 4) {
    NeverHonest quiet, loaded;
    quiet.run(server.port, paths, std::chrono::seconds(5));
    auto* opened = static_cast<std::atomic<long>*>(
        ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    new (opened) std::atomic<long>(0);
    LoadMemory memory;
    const pid_t child = loadFork([&] { load(opened); });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    loaded.runTogether(clients, server.port, paths, std::chrono::seconds(20));
    loadEnd(child);
    memory.report(state);
    state.counters["honest_answered"] = loaded.asked ? static_cast<double>(loaded.answered) / loaded.asked : 0;
    state.counters["honest_median_ms"] = loaded.median();
    state.counters["honest_max_ms"] = loaded.slowest();
    state.counters["quiet_answered"] = quiet.asked ? static_cast<double>(quiet.answered) / quiet.asked : 0;
    state.counters["quiet_median_ms"] = quiet.median();
    state.counters["quiet_max_ms"] = quiet.slowest();
    state.counters["median_ratio"] = quiet.median() > 0 ? loaded.median() / quiet.median() : 0;
    state.counters["load_opened"] = static_cast<double>(opened->load());
    ::munmap(opened, sizeof(std::atomic<long>));
}

// Load addresses: `count` of them from 127.0.0.2 on, each `each` times.
std::vector<int> neverSources(int count, int each) {
    std::vector<int> sources;
    for (int i = 0; i < count * each; ++i) sources.push_back(2 + i / each);
    return sources;
}

void BM_Load_NeverReadReplies(benchmark::State& state) {
    for (auto _ : state) {
        const NeverServer server = neverStart(static_cast<int>(state.range(0)));
        const int connections = static_cast<int>(state.range(1));
        const int addresses = connections > 200 ? 8 : 2;
        neverMeasure(state, server, {server.large, server.small}, [&](std::atomic<long>* opened) {
            neverLoad(server.port, neverSources(addresses, connections / addresses), neverGet(server.large), 0, false, opened);
        });
    }
}

void BM_Load_NeverReadCap(benchmark::State& state) {
    for (auto _ : state) {
        const NeverServer server = neverStart(static_cast<int>(state.range(0)));
        std::string pipelined;
        for (int i = 0; i < 200; ++i) pipelined += neverGet(server.small);
        neverMeasure(state, server, {server.small}, [&](std::atomic<long>* opened) {
            neverLoad(server.port, neverSources(100, 100), pipelined, 0, false, opened);
        });
    }
}

void BM_Load_SlowHeadsOfManyAddresses(benchmark::State& state) {
    for (auto _ : state) {
        const NeverServer server = neverStart(0);
        const std::string head = "GET " + server.small + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4000, 'a') + "\r\n\r\n";
        neverMeasure(state, server, {server.small}, [&](std::atomic<long>* opened) {
            // The request line whole, then a byte a second.
            neverLoad(server.port, neverSources(6000, 2), head, head.size() - 40, true, opened);
        }, 1);
    }
}

void BM_Load_StalledBodiesOfManyAddresses(benchmark::State& state) {
    for (auto _ : state) {
        const NeverServer server = neverStart(0);
        const std::string upload = "POST /storage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: 20480\r\n\r\n" +
                                   std::string(20480, 'b');
        neverMeasure(state, server, {server.small}, [&](std::atomic<long>* opened) {
            neverLoad(server.port, neverSources(254, 30), upload, 10240, false, opened);
        }, 1);
    }
}

// The servers: 0 Gameweave, 1 multiplayer, 2 Marquee, 3 Plaza.
BENCHMARK(BM_Load_NeverReadReplies)->Args({0, 150})->Args({0, 1000})->Args({1, 150})->Args({2, 150})->Args({3, 150})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_NeverReadCap)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_SlowHeadsOfManyAddresses)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Load_StalledBodiesOfManyAddresses)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace gw::server
