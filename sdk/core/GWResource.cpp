#include "sdk/core/GWResource.h"

#include <charconv>

namespace gw {

uint64_t GWResource::numericResourceId() const {
    if (!mResourceId || mResourceId->empty()) return 0;
    const std::string& text = *mResourceId;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace gw
