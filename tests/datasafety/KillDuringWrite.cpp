/*
 * Counts a killed child's finished writes by the bytes it left in a pipe, one for each write.
 */
#include "tests/datasafety/KillDuringWrite.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/LoadedMachine.h"

namespace gw::test {
namespace {

// One report from the child; false at the end of the pipe or after the tests' real-time bound without one.
bool readReport(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(kRealTimeBound * 1000)) <= 0) return false;
    char c = 0;
    return ::read(fd, &c, 1) == 1;
}

}  // namespace

int killWriterAtRandom(std::mt19937& random, int from, const std::function<bool(int)>& write) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::close(fds[0]);
        for (int v = from;; ++v) {
            // `_exit` ends the child without running the exit handlers and destructors it
            // inherited from the parent.
            if (!write(v)) ::_exit(1);
            const char c = 1;
            if (::write(fds[1], &c, 1) != 1) ::_exit(1);
        }
    }
    ::close(fds[1]);
    int reported = 0;
    const int wait = static_cast<int>(random() % 3);
    while (reported < wait && readReport(fds[0])) ++reported;
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    char buffer[256];
    // Reports sent after the last `readReport` still count: with `wait` 1 and two more bytes in
    // the pipe, the answer is 3. The loop ends because both write ends are closed by now.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) reported += static_cast<int>(n);
    ::close(fds[0]);
    // A child that exited before the kill keeps its exit status until `waitpid`, so it gives -1.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? reported : -1;
}

}  // namespace gw::test
