/*
 * Launches an X server as a child process and learns its display number through a pipe, with
 * helpers to search PATH and to override an environment variable for a scope. The child's pid
 * links start() to the destructor, which ends that process. display() is filled only when start()
 * returns true.
 */
#include "tests/support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace gw::test {

std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        auto candidate = std::filesystem::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

bool VirtualDisplay::start(const std::string& program, int timeoutMs, std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "pipe failed";
        return false;
    }
    // The child inherits this descriptor under the same number across fork and exec, so the number
    // can be passed as text.
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "2560x1600x24",
                          "-nolisten", "tcp", "-noreset", nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server goes when the test process goes, even if the test dies before stopping it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::execv(program.c_str(), const_cast<char**>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        why = "cannot start Xvfb";
        return false;
    }
    // Bounded wait for the display number, a line of digits.
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    // A read may return only part of the line, so digits accumulate until the newline: "9" then
    // "9\n" gives ":99".
    while (number.find('\n') == std::string::npos && ::poll(&pfd, 1, timeoutMs) == 1) {
        char buf[16];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        // End of file means the child exited, for example after a failed exec; it is seen only
        // because the parent closed its own write end.
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        why = "Xvfb did not report a display in time";
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    // kill() with 0 or -1 would signal a whole group of processes.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied before setenv() can invalidate the pointer; old_ stays empty if the variable was
    // unset, so the destructor unsets it.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

}  // namespace gw::test
