// Reading and writing STOMP frames: a pushed resource of presence (a small XML body) and a piped HTTP
// reply of 16 KiB. The copy of the same bytes is the floor any reader pays.

#include <benchmark/benchmark.h>

#include <string>

#include "sdk/presence/GWStompFrame.h"

namespace {

// Builds one whole MESSAGE frame whose body is at least `bodySize` bytes: whole posts are appended
// until it is reached, so the body may run over. For 200, the 83-byte user document takes three
// posts of 47 bytes and ends at 224.
std::string pushedFrame(size_t bodySize) {
    std::string body = "<?xml version=\"1.0\"?><user><id>42</id><name>Zoë</name><online>true</online></user>";
    while (body.size() < bodySize) body += "<post><body>a reply to the thread</body></post>";
    // The blank line ends the headers. With no content-length among them, the NUL ends the body;
    // it is appended as a counted string because a "\0" inside a literal would be lost when the
    // literal is converted.
    return std::string("\nMESSAGE\ndestination:/queue/player-42\nmessage-id:ID:broker-1-7\nX-HTTP-REQUEST:"
                       "2F1B7A64-55C0-4C8E-9A43-0C6D5D1D7E1A\nX-HTTP-STATUS:200\n\n") +
           body + std::string(1, '\0');
}

void BM_ParseFrame(benchmark::State& state) {
    const std::string wire = pushedFrame(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto frame = gw::GWStompFrame::parse(reinterpret_cast<const uint8_t*>(wire.data()), wire.size());
        benchmark::DoNotOptimize(frame);
    }
    // Counts the whole frame, headers and NUL included, as BM_CopyFrame does, so the two rates
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_ParseFrame)->Arg(200)->Arg(16 * 1024);

void BM_CopyFrame(benchmark::State& state) {
    const std::string wire = pushedFrame(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Each pass allocates and frees the copy, so the floor includes that cost.
        std::string copy = wire;
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_CopyFrame)->Arg(200)->Arg(16 * 1024);

// Headers and body are built before the loop, leaving only serialization timed; no byte rate is
// set, so the result is time per frame.
void BM_WritePipeRequest(benchmark::State& state) {
    gw::GWStompHeaders headers{{"destination", "mcp"},
                               {"X-HTTP-REQUEST", "2F1B7A64-55C0-4C8E-9A43-0C6D5D1D7E1A"},
                               {"X-HTTP-METHOD", "POST"},
                               {"X-HTTP-CONTENT-TYPE", "application/x-www-form-urlencoded"},
                               {"X-HTTP-URL", "https://api.example/gameweave/users/42/high_scores.xml"}};
    const std::string body(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        auto wire = gw::GWStompFrame::serialize("SEND", headers, &body);
        benchmark::DoNotOptimize(wire);
    }
}
BENCHMARK(BM_WritePipeRequest)->Arg(200)->Arg(16 * 1024);

}  // namespace
