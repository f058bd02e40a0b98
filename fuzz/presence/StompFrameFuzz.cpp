// The STOMP frame reader on arbitrary server bytes, cut into frames the way the client reads them:
// to each NUL, then the rest of a content-length body. Parsed frames must also survive a round trip
// through the writer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/presence/GWStompFrame.h"

namespace {

constexpr size_t kLimit = 4096;

void checkRoundTrip(const gw::GWStompFrame& frame) {
    if (frame.command.empty() || frame.command[0] == '\r') return;
    auto wire = gw::GWStompFrame::serialize(frame.command, frame.headers, nullptr);
    if (!wire) return;
    auto again = gw::GWStompFrame::parse(reinterpret_cast<const uint8_t*>(wire->data()), wire->size());
    if (!again || again->command != frame.command || !(again->headers == frame.headers)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        const void* nul = std::memchr(data + at, 0, size - at);
        if (!nul) break;
        size_t end = static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) + 1;
        if (end - at > kLimit) break;
        std::string frame(reinterpret_cast<const char*>(data + at), end - at);
        at = end;
        auto missing = gw::GWStompFrame::missingBodyBytes(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), kLimit);
        if (!missing) break;
        if (*missing > 0) {
            if (size - at < *missing) break;
            frame.append(reinterpret_cast<const char*>(data + at), *missing);
            at += *missing;
            if (frame.back() != '\0') break;
        }
        auto parsed = gw::GWStompFrame::parse(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
        if (parsed) checkRoundTrip(*parsed);
    }
    return 0;
}
