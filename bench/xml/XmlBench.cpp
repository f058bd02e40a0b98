// The XML parser beside expat, with namespace processing and the three callbacks the document model
// installs, on five shapes of server reply: a list of users (a typical 2 KiB reply and a large one of
// 2 MiB), a 2 MiB reply of many small elements (short names, short values, attributes), a 2 MiB one
// of long texts (descriptions of a few kilobytes, with entities and line breaks), one long text of
// 2 MiB under few tags (lines of prose, and short lines of a number each, where counting lines and
// columns is much of the work), and one element of many attributes (1,000 and 10,000 in shuffled
// order, 10,000 in name order). Each of our benchmarks also reports `vs_expat`: our bytes a second
// divided by expat's on the same reply, the median of eleven rounds that each time ours and expat in
// turn, as the thread's CPU time, and the least and the most of the rounds (`vs_expat_lo`,
// `vs_expat_hi`).

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/kernel/xml/XMLParser.h"

namespace gw {
namespace {

std::string reply(size_t targetBytes) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n  <pagination_header>\n"
        "    <current_page>1</current_page>\n    <per_page>25</per_page>\n    <total_entries>214</total_entries>\n"
        "  </pagination_header>\n";
    for (int i = 0; s.size() + 40 < targetBytes; ++i) {
        const std::string id = std::to_string(100000 + i);
        s += "  <user>\n    <id>" + id + "</id>\n    <name>Player &amp; friend " + id +
             "</name>\n    <online>true</online>\n    <profile_picture_url>http://example.invalid/p/" + id +
             ".png</profile_picture_url>\n    <last_played_game>\n      <id>77</id>\n      <name>Brainloaf</name>\n"
             "    </last_played_game>\n  </user>\n";
    }
    s += "</resources>\n";
    return s;
}

// Many small elements: a scoreboard of entries with an attribute, one-word values and empty elements.
std::string smallElements(size_t targetBytes) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scores>";
    for (int i = 0; s.size() + 120 < targetBytes; ++i) {
        const std::string id = std::to_string(i);
        s += "<s r=\"" + id + "\"><p>" + std::to_string(i % 97) + "</p><v>" + std::to_string(i * 7) + "</v><t>a&lt;b</t><ok/></s>\n";
    }
    s += "</scores>\n";
    return s;
}

// Long texts: news items whose bodies run to a few kilobytes, with entities and line breaks.
std::string longTexts(size_t targetBytes) {
    const std::string sentence =
        "The tournament on the northern board ends on Sunday &amp; every player who took a king this week "
        "gets a badge &#8211; see the rules for the details.\n";
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<news>\n";
    for (int i = 0; s.size() + 4000 < targetBytes; ++i) {
        s += "  <item id=\"" + std::to_string(i) + "\">\n    <title>Weekly round-up " + std::to_string(i) + "</title>\n    <body>";
        for (int k = 0; k < 8 + i % 17; ++k) s += sentence;
        s += "</body>\n  </item>\n";
    }
    s += "</news>\n";
    return s;
}

// One long text under few tags: a page of rules, lines of plain prose of about seventy characters.
std::string oneLongText(size_t targetBytes) {
    const std::string lines =
        "The zombies move first and may step onto any empty square beside them;\n"
        "the cops close in from the edges, and the mayor escapes by a corner.\n"
        "A piece caught between two of the other side is taken off the board.\n";
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page><title>Rules</title><body>";
    while (s.size() + lines.size() + 20 < targetBytes) s += lines;
    s += "</body></page>\n";
    return s;
}

// One long text of short lines under few tags: a score a line, a line feed in every eight bytes.
std::string shortLines(size_t targetBytes) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page><title>Scores</title><body>";
    for (int i = 0; s.size() + 20 < targetBytes; ++i) s += std::to_string(1000000 + i % 9000000) + "\n";
    s += "</body></page>\n";
    return s;
}

// One element of `count` attributes (`player-12345="v12345"`) in shuffled order or in name order.
std::string manyAttributes(size_t count, bool shuffled) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) names.push_back("player-" + std::to_string(i));
    if (shuffled)
        std::shuffle(names.begin(), names.end(), std::mt19937(17));
    else
        std::sort(names.begin(), names.end());
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<players";
    for (size_t i = 0; i < count; ++i) s += "\n  " + names[i] + "=\"v" + std::to_string(i) + "\"";
    s += "/>\n";
    return s;
}

const std::string& reply2K() {
    static const std::string r = reply(2048);
    return r;
}
const std::string& reply2M() {
    static const std::string r = reply(2 * 1024 * 1024);
    return r;
}
const std::string& smallElements2M() {
    static const std::string r = smallElements(2 * 1024 * 1024);
    return r;
}
const std::string& longTexts2M() {
    static const std::string r = longTexts(2 * 1024 * 1024);
    return r;
}
const std::string& oneLongText2M() {
    static const std::string r = oneLongText(2 * 1024 * 1024);
    return r;
}
const std::string& shortLines2M() {
    static const std::string r = shortLines(2 * 1024 * 1024);
    return r;
}
const std::string& attributes1000() {
    static const std::string r = manyAttributes(1000, true);
    return r;
}
const std::string& attributes10000() {
    static const std::string r = manyAttributes(10000, true);
    return r;
}
const std::string& attributes10000InOrder() {
    static const std::string r = manyAttributes(10000, false);
    return r;
}

// --- ours ---

struct Input {
    const std::string* text;
    size_t at;
};

int readInput(unsigned char* buf, int wanted, int* got, void* data) {
    auto* in = static_cast<Input*>(data);
    const size_t n = std::min(static_cast<size_t>(wanted), in->text->size() - in->at);
    std::memcpy(buf, in->text->data() + in->at, n);
    in->at += n;
    *got = static_cast<int>(n);
    return n < static_cast<size_t>(wanted) ? 1 : 0;
}

int oursStart(void* u, const char*, const char*, const char*, LPXMLVECTOR) {
    ++*static_cast<size_t*>(u);
    return XML_OK;
}
int oursEnd(void*, const char*, const char*, const char*) { return XML_OK; }
int oursText(void* u, const char*, int n) {
    *static_cast<size_t*>(u) += static_cast<size_t>(n);
    return XML_OK;
}

size_t parseOurs(const std::string& text) {
    size_t seen = 0;
    LPXMLPARSER parser = XMLParser_Create(nullptr);
    parser->UserData = &seen;
    parser->startElementHandler = oursStart;
    parser->endElementHandler = oursEnd;
    parser->charactersHandler = oursText;
    Input input{&text, 0};
    if (!XMLParser_Parse(parser, readInput, &input, nullptr)) seen = 0;
    XMLParser_Free(parser);
    return seen;
}

// --- expat ---

void XMLCALL expatStart(void* u, const XML_Char*, const XML_Char**) { ++*static_cast<size_t*>(u); }
void XMLCALL expatEnd(void*, const XML_Char*) {}
void XMLCALL expatText(void* u, const XML_Char*, int n) { *static_cast<size_t*>(u) += static_cast<size_t>(n); }

size_t parseExpat(const std::string& text) {
    size_t seen = 0;
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    XML_SetUserData(parser, &seen);
    XML_SetElementHandler(parser, expatStart, expatEnd);
    XML_SetCharacterDataHandler(parser, expatText);
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK) seen = 0;
    XML_ParserFree(parser);
    return seen;
}

// The CPU time of the calling thread, which time spent waiting for a core on a busy machine does not add to.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Bytes a second of `parse` on `text` in one timed round, as the thread's CPU time.
double bytesPerSecond(size_t (*parse)(const std::string&), const std::string& text) {
    const int repeats = text.size() > 100000 ? 3 : 2000;
    const double start = threadSeconds();
    for (int i = 0; i < repeats; ++i) benchmark::DoNotOptimize(parse(text));
    return static_cast<double>(text.size()) * repeats / (threadSeconds() - start);
}

template <size_t (*Parse)(const std::string&)>
void run(benchmark::State& state, const std::string& text, bool ratio) {
    for (auto _ : state) benchmark::DoNotOptimize(Parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    if (!ratio) return;
    // The median of eleven rounds, each timing ours and expat in turn so that a busy moment of the
    // machine falls on both alike.
    std::vector<double> ratios;
    for (int round = 0; round < 11; ++round) {
        const double ours = bytesPerSecond(Parse, text);
        ratios.push_back(ours / bytesPerSecond(parseExpat, text));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["vs_expat"] = ratios[ratios.size() / 2];
    state.counters["vs_expat_lo"] = ratios.front();
    state.counters["vs_expat_hi"] = ratios.back();
}

size_t buildDocument(const std::string& text) {
    Ref<GWXmlDocument> doc = GWXmlDocument::xmlDocumentWithString(text);
    return doc->documentRoot() ? doc->documentRoot()->getChildCount() : 0;
}

void BM_Parser_Reply2K(benchmark::State& state) { run<parseOurs>(state, reply2K(), true); }
void BM_Expat_Reply2K(benchmark::State& state) { run<parseExpat>(state, reply2K(), false); }
void BM_Parser_Reply2M(benchmark::State& state) { run<parseOurs>(state, reply2M(), true); }
void BM_Expat_Reply2M(benchmark::State& state) { run<parseExpat>(state, reply2M(), false); }
void BM_Parser_SmallElements2M(benchmark::State& state) { run<parseOurs>(state, smallElements2M(), true); }
void BM_Parser_LongTexts2M(benchmark::State& state) { run<parseOurs>(state, longTexts2M(), true); }
void BM_Parser_OneLongText2M(benchmark::State& state) { run<parseOurs>(state, oneLongText2M(), true); }
void BM_Parser_ShortLines2M(benchmark::State& state) { run<parseOurs>(state, shortLines2M(), true); }
// The whole path a service takes: parse into the tree (vs_expat still against bare expat).
void BM_Document_Reply2K(benchmark::State& state) { run<buildDocument>(state, reply2K(), true); }
void BM_Document_Reply2M(benchmark::State& state) { run<buildDocument>(state, reply2M(), true); }
void BM_Document_SmallElements2M(benchmark::State& state) { run<buildDocument>(state, smallElements2M(), true); }
void BM_Document_LongTexts2M(benchmark::State& state) { run<buildDocument>(state, longTexts2M(), true); }
void BM_Document_OneLongText2M(benchmark::State& state) { run<buildDocument>(state, oneLongText2M(), true); }
void BM_Document_Attributes1000(benchmark::State& state) { run<buildDocument>(state, attributes1000(), true); }
void BM_Document_Attributes10000(benchmark::State& state) { run<buildDocument>(state, attributes10000(), true); }
void BM_Document_Attributes10000InOrder(benchmark::State& state) {
    run<buildDocument>(state, attributes10000InOrder(), true);
}

BENCHMARK(BM_Parser_Reply2K);
BENCHMARK(BM_Expat_Reply2K);
BENCHMARK(BM_Parser_Reply2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat_Reply2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parser_SmallElements2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parser_LongTexts2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parser_OneLongText2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parser_ShortLines2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_Reply2K);
BENCHMARK(BM_Document_Reply2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_SmallElements2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_LongTexts2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_OneLongText2M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_Attributes1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Document_Attributes10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document_Attributes10000InOrder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw
