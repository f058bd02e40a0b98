// URLs a server names (upload endpoints, image links), parsed and resolved.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/http/URL.h"

// A URL that parses must give back its exact text, and a port, if present, must lie in 0 to 65535.
// The text is also resolved against a fixed base, even when parsing refused it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static const gw::URL base = *gw::URL::parse("http://h.example.com/api/v1/?q=1");
    if (auto url = gw::URL::parse(text)) {
        if (url->absoluteString() != text) std::abort();
        if (url->port() && (*url->port() < 0 || *url->port() > 65535)) std::abort();
        (void)url->withoutQuery();
        (void)url->resolve("../x?y#z");
    }
    (void)base.resolve(text);
    return 0;
}
