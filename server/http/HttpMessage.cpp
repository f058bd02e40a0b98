/*
 * Reads a request's path, query and fields on demand from the stored target and fields.
 */
#include "server/http/HttpMessage.h"

#include "server/http/PercentCoding.h"

namespace gw::server {

// Cut at "?" before decoding, so an escaped "%3F" stays part of the path.
std::string HttpRequest::path() const { return percentDecode(std::string_view(target).substr(0, target.find('?')), false); }

std::string_view HttpRequest::query() const {
    const size_t mark = target.find('?');
    return mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
}

std::string HttpRequest::field(std::string_view name) const {
    const std::optional<std::string_view> value = fields.find(name);
    // An empty value reads like a missing field; hasField() tells them apart.
    return value ? std::string(*value) : std::string();
}

bool HttpRequest::hasField(std::string_view name) const { return fields.find(name).has_value(); }

}  // namespace gw::server
