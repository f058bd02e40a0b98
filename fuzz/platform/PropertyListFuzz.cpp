// The property-list reader against any bytes. Whatever it accepts must write out and read back as the
// same value, and writing must be stable; whatever it refuses must come with a message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    gw::PropertyListError error;
    auto value = gw::PropertyList::read(bytes, &error);
    if (!value) {
        if (error.message.empty()) std::abort();
        return 0;
    }
    std::string text = gw::PropertyList::write(*value);
    gw::PropertyListError again;
    auto back = gw::PropertyList::read(text, &again);
    if (!back) {
        std::fprintf(stderr, "written text does not read back: %s\n%s\n", again.describe().c_str(), text.c_str());
        std::abort();
    }
    if (!(*back == *value)) {
        std::fprintf(stderr, "round trip changed the value:\n%s\n%s\n", value->dump().c_str(), back->dump().c_str());
        std::abort();
    }
    if (gw::PropertyList::write(*back) != text) std::abort();
    (void)value->dump(2);
    return 0;
}
