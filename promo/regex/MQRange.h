#pragma once
// A span of a string in UTF-8 bytes: where it starts and how long it is. A range that was not found
// has location kNotFound and length 0.

#include <cstddef>
#include <cstdint>

namespace gw {

struct MQRange {
    static constexpr size_t kNotFound = SIZE_MAX;
    // As a length: "to the end of the string".
    static constexpr size_t kToEnd = SIZE_MAX;

    size_t location = kNotFound;
    size_t length = 0;

    static constexpr MQRange notFound() { return {}; }
    static constexpr MQRange wholeString() { return {0, kToEnd}; }

    bool found() const { return location != kNotFound; }
    size_t end() const { return location + length; }
    friend bool operator==(const MQRange&, const MQRange&) = default;
};

}  // namespace gw
