// The loopback servers' request framer (HttpRequestFramer) on a request arriving in pieces as the loop
// reads them (16 KiB, or a byte at a time), beside Boost.Beast's own request parser with a string body
// doing the same work the usual way (a flat buffer that the pieces are appended to and the parser
// consumes): `ratio` = our time / Beast's, timed in alternating rounds within each iteration. Shapes: a
// body by its Content-Length, a body in 64 KiB chunks, and one in chunks of a byte (six bytes on the
// wire for each byte of body) at 1 and 8 MiB, whose time a byte shows that framing is linear.
#include <benchmark/benchmark.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "server/gameweave/HttpRequestFramer.h"

namespace gw::server {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kBodyBound = 16u << 20;

std::string lengthRequest(size_t body) {
    return "POST /storage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body) +
           "\r\n\r\n" + std::string(body, 'b');
}

std::string chunkedRequest(size_t body, size_t chunk) {
    std::string request = "POST /storage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[32];
    for (size_t at = 0; at < body; at += chunk) {
        const size_t n = std::min(chunk, body - at);
        request.append(size, static_cast<size_t>(std::snprintf(size, sizeof size, "%zx\r\n", n)));
        request.append(n, 'b').append("\r\n");
    }
    return request.append("0\r\n\r\n");
}

size_t frameOurs(std::string_view wire, size_t piece) {
    HttpRequestFramer framer(64 * 1024, kBodyBound);
    for (size_t at = 0; at < wire.size(); at += piece) {
        size_t taken = 0;
        auto result = framer.feed(wire.substr(at, std::min(piece, wire.size() - at)), taken);
        if (result.kind == HttpRequestFramer::Result::Kind::Whole) return result.request.body.size();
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
        if (parser.is_done()) return parser.get().body().size();
    }
    return 0;
}

void runFramers(benchmark::State& state, const std::string& wire, size_t piece) {
    double ours = 0, beast = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(frameOurs(wire, piece));
        auto middle = Clock::now();
        benchmark::DoNotOptimize(frameBeast(wire, piece));
        auto end = Clock::now();
        ours += std::chrono::duration<double>(middle - start).count();
        beast += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
    state.counters["ratio"] = ours / beast;
}

void BM_Frame_Length_VersusBeast(benchmark::State& state) { runFramers(state, lengthRequest(size_t(state.range(0)) << 20), 16384); }
void BM_Frame_Chunks64KiB_VersusBeast(benchmark::State& state) { runFramers(state, chunkedRequest(size_t(state.range(0)) << 20, 65536), 16384); }
void BM_Frame_ChunksOfAByte_VersusBeast(benchmark::State& state) { runFramers(state, chunkedRequest(size_t(state.range(0)) << 20, 1), 16384); }
// 64 KiB of body in chunks of a byte, arriving a byte at a time: 393,000 pieces.
void BM_Frame_ChunksOfAByte_ByteByByte_VersusBeast(benchmark::State& state) { runFramers(state, chunkedRequest(64 << 10, 1), 1); }

BENCHMARK(BM_Frame_Length_VersusBeast)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Chunks64KiB_VersusBeast)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_ChunksOfAByte_VersusBeast)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_ChunksOfAByte_ByteByByte_VersusBeast)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw::server
