// SHA-1, HMAC-SHA1 and Base64 beside OpenSSL in one run. Each benchmark times our code and OpenSSL's
// on the same input in the same iteration and reports `ratio` = our time / OpenSSL's time (below 1:
// we are faster), with both times per operation in nanoseconds.
#define OPENSSL_SUPPRESS_DEPRECATED  // the low-level SHA1() is the like-for-like reference
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "sdk/kernel/Base64.h"
#include "sdk/kernel/HmacSha1.h"
#include "sdk/kernel/SHA1.h"

namespace gw {
namespace {

std::vector<uint8_t> randomBytes(size_t n) {
    std::mt19937 rng(42);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// The CPU time of the calling thread in nanoseconds, which time spent waiting for a core on a busy
// machine does not add to.
double threadNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Runs `ours` and `theirs` `reps` times each per iteration, timing each batch as the thread's CPU time.
template <typename Ours, typename Theirs>
void compare(benchmark::State& state, size_t bytesPerOp, Ours ours, Theirs theirs) {
    const int reps = static_cast<int>(std::max<size_t>(1, 65536 / std::max<size_t>(bytesPerOp, 1)));
    double oursNs = 0, theirsNs = 0;
    for (auto _ : state) {
        const double t0 = threadNs();
        for (int i = 0; i < reps; ++i) ours();
        const double t1 = threadNs();
        for (int i = 0; i < reps; ++i) theirs();
        const double t2 = threadNs();
        oursNs += t1 - t0;
        theirsNs += t2 - t1;
    }
    const double ops = static_cast<double>(state.iterations()) * reps;
    state.counters["ours_ns"] = oursNs / ops;
    state.counters["openssl_ns"] = theirsNs / ops;
    state.counters["ratio"] = theirsNs > 0 ? oursNs / theirsNs : 0;
    state.counters["ours_MB/s"] = oursNs > 0 ? bytesPerOp * ops / oursNs * 1e3 : 0;
}

void sha1Bench(benchmark::State& state, bool hardware) {
    state.SetLabel(SHA1SetHardwareAcceleration(hardware) ? "sha-ni" : "portable");
    const auto data = randomBytes(static_cast<size_t>(state.range(0)));
    uint8_t a[20], b[20];
    compare(
        state, data.size(),
        [&] {
            SHA1(data.data(), data.size(), a);
            benchmark::DoNotOptimize(a);
        },
        [&] {
            ::SHA1(data.data(), data.size(), b);
            benchmark::DoNotOptimize(b);
        });
    SHA1SetHardwareAcceleration(true);
}

void BM_SHA1(benchmark::State& state) { sha1Bench(state, true); }
BENCHMARK(BM_SHA1)->Arg(64)->Arg(1024)->Arg(1 << 20);

// The same with the portable compression, for machines without the SHA instructions.
void BM_SHA1_Portable(benchmark::State& state) { sha1Bench(state, false); }
BENCHMARK(BM_SHA1_Portable)->Arg(64)->Arg(1024)->Arg(1 << 20);

// The signature of a typical signed request: consumer and token secrets over its base string.
void BM_HMAC_SHA1_OAuthBaseString(benchmark::State& state) {
    const std::string base =
        "POST&https%3A%2F%2Fapi.gameweave.net%2Fleaderboards%2F463844%2Fhigh_scores.xml&high_score%255Bscore%255D%3D"
        "12345%26high_score%255Bdisplay_text%255D%3D12345%2520moves%26info_client_application_bundle%3Dnet.brainloaf."
        "game%26info_client_application_version%3D1.0%26info_client_device_locale%3Den_US%26oauth_consumer_key%3D"
        "a1b2c3d4e5f6a7b8c9d0%26oauth_nonce%3D7F3A9C2E-51B4-4E0D-9A8B-6C5D4E3F2A1B%26oauth_signature_method%3D"
        "HMAC-SHA1%26oauth_timestamp%3D1265000000%26oauth_token%3Dq1w2e3r4t5y6u7i8o9p0%26oauth_version%3D1.0";
    const std::string key = "kU8fJ2mQ9xL4vB7nC3zR6tY1wE5sA0dG&pO9iU8yT7rE6wQ5aS4dF3gH2jK1lZ0x";
    const auto* text = reinterpret_cast<const uint8_t*>(base.data());
    const auto* k = reinterpret_cast<const uint8_t*>(key.data());
    uint8_t a[20], b[20];
    unsigned int len = 0;
    compare(
        state, base.size(),
        [&] {
            hmac_sha1(text, base.size(), k, key.size(), a);
            benchmark::DoNotOptimize(a);
        },
        [&] {
            HMAC(EVP_sha1(), k, static_cast<int>(key.size()), text, base.size(), b, &len);
            benchmark::DoNotOptimize(b);
        });
}
BENCHMARK(BM_HMAC_SHA1_OAuthBaseString);

// At 1 to 16 bytes (a call's fixed cost), at 20 bytes, the size of the OAuth signature's digest, at
// 32, 64 and 256 bytes, and at 1 MiB.
void BM_Base64Encode(benchmark::State& state) {
    const auto data = randomBytes(static_cast<size_t>(state.range(0)));
    std::string ours(EstimateBas64EncodedDataSize(data.size()), '\0');
    std::string theirs(4 * ((data.size() + 2) / 3) + 1, '\0');
    compare(
        state, data.size(),
        [&] {
            size_t size = ours.size();
            Base64EncodeData(data.data(), data.size(), ours.data(), &size);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(theirs.data()), data.data(), static_cast<int>(data.size()));
            benchmark::DoNotOptimize(theirs.data());
        });
}
BENCHMARK(BM_Base64Encode)->DenseRange(1, 16)->Arg(20)->Arg(32)->Arg(64)->Arg(256)->Arg(1 << 20);

// Decoding the unbroken form, which both decoders read, of 1 to 16 bytes, of 20 bytes (a signature),
// of 32, 64 and 256 bytes, and of 1 MiB.
void BM_Base64Decode(benchmark::State& state) {
    const auto data = randomBytes(static_cast<size_t>(state.range(0)));
    std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
    text.resize(static_cast<size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), static_cast<int>(data.size()))));
    std::vector<uint8_t> ours(EstimateBase64DecodedDataSize(text.size())), theirs(ours.size());
    compare(
        state, data.size(),
        [&] {
            size_t size = ours.size();
            Base64DecodeData(text.data(), text.size(), ours.data(), &size);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            EVP_DecodeBlock(theirs.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            benchmark::DoNotOptimize(theirs.data());
        });
}
BENCHMARK(BM_Base64Decode)->DenseRange(1, 16)->Arg(20)->Arg(32)->Arg(64)->Arg(256)->Arg(1 << 20);

// A caller of its own that the compiler sees as small, as most of the program's are: the short encoder
// must be inlined into it too.
[[gnu::noinline]] bool encodeThroughCaller(const uint8_t* data, size_t length, char* out, size_t* size) {
    return Base64EncodeData(data, length, out, size);
}

// Encoding 1 to 16 bytes through that caller.
void BM_Base64EncodeThroughCaller(benchmark::State& state) {
    const auto data = randomBytes(static_cast<size_t>(state.range(0)));
    std::string ours(EstimateBas64EncodedDataSize(data.size()), '\0');
    std::string theirs(4 * ((data.size() + 2) / 3) + 1, '\0');
    compare(
        state, data.size(),
        [&] {
            size_t size = ours.size();
            encodeThroughCaller(data.data(), data.size(), ours.data(), &size);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(theirs.data()), data.data(), static_cast<int>(data.size()));
            benchmark::DoNotOptimize(theirs.data());
        });
}
BENCHMARK(BM_Base64EncodeThroughCaller)->DenseRange(1, 16);

// Text broken into lines, as mail and PEM files carry it, decoded by ours against OpenSSL decoding
// the same bytes' text unbroken: 76 characters and CR LF a line (MIME), 76 and LF, and our own
// encoder's 72 and CR LF. Each form at whole lines from 16 to 19 (912 to 1,083 bytes in MIME's
// lines) and at about 64 KiB, so that the text's length takes every value modulo 4 (the label gives
// it), and at a last line cut short.
enum class LineForm { Mime, MimeLf, Ours };

std::string brokenText(const std::vector<uint8_t>& data, LineForm form) {
    std::string unbroken(4 * ((data.size() + 2) / 3) + 1, '\0');
    unbroken.resize(static_cast<size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(unbroken.data()), data.data(), static_cast<int>(data.size()))));
    if (form == LineForm::Ours) {
        std::string text(EstimateBas64EncodedDataSize(data.size()), '\0');
        size_t size = text.size();
        Base64EncodeData(data.data(), data.size(), text.data(), &size);
        return text;
    }
    const char* end = form == LineForm::Mime ? "\r\n" : "\n";
    std::string text;
    for (size_t at = 0; at < unbroken.size(); at += 76) text += unbroken.substr(at, 76) + end;
    return text;
}

void BM_Base64DecodeLines(benchmark::State& state) {
    const auto form = static_cast<LineForm>(state.range(0));
    const auto data = randomBytes(static_cast<size_t>(state.range(1)));
    const std::string text = brokenText(data, form);
    std::string unbroken(4 * ((data.size() + 2) / 3) + 1, '\0');
    unbroken.resize(static_cast<size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(unbroken.data()), data.data(), static_cast<int>(data.size()))));
    static const char* const names[] = {"mime", "mime-lf", "ours"};
    state.SetLabel(std::string(names[state.range(0)]) + ", length mod 4 = " + std::to_string(text.size() % 4));
    std::vector<uint8_t> ours(EstimateBase64DecodedDataSize(text.size())), theirs(ours.size());
    size_t decoded = ours.size();
    if (!Base64DecodeData(text.data(), text.size(), ours.data(), &decoded) || decoded != data.size()) {
        state.SkipWithError("the broken text did not decode");
        return;
    }
    compare(
        state, data.size(),
        [&] {
            size_t size = ours.size();
            Base64DecodeData(text.data(), text.size(), ours.data(), &size);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            EVP_DecodeBlock(theirs.data(), reinterpret_cast<const unsigned char*>(unbroken.data()),
                            static_cast<int>(unbroken.size()));
            benchmark::DoNotOptimize(theirs.data());
        });
}
BENCHMARK(BM_Base64DecodeLines)->ArgsProduct({{0, 1, 2}, {57 * 16, 57 * 17, 57 * 18, 57 * 19, 1000,
                                                           57 * 1150, 57 * 1151, 57 * 1152, 57 * 1153}});

}  // namespace
}  // namespace gw
