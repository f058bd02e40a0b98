// Reads one JSON document from standard input and writes it back, as a program whose first JSON text
// is a reply it writes, and prints the thread's CPU time of that write in seconds and the minor page
// faults the write took (the read before it is not counted):
//
//   json_write_once ours|rapidjson|rapidjson_same [--heap-used] < document.json
//
// The promotion benchmark starts it once for each write (`BM_JsonWriteFirstExec_*`), so that the write
// is the first of a process made by exec. With `--heap-used` the program first takes 64 KiB of the C
// heap, writes them and gives them back, as a program that did other work before has (both libraries
// alike): the write's new memory then lands on pages already there, wherever its library asks for it
// (`BM_JsonWriteFirstExecHeapUsed_*`). RapidJSON reads with its DOM and writes with its Writer over
// a StringBuffer (`rapidjson_same`: strings checked as UTF-8, as ours are). Exits 1 on a wrong argument
// or a document that was not read or written.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <iterator>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

#include "promo/json/MQ_JsonParser.h"
#include "promo/json/MQ_JsonWriter.h"

namespace {

double writeThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long threadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Times `write` (answering the text's size, 0 on a failure) and prints its line.
template <typename Write>
int timed(Write write) {
    // The clock's first reading touches its own pages: not the write's.
    static_cast<void>(writeThreadSeconds());
    const long faultsBefore = threadFaults();
    const double start = writeThreadSeconds();
    const size_t size = write();
    const double seconds = writeThreadSeconds() - start;
    const long faults = threadFaults() - faultsBefore;
    if (size == 0) return 1;
    std::printf("%.9f %ld\n", seconds, faults);
    return 0;
}

template <unsigned Flags>
int writeRapid(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) return 1;
    return timed([&document] {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator, Flags> writer(buffer);
        return document.Accept(writer) ? buffer.GetSize() : 0;
    });
}

// Takes 64 KiB of the C heap (below the size it maps on its own), writes them and gives them back.
void useHeap() {
    constexpr size_t kBytes = 64 * 1024;
    char* const used = static_cast<char*>(std::malloc(kBytes));
    if (!used) return;
    std::memset(used, 1, kBytes);
    asm volatile("" : : "r"(used) : "memory");
    std::free(used);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string which = argc >= 2 ? argv[1] : "";
    const std::string option = argc == 3 ? argv[2] : "";
    if ((which != "ours" && which != "rapidjson" && which != "rapidjson_same") || argc > 3 ||
        (argc == 3 && option != "--heap-used")) {
        std::fputs("usage: json_write_once ours|rapidjson|rapidjson_same [--heap-used] < document.json\n", stderr);
        return 1;
    }
    if (option == "--heap-used") useHeap();
    const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (which == "rapidjson") return writeRapid<rapidjson::kWriteDefaultFlags>(text);
    if (which == "rapidjson_same") return writeRapid<rapidjson::kWriteValidateEncodingFlag>(text);
    gw::MQ_JsonParser parser;
    const std::optional<gw::Value> value = parser.objectWithString(text);
    if (!value) return 1;
    return timed([&value] {
        gw::MQ_JsonWriter writer;
        const std::optional<std::string> written = writer.stringWithObject(*value);
        return written ? written->size() : 0;
    });
}
