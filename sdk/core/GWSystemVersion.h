#pragma once
// Tests of the running system's version and the device's hardware name. Each answer is computed on
// first use from the device's system version and kept for the life of the process. Main thread only.

#include <optional>
#include <string>
#include <string_view>

namespace gw {

// The major and minor numbers of a dot-separated version ("3.1.3" gives 3 and 1). A missing or
// non-numeric component counts as 0.
struct GWSystemVersionNumbers {
    int major = 0;
    int minor = 0;
    bool majorIsTwo = false;  // the first component is exactly the text "2"

    static GWSystemVersionNumbers parse(std::string_view version);

    bool is2PointOh() const { return majorIsTwo; }
    bool is3PointOh() const { return major > 2; }
    bool is3Point2() const { return major > 3 || (major == 3 && minor >= 2); }
    bool is4Point1() const { return major > 4 || (major == 4 && minor > 0); }
};

bool is2PointOhSystemVersion();
bool is3PointOhSystemVersion();
bool is3Point2SystemVersion();
bool is4Point1SystemVersion();

// For tests: the four answers above come from `version` ("2.2.1") until it is reset with nothing, when
// they come from the device's system version again.
void setSystemVersionForTesting(const std::optional<std::string>& version);

// The device's hardware name (the "hw.machine" value).
std::string getHardwareVersion();

}  // namespace gw
