// The multiplayer wire layer's hot paths. The request CRC-32 is timed beside zlib's crc32 over the same
// bytes in the same iteration, as the thread's CPU time (`ratio` = our time / zlib's; the two CRCs
// differ only in their constant and start value, so the work is the same), on requests of every size
// and on 1 to 15 bytes at every start offset within a word. Encoders and decoders are timed on requests and replies of
// the sizes a lobby of ten slots and a turn of sixteen moves give.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

#include "sdk/multiplayer/GWMPReplyDecoder.h"
#include "sdk/multiplayer/GWMPRequestEncoder.h"
#include "sdk/multiplayer/wn_stream_crc32.h"

namespace gw {
namespace {

std::vector<uint8_t> randomBytes(size_t n) {
    std::mt19937 rng(42);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// The thread's CPU time in nanoseconds, which time spent waiting for a core on a busy machine does not add to.
double threadNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Ours and zlib's over `size` bytes that start `offset` bytes past an eight-byte boundary, in
// alternating batches within each iteration.
void crcVersusZlib(benchmark::State& state, size_t size, size_t offset) {
    const auto buffer = randomBytes(size + offset + 8);
    const uint8_t* const data = buffer.data() + (8 - reinterpret_cast<uintptr_t>(buffer.data()) % 8) % 8 + offset;
    const int reps = static_cast<int>(std::max<size_t>(1, 65536 / size));
    double oursNs = 0, zlibNs = 0;
    for (auto _ : state) {
        const double t0 = threadNs();
        for (int i = 0; i < reps; ++i) benchmark::DoNotOptimize(wn_stream_crc32(data, size));
        const double t1 = threadNs();
        for (int i = 0; i < reps; ++i) benchmark::DoNotOptimize(crc32(0, data, static_cast<uInt>(size)));
        const double t2 = threadNs();
        oursNs += t1 - t0;
        zlibNs += t2 - t1;
    }
    const double ops = static_cast<double>(state.iterations()) * reps;
    state.counters["ours_ns"] = oursNs / ops;
    state.counters["zlib_ns"] = zlibNs / ops;
    state.counters["ratio"] = zlibNs > 0 ? oursNs / zlibNs : 0;
    state.counters["ours_MB/s"] = oursNs > 0 ? static_cast<double>(size) * ops / oursNs * 1e3 : 0;
}

void BM_RequestCrc32VsZlib(benchmark::State& state) { crcVersusZlib(state, static_cast<size_t>(state.range(0)), 0); }
BENCHMARK(BM_RequestCrc32VsZlib)->Arg(26)->Arg(64)->Arg(128)->Arg(256)->Arg(1024)->Arg(2048)->Arg(65536)->Arg(2 << 20);

// A few bytes (a call's fixed cost), at every start offset within a word: size, then offset.
void BM_ShortCrc32VsZlib(benchmark::State& state) {
    crcVersusZlib(state, static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)));
}
BENCHMARK(BM_ShortCrc32VsZlib)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 15, 1), benchmark::CreateDenseRange(0, 7, 1)});

struct Wire {
    GWMPOptionTables tables;
    GWMPRequestEncoder encoder{tables};
    GWMPReplyDecoder decoder{tables};
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kGWMPRequestBufferSize);
};

void BM_EncodeSendMoves16(benchmark::State& state) {
    Wire w;
    GWMPSendMovesRequest r{1, 2, {}, "Your turn"};
    for (uint16_t i = 0; i < 16; ++i) r.moves.push_back({0, i, randomBytes(56), 0, 0, 0, {}});
    size_t size = 0;
    for (auto _ : state) {
        size = w.encoder.sendMoves(r, w.buffer).size;
        benchmark::DoNotOptimize(w.buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_EncodeSendMoves16);

void BM_EncodeGetGames10(benchmark::State& state) {
    Wire w;
    GWMPGetGamesRequest r{1, 10, {}};
    for (uint8_t i = 0; i < 10; ++i)
        r.actions.push_back({1, i, "tafl", Value::dict({{"maxPlayers", 2}, {"firstPlayer", 1}, {"turnTime", 86400}}), false});
    size_t size = 0;
    for (auto _ : state) {
        size = w.encoder.getGames(r, w.buffer).size;
        benchmark::DoNotOptimize(w.buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_EncodeGetGames10);

void le(std::vector<uint8_t>& b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void str(std::vector<uint8_t>& b, const std::string& s) {
    le(b, s.size(), 2);
    b.insert(b.end(), s.begin(), s.end());
}

void BM_DecodeGetGames10(benchmark::State& state) {
    Wire w;
    std::vector<uint8_t> reply = {0, 5, 10};
    le(reply, 10, 2);
    for (int g = 0; g < 10; ++g) {
        le(reply, g, 1);
        le(reply, 1000 + g, 8);
        le(reply, 7, 4);
        le(reply, 1700000000, 4);
        str(reply, "tafl");
        for (int i = 0; i < 3; ++i) le(reply, 60, 4);
        for (uint8_t v : {2, 2, 2, 0, 1, 0, 0, 2}) le(reply, v, 1);
        for (int p = 0; p < 2; ++p) {
            le(reply, p, 1);
            str(reply, "user-" + std::to_string(1000 * g + p));
            le(reply, 0, 4);
            le(reply, 0, 1);
            le(reply, 30, 4);
        }
        for (uint8_t v : {0xC1, 0x01}) le(reply, v, 1);
        str(reply, "7x7");
        le(reply, 1, 1);
    }
    GWMPGamesReply out;
    if (!w.decoder.getGames(reply, out).ok()) state.SkipWithError("reply does not decode");
    for (auto _ : state) {
        w.decoder.getGames(reply, out);
        benchmark::DoNotOptimize(out.games.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_DecodeGetGames10);

void BM_DecodeGetMoves16(benchmark::State& state) {
    Wire w;
    std::vector<uint8_t> reply = {0, 5, 10};
    le(reply, 42, 8);
    le(reply, 16, 2);
    const auto data = randomBytes(56);
    for (int m = 0; m < 16; ++m) {
        le(reply, m % 2, 1);
        le(reply, m, 2);
        le(reply, m, 2);
        le(reply, 0, 1);
        le(reply, data.size(), 2);
        reply.insert(reply.end(), data.begin(), data.end());
    }
    le(reply, 10, 4);
    le(reply, 0xFFFF, 2);
    le(reply, 2, 1);
    for (int p = 0; p < 2; ++p) {
        le(reply, 0, 1);
        le(reply, 5, 4);
    }
    le(reply, 2, 1);
    GWMPGetMovesReply out;
    if (!w.decoder.getMoves(reply, out).ok()) state.SkipWithError("reply does not decode");
    for (auto _ : state) {
        w.decoder.getMoves(reply, out);
        benchmark::DoNotOptimize(out.moves.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_DecodeGetMoves16);

}  // namespace
}  // namespace gw
