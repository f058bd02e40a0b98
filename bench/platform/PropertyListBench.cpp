#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

#include "platform/foundation/PropertyList.h"

namespace gw {
namespace {

// A user-defaults sized document: 200 entries of every scalar kind plus a few nested containers.
Value sampleDefaults() {
    Value root;
    for (int i = 0; i < 200; ++i) {
        std::string key = "GameweaveUserOption" + std::to_string(i);
        switch (i % 5) {
            case 0: root.set(key, i); break;
            case 1: root.set(key, i * 0.25); break;
            case 2: root.set(key, "value number " + std::to_string(i)); break;
            case 3: root.set(key, i % 2 == 0); break;
            case 4: root.set(key, Value::array({1, "two", Value::dict({{"three", 3.0}})})); break;
        }
    }
    root.set("blob", Value::Bytes(4096, 0x5a));
    return root;
}

const std::string& sampleText() {
    static const std::string text = PropertyList::write(sampleDefaults());
    return text;
}

// The reader: expat plus building the Value tree.
void BM_PropertyListRead(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) benchmark::DoNotOptimize(PropertyList::read(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PropertyListRead);

// The baseline: expat alone over the same bytes, with handlers that do nothing. The ratio of the two
// is what building values costs on top of parsing.
void BM_ExpatParseOnly(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_SetElementHandler(p, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(p, [](void*, const XML_Char*, int) {});
        benchmark::DoNotOptimize(XML_Parse(p, text.data(), static_cast<int>(text.size()), XML_TRUE));
        XML_ParserFree(p);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ExpatParseOnly);

void BM_PropertyListWrite(benchmark::State& state) {
    Value v = sampleDefaults();
    for (auto _ : state) benchmark::DoNotOptimize(PropertyList::write(v));
}
BENCHMARK(BM_PropertyListWrite);

// Copying a settings dictionary, as every notification payload and defaults read does.
void BM_ValueCopy(benchmark::State& state) {
    Value v = sampleDefaults();
    for (auto _ : state) {
        Value copy = v;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ValueCopy);

}  // namespace
}  // namespace gw
