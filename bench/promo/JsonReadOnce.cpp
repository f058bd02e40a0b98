// Reads one JSON document from standard input, as a program that reads one reply does, and prints the
// thread's CPU time of that read in seconds, the minor page faults the read took, the faults the
// process took from its start to the read's end, and by how many bytes the read grew the process at
// its most (its peak resident memory during the read less its resident memory before):
//
//   json_read_once ours|rapidjson|rapidjson_same < document.json
//
// The promotion benchmark starts it once for each read (`BM_JsonReadFirstExec_*`), so that the read is
// the first of a process made by exec rather than a forked copy of a process that has run before, and
// for the growth of hostile documents (`BM_JsonReadGrowth_*`). Exits 1 on a wrong argument, and after
// printing its line, on a document that was not read.

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "bench/promo/JsonReaders.h"

namespace {

double readThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long minorFaults(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_minflt;
}

// The process's resident memory now ("VmRSS") or at its most since the mark was last reset ("VmHWM"),
// in bytes.
long long residentBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field) + 1)) * 1024;
    return 0;
}

// Sets the peak mark to the resident memory now, so that it measures the read alone (reading the
// text grew the process on its own).
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

int main(int argc, char** argv) {
    size_t (*reader)(const std::string&) = nullptr;
    if (argc == 2 && std::strcmp(argv[1], "ours") == 0) reader = gw::readOurs;
    if (argc == 2 && std::strcmp(argv[1], "rapidjson") == 0) reader = gw::readRapid;
    if (argc == 2 && std::strcmp(argv[1], "rapidjson_same") == 0) reader = gw::readRapidSame;
    if (!reader) {
        std::fputs("usage: json_read_once ours|rapidjson|rapidjson_same < document.json\n", stderr);
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    // The clock's first reading touches its own pages: not the read's.
    static_cast<void>(readThreadSeconds());
    resetPeakResident();
    const long long residentBefore = residentBytes("VmRSS:");
    const long faultsBefore = minorFaults(RUSAGE_THREAD);
    const double start = readThreadSeconds();
    const size_t size = reader(text);
    const double seconds = readThreadSeconds() - start;
    const long faults = minorFaults(RUSAGE_THREAD) - faultsBefore;
    const long long grown = residentBytes("VmHWM:") - residentBefore;
    std::printf("%.9f %ld %ld %lld\n", seconds, faults, minorFaults(RUSAGE_SELF), grown);
    return size == 0 ? 1 : 0;
}
