/*
 * Answers which system version is running by splitting a dotted text into numbers and testing
 * those. The four checks all go through running(), which prefers numbers set for tests over the
 * cached ones from the device. The test numbers are looked up again on each call, so setting or
 * resetting them takes effect at once.
 */
#include "sdk/core/GWSystemVersion.h"

#include <charconv>

#include "platform/foundation/Device.h"

namespace gw {
namespace {

int componentValue(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // from_chars stops at the first character that is not a digit, so "1b3" gives 1; a negative
    // number or one too large for an int gives 0.
    return ec == std::errc() && value > 0 ? value : 0;
}

std::optional<GWSystemVersionNumbers>& systemVersionForTesting() {
    static std::optional<GWSystemVersionNumbers> numbers;
    return numbers;
}

const GWSystemVersionNumbers& running() {
    static const GWSystemVersionNumbers numbers = GWSystemVersionNumbers::parse(Device::systemVersion());
    if (const auto& forTesting = systemVersionForTesting()) return *forTesting;
    return numbers;
}

}  // namespace

GWSystemVersionNumbers GWSystemVersionNumbers::parse(std::string_view version) {
    GWSystemVersionNumbers n;
    size_t dot = version.find('.');
    std::string_view first = version.substr(0, dot);
    // Compared as text: "2" matches but "02" does not, though both give major 2.
    n.majorIsTwo = first == "2";
    n.major = componentValue(first);
    if (dot != std::string_view::npos) {
        std::string_view rest = version.substr(dot + 1);
        n.minor = componentValue(rest.substr(0, rest.find('.')));
    }
    return n;
}

bool is2PointOhSystemVersion() { return running().is2PointOh(); }
bool is3PointOhSystemVersion() { return running().is3PointOh(); }
bool is3Point2SystemVersion() { return running().is3Point2(); }
bool is4Point1SystemVersion() { return running().is4Point1(); }

void setSystemVersionForTesting(const std::optional<std::string>& version) {
    if (version) systemVersionForTesting() = GWSystemVersionNumbers::parse(*version);
    else systemVersionForTesting().reset();
}

std::string getHardwareVersion() { return Device::machine(); }

}  // namespace gw
