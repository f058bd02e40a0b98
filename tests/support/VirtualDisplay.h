#pragma once
// Window tests on a private X server: an Xvfb the test starts and stops, and the environment
// pointed at it for the test's duration.

#include <sys/types.h>

#include <optional>
#include <string>

namespace gw::test {

// The full path of `name` on PATH, or nothing.
std::optional<std::string> findProgram(const std::string& name);

// An Xvfb server on a display number it picks itself (-displayfd), stopped on destruction.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb and waits, at most `timeoutMs`, for it to say which display it serves.
    bool start(const std::string& program, int timeoutMs, std::string& why);
    // ":<number>" once started.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Sets an environment variable for the scope's duration, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace gw::test
