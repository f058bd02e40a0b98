// Cloud storage through the SDK and the loopback Gameweave server: a blob of 64 KiB and one of 1 MiB
// (game-like, so it compresses under the size limit) stored with GWCloudStorageService::uploadBlob and
// read back with downloadBlobWithKey, each beside the same bytes posted and fetched with a bare
// cpp-httplib client and server: `ratio` = our time / reference. Ours includes compressing and
// expanding, the OAuth signature and check, SQLite and the run loop's hand-over to the main thread.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/NetworkReachability.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/ServerState.h"

namespace gw {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// The SDK core asks this host for its provider. It holds only a raw pointer, set by Fixture, which
// owns the provider through its Ref, so the host must be uninstalled before that Ref is dropped.
struct Host : GWCoreHost {
    GWProvider* provider() override { return theProvider; }
    bool hasUserApprovedWeave() override { return true; }
    GWProvider* theProvider = nullptr;
};

// Counts finished requests, whether they succeed or fail, so that a wait on `done` ends in both
// cases and the failure is judged after the loop.
struct Ends : Object, GWCallbackable {
    void onSuccess(Object* result) {
        // A result that is not a GWDataObject, null included, leaves `downloaded` as it was, so an
        // upload's end can share this callback with a download's.
        if (auto* data = dynamic_cast<GWDataObject*>(result)) downloaded = data->bytes().size();
        ++done;
    }
    void onFailure(Object*) {
        ++done;
        failed = true;
    }
    int done = 0;
    bool failed = false;
    size_t downloaded = 0;
};

// A blob that compresses the way saved games do: repeating structure with some variety.
Bytes gameLikeBlob(size_t size) {
    Bytes bytes(size);
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        // Unsigned overflow wraps modulo 2^32, which keeps the sequence the same from run to run.
        x = x * 1103515245u + 12345u;
        // Of each 64 bytes the first 48 repeat the 16-character text three times and the last 16
        // are noise from 0 to 7. So i = 70 gives 70 % 64 = 6 and the letter at index 6, 'r', while
        // i = 50 gives a noise byte.
        bytes[i] = static_cast<uint8_t>(i % 64 < 48 ? "board row cells "[i % 16] : (x >> 24) % 8);
    }
    return bytes;
}

struct Fixture {
    Fixture() : server(options()) {
        ::setenv("GW_DATA_ROOT", root.c_str(), 1);
        RunLoop::resetMain(RunLoop::ClockKind::Monotonic);
        server.start();
        GWSettings::Initialize();
        GWSettings::Instance()->setDefault("server-url", server.baseUrl());
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        GWReachability::Initialize();
        // Must be the same pair as in options(), since the server checks the signatures made with
        // it.
        provider = GWProvider::providerWithProductKey("key", "secret");
        host.theProvider = provider.get();
        GWCoreHost::install(&host);
        // The token is issued straight from the server's state for a new user, so no sign-in
        // exchange is needed before the first request.
        auto token = server.state().tokens.issueAccessToken("key", server.state().users.create("bench").id, 0);
        provider->setAccessToken(token.token, token.secret);
        GWCloudStorageService::initializeService();
    }
    // Taken down from the users to what they use: the service and pending requests go first, then
    // the host's pointer to the provider, then the provider itself. The directory goes last, once
    // the server has stopped using it.
    ~Fixture() {
        GWCloudStorageService::shutdownService();
        provider->destroyAllPendingRequests();
        GWCoreHost::install(nullptr);
        provider.reset();
        GWReachability::Shutdown();
        GWSettings::Shutdown();
        server.stop();
        std::filesystem::remove_all(root);
    }
    static server::GameweaveServer::Options options() {
        server::GameweaveServer::Options o;
        o.consumers = {{"key", "secret"}};
        return o;
    }
    // Runs the main loop until `ends` has heard `n` ends.
    static void waitFor(const Ends& ends, int n) {
        RunLoop::main().runUntil([&] { return ends.done >= n; }, 60.0);
    }

    // The process id keeps two runs at the same time from sharing, and deleting, one directory.
    std::string root = (std::filesystem::temp_directory_path() / ("cloud-bench-" + std::to_string(::getpid()))).string();
    server::GameweaveServer server;
    Host host;
    Ref<GWProvider> provider;
};

void BM_CloudStoragePutGet_VersusBareHttplib(benchmark::State& state) {
    const Bytes blob = gameLikeBlob(static_cast<size_t>(state.range(0)));
    Fixture fixture;
    auto ends = make<Ends>();

    httplib::Server bare;
    std::string stored;
    bare.Post("/cloud_stores", [&](const httplib::Request& req, httplib::Response& res) {
        // The handlers run on the server's threads, but the client waits for the reply to its post
        // before it fetches, so `stored` is complete by then.
        stored = req.body;
        res.set_content("<resources/>", "application/xml");
    });
    bare.Get("/blob", [&](const httplib::Request&, httplib::Response& res) { res.set_content(stored, "application/octet-stream"); });
    // Without this on both sides, small writes could wait for acknowledgements and make the
    // reference look slower than it is.
    bare.set_tcp_nodelay(true);
    int barePort = bare.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop() is called, so it needs a thread of its own; the port
    // is already bound by then.
    std::thread bareThread([&] { bare.listen_after_bind(); });
    while (!bare.is_running()) std::this_thread::yield();
    httplib::Client reference("127.0.0.1", barePort);
    reference.set_keep_alive(true);
    reference.set_tcp_nodelay(true);
    // Copied to a string once, outside the timed part, so the reference is not charged for the
    // conversion.
    const std::string plain(blob.begin(), blob.end());

    double oursNs = 0, theirsNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        GWCloudStorageService::uploadBlob(blob, "bench", GWDelegate(ends.get(), &Ends::onSuccess), GWDelegate(ends.get(), &Ends::onFailure));
        Fixture::waitFor(*ends, ends->done + 1);
        // Fixed before the download is asked for, so an end that arrives during the call still
        // counts: with `done` at 1 after the upload, the target is 2.
        int target = ends->done + 1;
        GWCloudStorageService::downloadBlobWithKey("bench", GWDelegate(ends.get(), &Ends::onSuccess),
                                                   GWDelegate(ends.get(), &Ends::onFailure));
        Fixture::waitFor(*ends, target);
        auto t1 = Clock::now();
        reference.Post("/cloud_stores", plain, "application/octet-stream");
        auto got = reference.Get("/blob");
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(got);
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        theirsNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    // stop() has to come before join(), or the join would wait forever on the listening thread.
    bare.stop();
    bareThread.join();
    // `failed` stays set after one bad end in any iteration, while `downloaded` holds the size of
    // the latest download only.
    if (ends->failed || ends->downloaded != blob.size()) state.SkipWithError("a cloud-storage round trip failed");
    state.counters["ratio"] = theirsNs > 0 ? oursNs / theirsNs : 0;
    // Each iteration counts the blob once up and once down: 131,072 bytes for the 64 KiB blob.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blob.size()) * 2);
}
BENCHMARK(BM_CloudStoragePutGet_VersusBareHttplib)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw
