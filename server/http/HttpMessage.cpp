#include "server/http/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace gw::server {
namespace {

bool messageSameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string HttpRequest::field(std::string_view name) const {
    for (const HttpField& f : fields)
        if (messageSameName(f.name, name)) return f.value;
    return {};
}

bool HttpRequest::hasField(std::string_view name) const {
    return std::any_of(fields.begin(), fields.end(), [&](const HttpField& f) { return messageSameName(f.name, name); });
}

}  // namespace gw::server
