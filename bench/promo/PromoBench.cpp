// The promotion client's hot paths: reading and writing JSON beside nlohmann/json and RapidJSON doing
// the same into their own documents, and rendering templates (the bundle page and a list page with a
// loop, an if and filters). The JSON comes in three shapes, each at a bootstrap-sized 4 KiB and a
// large 1 MiB: a reply of commands (strings with escapes, a few numbers and literals), a document of
// numbers (arrays of doubles and integers) and many small objects. Each of our JSON benchmarks also
// reports `vs_nlohmann` and `vs_rapidjson`: our bytes a second divided by the reference's on the same
// text, measured in the same run (above 1 means faster). RapidJSON is timed with its DOM
// (Document::Parse) and its Writer over a StringBuffer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

#include "promo/json/MQ_JsonParser.h"
#include "promo/json/MQ_JsonWriter.h"
#include "promo/template/MQTemplating.h"

namespace gw {
namespace {

std::string reply(size_t targetBytes) {
    std::string s = "{\"type\":\"commands\",\"version\":\"0.3.4\",\"items\":[";
    for (int i = 0; s.size() + 200 < targetBytes; ++i) {
        if (i) s += ",";
        const std::string id = std::to_string(100000 + i);
        s += "{\"id\":" + id + ",\"title\":\"Promotion n\\u00b0" + id +
             " \\\"Spring\\\" \xE2\x82\xAC\",\"url\":\"http://example.invalid/p/" + id +
             ".html\",\"score\":" + std::to_string(i * 1.25) +
             ",\"active\":true,\"tags\":[\"new\",\"charts\"],\"parent\":null}";
    }
    s += "]}";
    return s;
}

// Arrays of sixteen numbers: doubles written as short decimals ("52.52"), at full precision
// ("0.8147236863931789"), with exponents ("6.02e+23"), and integers of every length.
std::string numbers(size_t targetBytes) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::string s = "{\"samples\":[";
    char buf[32];
    for (int i = 0; s.size() + 400 < targetBytes; ++i) {
        if (i) s += ",";
        s += "[";
        for (int k = 0; k < 16; ++k) {
            if (k) s += ",";
            const double d = unit(rng);
            switch ((i + k) % 6) {
                case 0: std::snprintf(buf, sizeof buf, "%.2f", d * 400 - 200); break;
                case 1: std::snprintf(buf, sizeof buf, "%.17g", d); break;
                case 2: std::snprintf(buf, sizeof buf, "%.6e", (d - 0.5) * 1e23); break;
                case 3: std::snprintf(buf, sizeof buf, "%d", static_cast<int>(d * 100)); break;
                case 4: std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>((d - 0.5) * 2e9)); break;
                default: std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(rng() >> 2)); break;
            }
            s += buf;
        }
        s += "]";
    }
    s += "]}";
    return s;
}

// An array of small objects of two to five members: short keys, small integers, short strings, literals.
std::string smallObjects(size_t targetBytes) {
    static const char* const kinds[] = {"move", "chat", "join", "leave"};
    std::string s = "[";
    for (int i = 0; s.size() + 100 < targetBytes; ++i) {
        if (i) s += ",";
        const std::string id = std::to_string(i);
        switch (i % 4) {
            case 0: s += "{\"id\":" + id + ",\"x\":" + std::to_string(i % 11) + ",\"y\":" + std::to_string(i % 7) + "}"; break;
            case 1: s += "{\"id\":" + id + ",\"kind\":\"" + kinds[i % 4] + "\",\"ok\":true}"; break;
            case 2: s += "{\"a\":" + id + ",\"b\":null,\"c\":false,\"d\":\"x\",\"e\":-1}"; break;
            default: s += "{\"player\":{\"id\":" + id + "},\"score\":" + std::to_string(i * 3) + "}"; break;
        }
    }
    s += "]";
    return s;
}

enum class Shape { Reply, Numbers, SmallObjects };

const std::string& text(Shape shape, size_t bytes) {
    static std::map<std::pair<Shape, size_t>, std::string> made;
    auto it = made.find({shape, bytes});
    if (it == made.end()) {
        std::string t = shape == Shape::Reply ? reply(bytes) : shape == Shape::Numbers ? numbers(bytes) : smallObjects(bytes);
        it = made.emplace(std::make_pair(shape, bytes), std::move(t)).first;
    }
    return it->second;
}
const std::string& reply1M() { return text(Shape::Reply, 1024 * 1024); }

size_t readOurs(const std::string& text) {
    MQ_JsonParser parser;
    std::optional<Value> v = parser.objectWithString(text);
    return v ? v->size() : 0;
}
size_t readNlohmann(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false).size();
}

size_t readRapid(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.data(), text.size());
    if (d.HasParseError()) return 0;
    return d.IsObject() ? d.MemberCount() : d.Size();
}

const Value& parsedOurs(const std::string& text) {
    static std::map<const std::string*, Value> cache;
    auto it = cache.find(&text);
    if (it == cache.end()) it = cache.emplace(&text, *MQ_JsonParser().objectWithString(text)).first;
    return it->second;
}
const nlohmann::json& parsedNlohmann(const std::string& text) {
    static std::map<const std::string*, nlohmann::json> cache;
    auto it = cache.find(&text);
    if (it == cache.end()) it = cache.emplace(&text, nlohmann::json::parse(text)).first;
    return it->second;
}
size_t writeOurs(const std::string& text) {
    MQ_JsonWriter writer;
    return writer.stringWithObject(parsedOurs(text))->size();
}
size_t writeNlohmann(const std::string& text) { return parsedNlohmann(text).dump().size(); }
const rapidjson::Document& parsedRapid(const std::string& text) {
    static std::map<const std::string*, rapidjson::Document> cache;
    auto it = cache.find(&text);
    if (it == cache.end()) {
        it = cache.emplace(std::piecewise_construct, std::forward_as_tuple(&text), std::forward_as_tuple()).first;
        it->second.Parse(text.data(), text.size());
    }
    return it->second;
}
size_t writeRapid(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    parsedRapid(text).Accept(writer);
    return buffer.GetSize();
}

// Bytes a second of `parse` on `text` in one timed round.
double bytesPerSecond(size_t (*parse)(const std::string&), const std::string& text) {
    const int repeats = text.size() > 100000 ? 3 : 1000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) benchmark::DoNotOptimize(parse(text));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(text.size()) * repeats / seconds;
}

// Our speed over each reference's: the best of a few rounds of each, the rounds taken in turn so a
// busy moment of the machine falls on all three alike.
template <size_t (*Ours)(const std::string&), size_t (*Reference)(const std::string&),
          size_t (*Fast)(const std::string&)>
void compare(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(Ours(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    double ours = 0, reference = 0, fast = 0;
    for (int round = 0; round < 7; ++round) {
        ours = std::max(ours, bytesPerSecond(Ours, text));
        reference = std::max(reference, bytesPerSecond(Reference, text));
        fast = std::max(fast, bytesPerSecond(Fast, text));
    }
    state.counters["vs_nlohmann"] = ours / reference;
    state.counters["vs_rapidjson"] = ours / fast;
}

template <size_t (*Reference)(const std::string&)>
void alone(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(Reference(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

constexpr size_t k4K = 4096, k1M = 1024 * 1024;

template <Shape S, size_t Bytes>
void BM_JsonRead(benchmark::State& s) { compare<readOurs, readNlohmann, readRapid>(s, text(S, Bytes)); }
template <Shape S, size_t Bytes>
void BM_JsonWrite(benchmark::State& s) { compare<writeOurs, writeNlohmann, writeRapid>(s, text(S, Bytes)); }
void BM_NlohmannRead_1M(benchmark::State& s) { alone<readNlohmann>(s, reply1M()); }
void BM_NlohmannWrite_1M(benchmark::State& s) { alone<writeNlohmann>(s, reply1M()); }

BENCHMARK(BM_JsonRead<Shape::Reply, k4K>)->Name("BM_JsonRead_4K");
BENCHMARK(BM_JsonRead<Shape::Reply, k1M>)->Name("BM_JsonRead_1M");
BENCHMARK(BM_JsonRead<Shape::Numbers, k4K>)->Name("BM_JsonRead_Numbers_4K");
BENCHMARK(BM_JsonRead<Shape::Numbers, k1M>)->Name("BM_JsonRead_Numbers_1M");
BENCHMARK(BM_JsonRead<Shape::SmallObjects, k4K>)->Name("BM_JsonRead_SmallObjects_4K");
BENCHMARK(BM_JsonRead<Shape::SmallObjects, k1M>)->Name("BM_JsonRead_SmallObjects_1M");
BENCHMARK(BM_NlohmannRead_1M);
BENCHMARK(BM_JsonWrite<Shape::Reply, k4K>)->Name("BM_JsonWrite_4K");
BENCHMARK(BM_JsonWrite<Shape::Reply, k1M>)->Name("BM_JsonWrite_1M");
BENCHMARK(BM_JsonWrite<Shape::Numbers, k4K>)->Name("BM_JsonWrite_Numbers_4K");
BENCHMARK(BM_JsonWrite<Shape::Numbers, k1M>)->Name("BM_JsonWrite_Numbers_1M");
BENCHMARK(BM_JsonWrite<Shape::SmallObjects, k4K>)->Name("BM_JsonWrite_SmallObjects_4K");
BENCHMARK(BM_JsonWrite<Shape::SmallObjects, k1M>)->Name("BM_JsonWrite_SmallObjects_1M");
BENCHMARK(BM_NlohmannWrite_1M);

// The bundle page as the client renders it on every start.
void BM_Template_BundlePage(benchmark::State& state) {
    const std::string text =
        "<html><head><meta name='viewport' content='initial-scale=1.0; maximum-scale=1.0; user-scalable=0;' />"
        "</head><body onload='window.bundleToken=[[ token | json_encode ]]' style='width:100%'>[[ body ]]"
        "</body></html>";
    const Value context = Value::dict({{"token", "0"}, {"body", std::string(3000, 'x')}});
    for (auto _ : state) benchmark::DoNotOptimize(MQTemplating::renderTemplate(text, context));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Template_BundlePage);

// A list of 200 entries: a loop, an if, a cycle and two filters an entry.
void BM_Template_List200(benchmark::State& state) {
    const std::string text =
        "<ul>[% for p in items %]<li class='[% cycle odd even %]'>[[ p.title | escape ]]"
        "[% if p.active %] <a href=[[ p.url | json_encode ]]>go</a>[% else %] closed[% /if %]</li>\n[% /for %]</ul>";
    Value::Array items;
    for (int i = 0; i < 200; ++i)
        items.push_back(Value::dict({{"title", "Promotion <" + std::to_string(i) + "> \xE2\x82\xAC"},
                                     {"url", "http://example.invalid/" + std::to_string(i)},
                                     {"active", i % 3 != 0}}));
    const Value context = Value::dict({{"items", Value(std::move(items))}});
    for (auto _ : state) benchmark::DoNotOptimize(MQTemplating::renderTemplate(text, context));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 200);
}
BENCHMARK(BM_Template_List200);

}  // namespace
}  // namespace gw
