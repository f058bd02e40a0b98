// The stored blob form beside plain zlib on the same game data (a 4 KiB save-like record and a 256 KiB
// blob, the largest the server keeps). Each of our benchmarks reports `vs_zlib`: our bytes a second
// divided by zlib's one-shot call on the same input, measured in the same run.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <random>

#include "sdk/services/GWCompressableData.h"

namespace gw {
namespace {

using Bytes = GWCompressableData::Bytes;

// Text-like game data: words from a small vocabulary with numbers, which compresses as saves do.
Bytes gameData(size_t size) {
    // The modulus 8 below must match the number of words here.
    static const char* words[] = {"mayor ", "zombie ", "cop ", "corner ", "move ", "capture ", "slot ", "turn "};
    // The fixed seed gives the same bytes for the same size, so every benchmark here works on
    // equal input.
    std::mt19937 rng(42);
    Bytes out;
    while (out.size() < size) {
        const char* w = words[rng() % 8];
        out.insert(out.end(), w, w + std::char_traits<char>::length(w));
        out.push_back(static_cast<uint8_t>('0' + rng() % 10));
    }
    // The loop stops at or past `size`, because it adds whole words. The longest step is "capture
    // " and a digit, 9 bytes, so at most 8 are cut off here.
    out.resize(size);
    return out;
}

template <typename F>
double secondsPerRun(F&& f, int runs) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

Bytes zlibCompress(const Bytes& plain) {
    // The worst-case size for this input, so the output has room even when the data does not
    // shrink. compress() reads `length` as the capacity and overwrites it with the real size,
    // which the resize then uses.
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(length);
    compress(out.data(), &length, plain.data(), static_cast<uLong>(plain.size()));
    out.resize(length);
    return out;
}

// A zlib stream does not state its plain size, so the caller has to pass it; too small a value
// would leave no room for the whole output.
Bytes zlibUncompress(const Bytes& stream, size_t plainSize) {
    Bytes out(plainSize);
    uLongf length = plainSize;
    uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
    return out;
}

void BM_Compress(benchmark::State& state) {
    Bytes plain = gameData(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(GWCompressableData::serializedDataFromData(plain));
    // The ratio has its own timing after the benchmark loop, with equal run counts for both sides,
    // as the loop measures only our call.
    double ours = secondsPerRun([&] { benchmark::DoNotOptimize(GWCompressableData::serializedDataFromData(plain)); }, 20);
    double ref = secondsPerRun([&] { benchmark::DoNotOptimize(zlibCompress(plain)); }, 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    // The input is the same, so the sizes cancel and the speed ratio is the inverse ratio of
    // times: 2 ms for ours and 1 ms for zlib give 0.5. Above 1, ours is faster.
    state.counters["vs_zlib"] = ref / ours;
}

void BM_Uncompress(benchmark::State& state) {
    Bytes plain = gameData(static_cast<size_t>(state.range(0)));
    // Each side expands its own form of the same plain bytes, both prepared outside the timing.
    Bytes stored = GWCompressableData::serializedDataFromData(plain);
    Bytes stream = zlibCompress(plain);
    for (auto _ : state) benchmark::DoNotOptimize(GWCompressableData::uncompressedDataFromSerializedData(stored));
    double ours = secondsPerRun(
        [&] { benchmark::DoNotOptimize(GWCompressableData::uncompressedDataFromSerializedData(stored)); }, 50);
    double ref = secondsPerRun([&] { benchmark::DoNotOptimize(zlibUncompress(stream, plain.size())); }, 50);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["vs_zlib"] = ref / ours;
}

// Here both sides read the very same zlib stream, but only the reference is told the plain size;
// our call gets the stream alone.
void BM_UncompressHeaderless(benchmark::State& state) {
    Bytes plain = gameData(static_cast<size_t>(state.range(0)));
    Bytes stream = zlibCompress(plain);
    for (auto _ : state) benchmark::DoNotOptimize(GWCompressableData::legacyUncompressedData(stream));
    double ours = secondsPerRun([&] { benchmark::DoNotOptimize(GWCompressableData::legacyUncompressedData(stream)); }, 50);
    double ref = secondsPerRun([&] { benchmark::DoNotOptimize(zlibUncompress(stream, plain.size())); }, 50);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["vs_zlib"] = ref / ours;
}

// The arguments are plain sizes in bytes: 4 << 10 is 4,096 and 256 << 10 is 262,144.
BENCHMARK(BM_Compress)->Arg(4 << 10)->Arg(256 << 10);
BENCHMARK(BM_Uncompress)->Arg(4 << 10)->Arg(256 << 10);
BENCHMARK(BM_UncompressHeaderless)->Arg(4 << 10)->Arg(256 << 10);

}  // namespace
}  // namespace gw
