// One whole request through the road: a service action signed by the provider, sent over loopback to
// an HTTP server, the XML reply of 25 chat messages read into resources and a paginated series, the
// success delegate on the main run loop. Reports requests a second and, measured in the same run,
// `our_share`: the time of our own steps (signing the request, reading the reply into resources) as a
// share of the round trip; the rest (`transport_share`) is the socket, libcurl, the run loop and the
// server. BM_PlainGetReference is the same exchange without our steps: the transport alone.
//
// The server sends the reply gzip-compressed, as the client asks, from bytes compressed once before
// the run: compressing it for every request (setting up a deflate stream costs more than the rest of
// the exchange) would time the test server, not the road. The client still inflates every reply.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <zlib.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/NetworkReachability.h"
#include "platform/http/URLConnection.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/GWSettings.h"
#include "tests/support/FakeHttpServer.h"

namespace gw {
namespace {

class BenchMessage : public GWResource {
public:
    std::string getResourceName() const override { return "chat_message"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("body", &BenchMessage::setBody, &BenchMessage::body);
            m->addField("room_id", &BenchMessage::setRoom, &BenchMessage::room);
            m->addField("created_at", &BenchMessage::setCreated, &BenchMessage::created);
            return m;
        }();
        return map;
    }
    const std::string& body() const { return mBody; }
    void setBody(const std::string& v) { mBody = v; }
    int64_t room() const { return mRoom; }
    void setRoom(int64_t v) { mRoom = v; }
    Date created() const { return mCreated; }
    void setCreated(Date v) { mCreated = v; }

private:
    std::string mBody;
    int64_t mRoom = 0;
    Date mCreated;
};
const ClassRegistrar<BenchMessage> kMessage("BenchMessage");

class BenchService : public GWSharedService<BenchService> {
public:
    void populateKnownResources(GWResourceNameMap* map) override { map->addResource("chat_message", "BenchMessage"); }
};

struct BenchHost : GWCoreHost {
    GWProvider* provider() override { return theProvider; }
    bool hasUserApprovedWeave() override { return true; }
    GWProvider* theProvider = nullptr;
};

struct Receiver : Object, GWCallbackable {
    void onSuccess(Object* series) { done = dynamic_cast<GWPaginatedSeries*>(series) ? 1 : 2; }
    void onFailure(Object*) { done = 2; }
    int done = 0;
};

// `text` in the gzip format, as a server sends a compressed reply.
std::string gzipped(const std::string& text) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Serves `path` with `body` compressed once here. A reply given by length is sent as it is: the
// server compresses only bodies it is handed whole.
void serveCompressed(test::FakeHttpServer& server, const std::string& path, const std::string& body) {
    auto compressed = std::make_shared<const std::string>(gzipped(body));
    server.on(path, [compressed](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_header("Content-Encoding", "gzip");
        res.set_content_provider(compressed->size(), "application/xml",
                                 [compressed](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(compressed->data() + offset, length);
                                 });
    });
}

std::string reply() {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n  <pagination_header><current_page>1</current_page>"
                    "<per_page>25</per_page><total_pages>9</total_pages><total_entries>214</total_entries></pagination_header>\n";
    for (int i = 0; i < 25; ++i) {
        const std::string id = std::to_string(5000 + i);
        s += "  <chat_message><id>" + id + "</id><body>Your move &amp; mine, game " + id +
             "</body><room_id>42</room_id><created_at>2026-12-12T10:00:00Z</created_at></chat_message>\n";
    }
    return s + "</resources>\n";
}

void BM_RequestRoundTrip(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto dataRoot = std::filesystem::temp_directory_path() / "gw-core-bench";
    setenv("GW_DATA_ROOT", dataRoot.c_str(), 1);
    setLogSink([](std::string_view) {});

    test::FakeHttpServer server;
    const std::string body = reply();
    serveCompressed(server, "/chat_rooms/42/messages.xml", body);
    GWSettings::Initialize();
    GWSettings::Instance()->setDefault("server-url", server.baseUrl());
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    GWReachability::Initialize();
    auto provider = GWProvider::providerWithProductKey("8b3c41d2e5f6a7b8c9d0e", "c0nsum3r-s3cr3t");
    provider->setAccessToken("a1b2c3d4e5f6", "t0k3n-s3cr3t");
    BenchHost host;
    host.theProvider = provider.get();
    GWCoreHost::install(&host);
    BenchService::initializeService();
    RunLoop& loop = RunLoop::main();

    double roundTripNs = 0, ourNs = 0;
    for (auto _ : state) {
        auto receiver = make<Receiver>();
        auto t0 = Clock::now();
        BenchService::sharedInstance()->getAction("chat_rooms/42/messages.xml", nullptr, GWDelegate(receiver.get(), &Receiver::onSuccess),
                                                  GWDelegate(receiver.get(), &Receiver::onFailure), 0, nullptr);
        loop.runUntil([&] { return receiver->done != 0; });
        auto t1 = Clock::now();
        if (receiver->done != 1) {
            state.SkipWithError("the request failed");
            break;
        }
        roundTripNs += std::chrono::duration<double, std::nano>(t1 - t0).count();

        // Our own steps again, outside the measured time: signing the same action, reading the reply.
        state.PauseTiming();
        auto s0 = Clock::now();
        auto loader = provider->getRequestForAction("chat_rooms/42/messages.xml", std::nullopt, "GET", {}, {});
        benchmark::DoNotOptimize(loader->getConfiguredRequest());
        loader->forceSetData(std::vector<uint8_t>(body.begin(), body.end()));
        benchmark::DoNotOptimize(GWService::seriesFromReply(*loader, BenchService::sharedInstance()->getKnownResources(), "bench"));
        auto s1 = Clock::now();
        ourNs += std::chrono::duration<double, std::nano>(s1 - s0).count();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    if (roundTripNs > 0) {
        state.counters["our_share"] = ourNs / roundTripNs;
        state.counters["transport_share"] = 1.0 - ourNs / roundTripNs;
    }

    BenchService::shutdownService();
    GWCoreHost::install(nullptr);
    provider->destroyAllPendingRequests();
    provider.reset();
    GWReachability::Shutdown();
    GWSettings::Shutdown();
    std::filesystem::remove_all(dataRoot);
}
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reference: the same GET on the same run loop and server, unsigned, its reply only buffered.
struct PlainReceiver : Object, URLConnectionDelegate {
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override {
        body.insert(body.end(), bytes, bytes + length);
    }
    void connectionDidFinishLoading(URLConnection&) override { done = 1; }
    void connectionDidFail(URLConnection&, const URLError&) override { done = 2; }
    std::vector<uint8_t> body;
    int done = 0;
};

void BM_PlainGetReference(benchmark::State& state) {
    test::FakeHttpServer server;
    serveCompressed(server, "/chat_rooms/42/messages.xml", reply());
    URLRequest request;
    request.url = server.baseUrl() + "chat_rooms/42/messages.xml";
    RunLoop& loop = RunLoop::main();
    for (auto _ : state) {
        auto receiver = make<PlainReceiver>();
        auto connection = URLConnection::create(request, receiver.get(), receiver.get());
        loop.runUntil([&] { return receiver->done != 0; });
        if (receiver->done != 1) {
            state.SkipWithError("the request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainGetReference)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace gw
