#include "tests/support/HangWatchdog.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace gw::test {
namespace {

using Clock = std::chrono::steady_clock;

// What the watching thread reads. Never destroyed: the thread outlives GoogleTest's listeners and
// watches the program's end too.
struct HangWatch {
    std::mutex mutex;
    std::condition_variable changed;
    Clock::time_point deadline = Clock::time_point::max();
    std::string doing;  // what the program was doing when the deadline was set
    double seconds = 0;
};

HangWatch& hangWatch() {
    static HangWatch* watch = new HangWatch;
    return *watch;
}

// Output goes straight to the descriptor: a hung thread may hold the stdio locks.
void say(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// gdb attached to this process prints every thread's stack. Answers whether it did.
bool printStacksWithGdb() {
    const std::string pid = std::to_string(::getpid());
    std::vector<std::string> args = {"gdb", "--batch", "-nx", "-p", pid,
                                     "-ex", "set pagination off",
                                     "-ex", "info threads",
                                     "-ex", "thread apply all bt 80"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = -1;
    int spawned = ::posix_spawnp(&child, "gdb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        say("(gdb could not be started: " + std::string(std::strerror(spawned)) + ")\n");
        return false;
    }
    // Loading the symbols of a large program can take a while on a loaded machine.
    const auto giveUp = Clock::now() + std::chrono::minutes(3);
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child) break;
        if (r < 0) return false;
        if (Clock::now() > giveUp) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            say("(gdb took too long)\n");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::atomic<bool> gStackPrinted{false};

void printOwnStack(int) {
    void* frames[80];
    int n = ::backtrace(frames, 80);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
    gStackPrinted.store(true);
}

// Without gdb: each thread prints its own backtrace from a signal handler, one thread at a time.
void printStacksFromSignals() {
    const int signal = SIGRTMIN + 4;
    struct sigaction action = {};
    action.sa_handler = printOwnStack;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return;
    while (dirent* entry = ::readdir(tasks)) {
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (tid <= 0 || tid == self) continue;
        char name[64] = {};
        std::string commPath = "/proc/self/task/" + std::to_string(tid) + "/comm";
        if (int fd = ::open(commPath.c_str(), O_RDONLY); fd >= 0) {
            [[maybe_unused]] ssize_t n = ::read(fd, name, sizeof name - 1);
            ::close(fd);
        }
        say("--- thread " + std::to_string(tid) + " " + name);
        gStackPrinted.store(false);
        if (::syscall(SYS_tgkill, ::getpid(), tid, signal) != 0) continue;
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (!gStackPrinted.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!gStackPrinted.load()) say("(no answer)\n");
    }
    ::closedir(tasks);
}

[[noreturn]] void reportHang(const std::string& doing, double seconds) {
    char head[512];
    std::snprintf(head, sizeof head,
                  "\n*** %s: no progress for %g s while running %s; the stacks of every thread follow\n",
                  program_invocation_short_name, seconds, doing.c_str());
    say(head);
    if (!printStacksWithGdb()) {
        say("(stacks from each thread itself instead; `addr2line -Cfe <file> <+offset>` names a frame)\n");
        printStacksFromSignals();
    }
    say("*** ended as hung\n");
    // What GoogleTest already printed may still sit in stdout's buffer, unless a hung thread holds it.
    if (::ftrylockfile(stdout) == 0) {
        std::fflush(stdout);
        ::funlockfile(stdout);
    }
    std::_Exit(3);
}

void watchForHangs() {
    HangWatch& watch = hangWatch();
    std::unique_lock lock(watch.mutex);
    for (;;) {
        if (Clock::now() < watch.deadline) {
            watch.changed.wait_until(lock, watch.deadline);
            continue;
        }
        std::string doing = watch.doing;
        double seconds = watch.seconds;
        lock.unlock();
        reportHang(doing, seconds);
    }
}

// Progress: the bound starts again for what comes next.
void arm(std::string doing) {
    HangWatch& watch = hangWatch();
    if (watch.seconds <= 0) return;
    std::lock_guard lock(watch.mutex);
    watch.doing = std::move(doing);
    watch.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(watch.seconds));
    watch.changed.notify_all();
}

std::string caseName(const ::testing::TestInfo& info) {
    return std::string(info.test_suite_name()) + "." + info.name();
}

}  // namespace

HangWatchdog::HangWatchdog(double defaultSeconds) : seconds_(defaultSeconds) {
    if (const char* given = std::getenv("GW_TEST_HANG_SECONDS"); given && *given) seconds_ = std::atof(given);
    if (const char* scale = std::getenv("GW_TEST_TIME_SCALE"); scale && *scale) seconds_ *= std::atof(scale);
    if (seconds_ <= 0) {
        seconds_ = 0;
        return;
    }
    hangWatch().seconds = seconds_;
    // Where the kernel restricts tracing to ancestors, let gdb, our child, attach to us.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // The first backtrace() loads the unwinder, which a signal handler must not have to do.
    void* warm[1];
    ::backtrace(warm, 1);
    arm("the program's start");
    std::thread(watchForHangs).detach();
}

void HangWatchdog::progress(const std::string& step) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    arm(info ? caseName(*info) + ", at " + step : step);
}

void HangWatchdog::OnTestSuiteStart(const ::testing::TestSuite& suite) {
    arm("the set-up of " + std::string(suite.name()));
}

void HangWatchdog::OnTestStart(const ::testing::TestInfo& info) { arm(caseName(info)); }

void HangWatchdog::OnTestEnd(const ::testing::TestInfo& info) { arm("what follows " + caseName(info)); }

void HangWatchdog::OnTestProgramEnd(const ::testing::UnitTest&) { arm("the program's end"); }

}  // namespace gw::test
