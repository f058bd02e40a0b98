// What a reply makes the client grow by: a service action through the whole road (signed by the
// provider, sent over loopback, the reply taken by the OAuth loader and read into resources, the
// delegate called), the server answering with a reply just within the loader's bound
// (OAuthAPIRequestLoader::kMaxReplyBytes), gzip-compressed on the wire as a server may send it. The
// shapes are those a hostile server would send (empty elements, elements nested as deep as the parser
// allows, text between child elements, tags of the most attributes the parser takes), one honest
// reply of chat messages, and a reply one byte past the bound. Each request runs in a child process
// of its own, set up and then measured from just before the request to the delegate's call:
// `rss_per_byte` is the rise of its resident memory at its peak over the reply's bytes (the bound is
// 8), `answered` 1 for the success delegate and 0 for the failure delegate. Memory, not time: one
// iteration each.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <zlib.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/NetworkReachability.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "tests/support/FakeHttpServer.h"

namespace gw {
namespace {

class HostileMessage : public GWResource {
public:
    std::string getResourceName() const override { return "chat_message"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("body", &HostileMessage::setBody, &HostileMessage::body);
            return m;
        }();
        return map;
    }
    const std::string& body() const { return mBody; }
    void setBody(const std::string& v) { mBody = v; }

private:
    std::string mBody;
};
const ClassRegistrar<HostileMessage> kHostileMessage("HostileMessage");

class HostileService : public GWSharedService<HostileService> {
public:
    void populateKnownResources(GWResourceNameMap* map) override { map->addResource("chat_message", "HostileMessage"); }
};

struct HostileHost : GWCoreHost {
    GWProvider* provider() override { return theProvider; }
    bool hasUserApprovedWeave() override { return true; }
    GWProvider* theProvider = nullptr;
};

struct HostileReceiver : Object, GWCallbackable {
    void onSuccess(Object*) { done = 1; }
    void onFailure(Object*) { done = 2; }
    int done = 0;
};

constexpr size_t kHostileBytes = OAuthAPIRequestLoader::kMaxReplyBytes;

std::string hostileRepeated(const std::string& head, const std::string& unit, const std::string& tail, size_t bytes) {
    std::string s = head;
    s.reserve(bytes);
    while (s.size() + unit.size() + tail.size() <= bytes) s += unit;
    s += tail;
    s.append(bytes - s.size(), '\n');
    return s;
}

std::string hostileEmptyElements() { return hostileRepeated("<resources>", "<a/>", "</resources>", kHostileBytes); }
std::string hostileDeepNests() {
    std::string nest;
    for (int i = 0; i < 1000; ++i) nest += "<d>";
    for (int i = 0; i < 1000; ++i) nest += "</d>";
    return hostileRepeated("<resources>", nest, "</resources>", kHostileBytes);
}
std::string hostileMixedText() { return hostileRepeated("<resources>", "x<b/>", "</resources>", kHostileBytes); }
std::string hostileAttributes() {
    std::string tag = "<e";
    for (int i = 0; i < 16384; ++i) tag += " a" + std::to_string(i) + "=''";
    return hostileRepeated("<resources>", tag + "/>", "</resources>", kHostileBytes);
}
std::string hostileMessages() {
    return hostileRepeated("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n",
                           "  <chat_message><id>5001</id><body>Your move &amp; mine, game 5001</body><room_id>42</room_id>"
                           "<created_at>2026-12-12T10:00:00Z</created_at></chat_message>\n",
                           "</resources>\n", kHostileBytes);
}
std::string hostileOverTheBound() { return std::string(kHostileBytes + 1, ' '); }

std::string hostileGzipped(const std::string& text) {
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

size_t hostileStatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::strlen(field))) * 1024;
    return 0;
}

struct HostileOutcome {
    double rssGrowth = 0;
    double answered = -1;
};

// The client's side, in the child: set up, then one request measured.
HostileOutcome hostileRequest(const std::string& baseUrl) {
    const auto dataRoot = std::filesystem::temp_directory_path() / ("gw-hostile-bench-" + std::to_string(getpid()));
    setenv("GW_DATA_ROOT", dataRoot.c_str(), 1);
    setLogSink([](std::string_view) {});
    GWSettings::Initialize();
    GWSettings::Instance()->setDefault("server-url", baseUrl);
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    GWReachability::Initialize();
    auto provider = GWProvider::providerWithProductKey("8b3c41d2e5f6a7b8c9d0e", "c0nsum3r-s3cr3t");
    provider->setAccessToken("a1b2c3d4e5f6", "t0k3n-s3cr3t");
    HostileHost host;
    host.theProvider = provider.get();
    GWCoreHost::install(&host);
    HostileService::initializeService();
    auto receiver = make<HostileReceiver>();

    malloc_trim(0);
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    const size_t before = hostileStatusBytes("VmRSS:");
    HostileService::sharedInstance()->getAction("reply.xml", nullptr, GWDelegate(receiver.get(), &HostileReceiver::onSuccess),
                                                GWDelegate(receiver.get(), &HostileReceiver::onFailure), 0, nullptr);
    RunLoop::main().runUntil([&] { return receiver->done != 0; }, 120.0);
    HostileOutcome outcome;
    outcome.rssGrowth = static_cast<double>(hostileStatusBytes("VmHWM:") - before);
    outcome.answered = receiver->done == 1 ? 1 : receiver->done == 2 ? 0 : -1;
    std::filesystem::remove_all(dataRoot);
    return outcome;
}

void hostileRun(benchmark::State& state, std::string (*make)()) {
    const std::string body = make();
    auto compressed = std::make_shared<const std::string>(hostileGzipped(body));
    test::FakeHttpServer server;
    server.on("/reply.xml", [compressed](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_header("Content-Encoding", "gzip");
        res.set_content_provider(compressed->size(), "application/xml",
                                 [compressed](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(compressed->data() + offset, length);
                                 });
    });
    HostileOutcome outcome;
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            const HostileOutcome measured = hostileRequest(server.baseUrl());
            if (write(ends[1], &measured, sizeof(measured)) != static_cast<ssize_t>(sizeof(measured))) _exit(1);
            _exit(0);
        }
        close(ends[1]);
        if (read(ends[0], &outcome, sizeof(outcome)) != static_cast<ssize_t>(sizeof(outcome))) outcome = HostileOutcome{};
        close(ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
    }
    state.counters["reply_mb"] = static_cast<double>(body.size()) / 1e6;
    state.counters["rss_growth_mb"] = outcome.rssGrowth / 1e6;
    state.counters["rss_per_byte"] = outcome.rssGrowth / static_cast<double>(body.size());
    state.counters["answered"] = outcome.answered;
}

#define GW_HOSTILE_REPLY(shape)                                                               \
    void BM_HostileReply_##shape(benchmark::State& state) { hostileRun(state, hostile##shape); } \
    BENCHMARK(BM_HostileReply_##shape)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()

GW_HOSTILE_REPLY(Messages);
GW_HOSTILE_REPLY(EmptyElements);
GW_HOSTILE_REPLY(DeepNests);
GW_HOSTILE_REPLY(MixedText);
GW_HOSTILE_REPLY(Attributes);
GW_HOSTILE_REPLY(OverTheBound);

}  // namespace
}  // namespace gw
