#include "sdk/kernel/xml/GWXmlAttributes.h"

#include <algorithm>
#include <tuple>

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

GWXmlAttributes::const_iterator GWXmlAttributes::find(std::string_view name) const noexcept {
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), name, nameBelow);
    return it != mEntries.end() && it->first == name ? it : mEntries.end();
}

}  // namespace gw
