/*
 * Turns a whole text into a number or nothing, without throwing.
 */
#include "server/base/DecimalNumber.h"

#include <charconv>
#include <system_error>

namespace gw::server {

std::optional<long long> parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" parses as 12 but leaves `end` at the x, so it is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace gw::server
