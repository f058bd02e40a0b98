// Plaza REST replies: whatever the bytes, the reply parser answers values or an error.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/accounts/plaza/PZXMLHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gw::PZXMLHandler handler;
    const bool ok = handler.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (ok == handler.parseError().has_value()) __builtin_trap();
    if (ok && handler.rootName().empty()) __builtin_trap();
    // What a request reads of an error reply.
    const gw::Value& root = handler.rootObject();
    (void)root["error_code"].asString();
    (void)root["error_msg"].asString();
    (void)root.dump();
    return 0;
}
