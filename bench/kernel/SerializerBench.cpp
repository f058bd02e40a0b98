// The serializers' hot paths: the form parameters of a typical request and a keyed binary stream.
#include <benchmark/benchmark.h>

#include "sdk/kernel/GWBinaryMemorySink.h"
#include "sdk/kernel/GWBinarySdbmKeyedWriter.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"

namespace gw {
namespace {

void writeHighScore(GWISerializer& s) {
    // The scope object lives until the function returns, so every field below, the tag list
    // included, is written while "high_score" is open.
    GWISerializer::Scope scope(&s, "high_score");
    long long score = 123456;
    std::string text = "123456 moves";
    double latitude = 52.52, longitude = 13.405;
    s.io("score", score);
    s.io("display_text", text);
    s.io("lat", latitude);
    s.io("lng", longitude);
    std::vector<GWNullableString> tags{"zombies", "cops", "mayor"};
    s.serialize("tags", "tag", tags);
}

void BM_FormParametersOfAHighScore(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh writer each time keeps fields from piling up across iterations, and its
        // construction and release count towards the measured time.
        GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter);
        writeHighScore(*writer);
        auto params = writer->getQueryParametersAsURLRequestParameters();
        benchmark::DoNotOptimize(params.data());
    }
}
BENCHMARK(BM_FormParametersOfAHighScore);

void BM_BinaryStreamOfAHighScore(benchmark::State& state) {
    for (auto _ : state) {
        GWPointer<GWBinaryMemorySink> sink(new GWBinaryMemorySink);
        {
            // The inner block drops this pointer to the writer before the buffer is read, while
            // the sink, declared outside, is still held. Reading the buffer inside the block would
            // come before whatever the writer does on release.
            GWPointer<GWBinarySdbmKeyedWriter> writer(new GWBinarySdbmKeyedWriter(sink, false));
            writeHighScore(*writer);
        }
        benchmark::DoNotOptimize(sink->getDataBuffer());
    }
}
BENCHMARK(BM_BinaryStreamOfAHighScore);

}  // namespace
}  // namespace gw
