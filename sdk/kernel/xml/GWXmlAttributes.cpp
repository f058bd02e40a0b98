#include "sdk/kernel/xml/GWXmlAttributes.h"

#include <algorithm>
#include <tuple>

#include "platform/foundation/ValueKeyOrder.h"

namespace gw {
namespace {

bool nameBelow(const GWXmlAttributes::value_type& entry, std::string_view name) noexcept {
    return std::string_view(entry.first) < name;
}

}  // namespace

GWXmlAttributes::GWXmlAttributes(std::initializer_list<value_type> entries) {
    mEntries.reserve(entries.size());
    for (const auto& [name, value] : entries) set(name, value);
}

void GWXmlAttributes::set(std::string_view name, std::string_view value) {
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), name, nameBelow);
    if (it != mEntries.end() && it->first == name)
        it->second.assign(value);
    else
        mEntries.emplace(it, std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(value));
}

void GWXmlAttributes::assign(const std::string_view* names, const std::string_view* values, size_t count) {
    mEntries.clear();
    mEntries.reserve(count);
    // The names' order is found first, so that each entry is made once, in its place.
    const ValueKeyOrder order(names, count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t at = order[i];
        // Equal names stay in their given order: the last of each run is the one kept.
        if (i + 1 < count && names[order[i + 1]] == names[at]) continue;
        mEntries.emplace_back(std::piecewise_construct, std::forward_as_tuple(names[at]),
                              std::forward_as_tuple(values[at]));
    }
}

GWXmlAttributes::const_iterator GWXmlAttributes::find(std::string_view name) const noexcept {
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), name, nameBelow);
    return it != mEntries.end() && it->first == name ? it : mEntries.end();
}

}  // namespace gw
