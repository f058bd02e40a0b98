// The loopback servers' request framer (HttpRequestFramer) on a request arriving in pieces as the loop
// reads them (16 KiB, or a byte at a time), beside Boost.Beast's own request parser with a string body
// doing the same work the usual way (a flat buffer that the pieces are appended to and the parser
// consumes): `ratio` = our time / Beast's, the median of eleven rounds that each time ours and Beast
// in turn as the thread's CPU time (`ratio_lo`, `ratio_hi`: the least and most of the rounds). Shapes: a
// body by its Content-Length, a body in 64 KiB chunks, and one in chunks of a byte (six bytes on the
// wire for each byte of body) at 1 and 8 MiB, whose time a byte shows that framing is linear; and 100
// or 400 pipelined GETs (of 160 bytes, as the SDK's) arriving in one read, framed one after another
// out of it (Beast: a parser a request, over the same flat buffer), whose time a request shows that a
// request costs the same however many follow it in the read; 250, 1,000 or 4,000 tiny pipelined
// POSTs (a score of a few bytes) in one read; a head of a dozen fields arriving a byte at a time; and
// 1 MiB in chunks of 64 bytes whose lines carry an extension (`40;v=1`), read in pieces of a TCP
// segment's payload (1,448 bytes); 1 MiB by its length in such pieces; and pipelined GETs read in
// pieces that cut their heads: 100 with heads of 60 fields (about 2.3 KiB each) in 4 KiB pieces, 100
// with targets of 8 KiB (a percent-encoded path and a query of parameters) in 16 KiB pieces.
#include <benchmark/benchmark.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/HttpRequestFramer.h"

namespace gw::server {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kBodyBound = 16u << 20;

std::string lengthRequest(size_t body) {
    return "POST /storage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body) +
           "\r\n\r\n" + std::string(body, 'b');
}

// Chunks of `chunk` bytes, each size line followed by `extension` (e.g. ";v=1"; none by default).
std::string chunkedRequest(size_t body, size_t chunk, std::string_view extension = {}) {
    std::string request = "POST /storage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[32];
    for (size_t at = 0; at < body; at += chunk) {
        const size_t n = std::min(chunk, body - at);
        request.append(size, static_cast<size_t>(std::snprintf(size, sizeof size, "%zx", n))).append(extension).append("\r\n");
        request.append(n, 'b').append("\r\n");
    }
    return request.append("0\r\n\r\n");
}

// A GET whose head holds a dozen fields, as a browser sends one.
std::string headOfFields() {
    return "GET /users/@me/activities.xml?last_seen_chat_message_id=1234 HTTP/1.1\r\nHost: 127.0.0.1:8470\r\n"
           "User-Agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.0 Safari/605.1.15\r\n"
           "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\nAccept-Language: en-GB,en;q=0.9\r\n"
           "Accept-Encoding: gzip, deflate\r\nConnection: keep-alive\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n"
           "Referer: http://127.0.0.1:8470/webui/dashboard\r\nCookie: session=0123456789abcdef0123456789abcdef; theme=dark\r\n"
           "X-Requested-With: XMLHttpRequest\r\nX-Client-Version: 2.7.1\r\n\r\n";
}

size_t frameOurs(std::string_view wire, size_t piece) {
    HttpRequestFramer framer(64 * 1024, kBodyBound);
    for (size_t at = 0; at < wire.size(); at += piece) {
        size_t taken = 0;
        auto result = framer.feed(wire.substr(at, std::min(piece, wire.size() - at)), taken);
        if (result.kind == HttpRequestFramer::Result::Kind::Whole) return framer.takeRequest().body.size() + 1;
    }
    return 0;
}

size_t frameBeast(std::string_view wire, size_t piece) {
    namespace http = boost::beast::http;
    http::request_parser<http::string_body> parser;
    parser.header_limit(64 * 1024);
    parser.body_limit(kBodyBound);
    parser.eager(true);
    boost::beast::flat_buffer buffer;
    for (size_t at = 0; at < wire.size(); at += piece) {
        const size_t n = std::min(piece, wire.size() - at);
        auto room = buffer.prepare(n);
        std::memcpy(room.data(), wire.data() + at, n);
        buffer.commit(n);
        boost::beast::error_code ec;
        while (buffer.size() > 0 && !parser.is_done()) {
            const size_t used = parser.put(buffer.data(), ec);
            buffer.consume(used);
            if (ec || used == 0) break;
        }
        if (parser.is_done()) return parser.get().body().size() + 1;
    }
    return 0;
}

// `count` GETs of 160 bytes each, one after another.
std::string pipelinedRequests(size_t count) {
    std::string wire;
    for (size_t i = 0; i < count; ++i) {
        std::string get = "GET /users/@me/activities.xml?last_seen_chat_message_id=" + std::to_string(1000 + i) +
                          " HTTP/1.1\r\nHost: 127.0.0.1:8470\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\nX-Pad: ";
        get.append(160 - 4 - get.size(), 'p').append("\r\n\r\n");
        wire += get;
    }
    return wire;
}

// `count` tiny POSTs of a score (about 90 bytes each), one after another.
std::string pipelinedPosts(size_t count) {
    std::string wire;
    for (size_t i = 0; i < count; ++i) {
        const std::string body = "score=" + std::to_string(1000 + i % 9000);
        wire += "POST /scores HTTP/1.1\r\nHost: 127.0.0.1:8470\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    return wire;
}

// `count` GETs whose heads hold 60 fields each (about 2.3 KiB), as a client behind proxies sends them.
std::string pipelinedWideHeads(size_t count) {
    static const char* const kNames[] = {"Accept", "Accept-Language", "Cache-Control", "X-Forwarded-For", "X-Request-Id", "Cookie",
                                         "X-Client-Trace", "User-Agent", "Via", "X-Amzn-Trace-Id"};
    std::string wire;
    for (size_t i = 0; i < count; ++i) {
        wire += "GET /users/@me/activities.xml?page=" + std::to_string(i) + " HTTP/1.1\r\nHost: 127.0.0.1:8470\r\n";
        for (size_t f = 1; f < 60; ++f) {
            wire += std::string(kNames[f % std::size(kNames)]) + "-" + std::to_string(f) + ": ";
            wire.append(8 + (f * 7 + i) % 40, static_cast<char>('a' + f % 26)).append("\r\n");
        }
        wire += "\r\n";
    }
    return wire;
}

// `count` GETs whose targets are 8 KiB: a path of percent-encoded names, and a query of parameters.
std::string pipelinedLongTargets(size_t count) {
    std::string wire;
    for (size_t i = 0; i < count; ++i) {
        std::string target = "/storage/objects/";
        for (size_t n = 0; target.size() < 4096; ++n) target += "saved%20game%20" + std::to_string(n) + "%2F";
        target += "?";
        for (size_t n = 0; target.size() < 8192 - 16; ++n) target += "key" + std::to_string(n) + "=value%3D" + std::to_string(n + i) + "&";
        target.resize(8192, 'v');
        wire += "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:8470\r\nAccept: */*\r\n\r\n";
    }
    return wire;
}

// Pipelined requests arriving in pieces of `piece` bytes, framed one after another as they come.
size_t frameOursPipelinedInPieces(std::string_view wire, size_t piece) {
    HttpRequestFramer framer(64 * 1024, kBodyBound);
    size_t requests = 0;
    for (size_t at = 0; at < wire.size(); at += piece) {
        std::string_view bytes = wire.substr(at, std::min(piece, wire.size() - at));
        while (!bytes.empty()) {
            size_t taken = 0;
            auto result = framer.feed(bytes, taken);
            bytes.remove_prefix(taken);
            if (result.kind == HttpRequestFramer::Result::Kind::Fault) return 0;
            if (result.kind == HttpRequestFramer::Result::Kind::Whole) requests += framer.takeRequest().target.size() > 0;
        }
    }
    return requests;
}

size_t frameBeastPipelinedInPieces(std::string_view wire, size_t piece) {
    namespace http = boost::beast::http;
    boost::beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    size_t requests = 0;
    for (size_t at = 0; at < wire.size(); at += piece) {
        const size_t n = std::min(piece, wire.size() - at);
        auto room = buffer.prepare(n);
        std::memcpy(room.data(), wire.data() + at, n);
        buffer.commit(n);
        while (buffer.size() > 0) {
            if (!parser) {
                parser.emplace();
                parser->header_limit(64 * 1024);
                parser->body_limit(kBodyBound);
                parser->eager(true);
            }
            boost::beast::error_code ec;
            buffer.consume(parser->put(buffer.data(), ec));
            if (ec == http::error::need_more) break;
            if (ec) return 0;
            if (parser->is_done()) {
                requests += parser->get().target().size() > 0;
                parser.reset();
            }
        }
    }
    return requests;
}

size_t frameOursPipelined(std::string_view wire) {
    HttpRequestFramer framer(64 * 1024, kBodyBound);
    size_t requests = 0;
    while (!wire.empty()) {
        size_t taken = 0;
        auto result = framer.feed(wire, taken);
        wire.remove_prefix(taken);
        if (result.kind != HttpRequestFramer::Result::Kind::Whole) break;
        requests += framer.takeRequest().target.size() > 0;
    }
    return requests;
}

size_t frameBeastPipelined(std::string_view wire) {
    namespace http = boost::beast::http;
    boost::beast::flat_buffer buffer;
    auto room = buffer.prepare(wire.size());
    std::memcpy(room.data(), wire.data(), wire.size());
    buffer.commit(wire.size());
    size_t requests = 0;
    while (buffer.size() > 0) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(64 * 1024);
        parser.body_limit(kBodyBound);
        parser.eager(true);
        boost::beast::error_code ec;
        buffer.consume(parser.put(buffer.data(), ec));
        if (ec || !parser.is_done()) break;
        requests += parser.get().target().size() > 0;
    }
    return requests;
}

// The CPU time of the calling thread, which time spent waiting for a core on a busy machine does not add to.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times `ours` (the benchmark's time), then sets `ratio`: the median of eleven rounds that each run
// ours and then `beast` as many times as take ours about 20 ms, as the thread's CPU time.
template <class Ours, class Beast>
void timeBesideBeast(benchmark::State& state, const Ours& ours, const Beast& beast) {
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ours());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double once = threadSeconds();
    benchmark::DoNotOptimize(ours());
    const int repeats = std::max(1, static_cast<int>(0.02 / std::max(threadSeconds() - once, 1e-7)));
    std::vector<double> ratios;
    for (int round = 0; round < 11; ++round) {
        const double start = threadSeconds();
        for (int i = 0; i < repeats; ++i) benchmark::DoNotOptimize(ours());
        const double middle = threadSeconds();
        for (int i = 0; i < repeats; ++i) benchmark::DoNotOptimize(beast());
        ratios.push_back((middle - start) / (threadSeconds() - middle));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["ratio_lo"] = ratios.front();
    state.counters["ratio_hi"] = ratios.back();
}

void runFramers(benchmark::State& state, const std::string& wire, size_t piece) {
    if (frameOurs(wire, piece) != frameBeast(wire, piece) || frameOurs(wire, piece) == 0)
        return state.SkipWithError("the request was not framed as Beast frames it");
    timeBesideBeast(state, [&] { return frameOurs(wire, piece); }, [&] { return frameBeast(wire, piece); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
}

void BM_Frame_Length_VersusBeast(benchmark::State& state) { runFramers(state, lengthRequest(size_t(state.range(0)) << 20), 16384); }
void BM_Frame_Chunks64KiB_VersusBeast(benchmark::State& state) { runFramers(state, chunkedRequest(size_t(state.range(0)) << 20, 65536), 16384); }
void BM_Frame_ChunksOfAByte_VersusBeast(benchmark::State& state) { runFramers(state, chunkedRequest(size_t(state.range(0)) << 20, 1), 16384); }
// 64 KiB of body in chunks of a byte, arriving a byte at a time: 393,000 pieces.
void BM_Frame_ChunksOfAByte_ByteByByte_VersusBeast(benchmark::State& state) { runFramers(state, chunkedRequest(64 << 10, 1), 1); }
// A head of a dozen fields (about 600 bytes) and no body, arriving a byte at a time.
void BM_Frame_Head_ByteByByte_VersusBeast(benchmark::State& state) { runFramers(state, headOfFields(), 1); }

// 64-byte chunks with an extension, read in pieces of 1,448 bytes.
void BM_Frame_ExtendedChunks_VersusBeast(benchmark::State& state) { runFramers(state, chunkedRequest(1 << 20, 64, ";v=1"), 1448); }

// Pipelined requests in one read.
void runPipelined(benchmark::State& state, const std::string& wire) {
    if (frameOursPipelined(wire) != static_cast<size_t>(state.range(0)) || frameBeastPipelined(wire) != static_cast<size_t>(state.range(0)))
        return state.SkipWithError("a request was not framed");
    timeBesideBeast(state, [&] { return frameOursPipelined(wire); }, [&] { return frameBeastPipelined(wire); });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

// Pipelined requests in pieces that cut their heads.
void runPipelinedInPieces(benchmark::State& state, const std::string& wire, size_t piece) {
    if (frameOursPipelinedInPieces(wire, piece) != 100 || frameBeastPipelinedInPieces(wire, piece) != 100)
        return state.SkipWithError("a request was not framed");
    timeBesideBeast(state, [&] { return frameOursPipelinedInPieces(wire, piece); }, [&] { return frameBeastPipelinedInPieces(wire, piece); });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 100));
}

void BM_Frame_PipelinedWideHeads_VersusBeast(benchmark::State& state) { runPipelinedInPieces(state, pipelinedWideHeads(100), 4096); }
void BM_Frame_PipelinedLongTargets_VersusBeast(benchmark::State& state) { runPipelinedInPieces(state, pipelinedLongTargets(100), 16384); }
// 1 MiB by its length, read in pieces of a TCP segment's payload.
void BM_Frame_Length_InSegments_VersusBeast(benchmark::State& state) { runFramers(state, lengthRequest(size_t(state.range(0)) << 20), 1448); }

void BM_Frame_PipelinedGets_VersusBeast(benchmark::State& state) { runPipelined(state, pipelinedRequests(static_cast<size_t>(state.range(0)))); }
void BM_Frame_PipelinedPosts_VersusBeast(benchmark::State& state) { runPipelined(state, pipelinedPosts(static_cast<size_t>(state.range(0)))); }

BENCHMARK(BM_Frame_PipelinedPosts_VersusBeast)->Arg(250)->Arg(1000)->Arg(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_ExtendedChunks_VersusBeast)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_PipelinedGets_VersusBeast)->Arg(100)->Arg(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_PipelinedWideHeads_VersusBeast)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_PipelinedLongTargets_VersusBeast)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Length_VersusBeast)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Length_InSegments_VersusBeast)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Chunks64KiB_VersusBeast)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_ChunksOfAByte_VersusBeast)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_ChunksOfAByte_ByteByByte_VersusBeast)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Head_ByteByByte_VersusBeast)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw::server
