#pragma once
// One STOMP 1.0 frame: a command, headers and a body, with the wire form in both directions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/presence/GWStompHeaders.h"

namespace gw {

struct GWStompFrame {
    std::string command;
    GWStompHeaders headers;
    // As received: the bytes after the blank line, the frame's NUL included, and a newline.
    std::string body;

    // Reads the frame in `data` (the bytes up to and including its NUL, as the socket delivers them).
    // Line breaks before the command (a server's separator after the previous frame, keep-alive
    // beats) are skipped; each header line splits at its first colon; a later header replaces an
    // earlier one. Answers nothing when the bytes are not valid UTF-8. `data` may be null when `size`
    // is 0.
    static std::optional<GWStompFrame> parse(const uint8_t* data, size_t size);

    // For a frame whose headers carry "content-length": how many more bytes make up its body and
    // the real terminating NUL, when the NUL that ended `data` lies inside the body. 0 when the frame
    // is complete (or has no usable content-length). Nothing when the announced body exceeds `limit`.
    static std::optional<size_t> missingBodyBytes(const uint8_t* data, size_t size, size_t limit);

    // The wire form: the command and "\n"; "key:value\n" for each header; "\n" and the body when
    // there is one; then "\n" and a NUL. Answers nothing when a command, key or value holds a newline
    // or NUL, a key holds a colon, or the body holds a NUL: STOMP 1.0 cannot carry those, and sending
    // them would let the text forge headers or whole frames. `body` may be null.
    static std::optional<std::string> serialize(const std::string& command, const GWStompHeaders& headers,
                                                const std::string* body);
};

}  // namespace gw
