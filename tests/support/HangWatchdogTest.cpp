#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace gw::test {
namespace {

std::mutex gNeverMutex;
std::condition_variable gNeverSignalled;

[[gnu::noinline]] void waitForAWakeUpThatNeverComes() {
    std::unique_lock lock(gNeverMutex);
    gNeverSignalled.wait(lock, [] { return false; });
}

[[gnu::noinline]] void workerWaitingForTheMainThread() { waitForAWakeUpThatNeverComes(); }

// Made to hang: run only by the cases below, as a program of its own.
TEST(HangWatchdogTest, DISABLED_Hangs) {
    std::thread worker(workerWaitingForTheMainThread);
    waitForAWakeUpThatNeverComes();
    worker.join();
}

struct Ended {
    int exitStatus = -1;
    std::string output;
};

// Runs this program's hanging case with a half-second bound; `environment` goes before it.
Ended runTheHangingCase(const std::string& environment) {
    std::array<char, PATH_MAX> self{};
    ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string command = "env GW_TEST_HANG_SECONDS=0.5 " + environment + " '" + std::string(self.data(), n > 0 ? n : 0) +
                          "' --gtest_also_run_disabled_tests --gtest_filter=HangWatchdogTest.DISABLED_Hangs 2>&1";
    Ended ended;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return ended;
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) ended.output.append(buffer, got);
    int status = ::pclose(pipe);
    if (WIFEXITED(status)) ended.exitStatus = WEXITSTATUS(status);
    return ended;
}

size_t occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

TEST(HangWatchdogTest, AHungCaseEndsItsProgramWithEveryThreadsStack) {
    Ended ended = runTheHangingCase("");
    EXPECT_EQ(ended.exitStatus, 3) << ended.output;
    EXPECT_NE(ended.output.find("no progress for 0.5 s while running HangWatchdogTest.DISABLED_Hangs"), std::string::npos)
        << ended.output;
    // Both threads wait in the named function: the main thread directly, the worker beneath its own.
    EXPECT_GE(occurrences(ended.output, "waitForAWakeUpThatNeverComes"), 2u) << ended.output;
    EXPECT_NE(ended.output.find("workerWaitingForTheMainThread"), std::string::npos) << ended.output;
}

TEST(HangWatchdogTest, WithoutGdbEachThreadPrintsItsOwnStack) {
    Ended ended = runTheHangingCase("PATH=/nonexistent");
    EXPECT_EQ(ended.exitStatus, 3) << ended.output;
    EXPECT_NE(ended.output.find("stacks from each thread itself"), std::string::npos) << ended.output;
    // The main thread and the worker (the watchdog's own thread prints nothing of itself).
    EXPECT_GE(occurrences(ended.output, "--- thread "), 2u) << ended.output;
    EXPECT_EQ(occurrences(ended.output, "(no answer)"), 0u) << ended.output;
}

}  // namespace
}  // namespace gw::test
