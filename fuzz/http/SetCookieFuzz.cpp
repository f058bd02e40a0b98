// Set-Cookie values as a server sends them, stored and sent back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/http/HTTPCookieStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each origin with the domains its cookies may name: itself and its parents below the public suffix.
    struct Origin {
        gw::URL url;
        std::string_view host, parent;
    };
    static const Origin origins[] = {{*gw::URL::parse("http://api.example.com/v1/x"), "api.example.com", "example.com"},
                                     {*gw::URL::parse("http://shop.evil.co.uk/x"), "shop.evil.co.uk", "evil.co.uk"}};
    for (const Origin& origin : origins) {
        gw::HTTPCookieStorage store;
        gw::HttpHeaders headers;
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            headers.append("Set-Cookie", std::string(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos)));
            if (end == std::string_view::npos) break;
            pos = end + 1;
        }
        store.setCookiesFromHeaders(headers, origin.url);
        for (const auto& c : store.allCookies()) {
            // What we send back can never break out of the Cookie header or reach another site.
            if (c.name.find_first_of(";=\r\n") != std::string::npos || c.value.find_first_of(";\r\n") != std::string::npos) std::abort();
            if (c.domain != origin.host && c.domain != origin.parent) std::abort();
        }
        if (store.allCookies().size() > gw::HTTPCookieStorage::kMaxCookiesPerSite) std::abort();
        (void)store.cookieHeaderForURL(origin.url);
    }
    return 0;
}
