// What a reply of 8 MiB costs in memory once the document model (BM_XmlCost_*) or the Plaza client
// (BM_PlazaCost_*) has read it, for honest replies and for the shapes a hostile server would send to
// make the client grow: empty elements by the million, elements nested as deep as the parser allows
// and again beside each other, tags of thousands of attributes, names too long to share, text between
// child elements, references that the reader must rewrite. Each reply is read in a child process of
// its own (the program's memory as a new process has it, the reply already in memory), which reports
// how far its resident memory rose above what it was before the read, at its peak (`rss_per_byte`:
// that rise over the reply's bytes; the bound is 8), what the document counted for its tree
// (`tree_per_byte`, at most GWXmlDocument::kTreeBytesPerReplyByte and its allowance) and whether the
// reply was read whole (`whole`). Memory, not time: one iteration each.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "sdk/accounts/plaza/PZXMLHandler.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/kernel/xml/XMLParser.h"

namespace gw {
namespace {

constexpr size_t kReplyBytes = 8u << 20;

// Repeats `unit` between `head` and `tail` to about kReplyBytes.
std::string repeated(const std::string& head, const std::string& unit, const std::string& tail) {
    std::string s = head;
    s.reserve(kReplyBytes + tail.size());
    while (s.size() + unit.size() + tail.size() <= kReplyBytes) s += unit;
    return s + tail;
}

std::string emptyElements() { return repeated("<r>", "<a/>", "</r>"); }
std::string emptyPairs() { return repeated("<r>", "<a></a>", "</r>"); }
std::string deepNests() {
    std::string nest;
    for (int i = 0; i < 1000; ++i) nest += "<d>";
    for (int i = 0; i < 1000; ++i) nest += "</d>";
    return repeated("<r>", nest, "</r>");
}
std::string oneDeepNest() {
    std::string s;
    for (int i = 0; i < 1024; ++i) s += "<d>";
    s += std::string(kReplyBytes - 2 * 4 * 1024, 'x');
    for (int i = 0; i < 1024; ++i) s += "</d>";
    return s;
}
std::string oneTagOfAttributes() {
    std::string s = "<r";
    for (int i = 0; s.size() + 16 < kReplyBytes; ++i) s += " a" + std::to_string(i) + "=''";
    return s + "/>";
}
std::string tagsOfAttributes() {
    std::string tag = "<e";
    for (int i = 0; i < 1000; ++i) tag += " a" + std::to_string(i) + "=''";
    return repeated("<r>", tag + "/>", "</r>");
}
std::string longNames() { return repeated("<r>", "<" + std::string(65, 'n') + "/>", "</r>"); }
std::string distinctNames() {
    std::string s = "<r>";
    for (int i = 0; s.size() + 20 < kReplyBytes; ++i) s += "<n" + std::to_string(i) + "/>";
    return s + "</r>";
}
// Tags of as many attributes as the parser takes in one.
std::string tagsOfMostAttributes() {
    std::string tag = "<e";
    for (int i = 0; i < XML_DEFAULT_MAX_ATTRIBUTES; ++i) tag += " a" + std::to_string(i) + "=''";
    return repeated("<r>", tag + "/>", "</r>");
}
std::string listOfEmptyElements() { return repeated("<r list='true'>", "<a/>", "</r>"); }
std::string listOfTexts() { return repeated("<r list='true'>", "<a>1</a>", "</r>"); }
// Plaza's translations of an application's strings.
std::string translations() {
    return repeated("<intl_getTranslations_response list='true'>",
                    "<translation><native_string>Play again</native_string><description>The button after a game"
                    "</description><translation>Nochmal spielen</translation></translation>",
                    "</intl_getTranslations_response>");
}
std::string mixedText() { return repeated("<r>", "x<b/>", "</r>"); }
std::string mixedLongText() { return repeated("<r>", std::string(20, 'x') + "<b/>", "</r>"); }
std::string references() { return repeated("<r><t>", "&amp;&#65;\r\n", "</t></r>"); }
std::string oneLongText() { return repeated("<r><t>", "The zombies move first.\n", "</t></r>"); }
std::string users() {
    std::string unit;
    for (int i = 0; i < 25; ++i) {
        const std::string id = std::to_string(100000 + i);
        unit += "<user><id>" + id + "</id><name>Player " + id + "</name><online>true</online><profile_picture_url>"
                "http://example.invalid/p/" + id + ".png</profile_picture_url><last_played_game><id>77</id>"
                "<name>Brainloaf</name></last_played_game></user>";
    }
    return repeated("<?xml version='1.0' encoding='UTF-8'?><resources>", unit, "</resources>");
}
std::string usersIndented() {
    std::string unit =
        "  <user>\n    <id>100000</id>\n    <name>Player &amp; friend 100000</name>\n    <online>true</online>\n"
        "    <profile_picture_url>http://example.invalid/p/100000.png</profile_picture_url>\n"
        "    <last_played_game>\n      <id>77</id>\n      <name>Brainloaf</name>\n    </last_played_game>\n  </user>\n";
    return repeated("<?xml version='1.0' encoding='UTF-8'?>\n<resources>\n", unit, "</resources>\n");
}
std::string scores() {
    return repeated("<scores>", "<s r=\"1234\"><p>23</p><v>8638</v><t>a&lt;b</t><ok/></s>\n", "</scores>");
}
std::string ids() { return repeated("<resources>", "<id>12345</id>", "</resources>"); }

// The resident memory of this process and its peak, in bytes.
size_t statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::strlen(field))) * 1024;
    return 0;
}

struct Cost {
    double rssGrowth = 0;
    double treeBytes = 0;
    double whole = 0;
};

// The document model's read, as the services make it.
Cost readDocument(const std::string& reply) {
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithString(reply);
    return {0, static_cast<double>(document->treeBytes()), document->isWellFormed() ? 1.0 : 0.0};
}

// The Plaza client's read of a reply into values.
Cost readPlaza(const std::string& reply) {
    PZXMLHandler handler;
    return {0, 0, handler.parse(reply) ? 1.0 : 0.0};
}

// Reads `reply` with `read` in a child process and reports what it cost there.
Cost measure(const std::string& reply, Cost (*reader)(const std::string&)) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Free memory the program's heap kept (from making the replies) goes back, so that what the
        // read takes shows as new pages.
        malloc_trim(0);
        // The peak starts from here (writing 5 to clear_refs resets it).
        if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        const size_t before = statusBytes("VmRSS:");
        Cost cost = reader(reply);
        cost.rssGrowth = static_cast<double>(statusBytes("VmHWM:") - before);
        if (write(pipeEnds[1], &cost, sizeof(cost)) != static_cast<ssize_t>(sizeof(cost))) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    Cost cost;
    if (read(pipeEnds[0], &cost, sizeof(cost)) != static_cast<ssize_t>(sizeof(cost))) cost = Cost{};
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return cost;
}

void run(benchmark::State& state, std::string (*make)(), Cost (*reader)(const std::string&)) {
    const std::string reply = make();
    Cost cost;
    for (auto _ : state) cost = measure(reply, reader);
    const auto bytes = static_cast<double>(reply.size());
    state.counters["reply_mb"] = bytes / 1e6;
    state.counters["rss_growth_mb"] = cost.rssGrowth / 1e6;
    state.counters["rss_per_byte"] = cost.rssGrowth / bytes;
    if (reader == readDocument) state.counters["tree_per_byte"] = cost.treeBytes / bytes;
    state.counters["whole"] = cost.whole;
}

#define GW_XML_COST(shape)                                                               \
    void BM_XmlCost_##shape(benchmark::State& state) { run(state, shape, readDocument); } \
    BENCHMARK(BM_XmlCost_##shape)->Iterations(1)->Unit(benchmark::kMillisecond)
#define GW_PLAZA_COST(shape)                                                              \
    void BM_PlazaCost_##shape(benchmark::State& state) { run(state, shape, readPlaza); }  \
    BENCHMARK(BM_PlazaCost_##shape)->Iterations(1)->Unit(benchmark::kMillisecond)

GW_XML_COST(users);
GW_XML_COST(usersIndented);
GW_XML_COST(scores);
GW_XML_COST(ids);
GW_XML_COST(oneLongText);
GW_XML_COST(emptyElements);
GW_XML_COST(emptyPairs);
GW_XML_COST(deepNests);
GW_XML_COST(oneDeepNest);
GW_XML_COST(oneTagOfAttributes);
GW_XML_COST(tagsOfAttributes);
GW_XML_COST(longNames);
GW_XML_COST(distinctNames);
GW_XML_COST(mixedText);
GW_XML_COST(mixedLongText);
GW_XML_COST(references);
GW_XML_COST(tagsOfMostAttributes);

GW_PLAZA_COST(translations);
GW_PLAZA_COST(users);
GW_PLAZA_COST(emptyElements);
GW_PLAZA_COST(listOfEmptyElements);
GW_PLAZA_COST(listOfTexts);
GW_PLAZA_COST(distinctNames);
GW_PLAZA_COST(deepNests);
GW_PLAZA_COST(mixedText);
GW_PLAZA_COST(oneLongText);
GW_PLAZA_COST(tagsOfMostAttributes);

}  // namespace
}  // namespace gw
