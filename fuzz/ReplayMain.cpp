// Runs a fuzz target over files instead of libFuzzer's generated inputs: each argument is a file or a
// folder of files. Lets every build check the stored corpus without clang's fuzzer runtime.
//
// Like libFuzzer, "-timeout=N" fails the run when one input takes more than N seconds (default 10):
// a slow input is a fault (a server can send it), not only a crash. The seconds are the processor time
// the process spends on the input, not the time that passes, so that a replay beside other work (a
// build, the other tests) fails only the inputs that are slow themselves; an input that blocks is left
// to CTest's time-out. Other "-" arguments are ignored.
// A target's one-time set-up belongs in LLVMFuzzerInitialize, which runs first and untimed, as libFuzzer
// runs it.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

char gCurrentInput[4096] = "(empty input)";  // for the time-out's handler, which may not allocate

void onTimeout(int) {
    static const char kText[] = "fuzz replay: input took longer than the time-out: ";
    ssize_t ignored = ::write(2, kText, sizeof kText - 1);
    ignored = ::write(2, gCurrentInput, std::strlen(gCurrentInput));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
    ::_exit(70);
}

void runOne(const char* name, const std::vector<uint8_t>& bytes, int timeoutSeconds) {
    std::snprintf(gCurrentInput, sizeof gCurrentInput, "%s", name);
    itimerval limit{};
    limit.it_value.tv_sec = timeoutSeconds;
    ::setitimer(ITIMER_PROF, &limit, nullptr);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    limit.it_value.tv_sec = 0;
    ::setitimer(ITIMER_PROF, &limit, nullptr);
}

int replayFile(const std::filesystem::path& path, int timeoutSeconds) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    runOne(path.c_str(), bytes, timeoutSeconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int timeoutSeconds = 10;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-timeout=", 0) == 0) timeoutSeconds = std::max(1, std::atoi(arg.c_str() + 9));
        else if (arg.rfind('-', 0) != 0) inputs.emplace_back(arg);
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    ::signal(SIGPROF, onTimeout);
    int failures = 0;
    int count = 0;
    for (const auto& arg : inputs) {
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    failures += replayFile(entry.path(), timeoutSeconds);
                    ++count;
                }
            }
        } else {
            failures += replayFile(arg, timeoutSeconds);
            ++count;
        }
    }
    // An empty input is always worth one run: it is the smallest input a parser can meet.
    runOne("(empty input)", {}, timeoutSeconds);
    std::printf("replayed %d inputs\n", count);
    return failures == 0 ? 0 : 1;
}
