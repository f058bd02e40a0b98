#pragma once
// The process's time zone (TZ) set for a test while this lives, then put back as it was. CTest gives
// every test TZ=UTC; a test of what a player in another zone sees sets his zone here.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace gw::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) mOld = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (mOld) ::setenv("TZ", mOld->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> mOld;
};

}  // namespace gw::test
