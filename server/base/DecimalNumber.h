#pragma once
// Whole decimal numbers in text, as the loopback servers read them wherever they meet one: request
// parameters, stored columns, program options.

#include <optional>
#include <string_view>

namespace gw::server {

// Parses a whole decimal number (optional sign, nothing else); nothing when it is not one or does not
// fit.
std::optional<long long> parseInteger(std::string_view text);

}  // namespace gw::server
